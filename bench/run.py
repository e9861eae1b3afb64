#!/usr/bin/python3
"""VEXIL beside GNU make (-r) and ninja on generated, equivalent workloads, with floors: one
directory listing and one stat per file, and one stat per distinct name without any listing
(on one thread, and on the threads VEXIL uses), for the no-op workload; a bare
posix_spawn+wait loop for starting commands. The no-op also runs pinned to two processors
and to one, and a ladder of diamonds (two targets a level, each on both of the level below)
shows that no name is judged twice. For VEXIL.COM it counts the DOS calls of a no-op and
times the no-op in DOSBox against a reference VEXIL.COM. Prints the medians, the ratios
VEXIL/peer, the targets met or missed, and VEXIL's peak memory and instruction count.

usage: bench/run.py [VEXIL] [--scale X] [--profile] [--dos DIR] [--dos-reference COM]
  VEXIL     the vexil binary (default: build/vexil of this repository, a Release build)
  --scale   multiplies the number of timed rounds (0.2 for a quick look)
  --profile also prints callgrind's hottest functions of VEXIL for each workload
  --dos     the folder of VEXIL.COM and VEXCALLS.COM (default: build/src/os/dos)
  --dos-reference  an earlier VEXIL.COM to time the DOSBox no-op against (else not timed)

Runs are timed one process at a time, in rounds that take every tool in turn, so a noisy
machine disturbs all tools alike; the median of the rounds is reported.
"""
import argparse
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BENCH = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(BENCH)
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(REPO, "tests", "dos"))
import emulator  # noqa: E402  (the DOSBox start the emulator tests use)
MAX_MAKEFILE = 65535  # a makefile must stay below 64 KB
OLD = 1577836800  # 2020-01-01 00:00:00 UTC: every dependent
NEW = OLD + 3600  # an hour later: every target of the no-op workload
ENV = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}
PACKAGES = {"make": "make", "ninja": "ninja-build", "cc": "gcc", "valgrind": "valgrind", "time": "time",
            "taskset": "util-linux"}
LADDER_LEVELS = (12, 16, 20)
DOS_TARGETS = (60, 300)
STEP = 10  # seconds between the stamps of two levels of the ladder: more than DOS's grain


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


def ladder_dir(root, levels):
    """Targets aK and bK for K = 1..levels, each depending on both of level K-1; every file
    exists, each level newer than the one below, so all is up to date. aLEVELS comes first."""
    d = os.path.join(root, f"ladder{levels}")
    os.mkdir(d)
    vexil, gnu, ninja = [], [], ["rule t", "  command = ./T.EXE -c $in", ""]
    for k in range(levels, 0, -1):
        below = f"a{k - 1} b{k - 1}"
        for t in (f"a{k}", f"b{k}"):
            vexil += [f"{t} : {below}", f"\tT -c {t}"]
            gnu += [f"{t}: {below}", f"\t./T.EXE -c {t}"]
            ninja.append(f"build {t}: t {below}")
    ninja.append(f"default a{levels}")
    write(os.path.join(d, "makefile"), "\n".join(vexil) + "\n")
    write(os.path.join(d, "Makefile.gnu"), "\n".join(gnu) + "\n")
    write(os.path.join(d, "build.ninja"), "\n".join(ninja) + "\n")
    shutil.copy(os.path.join(root, "T.EXE"), d)
    for k in range(levels + 1):
        for t in (f"a{k}", f"b{k}"):
            touch(os.path.join(d, t), OLD + STEP * k)
    return d


def distinct_names(text):
    """The file names a makefile's rule lines name, each once, in order: what a no-op must
    stat, and all it must stat."""
    names = []
    for line in text.splitlines():
        if line.startswith("\t") or ":" not in line:
            continue
        target, _, dependents = line.partition(":")
        names += [target.strip()] + dependents.split()
    return list(dict.fromkeys(names))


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


def interleaved(labels, rounds, measure, warmup=0):
    """{label: [seconds]}: every round takes measure(label) of each label once, starting one
    further on; the warmup rounds before them are not kept."""
    times = {label: [] for label in labels}
    for r in range(warmup + rounds):
        for k in range(len(labels)):
            label = labels[(r + k) % len(labels)]
            elapsed = measure(label)
            if r >= warmup:
                times[label].append(elapsed)
    return times


def medians(commands, rounds, warmup=2):
    """commands: {label: (argv, cwd[, env])}, each run once a round."""
    def measure(label):
        elapsed, code = spawn(*commands[label])
        if code != 0:
            sys.exit(f"bench: {label} exited with {code}")
        return elapsed
    times = interleaved(list(commands), rounds, measure, warmup)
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


