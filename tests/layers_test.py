#!/usr/bin/env python3
"""The layers of the program's code: each folder includes headers only of its own
folder and of the folders below it, as the table says. Every #include "..." of
every source file is read; one that goes against the table fails the test, with
the file and the line. A planted upward include is checked to fail first, so
that the check itself cannot quietly stop working.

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
    "terminal": ["console"],
    "files": ["bytes", "console"],
    "convert": ["bytes", "console"],
    "tape": [],
    "phases": ["bytes", "console", "files", "convert"],
    "driver": ["bytes", "console", "terminal", "files", "convert", "phases"],
    "records": ["bytes", "console", "files", "convert", "phases"],
    "make": ["bytes", "console", "files", "convert", "phases", "records"],
    "tape_image": ["bytes", "console", "files", "tape"],
    "tape_commands": ["bytes", "console", "files", "convert", "phases", "records", "tape",
                      "tape_image"],
    "lbcv_records": ["bytes", "console", "files", "convert", "phases", "records", "make", "tape",
                     "tape_image", "tape_commands"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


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
    found = violations(root)
    for violation in found:
        print(violation)
    print(f"{len(found)} includes against the layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
