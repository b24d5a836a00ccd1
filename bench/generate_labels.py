#!/usr/bin/env python3
"""Label print file generator for the speed benchmark.

Writes N mailing labels of 8 CR LF lines each, as a label printer would, then
the printer's trailer group ("N labels printed" and a "C:\\..." path line,
padded to 8 lines). The content is deterministic for a seed. Optionally it also
writes the same lines with LF ends (the input for `dd conv=block`) and the
label record file that lbcv must produce from it, built from what the generator
itself put on each label, without any of lbcv's code.

Every label is generated together with the facts the record needs: which ZIP
field its header carries and whether line 1 carries the asterisk mark. The
content is chosen so that those facts follow from the way lbcv picks a ZIP
field (the lowest line that holds a blank and whose last four characters read
as a positive number or are "0000"; its last word is the field):
  - names, companies and street lines end in letters, so they never qualify;
  - a "PO BOX 1234" street line would qualify, but it always stands above the
    city line, which qualifies and wins;
  - an "ATTN SUITE 123" line above the street loses to the city line; one below
    the city line wins, and the field is the suite number;
  - a Canadian postal code "M5V 3L9" ends in " 3L9", which reads as 3: the
    field is "3L9"; with a 0 there ("K1A 0B1") it reads as 0, and since no line
    above qualifies the field is empty.
Lines hold only capital letters, digits, blanks, commas, hyphens and asterisks
(the trailer's path adds ":", "\\" and "."), never more than 40 characters.
The trailer's path line is exactly 40 characters long, so the longest line of
every generated file is 40: an autoset run gives the same records as a run
with the length 40 typed.
"""

import argparse
import random
import sys
from dataclasses import dataclass

LINES_PER_LABEL = 8
MAX_LINE = 40
RECORD_SEPARATOR = "\x1e"
GROUP_SEPARATOR = "\x1d"
STAR_MARK = "******"

FIRST_NAMES = (
    "JOHN", "MARY", "ROBERT", "PATRICIA", "MICHAEL", "JENNIFER", "WILLIAM", "LINDA", "DAVID",
    "ELIZABETH", "RICHARD", "BARBARA", "JOSEPH", "SUSAN", "THOMAS", "JESSICA", "CHARLES",
    "SARAH", "CHRISTOPHER", "KAREN", "DANIEL", "NANCY", "MATTHEW", "LISA", "ANTHONY", "BETTY",
    "MARK", "MARGARET", "DONALD", "SANDRA", "STEVEN", "ASHLEY", "PAUL", "KIMBERLY", "ANDREW",
    "EMILY", "JOSHUA", "DONNA", "KENNETH", "MICHELLE", "KEVIN", "DOROTHY", "BRIAN", "CAROL",
    "GEORGE", "AMANDA", "EDWARD", "MELISSA", "RONALD", "DEBORAH", "JANE", "ROSA", "LEE",
)
LAST_NAMES = (
    "SMITH", "JOHNSON", "WILLIAMS", "BROWN", "JONES", "GARCIA", "MILLER", "DAVIS", "RODRIGUEZ",
    "MARTINEZ", "HERNANDEZ", "LOPEZ", "GONZALEZ", "WILSON", "ANDERSON", "THOMAS", "TAYLOR",
    "MOORE", "JACKSON", "MARTIN", "LEE", "PEREZ", "THOMPSON", "WHITE", "HARRIS", "SANCHEZ",
    "CLARK", "RAMIREZ", "LEWIS", "ROBINSON", "WALKER", "YOUNG", "ALLEN", "KING", "WRIGHT",
    "SCOTT", "TORRES", "NGUYEN", "HILL", "FLORES", "GREEN", "ADAMS", "NELSON", "BAKER", "HALL",
    "RIVERA", "CAMPBELL", "MITCHELL", "CARTER", "ROBERTS", "PUBLIC", "ROE", "DOE", "OBRIEN",
    "VAN DER BERG", "MC DONALD", "SMITH-JONES",
)
SUFFIXES = ("JR", "SR", "II", "III", "MD", "PHD")
COMPANIES = (
    "ACME CO", "GLOBEX CORPORATION", "INITECH INC", "UMBRELLA CORP", "STARK INDUSTRIES",
    "WAYNE ENTERPRISES", "SMITH AND SONS", "NORTHWIND TRADERS", "CONTOSO LTD", "FABRIKAM INC",
    "BLUE RIDGE FARMS", "FIRST NATIONAL BANK", "CITY OF SPRINGFIELD", "PARKSIDE DENTAL GROUP",
    "LAKEVIEW PUBLIC LIBRARY", "MERCY GENERAL HOSPITAL", "TRI COUNTY TITLE COMPANY",
    "SAINT MARYS PARISH", "OAK HILL ELEMENTARY SCHOOL", "WESTSIDE AUTO PARTS",
)
DIRECTIONS = ("N", "S", "E", "W", "NE", "NW", "SE", "SW")
STREET_NAMES = (
    "MAIN", "OAK", "PINE", "MAPLE", "CEDAR", "ELM", "WASHINGTON", "LAKE", "HILL", "PARK",
    "WALNUT", "LINCOLN", "JACKSON", "CHURCH", "HIGHLAND", "MILL", "SPRING", "RIVER", "CHESTNUT",
    "FRANKLIN", "BROADWAY", "MARKET", "SUNSET", "FOREST", "MEADOW", "VALLEY", "21ST", "5TH",
    "MARTIN LUTHER KING", "OLD COUNTY",
)
STREET_TYPES = ("ST", "AVE", "RD", "DR", "LN", "BLVD", "CT", "WAY", "PL", "TER", "PKWY", "CIR")
CITIES = (
    ("SPRINGFIELD", "IL"), ("ANYTOWN", "NY"), ("PORTLAND", "OR"), ("AUSTIN", "TX"),
    ("COLUMBUS", "OH"), ("MADISON", "WI"), ("GREENVILLE", "SC"), ("FRANKLIN", "TN"),
    ("CLINTON", "IA"), ("SALEM", "MA"), ("GEORGETOWN", "KY"), ("FAIRVIEW", "NJ"),
    ("RIVERSIDE", "CA"), ("BURLINGTON", "VT"), ("MANCHESTER", "NH"), ("ALBUQUERQUE", "NM"),
    ("SAN FRANCISCO", "CA"), ("SALT LAKE CITY", "UT"), ("WEST PALM BEACH", "FL"),
    ("COLORADO SPRINGS", "CO"), ("SAINT PAUL", "MN"), ("BATON ROUGE", "LA"), ("BOISE", "ID"),
    ("ANCHORAGE", "AK"), ("HONOLULU", "HI"), ("CHEYENNE", "WY"), ("DOVER", "DE"),
)
# ZIP codes whose last four digits are 0000: they qualify by the exact "0000" rule.
ROUND_ZIPS = ("10000", "20000", "30000", "60000", "90000", "10000-0000")
CANADIAN_CITIES = (("OTTAWA", "ON"), ("TORONTO", "ON"), ("MONTREAL", "QC"), ("VANCOUVER", "BC"),
                   ("CALGARY", "AB"), ("HALIFAX", "NS"))
