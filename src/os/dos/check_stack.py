#!/usr/bin/env python3
"""Link-time stack check of VEXIL.COM: from the call graphs and frame sizes the compiler
writes with -fcallgraph-info=su, the deepest stack of a run must fit the stack reserve.

The one recursion allowed passes through one function (make_target), which halts before
it nests deeper than the depth limit. Worst case = the path from the entry to the first
call of it, plus depth times the longest path from it back to itself, plus the longest
path from it that does not recurse (the deepest level, including its halt)."""

import argparse
import pathlib
import re
import sys

NODE = re.compile(r'node: \{ title: "([^"]+)" label: "(.*?)"( shape : ellipse)? \}')
EDGE = re.compile(r'edge: \{ sourcename: "([^"]+)" targetname: "([^"]+)"')
FRAME = re.compile(r'\\n(\d+) bytes \(([a-z,]+)\)$')


class StackError(Exception):
    pass


def read_graph(call_graph_files):
    frames, calls = {}, {}
    for path in call_graph_files:
        for line in pathlib.Path(path).read_text().splitlines():
            node = NODE.match(line)
            if node and not node.group(3):
                frame = FRAME.search(node.group(2))
                if not frame or frame.group(2) not in ("static", "dynamic,bounded"):
                    raise StackError(f"{node.group(1)}: no bounded frame size")
                frames[node.group(1)] = int(frame.group(1))
            edge = EDGE.match(line)
            if edge:
                calls.setdefault(edge.group(1), set()).add(edge.group(2))
    return frames, calls


class Graph:
    def __init__(self, frames, calls, recursive):
        self.frames, self.calls, self.recursive = frames, calls, recursive
        self.deepest, self.to_recursion = {}, {}

    def callees(self, name):
        callees = self.calls.get(name, set())
        if any("__indirect_call" in c for c in callees):
            raise StackError(f"{name}: indirect calls cannot be bounded")
        return callees

    def frame(self, name):
        if name not in self.frames:
            raise StackError(f"{name}: called but not compiled with -fcallgraph-info")
        return self.frames[name]

    def walk(self, name, memo, combine, active):
        """Longest path from name, by memo; combine turns callee results into this one's."""
        if name in memo:
            return memo[name]
        if name in active:
            raise StackError(f"recursion through {name} that does not pass {self.recursive}")
        active.add(name)
        result = combine(name, [self.walk(c, memo, combine, active)
                                for c in self.callees(name) if c != self.recursive])
        active.discard(name)
        memo[name] = result
        return result

    def deepest_from(self, name):
        """Deepest stack below name on paths that never call the recursive function."""
        return self.walk(name, self.deepest,
                         lambda n, below: self.frame(n) + max(below, default=0), set())

    def deepest_to_recursion(self, name):
        """Deepest stack below name at a call of the recursive function, or None."""
        def combine(n, below):
            reach = [b for b in below if b is not None]
            if self.recursive in self.callees(n):
                reach.append(0)
            return self.frame(n) + max(reach) if reach else None
        return self.walk(name, self.to_recursion, combine, set())


def check(frames, calls, entry, recursive, depth, reserve, margin):
    graph = Graph(frames, calls, recursive)
    plain = graph.deepest_from(entry)
    lead_in = graph.deepest_to_recursion(entry)
    worst = plain
    detail = f"no call of {recursive}"
    if lead_in is not None:
        level = graph.deepest_to_recursion(recursive)
        last = graph.deepest_from(recursive)
        if level is None:
            raise StackError(f"{recursive} does not recurse")
        nested = lead_in + depth * level + last
        detail = f"{lead_in} + {depth} levels of {level} + {last}"
        worst = max(plain, nested)
    budget = reserve - margin
    summary = f"stack: {worst} bytes at depth {depth} ({detail}); reserve {reserve} less {margin} for interrupts"
    if worst > budget:
        raise StackError(summary + ": does not fit")
    return summary


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reserve", type=int, required=True)
    parser.add_argument("--margin", type=int, required=True)
    parser.add_argument("--depth", type=int, required=True)
    parser.add_argument("--recursive", required=True, help="the plain name of the recursive function")
    parser.add_argument("--entry", required=True)
    parser.add_argument("--output", required=True, help="file that receives the summary")
    parser.add_argument("objects", nargs="+", help="object files; their .ci files lie beside them")
    args = parser.parse_args()
    try:
        frames, calls = read_graph(re.sub(r"\.o$", ".ci", o) for o in args.objects)
        recursive = next((n for n in frames if re.fullmatch(rf"_Z\d+{args.recursive}\w*", n)), args.recursive)
        summary = check(frames, calls, args.entry, recursive, args.depth, args.reserve, args.margin)
    except (StackError, OSError) as error:
        print(f"VEXIL.COM stack check failed: {error}", file=sys.stderr)
        return 1
    print(summary)
    pathlib.Path(args.output).write_text(summary + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
