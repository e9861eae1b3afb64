#!/usr/bin/python3
"""VEXIL beside GNU make (-r) and ninja on generated, equivalent workloads, and beside the
floors of the work each one needs. The no-op over the largest makefile VEXIL holds (2,047
rules) stands beside the one-thread no-listing floor (one stat per distinct name, as
written, on one thread) and the best parallel floor (the same shared by as many pinned
threads as help), and runs pinned to two processors (beside the same floor on two threads)
and to one (beside the one-thread floor); a 200-rule graph runs beside 0 and 40,000
unrelated files, 1,600 rules over 50 folders, full builds of 1,000 and 2,000 commands
beside a bare posix_spawn+wait loop, and ladders of diamonds (two targets a level, each
on both of the level below) of growing height. For VEXIL.COM it counts the DOS calls of a
no-op, times the no-op in DOSBox against a reference VEXIL.COM and counts the instructions
and disk reads of no-ops under FreeDOS (bench/freedos_costs.py). The no-op also runs with the
read-ahead switched off, and beside a reference vexil when one is given. Prints the medians, the
ratios VEXIL/peer (medians of the ratios within each round), the targets met or missed,
and VEXIL's peak memory and instruction counts.

usage: bench/run.py [VEXIL] [--reference VEXIL] [--scale X] [--profile] [--dos DIR]
                    [--dos-reference COM]
  VEXIL     the vexil binary (default: build/vexil of this repository, a Release build)
  --reference  an earlier vexil to time the no-op against, in the same rounds
  --scale   multiplies the number of timed rounds (0.2 for a quick look)
  --profile also prints callgrind's hottest functions of VEXIL for each workload
  --dos     the folder of VEXIL.COM and VEXCALLS.COM (default: src/os/dos of VEXIL's build)
  --dos-reference  an earlier VEXIL.COM to time the DOSBox no-op against (else not timed)
  --freedos the FreeDOS kernel and FreeCOM (default: ../shared/dos/freedos beside the
            repository, or VEXIL_FREEDOS), for the no-op's instructions under FreeDOS

Runs are timed one process at a time, in rounds that take every tool in turn, starting one
further on each round, so a noisy machine disturbs all tools alike. A pinned run pins the
benchmark itself, which its children inherit, so no pinning tool is timed.
"""
import argparse
import contextlib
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
import freedos_costs as freedos  # noqa: E402  (VEXIL.COM's costs under FreeDOS)
MAX_MAKEFILE = 65535  # a makefile must stay below 64 KB
OLD = 1577836800  # 2020-01-01 00:00:00 UTC: every dependent
NEW = OLD + 3600  # an hour later: every target of the no-op workloads
ENV = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}
PACKAGES = {"make": "make", "ninja": "ninja-build", "cc": "gcc", "valgrind": "valgrind", "time": "time"}
SMALL_RULES = 200
UNRELATED = 40_000
FOLDER_RULES, FOLDERS = 1_600, 50
BUILDS = (1_000, 2_000)
LADDER_LEVELS = (100, 200, 400, 800)
DOS_TARGETS = (60, 300)
STEP = 10  # seconds between the stamps of two levels of the ladder: more than DOS's grain


# ---- workloads ----------------------------------------------------------------------------

def rule_ids(count=None):
    """count rules oNNNN : cNNNN, or the most, one command each, whose makefile stays within
    the limit."""
    if count is None:
        per_rule = len(" o0000") + len("o0000 : c0000\n\tT -c c0000\n")
        count = (MAX_MAKEFILE - len("all :\n")) // per_rule
    return [f"{i:04d}" for i in range(count)]


def plain(i):
    return f"c{i}"


def in_folder(i):
    """The dependent of rule i of the folders workload: FOLDERS folders, in turn."""
    return f"d{int(i) % FOLDERS:02d}/c{i}"


def vexil_graph(ids, dependent=plain):
    lines = ["all :" + "".join(f" o{i}" for i in ids)]
    for i in ids:
        lines += [f"o{i} : {dependent(i)}", f"\tT -c {dependent(i)}"]
    return "\n".join(lines) + "\n"