# Letters that Canadian postal codes use; none of them (no D, no E) can start an exponent.
POSTAL_LETTERS = "ABCGHJKLMNPRSTVXY"


@dataclass
class Label:
    lines: list  # exactly 8 texts
    zip_field: str  # the field the header carries
    starred: bool  # line 1 begins with the asterisk mark


def _name_line(rng, starred):
    name = rng.choice(FIRST_NAMES)
    if rng.random() < 0.4:
        name += " " + chr(rng.randrange(26) + ord("A"))
    name += " " + rng.choice(LAST_NAMES)
    if rng.random() < 0.05:
        name += " " + rng.choice(SUFFIXES)
    if starred:
        name = (STAR_MARK + " " if rng.random() < 0.5 else STAR_MARK) + name
    return name


def _street_line(rng, allow_po_box):
    if allow_po_box and rng.random() < 0.06:
        return f"PO BOX {rng.randrange(1, 100000)}"
    parts = [str(rng.randrange(1, 20000))]
    if rng.random() < 0.25:
        parts.append(rng.choice(DIRECTIONS))
    parts.append(rng.choice(STREET_NAMES))
    parts.append(rng.choice(STREET_TYPES))
    return " ".join(parts)


def _zip_code(rng):
    if rng.random() < 0.01:
        return rng.choice(ROUND_ZIPS)
    code = f"{rng.randrange(501, 100000):05d}"
    if rng.random() < 0.3:
        code += f"-{rng.randrange(10000):04d}"
    return code


def _us_label(rng):
    starred = rng.random() < 0.03
    lines = [_name_line(rng, starred)]
    if rng.random() < 0.15:
        lines.append(rng.choice(COMPANIES))
    if rng.random() < 0.05:
        lines.append(f"ATTN SUITE {rng.randrange(100, 1000)}")
    lines.append(_street_line(rng, allow_po_box=True))
    city, state = rng.choice(CITIES)
    code = _zip_code(rng)
    separator = ", " if rng.random() < 0.3 else " "
    city_line = f"{city}{separator}{state} {code}"
    if rng.random() < 0.03:
        # Blanks around the line are kept in the record, trimmed for the ZIP field.
        city_line = " " * rng.randrange(1, 4) + city_line + " " * rng.randrange(1, 4)
    lines.append(city_line)
    zip_field = code
    if rng.random() < 0.02:
        # Below the city line a suite number is the lowest qualifying line. It has three
        # digits: "SUITE 12" ends in "E 12", which reads as 0 and would not qualify.
        suite = rng.randrange(100, 1000)
        lines.append(f"ATTN SUITE {suite}")
        zip_field = str(suite)
    return lines, zip_field, starred


