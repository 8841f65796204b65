"""Runs UEFI shell commands on the emulated board through scripts/run-in-qemu."""

import struct
import subprocess
import sys
import zlib
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
RUNNER = REPO / "scripts" / "run-in-qemu"

# The runner may build the images first; its own --timeout covers only the boot.
BUILD_ALLOWANCE_SECONDS = 900


def run_in_qemu(*commands, files=None, timeout=None, flash=None, stock=False, usb=None,
                allow_reset=False, gui=None, secure_boot=False, boot_loader=None, boot_disk=None,
                qemu_args=()):
    """Boot with COMMANDS in startup.nsh; return (exit code, transcript).

    FILES is a directory copied onto FS0:; FLASH, STOCK, USB, ALLOW_RESET,
    GUI, SECURE_BOOT, BOOT_LOADER and BOOT_DISK are the runner's --flash FILE,
    --stock, --usb DIR, --allow-reset, --gui SCRIPT, --secure-boot,
    --boot-loader FILE and --boot-disk IMAGE; each of QEMU_ARGS is one
    --qemu-arg. The runner's stderr is passed
    on only when it fails, so that a failing test shows why.
    """
    args = [str(RUNNER)]
    if files is not None:
        args += ["--files", str(files)]
    if flash is not None:
        args += ["--flash", str(flash)]
    if stock:
        args.append("--stock")
    if usb is not None:
        args += ["--usb", str(usb)]
    if allow_reset:
        args.append("--allow-reset")
    if gui is not None:
        args += ["--gui", str(gui)]
    if secure_boot:
        args.append("--secure-boot")
    if boot_loader is not None:
        args += ["--boot-loader", str(boot_loader)]
    if boot_disk is not None:
        args += ["--boot-disk", str(boot_disk)]
    if timeout is not None:
        args += ["--timeout", str(timeout)]
    args += [f"--qemu-arg={arg}" for arg in qemu_args]
    if commands:
        args += ["--", *commands]
    proc = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=(timeout or 300) + BUILD_ALLOWANCE_SECONDS)
    if proc.returncode != 0:
        sys.stderr.write(proc.stderr)
    return proc.returncode, proc.stdout


def output_lines(transcript):
    """Transcript lines without trailing blanks, for exact matches that the
    shell's echo of the command line itself cannot satisfy."""
    return [line.rstrip() for line in transcript.splitlines()]


PROMPT = "FS0:\\> "


def command_outputs(transcript):
    """The transcript cut at the shell's echo of each command: a list of
    (command line, output lines). What comes before the first prompt (the
    firmware and BoardSim) is under the command None, the runner's closing
    power-off under "@reset -s"."""
    sections = [(None, [])]
    for line in output_lines(transcript):
        # Output that ends without a newline leaves the next prompt mid-line.
        at = line.find(PROMPT)
        if at < 0:
            sections[-1][1].append(line)
            continue
        if at > 0:
            sections[-1][1].append(line[:at])
        sections.append((line[at + len(PROMPT):], []))
    # The runner's closing power-off is not echoed; its line is no command's output.
    last = sections[-1][1]
    if last and last[-1].startswith("Reset with "):
        sections.append(("@reset -s", [last.pop()]))
    return sections


def output_of(transcript, command):
    """Output lines of the only run of COMMAND; fails loudly if it did not run once."""
    found = [lines for line, lines in command_outputs(transcript) if line == command]
    if len(found) != 1:
        raise AssertionError(f"{command!r} ran {len(found)} times:\n{transcript}")
    return found[0]


# The board's default flash layout, as BoardSim makes it when it has no flash file.
FLASH_SIZE = 16 << 20
BLOCK_SIZE = 4096
BOARD_ID_OFFSET = 0x40
BOARD_ID = b"VARNOLT-BOARD-01"
DMI_OFFSET = 0xFC0000
DMI_SIZE = 0x10000
DMI_HEADER = b"$QZ_DMI$" + bytes(24)
NVRAM_OFFSET, NVRAM_SIZE = 0xF80000, 0x40000
PASSWORD_OFFSET, PASSWORD_SIZE = 0xFD0000, 0x1000


def default_flash():
    image = bytearray(b"\xff" * FLASH_SIZE)
    image[BOARD_ID_OFFSET:BOARD_ID_OFFSET + len(BOARD_ID)] = BOARD_ID
    image[DMI_OFFSET:DMI_OFFSET + len(DMI_HEADER)] = DMI_HEADER
    return image


def dmi_record(smbios_type, offset, data):
    """One active record of the DMI region."""
    return (bytes([0x7F, smbios_type, offset, 0]) + len(data).to_bytes(2, "little")
            + (len(data) + 8).to_bytes(2, "little") + data)


def changed_blocks(before, after):
    """Offsets of the blocks that differ."""
    return [offset for offset in range(0, len(after), BLOCK_SIZE)
            if before[offset:offset + BLOCK_SIZE] != after[offset:offset + BLOCK_SIZE]]


class Image:
    """A decoded PNG: WIDTH x HEIGHT RGB pixels."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.rgb[at:at + 3])

    def region(self, x0, y0, x1, y1):
        """The bytes of the rectangle [x0, x1) x [y0, y1), row by row."""
        return b"".join(self.rgb[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
                        for y in range(y0, y1))


def read_png(path):
    """Decodes an 8-bit, non-interlaced grey, RGB or RGBA PNG (alpha dropped); fails loudly
    on anything else or on a damaged file."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, header, idat = 8, None, []
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]
        if len(body) != length or zlib.crc32(kind + body) != crc:
            raise ValueError(f"{path}: damaged {kind!r} chunk")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        raise ValueError(f"{path}: no IHDR")
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: unsupported PNG (depth {depth}, colour {colour})")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    if len(raw) != height * (stride + 1):
        raise ValueError(f"{path}: {len(raw)} bytes of image data for {width}x{height}")
    pixels = bytearray(height * stride)
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        unfilter(kind, row, previous, channels)
        pixels[y * stride:(y + 1) * stride] = row
        previous = row
    if channels == 3:
        return Image(width, height, bytes(pixels))
    rgb = bytearray(width * height * 3)
    for i in range(width * height):
        if channels == 1:
            rgb[i * 3:i * 3 + 3] = bytes([pixels[i]]) * 3
        else:
            rgb[i * 3:i * 3 + 3] = pixels[i * 4:i * 4 + 3]
    return Image(width, height, bytes(rgb))


def unfilter(kind, row, previous, bpp):
    """Undoes one row's PNG filter in place."""
    if kind == 0:
        return
    if kind == 2:
        row[:] = bytes((a + b) & 0xFF for a, b in zip(row, previous))
        return
    for i in range(len(row)):
        left = row[i - bpp] if i >= bpp else 0
        up = previous[i]
        if kind == 1:
            row[i] = (row[i] + left) & 0xFF
        elif kind == 3:
            row[i] = (row[i] + ((left + up) >> 1)) & 0xFF
        elif kind == 4:
            corner = previous[i - bpp] if i >= bpp else 0
            guess = left + up - corner
            pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
            predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
            row[i] = (row[i] + predictor) & 0xFF
        else:
            raise ValueError(f"unknown PNG filter {kind}")
