#!/usr/bin/env python3
"""VEXIL.COM under FreeDOS: the FreeDOS kernel and FreeCOM of the DOS test assets, booted in
DOSBox at cycles=fixed 50,000 with core=normal, where one emulated millisecond is 50,000
instructions, so that the time a run takes, read from the system timer by the test harness,
is the instructions of VEXIL and DOS together, whatever the host's load. Each run also
counts its BIOS disk reads (INT 13h). bench/run.py takes its no-op rows from here; run alone
it measures every workload below and prints a table.

usage: bench/freedos_costs.py [--dos DIR] [--kit DIR] [--freedos DIR] [--only NAME ...]
                              [--cluster-sectors N]
  --dos      the folder of VEXIL.COM (default: src/os/dos of build/), with the test kit's
             HARNESS.COM and BLOCKSZ.COM in tests/kit/dos of the same build tree
  --freedos  the FreeDOS assets (default: ../shared/dos/freedos, or VEXIL_FREEDOS)
The floppy is the 2.88 MB one of the tests, whose clusters of two sectors hold 32 entries
of a folder: FreeDOS's find next follows a folder's clusters from its first on each call,
so a pass over a large folder costs it more there than with larger clusters
(--cluster-sectors 8: 128 entries, as a hard disk's clusters hold at least).
"""
import argparse
import pathlib
import shutil
import sys
import tempfile

BENCH = pathlib.Path(__file__).resolve().parent
REPO = BENCH.parent
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path[:0] = [str(REPO / "tests" / "dos"), str(REPO / "tests" / "pylib")]
from case_reader import DEFAULT_STAMP  # noqa: E402
from drive import Drive  # noqa: E402
import emulator  # noqa: E402
from freedos import PROCESSOR, freedos_disk, freedos_folder  # noqa: E402

CYCLES = 50_000
TIMER_HZ = 1_193_182
OLD, NEW = DEFAULT_STAMP, DEFAULT_STAMP + 3600  # dependents, and the targets an hour later
NOOP_TARGETS = (50, 300, 600)
# Targets without dependents, N and 2N within a full heap: how the cost grows.
BARE_TARGETS = (500, 1000)
UNRELATED = 1000


class Workload:
    """One run of VEXIL.COM in a folder of its own: files [(name, data, stamp)] in the order
    their entries stand, the arguments and exactly the environment given."""

    def __init__(self, name, title, files, args=(), env=(), check=None, at_prompt=False):
        self.name, self.title, self.files, self.args, self.env = name, title, files, list(args), list(env)
        self.check = check  # a test of the output, or None
        # Started at FreeCOM's prompt (by RUN.BAT, its output redirected there) rather than by
        # the harness, as a user starts it: for the memory a program gets, not for costs.
        self.at_prompt = at_prompt


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode()


def noop(targets, unrelated=0, dependents=True):
    """targets up-to-date rules oNNNN : cNNNN (or oNNNN : alone) under one first rule, every
    file in one folder, after unrelated older files."""
    ids = [f"{i:04d}" for i in range(targets)]
    rules = [f"o{i} : c{i}" if dependents else f"o{i} :" for i in ids]
    makefile = crlf(["all :" + "".join(f" o{i}" for i in ids)] + rules)
    files = [(f"U{k:04d}", b"", OLD) for k in range(unrelated)] + [("MAKEFILE", makefile, OLD)]
    files += [(f"C{i}", b"", OLD) for i in ids if dependents] + [(f"O{i}", b"", NEW) for i in ids]
    name = f"{'N' if dependents else 'T'}{targets}" + ("U" if unrelated else "")
    title = (f"no-op of {targets:,} targets" + ("" if dependents else " without dependents") +
             (f" beside {unrelated:,} older files" if unrelated else ""))
    return Workload(name, title, files, check=lambda out, err: b"Halting" not in out + err)


def environment(count, size):
    """The start-up over an empty makefile with count variables of size bytes each (NUL
    included). A block of 32,000 bytes leaves room for what EXEC adds to the copy it makes
    (with a few bytes more, FreeDOS refuses to start the program)."""
    value = "x" * (size - len("V0000=") - 1)
    env = [f"V{n:04d}={value}" for n in range(count)]
    return Workload(f"E{count}" if size < 1000 else "E1BIG", f"start-up, {count:,} variables in {count * size:,} bytes",
                    [("MAKEFILE", b"", OLD)], env=env, check=lambda out, err: b"did not specify a target" in err)


def probe(name, title, makefile, args=()):
    """A run whose target starts BLOCKSZ.COM, which prints the memory it got."""
    return Workload(name, title, [("MAKEFILE", makefile, OLD), ("BLOCKSZ.COM", None, OLD)], args=args,
                    check=lambda out, err: b"BLOCK " in out, at_prompt=True)


def memory_probes(heap_filler):
    examples = REPO / "examples"
    probe_rule = b"probe : ; blocksz\r\n"
    return [
        probe("MTWO", "a two-line makefile", b"probe :\r\n\tblocksz\r\n"),
        probe("MDOS", "examples/dos's makefile", (examples / "dos" / "MAKEFILE").read_bytes() + probe_rule,
              ["probe"]),
        probe("MHELLO", "examples/hello's makefile", (examples / "hello" / "makefile").read_bytes() + probe_rule,
              ["probe"]),
        probe("MFULL", "a makefile filling the heap", probe_rule + b"#" * heap_filler + b"\r\n"),
    ]


def workloads(heap_filler):
    return ([noop(n) for n in NOOP_TARGETS] + [noop(600, UNRELATED)] + [noop(n, dependents=False) for n in BARE_TARGETS] +
            [environment(128, 25), environment(328, 25), environment(1280, 25), environment(1, 32000)] +
            memory_probes(heap_filler))


