"""The HDD diagnostic on real firmware: a SATA disk on q35's AHCI controller and an NVMe disk,
each a scratch image with a serial number (and, for SATA, a model) given to QEMU. The drop-down
lists both, the Info and Identify views show them, and a short random write test leaves the
images' bytes as they were. One boot; the screenshots stay in the build directory."""

import hashlib
import os
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import BUILD_ALLOWANCE_SECONDS, REPO, RUNNER, command_outputs, output_of, read_png  # noqa: E402
from test_gui import LAYOUT, SCREEN, TABS  # noqa: E402

ARTEFACTS = Path(os.environ.get("VARNOLT_BUILD_DIR", REPO / "build")) / "e2e-artefacts" / "hdd"

SATA_MODEL, SATA_SERIAL = "VARNOLT SATA DISK", "VSATA0001"
NVME_SERIAL = "VNVME0001"
IMAGE_BYTES = 1 << 20  # 2048 blocks of 512 bytes

# Where the HDD window's parts are on a 1280 x 800 screen, measured on the host build (the
# same layout code): the view list, the bar's buttons, the drop-downs and their open lists
# (options 32 pixels apart), the Cycles field.
INFO, IDENTIFY, DIAGNOSTIC_VIEW = (237, 149), (237, 187), (237, 225)
START, STOP = (534, 104), (644, 104)
DEVICES, DEVICE_OPTIONS = (269, 104), [(269, 154), (269, 186)]
ACTION, WRITE_OPTION = (569, 209), (569, 286)
MODE, RAND_OPTION = (800, 209), (800, 286)
CYCLES = (566, 334)
PANE = (420, 131, 1214, 758)  # the right-hand pane's box
GREEN = (0x00, 0xF0, 0x00)    # the success label's text colour

# A tick is one second of the guest's clock; TCG runs it slower than real time, so the
# script waits well past the few ticks the test needs.
TEST_WAIT_SECONDS = 12


