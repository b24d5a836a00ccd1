// The sheet is built of small tables whose columns are as wide as their
// widest cell, two blanks apart: the volume, the data sets' labels and
// sizes, their names, their SHA-256 (64 digits, which share a line with
// nothing else), then the record layout. Each table is laid out only when
// all its rows are known, so a column never shifts and never runs into the
// next one.
#include "tape_commands/transmittal_sheet.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "console/grouped_number.h"
#include "convert/record_layout.h"
#include "records/wrapped_text.h"
#include "tape/label_date.h"

namespace lbcv::tape {

namespace {

using records::TextEncoding;

// Renders a filled-in SheetVolume as plain text or as JSON, working on strings alone. SheetText
// lets the Append functions add their sections to one string in reading order; tabular parts are
// built as a Table and laid out by AppendTable. SheetJson builds from the inside out: inner
// objects are closed to text first, then added as values of the outer ones. Both forms take their
// derived facts from the same helpers, such as RecordFormat, Expires, HeaderFields and
// MaxLineLength, so a change to one of these shows in both. A fact that is not known becomes "-"
// in a text table and null in JSON.
struct Column {
  std::string heading;
  bool right = false;  // numbers are right-aligned
};

// The tables below are filled by position (columns, rows, headed), so the order of these members
// matters.
struct Table {
  std::vector<Column> columns;
  // A row must not have more cells than there are columns: AppendTable indexes the widths and the
  // columns by cell number.
  std::vector<std::vector<std::string>> rows;  // cells ready to print
  bool headed = true;                          // a row of the columns' headings first
};

// The columns a cell takes on the terminal: a UTF-8 character is one.
std::size_t Width(std::string_view cell, TextEncoding encoding) {
  // In the other encodings a byte is taken as one column.
  if (encoding != TextEncoding::kUtf8) return cell.size();
  return static_cast<std::size_t>(std::count_if(cell.begin(), cell.end(), [](char c) {
    // The bytes after the first of a UTF-8 character have the form 10xxxxxx, so masking with 0xC0
    // leaves 0x80. Counting the rest counts characters: the two bytes C3 A9 count as one.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Works in two passes: the first finds each column's width over the heading and all rows, the
// second pads and prints. Cells are printed as they stand, so label text has to go through Shown
// before it is put in a row.
void AppendTable(std::string& out, const Table& table, TextEncoding encoding) {
  std::vector<std::size_t> widths;
  // Headings are measured in bytes, which equals their width as long as they are ASCII.
  for (const Column& column : table.columns) widths.push_back(column.heading.size());
  for (const auto& row : table.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], Width(row[i], encoding));
    }
  }
  const auto appendRow = [&](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) line += "  ";
      // The subtraction is unsigned, and stays at zero or above because each cell printed here was
      // measured in the pass above. A row that was not measured could wrap round to a huge pad.
      const std::string pad(widths[i] - Width(cells[i], encoding), ' ');
      line += table.columns[i].right ? pad + cells[i] : cells[i] + pad;
    }
    // Drops the padding after the last cell. For a line of blanks find_last_not_of gives npos, and
    // npos + 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  };
  if (table.headed) {
    std::vector<std::string> headings;
    for (const Column& column : table.columns) headings.push_back(column.heading);
    appendRow(headings);
  }
  for (const auto& row : table.rows) appendRow(row);
}

// Gives label text the form in which it is printed. It has to run before the cell reaches
// AppendTable, so that the widths are those of the printed form and not of the raw bytes.
std::string Shown(std::string_view text, TextEncoding encoding) {
  std::string out;
  records::AppendLabelText(out, text, encoding);
  return out;
}

std::string Hex(unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The high four bits come first: 0x1E gives '1' and then 'E'. The braces make a string of these
  // two characters.
  return {kHex[byte >> 4], kHex[byte & 15]};
}

// The match is exact; a page with any other name is treated as EBCDIC throughout the sheet.
bool IsAscii(const std::string& codePage) {
  return codePage == "ASCII";
}

// "X'1E'" in an EBCDIC page, "0x1E" in ASCII.
std::string Code(unsigned char byte, const std::string& codePage) {
  return IsAscii(codePage) ? "0x" + Hex(byte) : "X'" + Hex(byte) + "'";
}

// The name iconv and glibc give the page: IBM-037 is IBM037.
std::string IconvName(std::string codePage) {
  // std::remove moves the kept characters to the front and returns the new end; erase then cuts
  // off what is left over. All hyphens go, not just the first.
  codePage.erase(std::remove(codePage.begin(), codePage.end(), '-'), codePage.end());
  return codePage;
}

std::string RecordFormat(const SheetDataSet& dataSet) {
  // A blank format means not known. The empty string returned for it becomes "-" through OrDash
  // and null in JsonDataSet; 'F' with blocked set gives "FB".
  if (dataSet.recordFormat == ' ') return "";
  return std::string(1, dataSet.recordFormat) + (dataSet.blocked ? "B" : "");
}

bool NeedsLargeBlocks(const SheetDataSet& dataSet) {
  // A block size that is not known counts as not large, and so does one of exactly
  // kLongestSmallBlock.
  return dataSet.blockSize && *dataSet.blockSize > kLongestSmallBlock;
}

// Tape management systems keep a data set that expires on day 365 or 366
// of 1999 for ever.
bool IsNever(std::string_view date) {
  // All six characters are compared, the leading blank included, since that first character is the
  // century.
  return date == " 99365" || date == " 99366";
}

// Gives no value where ParseLabelDate finds no date in the field; the callers then show "-" or
// null.
std::optional<std::string> Date(std::string_view cyyddd) {
  const std::optional<CalendarDate> date = ParseLabelDate(cyyddd);
  if (!date) return std::nullopt;
  return IsoDate(*date);
}

std::optional<std::string> Expires(std::string_view cyyddd) {
  // This test has to come before the conversion: day 365 of 1999 is a real day, 31 December, and
  // would otherwise be shown as an ordinary expiry date.
  if (IsNever(cyyddd)) return "never";
  return Date(cyyddd);
}

// An empty string is treated like a missing one, which lets the caller pass the result of
// RecordFormat straight through. JsonOr makes no such exception.
std::string OrDash(const std::optional<std::string>& text) {
  return text && !text->empty() ? *text : "-";
}

std::string OrDash(const std::optional<std::int64_t>& number) {
  return number ? Grouped(*number) : "-";
}

// The data sets that share each record length: one layout of lines each.
std::map<std::int64_t, std::vector<std::int64_t>> DataSetsByRecordLength(
    const SheetVolume& volume) {
  // The map keeps the record lengths in ascending order, so the layouts come out from the shortest
  // record to the longest. Within a group the data sets keep their order on the volume.
  std::map<std::int64_t, std::vector<std::int64_t>> groups;
  for (const SheetDataSet& dataSet : volume.dataSets) {
    // An empty data set of an empty record file has no record length.
    if (dataSet.recordLength.value_or(0) > 0) {
      groups[*dataSet.recordLength].push_back(dataSet.sequence);
    }
  }
  return groups;
}

// The MaxLineLength whose records are `recordLength` long; none when no
// label record has that length.
std::optional<std::int64_t> MaxLineLength(std::int64_t recordLength) {
  // After the header a record holds kLinesPerLabel lines, each one separator plus MaxLineLength
  // characters, so the body must be a multiple of the line count. A body of 11 * kLinesPerLabel
  // gives 11 - 1 = 10.
  const std::int64_t body = recordLength - record_layout::kHeaderLength;
  // The first test also rejects a body of zero, which would pass the remainder test and give a
  // length of -1. The smallest body accepted, kLinesPerLabel itself, gives 0: lines of a separator
  // and no text.
  if (body < record_layout::kLinesPerLabel || body % record_layout::kLinesPerLabel != 0) {
    return std::nullopt;
  }
  return body / record_layout::kLinesPerLabel - 1;
}

// "1-3, 5, 7-9".
std::string Ranges(const std::vector<std::int64_t>& numbers) {
  std::string text;
  // The loop has no step of its own; i jumps past the run just printed. For 1, 2, 3, 5 the first
  // turn moves last to index 2, prints "1-3" and sets i to 3; the second prints "5". Numbers form
  // a run only where each is one more than the number before it in the list.
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(numbers[i]);
    if (last > i) text += "-" + std::to_string(numbers[last]);
    i = last + 1;
  }
  return text;
}

// Both ends are inclusive, and a field one column wide is printed as a single number.
std::string Columns(std::int64_t first, std::int64_t last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

// One entry of the header description that the text and the JSON share. Positions count from 1, so
// a field's last column is first + width - 1.
struct HeaderField {
  const char* key;  // the JSON name
  int first;
  int width;
  std::string content;
};

// The header of every record, by the positions the converter writes.
std::vector<HeaderField> HeaderFields(const SheetVolume& volume) {
  namespace layout = record_layout;
  // The fields are printed in the order of this list. The two separator-dependent facts of the
  // volume, its code and its page, are put into the first entry's wording here.
  return {
      {"record_separator", 1, 1,
       "record separator " + Code(volume.recordSeparator, volume.codePage)},
      {"zero", 2, 1, "\"0\""},
      {"sequence", layout::kSequencePosition, layout::kSequenceWidth,
       "sequence number, right-justified, blanks on the left"},
      {"zip", layout::kZipPosition, layout::kZipWidth,
       "ZIP code, left-justified, blanks on the right"},
      {"zeros", layout::kZerosPosition, layout::kZerosWidth, "\"00000\""},
      {"asterisk_flag", layout::kFlagPosition, 1,
       "\"1\" when line 1's first " + std::to_string(layout::kFlagWindow) + " characters hold \"" +
           std::string(layout::kAsteriskRun) + "\", else \"0\""},
      {"blanks", layout::kBlanksPosition, layout::kBlanksWidth, "blanks"},
  };
}

// "IBM SL", "ANSI AL version 4", "NL".
std::string LabelStandardName(const SheetVolume& volume) {
  // No label standard means an unlabelled volume. The version is looked at for a standard other
  // than IBM's and is left out of the name when it is not known.
  if (!volume.standard) return "NL";
  if (*volume.standard == LabelStandard::kIbm) return "IBM SL";
  return volume.labelVersion ? "ANSI AL version " + std::to_string(*volume.labelVersion)
                             : "ANSI AL";
}

void AppendVolume(std::string& out, const SheetVolume& volume, TextEncoding encoding) {
  // Two columns with empty headings and no heading row: the widths then depend on the keys and
  // values alone.
  Table table{{{""}, {""}}, {}, false};
  const auto add = [&](std::string key, std::string value) {
    table.rows.push_back({std::move(key), std::move(value)});
  };
  if (volume.standard) {
    std::string serial = Shown(volume.serial, encoding);
    // defaultSerial has three states. True states the default as a fact; with no value, the serial
    // "LABELS" gets a remark that does not claim --volume was left out; false adds nothing, even
    // for "LABELS". An optional without a value does not compare equal to true.
    if (volume.defaultSerial == true) {
      serial += ", the default serial: no --volume was given";
    } else if (!volume.defaultSerial && volume.serial == "LABELS") {
      serial += ", the serial lbcv-records writes when no --volume is given";
    }
    add("Serial", serial);
    add("Owner", volume.owner.empty() ? "-" : Shown(volume.owner, encoding));
  } else {
    add("Serial", "- (no labels)");
  }
  add("Labels", LabelStandardName(volume));
  add("Code page", volume.codePage + (IsAscii(volume.codePage) ? "" : " (EBCDIC)"));
  add("Image", volume.imageFormat +
                   (volume.compression.empty() ? "" : ", compression " + volume.compression));
  add("Volumes", Grouped(volume.volumeCount));
  add("Data sets", Grouped(static_cast<std::int64_t>(volume.dataSets.size())));
  out += "Transmittal sheet\n";
  AppendTable(out, table, encoding);
}

void AppendDataSets(std::string& out, const SheetVolume& volume, TextEncoding encoding) {
  // Found before the table is built, because a single large block changes the heading and each
  // BLKSIZE cell.
  const bool large = std::any_of(volume.dataSets.begin(), volume.dataSets.end(), NeedsLargeBlocks);
  Table table{{{"#", true},
               {"RECFM"},
               {"LRECL", true},
               {large ? "BLKSIZE " : "BLKSIZE", true},
               {"Records", true},
               {"Blocks", true},
               {"Created"},
               {"Expires"},
               {"Code"}},
              {}};
  for (const SheetDataSet& dataSet : volume.dataSets) {
    std::string blockSize = OrDash(dataSet.blockSize);
    // Every cell gets one more character, a star or a blank, and the heading above has a blank in
    // the same place. The digits in this right-aligned column therefore stay in line whether or
    // not a row is marked.
    if (large) blockSize += NeedsLargeBlocks(dataSet) ? "*" : " ";
    // The cells follow the order of the columns above. The record format goes through Shown
    // because its character comes from a label.
    table.rows.push_back(
        {std::to_string(dataSet.sequence), OrDash(Shown(RecordFormat(dataSet), encoding)),
         OrDash(dataSet.recordLength), blockSize, OrDash(dataSet.records), Grouped(dataSet.blocks),
         OrDash(Date(dataSet.created)), OrDash(Expires(dataSet.expires)), dataSet.codePage});
  }
  AppendTable(out, table, encoding);
  if (large) {
    out += "* needs large-block support: BLKSIZE over " + Grouped(kLongestSmallBlock) + "\n";
  }
  // The remark needs a definite true; both false and not known leave it out.
  if (volume.defaultBlocks == true) {
    out += "BLKSIZE as tape chose it: the most records that fit " + Grouped(kLongestSmallBlock) +
           " bytes, as z/OS does.\n";
  }
}

void AppendNames(std::string& out, const SheetVolume& volume, TextEncoding encoding) {
  // Returns before a table is built, as its name column would have nothing to show. The blank
  // lines around this section come from SheetText, so the sentence stands in the table's place.
  if (volume.names == NameKnown::kNone) {
    out += "No data set names: the volume has no labels.\n";
    return;
  }
  Table table{{{"#", true}, {"Data set name"}}, {}};
  for (const SheetDataSet& dataSet : volume.dataSets) {
    table.rows.push_back({std::to_string(dataSet.sequence), Shown(dataSet.name, encoding)});
  }
  AppendTable(out, table, encoding);
  if (volume.names == NameKnown::kLabelIdentifier) {
    out += records::WrapText("The names are HDR1's: the last 17 characters of each data set name.",
                             "") +
           "\n";
  }
}

void AppendDigests(std::string& out, const SheetVolume& volume, TextEncoding encoding) {
  Table table{{{"#", true}, {"SHA-256"}}, {}};
  for (const SheetDataSet& dataSet : volume.dataSets) {
    // The digest is copied as the caller filled it in; nothing is hashed here.
    table.rows.push_back({std::to_string(dataSet.sequence), dataSet.sha256});
  }
  AppendTable(out, table, encoding);
  out += records::WrapText(
             "SHA-256 of each data set as tape-get gives it back: sha256sum of the record "
             "file, without the CR LF of a debug-mode file.",
             "") +
         "\n";
}

// Describes the header and separators for the whole volume and the line positions once per record
// length. With no data sets the middle part falls away and the header table and separator codes
// still appear.
void AppendLayout(std::string& out, const SheetVolume& volume, TextEncoding encoding) {
  out += records::WrapText(
             "Record layout: a " + std::to_string(record_layout::kHeaderLength) +
                 "-character header, then " + std::to_string(record_layout::kLinesPerLabel) +
                 " lines, each a group separator " + Code(volume.groupSeparator, volume.codePage) +
                 " and MaxLineLength characters, blanks on the right. Records follow each "
                 "other with nothing between them.",
             "") +
         "\n\n";
  Table header{{{"Columns"}, {"Header field"}}, {}};
  for (const HeaderField& field : HeaderFields(volume)) {
    header.rows.push_back({Columns(field.first, field.first + field.width - 1), field.content});
  }
  AppendTable(out, header, encoding);
  // Gathers the data sets whose length fits no label record, so that one sentence after the
  // layouts covers them all.
  std::vector<std::int64_t> unfit;
  for (const auto& [recordLength, dataSets] : DataSetsByRecordLength(volume)) {
    const std::optional<std::int64_t> maxLineLength = MaxLineLength(recordLength);
    if (!maxLineLength) {
      unfit.insert(unfit.end(), dataSets.begin(), dataSets.end());
      continue;
    }
    out += "\n" +
           records::WrapText((dataSets.size() == 1 ? "Data set " : "Data sets ") +
                                 Ranges(dataSets) + ": LRECL " + Grouped(recordLength) +
                                 ", MaxLineLength " + Grouped(*maxLineLength),
                             "") +
           "\n";
    Table lines{{{"Line", true}, {"Separator", true}, {"Text"}}, {}};
    for (int line = 1; line <= record_layout::kLinesPerLabel; ++line) {
      // The separator's own column; the line's text starts in the next one and takes MaxLineLength
      // columns.
      const std::int64_t separator = record_layout::LineFieldPosition(line, *maxLineLength);
      // With MaxLineLength 0 there is no text. Columns would print a range running backwards, such
      // as "38-37" for a separator in column 37, so a dash is shown instead.
      lines.rows.push_back(
          {std::to_string(line), std::to_string(separator),
           *maxLineLength == 0 ? "-" : Columns(separator + 1, separator + *maxLineLength)});
    }
    AppendTable(out, lines, encoding);
  }
  if (!unfit.empty()) {
    out += "\n" +
           records::WrapText((unfit.size() == 1 ? "Data set " : "Data sets ") + Ranges(unfit) +
                                 ": no label record has this LRECL.",
                             "") +
           "\n";
  }
  std::string codes = "The separators in " + volume.codePage + ": record " +
                      Code(volume.recordSeparator, volume.codePage) + ", group " +
                      Code(volume.groupSeparator, volume.codePage) + ".";
  // The advice is about translating from an EBCDIC page, so an ASCII volume gets just the two
  // codes.
  if (!IsAscii(volume.codePage)) {
    codes += " Read with " + volume.codePage + " (tape-get, iconv -f " +
             IconvName(volume.codePage) + ") they come back as 0x1E and 0x1D; Hercules' " +
             "default table (hetget -a) gives X'1E' as 0xBB.";
  }
  out += "\n" + records::WrapText(codes, "") + "\n";
}

// ---- JSON ----------------------------------------------------------------

// Label text is ISO 8859-1: each byte is the code point of the same number.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // JSON needs these two characters escaped inside a string; a backslash in front is enough for
    // both.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\u00" + Hex(byte);
    }
  }
  return out + "\"";
}