def measure(dos_dir, kit_dir, freedos, chosen, cluster_sectors=None):
    """{name: (instructions, disk reads, standard output, standard error)} of each workload,
    and under PROMPT the output of BLOCKSZ.COM started at the prompt. Each workload has a
    boot of its own: what a run costs DOS depends on the runs before it in the same boot
    (by up to a few million instructions, as DOS's buffers and memory stand)."""
    results = {}
    for w in chosen:
        results.update(boot_and_run(dos_dir, kit_dir, freedos, [w], cluster_sectors))
    results.update(boot_and_run(dos_dir, kit_dir, freedos, [], cluster_sectors))
    return results


def boot_and_run(dos_dir, kit_dir, freedos, chosen, cluster_sectors=None):
    """The results of the workloads, run in one boot, and BLOCKSZ.COM's at the prompt."""
    with tempfile.TemporaryDirectory(prefix="vexil-freedos-") as root:
        work = pathlib.Path(root)
        drive = Drive(work / "drive", kit_dir, store=freedos_disk(freedos, cluster_sectors=cluster_sectors),
                      vexil=dos_dir / "VEXIL.COM", processor=PROCESSOR)
        blocksz = (kit_dir / "BLOCKSZ.COM").read_bytes()
        for w in chosen:
            drive.store.make_folder(w.name, DEFAULT_STAMP)
            drive.store.image.write_many(w.name, [(n, blocksz if d is None else d, s) for n, d, s in w.files])
            if w.at_prompt:
                tail = "".join(" " + a for a in w.args)
                drive.batch += [f"cd \\{w.name}", f"\\VEXIL.COM{tail} >\\OUT\\{w.name}.OUT"]
            else:
                drive.add_run(w.name, w.args, w.env + [f"COMSPEC={PROCESSOR}"], folder=w.name)
        if not chosen:
            drive.store.make_folder("PROMPT", DEFAULT_STAMP)
            drive.store.write("PROMPT/BLOCKSZ.COM", blocksz, DEFAULT_STAMP)
            drive.batch += ["cd \\PROMPT", "BLOCKSZ >\\OUT\\PROMPT.OUT"]
        drive.write_batch()
        problem = emulator.start(work, drive, timeout=900, cpu=("normal", CYCLES))
        if problem:
            sys.exit(f"bench: FreeDOS in DOSBox: {problem}\n" + emulator.log_tail(work))
        results = {}
        for key in [w.name for w in chosen] or ["PROMPT"]:
            cost = drive.store.read(f"OUT/{key}.CST")
            counts, reads = (int(x) for x in cost.split()) if cost else (0, 0)
            out, err = drive.store.read(f"OUT/{key}.OUT") or b"", drive.store.read(f"OUT/{key}.ERR") or b""
            results[key] = (counts * CYCLES * 1000 / TIMER_HZ, reads, out, err)
        return results


def block_of(out):
    """The kilobytes BLOCKSZ.COM reported, or None."""
    for line in out.splitlines():
        if line.startswith(b"BLOCK "):
            return int(line.split()[1]) * 16 / 1024
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dos", default=str(REPO / "build" / "src" / "os" / "dos"))
    parser.add_argument("--kit", help="the folder of HARNESS.COM and BLOCKSZ.COM (default: beside --dos)")
    parser.add_argument("--freedos")
    parser.add_argument("--only", nargs="*", help="the workloads to run, by name")
    parser.add_argument("--cluster-sectors", type=int, help="sectors a cluster of the floppy holds (mformat's "
                        "choice for 2.88 MB, 2, without)")
    args = parser.parse_args()
    dos_dir = pathlib.Path(args.dos).resolve()
    kit_dir = pathlib.Path(args.kit) if args.kit else dos_dir.parents[2] / "tests" / "kit" / "dos"
    freedos = freedos_folder(args.freedos)
    if not freedos or not shutil.which("dosbox"):
        sys.exit("bench: FreeDOS was skipped: no dosbox, or no FreeDOS assets (--freedos, VEXIL_FREEDOS)")
    sys.path.insert(0, str(REPO / "tests" / "dos"))
    from limits import HEAP_OVERHEAD, MemoryMap
    memory = MemoryMap(dos_dir / "VEXIL.map")
    # A VEXIL.COM older than the stack below the heap: the heap ends the reserve below the top.
    old_heap = 0x10000 - 4 - memory.symbol.get("__stack_reserve", 0) - memory.symbol["__heap_start"]
    filler = (memory.heap() if "__memory_top" in memory.symbol else old_heap) - HEAP_OVERHEAD - 64
    chosen = [w for w in workloads(filler) if not args.only or w.name in args.only]
    results = measure(dos_dir, kit_dir, freedos, chosen, args.cluster_sectors)
    clusters = f", clusters of {args.cluster_sectors} sectors" if args.cluster_sectors else ""
    print(f"VEXIL.COM {dos_dir / 'VEXIL.COM'} ({(dos_dir / 'VEXIL.COM').stat().st_size:,} bytes) under FreeDOS, "
          f"DOSBox cycles=fixed {CYCLES:,}, core=normal{clusters}")
    for w in chosen:
        instructions, reads, out, err = results[w.name]
        ok = "" if w.check is None or w.check(out, err) else f"  (UNEXPECTED: {(out + err)[-70:]!r})"
        if w.at_prompt:
            block = block_of(out)
            print(f"  {w.title:48} a program started gets {block or 0:.1f} KB{ok}")
        else:
            print(f"  {w.title:48} {instructions / 1e6:9.2f} M instructions {reads:8,} disk reads{ok}")
    print(f"  {'at the prompt':48} a program started gets {block_of(results['PROMPT'][2]) or 0:.1f} KB")


if __name__ == "__main__":
    main()
