#!/usr/bin/env python3
"""Tests of the label generator and its model of the record file.

The benchmark trusts the generator's expected record file to judge lbcv's
output, so the model is checked here against the rules of the record file
written out a second time, plainly, from their description: the ZIP field
rule line by line, the header and the record layout with their worked
examples. None of lbcv's code is used.
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate_labels as gen  # noqa: E402

GS = "\x1d"
RS = "\x1e"


def read_number(text):
    """The decimal number at the front of a text; blanks between its characters are ignored.

    Only the decimal form is needed: the generator never writes "&", "%" or "!"
    (checked below), so no hexadecimal, octal or type suffix can occur."""
    if any(c in text for c in "&%!#"):
        raise ValueError(f"not covered by this reader: {text!r}")
    chars = text.lstrip(" \t\n")
    i = 0
    skip = " \t\n\r"
    sign = 1
    if i < len(chars) and chars[i] in "+-":
        sign = -1 if chars[i] == "-" else 1
        i += 1
    mantissa = ""
    point = False
    while i < len(chars):
        c = chars[i]
        if c.isdigit():
            mantissa += c
        elif c == "." and not point:
            point = True
            mantissa += c
        elif c not in skip:
            break
        i += 1
    if not any(c.isdigit() for c in mantissa):
        return 0.0
    exponent = ""
    if i < len(chars) and chars[i] in "EeDd":
        i += 1
        while i < len(chars) and chars[i] in skip:
            i += 1
        if i < len(chars) and chars[i] in "+-":
            exponent += chars[i]
            i += 1
        while i < len(chars) and (chars[i].isdigit() or chars[i] in skip):
            if chars[i].isdigit():
                exponent += chars[i]
            i += 1
    value = float(mantissa)
    if exponent.lstrip("+-"):
        value *= 10.0 ** int(exponent)
    return sign * value


def zip_by_rule(lines):
    """The ZIP field: the last word of the lowest line that holds a blank and whose last
    four characters read as a positive number or are exactly "0000"."""
    for line in reversed(lines):
        t = line.strip(" ")
        e = t[-4:]
        if (read_number(e) > 0 or e == "0000") and " " in t:
            return t[t.rindex(" ") + 1:]
    return ""


def sample_labels(count, seed):
    return list(gen.generate_labels(count, seed))


class ReferenceRuleTest(unittest.TestCase):
    """The second writing of the ZIP rule, against the worked examples of the rule."""

    def test_single_lines(self):
        cases = [
            ("SPRINGFIELD IL 62704", "62704"),
            ("SPRINGFIELD IL 62704-1234", "62704-1234"),
            ("ANYTOWN NY 10000", "10000"),
            ("   SPRINGFIELD IL 62704   ", "62704"),
            ("SUITE 100", "100"),
            ("100 W 21ST", "21ST"),
            ("HOUSE 12 A", "A"),
            ("62704", ""),
            ("APT 4", ""),
            ("K1A 0B1", ""),
            ("", ""),
            ("SPRINGFIELD IL\t62704", "IL\t62704"),
            ("ROOM 1 23", "23"),
            ("ROOM  000", ""),
            ("ROOM 00.0", ""),
            ("ROOM -123", ""),
            ("NY 7", ""),
            ("M5V 3L9", "3L9"),
            ("ATTN SUITE 12", ""),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(zip_by_rule([line] + [""] * 7), expected)

    def test_whole_labels(self):
        cases = [
            (["JOHN Q PUBLIC", "123 MAIN ST", "SPRINGFIELD IL 62704"], "62704"),
            (["ACME CO", "SPRINGFIELD IL 62704", "ATTN SUITE 100"], "100"),
            (["JANE ROE", "62704"], ""),
            ([], ""),
        ]
        for lines, expected in cases:
            with self.subTest(lines=lines):
                self.assertEqual(zip_by_rule(lines + [""] * (8 - len(lines))), expected)

    def test_number_reading(self):
        cases = [("2704", 2704), ("0000", 0), (" 100", 100), ("21ST", 21), ("PT 4", 0),
                 ("1 2", 12), ("4E1", 40), ("12.6", 12.6), ("", 0), ("-123", -123)]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertAlmostEqual(read_number(text), expected)


class GeneratedContentTest(unittest.TestCase):
    """What the generator knows about each label matches what the rules make of its lines."""

    @classmethod
    def setUpClass(cls):
        cls.labels = sample_labels(50000, 1) + sample_labels(20000, 7)

    def test_zip_field_is_the_one_the_rule_picks(self):
        for label in self.labels:
            self.assertEqual(label.zip_field, zip_by_rule(label.lines), label.lines)

    def test_asterisk_mark_is_within_the_first_ten_characters(self):
        for label in self.labels:
            self.assertEqual(label.starred, gen.STAR_MARK in label.lines[0][:10], label.lines)

    def test_lines_fit_and_hold_no_trailer_text(self):
        allowed = set("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ,-*")
        for label in self.labels:
            self.assertEqual(len(label.lines), 8)
            for line in label.lines:
                self.assertLessEqual(len(line), gen.MAX_LINE, line)
                self.assertTrue(set(line) <= allowed, line)
                self.assertNotIn("LABELS PRINTED", line.upper())

    def test_every_kind_of_label_occurs(self):
        # The byte check of the benchmark proves each rule only if the file exercises it.
        def count(predicate):
            return sum(1 for label in self.labels if predicate(label))

        kinds = {
            "ZIP+4": lambda lb: "-" in lb.zip_field,
            "round ZIP (last four 0000)": lambda lb: lb.zip_field.endswith("0000"),
            "suite below the city line": lambda lb: len(lb.zip_field) == 3 and any(
                line.startswith("ATTN SUITE") for line in lb.lines),
            "suite above the city line": lambda lb: len(lb.zip_field) >= 5 and any(
                line.startswith("ATTN SUITE") for line in lb.lines),
            "PO box": lambda lb: any(line.startswith("PO BOX") for line in lb.lines),
            "Canadian code that qualifies": lambda lb: "CANADA" in lb.lines and lb.zip_field,
            "no ZIP field": lambda lb: lb.zip_field == "",
            "asterisk mark": lambda lb: lb.starred,
            "blanks around the city line": lambda lb: any(
                line.endswith(" ") for line in lb.lines),
            "company line": lambda lb: any(line in gen.COMPANIES for line in lb.lines),
            "line of 30 characters or more": lambda lb: max(map(len, lb.lines)) >= 30,
        }
        for name, predicate in kinds.items():
            with self.subTest(kind=name):
                self.assertGreaterEqual(count(predicate), 10)

    def test_same_seed_same_labels_other_seed_other_labels(self):
        first = [label.lines for label in sample_labels(500, 3)]
        self.assertEqual(first, [label.lines for label in sample_labels(500, 3)])
        self.assertNotEqual(first, [label.lines for label in sample_labels(500, 4)])


class RecordModelTest(unittest.TestCase):
    """Headers and records by the worked examples of the record file's description."""

    def test_header_examples(self):
        cases = [
            (1, "62704", False, RS + "0" + " " * 8 + "1" + "62704" + " " * 5 + "000000" + " " * 13),
            (1234567, "62704-1234", True,
             RS + "0" + "  1234567" + "62704-1234" + "00000" + "1" + " " * 13),
            (12, "", False, RS + "0" + " " * 7 + "12" + " " * 10 + "000000" + " " * 13),
            (999999999, "  123  ", False,
             RS + "0" + "999999999" + "123" + " " * 7 + "000000" + " " * 13),
            (1000000000, "ABCDEFGHIJKL", False,
             RS + "0" + "100000000" + "ABCDEFGHIJ" + "000000" + " " * 13),
        ]
        for sequence, zip_field, starred, expected in cases:
            with self.subTest(sequence=sequence, zip_field=zip_field):
                header = gen.record_header(sequence, zip_field, starred)
                self.assertEqual(len(header), 40)
                self.assertEqual(header, expected)

    def test_record_of_length_30(self):
        label = gen.Label(["JOHN Q PUBLIC", "123 MAIN ST", "SPRINGFIELD IL 62704"] + [""] * 5,
                          "62704", False)
        rec = gen.record(1, label, 30)
        self.assertEqual(len(rec), 288)
        self.assertEqual(rec[:40], gen.record_header(1, "62704", False))
        # Positions counted from 1: separators at 41, 72, 103, ..., 258.
        for i, line in enumerate(label.lines):
            start = 40 + i * 31
            self.assertEqual(rec[start], GS)
            self.assertEqual(rec[start + 1:start + 31], line.ljust(30))

    def test_record_of_length_0_is_header_and_separators(self):
        label = gen.Label([""] * 8, "", False)
        self.assertEqual(gen.record(5, label, 0), gen.record_header(5, "", False) + GS * 8)