def make_graph(ids, dependent=plain):
    lines = ["all:" + "".join(f" o{i}" for i in ids)]
    for i in ids:
        lines += [f"o{i}: {dependent(i)}", f"\t./T.EXE -c {dependent(i)}"]
    return "\n".join(lines) + "\n"


def ninja_graph(ids, dependent=plain):
    lines = ["rule t", "  command = ./T.EXE -c $in", ""]
    lines += [f"build o{i}: t {dependent(i)}" for i in ids]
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
    base = ["cc", "-O2", "-o", output, os.path.join(BENCH, source), "-lpthread"]
    # A static program starts fastest, so the launcher's own cost stands out the most.
    if subprocess.run(base + ["-static"], capture_output=True).returncode != 0:
        subprocess.run(base, check=True)


def graph_dir(root, name, ids, targets_exist, dependent=plain, unrelated=0):
    d = os.path.join(root, name)
    os.mkdir(d)
    write(os.path.join(d, "makefile"), vexil_graph(ids, dependent))
    write(os.path.join(d, "Makefile.gnu"), make_graph(ids, dependent))
    write(os.path.join(d, "build.ninja"), ninja_graph(ids, dependent))
    shutil.copy(os.path.join(root, "T.EXE"), d)
    for i in ids:
        path = os.path.join(d, dependent(i))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        touch(path, OLD)
        if targets_exist:
            touch(os.path.join(d, f"o{i}"), NEW)
    for k in range(unrelated):
        touch(os.path.join(d, f"u{k:05d}"), OLD)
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


@contextlib.contextmanager
def pinned(cpus):
    """The benchmark itself, and so every process it starts, on cpus only."""
    saved = os.sched_getaffinity(0)
    os.sched_setaffinity(0, cpus)
    try:
        yield
    finally:
        os.sched_setaffinity(0, saved)


def interleaved(labels, rounds, measure, warmup=0):
    """{label: [seconds of each round]}: every round takes measure(label) of each label once,
    starting one further on; the warmup rounds before them are not kept."""
    times = {label: [] for label in labels}
    for r in range(warmup + rounds):
        for k in range(len(labels)):
            label = labels[(r + k) % len(labels)]
            elapsed = measure(label)
            if r >= warmup:
                times[label].append(elapsed)
    return times


class Rounds:
    """The times of interleaved rounds: medians of each label, and medians of the ratios of
    two labels within each round."""

    def __init__(self, commands, rounds, warmup=2):
        """commands: {label: (argv, cwd[, env])}, each run once a round."""
        def measure(label):
            elapsed, code = spawn(*commands[label])
            if code != 0:
                sys.exit(f"bench: {label} exited with {code}")
            return elapsed
        self.times = interleaved(list(commands), rounds, measure, warmup)

    def median(self, label):
        return statistics.median(self.times[label])

    def ratio(self, a, b):
        return statistics.median(x / y for x, y in zip(self.times[a], self.times[b]))

    def best(self, labels):
        """Of labels, the one of the lowest median."""
        return min(labels, key=self.median)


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
    return len(re.findall(r"T\.EXE -c (d\d\d/)?c\d{4}", output, re.IGNORECASE))


def check_up_to_date(vexil, make, ninja, d):
    """Each tool finds nothing to do in d: VEXIL prints its banner and at most the message
    for a target up to date."""
    lines = output_of([vexil], d).splitlines()
    if any(not (l.startswith("VEXIL Make Utility") or l.endswith("Already up to date")) for l in lines):
        sys.exit(f"bench: VEXIL did work in {d}:\n{lines[:5]}")
    gnu = output_of([make, "-r", "-f", "Makefile.gnu"], d)
    if "up to date" not in gnu and "Nothing to be done" not in gnu:
        sys.exit(f"bench: make did work in {d}")
    if "no work to do" not in output_of([ninja, "-n"], d):
        sys.exit(f"bench: ninja did work in {d}")


