#!/usr/bin/python3
"""VEXIL beside GNU make (-r) and ninja on generated, equivalent workloads, with floors: one
directory listing and one stat per file for the no-op workload, a bare posix_spawn+wait
loop for starting commands. Prints the medians, the ratios VEXIL/peer, the targets met or
missed, and VEXIL's peak memory and instruction count.

usage: bench/run.py [VEXIL] [--scale X] [--profile]
  VEXIL     the vexil binary (default: build/vexil of this repository, a Release build)
  --scale   multiplies the number of timed rounds (0.2 for a quick look)
  --profile also prints callgrind's hottest functions of VEXIL for each workload

Runs are timed one process at a time, in rounds that take every tool in turn, so a noisy
machine disturbs all tools alike; the median of the rounds is reported.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BENCH = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(BENCH)
MAX_MAKEFILE = 65535  # a makefile must stay below 64 KB
OLD = 1577836800  # 2020-01-01 00:00:00 UTC: every dependent
NEW = OLD + 3600  # an hour later: every target of the no-op workload
ENV = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}
PACKAGES = {"make": "make", "ninja": "ninja-build", "cc": "gcc", "valgrind": "valgrind", "time": "time"}


# ---- workloads ----------------------------------------------------------------------------

def rule_ids():
    """The most rules oNNNN : cNNNN, one command each, whose makefile stays within the limit."""
    per_rule = len(" o0000") + len("o0000 : c0000\n\tT -c c0000\n")
    count = (MAX_MAKEFILE - len("all :\n")) // per_rule
    return [f"{i:04d}" for i in range(count)]


def vexil_graph(ids):
    lines = ["all :" + "".join(f" o{i}" for i in ids)]
    for i in ids:
        lines += [f"o{i} : c{i}", f"\tT -c c{i}"]
    return "\n".join(lines) + "\n"


def make_graph(ids):
    lines = ["all:" + "".join(f" o{i}" for i in ids)]
    for i in ids:
        lines += [f"o{i}: c{i}", f"\t./T.EXE -c c{i}"]
    return "\n".join(lines) + "\n"


def ninja_graph(ids):
    lines = ["rule t", "  command = ./T.EXE -c $in", ""]
    lines += [f"build o{i}: t c{i}" for i in ids]
    lines += ["build all: phony" + "".join(f" o{i}" for i in ids), "default all"]
    return "\n".join(lines) + "\n"


def comments_makefile():
    """One rule, then comment lines and blank lines joined by continuations, up to the limit."""
    head = "all : c0000\n"
    block = ("# A comment runs to the end of its line, and the loader drops all of it.\n"
             "        \\\n"
             "    \\\n")
    count = (MAX_MAKEFILE - len(head)) // len(block)
    return head + block * count


def many_variables(count):
    """An environment of count variables beside ENV, names short enough for the kernel's limit."""
    return dict(ENV, **{f"V{i}": "1" for i in range(count)})


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def touch(path, stamp):
    open(path, "a").close()
    os.utime(path, (stamp, stamp))


def compile_c(source, output):
    base = ["cc", "-O2", "-o", output, os.path.join(BENCH, source)]
    # A static program starts fastest, so the launcher's own cost stands out the most.
    if subprocess.run(base + ["-static"], capture_output=True).returncode != 0:
        subprocess.run(base, check=True)


def graph_dir(root, name, ids, targets_exist):
    d = os.path.join(root, name)
    os.mkdir(d)
    write(os.path.join(d, "makefile"), vexil_graph(ids))
    write(os.path.join(d, "Makefile.gnu"), make_graph(ids))
    write(os.path.join(d, "build.ninja"), ninja_graph(ids))
    shutil.copy(os.path.join(root, "T.EXE"), d)
    for i in ids:
        touch(os.path.join(d, f"c{i}"), OLD)
        if targets_exist:
            touch(os.path.join(d, f"o{i}"), NEW)
    return d


