"""The IO tool on real firmware, driven through the runner's --gui script and cross-checked
with the UEFI shell's own `pci` and `mm` in the same boot: a PCI configuration byte, a CMOS
RAM byte through the 0x70/0x71 index/data pair and a byte of a scratch page, each written by
clicking a cell and typing, then read back by the shell; and what the grids show, read back
from the screenshots (the memory tool's grid of a page with every byte value once is the key):
each PCI function's vendor and device IDs in dropdown order against `pci`, CMOS bytes against
`mm`. The screenshots stay in the build directory for a person to see."""

import os
import re
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import REPO, command_outputs, output_of, read_png, run_in_qemu  # noqa: E402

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
MMIO_CELL_11 = (MMIO_CELL_10[0] + 30, MMIO_CELL_10[1])
MMIO_CELL_13 = (MMIO_CELL_10[0] + 90, MMIO_CELL_10[1])
REFRESH = (26, 58)
INDEX_FIELD, DATA_FIELD, INDEX_GO, INDEX_CELL_40 = (351, 156), (529, 156), (604, 156), (299, 350)
PORT_FIELD, PORT_GO = (420, 158), (696, 158)
SIO_INDEX, SIO_DATA, SIO_KEY, SIO_GO = (315, 147), (453, 146), (614, 145), (904, 145)

# Top-left corners of the cells of register 0 (the cells are 30 x 30, in rows of 16).
PCI_CELL0, MMIO_CELL0, INDEX_CELL0 = (269, 198), (267, 211), (285, 216)
PCI_LAST_CELL = (PCI_CELL0[0] + 15 * 30 + 14, PCI_CELL0[1] + 15 * 30 + 14)
# The PCI dropdown's open list: option N is centred at y = 195 + 32 N.
PCI_OPTION_X, PCI_OPTION_Y, PCI_OPTION_STEP = 400, 195, 32
PCI_FUNCTIONS = 7          # what the runner's q35 machine has
# CMOS bytes compared with the shell: configuration bytes, which do not tick like the clock.
CMOS_COMPARED = (0x10, 0x14, 0x15, 0x16, 0x17, 0x30, 0x32, 0x35, 0x38, 0x3D)

SCRATCH = 0x10000000
CMOS_INDEX = 0x40          # CMOS RAM, past the clock's registers 0x00-0x0D
CMOS_VALUE = 0xA5
MEMORY_VALUE = 0x3C
RETYPED_VALUE = 0x77       # written after the address field was changed without Go
TYPED_UNDER_REFRESH = 0x66  # its two digits typed with the auto refresh between them
PCI_VALUE = 0x5A           # the interrupt line register (0x3C), which every function keeps


def click(point):
    return f"click {point[0]} {point[1]}"


def enter_cell(point, digits):
    """Clicks a cell, clears its two digits (cursor to the end, two backspaces), types DIGITS
    and Enter."""
    return [click(point), "wait 1", "key right", "key right", "key backspace", "key backspace",
            f"type {digits}", "key enter", "wait 2"]


def pattern(offset):
    """The byte ScratchPage.efi leaves at OFFSET of its page (every value once in 256)."""
    return (offset * 5 + 1) & 0xFF


