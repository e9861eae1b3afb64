"""Starts DOSBox headless on a prepared drive: it mounts the drive as C:, calls its RUN.BAT
and exits; or, when the run drive is a boot floppy, boots the DOS on it, whose AUTOEXEC.BAT
calls RUN.BAT, and is ended once RUN.BAT has left its marker. Either runs under a time
limit. The runs' results are read from the files they leave; the emulator's exit status
only tells whether it could be started and stopped in time."""

import os
import subprocess
import time

CONFIG = """[sdl]
fullscreen=false
output=surface
[dosbox]
memsize=16
[cpu]
core={core}
cycles=fixed {cycles}
[mixer]
nosound=true
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[midi]
mpu401=none
mididevice=none
[autoexec]
mount c "{drive}"
{commands}
"""
OWN_DOS = "c:\ncall RUN.BAT\nexit"
BOOT = "boot c:\\{image} -l a"
# The tests' speed; the benchmark counts instructions at cycles=fixed N with core=normal,
# where one emulated millisecond is N instructions.
FAST = ("dynamic", 1_000_000)
POLL_SECONDS = 0.25


def start(work, drive, timeout, cpu=FAST):
    """Runs the drive's RUN.BAT in a headless DOSBox, its configuration and log in work;
    returns a problem text or ""."""
    config = work / "dosbox.conf"
    commands = BOOT.format(image=drive.store.image.path.name) if drive.boots else OWN_DOS
    config.write_text(CONFIG.format(drive=drive.root, core=cpu[0], cycles=cpu[1], commands=commands))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", TZ="UTC", HOME=str(work))
    command = ["dosbox", "-conf", str(config)]
    with open(work / "dosbox.log", "wb") as log:
        try:
            emulator = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)
        except OSError:
            return "dosbox could not be started"
        code = wait(emulator, drive, timeout)
    if code is None:
        return f"the emulator was stopped after {timeout} s"
    return "" if drive.finished() else "the emulator ended before the last run"


def wait(emulator, drive, timeout):
    """The emulator's exit code, or None when it was stopped at the time limit. A booted DOS
    never ends the emulator: it is ended once the marker is there."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            return emulator.wait(timeout=POLL_SECONDS)
        except subprocess.TimeoutExpired:
            if drive.boots and drive.finished():
                return stop(emulator)
    stop(emulator)
    return None


def stop(emulator):
    emulator.terminate()
    try:
        return emulator.wait(timeout=5)
    except subprocess.TimeoutExpired:
        emulator.kill()
        return emulator.wait()


def log_tail(work, count=10):
    """The last lines of the emulator's log, indented for a report."""
    lines = (work / "dosbox.log").read_text(errors="replace").splitlines()[-count:]
    return "".join(f"    {line}\n" for line in lines)
