#!/usr/bin/env python3
"""Benchmark: flashing a 16 MiB image on the emulated board in QEMU, with 64 changed blocks, fully
changed and identical to the part (the identical one is the verify and read passes only; a changed
image also reads every written block back to verify it), beside Debian's flashrom writing the
same images to its dummy programmer's emulated 16 MiB chip. Prints blocks written, seconds per
MiB and ratios; it passes or fails on nothing.

usage: bench_flash.py [--repeat N] [--build-dir DIR]
       (each QEMU measurement is one boot; the median of N; the images of DIR/efi, default build/)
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
END_COMMAND = "echo bench-end"
CHANGED_BLOCKS = 64
# The chip asked for first; Debian's flashrom 1.3 does not emulate it, so a 16 MiB chip it
# does emulate stands in.
FLASHROM_CHIPS = ("MX25L12805D", "W25Q128FV")


def full_image():
    """Every block differs from the erased default part; the board still accepts it."""
    image = bytearray(os.urandom(FLASH_SIZE))
    image[BOARD_ID_OFFSET:BOARD_ID_OFFSET + len(BOARD_ID)] = BOARD_ID
    return image


def some_blocks_changed(start, count=CHANGED_BLOCKS):
    """START with COUNT blocks spread over the part filled with random bytes (block 0, which
    carries the board identification, stays)."""
    image = bytearray(start)
    blocks = FLASH_SIZE // BLOCK_SIZE
    for index in range(count):
        offset = (1 + index * (blocks - 1) // count) * BLOCK_SIZE
        image[offset:offset + BLOCK_SIZE] = os.urandom(BLOCK_SIZE)
    return image


def timed_qemu_flash(files, flash, name, build_dir=None):
    """One boot that flashes NAME; seconds from the command's echo to the next one's."""
    command = f"Varnolt.efi -w {name}"
    args = [str(RUNNER), "--files", str(files), "--flash", str(flash)]
    if build_dir is not None:
        args += ["--build-dir", str(build_dir)]
    args += ["--", command, END_COMMAND]
    proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    seen = b""
    marks = {}
    wanted = {"start": (PROMPT + command).encode(), "end": (PROMPT + END_COMMAND).encode()}
    while True:
        chunk = os.read(proc.stdout.fileno(), 65536)
        if not chunk:
            break
        seen += chunk
        now = time.monotonic()
        for mark, text in wanted.items():
            if mark not in marks and text in seen:
                marks[mark] = now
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


def measure(repeat=1, build_dir=None):
    """[(case, blocks written, QEMU seconds, flashrom seconds)] and the flashrom chip name;
    each case starts from the same part contents on both sides."""
    if shutil.which("flashrom") is None:
        sys.exit("flashrom not found (scripts/setup installs it from scripts/packages.txt)")
    with tempfile.TemporaryDirectory(prefix="bench-flash.") as tmp:
        tmp = Path(tmp)
        files = tmp / "files"
        files.mkdir()
        start = bytes(default_flash())
        full = bytes(full_image())
        cases = [(f"{CHANGED_BLOCKS} changed blocks", "some.bin", start, some_blocks_changed(start)),
                 ("fully changed", "full.bin", start, full),
                 ("identical", "full.bin", full, full)]
        for _, name, _, image in cases:
            (files / name).write_bytes(image)
        flash, chip = tmp / "flash.bin", tmp / "chip.bin"
        chips = FLASHROM_CHIPS
        rows = []
        for label, name, before, image in cases:
            qemu, rom = [], []
            for _ in range(repeat):
                flash.write_bytes(before)
                qemu.append(timed_qemu_flash(files, flash, name, build_dir))
                if flash.read_bytes() != image:
                    sys.exit(f"QEMU, {label}: the flash does not hold the image afterwards")
                chip.write_bytes(before)
                chip_name, seconds = flashrom_flash(chip, files / name, chips)
                chips = (chip_name,)
                rom.append(seconds)
                if chip.read_bytes() != image:
                    sys.exit(f"flashrom, {label}: the chip does not hold the image afterwards")
            rows.append((label, len(changed_blocks(before, image)), statistics.median(qemu),
                         statistics.median(rom)))
    return rows, chips[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=1, metavar="N",
                        help="measure each run N times and report the median")
    parser.add_argument("--build-dir", type=Path, metavar="DIR",
                        help="boot the images of DIR/efi (default: the runner's build/)")
    opts = parser.parse_args()
    repeat = max(1, opts.repeat)
    rows, chip = measure(repeat, opts.build_dir)
    blocks = FLASH_SIZE // BLOCK_SIZE
    print(f"Flashing a {MIB:g} MiB image ({blocks} blocks of {BLOCK_SIZE} bytes), "
          f"QEMU board -w beside flashrom -p dummy:emulate={chip}")
    print(f"{'image':20} {'blocks written':>15} {'QEMU s':>8} {'flashrom s':>11} "
          f"{'QEMU s/MiB':>11} {'QEMU / flashrom':>16}")
    for label, written, qemu, rom in rows:
        print(f"{label:20} {written:>15} {qemu:>8.2f} {rom:>11.2f} {qemu / MIB:>11.3f} "
              f"{qemu / rom:>16.2f}")
    same = rows[-1]
    print("ratios to the identical re-flash on the same side:")
    for label, _, qemu, rom in rows[:-1]:
        print(f"  {label:18}: QEMU {qemu / same[2]:6.2f}   flashrom {rom / same[3]:6.2f}")
    print(f"(median of {repeat} run(s) each; QEMU times run from the command's echo to the "
          "next command's, including reading the image file)")


if __name__ == "__main__":
    main()
