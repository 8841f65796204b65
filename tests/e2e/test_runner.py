"""The QEMU runner on real OVMF firmware (one boot per RunnerTest test) and its
console cleaning."""

import runpy
import subprocess
import sys
import tempfile
import time
import unittest
import uuid
from pathlib import Path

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
            contents = self.token.encode() * ((16 << 20) // len(self.token))
            flash.write_bytes(contents)
            started = time.monotonic()
            # pause waits for a key that never comes.
            code, transcript = run_in_qemu(
                f"echo before-{self.token}", "pause", f"echo after-{self.token}", timeout=15,
                flash=flash)
            elapsed = time.monotonic() - started
            # A run that did not end by itself brings nothing back.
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


class UsageTest(unittest.TestCase):
    """No boot: contradictory options are refused before anything is built or started."""

    def test_bad_option_combinations_exit_2(self):
        with tempfile.TemporaryDirectory() as tmp:
            missing = Path(tmp) / "no-such-dir"
            cases = {
                "flash without the board": ["--stock", "--flash", str(Path(tmp) / "f.bin")],
                "usb not a directory": ["--usb", str(missing)],
                "flash in a missing directory": ["--flash", str(missing / "f.bin")],
            }
            for what, args in cases.items():
                with self.subTest(what):
                    proc = subprocess.run([str(RUNNER), *args, "--", "echo x"],
                                          stdin=subprocess.DEVNULL, capture_output=True,
                                          text=True, timeout=60)
                    self.assertEqual(proc.returncode, 2, proc.stderr)
                    self.assertIn("error:", proc.stderr)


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
