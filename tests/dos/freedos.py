"""FreeDOS as the DOS of an emulator start: the FreeDOS kernel and FreeCOM, taken from the
DOS test assets (freedos/: KERNEL.SYS, COMMAND.COM and the boot sector boot144.bin), on a
2.88 MB boot floppy that DOSBox boots as A: in place of its own DOS. The floppy is the run
drive, and its AUTOEXEC.BAT calls the RUN.BAT the drive writes there. The assets' folder is
../shared/dos/freedos beside the project's root, or the one given (an option of the script)
or named by the variable VEXIL_FREEDOS."""

import dataclasses
import os
import pathlib

from case_reader import DEFAULT_STAMP
from drive import DiskImage

ASSETS = ("KERNEL.SYS", "COMMAND.COM", "boot144.bin")
DEFAULT_FOLDER = pathlib.Path(__file__).resolve().parents[3] / "shared" / "dos" / "freedos"
# FreeCOM, at the root of the floppy, is the runs' command processor.
PROCESSOR = "A:\\COMMAND.COM"
CONFIG_SYS = ["FILES=30", "BUFFERS=20", f"SHELL={PROCESSOR} A:\\ /E:2048 /P"]
AUTOEXEC_BAT = ["@echo off", "PATH A:\\", "call A:\\RUN.BAT"]


def freedos_folder(given=None):
    """The folder of the FreeDOS assets: the one given, else VEXIL_FREEDOS's, else the
    default; None when it does not hold them all."""
    folder = pathlib.Path(given or os.environ.get("VEXIL_FREEDOS") or DEFAULT_FOLDER)
    return folder if all((folder / name).is_file() for name in ASSETS) else None


def dos_lines(lines):
    return "\r\n".join(lines).encode("latin-1") + b"\r\n"


def freedos_disk(folder, name="FREEDOS.IMG", cluster_sectors=None):
    """A store for Drive: a fresh FreeDOS boot floppy named name, from the assets in folder,
    of clusters of cluster_sectors when given."""
    def make(root):
        disk = DiskImage(root, name, boot_sector=folder / "boot144.bin", cluster_sectors=cluster_sectors)
        for asset in ("KERNEL.SYS", "COMMAND.COM"):
            disk.write(asset, (folder / asset).read_bytes(), DEFAULT_STAMP)
        disk.write("CONFIG.SYS", dos_lines(CONFIG_SYS), DEFAULT_STAMP)
        disk.write("AUTOEXEC.BAT", dos_lines(AUTOEXEC_BAT), DEFAULT_STAMP)
        return disk
    return make


# FreeCOM 0.82pl3, started with /c, loses what its built-in commands write to a file it
# inherits as standard output (the harness's, as a user's VEXIL >LOG.TXT), and what it
# redirects them to itself: the file is left empty. DOSBox's shell writes both.
LOST = "FreeCOM /c loses its built-ins' output to a file"
STOPPED = "FreeDOS stops a program for Ctrl-C and Ctrl-Break, DOSBox's own DOS does not"
# The cases whose outcome under FreeDOS differs from that under DOSBox's DOS: {case: (why,
# the fields FreeDOS gives)}. The FreeDOS run expects these, so that a change shows.
FINDINGS = {
    "dos.dos_builtin_through_command_com": (LOST, {"stdout": [b"@banner", b"", b"echo hello world"]}),
    "dos.dos_redirection_through_command_com": (LOST, {
        "stdout": [b"@banner", b"", b"echo made>out.txt", b"", b"type out.txt"],
        "expect_files": [("out.txt", [])]}),
    "dos.dos_batch_file_through_command_com": (LOST, {"stdout": [b"@banner", b"", b"build one"]}),
    "dos.dos_started_programs_get_the_environment": (LOST, {"stdout": [b"@banner", b"", b"show"]}),
    "dos.dos_every_line_through_command_com_with_s": (
        "FreeCOM passes a program the tail as typed, as MS-DOS's COMMAND.COM does; DOSBox's shell "
        "leaves single blanks", {"stdout": [b"@banner", b"", b"tool  a  b", b"[  a  b]"]}),
    "dos.dos_direct_launch_fills_both_fcbs": (
        "the booted FreeDOS has no drive C:, and its parse into an FCB (29h) leaves the FCB of a "
        "name on a drive that is not there unfilled", {"stdout": [
            b"@banner", b"", b"BIN\\CC.COM main.c c:util.obj extra", b"[main.c c:util.obj extra]",
            b"FCB1 <0 MAIN     C  >", b"FCB2 <0 " + bytes(8) + b" " + bytes(3) + b">"]}),
    # DOSBox's own DOS lets a program go on after either key; FreeDOS stops it.
    "breaks.dos_ctrl_c_of_a_program_started_directly_halts": (STOPPED, {
        "stdout": [b"@banner", b"", b"BREAKER.COM "], "stderr": [b"", b"Halting - Command executed failed 256"]}),
    "breaks.dos_ctrl_break_through_the_processor_stops_the_build": (STOPPED, {
        "stdout": [b"@banner", b"", b"breaker"]}),
    "breaks.dos_ctrl_c_through_the_processor_is_not_seen": (
        STOPPED + "; FreeCOM, whose Ctrl-C handler the program inherits, then ends with 0",
        {"stdout": [b"@banner", b"", b"breaker", b"", b"breaker"]}),
}


def as_freedos_shows(cases):
    """The cases with the outcomes FreeDOS gives where it differs (FINDINGS); a finding
    that names no case is an error."""
    names = {case.full_name for case in cases}
    unknown = sorted(set(FINDINGS) - names)
    if unknown:
        raise ValueError(f"FreeDOS findings name no case: {', '.join(unknown)}")
    return [dataclasses.replace(case, **FINDINGS[case.full_name][1]) if case.full_name in FINDINGS else case
            for case in cases]
