// The transmittal sheet read back as a receiver reads it: the data set
// table's columns found from the blanks that separate them in every row (not
// from the formatter's widths), each cell checked; every line within 80
// columns; label text from an image escaped, on the terminal and in JSON.
#include "tape_commands/transmittal_sheet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace lbcv::tape {
namespace {

using records::TextEncoding;

// Blank lines come back as empty strings, which TableLines needs to find a table's end; the
// newline that closes the text adds no line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the table whose heading starts with `heading` after blanks, heading
// first, up to the blank line or note after it.
std::vector<std::string> TableLines(const std::string& text, const std::string& heading) {
  // Only the first matching table is read. A heading that is not found gives an empty result, so
  // callers check the size before they index.
  const std::vector<std::string> lines = Lines(text);
  std::vector<std::string> table;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t start = lines[i].find_first_not_of(' ');
    // The npos test comes first: a blank line has no start, and substr would throw on it.
    if (start == std::string::npos || !lines[i].substr(start).starts_with(heading)) continue;
    table.push_back(lines[i]);
    // The inner loop moves the same index on. Emptiness is tested before the first character is
    // looked at; a line starting with * is a note, not a row.
    for (++i; i < lines.size() && !lines[i].empty() && lines[i][0] != '*'; ++i) {
      table.push_back(lines[i]);
    }
    break;
  }
  return table;
}

// The cells of each line, the columns being the runs of positions that some
// line fills, each run apart from the next by at least two positions that
// are blank in every line.
std::vector<std::vector<std::string>> Cells(const std::vector<std::string>& table) {
  std::size_t width = 0;
  for (const std::string& line : table) width = std::max(width, line.size());
  std::vector<bool> used(width, false);
  for (const std::string& line : table) {
    for (std::size_t i = 0; i < line.size(); ++i) used[i] = used[i] || line[i] != ' ';
  }
  // A single blank inside a column ("Header field") does not end it.
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // [first, end)
  for (std::size_t i = 0; i < width; ++i) {
    if (!used[i]) continue;
    // The end is exclusive, so a new column needs both end and end + 1 blank. In "Header field"
    // the first word ends at 6 and the f stands at 7, less than 8, so the column goes on; after a
    // # at 0, an R at 3 reaches 1 + 2 and opens another.
    if (spans.empty() || i >= spans.back().second + 2) {
      spans.emplace_back(i, i + 1);
    } else {
      spans.back().second = i + 1;
    }
  }
  std::vector<std::vector<std::string>> cells;
  for (const std::string& line : table) {
    std::vector<std::string> row;
    for (const auto& [first, end] : spans) {
      // Each row gets a cell for each span, an empty one where the line is too short, so an index
      // means the same column in every row.
      std::string cell = first < line.size() ? line.substr(first, end - first) : "";
      // For a cell of blanks alone this erases up to npos, the whole cell; on the next line npos +
      // 1 wraps to 0, which is valid for an empty string.
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      row.push_back(cell);
    }
    cells.push_back(row);
  }
  return cells;
}

SheetDataSet DataSet(std::int64_t sequence, std::int64_t recordLength, std::int64_t blockSize,
                     std::int64_t records) {
  SheetDataSet dataSet;
  dataSet.sequence = sequence;
  dataSet.name = "ACME.MAILING.LABELS";
  dataSet.recordFormat = 'F';
  dataSet.blocked = blockSize > recordLength;
  dataSet.recordLength = recordLength;
  dataSet.blockSize = blockSize;
  dataSet.records = records;
  // Rounds up, since the last block may be short: 500 records of 368 bytes fill exactly 50 blocks
  // of 3,680, while 2,849 of them are 1,048,432 bytes, one block of 1,048,576. A record length of
  // 0 gives 0 without dividing.
  dataSet.blocks = recordLength == 0 ? 0 : (records * recordLength + blockSize - 1) / blockSize;
  // A century digit, two digits of the year and the day of the year: 026359 is day 359 of 2026,
  // which the cases expect as 2026-12-25. The zeros of the expiry date show as a dash.
  dataSet.created = "026359";
  dataSet.expires = "000000";
  dataSet.codePage = "IBM-037";
  dataSet.sha256 = std::string(64, 'e');
  return dataSet;
}