class WrittenFilesTest(unittest.TestCase):
    """The files as the benchmark uses them."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def test_print_file_lf_copy_and_records_agree(self):
        count = 300
        longest = gen.write_files(count, 11, self.path("in.prn"), self.path("in.txt"),
                                  self.path("exp.dat"), 44)
        self.assertEqual(longest, 40)
        prn = self.read("in.prn").decode("ascii")
        self.assertTrue(prn.endswith("\r\n"))
        lines = prn[:-2].split("\r\n")
        self.assertEqual(len(lines), 8 * (count + 1))
        self.assertNotIn("\r", "".join(lines))
        self.assertEqual(self.read("in.txt").decode("ascii"), "\n".join(lines) + "\n")

        # The trailer group ends the file; no label line before it is a trailer line.
        trailer = lines[-8:]
        self.assertEqual(trailer[0], f"{count} labels printed")
        self.assertTrue(trailer[1].startswith("C:\\") and len(trailer[1]) == 40)
        self.assertEqual(trailer[2:], [""] * 6)
        for line in lines[:-8]:
            self.assertNotIn(":\\", line)
            self.assertNotIn("LABELS PRINTED", line.upper())

        # Each record, read back by its layout, holds its label's lines and the ZIP by the rule.
        records = self.read("exp.dat").decode("ascii")
        size = 40 + 8 * 45
        self.assertEqual(len(records), count * size)
        for n in range(count):
            rec = records[n * size:(n + 1) * size]
            label = lines[8 * n:8 * n + 8]
            self.assertEqual(rec[:2], RS + "0")
            self.assertEqual(rec[2:11], str(n + 1).rjust(9))
            self.assertEqual(rec[11:21], zip_by_rule(label).ljust(10))
            self.assertEqual(rec[21:26], "00000")
            self.assertEqual(rec[26], "1" if "******" in label[0][:10] else "0")
            self.assertEqual(rec[27:40], " " * 13)
            fields = rec[40:].split(GS)
            self.assertEqual(fields[0], "")
            self.assertEqual(fields[1:], [line.ljust(44) for line in label])

    def test_debug_records_end_in_cr_lf(self):
        gen.write_files(50, 2, self.path("in.prn"), expected=self.path("plain.dat"))
        gen.write_files(50, 2, self.path("in.prn"), expected=self.path("debug.dat"), debug=True)
        plain, debug = self.read("plain.dat"), self.read("debug.dat")
        size = 40 + 8 * 41
        self.assertEqual(len(debug), 50 * (size + 2))
        for n in range(50):
            self.assertEqual(debug[n * (size + 2):(n + 1) * (size + 2)],
                             plain[n * size:(n + 1) * size] + b"\r\n")

    def test_no_labels_gives_trailer_only_and_empty_records(self):
        gen.write_files(0, 1, self.path("in.prn"), expected=self.path("exp.dat"))
        self.assertEqual(self.read("in.prn").decode("ascii").split("\r\n")[:2],
                         ["0 labels printed", "C:\\LABELS\\MAILING\\000000000000000000.PRN"])
        self.assertEqual(self.read("exp.dat"), b"")

    def test_length_below_the_longest_line_is_refused(self):
        with self.assertRaises(ValueError):
            gen.write_files(10, 1, self.path("in.prn"), expected=self.path("exp.dat"), length=39)

    def test_command_line(self):
        code = gen.main(["--labels", "20", "--seed", "5", "--output", self.path("a.prn"),
                         "--expected", self.path("a.dat")])
        self.assertEqual(code, 0)
        gen.write_files(20, 5, self.path("b.prn"), expected=self.path("b.dat"))
        self.assertEqual(self.read("a.prn"), self.read("b.prn"))
        self.assertEqual(self.read("a.dat"), self.read("b.dat"))


if __name__ == "__main__":
    unittest.main()