def _canadian_label(rng):
    city, province = rng.choice(CANADIAN_CITIES)
    letters = POSTAL_LETTERS
    digit = rng.randrange(10)
    tail = f"{digit}{rng.choice(letters)}{rng.randrange(10)}"
    postal = f"{rng.choice(letters)}{rng.randrange(10)}{rng.choice(letters)} {tail}"
    lines = [
        _name_line(rng, False),
        _street_line(rng, allow_po_box=False),
        f"{city} {province} {postal}",
        "CANADA",
    ]
    # " 3L9" reads as 3 and qualifies; " 0B1" reads as 0, and nothing above qualifies.
    return lines, (tail if digit > 0 else ""), False


def generate_label(rng):
    """One label with the ZIP field and the asterisk mark its record must show."""
    if rng.random() < 0.01:
        lines, zip_field, starred = _canadian_label(rng)
    else:
        lines, zip_field, starred = _us_label(rng)
    lines += [""] * (LINES_PER_LABEL - len(lines))
    return Label(lines, zip_field, starred)


def generate_labels(count, seed):
    """The labels of one file, the same for the same count and seed."""
    rng = random.Random(seed)
    return (generate_label(rng) for _ in range(count))


def trailer_lines(count):
    """The printer's closing group: the count, the print file's path, empty lines."""
    prefix = "C:\\LABELS\\MAILING\\"
    suffix = ".PRN"
    digits = MAX_LINE - len(prefix) - len(suffix)
    path = f"{prefix}{count:0{digits}d}{suffix}"
    lines = [f"{count} labels printed", path]
    return lines + [""] * (LINES_PER_LABEL - len(lines))


def record_header(sequence, zip_field, starred):
    """The 40 characters in front of a record's lines."""
    digits = str(sequence)[:9]  # from 1,000,000,000 on only the leading nine digits fit
    return (RECORD_SEPARATOR + "0" + digits.rjust(9) + zip_field.strip(" ")[:10].ljust(10) +
            "00000" + ("1" if starred else "0") + " " * 13)


def record(sequence, label, length):
    """The whole record of one label for MaxLineLength `length`."""
    body = "".join(GROUP_SEPARATOR + line.ljust(length) for line in label.lines)
    return record_header(sequence, label.zip_field, label.starred) + body


class _Sink:
    """A file written in large pieces."""

    def __init__(self, path):
        self.file = open(path, "wb")
        self.pieces = []

    def add(self, text):
        self.pieces.append(text)
        if len(self.pieces) >= 8192:
            self.flush()

    def flush(self):
        self.file.write("".join(self.pieces).encode("ascii"))
        self.pieces.clear()

    def close(self):
        self.flush()
        self.file.close()


def write_files(count, seed, output, lf_output=None, expected=None, length=MAX_LINE, debug=False):
    """Writes the print file and the optional LF copy and expected record file.

    Returns the length of the longest line written."""
    if expected is not None and length < MAX_LINE:
        raise ValueError(f"--length {length} is below the longest generated line ({MAX_LINE})")
    prn = _Sink(output)
    lf = _Sink(lf_output) if lf_output else None
    records = _Sink(expected) if expected else None
    record_end = "\r\n" if debug else ""
    longest = 0
    for sequence, label in enumerate(generate_labels(count, seed), start=1):
        longest = max(longest, max(map(len, label.lines)))
        prn.add("\r\n".join(label.lines) + "\r\n")
        if lf:
            lf.add("\n".join(label.lines) + "\n")
        if records:
            records.add(record(sequence, label, length) + record_end)
    trailer = trailer_lines(count)
    longest = max(longest, max(map(len, trailer)))
    prn.add("\r\n".join(trailer) + "\r\n")
    if lf:
        lf.add("\n".join(trailer) + "\n")
    for sink in (prn, lf, records):
        if sink:
            sink.close()
    return longest


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Writes a label print file of N labels and the record file lbcv makes of it.")
    parser.add_argument("--labels", type=int, required=True, help="number of labels")
    parser.add_argument("--seed", type=int, default=1, help="seed of the content (default 1)")
    parser.add_argument("--output", required=True, help="the label print file (CR LF lines)")
    parser.add_argument("--lf", metavar="FILE", help="also write the same lines with LF ends")
    parser.add_argument("--expected", metavar="FILE", help="also write the expected record file")
    parser.add_argument("--length", type=int, default=MAX_LINE,
                        help=f"MaxLineLength of the expected records (default {MAX_LINE})")
    parser.add_argument("--debug", action="store_true",
                        help="expected records each followed by CR LF, as in debug mode")
    args = parser.parse_args(argv)
    if args.labels < 0:
        parser.error("--labels must not be negative")
    try:
        longest = write_files(args.labels, args.seed, args.output, args.lf, args.expected,
                              args.length, args.debug)
    except ValueError as error:
        parser.error(str(error))
    print(f"labels {args.labels} longest {longest}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
