"""What the link-time checks of the DOS images share: the error a check reports, and the
listing of objdump, which each reads."""

import subprocess


class ImageError(Exception):
    """A check found the image wrong, or could not read it."""


def objdump(tool, *args):
    """The lines objdump prints for args; an ImageError when it fails."""
    run = subprocess.run([tool, *args], capture_output=True, text=True)
    if run.returncode:
        raise ImageError(f"{tool} {' '.join(args)}: {run.stderr.strip()}")
    return run.stdout.splitlines()