// A missing value becomes null, while an empty string that is present stays "".
std::string JsonOr(const std::optional<std::string>& text) {
  return text ? JsonString(*text) : "null";
}

// Written without digit grouping, unlike the text sheet, since a JSON number cannot hold
// separators.
std::string JsonOr(const std::optional<std::int64_t>& number) {
  return number ? std::to_string(*number) : "null";
}

std::string JsonBool(bool value) {
  return value ? "true" : "false";
}

// Members one to a line at `indent`, for a person reading it too.
class JsonObject {
 public:
  // The indent is that of the closing brace; members stand two blanks deeper. The opening brace
  // gets no indent because the object follows a key or an indent already written by its container.
  explicit JsonObject(std::string indent) : indent_(std::move(indent)) {}
  void Add(std::string_view key, const std::string& value) {
    // The value must already be JSON text, since the key alone is quoted here. An empty text_ also
    // marks that no member has been added, which decides between the opening brace and a comma.
    text_ += (text_.empty() ? "{\n" : ",\n") + indent_ + "  " + JsonString(key) + ": " + value;
  }
  // Leaves text_ as it is and adds no newline after the brace; the container supplies what
  // follows.
  std::string Close() const { return text_.empty() ? "{}" : text_ + "\n" + indent_ + "}"; }

