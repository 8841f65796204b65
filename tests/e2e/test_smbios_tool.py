"""The SMBIOS tool on the emulated board, with SMBIOS strings given to QEMU: the viewer shows
QEMU's table, the type 1 form writes a serial number and a UUID into the DMI region (as the
command line's dump shows), and after the next boot BoardSim has put them into the firmware's
table, where the UEFI shell and the viewer both find them. The screenshots stay in the build
directory for a person to look at."""

import os
import sys
import tempfile
import unittest
import uuid
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import (DMI_HEADER, DMI_OFFSET, REPO, dmi_record, output_of, read_png,  # noqa: E402
                        run_in_qemu)
from test_dmi import dump_line, smbios_fields  # noqa: E402

ARTEFACTS = Path(os.environ.get("VARNOLT_BUILD_DIR", REPO / "build")) / "e2e-artefacts" / "smbios_tool"
SCREEN = (1280, 800)

QEMU_UUID = "4d2f1c3a-7b5e-4f60-9a1b-c2d3e4f5a6b7"
QEMU_SERIAL = "QEMU-SN-0001"
QEMU_SMBIOS = [
    "-smbios", f"type=1,manufacturer=QemuWorks,product=QBox-1,version=Q1,serial={QEMU_SERIAL},"
               f"uuid={QEMU_UUID}",
    "-smbios", "type=2,manufacturer=QemuBoards,product=QMB-2,serial=QBSN-2",
    "-smbios", "type=3,manufacturer=QemuCases,serial=QCSN-3",
    "-smbios", "type=11,value=QEMU-OEM-ONE",
]
NEW_SERIAL = "FORM-SN-E2E"
NEW_UUID = "00112233-4455-6677-8899-aabbccddeeff"

# Where the tool's parts are at 1280 x 800 (as the host build lays them out): the "Smbios
# Tool" button of the Factory tab, the type list's second entry (type 0 comes first), the
# Modify button, the text area, and the type 1 form's Apply button.
SMBIOS_TOOL_BUTTON = (689, 153)
SECOND_TYPE = (305, 234)
# Types 2, 3 and 11 in OVMF's table with QEMU's (type 4 comes between 3 and 11).
TYPE_ROWS = {2: (305, 273), 3: (305, 312), 11: (305, 391)}
MODIFY = (110, 118)
TEXT_AREA = (541, 160, 1195, 731)
APPLY = (482, 576)


def open_type_1():
    return ["wait 4",
            f"click {SMBIOS_TOOL_BUTTON[0]} {SMBIOS_TOOL_BUTTON[1]}",
            "wait 2",
            f"click {SECOND_TYPE[0]} {SECOND_TYPE[1]}",
            "wait 2"]


def dark_pixels(image, box):
    x0, y0, x1, y1 = box
    region = image.region(x0, y0, x1, y1)
    return sum(1 for i in range(0, len(region), 3) if max(region[i:i + 3]) < 0x80)


class SmbiosToolTest(unittest.TestCase):
    def play(self, folder, script, *commands, flash):
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("*.png"):
            old.unlink()
        path = folder / "script.gui"
        path.write_text("\n".join(script) + "\n")
        code, transcript = run_in_qemu(*commands, flash=flash, gui=path, qemu_args=QEMU_SMBIOS,
                                       timeout=240)
        self.assertEqual(code, 0, transcript)
        return transcript

    def shot(self, path):
        self.assertTrue(path.is_file(), f"no screenshot {path}")
        image = read_png(path)
        self.assertEqual((image.width, image.height), SCREEN)
        return image

    def test_form_writes_what_the_next_boot_shows(self):
        first_dir, second_dir = ARTEFACTS / "first-boot", ARTEFACTS / "second-boot"
        with tempfile.TemporaryDirectory() as tmp:
            flash = Path(tmp) / "flash.bin"
            first = self.play(first_dir, open_type_1() + [
                "screenshot viewer.png",
            ] + [line for t, (x, y) in TYPE_ROWS.items()
                 for line in (f"click {x} {y}", "wait 1", f"screenshot type{t}.png")] + [
                f"click {SECOND_TYPE[0]} {SECOND_TYPE[1]}",
                "wait 1",
                f"click {MODIFY[0]} {MODIFY[1]}",
                "wait 2",
                "# the first field has the focus; Page Down (the keypad's next) moves on to the",
                "# serial number, then to the UUID",
                "key pagedown", "key pagedown", "key pagedown",
                f"type {NEW_SERIAL}",
                "key pagedown",
                f"type {NEW_UUID}",
                "# the last keys are still queued a second after typing",
                "wait 3",
                "screenshot form.png",
                f"click {APPLY[0]} {APPLY[1]}",
                "wait 3",
                "screenshot applied.png",
                "key esc",
            ], "Varnolt.efi", "Varnolt.efi -dmpdmi", "smbiosview -t 1", flash=flash)
            region = flash.read_bytes()[DMI_OFFSET:DMI_OFFSET + 256]

            second = self.play(second_dir, open_type_1() + [
                "screenshot viewer.png",
                "key esc",
            ], "Varnolt.efi", "smbiosview -t 1", flash=flash)

        # QEMU's strings reached the firmware's table; the form's records are the command
        # line's: the characters without a 0 byte, the UUID in GUID byte order.
        before = smbios_fields(output_of(first, "smbiosview -t 1"))
        self.assertEqual(before.get("SerialNumber"), QEMU_SERIAL, first)
        self.assertEqual(before.get("Manufacturer"), "QemuWorks", first)
        records = [(1, 0x07, NEW_SERIAL.encode()), (1, 0x08, uuid.UUID(NEW_UUID).bytes_le)]
        expected = DMI_HEADER + b"".join(dmi_record(*r) for r in records) + b"\xff"
        self.assertEqual(region[:len(expected)].hex(), expected.hex())
        self.assertEqual(output_of(first, "Varnolt.efi -dmpdmi"),
                         ["[qzdmi] Dump dmi region..."] + [dump_line(*r) for r in records])

        after = smbios_fields(output_of(second, "smbiosview -t 1"))
        self.assertIn("BoardSim: SMBIOS type 1 overrides applied: Success", output_of(second, None))
        self.assertEqual(after.get("SerialNumber"), NEW_SERIAL, second)
        self.assertEqual(after.get("uuid bytes"),
                         " ".join(f"{b:02X}" for b in uuid.UUID(NEW_UUID).bytes_le))
        self.assertEqual(after.get("Manufacturer"), "QemuWorks")

        # The viewer drew a record both times, and the second one is not the first.
        viewer, again = self.shot(first_dir / "viewer.png"), self.shot(second_dir / "viewer.png")
        self.assertGreater(dark_pixels(viewer, TEXT_AREA), 2000, "no record text in the viewer")
        self.assertNotEqual(viewer.region(*TEXT_AREA), again.region(*TEXT_AREA),
                            "the viewer shows the same record after the reboot")
        texts = [self.shot(first_dir / f"type{t}.png").region(*TEXT_AREA) for t in TYPE_ROWS]
        self.assertEqual(len(set(texts + [viewer.region(*TEXT_AREA)])), 4, "two types showed the same")
        applied, form = self.shot(first_dir / "applied.png"), self.shot(first_dir / "form.png")
        self.assertNotEqual(applied.rgb, form.rgb, "nothing changed on Apply")


if __name__ == "__main__":
    unittest.main()