def check_builds(vexil, make, ninja, d, count):
    launched = {
        "VEXIL": command_lines(output_of([vexil], d)),
        "make": command_lines(output_of([make, "-r", "-f", "Makefile.gnu"], d)),
        "ninja": command_lines(output_of([ninja, "-j1"], d)),
    }
    for tool, n in launched.items():
        if n != count:
            sys.exit(f"bench: {tool} ran {n} commands in {d}, not {count}")


# ---- report -------------------------------------------------------------------------------

def fmt(seconds):
    if seconds is None:
        return "-"
    if seconds >= 1:
        return f"{seconds:.3f} s"
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.2f} ms"
    return f"{seconds * 1e6:.1f} us"


def table(rows):
    """rows: (name, Rounds, {column: label}) with columns vexil, make, ninja, floor; the
    ratios are VEXIL's to each, medians of the ratios within a round."""
    header = ("workload", "VEXIL", "make -r", "ninja", "floor", "/make", "/ninja", "/floor")
    lines = [header]
    for name, r, labels in rows:
        cells = [fmt(r.median(labels[k])) if k in labels else "-" for k in ("vexil", "make", "ninja", "floor")]
        ratios = [f"{r.ratio(labels['vexil'], labels[k]):.3f}" if k in labels else "-"
                  for k in ("make", "ninja", "floor")]
        lines.append((name, *cells, *ratios))
    widths = [max(len(line[i]) for line in lines) for i in range(len(header))]
    return "\n".join("  ".join(c.ljust(w) if i == 0 else c.rjust(w) for i, (c, w) in enumerate(zip(line, widths)))
                     for line in lines)


def verdict(ok):
    return "met" if ok else "MISSED"


def target(text, value, ok):
    print(f"  {text}: {value}  {verdict(ok)}")


# ---- VEXIL.COM in DOSBox ------------------------------------------------------------------

class DosDrive:
    """A C: drive whose RUN.BAT runs one batch of commands and then leaves DONE.TXT."""

    boots = False  # DOSBox's own DOS runs it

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


def dos_call_bound(count):
    """The most DOS calls the no-op of count targets may make: one per entry of its folder
    (the makefile and two files a target), plus N+10."""
    return (2 * count + 1) + count + 10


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


# Sectors a cluster of the FreeDOS floppy holds in the second measure: 4 KB, 128 entries of a
# folder, as on a hard disk (the first takes the tests' 2.88 MB floppy, two sectors).
LARGE_CLUSTERS = 8


def freedos_rows():
    """The workloads of bench/freedos_costs.py that the report shows: no-ops and start-ups."""
    return [w for w in freedos.workloads(0)
            if w.name in ("N50", "N300", "N600", "N600U", "T500", "T1000", "E128", "E1280")]


def freedos_measures(dos_dir, folder):
    """({workload: (instructions, disk reads, ...)} under FreeDOS, or None; why it was skipped)."""
    assets = freedos.freedos_folder(folder)
    kit = pathlib.Path(dos_dir).parents[2] / "tests" / "kit" / "dos"
    if not shutil.which("dosbox") or not assets or not (kit / "HARNESS.COM").exists():
        return None, "no dosbox, no FreeDOS kernel and FreeCOM (--freedos, VEXIL_FREEDOS), or no test kit"
    costs = freedos.measure(pathlib.Path(dos_dir), kit, assets, freedos_rows())
    large = [w for w in freedos_rows() if w.name in ("N300", "N600", "N600U")]
    costs.update({f"{name}/4K": cost for name, cost in
                  freedos.measure(pathlib.Path(dos_dir), kit, assets, large, LARGE_CLUSTERS).items()})
    return costs, ""