def check_up_to_date(vexil, make, ninja, d):
    banner_only = output_of([vexil], d)
    if "Already up to date" not in banner_only or "Halting" in banner_only:
        sys.exit(f"bench: VEXIL did work in {d}:\n{banner_only[:400]}")
    if "up to date" not in output_of([make, "-r", "-f", "Makefile.gnu"], d):
        sys.exit(f"bench: make did work in {d}")
    if "no work to do" not in output_of([ninja, "-n"], d):
        sys.exit(f"bench: ninja did work in {d}")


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


# ---- VEXIL.COM in DOSBox ------------------------------------------------------------------

class DosDrive:
    """A C: drive whose RUN.BAT runs one batch of commands and then leaves DONE.TXT."""

    def __init__(self, root):
        self.root = pathlib.Path(root)
        self.root.mkdir()

    def run(self, lines, timeout=600):
        (self.root / "DONE.TXT").unlink(missing_ok=True)
        batch = ["@echo off"] + lines + ["echo done>\\DONE.TXT"]
        (self.root / "RUN.BAT").write_bytes("\r\n".join(batch).encode("latin-1") + b"\r\n")
        work = self.root.parent / (self.root.name + "-work")
        work.mkdir(exist_ok=True)
        start = time.perf_counter()
        problem = emulator.start(work, self, timeout)
        if problem:
            sys.exit(f"bench: DOSBox: {problem}")
        return time.perf_counter() - start

    def finished(self):
        return (self.root / "DONE.TXT").exists()


def dos_graph(drive, count):
    """The no-op workload with count rules in folder Nnnn of the drive: VEXIL's graph."""
    folder = drive.root / f"N{count}"
    folder.mkdir()
    ids = [f"{i:04d}" for i in range(count)]
    write(folder / "MAKEFILE", vexil_graph(ids).replace("\n", "\r\n"))
    for i in ids:
        touch(folder / f"C{i}", OLD)
        touch(folder / f"O{i}", NEW)
    return folder.name


def dos_measures(dos_dir, reference, rounds):
    """{N: DOS calls of the N-target no-op}, and the DOSBox time of the 300-target no-op
    relative to the reference VEXIL.COM's (None without one)."""
    calls_com = pathlib.Path(dos_dir) / "VEXCALLS.COM"
    if not calls_com.exists():
        return None, None
    with tempfile.TemporaryDirectory(prefix="vexil-bench-dos-") as root:
        drive = DosDrive(pathlib.Path(root) / "c")
        shutil.copy(calls_com, drive.root / "VEXCALLS.COM")
        shutil.copy(pathlib.Path(dos_dir) / "VEXIL.COM", drive.root / "VEXIL.COM")
        folders = {n: dos_graph(drive, n) for n in DOS_TARGETS}
        drive.run([line for n, f in folders.items() for line in (f"cd \\{f}", f"\\VEXCALLS.COM >\\CALLS{n}.TXT")])
        calls = {}
        for n in DOS_TARGETS:
            found = re.search(rb"DOS calls: (\d+)", (drive.root / f"CALLS{n}.TXT").read_bytes())
            calls[n] = int(found.group(1)) if found else None
        if not reference:
            return calls, None
        shutil.copy(reference, drive.root / "BEFORE.COM")
        # Each start of the emulator runs the no-op twenty times, or nothing, so that the
        # emulator's own start cancels out; the starts are interleaved like every workload.
        runs = 20
        batches = {"VEXIL.COM": [f"cd \\{folders[300]}"] + ["\\VEXIL.COM >NUL"] * runs,
                   "BEFORE.COM": [f"cd \\{folders[300]}"] + ["\\BEFORE.COM >NUL"] * runs,
                   "none": [f"cd \\{folders[300]}"]}
        times = interleaved(list(batches), rounds, lambda label: drive.run(batches[label]))
        empty = statistics.median(times["none"])
        now, before = (statistics.median(times[k]) - empty for k in ("VEXIL.COM", "BEFORE.COM"))
        return calls, now / before if before > 0 else None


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
        self.stat_names = os.path.join(root, "stat_names")
        compile_c("stat_names.c", self.stat_names)
        self.ids = rule_ids()
        self.graph_text, self.comments_text = vexil_graph(self.ids), comments_makefile()
        self.noop = graph_dir(root, "noop", self.ids, targets_exist=True)
        self.names = os.path.join(root, "names.txt")
        write(self.names, "\n".join(distinct_names(self.graph_text)) + "\n")
        self.ladders = {n: ladder_dir(root, n) for n in LADDER_LEVELS}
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
        for d in self.ladders.values():
            output_of([ninja, f"-j{os.cpu_count()}"], d)
            check_up_to_date(vexil, make, ninja, d)
        check_workloads(vexil, make, ninja, self.noop, self.stale, len(self.ids))
        cpus = sorted(os.sched_getaffinity(0))
        self.pinned = {k: [shutil.which("taskset"), "-c", ",".join(map(str, cpus[:k]))] for k in (1, 2)}


