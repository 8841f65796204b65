"""Varnolt.efi on Debian's Secure Boot test firmware (the runner's --secure-boot): signed with
scripts/sign and the firmware's test key it boots as \\EFI\\BOOT\\BOOTX64.EFI into its graphical
shell; unsigned, or signed and then changed by one byte, the firmware refuses it. The
screenshot stays in the build directory for a person to see."""

import os
import runpy
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_gui  # noqa: E402  (its layout and window checks; a module, so its tests stay there)
from e2e_common import REPO, output_lines, read_png, run_in_qemu  # noqa: E402

BUILD = REPO / "build"
ARTEFACTS = Path(os.environ.get("VARNOLT_BUILD_DIR", BUILD)) / "e2e-artefacts" / "secure-boot"
TEST_KEY = Path("/usr/share/ovmf/PkKek-1-snakeoil.key")
TEST_CERT = Path("/usr/share/ovmf/PkKek-1-snakeoil.pem")
TEST_KEY_PASSPHRASE = "snakeoil"  # Debian's README.Debian for the ovmf package gives it

# The firmware's boot manager about the tools disk's boot option (the disk is in PCI slot 2).
DISK = "from PciRoot(0x0)/Pci(0x2,0x0)"


def text_section(image):
    """(file offset, size) of the PE image's .text section."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    sections, optional = struct.unpack_from("<H12xH", image, pe + 6)
    table = pe + 24 + optional
    for index in range(sections):
        name, size, offset = struct.unpack_from("<8s8xII", image, table + 40 * index)
        if name.rstrip(b"\0") == b".text":
            return offset, size
    raise AssertionError("no .text section")


def boot_lines(transcript):
    """The boot manager's lines about the tools disk."""
    return [line for line in output_lines(transcript) if line.startswith("BdsDxe:") and DISK in line]


class SecureBootTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="secure-boot-test.")
        tmp = Path(cls.tmp.name)
        key = tmp / "test-key.pem"
        # sbsign asks for a pass phrase on a terminal; the test key is decrypted instead.
        subprocess.run(["openssl", "pkey", "-in", str(TEST_KEY), "-passin",
                        f"pass:{TEST_KEY_PASSPHRASE}", "-out", str(key)], check=True,
                       stdin=subprocess.DEVNULL, capture_output=True)
        signed = tmp / "signed"
        subprocess.run([str(REPO / "scripts" / "sign"), "--out", str(signed), str(key),
                        str(TEST_CERT)], check=True, stdin=subprocess.DEVNULL, capture_output=True)
        cls.signed = signed / "Varnolt.efi"
        image = bytearray(cls.signed.read_bytes())
        offset, size = text_section(image)
        image[offset + size // 2] ^= 0x01
        cls.tampered = tmp / "tampered.efi"
        cls.tampered.write_bytes(image)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_signed_image_reaches_its_graphical_shell(self):
        ARTEFACTS.mkdir(parents=True, exist_ok=True)
        shot = ARTEFACTS / "signed.png"
        script = ARTEFACTS / "signed.gui"
        script.write_text("# the firmware has started the boot loader; give the first frame time\n"
                          f"wait 6\nscreenshot {shot.name}\n")
        code, transcript = run_in_qemu(gui=script, secure_boot=True, boot_loader=self.signed,
                                       timeout=240)
        self.assertEqual(code, 0, transcript)
        lines = boot_lines(transcript)
        self.assertTrue(any(line.startswith("BdsDxe: starting Boot") for line in lines), transcript)
        self.assertFalse([line for line in lines if "failed" in line], transcript)
        image = read_png(shot)
        self.assertEqual((image.width, image.height), test_gui.SCREEN)
        test_gui.GuiTest.check_main_window(self, image, checked=0)

    def test_a_run_without_a_script_ends_once_the_boot_loader_starts(self):
        # The default boot loader, Varnolt signed with the test key, would stay in its
        # graphical shell: the run ends when the firmware starts it, not at the timeout (124).
        code, transcript = run_in_qemu(secure_boot=True, timeout=240)
        self.assertEqual(code, 0, transcript)
        lines = boot_lines(transcript)
        self.assertTrue(lines and lines[-1].startswith("BdsDxe: starting Boot"), transcript)
        self.assertFalse([line for line in lines if "failed" in line], transcript)

    def test_unsigned_or_changed_image_is_refused(self):
        for name, loader in (("unsigned", BUILD / "efi" / "Varnolt.efi"),
                             ("one byte changed after signing", self.tampered)):
            with self.subTest(image=name):
                code, transcript = run_in_qemu(secure_boot=True, boot_loader=loader, timeout=240)
                # The run ends once the firmware has nothing left to boot.
                self.assertEqual(code, 0, transcript)
                lines = boot_lines(transcript)
                refused = [line for line in lines if line.startswith("BdsDxe: failed to")]
                self.assertTrue(refused, transcript)
                self.assertTrue(all(line.endswith(("Access Denied", "Security Violation"))
                                    for line in refused), transcript)
                self.assertFalse([line for line in lines if line.startswith("BdsDxe: starting")],
                                 transcript)
                # Nor does the firmware fall back on its own unsigned shell.
                shell = [line for line in output_lines(transcript)
                         if "EFI Internal Shell" in line and line.startswith("BdsDxe: failed")]
                self.assertTrue(all(line.endswith("Security Violation") for line in shell),
                                transcript)


class SecureBootUsageTest(unittest.TestCase):
    """No boot: what --secure-boot refuses, and the firmware and machine it asks QEMU for."""

    def test_options_that_need_the_shell_or_the_board_exit_2(self):
        with tempfile.TemporaryDirectory() as tmp:
            loader = Path(tmp) / "loader.efi"
            loader.write_bytes(b"MZ")
            cases = {
                "a command for the refused shell": ["--secure-boot", "--", "echo x"],
                "a flash for the board": ["--secure-boot", "--flash", str(Path(tmp) / "f.bin")],
                "a boot loader without Secure Boot": ["--boot-loader", str(loader)],
                "a missing boot loader": ["--secure-boot", "--boot-loader", str(Path(tmp) / "no.efi")],
            }
            for what, args in cases.items():
                with self.subTest(what):
                    proc = subprocess.run([str(REPO / "scripts" / "run-in-qemu"), *args],
                                          stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                          timeout=60)
                    self.assertEqual(proc.returncode, 2, proc.stderr)
                    self.assertIn("error:", proc.stderr)

    def test_machine_and_firmware(self):
        runner = load_runner()
        with tempfile.TemporaryDirectory() as tmp:
            paths = runner["Paths"](Path(tmp))
            for secure in (False, True):
                with self.subTest(secure_boot=secure):
                    opts = runner["parse_args"](["--secure-boot"] if secure else ["--", "echo x"])
                    line = runner["qemu_args"](opts, paths)
                    machine = line[line.index("-machine") + 1]
                    self.assertEqual(machine, f"q35,smm={'on' if secure else 'off'}")
                    secure_flash = "driver=cfi.pflash01,property=secure,value=on"
                    self.assertEqual(secure_flash in line, secure, line)
                    code = next(a for a in line if a.startswith("if=pflash") and "unit=0" in a)
                    self.assertEqual(code.endswith("OVMF_CODE_4M.snakeoil.fd"), secure, code)
                    # No shell runs startup.nsh there, so the board driver is not on the list.
                    self.assertEqual(opts.stock, secure)


def load_runner():
    return runpy.run_path(str(REPO / "scripts" / "run-in-qemu"), run_name="run_in_qemu")


if __name__ == "__main__":
    unittest.main()
