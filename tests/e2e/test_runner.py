"""The QEMU runner on real OVMF firmware (one boot per RunnerTest test) and its
console cleaning."""

import fcntl
import json
import os
import runpy
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import uuid
import zlib
from pathlib import Path
from unittest import mock

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import RUNNER, output_lines, run_in_qemu  # noqa: E402


class RunnerTest(unittest.TestCase):
    def setUp(self):
        # A fresh token per run: nothing left over from another run can match.
        self.token = uuid.uuid4().hex[:12]

    def test_commands_run_in_order_on_fs0_with_files(self):
        with tempfile.TemporaryDirectory() as tmp:
            files = Path(tmp)
            (files / "top-e2e.txt").write_text("top\n")
            (files / "sub").mkdir()
            (files / "sub" / "nested-e2e.txt").write_text(f"nested-{self.token}\n")
            code, transcript = run_in_qemu(
                f"echo first-{self.token}", "ls", r"type sub\nested-e2e.txt",
                f"echo last-{self.token}", files=files)

        self.assertEqual(code, 0, transcript)
        self.assertNotRegex(transcript, "[\x1b\r]", "escape sequences or CRs left")
        lines = output_lines(transcript)
        marks = (f"first-{self.token}", "Directory of: FS0:\\",
                 f"nested-{self.token}", f"last-{self.token}")
        for mark in marks:
            self.assertIn(mark, lines, transcript)
        first, listing, nested, last = (lines.index(mark) for mark in marks)
        self.assertTrue(first < listing < nested < last, transcript)
        listed = lines[listing:nested]
        for name in ("Varnolt.efi", "CheckSum.efi", "SioActivate.efi", "top-e2e.txt"):
            self.assertTrue(any(line.endswith(" " + name) for line in listed), name)
        self.assertTrue(any("<DIR>" in line and line.endswith(" sub") for line in listed))
        # The board is loaded before the commands; only its own lines show.
        self.assertTrue(any(line.startswith("BoardSim: ") for line in lines[:first]), transcript)
        self.assertNotIn("Image '", transcript)

    def test_timeout_stops_the_run_and_keeps_the_transcript(self):
        with tempfile.TemporaryDirectory() as tmp:
            flash = Path(tmp) / "flash.bin"
            contents = (self.token.encode() * ((16 << 20) // len(self.token) + 1))[:16 << 20]
            flash.write_bytes(contents)
            started = time.monotonic()
            # pause waits for a key that never comes.
            code, transcript = run_in_qemu(
                f"echo before-{self.token}", "pause", f"echo after-{self.token}", timeout=15,
                flash=flash)
            elapsed = time.monotonic() - started
            # Nothing wrote the flash: the file the runner copies back is the one it was.
            kept = flash.read_bytes() == contents

        self.assertEqual(code, 124, transcript)
        lines = output_lines(transcript)
        self.assertIn(f"before-{self.token}", lines)
        self.assertNotIn(f"after-{self.token}", lines)
        self.assertLess(elapsed, 15 + 20)
        self.assertTrue(kept, "the flash file changed after a timeout")

    def test_reset_instead_of_power_off_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            flash = Path(tmp) / "flash.bin"
            # A guest that resets (as a crashing image does) must not pass as a clean run.
            code, transcript = run_in_qemu("reset", f"echo after-{self.token}", flash=flash)
            # The board saves its flash on any reset; the runner brings it back even so.
            saved = flash.is_file() and flash.stat().st_size == 16 << 20

        self.assertEqual(code, 3, transcript)
        self.assertNotIn(f"after-{self.token}", output_lines(transcript))
        self.assertTrue(saved, "no flash file after the reset")

    def test_the_copy_back_goes_through_a_link_and_keeps_the_mode(self):
        with tempfile.TemporaryDirectory() as tmp:
            real = Path(tmp) / "kept" / "flash.bin"
            real.parent.mkdir()
            first = run_in_qemu("Varnolt.efi --sn=first", flash=real)[0]
            real.chmod(0o600)
            before = real.read_bytes()
            link = Path(tmp) / "link.bin"
            link.symlink_to(real)
            code, transcript = run_in_qemu(f"Varnolt.efi --sn={self.token[:8]}", flash=link)
            self.assertEqual((first, code), (0, 0), transcript)
            self.assertTrue(link.is_symlink(), "the link was replaced by a file")
            after = real.read_bytes()
            self.assertNotEqual(after, before)
            self.assertIn(self.token[:8].encode(), after)
            self.assertEqual(real.stat().st_mode & 0o777, 0o600)

    def test_stock_firmware_with_a_usb_stick(self):
        with tempfile.TemporaryDirectory() as tmp:
            stick = Path(tmp)
            (stick / "sub").mkdir()
            (stick / "sub" / "old-e2e.txt").write_text(f"old-{self.token}\n")
            code, transcript = run_in_qemu(
                "ls", r"type FS1:\sub\old-e2e.txt", rf"echo new-{self.token} > FS1:\sub\new.txt",
                rf"echo top-{self.token} > FS1:\top.txt", usb=stick, stock=True)
            found = sorted(str(p.relative_to(stick)) for p in stick.rglob("*") if p.is_file())
            new_text = (stick / "sub" / "new.txt").read_bytes().decode("utf-16", "replace") \
                if (stick / "sub" / "new.txt").is_file() else ""

        self.assertEqual(code, 0, transcript)
        self.assertNotIn("BoardSim", transcript)
        lines = output_lines(transcript)
        listing = lines[lines.index("Directory of: FS0:\\"):]
        self.assertFalse(any(line.endswith(" BoardSim.efi") for line in listing), transcript)
        # The stick is FS1:, after the tools disk.
        self.assertIn(f"old-{self.token}", lines)
        self.assertEqual(found, ["sub/new.txt", "sub/old-e2e.txt", "top.txt"])
        self.assertIn(f"new-{self.token}", new_text)


class GuiRunTest(unittest.TestCase):
    """--gui on real firmware: typing at the shell, and a script the run does not outlast."""

    def setUp(self):
        self.token = uuid.uuid4().hex[:12]
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.script = Path(self.tmp.name) / "play.gui"

    def test_typed_keys_reach_the_shell(self):
        # 'q' at pause ends startup.nsh, so the shell prompt takes the typed lines.
        text = f"echo Typed-{self.token}_X:+=,./~"
        self.script.write_text(f"wait 1\ntype q\nwait 2\ntype {text}\nkey enter\nwait 1\n"
                               "type reset -s\nkey enter\n")
        code, transcript = run_in_qemu("pause", f"echo not-{self.token}", gui=self.script,
                                       timeout=90)

        self.assertEqual(code, 0, transcript)
        lines = output_lines(transcript)
        self.assertIn(text[len("echo "):], lines, transcript)
        self.assertNotIn(f"not-{self.token}", lines)

    def test_a_run_that_ends_before_its_script_fails(self):
        self.script.write_text("# the shell stays on the screen\nwait 0.5\n"
                               "screenshot shell.png\nwait 300\n")
        proc = subprocess.run([str(RUNNER), "--gui", str(self.script), "--timeout", "120", "--",
                               f"echo shown-{self.token}", "stall 3000000"],
                              stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=1200)
        shot = (Path(self.tmp.name) / "shell.png").read_bytes()

        self.assertEqual(proc.returncode, 1, proc.stderr)
        self.assertIn(f"shown-{self.token}", output_lines(proc.stdout))
        self.assertIn("line 4 (wait)", proc.stderr)
        # The screenshot before is a PNG of the whole screen.
        self.assertEqual(shot[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", shot[16:24]), (1280, 800))


class UsageTest(unittest.TestCase):
    """No boot: contradictory options are refused before anything is built or started."""

    def test_bad_option_combinations_exit_2(self):
        with tempfile.TemporaryDirectory() as tmp:
            missing = Path(tmp) / "no-such-dir"
            # Files that are no image of the 16 MiB part: the copy-back would replace them.
            kept = {}
            for name, size in (("short.bin", 1 << 20), ("long.bin", (16 << 20) + 4096),
                               ("empty.bin", 0)):
                kept[name] = os.urandom(size)
                (Path(tmp) / name).write_bytes(kept[name])
            kept["read-only.bin"] = os.urandom(16 << 20)
            (Path(tmp) / "read-only.bin").write_bytes(kept["read-only.bin"])
            (Path(tmp) / "read-only.bin").chmod(0o444)
            cases = {
                "flash without the board": ["--stock", "--flash", str(Path(tmp) / "f.bin")],
                "usb not a directory": ["--usb", str(missing)],
                "flash in a missing directory": ["--flash", str(missing / "f.bin")],
                **{f"flash {name}": ["--flash", str(Path(tmp) / name)] for name in kept},
            }
            for what, args in cases.items():
                with self.subTest(what):
                    proc = subprocess.run([str(RUNNER), *args, "--", "echo x"],
                                          stdin=subprocess.DEVNULL, capture_output=True,
                                          text=True, timeout=60)
                    self.assertEqual(proc.returncode, 2, proc.stderr)
                    self.assertIn("error:", proc.stderr)
            for name, contents in kept.items():
                self.assertEqual((Path(tmp) / name).read_bytes(), contents, name)

    def test_a_flash_file_another_run_holds_is_refused(self):
        with tempfile.TemporaryDirectory() as tmp:
            flash = Path(tmp) / "flash.bin"
            contents = os.urandom(16 << 20)
            flash.write_bytes(contents)
            # The lock a run holds on its file for as long as its machine runs.
            with open(flash, "rb") as other_run:
                fcntl.flock(other_run, fcntl.LOCK_EX)
                proc = subprocess.run([str(RUNNER), "--flash", str(flash), "--", "echo x"],
                                      stdin=subprocess.DEVNULL, capture_output=True,
                                      text=True, timeout=60)
            self.assertEqual(proc.returncode, 1, proc.stderr)
            self.assertIn("in use by another run", proc.stderr)
            self.assertEqual(flash.read_bytes(), contents)


def load_runner():
    return runpy.run_path(str(RUNNER), run_name="run_in_qemu")


def runner_usage(*args):
    return subprocess.run([str(RUNNER), *args], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=60)


class GuiUsageTest(unittest.TestCase):
    """No boot: a --gui script is checked line by line before anything is built."""

    def test_script_mistakes_are_reported_with_their_line(self):
        good = "# comment\n\nwait 0.5\nclick 10 20\ntype Hi!\nkey ESC\nscreenshot a.png\n"
        cases = {
            "unknown action": "jump 1 2",
            "wait without seconds": "wait",
            "wait not a number": "wait soon",
            "negative wait": "wait -1",
            "infinite wait": "wait inf",
            "click with one coordinate": "click 10",
            "click with a negative coordinate": "click -1 5",
            "click not a number": "click 1.5 2",
            "type nothing": "type",
            "type beyond ASCII": "type caf\u00e9",
            "unknown key": "key f13",
            "two keys": "key up down",
            "screenshot without a name": "screenshot",
            "screenshot into a missing directory": "screenshot nowhere/x.png",
        }
        with tempfile.TemporaryDirectory() as tmp:
            script = Path(tmp) / "play.gui"
            # The mistake comes after a valid stretch, so the reported line must be its own.
            prefix_lines = good.count("\n")
            for what, line in cases.items():
                with self.subTest(what):
                    script.write_text(good + line + "\nwait 1\n", encoding="utf-8")
                    proc = runner_usage("--gui", str(script), "--", "Varnolt.efi")
                    self.assertEqual(proc.returncode, 2, proc.stderr)
                    self.assertIn(f"{script}:{prefix_lines + 1}:", proc.stderr)
            script.write_text(good)
            parsed = load_runner()["parse_gui_script"](script)
            self.assertEqual([(a.line, a.verb) for a in parsed],
                             [(3, "wait"), (4, "click"), (5, "type"), (6, "key"), (7, "screenshot")])
            self.assertEqual(parsed[4].args, (Path(tmp).resolve() / "a.png",))

    def test_gui_option_combinations_exit_2(self):
        with tempfile.TemporaryDirectory() as tmp:
            script = Path(tmp) / "play.gui"
            script.write_text("wait 1\n")
            cases = {
                "interactive": ["--gui", str(script), "--interactive"],
                "no command to start with": ["--gui", str(script)],
                "first command not echoed": ["--gui", str(script), "--", "@Varnolt.efi"],
                "missing script": ["--gui", str(Path(tmp) / "none.gui"), "--", "Varnolt.efi"],
                "unknown display": ["--display", "vnc", "--", "echo x"],
            }
            for what, args in cases.items():
                with self.subTest(what):
                    proc = runner_usage(*args)
                    self.assertEqual(proc.returncode, 2, proc.stderr)
                    self.assertIn("error:", proc.stderr)


class QemuArgsTest(unittest.TestCase):
    """No boot: the display and the tablet on the QEMU command line."""

    def test_display_and_tablet(self):
        runner = load_runner()
        with tempfile.TemporaryDirectory() as tmp:
            script = Path(tmp) / "play.gui"
            script.write_text("wait 1\n")
            stick = Path(tmp)
            paths = runner["Paths"](Path(tmp))
            # (arguments, environment, expected backend, tablet expected)
            cases = [
                (["--", "echo x"], {"DISPLAY": ":0"}, "none", False),
                (["--gui", str(script), "--", "echo x"], {}, "none", True),
                (["--gui", str(script), "--usb", str(stick), "--", "echo x"], {}, "none", True),
                (["--interactive"], {"DISPLAY": ":0"}, "gtk", True),
                (["--interactive"], {"WAYLAND_DISPLAY": "wayland-0"}, "gtk", True),
                (["--interactive"], {}, "none", False),
                (["--interactive", "--display", "none"], {"DISPLAY": ":0"}, "none", False),
                (["--interactive", "--display", "sdl"], {}, "sdl", True),
                (["--display", "gtk", "--", "echo x"], {}, "gtk", True),
            ]
            for args, env, backend, tablet in cases:
                with self.subTest(args=args, env=env):
                    clean = {k: v for k, v in os.environ.items()
                             if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
                    with mock.patch.dict(os.environ, {**clean, **env}, clear=True):
                        opts = runner["parse_args"](args)
                    line = runner["qemu_args"](opts, paths)
                    self.assertEqual(line.count("-display"), 1, line)
                    self.assertEqual(line[line.index("-display") + 1], backend)
                    devices = [line[i + 1] for i, a in enumerate(line) if a == "-device"]
                    tablets = [d for d in devices if d.startswith("usb-tablet")]
                    self.assertEqual(tablets, ["usb-tablet,bus=xhci.0"] if tablet else [])
                    if tablet and "--usb" in args:
                        # The stick keeps the port it has without a tablet.
                        self.assertLess(devices.index(next(d for d in devices
                                                           if d.startswith("usb-storage"))),
                                        devices.index(tablets[0]))


def tiny_png(path, width, height):
    rows = b"".join(b"\0" + bytes(3 * width) for _ in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    path.write_bytes(b"\x89PNG\r\n\x1a\n"
                     + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class FakeQemu:
    """A QMP server that records commands and answers screendump with a blank PNG."""

    def __init__(self, path, width, height):
        self.width, self.height = width, height
        self.commands = []
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(str(path))
        self.server.listen(1)
        threading.Thread(target=self._serve, daemon=True).start()

    def poll(self):
        return None

    def _serve(self):
        conn, _ = self.server.accept()
        reader = conn.makefile("r")
        conn.sendall(b'{"QMP": {"version": {}, "capabilities": []}}\n')
        for line in reader:
            request = json.loads(line)
            if request["execute"] == "screendump":
                tiny_png(Path(request["arguments"]["filename"]), self.width, self.height)
            self.commands.append(request)
            conn.sendall(b'{"return": {}}\n')


class GuiPlayerTest(unittest.TestCase):
    """No boot: what a script sends to QEMU, against a fake QMP server."""

    def test_script_becomes_qmp_input_and_screendumps(self):
        runner = load_runner()
        width, height = 640, 480
        clicks = [(0, 0), (width - 1, height - 1), (321, 17), (width // 2, height // 2)]
        text = "aZ9 !_~"
        with tempfile.TemporaryDirectory() as tmp:
            work = Path(tmp)
            qemu = FakeQemu(work / "qmp.sock", width, height)
            script = work / "play.gui"
            script.write_text("".join(f"click {x} {y}\n" for x, y in clicks)
                              + f"type {text}\nkey pagedown\nscreenshot shots/s.png\n"
                              + f"click {width} 0\nwait 60\n")
            (work / "shots").mkdir()

            class Machine:
                proc = qemu
                paths = runner["Paths"](work)

            Machine.qmp = runner["Qmp"](work / "qmp.sock", qemu)
            actions = runner["parse_gui_script"](script)
            player = runner["GuiPlayer"](Machine, script, actions, "Varnolt.efi")
            # Nothing plays until the shell has echoed the first command.
            player.watch(b"FS0:\\> echo x\r\nFS0:\\> Varnolt")
            time.sleep(0.5)
            self.assertEqual(qemu.commands[1:], [])
            player.watch(b".efi\r\n")
            player.thread.join(timeout=60)
            self.assertFalse(player.thread.is_alive(), "the player did not stop")
            sent = qemu.commands[1:]
            shot_exists = (work / "shots" / "s.png").is_file()

        # The click outside the screen ends the script with its line, before "wait 60".
        self.assertTrue(player.failed)
        self.assertEqual(player.error_code, 2)
        self.assertIn(f"{script}:{len(clicks) + 4}:", player.error)
        self.assertTrue(shot_exists)

        moves = [c["arguments"]["events"] for c in sent
                 if c["execute"] == "input-send-event" and c["arguments"]["events"][0]["type"] == "abs"]
        self.assertEqual(len(moves), len(clicks))
        for (x, y), events in zip(clicks, moves):
            values = {e["data"]["axis"]: e["data"]["value"] for e in events}
            for axis, pixel, size in (("x", x, width), ("y", y, height)):
                value = values[axis]
                self.assertTrue(0 <= value <= 0x7FFF, value)
                # The pixel comes back whether the guest divides by the range or its size.
                self.assertEqual(size * value // 0x7FFF, pixel, (axis, pixel, value))
                self.assertEqual(size * value // 0x8000, pixel, (axis, pixel, value))
        buttons = [e["data"] for c in sent if c["execute"] == "input-send-event"
                   for e in c["arguments"]["events"] if e["type"] == "btn"]
        self.assertEqual(buttons, [{"down": True, "button": "left"},
                                   {"down": False, "button": "left"}] * len(clicks))

        keys = [[k["data"] for k in c["arguments"]["keys"]] for c in sent
                if c["execute"] == "send-key"]
        self.assertEqual(keys, [["a"], ["shift", "z"], ["9"], ["spc"], ["shift", "1"],
                                ["shift", "minus"], ["shift", "grave_accent"], ["pgdn"]])
        dumps = [c["arguments"] for c in sent if c["execute"] == "screendump"]
        self.assertIn({"filename": str(script.parent.resolve() / "shots" / "s.png"),
                       "format": "png"}, dumps)


class LoadLineFilterTest(unittest.TestCase):
    """No boot: the shell's load line is dropped however the text is split."""

    def test_only_the_drivers_load_line_goes(self):
        filter_class = runpy.run_path(str(RUNNER), run_name="run_in_qemu")["LoadLineFilter"]
        text = ("BoardSim: flash loaded\n"
                "Image 'FS0:\\BoardSim.efi' loaded at 1E3F5000 - Success\n"
                "Image 'FS0:\\Other.efi' loaded at 1E3F5000 - Success\n"
                "Imagery\nprogress 10%")
        expected = ("BoardSim: flash loaded\n"
                    "Image 'FS0:\\Other.efi' loaded at 1E3F5000 - Success\n"
                    "Imagery\nprogress 10%")
        for size in (len(text), 1, 2, 7):
            line_filter = filter_class()
            pieces = [text[i:i + size] for i in range(0, len(text), size)]
            out = "".join(line_filter.feed(piece) for piece in pieces)
            out += line_filter.feed("", final=True)
            self.assertEqual(out, expected, f"pieces of {size}")
        # A line that cannot be the load line is passed on before its end arrives.
        self.assertEqual(filter_class().feed("progress 5%"), "progress 5%")


class TranscriptCleanerTest(unittest.TestCase):
    """No boot: console bytes arrive in arbitrary pieces, the text must not depend on them."""

    def test_split_points_do_not_change_the_text(self):
        cleaner_class = runpy.run_path(str(RUNNER), run_name="run_in_qemu")["TranscriptCleaner"]
        # As OVMF draws the shell banner and the countdown over a serial line.
        raw = (b"\x1b[2J\x1b[01;01H\x1b[=3hShell v2.2\r\n\x1b[07;01HPress \x1b[1m\x1b[37m"
               b"\x1b[40mESC\x1b[0m in 5\x1b[07;01HPress ESC in 4\r\nprogress 1\rprogress 2"
               b"\n\r\xc4\xc4 \xe2\x82\xac\r\n")
        expected = ["Shell v2.2", "Press ESC in 5", "Press ESC in 4",
                    "progress 1", "progress 2", "\u2500\u2500 \u20ac"]
        for size in (len(raw), 1, 2, 3):
            cleaner = cleaner_class()
            text = "".join(cleaner.feed(raw[i:i + size]) for i in range(0, len(raw), size))
            text += cleaner.finish()
            self.assertEqual(text.splitlines(), expected, f"chunks of {size}")


if __name__ == "__main__":
    unittest.main()
