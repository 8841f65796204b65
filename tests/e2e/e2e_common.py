"""Runs UEFI shell commands on the emulated board through scripts/run-in-qemu."""

import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
RUNNER = REPO / "scripts" / "run-in-qemu"

# The runner may build the images first; its own --timeout covers only the boot.
BUILD_ALLOWANCE_SECONDS = 900


def run_in_qemu(*commands, files=None, timeout=None):
    """Boot with COMMANDS in startup.nsh; return (exit code, transcript).

    FILES is a directory copied onto FS0:. The runner's stderr is passed on
    only when it fails, so that a failing test shows why.
    """
    args = [str(RUNNER)]
    if files is not None:
        args += ["--files", str(files)]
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