 private:
  std::string indent_;
  std::string text_;
};

// The items must already be JSON text. They are placed two blanks deeper than the indent, so a
// nested object has to be made with indent + 2 to line up: SheetJson passes "  " here for data
// sets that JsonDataSet builds with "    ".
std::string JsonArray(const std::vector<std::string>& items, const std::string& indent) {
  if (items.empty()) return "[]";
  std::string out = "[\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += indent + "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
  }
  return out + indent + "]";
}

std::string JsonVolume(const SheetVolume& volume) {
  JsonObject object("  ");
  // Serial and owner come from the volume label, so without labels both are null rather than empty
  // strings.
  object.Add("serial", volume.standard ? JsonString(volume.serial) : "null");
  object.Add("serial_is_default", volume.defaultSerial ? JsonBool(*volume.defaultSerial) : "null");
  object.Add("owner", volume.standard ? JsonString(volume.owner) : "null");
  object.Add("labels", JsonString(LabelStandardName(volume)));
  object.Add("label_version", volume.labelVersion ? std::to_string(*volume.labelVersion) : "null");
  object.Add("code_page", JsonString(volume.codePage));
  object.Add("image_format", JsonString(volume.imageFormat));
  object.Add("compression", volume.compression.empty() ? "null" : JsonString(volume.compression));
  object.Add("volume_count", std::to_string(volume.volumeCount));
  object.Add("default_blocks", volume.defaultBlocks ? JsonBool(*volume.defaultBlocks) : "null");
  return object.Close();
}

