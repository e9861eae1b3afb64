#!/usr/bin/env python3
"""Refuses an #include under src/ that points up the stack.

The rooms of src/, top to bottom: the adapters with their entry points (os/host, os/dos,
os/win, with os/common, which they share), driver, engine, runner, reader, rules, base, and
the platform headers. The host adapter has rooms of its own below its entry point: jobs,
read_ahead, names and system, each reached from outside only through its contract, the
header named after the room (os/host/names/names.h). A file may include its own room and the rooms that
ALLOWED gives it; every include is written from src/ ("engine/evaluate.h"). Within a room
no module (a header with its source) may reach itself through the modules it includes.
Prints each upward include and each cycle with the file and line, and exits 1; writes the
stamp file when all point down."""
import argparse
import pathlib
import re
import sys

CORE = ("driver", "engine", "runner", "reader", "rules", "base", "platform")
ADAPTER = ("os/common", "driver", "base", "platform")
# Each room with the rooms it may include besides itself; the core's order is top-down.
ALLOWED = {room: CORE[i + 1:] for i, room in enumerate(CORE)}
ALLOWED.update({"os/dos": ADAPTER, "os/win": ADAPTER, "os/common": ("base", "platform")})
HOST_ROOMS = ("os/host/jobs", "os/host/read_ahead", "os/host/names", "os/host/system")
ALLOWED["os/host"] = HOST_ROOMS + ADAPTER
ALLOWED.update({room: HOST_ROOMS[i + 1:] + ("os/common", "base", "platform") for i, room in enumerate(HOST_ROOMS)})
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def room_of(path):
    """The room a path under src/ (or an include written from src/) belongs to, or None."""
    parts = pathlib.PurePosixPath(path).parts
    for depth in (3, 2, 1):
        room = "/".join(parts[:depth])
        if len(parts) > depth and room in ALLOWED:
            return room
    return None


def contract_of(room):
    """The one header of a host room that the rest of src/ may include."""
    return f"{room}/{room.rsplit('/', 1)[1]}.h"


def upward_includes(src):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        source = path.relative_to(src).as_posix()
        room = room_of(source)
        text = path.read_text(encoding="latin-1")
        for match in INCLUDE.finditer(text):
            target = room_of(match.group(1))
            if room is None or target is None:
                why = "outside the rooms of src/"
            elif target != room and target not in ALLOWED[room]:
                why = f"which points up from {room} to {target}"
            elif target != room and target in HOST_ROOMS and match.group(1) != contract_of(target):
                why = f"which passes by the contract of {target}, {contract_of(target)}"
            else:
                continue
            line = text.count("\n", 0, match.start()) + 1
            yield f"src/{source}:{line}: #include \"{match.group(1)}\", {why}"


def module_of(path):
    """A header and its source are one module: the path without its suffix."""
    return str(pathlib.PurePosixPath(path).with_suffix(""))


def include_cycles(src):
    """Each cycle of modules that include one another, as the chain it runs around."""
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix in (".cpp", ".h"):
            module = module_of(path.relative_to(src).as_posix())
            text = path.read_text(encoding="latin-1")
            for match in INCLUDE.finditer(text):
                target = module_of(match.group(1))
                if target != module:
                    edges.setdefault(module, {}).setdefault(target, path.relative_to(src).as_posix())
    state, chain, cycles = {}, [], []

    def walk(module):
        state[module] = "open"
        chain.append(module)
        for target in sorted(edges.get(module, {})):
            if state.get(target) == "open":
                cycles.append(chain[chain.index(target):] + [target])
            elif target not in state:
                walk(target)
        chain.pop()
        state[module] = "done"

    for module in sorted(edges):
        if module not in state:
            walk(module)
    for cycle in cycles:
        steps = [f"src/{edges[a][b]} includes {b}.h" for a, b in zip(cycle, cycle[1:])]
        yield "include cycle: " + "; ".join(steps)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", required=True, type=pathlib.Path)
    parser.add_argument("--stamp", required=True, type=pathlib.Path)
    args = parser.parse_args()
    problems = list(upward_includes(args.src)) + list(include_cycles(args.src))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) point up the stack or around a cycle (see cmake/check_includes.py)",
              file=sys.stderr)
        return 1
    args.stamp.write_text("every include points down\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
