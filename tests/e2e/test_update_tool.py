"""The Update Tool on the emulated board, worked with the --gui tablet alone: an image picked
from a folder on a USB stick, "Retain DMI" ticked, the update confirmed, the machine reset;
and a backup onto the stick. The flash file the runner keeps and the backup are compared
byte for byte with what they must hold; the screenshots stay for a person to look at."""

import os
import sys
import tempfile
import unittest
import uuid
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import (BLOCK_SIZE, DMI_OFFSET, DMI_SIZE, FLASH_SIZE, REPO,  # noqa: E402
                        changed_blocks, default_flash, dmi_record, output_of, read_png,
                        run_in_qemu)

ARTEFACTS = Path(os.environ.get("VARNOLT_BUILD_DIR", REPO / "build")) / "e2e-artefacts" / "update"
SCREEN = (1280, 800)


class Layout:
    """Click points of the Update Tool and its dialogs on OVMF's 1280 x 800 screen. Every
    window is 90 % of the screen and centred with a 40-pixel header; the rest follows the
    window's own rules: 80-pixel toolbar buttons from the left, 40-pixel bottom bars with
    their 80-pixel buttons from the right, the explorer's side bar 22 % wide with 38-pixel
    volume buttons under its title, 40-pixel entry buttons under the browser's header."""

    def __init__(self, width, height):
        w, h = width * 90 // 100, height * 90 // 100
        self.left, self.top = (width - w) // 2, (height - h) // 2
        self.right, self.bottom = self.left + w, self.top + h
        self.content_top = self.top + 40
        self.width, self.height = width, height

    def toolbar(self, index):
        """" File", " Save", " Prog", " Config"."""
        return self.left + 80 * index + 40, self.content_top + 24

    def bar_button(self, from_right):
        """The OK (0) or cancel (1) button of a dialog's bottom bar."""
        return self.right - 42 - 82 * from_right, self.bottom - 22

    def checkbox(self, index):
        return self.left + 10, self.content_top + 9 + 31 * index

    def volume(self, index):
        return self.left + 127, self.content_top + 36 + 38 * index

    def entry(self, index):
        return 766, self.content_top + 83 + 40 * index

    def led(self):
        """The middle of the 30-pixel LED at the right end of the bottom bar."""
        return self.right - 18, self.bottom - 26

    def bar_middle(self):
        return (self.left + self.right) // 2 - 30, self.bottom - 26

    def confirm_yes(self):
        return 577, 444

    def tips_close(self):
        return 739, 377


LAYOUT = Layout(*SCREEN)
UPDATE, SAVE, PROG, CONFIG = range(4)
RUNNING_SHOTS = 10


def board_before():
    """The part before the update: default layout with a serial number in its DMI region."""
    flash = default_flash()
    record = dmi_record(1, 7, b"KEEP-ME") + b"\xff"
    flash[DMI_OFFSET + 32:DMI_OFFSET + 32 + len(record)] = record
    return flash


def new_image():
    image = default_flash()
    image[0x100:0x200] = os.urandom(0x100)
    for offset in (0x1000, 0x7FF000, FLASH_SIZE - BLOCK_SIZE, DMI_OFFSET, DMI_OFFSET + 0x3000):
        image[offset + 16:offset + BLOCK_SIZE - 16] = os.urandom(BLOCK_SIZE - 32)
    return image


