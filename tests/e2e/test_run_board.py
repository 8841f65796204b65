"""scripts/run-board, as a user runs it on a terminal: the board comes with a SATA disk and an
NVMe disk of its own, scratch images in the build folder, which the UEFI shell's own map
lists; --no-disks leaves them out, and Ctrl-A X quits. (The HDD Diagnostic on such disks,
named by the model and serials QEMU is given, is tests/e2e/test_hdd_tool.py.)"""

import os
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import BUILD_ALLOWANCE_SECONDS, REPO  # noqa: E402
from test_flash_kept import PROMPT, Console  # noqa: E402

BUILD = Path(os.environ.get("VARNOLT_BUILD_DIR", REPO / "build"))
RUN_BOARD = REPO / "scripts" / "run-board"
# The disks' device paths in the map: port 0 of q35's AHCI controller, namespace 1 of NVMe.
SATA, NVME = "/Sata(0x0,0xFFFF,0x0)", "/NVMe(0x1,"


class RunBoardTest(unittest.TestCase):
    def block_devices(self, *options):
        """The device paths the shell's map lists, and what the runner said on quitting."""
        console = Console([str(RUN_BOARD), "--display", "none", "--build-dir", str(BUILD),
                           *options])
        deadline = time.monotonic() + 300 + BUILD_ALLOWANCE_SECONDS
        try:
            self.assertTrue(console.read_until(b"BoardSim: 16384 KiB flash", deadline), console.text())
            self.assertTrue(console.read_until(PROMPT, deadline), console.text())
            start = len(console.seen)
            console.type(b"map -r\r")
            self.assertTrue(console.read_until(PROMPT, time.monotonic() + 120, start + 1),
                            console.text())
            listing = console.text()
            console.type(b"\x01x")
            code = console.wait(time.monotonic() + 60)
        finally:
            console.close()
        self.assertEqual(code, 0, console.text())
        return [line.strip() for line in listing.splitlines() if line.strip().startswith("PciRoot(")]

    def test_the_board_has_a_sata_and_an_nvme_disk(self):
        paths = self.block_devices()
        self.assertTrue([p for p in paths if SATA in p], paths)
        self.assertTrue([p for p in paths if NVME in p], paths)
        for name in ("sata.img", "nvme.img"):
            image = BUILD / "board-disks" / name
            self.assertEqual(image.stat().st_size, 64 << 20, name)

    def test_no_disks_leaves_them_out(self):
        paths = self.block_devices("--no-disks")
        # The tools disk is still there.
        self.assertTrue([p for p in paths if "/Pci(0x2,0x0)" in p], paths)
        self.assertFalse([p for p in paths if SATA in p or NVME in p], paths)

    def test_help(self):
        shown = subprocess.run([str(RUN_BOARD), "--help"], stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, timeout=60)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("scripts/run-board [--no-disks]", shown.stdout)
        self.assertIn("VB-SATA-0001", shown.stdout)


if __name__ == "__main__":
    unittest.main()
