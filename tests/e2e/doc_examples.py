#!/usr/bin/env python3
"""Runs every example of the README and of the manual pages as written, in
order, each document in a fresh folder of its own, with the built programs
first on PATH.

  doc_examples.py SOURCE_DIR BIN_DIR

The examples, and how each is told from the rest:
  - README.md: a ```sh block holds commands. A ```text block whose first line
    begins with "$ " is a transcript: each "$ " line is a command, the lines up
    to the next one its output. Other blocks (screens, messages) are not run.
  - doc/*.1: the .EX/.EE blocks of the EXAMPLES section; a block with a "$ "
    line is a transcript, any other holds commands. The groff escapes are
    undone (\\- is -, \\(aq is ', \\e is \\); one this script does not know
    fails the test rather than run something else.
A block that is not meant to be run is marked in the document, with its
reason: `<!-- not run: REASON -->` on the line before its fence in the README,
`.\\" not run: REASON` between the block before and its .EX in a page.

A command is a line (a line ending in \\, |, && or || goes on in the next),
comments and blank lines aside. Each runs in bash with pipefail, standard input
from /dev/null, and $? as the command before left it. A command of a block
must end with status 0; a transcript's output (standard output and error
together) must be what the document shows, whatever the status. The first
failure of a document ends its run (the later examples use its files) and
fails the test, naming the document, the line, the command and its output.

The files the examples take as given are made in each folder first:
labels.prn (the fixture tests/data/small.prn), tests/data/small.prn itself,
labels.prn.gz, unix.prn (the fixture with LF line ends), and prospects.dat
and more.dat (record files of the benchmark's label generator, made by its
own model, not by lbcv)."""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

# Programs an example may use that the build does not need: a missing one
# skips the command, and the skip is listed.
OPTIONAL_PROGRAMS = {"unix2dos": "dos2unix"}
COMMAND_TIMEOUT = 30
PAGES = ("doc/lbcv.1", "doc/lbcv-records.1")


@dataclass
class Command:
    line: int
    text: str
    expected: list = None  # a transcript's output lines; None in a block


@dataclass
class Block:
    document: str
    line: int
    commands: list = field(default_factory=list)
    skipped: str = None  # the reason it is not run


def logical_lines(numbered):
    """(line number, text) pairs joined where a line goes on in the next."""
    joined = []
    pending = None
    for number, text in numbered:
        if pending is None:
            if not text.strip() or text.lstrip().startswith("#"):
                continue
            pending = [number, text]
        else:
            pending[1] += "\n" + text
        stripped = text.rstrip()
        if not stripped.endswith(("\\", "|", "&&", "||")):
            joined.append(Command(pending[0], pending[1]))
            pending = None
    if pending is not None:
        raise ValueError(f"line {pending[0]}: the command goes on past the end of its block")
    return joined


def transcript(numbered):
    commands = []
    for number, text in numbered:
        if text.startswith("$ "):
            commands.append(Command(number, text[2:], []))
        elif not commands:
            raise ValueError(f"line {number}: a transcript begins with output")
        else:
            commands[-1].expected.append(text)
    return commands


def readme_blocks(path, name):
    lines = open(path, encoding="utf-8").read().split("\n")
    fence = re.compile(r"^(\s*)```(\w*)\s*$")
    marker = re.compile(r"^<!-- not run: (.+) -->$")
    blocks = []
    at = 0
    while at < len(lines):
        opened = fence.match(lines[at])
        if not opened:
            at += 1
            continue
        indent, kind = opened.group(1), opened.group(2)
        end = at + 1
        while end < len(lines) and not re.match(r"^\s*```\s*$", lines[end]):
            end += 1
        if end == len(lines):
            raise ValueError(f"{name}:{at + 1}: the block is not closed")
        body = [(number + 1, text[len(indent):])
                for number, text in enumerate(lines[at + 1:end], at + 1)]
        before = next((text for text in reversed(lines[:at]) if text.strip()), "")
        skipped = marker.match(before)
        block = Block(name, at + 1, skipped=skipped.group(1) if skipped else None)
        if kind == "sh":
            block.commands = logical_lines(body)
            blocks.append(block)
        elif kind == "text" and body and body[0][1].startswith("$ "):
            block.commands = transcript(body)
            blocks.append(block)
        elif skipped:
            raise ValueError(f"{name}:{at + 1}: marked not run, but holds no example")
        at = end + 1
    return blocks


ESCAPES = {"-": "-", "e": "\\", "&": "", "(aq": "'", "(dq": '"', "(ti": "~", "(ha": "^",
           "(ga": "`", "(rs": "\\"}


def unescape(text, where):
    def one(match):
        key = match.group(1)
        if key not in ESCAPES:
            raise ValueError(f"{where}: the escape \\{key} is not one this test undoes")
        return ESCAPES[key]

    return re.sub(r"\\(\(..|.)", one, text)


