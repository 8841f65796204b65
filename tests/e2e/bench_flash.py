#!/usr/bin/env python3
"""Benchmark: flashing a 16 MiB image on the emulated board in QEMU, a fully changed image
against an identical one (verify and read passes only; the changed image also reads every
written block back to verify it), beside Debian's flashrom writing
the same image to its dummy programmer's emulated 16 MiB chip. Prints blocks written,
seconds per MiB and ratios; it passes or fails on nothing.

usage: bench_flash.py [--repeat N]   (each QEMU measurement is one boot; the median of N)
"""

import argparse
import os
import statistics
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import (BLOCK_SIZE, BOARD_ID, BOARD_ID_OFFSET, FLASH_SIZE, PROMPT,  # noqa: E402
                        RUNNER, changed_blocks, default_flash)

MIB = FLASH_SIZE / (1 << 20)
FLASH_COMMAND = "Varnolt.efi -w full.bin"
END_COMMAND = "echo bench-end"
# The chip asked for first; Debian's flashrom 1.3 does not emulate it, so a 16 MiB chip it
# does emulate stands in.
FLASHROM_CHIPS = ("MX25L12805D", "W25Q128FV")


def full_image():
    """Every block differs from the erased default part; the board still accepts it."""
    image = bytearray(os.urandom(FLASH_SIZE))
    image[BOARD_ID_OFFSET:BOARD_ID_OFFSET + len(BOARD_ID)] = BOARD_ID
    return image


def timed_qemu_flash(files, flash):
    """One boot that flashes full.bin; seconds from the command's echo to the next one's."""
    args = [str(RUNNER), "--files", str(files), "--flash", str(flash), "--", FLASH_COMMAND,
            END_COMMAND]
    proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    seen = b""
    marks = {}
    wanted = {"start": (PROMPT + FLASH_COMMAND).encode(), "end": (PROMPT + END_COMMAND).encode()}
    while True:
        chunk = os.read(proc.stdout.fileno(), 65536)
        if not chunk:
            break
        seen += chunk
        now = time.monotonic()
        for name, text in wanted.items():
            if name not in marks and text in seen:
                marks[name] = now
    code = proc.wait()
    stderr = proc.stderr.read().decode(errors="replace")
    text = seen.decode(errors="replace")
    if code != 0 or len(marks) != 2 or "Firmware update completed !" not in text:
        sys.exit(f"QEMU run failed (exit {code}):\n{text[-3000:]}\n{stderr}")
    return marks["end"] - marks["start"]


def flashrom_flash(chip_image, image_path, chips=FLASHROM_CHIPS):
    """(chip, seconds) for flashrom writing IMAGE to the dummy chip, trying CHIPS in turn."""
    for chip in chips:
        programmer = f"dummy:emulate={chip},image={chip_image}"
        started = time.monotonic()
        result = subprocess.run(["flashrom", "-p", programmer, "-w", str(image_path)],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True)
        elapsed = time.monotonic() - started
        if result.returncode == 0:
            return chip, elapsed
        said = [line for line in (result.stdout + result.stderr).splitlines()
                if "chip" in line.lower() or "error" in line.lower()]
        print(f"flashrom: emulate={chip} refused: {' / '.join(said[:2])}", file=sys.stderr)
    sys.exit("flashrom: no 16 MiB chip could be emulated")


def median_run(measure, repeat):
    return statistics.median(measure() for _ in range(repeat))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=1, metavar="N",
                        help="measure each run N times and report the median")
    repeat = max(1, parser.parse_args().repeat)
    if shutil.which("flashrom") is None:
        sys.exit("flashrom not found (scripts/setup installs it from scripts/packages.txt)")
    with tempfile.TemporaryDirectory(prefix="bench-flash.") as tmp:
        tmp = Path(tmp)
        files = tmp / "files"
        files.mkdir()
        image = full_image()
        (files / "full.bin").write_bytes(image)
        flash = tmp / "flash.bin"
        start = default_flash()
        flash.write_bytes(start)

        rows = []
        for label in ("QEMU -w, fully changed", "QEMU -w, identical"):
            before = flash.read_bytes()

            def measure():
                # Every repetition starts from the same part contents.
                flash.write_bytes(before)
                return timed_qemu_flash(files, flash)

            seconds = median_run(measure, repeat)
            after = flash.read_bytes()
            if after != image:
                sys.exit(f"{label}: the flash does not hold the image afterwards")
            rows.append((label, len(changed_blocks(before, after)), seconds))

        chip = tmp / "chip.bin"
        chip.write_bytes(start)
        chips = FLASHROM_CHIPS
        for label in ("flashrom, fully changed", "flashrom, identical"):
            before = chip.read_bytes()
            times = []
            for _ in range(repeat):
                chip.write_bytes(before)
                chip_name, seconds = flashrom_flash(chip, files / "full.bin", chips)
                chips = (chip_name,)
                times.append(seconds)
            seconds = statistics.median(times)
            after = chip.read_bytes()
            if after != image:
                sys.exit(f"{label}: the chip does not hold the image afterwards")
            rows.append((f"{label} ({chip_name})", len(changed_blocks(before, after)), seconds))

    blocks = FLASH_SIZE // BLOCK_SIZE
    print(f"Flashing a {MIB:g} MiB image ({blocks} blocks of {BLOCK_SIZE} bytes)")
    print(f"{'run':40} {'blocks written':>15} {'seconds':>9} {'s/MiB':>8}")
    for label, written, seconds in rows:
        print(f"{label:40} {written:>15} {seconds:>9.2f} {seconds / MIB:>8.3f}")
    (_, _, q_full), (_, _, q_same), (_, _, f_full), (_, _, f_same) = rows
    print("ratios (time per MiB):")
    print(f"  QEMU changed / QEMU identical      : {q_full / q_same:8.2f}")
    print(f"  QEMU changed / flashrom changed    : {q_full / f_full:8.2f}")
    print(f"  QEMU identical / flashrom identical: {q_same / f_same:8.2f}")
    print(f"  flashrom changed / flashrom identical: {f_full / f_same:6.2f}")
    print(f"(median of {repeat} run(s) each; QEMU times run from the command's echo to the "
          "next command's, including reading the image file)")


if __name__ == "__main__":
    main()