class Setup:
    """The generated workloads, their helper programs and the tools, in one temporary root."""

    def __init__(self, root, vexil, make, ninja, reference=None):
        self.vexil, self.make, self.ninja, self.reference = vexil, make, ninja, reference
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
        small = rule_ids(SMALL_RULES)
        self.files = {n: graph_dir(root, f"files{n}", small, True, unrelated=n) for n in (0, UNRELATED)}
        self.folders = graph_dir(root, "folders", rule_ids(FOLDER_RULES), True, dependent=in_folder)
        self.ladders = {n: ladder_dir(root, n) for n in LADDER_LEVELS}
        self.builds = {n: graph_dir(root, f"build{n}", rule_ids(n), targets_exist=False) for n in BUILDS}
        self.comments = parse_dir(root, "comments", self.comments_text)
        write(os.path.join(self.comments, "Makefile.gnu"), self.comments_text.replace("all : ", "all: "))
        self.parse = {"graph": parse_dir(root, "parse-graph", self.graph_text),
                      "comments": parse_dir(root, "parse-comments", self.comments_text),
                      "floor": parse_dir(root, "parse-floor", "all : c0000\n")}
        self.callgrind = os.path.join(root, "callgrind")
        os.mkdir(self.callgrind)
        # ninja wants its log to call a target up to date: one real build records it.
        for d in [self.noop, self.folders, *self.files.values(), *self.ladders.values()]:
            output_of([ninja, f"-j{os.cpu_count()}"], d)
            check_up_to_date(vexil, make, ninja, d)
        for n, d in self.builds.items():
            check_builds(vexil, make, ninja, d, n)
        self.cpus = sorted(os.sched_getaffinity(0))
        # The thread counts of the parallel floor, up to every processor.
        self.threads = sorted({k for k in (2, 4, 8, 16) if k < len(self.cpus)} | {len(self.cpus)})


def time_workloads(s, rounds):
    v = s.vexil
    t = {}
    floors = {f"threads{k}": ([s.stat_names, s.names, str(k)], s.noop) for k in s.threads}
    others = {"vexil off": ([v], s.noop, {**ENV, "VEXIL_READ_AHEAD": "off"})}
    if s.reference:
        others["reference"] = ([s.reference], s.noop)
    t["noop"] = Rounds({"vexil": ([v], s.noop), "make": (s.gnu, s.noop), "ninja": ([s.ninja], s.noop), **others,
                        "threads1": ([s.stat_names, s.names, "1"], s.noop), "listing": ([s.stat_floor], s.noop),
                        "empty": ([os.path.join(s.noop, "T.EXE")], s.noop), **floors}, rounds(150))
    t["best"] = t["noop"].best(list(floors))
    for k, floor in ((2, "2"), (1, "1")):
        with pinned(s.cpus[:k]):
            t[f"noop@{k}"] = Rounds({"vexil": ([v], s.noop), "make": (s.gnu, s.noop), "ninja": ([s.ninja], s.noop),
                                     "floor": ([s.stat_names, s.names, floor], s.noop)}, rounds(100))
    t["files"] = Rounds({f"{k}{n}": (argv, d) for n, d in s.files.items()
                         for k, argv in (("vexil", [v]), ("make", s.gnu), ("ninja", [s.ninja]))}, rounds(100))
    t["folders"] = Rounds({"vexil": ([v], s.folders), "make": (s.gnu, s.folders), "ninja": ([s.ninja], s.folders)},
                          rounds(100))
    for n, d in s.ladders.items():
        t[f"ladder{n}"] = Rounds({"vexil": ([v], d), "make": (s.gnu, d), "ninja": ([s.ninja], d)}, rounds(60))
    for n, d in s.builds.items():
        t[f"build{n}"] = Rounds({"vexil": ([v], d), "make": (s.gnu, d), "ninja": ([s.ninja, "-j1"], d),
                                 "floor": ([s.spawn_floor, str(n), "./T.EXE"], d)}, rounds(7), warmup=1)
    t["-n"] = Rounds({"vexil": ([v, "-n"], s.noop), "make": (s.gnu + ["-n"], s.noop),
                      "ninja": ([s.ninja, "-n"], s.noop)}, rounds(150))
    t["-n comments"] = Rounds({"vexil": ([v, "-n"], s.comments), "make": (s.gnu + ["-n"], s.comments)}, rounds(150))
    t["parse"] = Rounds({k: ([v, "-n", "c0000"], d) for k, d in s.parse.items()}, rounds(300))
    t["env"] = Rounds({n: ([v, "-n", "c0000"], s.parse["floor"], many_variables(n)) for n in (10_000, 100_000)},
                      rounds(30))
    return t


