"""One headless Wine session for a whole test run: a prefix of its own in the build folder,
no display, no debug output, one server started at the beginning and shut down at the end,
and every program run under a time limit, so a hung case fails instead of hanging CI."""

import os
import pathlib
import shutil
import subprocess

# The first start of a new prefix sets it up, which takes a while.
PREFIX_SETUP_SECONDS = 180


def find_wine():
    """The wine launcher, or None where Wine is not installed."""
    for name in ("wine", "wine64"):
        found = shutil.which(name)
        if found:
            return found
    loader = pathlib.Path("/usr/lib/wine/wine64")
    return str(loader) if loader.exists() else None


def windows_path(path):
    """The Windows name of a host path: Wine's drive Z: is the host's root."""
    return "Z:" + str(pathlib.Path(path).resolve()).replace("/", "\\")


class Session:
    def __init__(self, wine, prefix):
        self.wine = wine
        self.server = shutil.which("wineserver") or str(pathlib.Path(wine).with_name("wineserver"))
        prefix = pathlib.Path(prefix)
        prefix.mkdir(parents=True, exist_ok=True)
        # Mono and Gecko are not wanted: their installers would ask for a display.
        self.env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
        self.env.update(WINEPREFIX=str(prefix.resolve()), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")

    def __enter__(self):
        subprocess.run([self.server, "-p"], env=self.env, check=True, timeout=60)
        try:
            # Sets the prefix up if it is new.
            subprocess.run([self.wine, "cmd", "/c", "exit"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=PREFIX_SETUP_SECONDS)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        subprocess.run([self.server, "-k"], env=self.env, timeout=60)
        subprocess.run([self.server, "-w"], env=self.env, timeout=60)

    def run(self, program, args, cwd, timeout):
        """Runs a Windows program; returns (exit status or None after the time limit, output)."""
        try:
            done = subprocess.run([self.wine, str(program), *args], cwd=cwd, env=self.env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=timeout)
            return done.returncode, done.stdout
        except subprocess.TimeoutExpired as stopped:
            return None, stopped.stdout or b""
