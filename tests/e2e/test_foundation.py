"""The tools' basics on real firmware: version and usage text, CheckSum, SioActivate,
on the emulated board and on stock OVMF, where the flash commands must fail cleanly."""

import os
import sys
import tempfile
import unittest
import uuid
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import command_outputs, output_lines, output_of, run_in_qemu  # noqa: E402

USAGE = """\

 Varnolt utility: Update smbios data in the flash chip.
 Varnolt firmware toolset

 Varnolt tool v1.01

 Options:
   -h              --help
   -v              --version
   -w  xxxx.bin    --Flash Bios
   -w -r xxxx.bin  --Flash Bios Retain Setting(ALL)
   -w -rd xxxx.bin --Flash Bios Retain Dmi Setting
   -w -rp xxxx.bin --Flash Bios Retain Password Setting
   -w -rn xxxx.bin --Flash Bios Ratain Nvram Setting
   -r  xxxx.bin    --Read Bios
   -PRM            --Get Flash Rommap Info
   -dmpdmi         -- Dump the current configuration.
   -clrdmi         -- Clear the current configuration.
 System Information (Type 1):
  --mfr=Manufacturer                    Set System Manufacturer.
  --prodname=ProductName                Set System Product Name.
  --ver=Version                         Set System Version.
  --sn=SerialNumber                     Set System Serial Number.
  --sku=SKUNumber                       Set System SKU Number.
  --family=Family                       Set System Family.
  --uuid=XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX
                                        Set System UUID.
                                        UUID format: XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX
                                        'X' should be: 0-9, A-F or a-f.
  --uuid=auto                           Auto Generate UUID Format Data.


 Baseboard/Module Information (Type 2):
  --bdmfr=BaseBoardManufacturer         Set BaseBoard Manufacturer.
  --bdprodname=BaseBoardProductName     Set BaseBoard Product Name.
  --bdver=BaseBoardVersion              Set BaseBoard Version.
  --bdsn=BaseBoardSerialNumber          Set BaseBoard Serial Number.
  --bdasset=AssetTag                    Set BaseBoard Asset Tag.
  --bdcha=ChassisLocation               Set Location in Chassis.

 System Enclosure or Chassis (Type 3):
  --chamfr=ChassisManufacturer          Set Chassis Manufacturer.
  --chaver=ChassisVersion               Set Chassis Version.
  --chasn=ChassisSerialNumber           Set Chassis Serial Number.
  --chaasset=ChassisAssetTagNo          Set Chassis Asset Tag Number.

 Oem Strings (Type 11):
  --oemstr1=OemString1                  Set Oem String 1.
           ...                                ...
  --oemstr15=OemString15                Set Oem String 15.
""".splitlines()


def checksum_lines(data):
    """What CheckSum prints for DATA: its size and byte sum, the sum's low 16 bits."""
    total = sum(data) & 0xFFFFFFFF
    return [f"File size            : 0x{len(data):X}",
            f"Checksum(File Size)  : 0x{total:08X}",
            f"Checksum(OXA History): {total & 0xFFFF:04X}"]


# Files for CheckSum with the values the tool is known to print for them; the random
# file has no such values, its expectation comes from checksum_lines alone.
CHECKSUM_CASES = {
    "abc.txt": (b"abc", ["File size            : 0x3", "Checksum(File Size)  : 0x00000126",
                         "Checksum(OXA History): 0126"]),
    "empty.txt": (b"", ["File size            : 0x0", "Checksum(File Size)  : 0x00000000",
                        "Checksum(OXA History): 0000"]),
    "ones.bin": (b"\x01" * 65536, ["File size            : 0x10000",
                                   "Checksum(File Size)  : 0x00010000",
                                   "Checksum(OXA History): 0000"]),
    "random.bin": (os.urandom(70001), None),
}


class FoundationTest(unittest.TestCase):
    def setUp(self):
        self.token = uuid.uuid4().hex[:12]
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.files = Path(self.tmp.name)
        for name, (data, _) in CHECKSUM_CASES.items():
            (self.files / name).write_bytes(data)

    def common_commands(self):
        return (["Varnolt.efi -v", "Varnolt.efi -H"]
                + [f"CheckSum.efi {name}" for name in CHECKSUM_CASES]
                + ["CheckSum.efi ?x", "mm 6F -IO -w 1 -n", "SioActivate.efi",
                   f"echo after-sio-{self.token} %lasterror%"])

    def check_common(self, transcript):
        self.assertEqual(output_of(transcript, "Varnolt.efi -v"), [" Varnolt tool  v1.01"])
        self.assertEqual(output_of(transcript, "Varnolt.efi -H"), USAGE)
        for name, (data, known) in CHECKSUM_CASES.items():
            with self.subTest(file=name):
                expected = checksum_lines(data)
                if known is not None:
                    self.assertEqual(expected, known, "reference sum disagrees with known values")
                lines = output_of(transcript, f"CheckSum.efi {name}")
                self.assertEqual(lines, ["======= File Info =======",
                                         f"File name            : {name}"] + expected)
        self.assertEqual(output_of(transcript, "CheckSum.efi ?x"),
                         ["CheckSum Version: 1.0", "Usage is: CHKSUM <filename.ext>"])
        # No Super I/O answers at 0x6E/0x6F on q35 (the shell's own "mm 6F -IO" reads 0xFF
        # there): SioActivate says so, activates nothing and fails with EFI_NOT_FOUND.
        self.assertEqual(output_of(transcript, "SioActivate.efi"),
                         ["Error: No Super I/O at ports 0x6E/0x6F took logical device 6 (register 0x07 reads "
                          "0xFF); nothing was activated."])
        self.assertEqual(output_of(transcript, "mm 6F -IO -w 1 -n"), ["0xFF"])
        self.assertEqual(output_of(transcript, f"echo after-sio-{self.token} %lasterror%"),
                         [f"after-sio-{self.token} 0xE"])

    def test_on_the_board(self):
        code, transcript = run_in_qemu(*self.common_commands(), files=self.files)

        self.assertEqual(code, 0, transcript)
        self.assertIn("BoardSim: ", transcript)
        self.assertNotIn("Image '", transcript, "the driver's load line should be hidden")
        self.check_common(transcript)

    def test_on_stock_firmware_without_flash_service(self):
        # A well-formed image: the tool must refuse it for want of a flash service, not of its shape.
        image = bytearray(b"\xff" * (16 << 20))
        image[0x40:0x50] = b"VARNOLT-BOARD-01"
        (self.files / "img.bin").write_bytes(image)
        failing = ["Varnolt.efi -PRM", "Varnolt.efi -w img.bin", "Varnolt.efi --sn=1",
                   "Varnolt.efi -r back.bin", "Varnolt.efi -dmpdmi"]
        commands = self.common_commands()
        for index, command in enumerate(failing):
            commands += [command, f"echo next-{index}-{self.token}"]
        code, transcript = run_in_qemu(*commands, files=self.files, stock=True)

        self.assertEqual(code, 0, transcript)
        self.assertNotIn("BoardSim", transcript)
        self.check_common(transcript)
        for index, command in enumerate(failing):
            with self.subTest(command=command):
                lines = [line for line in output_of(transcript, command) if line.strip()]
                self.assertTrue(any("Error" in line or "no flash service" in line for line in lines),
                                lines)
                self.assertFalse(any("completed" in line or "Update dmi data OK" in line
                                     for line in lines), lines)
                self.assertEqual(output_of(transcript, f"echo next-{index}-{self.token}"),
                                 [f"next-{index}-{self.token}"])


if __name__ == "__main__":
    unittest.main()