def sha256(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def count(image, box, predicate):
    x0, y0, x1, y1 = box
    pixels = image.region(x0, y0, x1, y1)
    return sum(1 for i in range(0, len(pixels), 3) if predicate(tuple(pixels[i:i + 3])))


class HddToolTest(unittest.TestCase):
    def test_names_views_and_a_write_test_that_changes_no_byte(self):
        ARTEFACTS.mkdir(parents=True, exist_ok=True)
        for old in ARTEFACTS.glob("*.png"):
            old.unlink()
        images = {}
        for name in ("sata", "nvme"):
            path = ARTEFACTS / f"{name}.img"
            path.write_bytes(os.urandom(IMAGE_BYTES))
            images[name] = (path, sha256(path))

        diagnostic_tab, tool = LAYOUT.tab_centre(TABS.index("Diagnostic")), LAYOUT.first_button()
        script = ARTEFACTS / "script.gui"
        script.write_text("\n".join([
            "wait 4",
            f"click {diagnostic_tab[0]} {diagnostic_tab[1]}",
            "wait 1",
            f"click {tool[0]} {tool[1]}",
            "wait 3",
            "screenshot open.png",
            f"click {DEVICES[0]} {DEVICES[1]}",
            "wait 2",
            "screenshot devices.png",
            f"click {DEVICE_OPTIONS[0][0]} {DEVICE_OPTIONS[0][1]}",
            "wait 1",
            f"click {INFO[0]} {INFO[1]}",
            "wait 2",
            "screenshot info0.png",
            f"click {IDENTIFY[0]} {IDENTIFY[1]}",
            "wait 3",
            "screenshot identify0.png",
            f"click {DEVICES[0]} {DEVICES[1]}",
            "wait 2",
            f"click {DEVICE_OPTIONS[1][0]} {DEVICE_OPTIONS[1][1]}",
            "wait 1",
            f"click {INFO[0]} {INFO[1]}",
            "wait 2",
            "screenshot info1.png",
            f"click {IDENTIFY[0]} {IDENTIFY[1]}",
            "wait 3",
            "screenshot identify1.png",
            # The write test, Rand with 3 cycles, on the second device, then on the first.
            f"click {DIAGNOSTIC_VIEW[0]} {DIAGNOSTIC_VIEW[1]}",
            "wait 2",
            f"click {ACTION[0]} {ACTION[1]}",
            "wait 1",
            f"click {WRITE_OPTION[0]} {WRITE_OPTION[1]}",
            "wait 1",
            f"click {MODE[0]} {MODE[1]}",
            "wait 1",
            f"click {RAND_OPTION[0]} {RAND_OPTION[1]}",
            "wait 1",
            f"click {CYCLES[0]} {CYCLES[1]}",
            "key backspace",
            "type 3",
            "wait 1",
            "screenshot options.png",
            f"click {START[0]} {START[1]}",
            f"wait {TEST_WAIT_SECONDS}",
            "screenshot written1.png",
            f"click {DEVICES[0]} {DEVICES[1]}",
            "wait 2",
            f"click {DEVICE_OPTIONS[0][0]} {DEVICE_OPTIONS[0][1]}",
            "wait 1",
            f"click {START[0]} {START[1]}",
            f"wait {TEST_WAIT_SECONDS}",
            "screenshot written0.png",
            "key esc",
            "wait 3",
            "screenshot shell.png",
        ]) + "\n")

        disks = [
            f"--qemu-arg=-drive", f"--qemu-arg=file={images['sata'][0]},format=raw,if=none,id=hddsata",
            f"--qemu-arg=-device",
            f"--qemu-arg=ide-hd,drive=hddsata,bus=ide.0,model={SATA_MODEL},serial={SATA_SERIAL}",
            f"--qemu-arg=-drive", f"--qemu-arg=file={images['nvme'][0]},format=raw,if=none,id=hddnvme",
            f"--qemu-arg=-device", f"--qemu-arg=nvme,drive=hddnvme,serial={NVME_SERIAL}",
        ]
        args = [str(RUNNER), "--gui", str(script), "--timeout", "400", *disks,
                "--", "Varnolt.efi", "echo hdd-back", "stall 10000000"]
        proc = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=400 + BUILD_ALLOWANCE_SECONDS)
        transcript = proc.stdout
        self.assertEqual(proc.returncode, 0, transcript + proc.stderr)
        self.assertIn("Varnolt.efi", [line for line, _ in command_outputs(transcript)], transcript)
        self.assertEqual([line for line in output_of(transcript, "Varnolt.efi") if line.strip()], [],
                         transcript)

        self.assertEqual(output_of(transcript, "echo hdd-back"), ["hdd-back"], transcript)
        for name, (path, before) in images.items():
            self.assertEqual(sha256(path), before, f"the write test changed the {name} image")

        def shot(name):
            image = read_png(ARTEFACTS / name)
            self.assertEqual((image.width, image.height), SCREEN)
            return image

        opened, listed = shot("open.png"), shot("devices.png")
        # The open drop-down covers the pane's top with its two entries.
        self.assertNotEqual(opened.region(65, 130, 474, 214), listed.region(65, 130, 474, 214),
                            "the device drop-down did not open")
        dark = lambda p: max(p) < 0x80  # noqa: E731
        for index in (0, 1):
            info = shot(f"info{index}.png")
            self.assertGreater(count(info, PANE, dark), 500, f"no info text for device {index}")
            table = shot(f"identify{index}.png")
            self.assertGreater(count(table, PANE, dark), 2000, f"no identify table for device {index}")
        self.assertNotEqual(shot("info0.png").region(*PANE), shot("info1.png").region(*PANE),
                            "both devices show the same info")
        # The identify table of the SATA disk has values, the NVMe one none: the tables differ.
        self.assertNotEqual(shot("identify0.png").region(*PANE), shot("identify1.png").region(*PANE))
        for name in ("written0.png", "written1.png"):
            done = shot(name)
            self.assertGreater(count(done, PANE, lambda p: p == GREEN), 100,
                               f"{name}: no closing text in the success colour")


if __name__ == "__main__":
    unittest.main()
