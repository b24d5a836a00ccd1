// What `lbcv-records tape` is asked to write: the image or drive, the record
// files in their order, and how the volume is labelled and blocked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tape/code_page.h"
#include "tape/label_date.h"
#include "tape_image/block_compression.h"

namespace lbcv::tape {

enum class LabelChoice { kIbm, kAnsi, kNone };

// The data sets of one volume: HDR1's and EOF1's sequence number has 4 digits.
inline constexpr std::int64_t kMostDataSets = 9999;
enum class DataCode { kEbcdic, kAscii };

struct TapeOptions {
  std::string output;               // ".het" at its end means HET; a tape device
  std::vector<std::string> inputs;  // the record files, one data set each
  std::optional<std::int64_t> recordsPerBlock;
  std::optional<std::int64_t> blockSize;
  LabelChoice labels = LabelChoice::kIbm;
  std::optional<DataCode> code;      // none: EBCDIC with IBM labels or a code page, ASCII otherwise
  std::optional<CodePage> codePage;  // of EBCDIC data; none: 037
  std::string volume = "LABELS";
  bool volumeGiven = false;  // --volume: the sheet says when the serial is the default
  std::string owner;
  std::vector<std::string> dataSets;    // none, or one for each input
  std::optional<CalendarDate> date;     // none: SOURCE_DATE_EPOCH, else today
  std::optional<CalendarDate> expires;  // none: no expiration date
  std::optional<Compression> compress;  // HET only; none: zlib
  std::size_t chunkSize = 65535;
  bool verbose = false;
  bool quiet = false;  // no progress line
  std::string sheet;   // where the transmittal sheet goes; empty: nowhere

  DataCode Code() const {
    return code.value_or(labels == LabelChoice::kIbm || codePage ? DataCode::kEbcdic
                                                                 : DataCode::kAscii);
  }
  // The page of EBCDIC data.
  const CodePage& DataPage() const { return codePage ? *codePage : CodePage037(); }
};

// Whether `output` names a HET image.
bool IsHetName(const std::string& output);

}  // namespace lbcv::tape
