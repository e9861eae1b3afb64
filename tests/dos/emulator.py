"""Starts DOSBox headless on a prepared drive: it mounts the drive as C:, calls its RUN.BAT
and exits, always under a time limit. The runs' results are read from the files they leave;
the emulator's exit status only tells whether it could be started and stopped in time."""

import os
import subprocess

CONFIG = """[sdl]
fullscreen=false
output=surface
[dosbox]
memsize=16
[cpu]
core=dynamic
cycles=fixed 1000000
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
c:
call RUN.BAT
exit
"""


def start(work, drive, timeout):
    """Runs the drive's RUN.BAT in a headless DOSBox, its configuration and log in work;
    returns a problem text or ""."""
    config = work / "dosbox.conf"
    config.write_text(CONFIG.format(drive=drive.root))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", TZ="UTC", HOME=str(work))
    command = ["timeout", "--kill-after=5", str(timeout), "dosbox", "-conf", str(config)]
    with open(work / "dosbox.log", "wb") as log:
        code = subprocess.run(command, env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL).returncode
    if code in (124, 137):
        return f"the emulator was stopped after {timeout} s"
    if code in (126, 127):
        return "dosbox could not be started"
    return "" if drive.finished() else "the emulator ended before the last run"


def log_tail(work, count=10):
    """The last lines of the emulator's log, indented for a report."""
    lines = (work / "dosbox.log").read_text(errors="replace").splitlines()[-count:]
    return "".join(f"    {line}\n" for line in lines)
