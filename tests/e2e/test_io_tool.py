"""The IO tool on real firmware, driven through the runner's --gui script and cross-checked
with the UEFI shell's own `pci` and `mm` in the same boot: a PCI configuration byte, a CMOS
RAM byte through the 0x70/0x71 index/data pair and a byte of a scratch page, each written by
clicking a cell and typing, then read back by the shell. The screenshots stay in the build
directory for a person to see."""

import os
import re
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import REPO, output_of, read_png, run_in_qemu  # noqa: E402

BUILD = Path(os.environ.get("VARNOLT_BUILD_DIR", REPO / "build"))
ARTEFACTS = BUILD / "e2e-artefacts" / "io"
SCREEN = (1280, 800)

# Where the IO window's parts are at 1280 x 800 (the host test IoShell prints the same points
# from the widget tree): the main window's Debug tab and its first tool button, the IO window's
# list entries, and per tool its fields, "Go" and the cells written.
DEBUG_TAB, IO_TOOL = (114, 419), (689, 102)
LIST = {"PCI": (99, 116), "Memory": (99, 156), "Index I/O": (99, 196), "IO Space": (99, 236),
        "Super IO": (99, 276)}
PCI_DROPDOWN, PCI_CELL_3C = (690, 145), (643, 302)
MMIO_FIELD, MMIO_GO, MMIO_CELL_10 = (324, 158), (469, 158), (281, 255)
INDEX_FIELD, DATA_FIELD, INDEX_GO, INDEX_CELL_40 = (351, 156), (529, 156), (604, 156), (299, 350)
PORT_FIELD, PORT_GO = (420, 158), (696, 158)
SIO_INDEX, SIO_DATA, SIO_KEY, SIO_GO = (315, 147), (453, 146), (614, 145), (904, 145)

SCRATCH = 0x10000000
CMOS_INDEX = 0x40          # CMOS RAM, past the clock's registers 0x00-0x0D
CMOS_VALUE = 0xA5
MEMORY_VALUE = 0x3C
PCI_VALUE = 0x5A           # the interrupt line register (0x3C), which every function keeps


def click(point):
    return f"click {point[0]} {point[1]}"


def enter_cell(point, digits):
    """Clicks a cell, clears its two digits (cursor to the end, two backspaces), types DIGITS
    and Enter."""
    return [click(point), "wait 1", "key right", "key right", "key backspace", "key backspace",
            f"type {digits}", "key enter", "wait 2"]


def mm_value(lines):
    """The value `mm ... -n` prints: its last 0x number."""
    found = re.findall(r"0x([0-9A-Fa-f]+)", "\n".join(lines))
    if not found:
        raise AssertionError(f"no mm value in {lines}")
    return int(found[-1], 16)


def pci_functions(lines):
    """(bus, device, function, vendor, device id) of each function `pci` lists."""
    out, location = [], None
    for line in lines:
        at = re.match(r"\s*([0-9A-Fa-f]{2})\s+([0-9A-Fa-f]{2})\s+([0-9A-Fa-f]{2})\s+([0-9A-Fa-f]{2})\s+==>", line)
        if at:
            location = tuple(int(x, 16) for x in at.groups()[1:])
            continue
        ids = re.search(r"Vendor\s+([0-9A-Fa-f]{4})\s+Device\s+([0-9A-Fa-f]{4})", line)
        if ids and location is not None:
            out.append(location + (int(ids.group(1), 16), int(ids.group(2), 16)))
            location = None
    return out


