"""Runs UEFI shell commands on the emulated board through scripts/run-in-qemu."""

import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
RUNNER = REPO / "scripts" / "run-in-qemu"

# The runner may build the images first; its own --timeout covers only the boot.
BUILD_ALLOWANCE_SECONDS = 900


def run_in_qemu(*commands, files=None, timeout=None, flash=None, stock=False, usb=None,
                allow_reset=False):
    """Boot with COMMANDS in startup.nsh; return (exit code, transcript).

    FILES is a directory copied onto FS0:; FLASH, STOCK, USB and ALLOW_RESET
    are the runner's --flash FILE, --stock, --usb DIR and --allow-reset. The
    runner's stderr is passed on only when it fails, so that a failing test
    shows why.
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
    if timeout is not None:
        args += ["--timeout", str(timeout)]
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
