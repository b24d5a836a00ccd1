#!/usr/bin/env python3
"""Writes label record files for the end-to-end tests, by the record layout
written out here on its own: a 40-character header (character 30, "0", the
sequence number right-justified in 9, the ZIP field in 10, "00000", the flag,
13 blanks), then 8 lines, each behind character 29 and padded to L.

  record_files.py FILE --length L --count N [--crlf] [--tricky]

--tricky puts commas, double quotes, CR, LF and characters 29 and 30 into the
lines. With --expect CSV the labels' lines are also written as CSV rows as
lbcv-records csv should give them back (by Python's own csv module)."""

import argparse
import csv


def label(n, tricky):
    lines = [f"NAME {n}", f"{n} MAIN ST", f"SPRINGFIELD IL {62700 + n % 100}"]
    zip_field = str(62700 + n % 100)
    flag = "0"
    if n % 7 == 0:
        lines[0] = "****** " + lines[0]
        flag = "1"
    if tricky and n % 3 == 0:
        lines[1] = 'ACME, INC "EAST"'
        lines.append("  LEADING BLANKS")
        lines.append("CR\rINSIDE")
        lines.append("LF\nINSIDE")
        lines.append("GS\x1dRS\x1e")
    return lines + [""] * (8 - len(lines)), zip_field, flag


def record(n, length, lines, zip_field, flag):
    sequence = str(n)[:9].rjust(9)
    header = "\x1e0" + sequence + zip_field[:10].ljust(10) + "00000" + flag + " " * 13
    assert len(header) == 40
    return header + "".join("\x1d" + line.ljust(length) for line in lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("--length", type=int, required=True)
    parser.add_argument("--count", type=int, required=True)
    parser.add_argument("--crlf", action="store_true")
    parser.add_argument("--tricky", action="store_true")
    parser.add_argument("--expect")
    args = parser.parse_args()
    rows = [["sequence", "zip", "flag"] + [f"line{i}" for i in range(1, 9)]]
    with open(args.file, "wb") as out:
        for n in range(1, args.count + 1):
            lines, zip_field, flag = label(n, args.tricky)
            out.write(record(n, args.length, lines, zip_field, flag).encode("latin-1"))
            if args.crlf:
                out.write(b"\r\n")
            rows.append([str(n), zip_field, flag] + [line.rstrip(" ") for line in lines])
    if args.expect:
        with open(args.expect, "w", newline="", encoding="latin-1") as expect:
            csv.writer(expect, lineterminator="\r\n").writerows(rows)


if __name__ == "__main__":
    main()