std::string JsonDataSet(const SheetDataSet& dataSet, NameKnown names) {
  JsonObject object("    ");
  object.Add("sequence", std::to_string(dataSet.sequence));
  // With no labels the name is null and name_is_full is false; a name cut to HDR1's 17 characters
  // is given as a string, also with false.
  object.Add("name", names == NameKnown::kNone ? "null" : JsonString(dataSet.name));
  object.Add("name_is_full", JsonBool(names == NameKnown::kFull));
  const std::string format = RecordFormat(dataSet);
  object.Add("recfm", format.empty() ? "null" : JsonString(format));
  object.Add("lrecl", JsonOr(dataSet.recordLength));
  object.Add("blksize", JsonOr(dataSet.blockSize));
  object.Add("records", JsonOr(dataSet.records));
  object.Add("blocks", std::to_string(dataSet.blocks));
  object.Add("created", JsonOr(Date(dataSet.created)));
  object.Add("expires", JsonOr(Expires(dataSet.expires)));
  object.Add("large_block", JsonBool(NeedsLargeBlocks(dataSet)));
  object.Add("code_page", JsonString(dataSet.codePage));
  object.Add("sha256", JsonString(dataSet.sha256));
  return object.Close();
}

std::string JsonLayout(const SheetVolume& volume) {
  JsonObject object("  ");
  object.Add("header_length", std::to_string(record_layout::kHeaderLength));
  std::vector<std::string> fields;
  for (const HeaderField& field : HeaderFields(volume)) {
    JsonObject item("      ");
    item.Add("field", JsonString(field.key));
    item.Add("first", std::to_string(field.first));
    item.Add("last", std::to_string(field.first + field.width - 1));
    item.Add("content", JsonString(field.content));
    fields.push_back(item.Close());
  }
  object.Add("header", JsonArray(fields, "    "));
  object.Add("lines_per_record", std::to_string(record_layout::kLinesPerLabel));
  // The separators are given as decimal numbers, where the text sheet shows hex: 0x1E appears as
  // 30.
  object.Add("record_separator", std::to_string(volume.recordSeparator));
  object.Add("group_separator", std::to_string(volume.groupSeparator));
  std::vector<std::string> layouts;
  for (const auto& [recordLength, dataSets] : DataSetsByRecordLength(volume)) {
    const std::optional<std::int64_t> maxLineLength = MaxLineLength(recordLength);
    // A length that fits no label record gets no entry in the layouts. Its data sets still carry
    // their lrecl in the data_sets array.
    if (!maxLineLength) continue;
    JsonObject layout("      ");
    layout.Add("lrecl", std::to_string(recordLength));
    layout.Add("max_line_length", std::to_string(*maxLineLength));
    std::vector<std::string> numbers;
    for (const std::int64_t number : dataSets) numbers.push_back(std::to_string(number));
    // Built by hand to keep the data set numbers on one line; JsonArray would put each on its own.
    std::string list = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i) list += (i > 0 ? ", " : "") + numbers[i];
    layout.Add("data_sets", list + "]");
    std::vector<std::string> lines;
    for (int line = 1; line <= record_layout::kLinesPerLabel; ++line) {
      const std::int64_t separator = record_layout::LineFieldPosition(line, *maxLineLength);
      // With MaxLineLength 0 the last column comes out one less than the first, which stands for
      // an empty range: last - first + 1 is 0.
      lines.push_back("{\"line\": " + std::to_string(line) + ", \"separator\": " +
                      std::to_string(separator) + ", \"first\": " + std::to_string(separator + 1) +
                      ", \"last\": " + std::to_string(separator + *maxLineLength) + "}");
    }
    layout.Add("lines", JsonArray(lines, "        "));
    layouts.push_back(layout.Close());
  }
  object.Add("layouts", JsonArray(layouts, "    "));
  return object.Close();
}

}  // namespace

