"""Flashing and backup on the emulated board: the flash file the runner keeps is compared
byte for byte with what the commands must have left in the part."""

import os
import sys
import tempfile
import unittest
import uuid
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import (BLOCK_SIZE, BOARD_ID, BOARD_ID_OFFSET, DMI_OFFSET, DMI_SIZE,  # noqa: E402
                        FLASH_SIZE, NVRAM_OFFSET, NVRAM_SIZE, PASSWORD_OFFSET, PASSWORD_SIZE,
                        changed_blocks, default_flash, dmi_record, output_of, run_in_qemu)

REGION_MAP = [
    "Flash Regions Map:",
    "\tFV Type      Base         Size",
    "\t=========  ==========  ==========",
    "\tBIOS 0xFF000000  0x01000000",
    "\tNVRAM 0xFFF80000  0x00040000",
    "\tDMI 0xFFFC0000  0x00010000",
    "\tEC    - NOT PRESENT",
    "\tPASSWORD 0xFFFD0000  0x00001000",
    "\tEND    - NOT PRESENT",
]

# Blocks the new image changes: outside every region, in NVRAM and the password area
# (not kept by -rd), and in the DMI region (kept by -rd).
WRITTEN_BLOCKS = [0x1000, 0x7FF000, NVRAM_OFFSET + 0x2000, PASSWORD_OFFSET, FLASH_SIZE - BLOCK_SIZE]
DMI_BLOCKS = [DMI_OFFSET, DMI_OFFSET + 0x3000]


def board_with_dmi_record():
    """The part before flashing: default layout with a serial number in its DMI region."""
    flash = default_flash()
    record = dmi_record(1, 7, b"KEEP-ME") + b"\xff"
    flash[DMI_OFFSET + 32:DMI_OFFSET + 32 + len(record)] = record
    return flash


def new_image():
    image = default_flash()
    # Block 0 changes too, but keeps the identification that verification looks for.
    image[0x100:0x200] = os.urandom(0x100)
    for offset in WRITTEN_BLOCKS + DMI_BLOCKS:
        image[offset + 16:offset + BLOCK_SIZE - 16] = os.urandom(BLOCK_SIZE - 32)
    return image


def lines_text(lines):
    return "\n".join(lines)


