#!/usr/bin/env python3
"""Differential test of lbcv-records make against lbcv.

Label print files from the benchmark's generator, from the conversion fuzzer's
corpus, and from seeded random damage done to generated files (lines cut
short, CR, LF, NUL, character 26, separators, trailer words, long lines,
numbers the ZIP search cannot read) are converted by lbcv, answered as a
script answers it, and by `lbcv-records make`, with typed lengths and with
the autoset scan, with and without debug mode's line ends. For every run the
two record files must be identical byte for byte, and the two programs must
agree on the outcome: lbcv ends with 0 exactly when make does, and lbcv's
failures of the input (1 over-long line, 5 and 6 record limits, 13 type
mismatch, 62 end inside a label) are make's status 1.

usage: make_differential.py LBCV LBCV_RECORDS SOURCE_DIR [--files N] [--seed S]
"""
import argparse
import pathlib
import random
import subprocess
import sys
import tempfile

LBCV_INPUT_FAILURES = {1, 5, 6, 13, 62}


def generated(source, work, count, seed):
    path = work / f"generated-{count}-{seed}.prn"
    subprocess.run([sys.executable, str(source / "bench" / "generate_labels.py"),
                    "--labels", str(count), "--seed", str(seed), "--output", str(path)],
                   check=True, stdout=subprocess.DEVNULL)
    return path.read_bytes()


# Damage inside a line, and damage that changes where lines end or data stops.
IN_LINE = [b"\x1d", b"\x1e", b":\\", b"labels printed", b" 2.5%", b"******", b" 62704-1234",
           b" 0000", b"\0", b"\n", b"\n\r", b"\t"]
STRUCTURAL = [b"\r", b"\r\n", b"\x1a", b"\r\n" * 8]


def damaged(rng, data):
    """The lines of a generated file with a few seeded kinds of damage."""
    lines = data.split(b"\r\n")
    for _ in range(rng.randint(1, 3)):
        at = rng.randrange(len(lines))
        place = rng.randint(0, len(lines[at]))
        kind = rng.random()
        if kind < 0.45:
            lines[at] = lines[at][:place] + rng.choice(IN_LINE) + lines[at][place:]
        elif kind < 0.65:
            lines[at] = b"W" * rng.choice([41, 100, 4089, 4090, 5000, 32767])
        elif kind < 0.8:
            lines[at] = lines[at][:place] + rng.choice(STRUCTURAL) + lines[at][place:]
        elif kind < 0.9:
            # LF-only line ends for a stretch of lines.
            end = min(len(lines), at + rng.randint(2, 20))
            lines[at:end] = [b"\n".join(lines[at:end])]
        else:
            joined = b"\r\n".join(lines)
            return joined[:rng.randrange(len(joined) + 1)]
    return b"\r\n".join(lines)


def corpus_files(source):
    """The conversion fuzzer's inputs, less their three control bytes."""
    folder = source / "tests" / "fuzz" / "corpus" / "conversion"
    return [(f"corpus/{path.name}", path.read_bytes()[3:]) for path in sorted(folder.iterdir())]


def longest_line(data):
    """The longest line by the channel's rules, roughly: CR ends a line, NUL is dropped.
    Only used to pick lengths near the limit; the programs decide the rest."""
    data = data.split(b"\x1a")[0].replace(b"\0", b"")
    return max((len(line.lstrip(b"\n")) for line in data.replace(b"\r\n", b"\r").split(b"\r")),
               default=0)


def run(command, stdin=None):
    if stdin is None:
        return subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode
    # Through a pipe, so that standard input is never a file that can be read twice.
    with open(stdin, "rb") as source:
        return subprocess.run(command, input=source.read(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("lbcv")
    parser.add_argument("records")
    parser.add_argument("source", type=pathlib.Path)
    parser.add_argument("--files", type=int, default=80, help="randomly damaged files")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    with tempfile.TemporaryDirectory() as scratch:
        work = pathlib.Path(scratch)
        files = [("empty", b"")]
        for count, seed in [(1, 1), (7, 2), (250, 3)]:
            files.append((f"generated {count}", generated(args.source, work, count, seed)))
        files += corpus_files(args.source)
        base = generated(args.source, work, 40, 4)
        files += [(f"damaged {n}", damaged(rng, base)) for n in range(args.files)]

        runs = failures_agreed = 0
        problems = []
        for number, (name, data) in enumerate(files):
            source = work / f"in-{number}.prn"
            source.write_bytes(data)
            longest = longest_line(data)
            lengths = sorted({max(1, min(4089, n)) for n in
                              (longest, longest - 1, 40, rng.randint(1, 4089))})
            for length in [*lengths, "auto"]:
                debug = rng.random() < 0.3
                lbcv_out, make_out = work / "lbcv.dat", work / "make.dat"
                for stale in (lbcv_out, make_out):
                    stale.unlink(missing_ok=True)
                answers = work / "answers.txt"
                choice = ["A", ""] if length == "auto" else ["S", str(length), ""]
                answers.write_text("\n".join([str(source), str(lbcv_out), *choice]) + "\n")
                lbcv_status = run([args.lbcv] + (["D"] if debug else []), stdin=answers)
                # Auto from a pipe half the time: the copy in TMPDIR is read then.
                make_command = [args.records, "make", "--length", str(length)] + \
                    (["--line-ends"] if debug else [])
                if length == "auto" and rng.random() < 0.5:
                    make_status = run(make_command + ["-", str(make_out)], stdin=source)
                else:
                    make_status = run(make_command + [str(source), str(make_out)])
                runs += 1
                what = f"{name}, --length {length}{', line ends' if debug else ''}"
                lbcv_bytes = lbcv_out.read_bytes() if lbcv_out.exists() else b""
                make_bytes = make_out.read_bytes() if make_out.exists() else b""
                if lbcv_bytes != make_bytes:
                    problems.append(f"{what}: the record files differ "
                                    f"({len(lbcv_bytes)} and {len(make_bytes)} bytes)")
                expected = 0 if lbcv_status == 0 else 1 if lbcv_status in LBCV_INPUT_FAILURES \
                    else None
                if expected is None or make_status != expected:
                    problems.append(f"{what}: lbcv ended with {lbcv_status}, make with "
                                    f"{make_status}")
                if lbcv_status != 0:
                    failures_agreed += 1
        for problem in problems:
            print("FAIL:", problem)
        print(f"{len(files)} label files, {runs} runs of each program, "
              f"{failures_agreed} of them inputs that cannot be converted: "
              f"{len(problems)} disagreements")
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
