"""The DMI commands on the emulated board: the region bytes in the flash file after each
command, the dump text, and the SMBIOS table that the board builds from the region on the
next boot."""

import sys
import tempfile
import unittest
import uuid
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import (DMI_HEADER, DMI_OFFSET, DMI_SIZE, FLASH_SIZE, command_outputs,  # noqa: E402
                        default_flash, dmi_record, output_of, run_in_qemu)

SERIAL = "SER-E2E"
UUID = "00112233-4455-6677-8899-aabbccddeeff"
SET_COMMAND = f"Varnolt.efi --sn={SERIAL} --uuid={UUID}"
SMBIOS_COMMAND = "smbiosview -t 1"


def dump_line(smbios_type, offset, data):
    """One line of -dmpdmi for a record; text is shown only when all of it prints."""
    line = (f"Type = 0x{smbios_type:02X}, Offset = 0x{offset:02X}, Length = 0x{len(data):02X}, "
            "Data = {" + "".join(f"{byte:02X} " for byte in data) + "}")
    if all(0x20 <= byte <= 0x7E for byte in data):
        line += f' String = "{data.decode()}"'
    return line


def smbios_fields(lines):
    """The 'Name: value' lines of smbiosview's detail view, and the UUID dump's bytes."""
    fields = {}
    for line in lines:
        name, colon, value = line.partition(": ")
        if not colon and line.endswith(":"):
            # An empty string field: the line's trailing blank is gone.
            name, value = line[:-1], ""
        elif not colon:
            continue
        fields.setdefault(name.strip(), value.strip())
    if "size=16:" in lines:
        hex_line = lines[lines.index("size=16:") + 1]
        fields["uuid bytes"] = hex_line.split(": ", 1)[1].split("  *")[0].replace("-", " ")
    return fields


