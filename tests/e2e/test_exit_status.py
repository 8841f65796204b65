"""What the shell sees in %lasterror% after each failure of Varnolt and CheckSum that the
emulated board can be brought to, and after help, version and success: the table of exit
statuses in README.md, row by row. Each boot runs many commands, each followed by an echo of
%lasterror%."""

import os
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import (BLOCK_SIZE, BOARD_ID, BOARD_ID_OFFSET, DMI_OFFSET, DMI_SIZE,  # noqa: E402
                        FLASH_SIZE, default_flash, dmi_record, output_lines, run_in_qemu)

SUCCESS = "0x0"
INVALID_PARAMETER = "0x2"
UNSUPPORTED = "0x3"
BAD_BUFFER_SIZE = "0x4"
BUFFER_TOO_SMALL = "0x5"
NOT_READY = "0x6"
DEVICE_ERROR = "0x7"
VOLUME_CORRUPTED = "0xA"
VOLUME_FULL = "0xB"
NOT_FOUND = "0xE"
SECURITY_VIOLATION = "0x1A"

LONG_NAME = "a" * 130 + ".bin"

# (command, %lasterror% after it). The board's flash has a full DMI region at first.
ON_THE_BOARD = [
    ("Varnolt.efi -h", SUCCESS),
    ("Varnolt.efi -v", SUCCESS),
    ("Varnolt.efi -w image.txt", UNSUPPORTED),
    (f"Varnolt.efi -w {LONG_NAME}", BUFFER_TOO_SMALL),
    ("Varnolt.efi -w missing.bin", NOT_FOUND),
    ("Varnolt.efi -w empty.bin", BAD_BUFFER_SIZE),
    ("Varnolt.efi -w odd.bin", BAD_BUFFER_SIZE),
    ("Varnolt.efi -w large.bin", BAD_BUFFER_SIZE),
    ("Varnolt.efi -w foreign.bin", SECURITY_VIOLATION),
    ("Varnolt.efi -r back.txt", UNSUPPORTED),
    (f"Varnolt.efi -r {LONG_NAME}", BUFFER_TOO_SMALL),
    ("Varnolt.efi -r back.bin", NOT_FOUND),  # no removable medium
    ("Varnolt.efi -x", INVALID_PARAMETER),
    ("Varnolt.efi -w", INVALID_PARAMETER),
    ("Varnolt.efi --bogus=1", INVALID_PARAMETER),
    ("Varnolt.efi --uuid=0011", INVALID_PARAMETER),
    ("Varnolt.efi --sn=caf\u00e9", INVALID_PARAMETER),
    ("Varnolt.efi --sn=FULL", VOLUME_FULL),
    ("Varnolt.efi -clrdmi", SUCCESS),
    ("Varnolt.efi --sn=ROOM", SUCCESS),
    ("Varnolt.efi -PRM", SUCCESS),
    ("Varnolt.efi -w small.bin", SUCCESS),
]

# The board refuses every write, and the DMI record list is damaged.
REFUSING_WRITES = [
    ("Varnolt.efi --sn=X", VOLUME_CORRUPTED),
    ("Varnolt.efi -dmpdmi", VOLUME_CORRUPTED),
    ("Varnolt.efi -clrdmi", DEVICE_ERROR),
    ("Varnolt.efi -w small.bin", DEVICE_ERROR),
]

# Stock firmware: no flash service.
WITHOUT_THE_BOARD = [
    ("Varnolt.efi -PRM", NOT_READY),
    ("Varnolt.efi -w small.bin", NOT_READY),
    ("Varnolt.efi -r back.bin", NOT_READY),
    ("Varnolt.efi --sn=X", UNSUPPORTED),
    ("Varnolt.efi -dmpdmi", UNSUPPORTED),
    ("CheckSum.efi", SUCCESS),
    ("CheckSum.efi ?", SUCCESS),
    ("CheckSum.efi small.bin extra", INVALID_PARAMETER),
    ("CheckSum.efi missing.bin", NOT_FOUND),
    ("CheckSum.efi sub", INVALID_PARAMETER),  # a directory
    ("CheckSum.efi small.bin", SUCCESS),
]