def page_blocks(path, name):
    lines = open(path, encoding="utf-8").read().split("\n")
    start = lines.index(".SH EXAMPLES")
    blocks = []
    skipped = None
    at = start + 1
    while at < len(lines) and not lines[at].startswith(".SH "):
        text = lines[at]
        marked = re.match(r'^\.\\" not run: (.+)$', text)
        if marked:
            skipped = marked.group(1)
        if text == ".EX":
            opened = at + 1
            body = []
            at += 1
            while lines[at] != ".EE":
                if lines[at].startswith((".", "'")):
                    raise ValueError(f"{name}:{at + 1}: a request inside an example")
                body.append((at + 1, unescape(lines[at], f"{name}:{at + 1}")))
                at += 1
            block = Block(name, opened, skipped=skipped)
            if any(text.startswith("$ ") for _, text in body):
                block.commands = transcript(body)
            else:
                block.commands = logical_lines(body)
            blocks.append(block)
            skipped = None
        at += 1
    if skipped:
        raise ValueError(f"{name}: a not-run mark with no example after it")
    return blocks


def prepare(folder, source):
    fixture = open(os.path.join(source, "tests/data/small.prn"), "rb").read()
    os.makedirs(os.path.join(folder, "tests/data"))
    for name in ("labels.prn", "tests/data/small.prn"):
        open(os.path.join(folder, name), "wb").write(fixture)
    open(os.path.join(folder, "labels.prn.gz"), "wb").write(gzip.compress(fixture, mtime=0))
    open(os.path.join(folder, "unix.prn"), "wb").write(fixture.replace(b"\r\n", b"\n"))
    generator = os.path.join(source, "bench/generate_labels.py")
    for seed, name in ((2, "prospects"), (3, "more")):
        subprocess.run([sys.executable, generator, "--labels", "25", "--seed", str(seed),
                        "--length", "40", "--output", os.path.join(folder, name + ".prn"),
                        "--expected", os.path.join(folder, name + ".dat")],
                       check=True, stdout=subprocess.DEVNULL)
        os.remove(os.path.join(folder, name + ".prn"))


def run_document(blocks, folder, environment, report):
    status = 0
    for block in blocks:
        if block.skipped:
            continue
        for command in block.commands:
            program = command.text.split()[0]
            if program in OPTIONAL_PROGRAMS and not shutil.which(program, path=environment["PATH"]):
                report["skipped"].append(
                    f"{block.document}:{command.line}: {program} is not installed (Debian package "
                    f"{OPTIONAL_PROGRAMS[program]}): {command.text}")
                continue
            try:
                done = subprocess.run(["bash", "-o", "pipefail", "-c",
                                       f"(exit {status}); {command.text}"],
                                      cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      timeout=COMMAND_TIMEOUT)
            except subprocess.TimeoutExpired:
                return (f"{block.document}:{command.line}: {command.text}\n"
                        f"  still running after {COMMAND_TIMEOUT} s")
            status = done.returncode
            output = done.stdout.decode("utf-8", "replace")
            report["run"] += 1
            if command.expected is not None:
                report["compared"] += 1
                shown = "\n".join(command.expected)
                if output.rstrip("\n") != shown:
                    return (f"{block.document}:{command.line}: {command.text}\n"
                            f"  the document shows:\n{indented(shown)}\n"
                            f"  the program wrote (status {status}):\n{indented(output)}")
            elif status != 0:
                return (f"{block.document}:{command.line}: {command.text}\n"
                        f"  status {status}, output:\n{indented(output)}")
    return None


def indented(text):
    return "\n".join("    " + line for line in text.rstrip("\n").split("\n"))


def main():
    source, bin_dir = sys.argv[1], sys.argv[2]
    documents = [("README.md", readme_blocks)] + [(page, page_blocks) for page in PAGES]
    report = {"run": 0, "compared": 0, "skipped": []}
    failures = []
    with tempfile.TemporaryDirectory() as work:
        environment = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"],
                           LC_ALL="C.UTF-8", TMPDIR=work)
        for index, (name, reader) in enumerate(documents):
            try:
                blocks = reader(os.path.join(source, name), name)
            except ValueError as problem:
                failures.append(f"{problem}")
                continue
            if not any(block.commands and not block.skipped for block in blocks):
                failures.append(f"{name}: no example found to run")
                continue
            report["skipped"] += [f"{block.document}:{block.line}: not run: {block.skipped}"
                                  for block in blocks if block.skipped]
            folder = os.path.join(work, f"{index}-{os.path.basename(name)}")
            os.makedirs(folder)
            prepare(folder, source)
            failure = run_document(blocks, folder, environment, report)
            if failure:
                failures.append(failure)
    for skip in report["skipped"]:
        print(f"skipped {skip}")
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    print(f"doc examples: {report['run']} commands run, {report['compared']} outputs compared, "
          f"{len(report['skipped'])} skipped")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
