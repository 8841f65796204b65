"""scripts/make-usb: the stick image a technician writes with dd. Its layout is read back with
tools we did not write (sgdisk, fsck.fat, mtools, sbverify); then the image, as the only disk
of the machine (a USB stick), boots stock OVMF into the graphical shell, and under Debian's
Secure Boot test firmware the signed image boots and the unsigned one is refused."""

import hashlib
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_gui  # noqa: E402  (its layout and window checks)
from e2e_common import REPO, output_lines, read_png, run_in_qemu  # noqa: E402

BUILD = Path(os.environ.get("VARNOLT_BUILD_DIR", REPO / "build"))
ARTEFACTS = BUILD / "e2e-artefacts" / "usb-stick"
MAKE_USB = REPO / "scripts" / "make-usb"
TEST_KEY = Path("/usr/share/ovmf/PkKek-1-snakeoil.key")
TEST_CERT = Path("/usr/share/ovmf/PkKek-1-snakeoil.pem")
TEST_KEY_PASSPHRASE = "snakeoil"  # Debian's README.Debian for the ovmf package gives it
ESP_TYPE = "C12A7328-F81F-11D2-BA4B-00A0C93EC93B"
SECTOR = 512
IMAGES = ("Varnolt.efi", "CheckSum.efi", "SioActivate.efi")
# The boot manager's lines about the stick: the xhci controller in slot 3, then USB.
STICK = "from PciRoot(0x0)/Pci(0x3,0x0)/USB("
MTOOLS = dict(os.environ, MTOOLS_SKIP_CHECK="1")


def run(*args, **kwargs):
    return subprocess.run([str(a) for a in args], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, **kwargs)


def partitions(image):
    """(number, first sector, last sector, type code) of each partition, as sgdisk prints them."""
    listing = run("sgdisk", "--print", image, check=True).stdout
    rows = re.findall(r"^\s+(\d+)\s+(\d+)\s+(\d+)\s+\S+ \S+\s+([0-9A-F]{4})\s", listing, re.M)
    return [(int(n), int(first), int(last), code) for n, first, last, code in rows]


def mtools_read(partition, path):
    return subprocess.run(["mtype", "-i", str(partition), path], env=MTOOLS, check=True,
                          capture_output=True).stdout


def stick_lines(transcript):
    return [line for line in output_lines(transcript) if line.startswith("BdsDxe:") and STICK in line]


class UsbStickTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="usb-stick-test.")
        tmp = Path(cls.tmp.name)
        cls.key = tmp / "test-key.pem"
        # sbsign asks for a pass phrase on a terminal; the test key is decrypted instead.
        run("openssl", "pkey", "-in", TEST_KEY, "-passin", f"pass:{TEST_KEY_PASSPHRASE}",
            "-out", cls.key, check=True)
        cls.unsigned, cls.signed = tmp / "stick.img", tmp / "signed.img"
        for image, extra in ((cls.unsigned, []), (cls.signed, ["--sign", cls.key, TEST_CERT])):
            made = run(MAKE_USB, image, *extra)
            assert made.returncode == 0, made.stderr

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def partition_of(self, image):
        """The image's one partition, checked to be an EFI system partition, as a file."""
        parts = partitions(image)
        self.assertEqual(len(parts), 1, parts)
        number, first, last, code = parts[0]
        info = run("sgdisk", f"--info={number}", image, check=True).stdout
        self.assertIn(f"Partition GUID code: {ESP_TYPE}", info)
        self.assertIn("No problems found", run("sgdisk", "--verify", image).stdout)
        self.assertLessEqual((last + 1) * SECTOR, image.stat().st_size)
        partition = Path(self.tmp.name) / f"{image.stem}-esp.img"
        with open(image, "rb") as source:
            source.seek(first * SECTOR)
            partition.write_bytes(source.read((last - first + 1) * SECTOR))
        return partition

    def test_one_fat32_system_partition_with_the_boot_loader_the_tools_and_a_readme(self):
        for image, signed in ((self.unsigned, False), (self.signed, True)):
            with self.subTest(signed=signed):
                partition = self.partition_of(image)
                check = run("fsck.fat", "-n", "-v", partition)
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
                self.assertIn("32 bit entries", check.stdout)
                names = run("mdir", "-b", "-/", "-i", partition, "::/", env=MTOOLS,
                            check=True).stdout.split()
                self.assertEqual(sorted(names), sorted(
                    ["::/EFI/", "::/EFI/BOOT/", "::/EFI/BOOT/BOOTX64.EFI", "::/README.txt",
                     "::/tools/"] + [f"::/tools/{name}" for name in IMAGES]))
                readme = mtools_read(partition, "::/README.txt").decode("ascii")
                self.assertIn("\\EFI\\BOOT\\BOOTX64.EFI", readme)
                self.assertIn("FlashParamBuffer", readme)
                self.assertIn("are signed" if signed else "are not signed", readme)
                files = {name: Path(self.tmp.name) / f"{image.stem}-{name}" for name in IMAGES}
                for name, path in files.items():
                    path.write_bytes(mtools_read(partition, f"::/tools/{name}"))
                boot = mtools_read(partition, "::/EFI/BOOT/BOOTX64.EFI")
                self.assertEqual(boot, files["Varnolt.efi"].read_bytes())
                for name, path in files.items():
                    verified = run("sbverify", "--cert", TEST_CERT, path)
                    self.assertEqual(verified.returncode == 0, signed, verified.stdout + verified.stderr)
                    if not signed:
                        built = (BUILD / "efi" / name).read_bytes()
                        self.assertEqual(hashlib.sha256(path.read_bytes()).digest(),
                                         hashlib.sha256(built).digest(), name)

    def boot_to_the_main_window(self, image, secure_boot):
        ARTEFACTS.mkdir(parents=True, exist_ok=True)
        name = "secure-boot" if secure_boot else "stock"
        shot = ARTEFACTS / f"{name}.png"
        script = ARTEFACTS / f"{name}.gui"
        script.write_text("# the firmware has started the stick's boot loader\n"
                          f"wait 6\nscreenshot {shot.name}\n")
        code, transcript = run_in_qemu(gui=script, boot_disk=image, secure_boot=secure_boot,
                                       timeout=240)
        self.assertEqual(code, 0, transcript)
        lines = stick_lines(transcript)
        self.assertTrue(any(line.startswith("BdsDxe: starting Boot") for line in lines), transcript)
        self.assertFalse([line for line in lines if "failed" in line], transcript)
        image = read_png(shot)
        self.assertEqual((image.width, image.height), test_gui.SCREEN)
        test_gui.GuiTest.check_main_window(self, image, checked=0)

    def test_the_stick_alone_boots_stock_firmware_into_the_graphical_shell(self):
        self.boot_to_the_main_window(self.unsigned, secure_boot=False)

    def test_the_signed_stick_boots_under_secure_boot(self):
        self.boot_to_the_main_window(self.signed, secure_boot=True)

    def test_the_unsigned_stick_is_refused_under_secure_boot(self):
        code, transcript = run_in_qemu(boot_disk=self.unsigned, secure_boot=True, timeout=240)
        self.assertEqual(code, 0, transcript)
        lines = stick_lines(transcript)
        refused = [line for line in lines if line.startswith("BdsDxe: failed to")]
        self.assertTrue(refused, transcript)
        self.assertTrue(all(line.endswith(("Access Denied", "Security Violation"))
                            for line in refused), transcript)
        self.assertFalse([line for line in lines if line.startswith("BdsDxe: starting")], transcript)


class MakeUsbUsageTest(unittest.TestCase):
    def test_help_and_wrong_arguments(self):
        shown = run(MAKE_USB, "--help")
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertTrue(shown.stdout.startswith("Makes the image"), shown.stdout)
        self.assertIn("--sign KEY CERT", shown.stdout)
        with tempfile.TemporaryDirectory() as tmp:
            target = Path(tmp) / "stick.img"
            target.write_bytes(b"an older image, kept whole")
            cases = {"no image": [], "two images": [target, Path(tmp) / "b.img"],
                     "--sign without a certificate": [target, "--sign", TEST_KEY],
                     "an unknown option": [target, "--nope"]}
            for what, args in cases.items():
                with self.subTest(what):
                    refused = run(MAKE_USB, *args)
                    self.assertEqual(refused.returncode, 2, refused.stderr)
                    self.assertIn("usage: scripts/make-usb", refused.stderr)
            # A device is never replaced by a file, even for root.
            device = run(MAKE_USB, "/dev/null")
            self.assertEqual(device.returncode, 2, device.stderr)
            self.assertIn("not a regular file", device.stderr)
            self.assertTrue(Path("/dev/null").is_char_device())
            missing = run(MAKE_USB, target, "--sign", Path(tmp) / "no.key", TEST_CERT)
            self.assertEqual(missing.returncode, 1, missing.stderr)
            self.assertIn("no such file", missing.stderr)
            # A key that is not the certificate's: the signatures do not verify, no image.
            other = Path(tmp) / "other.key"
            run("openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048",
                "-out", other, check=True)
            mismatched = run(MAKE_USB, target, "--sign", other, TEST_CERT)
            self.assertNotEqual(mismatched.returncode, 0, mismatched.stderr)
            self.assertIn("scripts/sign: sbsign could not sign", mismatched.stderr)
            other.unlink()
            self.assertEqual(target.read_bytes(), b"an older image, kept whole")
            self.assertEqual(sorted(p.name for p in Path(tmp).iterdir()), ["stick.img"])


if __name__ == "__main__":
    unittest.main()