class UpdateToolTest(unittest.TestCase):
    def setUp(self):
        self.token = uuid.uuid4().hex[:12]
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.tmp = Path(tmp.name)
        self.flash = self.tmp / "flash.bin"
        self.usb = self.tmp / "usb"
        self.usb.mkdir()

    def play(self, name, script_lines, *commands, allow_reset=False):
        folder = ARTEFACTS / name
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("*.png"):
            old.unlink()
        script = folder / "script.gui"
        script.write_text("\n".join(script_lines) + "\n")
        code, transcript = run_in_qemu(*commands, gui=script, flash=self.flash, usb=self.usb,
                                       allow_reset=allow_reset, timeout=400)
        self.assertEqual(code, 0, transcript)

        def shot(file_name):
            path = folder / file_name
            self.assertTrue(path.is_file(), f"no screenshot {path}")
            image = read_png(path)
            self.assertEqual((image.width, image.height), SCREEN)
            return image

        return transcript, shot

    def click(self, point):
        return f"click {point[0]} {point[1]}"

    def open_tool(self):
        return ["wait 4", self.click((LAYOUT.width // 2, LAYOUT.content_top + 20)), "wait 2",
                "screenshot tool.png"]

    def test_update_keeping_dmi_from_a_folder_on_the_stick_resets_into_the_image(self):
        before, image = board_before(), new_image()
        self.flash.write_bytes(before)
        (self.usb / "images").mkdir()
        (self.usb / "images" / "new.bin").write_bytes(image)
        expected = bytearray(image)
        expected[DMI_OFFSET:DMI_OFFSET + DMI_SIZE] = before[DMI_OFFSET:DMI_OFFSET + DMI_SIZE]
        self.assertGreater(len(changed_blocks(before, expected)), 3, "the image changes too little")

        transcript, shot = self.play("update", self.open_tool() + [
            self.click(LAYOUT.toolbar(CONFIG)), "wait 2", "screenshot config.png",
            self.click(LAYOUT.checkbox(0)), "wait 1", "screenshot config-ticked.png",
            self.click(LAYOUT.bar_button(0)), "wait 2", "screenshot config-tips.png",
            self.click(LAYOUT.tips_close()), "wait 1",
            self.click(LAYOUT.bar_button(1)), "wait 1",
            self.click(LAYOUT.toolbar(UPDATE)), "wait 3", "screenshot explorer.png",
            self.click(LAYOUT.volume(1)), "wait 2", "screenshot stick.png",
            self.click(LAYOUT.entry(0)), "wait 2", "screenshot folder.png",
            self.click(LAYOUT.entry(2)), "wait 1", "screenshot chosen.png",
            self.click(LAYOUT.bar_button(0)), "wait 2", "screenshot selected.png",
            self.click(LAYOUT.toolbar(PROG)), "wait 2", "screenshot confirm.png",
            # The write pass is short: a burst of screenshots catches it running.
            self.click(LAYOUT.confirm_yes()), "wait 0.6",
        ] + [line for n in range(RUNNING_SHOTS) for line in ("wait 0.1", f"screenshot running-{n}.png")],
            "Varnolt.efi", allow_reset=True)

        self.assertIn("Varnolt.efi", transcript)
        actual = self.flash.read_bytes()
        self.assertEqual(len(actual), FLASH_SIZE)
        self.assertEqual([hex(o) for o in changed_blocks(expected, actual)], [],
                         "blocks that differ from the expectation after the reset")
        tool = shot("tool.png")
        self.assertNotEqual(tool.rgb, shot("config.png").rgb, "Config Settings did not open")
        self.assertNotEqual(shot("stick.png").rgb, shot("explorer.png").rgb,
                            "the stick's volume was not shown")
        # While blocks are written the LED is lit (pure red) and the bar is shown.
        lit = [n for n in range(RUNNING_SHOTS)
               if shot(f"running-{n}.png").pixel(*LAYOUT.led()) == (255, 0, 0)]
        self.assertTrue(lit, "no screenshot shows the LED lit during the update")
        self.assertNotEqual(shot(f"running-{lit[0]}.png").pixel(*LAYOUT.bar_middle()), (255, 255, 255),
                            "the progress bar is not shown while the LED is lit")

    def test_backup_onto_the_stick_equals_the_flash(self):
        self.flash.write_bytes(board_before())
        transcript, shot = self.play("backup", self.open_tool() + [
            self.click(LAYOUT.toolbar(SAVE)), "wait 3", "screenshot save.png",
            self.click(LAYOUT.volume(1)), "wait 2",
            "type Bios.bin", "wait 1", "screenshot named.png",
            self.click(LAYOUT.bar_button(0)), "wait 2", "screenshot backing-up.png",
            "wait 10", "screenshot backed-up.png",
            "key esc", "wait 3",
        ], "Varnolt.efi", f"echo back-{self.token}", "stall 10000000")

        self.assertEqual(output_of(transcript, f"echo back-{self.token}"), [f"back-{self.token}"])
        backup = self.usb / "Bios.bin"
        self.assertTrue(backup.is_file(), sorted(p.name for p in self.usb.iterdir()))
        self.assertEqual(backup.stat().st_size, FLASH_SIZE)
        self.assertEqual(backup.read_bytes(), self.flash.read_bytes(), "the backup is not the flash")
        self.assertNotEqual(shot("save.png").rgb, shot("tool.png").rgb)


if __name__ == "__main__":
    unittest.main()