def time_workloads(s, rounds):
    v = s.vexil
    t = {}
    t["1"] = medians({"vexil": ([v], s.noop), "make": (s.gnu, s.noop), "ninja": ([s.ninja], s.noop),
                      "floor": ([s.stat_floor], s.noop), "empty": ([os.path.join(s.noop, "T.EXE")], s.noop),
                      "names1": ([s.stat_names, s.names], s.noop),
                      "names": ([s.stat_names, s.names, "threads"], s.noop)},
                     rounds(150))
    t["empty"] = {"vexil": t["1"].pop("empty")}
    t["1/names1"] = {"floor": t["1"].pop("names1")}
    t["1/names"] = {"floor": t["1"].pop("names")}
    t["1/names1"]["vexil"] = t["1/names"]["vexil"] = t["1"]["vexil"]
    for k, pin in s.pinned.items():
        t[f"1@{k}"] = medians({"vexil": (pin + [v], s.noop), "make": (pin + s.gnu, s.noop),
                               "ninja": (pin + [s.ninja], s.noop),
                               "floor": (pin + [s.stat_names, s.names], s.noop)}, rounds(100))
    for n, d in s.ladders.items():
        t[f"ladder{n}"] = medians({"vexil": ([v], d), "make": (s.gnu, d), "ninja": ([s.ninja], d)}, rounds(100))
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
    print(table([("1  no-op, all up to date", t["1"]),
                 ("1  ... floor: a stat per name, no listing, 1 thread", t["1/names1"]),
                 ("1  ... floor: the same on VEXIL's threads", t["1/names"]),
                 ("1  no-op on 2 CPUs (floor: 1 thread)", t["1@2"]),
                 ("1  no-op on 1 CPU (floor: 1 thread)", t["1@1"])]
                + [(f"L  ladder of {n} levels, up to date", t[f"ladder{n}"]) for n in LADDER_LEVELS]
                + [("2  all out of date (whole run)", t["2"]),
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
    calls, dos_ratio = s.dos
    if calls:
        print("VEXIL.COM no-op: " + "; ".join(f"{n} targets {c} DOS calls (2N+10 = {2 * n + 10})"
                                               for n, c in calls.items()))
    if dos_ratio is not None:
        print(f"VEXIL.COM no-op of 300 targets in DOSBox: {dos_ratio:.3f} of the reference's time")
    print()
    print("targets:")
    two, one, top = t["1@2"], t["1@1"], t[f"ladder{LADDER_LEVELS[-1]}"]
    print(f"  1  no-op at most 0.40 of make -r: {t1['vexil'] / t1['make']:.3f}  {verdict(t1['vexil'] <= 0.40 * t1['make'])}; "
          f"at most 0.35 of ninja: {t1['vexil'] / t1['ninja']:.3f}  {verdict(t1['vexil'] <= 0.35 * t1['ninja'])}")
    print(f"  1  on 2 CPUs at most 0.65 of make -r: {two['vexil'] / two['make']:.3f}  "
          f"{verdict(two['vexil'] <= 0.65 * two['make'])}")
    print(f"  1  on 1 CPU within 1.2x the no-listing floor: {one['vexil'] / one['floor']:.3f}x  "
          f"{verdict(one['vexil'] <= 1.2 * one['floor'])}")
    print(f"  L  ladder of {LADDER_LEVELS[-1]} levels within 2x make -r: {top['vexil'] / top['make']:.3f}x  "
          f"{verdict(top['vexil'] <= 2 * top['make'])}")
    print(f"  1  at most 5 M instructions: {ir_noop / 1e6:.2f} M  {verdict(ir_noop <= 5e6)}")
    if calls:
        print("  D  at most 2N+10 DOS calls: " + ", ".join(f"N={n}: {c}" for n, c in calls.items()) + "  "
              + verdict(all(c is not None and c <= 2 * n + 10 for n, c in calls.items())))
    if dos_ratio is not None:
        print(f"  D  DOSBox no-op at 300 targets at most 0.35 of the reference: {dos_ratio:.3f}  "
              f"{verdict(dos_ratio <= 0.35)}")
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
    parser.add_argument("--dos", default=os.path.join(REPO, "build", "src", "os", "dos"))
    parser.add_argument("--dos-reference")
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
        s.dos = dos_measures(args.dos, args.dos_reference, max(3, round(5 * args.scale))) if shutil.which("dosbox") \
            else (None, None)
        report(s, t)
        if args.profile:
            profile(s)
        os.chdir(REPO)


if __name__ == "__main__":
    main()