// Puts one blank line between sections; the sections themselves begin without one. For a volume
// without data sets their three sections are left out and the record layout follows the volume
// directly.
std::string SheetText(const SheetVolume& volume, TextEncoding encoding) {
  std::string out;
  AppendVolume(out, volume, encoding);
  if (!volume.dataSets.empty()) {
    out += "\n";
    AppendDataSets(out, volume, encoding);
    out += "\n";
    AppendNames(out, volume, encoding);
    out += "\n";
    AppendDigests(out, volume, encoding);
  }
  out += "\n";
  AppendLayout(out, volume, encoding);
  return out;
}

// The indents passed to the helpers are fixed for this nesting, so moving a member to another
// depth means changing them too. All three members are present even when there are no data sets,
// in which case data_sets is [].
std::string SheetJson(const SheetVolume& volume) {
  JsonObject object("");
  object.Add("volume", JsonVolume(volume));
  std::vector<std::string> dataSets;
  for (const SheetDataSet& dataSet : volume.dataSets) {
    dataSets.push_back(JsonDataSet(dataSet, volume.names));
  }
  object.Add("data_sets", JsonArray(dataSets, "  "));
  object.Add("record_layout", JsonLayout(volume));
  return object.Close() + "\n";
}

}  // namespace lbcv::tape