class FlashTest(unittest.TestCase):
    def setUp(self):
        self.token = uuid.uuid4().hex[:12]
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.tmp = Path(tmp.name)
        self.files = self.tmp / "files"
        self.files.mkdir()
        self.flash = self.tmp / "flash.bin"

    def assertFlashEqual(self, expected, what):
        actual = self.flash.read_bytes()
        self.assertEqual(len(actual), FLASH_SIZE, what)
        differing = [hex(offset) for offset in changed_blocks(expected, actual)]
        self.assertEqual(differing, [], f"{what}: blocks that differ from the expected flash")

    def test_map_write_keeping_dmi_then_rewrite_foreign_and_backup(self):
        before = board_with_dmi_record()
        image = new_image()
        self.flash.write_bytes(before)
        (self.files / "new.bin").write_bytes(image)
        expected = bytearray(image)
        expected[DMI_OFFSET:DMI_OFFSET + DMI_SIZE] = before[DMI_OFFSET:DMI_OFFSET + DMI_SIZE]
        self.assertEqual(set(changed_blocks(before, expected)), {0} | set(WRITTEN_BLOCKS),
                         "the test's own image is not what it means to be")

        code, transcript = run_in_qemu("Varnolt.efi -PRM", "Varnolt.efi -w -rd new.bin",
                                       files=self.files, flash=self.flash)

        self.assertEqual(code, 0, transcript)
        self.assertEqual(output_of(transcript, "Varnolt.efi -PRM"), REGION_MAP)
        written = lines_text(output_of(transcript, "Varnolt.efi -w -rd new.bin"))
        self.assertIn("Firmware update completed !", written)
        self.assertNotIn("Failed", written)
        self.assertFlashEqual(expected, "after -w -rd")

        # The same image again, then one made for another board, then a backup.
        foreign = bytearray(image)
        foreign[BOARD_ID_OFFSET:BOARD_ID_OFFSET + len(BOARD_ID)] = b"OTHER-BOARD-0002"
        for offset in range(0, FLASH_SIZE, 0x100000):
            foreign[offset + 0x200:offset + 0x300] = os.urandom(0x100)
        (self.files / "foreign.bin").write_bytes(foreign)
        usb = self.tmp / "usb"
        usb.mkdir()
        code, transcript = run_in_qemu("Varnolt.efi -w -rd new.bin", "Varnolt.efi -w foreign.bin",
                                       "Varnolt.efi -r back.bin", f"echo done-{self.token}",
                                       files=self.files, flash=self.flash, usb=usb)

        self.assertEqual(code, 0, transcript)
        self.assertIn("Firmware update completed !",
                      lines_text(output_of(transcript, "Varnolt.efi -w -rd new.bin")))
        refused = lines_text(output_of(transcript, "Varnolt.efi -w foreign.bin"))
        self.assertIn("Failed", refused)
        self.assertNotIn("completed", refused)
        self.assertIn("read BIOS Success !", lines_text(output_of(transcript, "Varnolt.efi -r back.bin")))
        self.assertFlashEqual(expected, "after rewriting the same image and refusing a foreign one")
        backup = usb / "back.bin"
        self.assertTrue(backup.is_file(), sorted(p.name for p in usb.iterdir()))
        self.assertEqual(backup.stat().st_size, FLASH_SIZE)
        self.assertEqual(backup.read_bytes(), self.flash.read_bytes(), "backup is not the BIOS region")

    def test_a_refused_middle_chunk_refuses_the_image(self):
        before = board_with_dmi_record()
        self.flash.write_bytes(before)
        (self.files / "new.bin").write_bytes(new_image())
        (self.files / "board-faults.txt").write_text("refuse-verify-at 8388608\n")
        code, transcript = run_in_qemu("Varnolt.efi -w new.bin", f"echo done-{self.token}",
                                       files=self.files, flash=self.flash)
        self.assertEqual(code, 0, transcript)
        refused = lines_text(output_of(transcript, "Varnolt.efi -w new.bin"))
        self.assertIn("Failed", refused)
        self.assertNotIn("completed", refused)
        self.assertFlashEqual(before, "after a refused middle chunk")

    def test_words_that_are_no_option_change_nothing_and_retain_options_combine(self):
        state = board_with_dmi_record()
        state[NVRAM_OFFSET + 0x2000:NVRAM_OFFSET + 0x3000] = os.urandom(BLOCK_SIZE)
        self.flash.write_bytes(state)
        image = new_image()
        (self.files / "new.bin").write_bytes(image)
        (self.files / "other.bin").write_bytes(image)
        usb = self.tmp / "usb"
        usb.mkdir()
        old = b"an older backup " * 100
        (usb / "back.bin").write_bytes(old)
        refused = ["Varnolt.efi -w -rx FS1:\\back.bin", "Varnolt.efi -w new.bin other.bin",
                   "Varnolt.efi -w -rd new.bin -x", "Varnolt.efi -r back.bin extra.bin"]
        commands = []
        for index, command in enumerate(refused):
            commands += [command, f"echo refused{index}-%lasterror%"]
        commands += ["Varnolt.efi -r FS1:\\back.bin", "Varnolt.efi -w -rd -rn new.bin", "echo done-%lasterror%"]

        code, transcript = run_in_qemu(*commands, files=self.files, flash=self.flash, usb=usb)

        self.assertEqual(code, 0, transcript)
        for index, command in enumerate(refused):
            with self.subTest(command=command):
                self.assertIn(f"refused{index}-0x2", transcript)
                self.assertNotIn("completed", lines_text(output_of(transcript, command)))
        self.assertIn("done-0x0", transcript)
        # The backup was taken of the part as it was, in the place of the older file.
        self.assertEqual((usb / "back.bin").read_bytes(), bytes(state), "the backup is not the part before -w")
        self.assertFalse((usb / "back.bin.partial").exists())
        # The older file stepped aside while the new one took its name, and is gone now.
        self.assertFalse((usb / "back.bin.old").exists(), sorted(p.name for p in usb.iterdir()))
        self.assertNotIn("older file", lines_text(output_of(transcript, "Varnolt.efi -r FS1:\\back.bin")))
        # Both regions named are kept, the rest is the image.
        expected = bytearray(image)
        for start, size in ((DMI_OFFSET, DMI_SIZE), (NVRAM_OFFSET, NVRAM_SIZE)):
            expected[start:start + size] = state[start:start + size]
        self.assertNotEqual(expected[NVRAM_OFFSET:NVRAM_OFFSET + NVRAM_SIZE], image[NVRAM_OFFSET:NVRAM_OFFSET + NVRAM_SIZE])
        self.assertFlashEqual(expected, "after -w -rd -rn")

    def test_each_retain_option_keeps_its_regions(self):
        regions = {"DMI": (DMI_OFFSET, DMI_SIZE), "NVRAM": (NVRAM_OFFSET, NVRAM_SIZE),
                   "PASSWORD": (PASSWORD_OFFSET, PASSWORD_SIZE)}

        def keep(image, state, names):
            expected = bytearray(image)
            for name in names:
                start, size = regions[name]
                expected[start:start + size] = state[start:start + size]
            return expected

        state = board_with_dmi_record()
        state[NVRAM_OFFSET:NVRAM_OFFSET + BLOCK_SIZE] = os.urandom(BLOCK_SIZE)
        state[PASSWORD_OFFSET + 8:PASSWORD_OFFSET + 24] = b"old password e2e"
        self.flash.write_bytes(state)
        # Each step writes a new image, keeping what its option names, then backs the part up.
        steps = [("-rn", ["NVRAM"]), ("-rp", ["PASSWORD"]), ("-r", ["DMI", "NVRAM", "PASSWORD"])]
        commands, expectations = [], []
        for index, (option, kept) in enumerate(steps):
            image = new_image()
            (self.files / f"new{index}.bin").write_bytes(image)
            expected = keep(image, state, kept)
            for name in kept:
                start, size = regions[name]
                self.assertNotEqual(image[start:start + size], state[start:start + size],
                                    f"step {option}: {name} would be kept by chance")
            commands += [f"Varnolt.efi -w {option} new{index}.bin", f"Varnolt.efi -r step{index}.bin"]
            expectations.append(expected)
            state = expected
        usb = self.tmp / "usb"
        usb.mkdir()

        code, transcript = run_in_qemu(*commands, files=self.files, flash=self.flash, usb=usb)

        self.assertEqual(code, 0, transcript)
        for index, ((option, kept), expected) in enumerate(zip(steps, expectations)):
            with self.subTest(option=option):
                self.assertIn("Firmware update completed !",
                              lines_text(output_of(transcript, commands[2 * index])))
                backup = usb / f"step{index}.bin"
                self.assertTrue(backup.is_file(), sorted(p.name for p in usb.iterdir()))
                differing = [hex(o) for o in changed_blocks(expected, backup.read_bytes())]
                self.assertEqual(differing, [], f"after -w {option}: blocks that differ")
        self.assertFlashEqual(expectations[-1], "after the last step")

    def test_a_stopped_update_is_finished_by_the_next_boot_and_failures_reach_lasterror(self):
        before = board_with_dmi_record()
        image = new_image()
        self.flash.write_bytes(before)
        (self.files / "new.bin").write_bytes(image)
        foreign = bytearray(image)
        foreign[BOARD_ID_OFFSET:BOARD_ID_OFFSET + len(BOARD_ID)] = b"OTHER-BOARD-0002"
        (self.files / "foreign.bin").write_bytes(foreign)
        # The part stops taking writes at the fourth: blocks 0, 0x1000 and 0x7FF000 are written,
        # the NVRAM block after them is not.
        (self.files / "board-faults.txt").write_text("fail-writes-from 3\n")
        expected = bytearray(image)
        expected[DMI_OFFSET:DMI_OFFSET + DMI_SIZE] = before[DMI_OFFSET:DMI_OFFSET + DMI_SIZE]
        halfway = bytearray(before)
        for offset in (0, 0x1000, 0x7FF000):
            halfway[offset:offset + BLOCK_SIZE] = image[offset:offset + BLOCK_SIZE]

        code, transcript = run_in_qemu("Varnolt.efi -w foreign.bin", "echo refused-%lasterror%",
                                       "Varnolt.efi -w -rd -reboot new.bin", "echo stopped-%lasterror%",
                                       files=self.files, flash=self.flash)

        self.assertEqual(code, 0, transcript)
        self.assertEqual(output_of(transcript, "echo refused-%lasterror%"), ["refused-0x1A"])
        stopped = lines_text(output_of(transcript, "Varnolt.efi -w -rd -reboot new.bin"))
        self.assertIn(f"Error: Writing the flash failed at offset 0x{NVRAM_OFFSET + 0x2000:08X} (firmware status "
                      "0x05): the flash is incomplete - do not power off, run the update again.", stopped)
        self.assertNotIn("completed", stopped)
        self.assertEqual(output_of(transcript, "echo stopped-%lasterror%"), ["stopped-0x7"])
        self.assertFlashEqual(halfway, "after the stopped update")

        (self.files / "board-faults.txt").unlink()
        code, transcript = run_in_qemu("Varnolt.efi -w -rd new.bin", "echo again-%lasterror%",
                                       files=self.files, flash=self.flash)

        self.assertEqual(code, 0, transcript)
        self.assertIn("Firmware update completed !", lines_text(output_of(transcript, "Varnolt.efi -w -rd new.bin")))
        self.assertEqual(output_of(transcript, "echo again-%lasterror%"), ["again-0x0"])
        self.assertFlashEqual(expected, "after running the update again")

    def test_write_with_reboot_saves_the_flash_and_resets(self):
        before = board_with_dmi_record()
        image = new_image()
        self.flash.write_bytes(before)
        (self.files / "new.bin").write_bytes(image)

        code, transcript = run_in_qemu("Varnolt.efi -w -reboot new.bin", f"echo after-{self.token}",
                                       files=self.files, flash=self.flash, allow_reset=True)

        self.assertEqual(code, 0, transcript)
        self.assertIn("Firmware update completed, Automatic Reboot !",
                      lines_text(output_of(transcript, "Varnolt.efi -w -reboot new.bin")))
        self.assertNotIn(f"after-{self.token}", transcript, "the machine did not reset")
        # Nothing is retained without -r*: the DMI region is the image's too.
        self.assertFlashEqual(image, "after -w -reboot")


if __name__ == "__main__":
    unittest.main()