def parse_dir(root, name, text):
    """A makefile beside the one file its run needs, so the run is little but the parse."""
    d = os.path.join(root, name)
    os.mkdir(d)
    write(os.path.join(d, "makefile"), text)
    touch(os.path.join(d, "c0000"), OLD)
    return d


# ---- running and timing -------------------------------------------------------------------

def spawn(argv, cwd, env=ENV):
    """Runs argv in cwd with output discarded; returns (seconds, exit code)."""
    devnull = os.open(os.devnull, os.O_RDWR)
    actions = [(os.POSIX_SPAWN_DUP2, devnull, fd) for fd in (0, 1, 2)]
    os.chdir(cwd)
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter_ns() - start) / 1e9
    os.close(devnull)
    return elapsed, os.waitstatus_to_exitcode(status)


def output_of(argv, cwd):
    done = subprocess.run(argv, cwd=cwd, env=ENV, capture_output=True, text=True, errors="replace")
    if done.returncode != 0:
        sys.exit(f"bench: {' '.join(argv)} failed in {cwd}:\n{done.stdout}{done.stderr}")
    return done.stdout + done.stderr


def medians(commands, rounds, warmup=2):
    """commands: {label: (argv, cwd[, env])}. Every round runs each once, starting one further on."""
    labels = list(commands)
    times = {label: [] for label in labels}
    for r in range(warmup + rounds):
        for k in range(len(labels)):
            label = labels[(r + k) % len(labels)]
            elapsed, code = spawn(*commands[label])
            if code != 0:
                sys.exit(f"bench: {label} exited with {code}")
            if r >= warmup:
                times[label].append(elapsed)
    return {label: statistics.median(t) for label, t in times.items()}


def peak_rss(argv, cwd):
    """Maximum resident set in KiB. Taken by GNU time, a small process, since a child's
    maximum counts the pages of its parent before the exec."""
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, cwd=cwd, env=ENV,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(done.stderr.strip().splitlines()[-1])


def instructions(argv, cwd, out_file):
    done = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}"] + argv,
                          cwd=cwd, env=ENV, capture_output=True, text=True)
    found = re.search(r"Collected : (\d+)", done.stderr)
    if done.returncode != 0 or not found:
        sys.exit(f"bench: callgrind failed:\n{done.stderr}")
    return int(found.group(1))


def hot_spots(out_file, lines=14):
    done = subprocess.run(["callgrind_annotate", "--inclusive=no", out_file], capture_output=True, text=True)
    rows = [l for l in done.stdout.splitlines() if re.match(r"\s*[\d,]+ \(", l)]
    return "\n".join(rows[:lines])


# ---- checks that each workload is what it claims ------------------------------------------

def command_lines(output):
    """The number of echoed commands in a tool's output."""
    return len(re.findall(r"T\.EXE -c c\d{4}", output, re.IGNORECASE))


def check_workloads(vexil, make, ninja, w1, w2, count):
    banner_only = output_of([vexil], w1)
    if command_lines(banner_only) or "Halting" in banner_only:
        sys.exit(f"bench: VEXIL did work in the no-op workload:\n{banner_only[:400]}")
    if "Nothing to be done" not in output_of([make, "-r", "-f", "Makefile.gnu"], w1):
        sys.exit("bench: make did work in the no-op workload")
    if "no work to do" not in output_of([ninja, "-n"], w1):
        sys.exit("bench: ninja did work in the no-op workload")
    launched = {
        "VEXIL": command_lines(output_of([vexil], w2)),
        "make": command_lines(output_of([make, "-r", "-f", "Makefile.gnu"], w2)),
        "ninja": command_lines(output_of([ninja, "-j1"], w2)),
    }
    for tool, n in launched.items():
        if n != count:
            sys.exit(f"bench: {tool} ran {n} commands in the out-of-date workload, not {count}")


# ---- report -------------------------------------------------------------------------------

def fmt(seconds):
    if seconds is None:
        return "-"
    if seconds >= 1:
        return f"{seconds:.3f} s"
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.2f} ms"
    return f"{seconds * 1e6:.1f} us"