class DmiTest(unittest.TestCase):
    def test_set_dump_apply_and_clear(self):
        with tempfile.TemporaryDirectory() as tmp:
            flash = Path(tmp) / "flash.bin"
            uuid_bytes = uuid.UUID(UUID).bytes_le
            records = [(1, 0x07, SERIAL.encode()), (1, 0x08, uuid_bytes)]

            # No flash file yet: the board starts from its default layout.
            code, first = run_in_qemu(SMBIOS_COMMAND, SET_COMMAND, "Varnolt.efi -dmpdmi",
                                      flash=flash)

            self.assertEqual(code, 0, first)
            self.assertNotIn("BoardSim: flash loaded", first)
            expected = default_flash()
            region = DMI_HEADER + b"".join(dmi_record(*r) for r in records) + b"\xff"
            expected[DMI_OFFSET:DMI_OFFSET + len(region)] = region
            self.assertEqual(flash.stat().st_size, FLASH_SIZE)
            actual = flash.read_bytes()
            self.assertEqual(actual[DMI_OFFSET:DMI_OFFSET + 256].hex(),
                             bytes(expected[DMI_OFFSET:DMI_OFFSET + 256]).hex())
            self.assertTrue(actual == expected, "bytes outside the DMI records changed")
            set_output = output_of(first, SET_COMMAND)
            for text in (f"        Data: {SERIAL}", f"        Data: {UUID}",
                         "        Name: System UUID", "[qzdmi] Update dmi data OK."):
                self.assertIn(text, set_output)
            self.assertEqual(output_of(first, "Varnolt.efi -dmpdmi"),
                             ["[qzdmi] Dump dmi region..."] + [dump_line(*r) for r in records])
            before = smbios_fields(output_of(first, SMBIOS_COMMAND))
            self.assertEqual(before.get("Structure Type"), "System Information", before)
            self.assertNotEqual(before.get("SerialNumber"), SERIAL)

            # The next boot applies the region to the SMBIOS table; then the region is cleared.
            code, second = run_in_qemu(SMBIOS_COMMAND, "Varnolt.efi -clrdmi", "Varnolt.efi -dmpdmi",
                                       flash=flash)

            self.assertEqual(code, 0, second)
            self.assertIn("BoardSim: SMBIOS type 1 overrides applied: Success",
                          output_of(second, None), second)
            after = smbios_fields(output_of(second, SMBIOS_COMMAND))
            self.assertEqual(after.get("SerialNumber"), SERIAL, second)
            self.assertEqual(after.get("uuid bytes"), " ".join(f"{b:02X}" for b in uuid_bytes))
            for name in ("Manufacturer", "ProductName", "Version", "SKUNumber", "Family",
                         "System Wakeup Type"):
                self.assertEqual(after.get(name), before.get(name), name)
            self.assertIn("Mission accomplished ...", output_of(second, "Varnolt.efi -clrdmi"))
            self.assertEqual(output_of(second, "Varnolt.efi -dmpdmi"), ["[qzdmi] Dump dmi region..."])
            cleared = flash.read_bytes()
            self.assertEqual(cleared[DMI_OFFSET:DMI_OFFSET + DMI_SIZE],
                             DMI_HEADER + b"\xff" * (DMI_SIZE - len(DMI_HEADER)))
            self.assertTrue(cleared == default_flash(), "bytes outside the DMI records changed")

    def test_baseboard_chassis_and_oem_strings_reach_smbios(self):
        values = {"--mfr=": "ACME-E2E", "--bdsn=": "BD-SN-E2E", "--chasn=": "CH-SN-E2E",
                  "--oemstr3=": "OEM-THREE-E2E"}
        set_command = "Varnolt.efi " + " ".join(option + value for option, value in values.items())
        views = [f"smbiosview -t {t}" for t in (1, 2, 3, 11)]
        with tempfile.TemporaryDirectory() as tmp:
            flash = Path(tmp) / "flash.bin"
            code, first = run_in_qemu(*views, set_command, flash=flash)
            self.assertEqual(code, 0, first)
            region = flash.read_bytes()[DMI_OFFSET:DMI_OFFSET + 256]
            code, second = run_in_qemu(*views, flash=flash)

        self.assertEqual(code, 0, second)
        records = [(1, 0x04, b"ACME-E2E"), (2, 0x07, b"BD-SN-E2E"), (3, 0x07, b"CH-SN-E2E"),
                   (11, 0x07, b"OEM-THREE-E2E")]
        expected = DMI_HEADER + b"".join(dmi_record(*r) for r in records) + b"\xff"
        self.assertEqual(region[:len(expected)].hex(), expected.hex())
        for smbios_type in (1, 2, 3, 11):
            self.assertIn(f"BoardSim: SMBIOS type {smbios_type} overrides applied: Success",
                          output_of(second, None))
        before = {t: smbios_fields(output_of(first, f"smbiosview -t {t}")) for t in (1, 3)}
        after = {t: smbios_fields(output_of(second, f"smbiosview -t {t}")) for t in (1, 2, 3)}
        self.assertEqual(after[1].get("Manufacturer"), "ACME-E2E")
        self.assertEqual(after[1].get("ProductName"), before[1].get("ProductName"))
        self.assertEqual(after[2].get("Structure Type"), "Base Board Information", second)
        self.assertEqual(after[2].get("SerialNumber"), "BD-SN-E2E")
        self.assertEqual(after[3].get("SerialNumber"), "CH-SN-E2E")
        self.assertEqual(after[3].get("Manufacturer"), before[3].get("Manufacturer"))
        oem = output_of(second, "smbiosview -t 11")
        self.assertIn("Structure Type: OEM Strings", oem)
        # Strings 1 and 2 did not exist; they are filled so that the third is string 3.
        count_line = oem.index("StringCount: 3")
        self.assertEqual([line.strip() for line in oem[count_line + 1:count_line + 4]],
                         ["", "", "OEM-THREE-E2E"])

    def test_a_refused_value_is_an_error_status_for_the_shell(self):
        # The script is UCS-2, so the euro sign reaches the tool; the serial console shows it as "?".
        refused, good = "Varnolt.efi --sn=\u20ac", "Varnolt.efi --sn=GOOD-SN"
        with tempfile.TemporaryDirectory() as tmp:
            flash = Path(tmp) / "flash.bin"
            code, transcript = run_in_qemu(refused, "echo %lasterror%", good, "echo %lasterror%",
                                           flash=flash)
            region = flash.read_bytes()[DMI_OFFSET:DMI_OFFSET + DMI_SIZE]

        self.assertEqual(code, 0, transcript)
        sections = [(line, lines) for line, lines in command_outputs(transcript)
                    if line is not None and line.startswith(("Varnolt.efi", "echo"))]
        self.assertEqual([line for line, _ in sections],
                         ["Varnolt.efi --sn=?", "echo %lasterror%", good, "echo %lasterror%"], transcript)
        (_, refused_out), (_, refused_status), (_, good_out), (_, good_status) = sections
        self.assertEqual(refused_out, ["[qzdmi] The value of parameter 1 (--sn=) holds characters other "
                                       "than printable ASCII; nothing was written."])
        self.assertEqual(refused_status, ["0x2"])  # EFI_INVALID_PARAMETER as the shell shows it
        self.assertEqual(good_out[-1], "[qzdmi] Update dmi data OK.")
        self.assertEqual(good_status, ["0x0"])
        # Only the good value is in the region, behind the header as it was.
        expected = DMI_HEADER + dmi_record(1, 0x07, b"GOOD-SN") + b"\xff"
        self.assertEqual(region[:len(expected)].hex(), expected.hex())
        self.assertEqual(region[len(expected):], b"\xff" * (DMI_SIZE - len(expected)))

    def test_a_refused_command_line_leaves_the_region_and_smbios_as_they_were(self):
        good = "Varnolt.efi --mfr=KEPT-MFR --sn=KEPT-SN"
        # Each refused at its last argument, after options that are fine on their own.
        refused = ["Varnolt.efi --mfr=Newcomer Inc",
                   "Varnolt.efi --ver=V2 --uuid=auto --uuid=0011-2233",
                   "Varnolt.efi --sn=NEW-SN -clrdmi",
                   "Varnolt.efi -clrdmi --sn=NEW-SN",
                   "Varnolt.efi --family=" + "F" * 100]
        with tempfile.TemporaryDirectory() as tmp:
            flash = Path(tmp) / "flash.bin"
            code, first = run_in_qemu(good, "Varnolt.efi -dmpdmi", flash=flash)
            self.assertEqual(code, 0, first)
            before = flash.read_bytes()
            commands = [SMBIOS_COMMAND]
            for command in refused:
                commands += [command, "echo %lasterror%"]
            commands += ["Varnolt.efi -dmpdmi"]
            code, second = run_in_qemu(*commands, flash=flash)
            after = flash.read_bytes()
            code_third, third = run_in_qemu(SMBIOS_COMMAND, flash=flash)

        self.assertEqual(code, 0, second)
        self.assertEqual(code_third, 0, third)
        self.assertEqual(output_of(first, good)[-1], "[qzdmi] Update dmi data OK.")
        self.assertTrue(after == before, "a refused command changed the flash")
        self.assertEqual(output_of(second, "Varnolt.efi -dmpdmi"), output_of(first, "Varnolt.efi -dmpdmi"))
        sections = [(line, lines) for line, lines in command_outputs(second)
                    if line is not None and line.startswith(("Varnolt.efi --", "Varnolt.efi -clrdmi", "echo"))]
        self.assertEqual([line for line, _ in sections][0::2], refused, second)
        for (command, out), (_, status) in zip(sections[0::2], sections[1::2]):
            self.assertEqual(status, ["0x2"], command)  # EFI_INVALID_PARAMETER
            self.assertFalse(any("OK." in line or "Updating" in line for line in out), (command, out))
        said = [out for _, out in sections[0::2]]
        self.assertEqual(said[0], ["", "The parameter 2 is wrong!!!", ""])
        self.assertEqual(said[1], ["", "The parameter UUID is wrong!!!", ""])
        self.assertEqual(said[2], ["", "The parameter 2 is wrong!!!", ""])
        self.assertEqual(said[3], ["", "The parameter 2 is wrong!!!", ""])
        self.assertEqual(said[4], ["[qzdmi] The value of parameter 1 (--family=) has 100 characters, more than "
                                   "the 99 a field holds; nothing was written."])
        # The board applied the region of the good command in both later boots, and nothing else.
        for transcript in (second, third):
            fields = smbios_fields(output_of(transcript, SMBIOS_COMMAND))
            self.assertEqual(fields.get("Manufacturer"), "KEPT-MFR", transcript)
            self.assertEqual(fields.get("SerialNumber"), "KEPT-SN", transcript)
            self.assertNotEqual(fields.get("Version"), "V2")


if __name__ == "__main__":
    unittest.main()