def board_image(blocks):
    image = bytearray(os.urandom(blocks * BLOCK_SIZE))
    image[BOARD_ID_OFFSET:BOARD_ID_OFFSET + len(BOARD_ID)] = BOARD_ID
    return image


def with_dmi_records(records):
    flash = default_flash()
    flash[DMI_OFFSET + 32:DMI_OFFSET + 32 + len(records)] = records
    return flash


def full_dmi_region():
    # One record that leaves four bytes free: less than the shortest field needs.
    total = DMI_SIZE - 32 - 1 - 4
    return with_dmi_records(dmi_record(0x7F, 1, b"F" * (total - 8)) + b"\xff")


def damaged_dmi_list():
    record = dmi_record(1, 7, b"GOOD")
    return with_dmi_records(record + bytes([0x7F, 1, 5, 0, 0, 0, 3, 0]))


class ExitStatusTest(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.tmp = Path(tmp.name)
        self.files = self.tmp / "files"
        self.files.mkdir()
        (self.files / "sub").mkdir()
        (self.files / "sub" / "inside.txt").write_text("a directory with a file in it\n")
        self.small = board_image(2)
        foreign = board_image(2)
        foreign[BOARD_ID_OFFSET:BOARD_ID_OFFSET + len(BOARD_ID)] = b"OTHER-BOARD-0002"
        for name, data in [("image.txt", self.small), ("empty.bin", b""), ("odd.bin", self.small[:5000]),
                           ("large.bin", bytes(FLASH_SIZE + BLOCK_SIZE)), ("foreign.bin", foreign),
                           ("small.bin", self.small)]:
            (self.files / name).write_bytes(data)

    def run_rows(self, rows, flash=None, faults=None, stock=False):
        """Boots once with ROWS; returns the transcript after checking every row's status."""
        commands = []
        for index, (command, _) in enumerate(rows):
            commands += [command, f"echo status{index}-%lasterror%"]
        if faults is not None:
            (self.files / "board-faults.txt").write_text(faults)
        flash_file = None
        if flash is not None:
            flash_file = self.tmp / "flash.bin"
            flash_file.write_bytes(flash)
        code, transcript = run_in_qemu(*commands, files=self.files, flash=flash_file, stock=stock)
        self.assertEqual(code, 0, transcript)
        lines = output_lines(transcript)
        for index, (command, status) in enumerate(rows):
            seen = [line.split("-", 1)[1] for line in lines if line.startswith(f"status{index}-")]
            with self.subTest(command=command):
                self.assertEqual(seen, [status], transcript)
        return transcript

    def test_on_the_board(self):
        flash = full_dmi_region()
        transcript = self.run_rows(ON_THE_BOARD, flash=flash)
        self.assertIn("Firmware update completed !", transcript)
        after = (self.tmp / "flash.bin").read_bytes()
        self.assertEqual(after[:len(self.small)], bytes(self.small), "the good image was not flashed")
        self.assertIn(b"ROOM", after[DMI_OFFSET:DMI_OFFSET + DMI_SIZE])

    def test_when_the_board_refuses_writes(self):
        flash = damaged_dmi_list()
        self.run_rows(REFUSING_WRITES, flash=flash, faults="fail-writes-from 0\n")
        self.assertEqual((self.tmp / "flash.bin").read_bytes(), bytes(flash))

    def test_without_the_board(self):
        transcript = self.run_rows(WITHOUT_THE_BOARD, stock=True)
        self.assertIn(f"Checksum(File Size)  : 0x{sum(self.small) & 0xFFFFFFFF:08X}", transcript)


if __name__ == "__main__":
    unittest.main()