def ratio(a, b):
    return f"{a / b:.3f}" if a is not None and b else "-"


def table(rows):
    header = ("workload", "VEXIL", "make -r", "ninja", "floor", "/make", "/ninja", "/floor")
    lines = [header]
    for name, t in rows:
        v, m, n, f = (t.get(k) for k in ("vexil", "make", "ninja", "floor"))
        lines.append((name, fmt(v), fmt(m), fmt(n), fmt(f), ratio(v, m), ratio(v, n), ratio(v, f)))
    widths = [max(len(line[i]) for line in lines) for i in range(len(header))]
    return "\n".join("  ".join(c.ljust(w) if i == 0 else c.rjust(w) for i, (c, w) in enumerate(zip(line, widths)))
                     for line in lines)


def verdict(ok):
    return "met" if ok else "MISSED"


class Setup:
    """The generated workloads, their helper programs and the tools, in one temporary root."""

    def __init__(self, root, vexil, make, ninja):
        self.vexil, self.make, self.ninja = vexil, make, ninja
        self.gnu = [make, "-r", "-f", "Makefile.gnu"]
        compile_c("nothing.c", os.path.join(root, "T.EXE"))
        self.spawn_floor = os.path.join(root, "spawn_floor")
        compile_c("spawn_floor.c", self.spawn_floor)
        self.stat_floor = os.path.join(root, "stat_floor")
        compile_c("stat_floor.c", self.stat_floor)
        self.ids = rule_ids()
        self.graph_text, self.comments_text = vexil_graph(self.ids), comments_makefile()
        self.noop = graph_dir(root, "noop", self.ids, targets_exist=True)
        self.stale = graph_dir(root, "stale", self.ids, targets_exist=False)
        self.comments = parse_dir(root, "comments", self.comments_text)
        write(os.path.join(self.comments, "Makefile.gnu"), self.comments_text.replace("all : ", "all: "))
        self.parse = {"graph": parse_dir(root, "parse-graph", self.graph_text),
                      "comments": parse_dir(root, "parse-comments", self.comments_text),
                      "floor": parse_dir(root, "parse-floor", "all : c0000\n")}
        self.callgrind = os.path.join(root, "callgrind")
        os.mkdir(self.callgrind)
        # ninja wants its log to call a target up to date: one real build records it.
        output_of([ninja, f"-j{os.cpu_count()}"], self.noop)
        check_workloads(vexil, make, ninja, self.noop, self.stale, len(self.ids))


def time_workloads(s, rounds):
    v = s.vexil
    t = {}
    t["1"] = medians({"vexil": ([v], s.noop), "make": (s.gnu, s.noop), "ninja": ([s.ninja], s.noop),
                      "floor": ([s.stat_floor], s.noop), "empty": ([os.path.join(s.noop, "T.EXE")], s.noop)},
                     rounds(150))
    t["empty"] = {"vexil": t["1"].pop("empty")}
    t["2"] = medians({"vexil": ([v], s.stale), "make": (s.gnu, s.stale), "ninja": ([s.ninja, "-j1"], s.stale),
                      "floor": ([s.spawn_floor, str(len(s.ids)), "./T.EXE"], s.stale)}, rounds(7), warmup=1)
    t["2/command"] = {k: x / len(s.ids) for k, x in t["2"].items()}
    t["3a"] = medians({"vexil": ([v, "-n"], s.noop), "make": (s.gnu + ["-n"], s.noop),
                       "ninja": ([s.ninja, "-n"], s.noop)}, rounds(150))
    t["3b"] = medians({"vexil": ([v, "-n"], s.comments), "make": (s.gnu + ["-n"], s.comments)}, rounds(150))
    t["parse"] = medians({k: ([v, "-n", "c0000"], d) for k, d in s.parse.items()}, rounds(300))
    t["env"] = medians({n: ([v, "-n", "c0000"], s.parse["floor"], many_variables(n)) for n in (10_000, 100_000)},
                       rounds(30))
    return t


