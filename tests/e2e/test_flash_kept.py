"""The board keeps what was written to its flash however QEMU ends: quit with Ctrl-A X at the
interactive console (as a user of scripts/run-board does), or QEMU killed in the middle of a
batch run. Neither is a guest reset or power-off, so the board gets no last word; the --flash
file must still hold the change, byte for byte, and the next boot must show it. The board
saves a change within a timer tick (10 ms); each test lets the guest run a 0.1 s stall after
the change before QEMU goes, far more than a tick and far less than a person takes."""

import os
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import uuid
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import (BUILD_ALLOWANCE_SECONDS, DMI_HEADER, DMI_OFFSET, RUNNER,  # noqa: E402
                        default_flash, dmi_record, output_of, run_in_qemu)

ESCAPES = re.compile(rb"\x1b(?:\[[0-?]*[ -/]*[@-~]|[()*+#].|[ -/]*[0-Z\\\]-~])")
PROMPT = b"FS0:\\> "
DMI_SET_OK = b"[qzdmi] Update dmi data OK."
SERIAL_OFFSET = 0x07  # the serial number's field in an SMBIOS type 1 structure


def expected_flash(serial):
    """The default part with one type 1 serial-number record in its DMI region."""
    image = default_flash()
    records = DMI_HEADER + dmi_record(1, SERIAL_OFFSET, serial.encode())
    image[DMI_OFFSET:DMI_OFFSET + len(records)] = records
    return bytes(image)


def qemu_children(runner_pid):
    """PIDs of the QEMU processes the runner started."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
            command = (entry / "cmdline").read_bytes().split(b"\0")[0]
        except OSError:
            continue
        parent = int(stat.rsplit(")", 1)[1].split()[1])
        if parent == runner_pid and command.endswith(b"qemu-system-x86_64"):
            found.append(int(entry.name))
    return found


class Console:
    """The runner's terminal, a pseudo-terminal as a user's would be."""

    def __init__(self, args):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.execv(args[0], args)
            finally:
                os._exit(127)
        self.seen = b""
        self.ended = False

    def read_until(self, wanted, deadline, start=0):
        """Reads until WANTED (bytes) shows in the text without escapes from byte START of
        what was read; True when it did."""
        while wanted not in ESCAPES.sub(b"", self.seen[start:]).replace(b"\r", b""):
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.fd], [], [], min(left, 1.0))
            if ready:
                try:
                    chunk = os.read(self.fd, 65536)
                except OSError:
                    return False
                if not chunk:
                    return False
                self.seen += chunk
        return True

    def type(self, text):
        # One character at a time, as typed: the serial port takes a few bytes at once.
        for byte in text:
            os.write(self.fd, bytes([byte]))
            time.sleep(0.02)

    def wait(self, deadline):
        """The runner's exit status, reading its last words; None if it does not end."""
        while time.monotonic() < deadline:
            self.read_until(b"\0never\0", min(deadline, time.monotonic() + 1))
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                self.ended = True
                self.read_until(b"\0never\0", time.monotonic() + 0.5)
                return os.waitstatus_to_exitcode(status)
        return None

    def close(self):
        if not self.ended:
            # SIGTERM lets the runner stop QEMU and remove its files.
            os.kill(self.pid, signal.SIGTERM)
            os.waitpid(self.pid, 0)
            self.ended = True
        os.close(self.fd)

    def text(self):
        return ESCAPES.sub(b"", self.seen).replace(b"\r", b"").decode(errors="replace")


class FlashKeptTest(unittest.TestCase):
    def setUp(self):
        self.serial = "KEPT" + uuid.uuid4().hex[:8].upper()
        self.tmp = tempfile.TemporaryDirectory(prefix="flash-kept.")
        self.addCleanup(self.tmp.cleanup)
        self.flash = Path(self.tmp.name) / "board.bin"

    def check_next_boot_shows_the_serial(self):
        code, transcript = run_in_qemu("smbiosview -t 1", flash=self.flash)
        self.assertEqual(code, 0, transcript)
        self.assertIn(f"SerialNumber: {self.serial}",
                      [line.strip() for line in output_of(transcript, "smbiosview -t 1")], transcript)

    def test_ctrl_a_x_at_the_interactive_console(self):
        console = Console([str(RUNNER), "--interactive", "--display", "none",
                           "--flash", str(self.flash)])
        deadline = time.monotonic() + 300 + BUILD_ALLOWANCE_SECONDS
        try:
            self.assertTrue(console.read_until(b"BoardSim: 16384 KiB flash", deadline), console.text())
            self.assertTrue(console.read_until(PROMPT, deadline), console.text())
            console.type(f"Varnolt.efi --sn={self.serial}\r".encode())
            self.assertTrue(console.read_until(DMI_SET_OK, time.monotonic() + 120), console.text())
            console.type(b"stall 100000\r")
            self.assertTrue(console.read_until(PROMPT + b"stall 100000", time.monotonic() + 60),
                            console.text())
            # The stall has ended when the shell prompts again.
            self.assertTrue(console.read_until(PROMPT, time.monotonic() + 60, len(console.seen)),
                            console.text())
            console.type(b"\x01x")
            code = console.wait(time.monotonic() + 60)
        finally:
            console.close()

        self.assertEqual(code, 0, console.text())
        self.assertIn(f"the board's flash copied back to {self.flash} (new file)", console.text())
        self.assertTrue(self.flash.is_file(), console.text())
        self.assertEqual(self.flash.read_bytes(), expected_flash(self.serial))
        self.check_next_boot_shows_the_serial()

    def test_qemu_killed_in_a_batch_run(self):
        marker = f"after-{self.serial}"
        proc = subprocess.Popen([str(RUNNER), "--flash", str(self.flash), "--timeout", "300", "--",
                                 f"Varnolt.efi --sn={self.serial}", "stall 100000",
                                 f"echo {marker}", "pause"],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        seen = b""
        deadline = time.monotonic() + 300 + BUILD_ALLOWANCE_SECONDS
        killed = []
        try:
            while time.monotonic() < deadline:
                chunk = os.read(proc.stdout.fileno(), 65536)
                if not chunk:
                    break
                seen += chunk
                # The shell's echo of "pause": the set command has returned.
                if b"Enter 'q' to quit" in seen and not killed:
                    killed = qemu_children(proc.pid)
                    for pid in killed:
                        os.kill(pid, signal.SIGKILL)
            code = proc.wait(timeout=60)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        stderr = proc.stderr.read().decode(errors="replace")
        transcript = seen.decode(errors="replace")

        self.assertEqual(len(killed), 1, transcript + stderr)
        self.assertIn(marker, transcript)
        # A machine that did not stop by itself is a failed run, and its flash is still kept.
        self.assertEqual(code, 1, stderr)
        self.assertIn(f"the board's flash copied back to {self.flash} (new file)", stderr)
        self.assertEqual(self.flash.read_bytes(), expected_flash(self.serial))
        self.check_next_boot_shows_the_serial()


if __name__ == "__main__":
    unittest.main()