def parse_speeds(s, t):
    """{kind: MB/s}: the makefile's size over the time its run takes beyond a one-rule
    makefile's, a median over the rounds."""
    r = t["parse"]
    speeds = {}
    for kind, size in (("graph", len(s.graph_text)), ("comments", len(s.comments_text))):
        beyond = [x - y for x, y in zip(r.times[kind], r.times["floor"])]
        speeds[kind] = statistics.median(size / b / 1e6 if b > 0 else float("inf") for b in beyond)
    return speeds


def report(s, t):
    noop, best = t["noop"], t["best"]
    one, two = t["noop@1"], t["noop@2"]
    rows = [("1  no-op of 2,047 rules, all up to date", noop, {"vexil": "vexil", "make": "make", "ninja": "ninja",
                                                               "floor": best}),
            ("1  ... one-thread no-listing floor", noop, {"vexil": "vexil", "floor": "threads1"}),
            (f"1  ... best parallel floor ({best[7:]} pinned threads)", noop, {"vexil": "vexil", "floor": best}),
            ("1  ... a listing and a stat per entry", noop, {"vexil": "vexil", "floor": "listing"}),
            ("1  ... read-ahead off (floor: read-ahead on)", noop, {"vexil": "vexil off", "floor": "vexil"}),
            ("1  no-op on 2 CPUs (floor: 2 threads)", two, {"vexil": "vexil", "make": "make", "ninja": "ninja",
                                                            "floor": "floor"}),
            ("1  no-op on 1 CPU (floor: 1 thread)", one, {"vexil": "vexil", "make": "make", "ninja": "ninja",
                                                          "floor": "floor"})]
    for n in (0, UNRELATED):
        rows.append((f"F  200 rules beside {n:,} unrelated files", t["files"],
                     {"vexil": f"vexil{n}", "make": f"make{n}", "ninja": f"ninja{n}"}))
    rows.append((f"D  {FOLDER_RULES:,} rules over {FOLDERS} folders", t["folders"],
                 {"vexil": "vexil", "make": "make", "ninja": "ninja"}))
    rows += [(f"L  ladder of {n} levels, up to date", t[f"ladder{n}"], {"vexil": "vexil", "make": "make",
                                                                        "ninja": "ninja"}) for n in LADDER_LEVELS]
    rows += [(f"2  full build of {n:,} commands (floor: spawn loop)", t[f"build{n}"],
              {"vexil": "vexil", "make": "make", "ninja": "ninja", "floor": "floor"}) for n in BUILDS]
    rows += [("3a -n, the 64 KB graph, up to date", t["-n"], {"vexil": "vexil", "make": "make", "ninja": "ninja"}),
             ("3b -n, 64 KB of comments and continuations", t["-n comments"], {"vexil": "vexil", "make": "make"}),
             ("   a process that does nothing (T.EXE)", noop, {"vexil": "empty"})]
    if s.reference:
        rows.insert(1, ("1  ... (floor: the reference vexil)", noop, {"vexil": "vexil", "floor": "reference"}))
    print()
    print(table(rows))

    cg = s.callgrind
    ir_noop = instructions([s.vexil], s.noop, os.path.join(cg, "noop.out"))
    ir_parse = {k: instructions([s.vexil, "-n", "c0000"], d, os.path.join(cg, f"{k}.out")) for k, d in s.parse.items()}
    ir_build = {n: instructions([s.vexil], d, os.path.join(cg, f"build{n}.out")) for n, d in s.builds.items()}
    ir_ladder = {n: instructions([s.vexil], d, os.path.join(cg, f"ladder{n}.out")) for n, d in s.ladders.items()}
    rss = max(peak_rss([s.vexil], s.noop) for _ in range(5))
    speeds = parse_speeds(s, t)
    print()
    print(f"VEXIL no-op (workload 1): peak RSS {rss} KiB; {ir_noop:,} instructions (callgrind)")
    for kind, size in (("graph", len(s.graph_text)), ("comments", len(s.comments_text))):
        beyond = ir_parse[kind] - ir_parse["floor"]
        print(f"parse of the {kind} makefile ({size:,} bytes): {speeds[kind]:.0f} MB/s beyond a one-rule makefile "
              f"({fmt(t['parse'].median('floor'))}); {beyond:,} instructions, {beyond / size:.1f} a byte")
    print("full builds: " + "; ".join(f"{n:,} commands {ir:,} instructions" for n, ir in ir_build.items()))
    print("ladders: " + "; ".join(f"{n} levels {ir:,}" for n, ir in ir_ladder.items()) + " instructions")
    calls, dos_ratio = s.dos
    if calls:
        print("VEXIL.COM no-op: " + "; ".join(f"{n} targets {c} DOS calls (E+N+10 = {dos_call_bound(n)}, "
                                               f"2N+10 = {2 * n + 10})" for n, c in calls.items()))
    if s.freedos is None:
        print(f"VEXIL.COM under FreeDOS: skipped ({s.freedos_missing})")
    else:
        print(f"VEXIL.COM under FreeDOS (DOSBox cycles=fixed {freedos.CYCLES:,}, core=normal): " + "; ".join(
            f"{w.title} {s.freedos[w.name][0] / 1e6:.1f} M instructions, {s.freedos[w.name][1]:,} disk reads"
            for w in freedos_rows()))
        print("  with clusters of 4 KB: " + "; ".join(
            f"{w.title} {s.freedos[w.name + '/4K'][0] / 1e6:.1f} M instructions" for w in freedos_rows()
            if w.name + "/4K" in s.freedos))
    if dos_ratio is not None:
        print(f"VEXIL.COM no-op of 300 targets in DOSBox: {dos_ratio:.3f} of the reference's time")

    print()
    print("targets:")
    r = noop.ratio("vexil", "make")
    target("1  no-op at most 0.25 of make -r", f"{r:.3f}", r <= 0.25)
    r = noop.ratio("vexil", "ninja")
    target("1  no-op at most 0.22 of ninja", f"{r:.3f}", r <= 0.22)
    r = noop.ratio("vexil", best)
    target("1  no-op within 1.25x the best parallel floor", f"{r:.3f}x", r <= 1.25)
    r = one.ratio("vexil", "floor")
    target("1  on 1 CPU within 1.2x the one-thread no-listing floor", f"{r:.3f}x", r <= 1.2)
    f = t["files"]
    r = f.ratio(f"vexil{UNRELATED}", "vexil0")
    target(f"F  {UNRELATED:,} unrelated files cost at most 15 % more than none", f"{(r - 1) * 100:+.1f} %", r <= 1.15)
    r = f.ratio(f"vexil{UNRELATED}", f"make{UNRELATED}")
    target(f"F  no-op beside {UNRELATED:,} files under 0.8 of make -r", f"{r:.3f}", r < 0.8)
    r = t["folders"].ratio("vexil", "make")
    target(f"D  {FOLDER_RULES:,} rules over {FOLDERS} folders at most 0.5 of make -r", f"{r:.3f}", r <= 0.5)
    for n in BUILDS:
        r = t[f"build{n}"].ratio("vexil", "floor")
        target(f"2  full build of {n:,} commands within 1.10x the spawn loop", f"{r:.3f}x", r <= 1.10)
    g = ir_build[BUILDS[1]] / ir_build[BUILDS[0]]
    target(f"2  instructions of {BUILDS[1]:,} commands at most 2.2x those of {BUILDS[0]:,}", f"{g:.2f}x", g <= 2.2)
    target("1  at most 5 M instructions for the no-op", f"{ir_noop / 1e6:.2f} M", ir_noop <= 5e6)
    target("3  parse at 200 MB/s or more", f"graph {speeds['graph']:.0f}, comments {speeds['comments']:.0f}",
           min(speeds.values()) >= 200)
    g = ir_ladder[LADDER_LEVELS[-1]] / ir_ladder[LADDER_LEVELS[-2]]
    target(f"L  ladder instructions grow linearly ({LADDER_LEVELS[-1]} levels at most 2.2x {LADDER_LEVELS[-2]})",
           f"{g:.2f}x", g <= 2.2)
    if calls:
        target("D  at most one DOS call per entry of the folder, plus N+10", ", ".join(
            f"N={n}: {c}" for n, c in calls.items()), all(c is not None and c <= dos_call_bound(n)
                                                          for n, c in calls.items()))
    if dos_ratio is not None:
        target("D  DOSBox no-op at 300 targets at most 0.35 of the reference", f"{dos_ratio:.3f}", dos_ratio <= 0.35)
    if s.reference:
        r = noop.ratio("vexil", "reference")
        target("1  no-op within 5 % of the reference vexil", f"{(r - 1) * 100:+.1f} %", r <= 1.05)
    if s.freedos is not None:
        counted = {name: cost[0] for name, cost in s.freedos.items()}
        for clusters in ("", "/4K"):
            where = " (4 KB clusters)" if clusters else ""
            for name, limit in (("N600U", 40e6), ("N600", 20e6)):
                title = next(w.title for w in freedos_rows() if w.name == name)
                cost = counted[name + clusters]
                target(f"D  FreeDOS {title} within {limit / 1e6:.0f} M instructions{where}", f"{cost / 1e6:.1f} M",
                       cost <= limit)
            # The most targets with a dependent that a heap holds with room for the pass, and half.
            g = counted["N600" + clusters] / counted["N300" + clusters]
            target(f"D  FreeDOS no-op of 600 targets at most 2.2x 300{where}", f"{g:.2f}x", g <= 2.2)
        g = counted["E1280"] / counted["E128"]
        target("4  FreeDOS start-up with 1,280 variables at most 10x that with 128", f"{g:.2f}x", g <= 10)
    e = t["env"]
    r = e.ratio(100_000, 10_000)
    target(f"4  start-up with 100,000 variables at most 10x that with 10,000 ({fmt(e.median(10_000))})",
           f"{r:.2f}x", r <= 10)