def report(s, t):
    print()
    print(table([("1  no-op, all up to date", t["1"]), ("2  all out of date (whole run)", t["2"]),
                 ("2  ... per command", t["2/command"]), ("3a -n, the 64 KB graph, up to date", t["3a"]),
                 ("3b -n, 64 KB of comments and continuations", t["3b"]),
                 ("   a process that does nothing (T.EXE)", t["empty"])]))

    ir_noop = instructions([s.vexil], s.noop, os.path.join(s.callgrind, "noop.out"))
    ir = {k: instructions([s.vexil, "-n", "c0000"], d, os.path.join(s.callgrind, f"{k}.out"))
          for k, d in s.parse.items()}
    rss = max(peak_rss([s.vexil], s.noop) for _ in range(5))
    print()
    print(f"VEXIL no-op (workload 1): peak RSS {rss} KiB; {ir_noop:,} instructions (callgrind)")
    tp = t["parse"]
    throughput = {}
    for kind, size in (("graph", len(s.graph_text)), ("comments", len(s.comments_text))):
        parse_time = tp[kind] - tp["floor"]
        throughput[kind] = size / parse_time / 1e6 if parse_time > 0 else float("inf")
        print(f"parse of the {kind} makefile: {fmt(parse_time)} beyond a one-rule makefile "
              f"({fmt(tp['floor'])}), {throughput[kind]:.0f} MB/s; "
              f"{(ir[kind] - ir['floor']) / size:.1f} instructions per byte")

    t1, t2 = t["1"], t["2"]
    faster = min(t1["make"], t1["ninja"])
    print()
    print("targets:")
    print(f"  1  at most 1/3 of the faster peer: {t1['vexil'] / faster:.3f} of it  "
          f"{verdict(t1['vexil'] <= faster / 3)}  (the listing-and-stat floor is "
          f"{t1['floor'] / faster:.3f} of it)")
    print(f"  2  within 1.2x the posix_spawn floor per command: {t2['vexil'] / t2['floor']:.3f}x  "
          f"{verdict(t2['vexil'] <= 1.2 * t2['floor'])}")
    print(f"  3  parse above 200 MB/s: graph {throughput['graph']:.0f}, comments {throughput['comments']:.0f}  "
          f"{verdict(min(throughput.values()) > 200)}")
    te = t["env"]
    print(f"  4  start-up with 100,000 variables at most 10x that with 10,000 ({fmt(te[10_000])}): "
          f"{te[100_000] / te[10_000]:.2f}x  {verdict(te[100_000] <= 10 * te[10_000])}")


def profile(s):
    instructions([s.vexil], s.stale, os.path.join(s.callgrind, "stale.out"))
    for name in ("noop", "stale", "graph", "comments"):
        print(f"\nhot spots of VEXIL, {name} (self instructions):")
        print(hot_spots(os.path.join(s.callgrind, f"{name}.out")))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("vexil", nargs="?", default=os.path.join(REPO, "build", "vexil"))
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--profile", action="store_true")
    args = parser.parse_args()
    vexil = os.path.abspath(args.vexil)
    if not os.access(vexil, os.X_OK):
        sys.exit(f"bench: no vexil binary at {vexil}; build it (Release) or name it")
    tools = {name: shutil.which(name) for name in PACKAGES}
    missing = [PACKAGES[name] for name, path in tools.items() if not path]
    if missing:
        sys.exit(f"bench: missing tools; apt-get install {' '.join(missing)}")

    with tempfile.TemporaryDirectory(prefix="vexil-bench-") as root:
        s = Setup(root, vexil, tools["make"], tools["ninja"])
        print(f"VEXIL {vexil}; {len(s.ids)} rules, makefile of {len(s.graph_text)} bytes; "
              f"comments makefile of {len(s.comments_text)} bytes; {os.cpu_count()} cores", flush=True)
        t = time_workloads(s, lambda n: max(3, round(n * args.scale)))
        report(s, t)
        if args.profile:
            profile(s)
        os.chdir(REPO)


if __name__ == "__main__":
    main()
