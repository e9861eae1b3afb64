"""What the link-time checks of the DOS images share: the error a check reports, the
listing of objdump, which each reads, and the command line that runs a check and reports
its outcome."""

import argparse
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


def run_check(description, image_help, kind, check):
    """Runs check(objdump tool, image), which gives the summary of a sound image or raises
    ImageError, on the command line's --objdump TOOL --output FILE IMAGE; writes the summary
    to FILE and gives 0, or prints why NAME.COM failed its kind of check and gives 1."""
    parser = argparse.ArgumentParser(description=description.splitlines()[0])
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--output", required=True, help="file that receives the summary")
    parser.add_argument("image", help=image_help)
    args = parser.parse_args()
    try:
        summary = check(args.objdump, args.image)
    except (ImageError, OSError) as error:
        print(f"{pathlib.Path(args.image).stem}.COM {kind} check failed: {error}", file=sys.stderr)
        return 1
    pathlib.Path(args.output).write_text(summary + "\n")
    return 0