def profile(s):
    for name in ("noop", f"build{BUILDS[0]}", "graph", "comments"):
        print(f"\nhot spots of VEXIL, {name} (self instructions):")
        print(hot_spots(os.path.join(s.callgrind, f"{name}.out")))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("vexil", nargs="?", default=os.path.join(REPO, "build", "vexil"))
    parser.add_argument("--reference")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--profile", action="store_true")
    parser.add_argument("--dos")
    parser.add_argument("--dos-reference")
    parser.add_argument("--freedos")
    args = parser.parse_args()
    vexil = os.path.abspath(args.vexil)
    if not os.access(vexil, os.X_OK):
        sys.exit(f"bench: no vexil binary at {vexil}; build it (Release) or name it")
    # VEXIL.COM stands in the same build tree as vexil.
    dos_dir = os.path.abspath(args.dos or os.path.join(os.path.dirname(vexil), "src", "os", "dos"))
    tools = {name: shutil.which(name) for name in PACKAGES}
    missing = [PACKAGES[name] for name, path in tools.items() if not path]
    if missing:
        sys.exit(f"bench: missing tools; apt-get install {' '.join(missing)}")

    with tempfile.TemporaryDirectory(prefix="vexil-bench-") as root:
        reference = os.path.abspath(args.reference) if args.reference else None
        s = Setup(root, vexil, tools["make"], tools["ninja"], reference)
        print(f"VEXIL {vexil}; {len(s.ids)} rules, makefile of {len(s.graph_text)} bytes; "
              f"comments makefile of {len(s.comments_text)} bytes; {len(s.cpus)} processors", flush=True)
        t = time_workloads(s, lambda n: max(3, round(n * args.scale)))
        s.dos = dos_measures(dos_dir, args.dos_reference, max(3, round(5 * args.scale))) \
            if shutil.which("dosbox") else (None, None)
        s.freedos, s.freedos_missing = freedos_measures(dos_dir, args.freedos)
        report(s, t)
        if args.profile:
            profile(s)
        os.chdir(REPO)


if __name__ == "__main__":
    main()
