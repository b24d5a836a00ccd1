#!/usr/bin/env python3
"""The layers of the program's code: each folder includes headers only of its own
folder and of the folders below it, as the table says. Every #include "..." of
every source file is read; one that goes against the table fails the test, with
the file and the line. Every top folder that holds sources must be in the
table, and console/ (the pure rules) includes no POSIX header: it learns of
the terminal, the clock and the signals through interfaces. Planted faults are
checked to fail first, so that the check itself cannot quietly stop working.

usage: layers_test.py SOURCE_DIR
"""
import pathlib
import re
import sys
import tempfile

# Folder -> the folders below it that it may use. From the bottom up.
LAYERS = {
    "bytes": [],
    "console": [],
    "posix": ["console"],
    "terminal": ["console", "posix"],
    "files": ["bytes", "console", "posix"],
    "convert": ["bytes", "console"],
    "tape": [],
    "command_io": ["console", "posix", "files"],
    "phases": ["bytes", "console", "files", "convert"],
    "driver": ["bytes", "console", "posix", "terminal", "files", "convert", "phases"],
    "records": ["bytes", "console", "posix", "files", "command_io", "convert", "phases"],
    "make": ["bytes", "console", "posix", "files", "command_io", "convert", "phases", "records"],
    "tape_image": ["bytes", "console", "posix", "files", "tape"],
    "tape_commands": ["bytes", "console", "posix", "files", "command_io", "convert", "phases",
                      "records", "tape", "tape_image"],
    "lbcv_records": ["bytes", "console", "posix", "files", "command_io", "convert", "phases",
                     "records", "make", "tape", "tape_image", "tape_commands"],
}

# Top folders with sources of their own but no layer (and build folders): the tests, the benchmarks.
NOT_LAYERS = {"tests", "bench"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
# The headers of POSIX and Linux that are not the C or C++ library's.
POSIX_HEADERS = re.compile(
    r"^(unistd|fcntl|poll|signal|termios|pthread|dirent|dlfcn|syslog|spawn|sched|semaphore|"
    r"netdb|aio|mqueue|pwd|grp|glob|wordexp|langinfo|iconv|sys/.*|arpa/.*|net/.*|netinet/.*|"
    r"linux/.*)\.h$")


def violations(root):
    found = []
    for folder, below in LAYERS.items():
        allowed = {folder, *below}
        for path in sorted((root / folder).glob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text().splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1).split("/")[0]
                if "/" not in match.group(1):
                    found.append(f"{path.relative_to(root)}:{number}: includes "
                                 f'"{match.group(1)}" without its folder')
                elif target not in allowed:
                    found.append(f"{path.relative_to(root)}:{number}: {folder}/ includes "
                                 f'"{match.group(1)}", but {folder}/ may use only '
                                 f"{', '.join(sorted(allowed))}")
    return found


def posix_in_console(root):
    found = []
    for path in sorted((root / "console").glob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            match = SYSTEM_INCLUDE.match(line)
            if match and POSIX_HEADERS.match(match.group(1)):
                found.append(f"{path.relative_to(root)}:{number}: console/ includes the POSIX "
                             f"header <{match.group(1)}>")
    return found


def folders_outside_table(root):
    found = []
    for folder in sorted(path for path in root.iterdir() if path.is_dir()):
        if folder.name in LAYERS or folder.name in NOT_LAYERS or folder.name.startswith("."):
            continue
        if folder.name.startswith("build"):
            continue
        if any(path.suffix in (".h", ".cpp") for path in folder.glob("*")):
            found.append(f"{folder.name}/ holds sources but has no row in the layers table")
    return found


def planted_faults_are_found():
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for folder in LAYERS:
            (root / folder).mkdir()
        (root / "console" / "screen.cpp").write_text('#include <signal.h>\n#include <vector>\n')
        (root / "extra").mkdir()
        (root / "extra" / "thing.h").write_text("#pragma once\n")
        (root / "docs").mkdir()
        (root / "docs" / "notes.md").write_text("no sources\n")
        return (posix_in_console(root) == [
            "console/screen.cpp:1: console/ includes the POSIX header <signal.h>"] and
                folders_outside_table(root) == [
            "extra/ holds sources but has no row in the layers table"])


def planted_include_is_found():
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for folder in LAYERS:
            (root / folder).mkdir()
        (root / "console" / "screen.h").write_text('#pragma once\n#include "driver/driver.h"\n')
        return violations(root) == [
            'console/screen.h:2: console/ includes "driver/driver.h", but console/ may use only console']


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    if not planted_include_is_found():
        print("layers_test: the check missed a planted upward include", file=sys.stderr)
        return 1
    root = pathlib.Path(sys.argv[1])
    missing = [folder for folder in LAYERS if not (root / folder).is_dir()]
    if missing:
        print(f"layers_test: no folder {', '.join(missing)} under {root}", file=sys.stderr)
        return 1
    if not planted_faults_are_found():
        print("layers_test: the check missed a planted POSIX header or a folder without a row",
              file=sys.stderr)
        return 1
    found = violations(root) + posix_in_console(root) + folders_outside_table(root)
    for violation in found:
        print(violation)
    print(f"{len(found)} includes against the layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
