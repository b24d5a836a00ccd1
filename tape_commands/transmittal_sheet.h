// The transmittal sheet: what a receiving site needs to read a volume
// without asking: the volume, each data set's labels, size and SHA-256, and
// the columns of a record. One format for both ends: `tape --sheet` fills it
// as it writes the volume, `tape-list` from the image read back. Text for a
// person (80 columns where the values allow), JSON for a program; no file
// and no terminal here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/text_encoding.h"
#include "tape/standard_labels.h"

namespace lbcv::tape {

// How much of a data set's name the sheet knows.
enum class NameKnown {
  kFull,             // as the volume was written with it
  kLabelIdentifier,  // HDR1's last 17 characters
  kNone,             // no labels, no name
};

struct SheetDataSet {
  std::int64_t sequence = 0;
  std::string name;
  char recordFormat = ' ';  // HDR2's: 'F'; ' ' when not known
  bool blocked = false;
  std::optional<std::int64_t> recordLength;
  std::optional<std::int64_t> blockSize;
  std::optional<std::int64_t> records;
  std::int64_t blocks = 0;
  std::string created;   // cyyddd as the label holds it; empty without labels
  std::string expires;   // cyyddd; "000000" or empty: none
  std::string codePage;  // of the data: "IBM-037", "ASCII"
  std::string sha256;    // hex, of the data set as tape-get gives it back
};

struct SheetVolume {
  std::optional<LabelStandard> standard;  // none: no labels
  std::optional<int> labelVersion;        // ANSI VOL1's label standard version
  std::string serial;
  std::optional<bool> defaultSerial;  // whether --volume was left out; none: not known
  std::string owner;
  std::string codePage;     // of the data: "IBM-037", "IBM-273", "ASCII"
  std::string imageFormat;  // "AWSTAPE", "HET", "tape drive"
  std::string compression;  // "zlib", "bzip2", "none"; empty on a drive
  std::int64_t volumeCount = 1;
  NameKnown names = NameKnown::kFull;
  // Whether tape chose the blocks (the most records that fit 32,760 bytes);
  // none: not known.
  std::optional<bool> defaultBlocks;
  // The record and group separators' codes in the data's page.
  unsigned char recordSeparator = 0x1E;
  unsigned char groupSeparator = 0x1D;
  std::vector<SheetDataSet> dataSets;
};

// The sheet as text; label text from an image goes through `show`'s
// escaping in `encoding`, so that no byte of it drives the terminal.
std::string SheetText(const SheetVolume& volume, records::TextEncoding encoding);

// The same fields as one JSON object (ASCII, every other character escaped);
// the field names are stable and documented in the manual page.
std::string SheetJson(const SheetVolume& volume);

}  // namespace lbcv::tape
