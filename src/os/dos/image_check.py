"""What the link-time checks of the DOS images share: the error a check reports, the
listing of objdump, which each reads, and the run that reports the outcome."""

import pathlib
import subprocess
import sys


class ImageError(Exception):
    """A check found the image wrong, or could not read it."""


def objdump(tool, *args):
    """The lines objdump prints for args; an ImageError when it fails."""
    run = subprocess.run([tool, *args], capture_output=True, text=True)
    if run.returncode:
        raise ImageError(f"{tool} {' '.join(args)}: {run.stderr.strip()}")
    return run.stdout.splitlines()


def run_check(kind, image, output, check):
    """Runs check(), which gives the summary of a sound image or raises ImageError; writes the
    summary to output and gives 0, or prints why NAME.COM failed its kind of check and gives 1."""
    try:
        summary = check()
    except (ImageError, OSError) as error:
        print(f"{pathlib.Path(image).stem}.COM {kind} check failed: {error}", file=sys.stderr)
        return 1
    pathlib.Path(output).write_text(summary + "\n")
    return 0