SheetVolume Volume(std::vector<SheetDataSet> dataSets) {
  SheetVolume volume;
  volume.standard = LabelStandard::kIbm;
  volume.serial = "MAIL01";
  // The flag has three states: false for a serial that was given, true for the default one, and
  // unset for an image, where only the serial's text can tell.
  volume.defaultSerial = false;
  volume.owner = "ACME CO";
  volume.codePage = "IBM-037";
  volume.imageFormat = "HET";
  volume.compression = "zlib";
  volume.dataSets = std::move(dataSets);
  return volume;
}

using Row = std::vector<std::string>;
// Compared as a whole row, so a missing, extra or merged column fails as well as a wrong word.
const Row kHeading = {"#",      "RECFM",   "LRECL",   "BLKSIZE", "Records",
                      "Blocks", "Created", "Expires", "Code"};

TEST(TransmittalSheet, DataSetColumnsReadBack) {
  std::vector<SheetDataSet> thousand;
  // Four digits widen the first column; the sequence number is expected as 1000, without the comma
  // that record counts get.
  for (int i = 1; i <= 1000; ++i) thousand.push_back(DataSet(i, 368, 3680, 500));
  SheetDataSet empty = DataSet(2, 368, 3680, 0);
  empty.blocked = true;
  SheetDataSet never = DataSet(1, 368, 368, 1);
  // A blank in the century place means the 1900s. Day 365 of 1999 is the customary mark for
  // keeping a data set for good, so the sheet says never instead of a date.
  never.expires = " 99365";
  const struct {
    const char* what;
    SheetVolume volume;
    std::size_t rows;
    Row first;
    // Left empty when the table has one row; the comparison is then skipped.
    Row last;
  } cases[] = {
      {"one data set",
       Volume({DataSet(1, 368, 3680, 500)}),
       1,
       {"1", "FB", "368", "3,680", "500", "50", "2026-12-25", "-", "IBM-037"},
       {}},
      {"1,000 data sets",
       Volume(thousand),
       1000,
       {"1", "FB", "368", "3,680", "500", "50", "2026-12-25", "-", "IBM-037"},
       {"1000", "FB", "368", "3,680", "500", "50", "2026-12-25", "-", "IBM-037"}},
      {"1,000,000 one-record blocks",
       Volume({DataSet(1, 48, 48, 1000000)}),
       1,
       {"1", "F", "48", "48", "1,000,000", "1,000,000", "2026-12-25", "-", "IBM-037"},
       {}},
      {"a 65,504-byte block beside a small one",
       Volume({DataSet(1, 368, 65504, 1780), DataSet(2, 368, 368, 3)}),
       2,
       {"1", "FB", "368", "65,504*", "1,780", "10", "2026-12-25", "-", "IBM-037"},
       {"2", "F", "368", "368", "3", "3", "2026-12-25", "-", "IBM-037"}},
      {"a 32,760-byte block, the longest without large-block support",
       Volume({DataSet(1, 360, 32760, 91)}),
       1,
       {"1", "FB", "360", "32,760", "91", "1", "2026-12-25", "-", "IBM-037"},
       {}},
      {"a 1 MiB block",
       Volume({DataSet(1, 368, 1048576, 2849)}),
       1,
       {"1", "FB", "368", "1,048,576*", "2,849", "1", "2026-12-25", "-", "IBM-037"},
       {}},
      {"an empty data set",
       Volume({DataSet(1, 368, 368, 1), empty}),
       2,
       {"1", "F", "368", "368", "1", "1", "2026-12-25", "-", "IBM-037"},
       {"2", "FB", "368", "3,680", "0", "0", "2026-12-25", "-", "IBM-037"}},
      {"kept for ever",
       Volume({never}),
       1,
       {"1", "F", "368", "368", "1", "1", "2026-12-25", "never", "IBM-037"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = SheetText(c.volume, TextEncoding::kUtf8);
    const std::vector<std::vector<std::string>> cells = Cells(TableLines(text, "#  RECFM"));
    // One more than the data rows, for the heading. An ASSERT, because cells[0] and cells[1] are
    // read next; a failure ends the later cases too.
    ASSERT_EQ(cells.size(), c.rows + 1) << text;
    EXPECT_EQ(cells[0], kHeading) << text;
    EXPECT_EQ(cells[1], c.first) << text;
    if (!c.last.empty()) {
      EXPECT_EQ(cells.back(), c.last) << text;
    }
    for (const std::string& line : Lines(text)) {
      EXPECT_LE(line.size(), 80U) << line;
      EXPECT_FALSE(line.ends_with(" ")) << "[" << line << "]";
    }
    // BLKSIZE is cell 3, and its star marks a block over 32,760 bytes. The note must appear
    // exactly when a row has the star; the first and last rows suffice, as the large-block cases
    // have at most two.
    const bool large = c.first[3].ends_with("*") || (!c.last.empty() && c.last[3].ends_with("*"));
    EXPECT_EQ(text.find("* needs large-block support: BLKSIZE over 32,760\n") != std::string::npos,
              large)
        << text;
  }
}

// Numbers end in one column, so that digits of a kind stand under each other.
TEST(TransmittalSheet, NumbersAlignOnTheRight) {
  const std::string text = SheetText(
      Volume({DataSet(1, 48, 48, 9), DataSet(10, 368, 32752, 1000000)}), TextEncoding::kUtf8);
  const std::vector<std::string> table = TableLines(text, "#  RECFM");
  ASSERT_EQ(table.size(), 3U) << text;
  for (const std::string number : {"1", "48", "9"}) {
    // The position just past the number in the first row. The wider number below must have a digit
    // before it and a blank on it; aligned on the left, 10 under 1 would put its 0 there and fail.
    const std::size_t end = table[1].find(" " + number + " ") + 1 + std::string(number).size();
    EXPECT_NE(table[2][end - 1], ' ') << number << "\n" << text;
    EXPECT_EQ(table[2][end], ' ') << number << "\n" << text;
  }
}

TEST(TransmittalSheet, VolumeAndNames) {
  SheetVolume volume = Volume({DataSet(1, 368, 3680, 500)});
  volume.serial = "LABELS";
  volume.defaultSerial = true;
  std::string text = SheetText(volume, TextEncoding::kUtf8);
  // The newlines in the searched text pin it to a whole line, so nothing may follow the remark.
  EXPECT_NE(text.find("\nSerial     LABELS, the default serial: no --volume was given\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nOwner      ACME CO\nLabels     IBM SL\nCode page  IBM-037 (EBCDIC)\n"
                      "Image      HET, compression zlib\nVolumes    1\nData sets  1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n#  Data set name\n1  ACME.MAILING.LABELS\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n#  SHA-256\n1  " + std::string(64, 'e') + "\n"), std::string::npos);
  EXPECT_EQ(text.find("BLKSIZE as tape chose it"), std::string::npos) << text;
  volume.defaultBlocks = true;
  EXPECT_NE(SheetText(volume, TextEncoding::kUtf8)
                .find("\nBLKSIZE as tape chose it: the most records that fit 32,760 bytes, as "
                      "z/OS does.\n"),
            std::string::npos);
  EXPECT_NE(SheetJson(volume).find("\"default_blocks\": true\n"), std::string::npos);
  volume.defaultBlocks.reset();

  // From an image: the serial may be the default, the names are HDR1's.
  volume.defaultSerial.reset();
  volume.names = NameKnown::kLabelIdentifier;
  // HDR1 keeps 17 characters, so the 19 of ACME.MAILING.LABELS lose the leading AC.
  volume.dataSets[0].name = "ME.MAILING.LABELS";
  text = SheetText(volume, TextEncoding::kUtf8);
  EXPECT_NE(text.find("Serial     LABELS, the serial lbcv-records writes when no --volume is "
                      "given\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("1  ME.MAILING.LABELS\nThe names are HDR1's: the last 17 characters of "
                      "each data set name.\n"),
            std::string::npos)
      << text;

  volume.serial = "MAIL01";
  volume.standard = LabelStandard::kAnsi;
  volume.labelVersion = 4;
  EXPECT_NE(SheetText(volume, TextEncoding::kUtf8).find("\nSerial     MAIL01\n"),
            std::string::npos);
  EXPECT_NE(SheetText(volume, TextEncoding::kUtf8).find("\nLabels     ANSI AL version 4\n"),
            std::string::npos);
  // No standard means an unlabelled volume, shown as NL, and the sheet then says why it has no
  // names.
  volume.standard.reset();
  volume.names = NameKnown::kNone;
  text = SheetText(volume, TextEncoding::kUtf8);
  EXPECT_NE(text.find("\nLabels     NL\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nNo data set names: the volume has no labels.\n"), std::string::npos);
}

// A receiving program reads each line's columns: the separators follow the
// record's formula, 41 + (i - 1) x (L + 1), counted here by hand for L = 40.
TEST(TransmittalSheet, RecordLayout) {
  // Data sets 1 and 2 share LRECL 368 and so one layout. The lengths follow 40 + 8 x (L + 1): 368
  // gives L = 40, 48 gives L = 0, and 100 leaves 60, which 8 does not divide, so no label record
  // matches.
  SheetVolume volume = Volume({DataSet(1, 368, 3680, 500), DataSet(2, 368, 368, 1),
                               DataSet(3, 48, 48, 7), DataSet(4, 100, 100, 1)});
  const std::string text = SheetText(volume, TextEncoding::kUtf8);
  EXPECT_NE(text.find("\nData sets 1-2: LRECL 368, MaxLineLength 40\n"), std::string::npos) << text;
  // The text is cut at LRECL 368 so that this layout's table of lines is the first one TableLines
  // meets.
  const std::vector<std::vector<std::string>> lines =
      Cells(TableLines(text.substr(text.find("LRECL 368")), "Line  Separator"));
  ASSERT_EQ(lines.size(), 9U) << text;
  const char* expected[][3] = {{"1", "41", "42-81"},    {"2", "82", "83-122"},
                               {"3", "123", "124-163"}, {"4", "164", "165-204"},
                               {"5", "205", "206-245"}, {"6", "246", "247-286"},
                               {"7", "287", "288-327"}, {"8", "328", "329-368"}};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(lines[i + 1], (Row{expected[i][0], expected[i][1], expected[i][2]})) << text;
  }
  EXPECT_NE(text.find("\nData set 3: LRECL 48, MaxLineLength 0\n"), std::string::npos);
  EXPECT_NE(text.find("\nData set 4: no label record has this LRECL.\n"), std::string::npos);
  const std::vector<std::vector<std::string>> header = Cells(TableLines(text, "Columns"));
  ASSERT_EQ(header.size(), 8U) << text;
  EXPECT_EQ(header[1], (Row{"1", "record separator X'1E'"}));
  EXPECT_EQ(header[3], (Row{"3-11", "sequence number, right-justified, blanks on the left"}));
  EXPECT_EQ(header[4], (Row{"12-21", "ZIP code, left-justified, blanks on the right"}));
  EXPECT_EQ(header[5], (Row{"22-26", "\"00000\""}));
  EXPECT_EQ(header[7], (Row{"28-40", "blanks"}));
  EXPECT_NE(text.find("The separators in IBM-037: record X'1E', group X'1D'. Read with IBM-037\n"
                      "(tape-get, iconv -f IBM037) they come back as 0x1E and 0x1D; Hercules'"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("gives X'1E' as 0xBB."), std::string::npos) << text;

  // Only the volume's code page changes; the data sets keep IBM-037, so the remark on separators
  // follows the volume.
  volume.codePage = "ASCII";
  const std::string ascii = SheetText(volume, TextEncoding::kUtf8);
  EXPECT_NE(ascii.find("\nThe separators in ASCII: record 0x1E, group 0x1D.\n"), std::string::npos)
      << ascii;
  EXPECT_EQ(ascii.find("Hercules"), std::string::npos);
}

// Bytes of an image's labels reach neither the terminal nor a JSON reader as
// they are.
TEST(TransmittalSheet, LabelTextIsEscaped) {
  SheetVolume volume = Volume({DataSet(1, 368, 3680, 500)});
  // ESC ] 0 ; starts the sequence by which many terminals set their window title, and BEL ends it;
  // both controls must come out as visible text.
  volume.owner = "\x1b]0;T\x07";
  volume.dataSets[0].name = "A\"B\\C\xe9";
  // An 8-bit control, the one-byte form of ESC [, which a check for bytes under 0x20 alone would
  // miss.
  volume.dataSets[0].recordFormat = '\x9b';
  const std::string text = SheetText(volume, TextEncoding::kUtf8);
  EXPECT_NE(text.find("\nOwner      \\x1b]0;T\\x07\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n1  A\"B\\C\xc3\xa9\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n1  \\x9bB "), std::string::npos) << text;
  for (const char c : text) {
    // Unsigned, because where char is signed the bytes of é would be negative and fail the
    // comparison with 0x20.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || byte >= 0x20) << static_cast<int>(byte);
  }
  const std::string json = SheetJson(volume);
  EXPECT_NE(json.find("\"owner\": \"\\u001B]0;T\\u0007\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"name\": \"A\\\"B\\\\C\\u00E9\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"recfm\": \"\\u009BB\""), std::string::npos) << json;
  for (const char c : json) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << static_cast<int>(byte);
  }
}

TEST(TransmittalSheet, JsonFields) {
  SheetVolume volume = Volume({DataSet(1, 368, 65504, 1780)});
  volume.dataSets[0].expires = " 99365";
  std::string json = SheetJson(volume);
  // The trailing commas and newlines bound the values, so 368 cannot match the start of 3680.
  // Numbers are ungrouped here, unlike on the sheet.
  for (const char* member : {"\"serial\": \"MAIL01\",",
                             "\"serial_is_default\": false,",
                             "\"owner\": \"ACME CO\",",
                             "\"labels\": \"IBM SL\",",
                             "\"label_version\": null,",
                             "\"code_page\": \"IBM-037\",",
                             "\"image_format\": \"HET\",",
                             "\"compression\": \"zlib\",",
                             "\"volume_count\": 1,",
                             "\"default_blocks\": null\n",
                             "\"sequence\": 1,",
                             "\"name\": \"ACME.MAILING.LABELS\",",
                             "\"name_is_full\": true,",
                             "\"recfm\": \"FB\",",
                             "\"lrecl\": 368,",
                             "\"blksize\": 65504,",
                             "\"records\": 1780,",
                             "\"blocks\": 10,",
                             "\"created\": \"2026-12-25\",",
                             "\"expires\": \"never\",",
                             "\"large_block\": true,",
                             "\"sha256\": \"eeee",
                             "\"record_separator\": 30,",
                             "\"group_separator\": 29,",
                             "\"max_line_length\": 40,",
                             "\"data_sets\": [1],",
                             "{\"line\": 8, \"separator\": 328, \"first\": 329, \"last\": 368}"}) {
    EXPECT_NE(json.find(member), std::string::npos) << member << "\n" << json;
  }
  // The struct still holds MAIL01 and the data set name; without labels the JSON gives null for
  // both.
  volume.standard.reset();
  volume.names = NameKnown::kNone;
  volume.dataSets[0].expires.clear();
  volume.defaultSerial.reset();
  json = SheetJson(volume);
  for (const char* member : {"\"serial\": null,", "\"serial_is_default\": null,",
                             "\"labels\": \"NL\",", "\"name\": null,", "\"expires\": null,"}) {
    EXPECT_NE(json.find(member), std::string::npos) << member << "\n" << json;
  }
}

}  // namespace
}  // namespace lbcv::tape
