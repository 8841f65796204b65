"""Image paths that name a volume, or lie below another volume's current directory, flash the
file on that volume and never a file of the same name elsewhere. Every candidate file holds
other bytes, and each step's image is shorter than the one before it, so the flash file after
the run shows in its own blocks which file every step took."""

import os
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import (BLOCK_SIZE, BOARD_ID, BOARD_ID_OFFSET, FLASH_SIZE,  # noqa: E402
                        changed_blocks, default_flash, output_lines, run_in_qemu)

# Finds the stick's BLK alias by the marker only the stick holds, and flashes through it.
BLK_LOOP = ("for %a run (0 9)\n"
            "  if exist BLK%a:\\marker.txt then\n"
            "    Varnolt.efi -w BLK%a:\\blk.bin\n"
            "    echo blk-BLK%a-%lasterror%\n"
            "  endif\n"
            "endfor")

# (what, commands, the file the step must flash, blocks of its image)
STEPS = [
    ("a path that names FS1:", ["Varnolt.efi -w FS1:\\image.bin", "echo named-%lasterror%"],
     "usb/image.bin", 64),
    ("a relative path in FS1:\\sub", ["FS1:", "cd sub", "FS0:\\Varnolt.efi -w image.bin",
                                      "echo relative-%lasterror%", "FS0:"],
     "usb/sub/image.bin", 32),
    ("FS1:name below FS1:'s current directory", ["Varnolt.efi -w FS1:other.bin", "echo below-%lasterror%"],
     "usb/sub/other.bin", 16),
    ("the stick's BLK alias", [BLK_LOOP], "usb/blk.bin", 8),
]

# Files of the same names where a wrong resolution would find them.
DECOYS = ["files/image.bin", "files/sub/image.bin", "files/other.bin", "usb/other.bin", "files/blk.bin"]


def board_image(blocks):
    image = bytearray(os.urandom(blocks * BLOCK_SIZE))
    image[BOARD_ID_OFFSET:BOARD_ID_OFFSET + len(BOARD_ID)] = BOARD_ID
    return image


class VolumeTest(unittest.TestCase):
    def test_each_path_form_flashes_the_file_on_its_own_volume(self):
        with tempfile.TemporaryDirectory() as tmp:
            tmp = Path(tmp)
            for folder in ("files/sub", "usb/sub"):
                (tmp / folder).mkdir(parents=True)
            (tmp / "usb/marker.txt").write_text("the stick\n")
            for name in DECOYS:
                (tmp / name).write_bytes(board_image(64))
            before = default_flash()
            flash = tmp / "flash.bin"
            flash.write_bytes(before)
            expected = bytearray(before)
            commands = []
            for _, step_commands, name, blocks in STEPS:
                image = board_image(blocks)
                (tmp / name).write_bytes(image)
                expected[:len(image)] = image
                commands += step_commands

            code, transcript = run_in_qemu(*commands, files=tmp / "files", usb=tmp / "usb", flash=flash)

            self.assertEqual(code, 0, transcript)
            # The prompt follows the current directory, so the echoes are found by their text.
            lines = output_lines(transcript)
            for echo in ("named", "relative", "below"):
                self.assertEqual([line for line in lines if line.startswith(f"{echo}-")], [f"{echo}-0x0"], transcript)
            blk = [line for line in lines if line.startswith("blk-")]
            self.assertEqual(len(blk), 1, transcript)
            self.assertRegex(blk[0], r"^blk-BLK[1-9]-0x0$", "the stick's alias flashed, not the tools disk's")
            self.assertEqual(transcript.count("Firmware update completed !"), len(STEPS), transcript)
            after = flash.read_bytes()
            self.assertEqual(len(after), FLASH_SIZE)
            start = 0
            for what, _, name, blocks in reversed(STEPS):
                end = blocks * BLOCK_SIZE
                with self.subTest(step=what):
                    wrong = [hex(o + start) for o in changed_blocks(expected[start:end], after[start:end])]
                    self.assertEqual(wrong, [], f"{what}: blocks that are not {name}'s")
                start = end
            self.assertEqual(after[start:], bytes(before[start:]), "blocks past the longest image changed")


if __name__ == "__main__":
    unittest.main()
