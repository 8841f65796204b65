#!/usr/bin/env python3
"""Benchmark: Varnolt.efi -w in QEMU beside Debian's flashrom on its dummy 16 MiB chip.

Both write the same 16 MiB images from the same part contents: an image with 64 changed blocks
and one identical to the part.

Both sides are timed to the same boundaries: from the start of the command to its end, loading
the program and reading the image file included, with the output thrown away (`> NUL` in the
UEFI shell, /dev/null for flashrom). QEMU's times are the guest's own, by its time-stamp counter
(calibrated against a 1 s Stall): from a run of tests/e2e/efi/BenchStamp.efi just before the
command to the run just after it, which also prints the command's status; every run in one
boot (the shell's and the stamp's own share, measured with no command between, is printed).
flashrom's run from its spawn to its exit.
One more QEMU case keeps the progress on the console, to show what printing it costs. Each case
runs N times (median and range); every run must end with status 0 and the part holding the image.
It passes or fails on nothing.

usage: bench_flash.py [--runs N] [--build-dir DIR]
       (N runs per case, default 5; the images of DIR/efi, default build/)
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import (BLOCK_SIZE, FLASH_SIZE, REPO, RUNNER, changed_blocks,  # noqa: E402
                        default_flash)

MIB = FLASH_SIZE / (1 << 20)
CHANGED_BLOCKS = 64
# The chip asked for first; Debian's flashrom 1.3 does not emulate it, so a 16 MiB chip it
# does emulate stands in.
FLASHROM_CHIPS = ("MX25L12805D", "W25Q128FV")
STAMP = "BenchStamp.efi"
STAMP_LINE = re.compile(r"^stamp (\d+) \[(.*)\]\s*$", re.M)
TICKS_LINE = re.compile(r"^stamp ticks per second (\d+)", re.M)

CHANGED = f"{CHANGED_BLOCKS} changed blocks"
IDENTICAL = "identical"
CONSOLE = f"{CHANGED_BLOCKS} changed blocks, progress on the console"


def some_blocks_changed(start, count=CHANGED_BLOCKS):
    """START with COUNT blocks spread over the part filled with random bytes (block 0, which
    carries the board identification, stays)."""
    image = bytearray(start)
    blocks = FLASH_SIZE // BLOCK_SIZE
    for index in range(count):
        offset = (1 + index * (blocks - 1) // count) * BLOCK_SIZE
        image[offset:offset + BLOCK_SIZE] = os.urandom(BLOCK_SIZE)
    return bytes(image)


def plan(start, changed, runs):
    """[(case, image file, image)] in the order they run, each from the part the one before
    left: the changed cases flip the part between START and CHANGED, the identical one writes
    what the part holds."""
    images = {"start.bin": start, "changed.bin": changed}
    steps, holds = [], "start.bin"
    for case in (CONSOLE, CHANGED):
        for _ in range(runs):
            holds = "changed.bin" if holds == "start.bin" else "start.bin"
            steps.append((case, holds, images[holds]))
    steps += [(IDENTICAL, holds, images[holds])] * runs
    return steps, images


def stamp_image(build_dir):
    """BenchStamp.efi of BUILD_DIR (default build/), brought up to date."""
    build = Path(build_dir) if build_dir is not None else REPO / "build"
    result = subprocess.run(["cmake", "--build", str(build), "--target", "BenchStamp_efi"],
                            stdin=subprocess.DEVNULL, capture_output=True, text=True)
    image = build / "efi" / "BenchStamp.efi"
    if result.returncode != 0 or not image.is_file():
        sys.exit(f"BenchStamp.efi could not be built in {build}:\n{result.stdout}{result.stderr}")
    return image


def qemu_runs(files, flash, steps, build_dir):
    """Seconds of each step, all in one boot, by the guest's time-stamp counter: a stamp
    before the first step and one after each, which also shows the step's status; and the
    seconds from one stamp to the next with nothing between them."""
    # The calibration's stall is over before the first stamp that starts a time.
    commands = [f"{STAMP} calibrate", f"{STAMP} alone", f"{STAMP} first"]
    for case, name, _ in steps:
        commands += [f"Varnolt.efi -w {name}" + ("" if case == CONSOLE else " > NUL"),
                     f"{STAMP} %lasterror%"]
    args = [str(RUNNER), "--files", str(files), "--flash", str(flash), "--timeout", "1800"]
    if build_dir is not None:
        args += ["--build-dir", str(build_dir)]
    result = subprocess.run(args + ["--"] + commands, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, errors="replace")
    text = result.stdout
    stamps = STAMP_LINE.findall(text)
    rate = TICKS_LINE.search(text)
    consoled = sum(1 for case, _, _ in steps if case == CONSOLE)
    statuses = [line.split()[-1] for _, line in stamps[3:]]
    if (result.returncode != 0 or rate is None or len(stamps) != len(steps) + 3
            or statuses != ["0x0"] * len(steps)
            or text.count("Firmware update completed !") != consoled):
        sys.exit(f"QEMU run failed (exit {result.returncode}, statuses {statuses}):\n"
                 f"{text[-3000:]}\n{result.stderr}")
    if flash.read_bytes() != steps[-1][2]:
        sys.exit("QEMU: the flash does not hold the last image afterwards")
    ticks = [int(count) for count, _ in stamps[1:]]
    per_second = int(rate.group(1))
    print(f"bench_flash: the guest's time-stamp counter runs at {per_second / 1e6:.1f} MHz",
          file=sys.stderr)
    seconds = [(ticks[i + 1] - ticks[i]) / per_second for i in range(len(steps) + 1)]
    return seconds[1:], seconds[0]


def flashrom_run(chip_image, image_path, chips):
    """(chip, seconds) for flashrom writing IMAGE to the dummy chip, trying CHIPS in turn."""
    for chip in chips:
        programmer = f"dummy:emulate={chip},image={chip_image}"
        started = time.monotonic()
        result = subprocess.run(["flashrom", "-p", programmer, "-w", str(image_path)],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        elapsed = time.monotonic() - started
        if result.returncode == 0:
            return chip, elapsed
        print(f"flashrom: emulate={chip} refused (exit {result.returncode})", file=sys.stderr)
    sys.exit("flashrom: no 16 MiB chip could be emulated")


def measure(runs=5, build_dir=None):
    """{case: (blocks written, [QEMU seconds], [flashrom seconds] or None)} in the order
    CHANGED, IDENTICAL, CONSOLE, the chip flashrom emulated, and the QEMU seconds from one
    stamp to the next with no command between (what each QEMU time holds besides its command)."""
    if shutil.which("flashrom") is None:
        sys.exit("flashrom not found (scripts/setup installs it from scripts/packages.txt)")
    with tempfile.TemporaryDirectory(prefix="bench-flash.") as tmp:
        tmp = Path(tmp)
        files = tmp / "files"
        files.mkdir()
        start = bytes(default_flash())
        steps, images = plan(start, some_blocks_changed(start), runs)
        for name, image in images.items():
            (files / name).write_bytes(image)
        shutil.copy(stamp_image(build_dir), files / STAMP)
        flash, chip = tmp / "flash.bin", tmp / "chip.bin"
        flash.write_bytes(start)
        qemu, alone = qemu_runs(files, flash, steps, build_dir)

        chip.write_bytes(start)
        chips, rom = FLASHROM_CHIPS, []
        for case, name, image in steps:
            if case == CONSOLE:
                # flashrom starts where the console runs left the part.
                chip.write_bytes(image)
                rom.append(None)
                continue
            chip_name, seconds = flashrom_run(chip, files / name, chips)
            chips = (chip_name,)
            if chip.read_bytes() != image:
                sys.exit(f"flashrom, {case}: the chip does not hold the image afterwards")
            rom.append(seconds)

        written = {CHANGED: len(changed_blocks(images["start.bin"], images["changed.bin"])),
                   IDENTICAL: 0, CONSOLE: len(changed_blocks(images["start.bin"], images["changed.bin"]))}
        cases = {}
        for case in (CHANGED, IDENTICAL, CONSOLE):
            picked = [i for i, step in enumerate(steps) if step[0] == case]
            rom_times = [rom[i] for i in picked]
            cases[case] = (written[case], [qemu[i] for i in picked],
                           None if None in rom_times else rom_times)
    return cases, chips[0], alone


def spread(samples):
    """'median [min - max]' in seconds."""
    return f"{statistics.median(samples):.3f} s [{min(samples):.3f} - {max(samples):.3f}]"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5, metavar="N",
                        help="runs of each case; the median and range are shown (default 5)")
    parser.add_argument("--build-dir", type=Path, metavar="DIR",
                        help="boot the images of DIR/efi (default: the runner's build/)")
    opts = parser.parse_args()
    runs = max(1, opts.runs)
    cases, chip, alone = measure(runs, opts.build_dir)
    blocks = FLASH_SIZE // BLOCK_SIZE
    print(f"Flashing a {MIB:g} MiB image ({blocks} blocks of {BLOCK_SIZE} bytes), QEMU board -w "
          f"beside flashrom -p dummy:emulate={chip}; median [range] of {runs} runs, output thrown away")
    for case, (written, qemu, rom) in cases.items():
        line = f"  {case:46} {written:4} blocks written  QEMU {spread(qemu)}"
        if rom is not None:
            line += f"  flashrom {spread(rom)}  QEMU / flashrom {statistics.median(qemu) / statistics.median(rom):.2f}"
        print(line)
    print(f"  console / thrown away (QEMU): "
          f"{statistics.median(cases[CONSOLE][1]) / statistics.median(cases[CHANGED][1]):.2f}")
    print(f"  (each QEMU time holds {alone:.3f} s of the shell and the stamp, their time with no "
          "command between)")


if __name__ == "__main__":
    main()