class IoToolTest(unittest.TestCase):
    def test_tools_write_what_the_shell_reads_back(self):
        ARTEFACTS.mkdir(parents=True, exist_ok=True)
        for old in ARTEFACTS.glob("*.png"):
            old.unlink()
        script = [
            "# ScratchPage.efi and Varnolt.efi start; give the first frame time",
            "wait 8",
            click(DEBUG_TAB), "wait 2",
            click(IO_TOOL), "wait 3",
            "screenshot io.png",
            click(LIST["PCI"]), "wait 4",
            "screenshot pci.png",
            *enter_cell(PCI_CELL_3C, "%02X" % PCI_VALUE),
            click(PCI_DROPDOWN), "wait 2",
            "screenshot pci_list.png",
            click(PCI_DROPDOWN), "wait 2",
            click(LIST["Memory"]), "wait 3",
            click(MMIO_FIELD), "wait 1", "type %X" % SCRATCH,
            click(MMIO_GO), "wait 3",
            *enter_cell(MMIO_CELL_10, "%02X" % MEMORY_VALUE),
            "screenshot mmio.png",
            click(LIST["Index I/O"]), "wait 3",
            click(INDEX_FIELD), "wait 1", "type 70",
            click(DATA_FIELD), "wait 1", "type 71",
            click(INDEX_GO), "wait 3",
            *enter_cell(INDEX_CELL_40, "%02X" % CMOS_VALUE),
            "screenshot index.png",
            # Read only: the ports from 0x80 (POST code, DMA pages, PICs), and the Super I/O
            # configuration at 0x2E/0x2F, where q35 has no chip, so everything reads FF.
            click(LIST["IO Space"]), "wait 3",
            click(PORT_FIELD), "wait 1", "type 80",
            click(PORT_GO), "wait 3",
            "screenshot io_space.png",
            click(LIST["Super IO"]), "wait 3",
            click(SIO_INDEX), "wait 1", "type 2E",
            click(SIO_DATA), "wait 1", "type 2F",
            click(SIO_KEY), "wait 1", "type 87 87",
            click(SIO_GO), "wait 3",
            "screenshot super_io.png",
            "key esc",
        ]
        for line in script:
            if line.startswith("screenshot "):
                script[script.index(line)] = f"screenshot {ARTEFACTS / line.split()[1]}"
        with tempfile.TemporaryDirectory() as work:
            files = Path(work) / "files"
            files.mkdir()
            shutil.copy(BUILD / "efi" / "ScratchPage.efi", files)
            gui = Path(work) / "io.gui"
            gui.write_text("\n".join(script) + "\n")
            cmos = f"mm 70 {CMOS_INDEX:X} -IO -w 1"
            code, transcript = run_in_qemu(
                "ScratchPage.efi", "Varnolt.efi",
                f"mm {SCRATCH + 0x10:X} -MEM -w 1 -n", f"mm {SCRATCH + 0x11:X} -MEM -w 1 -n",
                cmos, "mm 71 -IO -w 1 -n",
                "pci", "mm 0000003C -PCI -w 1 -n",
                "stall 6000000", files=files, gui=gui, timeout=400)
        (ARTEFACTS / "transcript.txt").write_text(transcript)
        self.assertEqual(code, 0, transcript)
        self.assertEqual(output_of(transcript, "ScratchPage.efi"), [f"scratch: page {SCRATCH:x} ready"])

        # The memory tool's byte, and its neighbour still the page's pattern.
        self.assertEqual(mm_value(output_of(transcript, f"mm {SCRATCH + 0x10:X} -MEM -w 1 -n")), MEMORY_VALUE)
        self.assertEqual(mm_value(output_of(transcript, f"mm {SCRATCH + 0x11:X} -MEM -w 1 -n")), (0x11 * 5 + 1) & 0xFF)
        # The Index I/O tool's CMOS byte.
        self.assertEqual(mm_value(output_of(transcript, "mm 71 -IO -w 1 -n")), CMOS_VALUE)
        # The PCI tool's first function is the host bridge `pci` lists first; its byte is there.
        functions = pci_functions(output_of(transcript, "pci"))
        self.assertGreaterEqual(len(functions), 4, transcript)
        self.assertEqual(functions[0][:3], (0, 0, 0))
        self.assertEqual(mm_value(output_of(transcript, "mm 0000003C -PCI -w 1 -n")), PCI_VALUE)

        for name in ("io.png", "pci.png", "pci_list.png", "mmio.png", "index.png", "io_space.png", "super_io.png"):
            image = read_png(ARTEFACTS / name)
            self.assertEqual((image.width, image.height), SCREEN, name)


if __name__ == "__main__":
    unittest.main()