def cell_crop(image, origin, register):
    """The inside of the cell of REGISTER (0-255) of a grid whose register 0 is at ORIGIN."""
    x = origin[0] + 30 * (register % 16)
    y = origin[1] + 30 * (register // 16)
    return image.region(x + 2, y + 2, x + 28, y + 28)


def cell_templates(mmio):
    """What each byte value looks like in a cell: the memory tool's grid of the scratch page
    shows every value once. A cell the pointer or the text cursor covers gives no template of
    its own value, so values the rest of the grid shows twice are dropped."""
    seen = {}
    for register in range(256):
        seen.setdefault(cell_crop(mmio, MMIO_CELL0, register), set()).add(pattern(register))
    return {crop: values.pop() for crop, values in seen.items() if len(values) == 1}


def decode(image, origin, registers, templates):
    """The bytes a grid shows in the cells of REGISTERS (None where a cell matches nothing)."""
    return [templates.get(cell_crop(image, origin, register)) for register in registers]


def outputs_of(transcript, command):
    """Output lines of every run of COMMAND, in order."""
    return [lines for line, lines in command_outputs(transcript) if line == command]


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
            # The vendor ID is read-only: after the write the cell shows the register, not 00.
            *enter_cell((PCI_CELL0[0] + 15, PCI_CELL0[1] + 15), "00"),
            *enter_cell(PCI_CELL_3C, "%02X" % PCI_VALUE),
            "screenshot pci.png",
            click(PCI_DROPDOWN), "wait 2",
            "screenshot pci_list.png",
            click(PCI_DROPDOWN), "wait 2",
            # Every function in turn; the text cursor goes to the last cell, away from the IDs.
            *[line for option in range(PCI_FUNCTIONS) for line in (
                click(PCI_DROPDOWN), "wait 2",
                click((PCI_OPTION_X, PCI_OPTION_Y + PCI_OPTION_STEP * option)), "wait 4",
                click(PCI_LAST_CELL), "wait 1",
                f"screenshot pci_{option}.png")],
            click(LIST["Memory"]), "wait 3",
            click(MMIO_FIELD), "wait 1", "type %X" % SCRATCH,
            click(MMIO_GO), "wait 3",
            *enter_cell(MMIO_CELL_10, "%02X" % MEMORY_VALUE),
            "screenshot mmio.png",
            # The field now names the next page, but without Go the grid keeps its base: the
            # write lands at SCRATCH + 0x11, the cell shown, not at SCRATCH + 0x111.
            click(MMIO_FIELD), "wait 1", *["key right"] * 8, *["key backspace"] * 3, "type 100",
            *enter_cell(MMIO_CELL_11, "%02X" % RETYPED_VALUE),
            # The auto refresh runs between the two digits: Enter writes what was typed.
            click(REFRESH), "wait 2",
            click(MMIO_CELL_13), "wait 1", "key right", "key right", "key backspace", "key backspace",
            "type %X" % (TYPED_UNDER_REFRESH >> 4), "wait 3", "type %X" % (TYPED_UNDER_REFRESH & 0xF),
            "key enter", "wait 2",
            click(REFRESH), "wait 2",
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
            cmos = [line for index in (CMOS_INDEX,) + CMOS_COMPARED
                    for line in (f"mm 70 {index:X} -IO -w 1", "mm 71 -IO -w 1 -n")]
            code, transcript = run_in_qemu(
                "ScratchPage.efi", "Varnolt.efi",
                f"mm {SCRATCH + 0x10:X} -MEM -w 1 -n", f"mm {SCRATCH + 0x11:X} -MEM -w 1 -n",
                f"mm {SCRATCH + 0x12:X} -MEM -w 1 -n", f"mm {SCRATCH + 0x13:X} -MEM -w 1 -n",
                f"mm {SCRATCH + 0x111:X} -MEM -w 1 -n",
                *cmos, "pci", "mm 0000003C -PCI -w 1 -n",
                "stall 6000000", files=files, gui=gui, timeout=600)
        (ARTEFACTS / "transcript.txt").write_text(transcript)
        self.assertEqual(code, 0, transcript)
        self.assertEqual(output_of(transcript, "ScratchPage.efi"), [f"scratch: page {SCRATCH:x} ready"])

        # The memory tool's bytes, its neighbour still the page's pattern, and the byte the
        # retyped field named untouched.
        self.assertEqual(mm_value(output_of(transcript, f"mm {SCRATCH + 0x10:X} -MEM -w 1 -n")), MEMORY_VALUE)
        self.assertEqual(mm_value(output_of(transcript, f"mm {SCRATCH + 0x11:X} -MEM -w 1 -n")), RETYPED_VALUE)
        self.assertEqual(mm_value(output_of(transcript, f"mm {SCRATCH + 0x12:X} -MEM -w 1 -n")), pattern(0x12))
        self.assertEqual(mm_value(output_of(transcript, f"mm {SCRATCH + 0x111:X} -MEM -w 1 -n")), pattern(0x111))
        self.assertEqual(mm_value(output_of(transcript, f"mm {SCRATCH + 0x13:X} -MEM -w 1 -n")), TYPED_UNDER_REFRESH,
                         "the cell typed into while the auto refresh ran")
        # The Index I/O tool's CMOS byte, then the bytes the shell reads for the compared cells.
        cmos = [mm_value(lines) for lines in outputs_of(transcript, "mm 71 -IO -w 1 -n")]
        self.assertEqual(len(cmos), 1 + len(CMOS_COMPARED), transcript)
        self.assertEqual(cmos[0], CMOS_VALUE)
        # The PCI tool's first function is the host bridge `pci` lists first; its byte is there.
        functions = pci_functions(output_of(transcript, "pci"))
        self.assertEqual(len(functions), PCI_FUNCTIONS, transcript)
        self.assertEqual(functions[0][:3], (0, 0, 0))
        self.assertEqual(mm_value(output_of(transcript, "mm 0000003C -PCI -w 1 -n")), PCI_VALUE)

        shots = {}
        for name in ["io.png", "pci.png", "pci_list.png", "mmio.png", "index.png", "io_space.png",
                     "super_io.png"] + [f"pci_{option}.png" for option in range(PCI_FUNCTIONS)]:
            shots[name] = read_png(ARTEFACTS / name)
            self.assertEqual((shots[name].width, shots[name].height), SCREEN, name)

        # What the grids show, read back from the screen with the memory tool's cells as the key.
        templates = cell_templates(shots["mmio.png"])
        self.assertGreater(len(templates), 240, "the memory tool does not show the scratch page's pattern")
        self.assertEqual(decode(shots["index.png"], INDEX_CELL0, CMOS_COMPARED, templates), cmos[1:],
                         "the Index I/O tool's CMOS bytes against the shell's mm")
        self.assertEqual(decode(shots["pci.png"], PCI_CELL0, [0], templates), [functions[0][3] & 0xFF],
                         "the vendor ID cell after its write against `pci`")
        for option, (bus, device, function, vendor, device_id) in enumerate(functions):
            with self.subTest(function=f"{bus:02x}:{device:02x}.{function}"):
                shown = decode(shots[f"pci_{option}.png"], PCI_CELL0, range(4), templates)
                self.assertEqual(shown, [vendor & 0xFF, vendor >> 8, device_id & 0xFF, device_id >> 8],
                                 f"option {option} of the PCI tool against `pci`")


if __name__ == "__main__":
    unittest.main()
