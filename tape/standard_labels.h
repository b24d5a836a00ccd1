// The labels of a labelled volume: VOL1 once, then HDR1 and HDR2 before each
// data set and EOF1 and EOF2 after it, in IBM's form or in the version 4
// ANSI/ISO form, as 80 characters of ASCII (an IBM volume translates them to
// EBCDIC, code page 037), and read back field by field.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tape/label_layout.h"

namespace lbcv::tape {

enum class LabelStandard { kIbm, kAnsi };

enum class LabelKind { kVolume, kDataSet1, kDataSet2 };

// The columns of each label of a standard.
std::span<const FieldPlace> LayoutOf(LabelStandard standard, LabelKind kind);

struct VolumeLabelInfo {
  std::string serial;  // 1 to 6 of A-Z, 0-9
  std::string owner;   // up to 10 label characters
};

// A data set label's expiration date when the data set has none: day 0.
inline constexpr std::string_view kNoExpiration = "000000";

struct DataSetLabelInfo {
  std::string identifier;       // the last 17 characters of the data set name
  std::string volumeSerial;     // of this volume, which is the data set's first
  std::int64_t sequence = 1;    // the data set's number on the volume, from 1
  std::string created;          // cyyddd
  std::int64_t blockCount = 0;  // the blocks of the data set; used in EOF1 only
  std::int64_t blockLength = 0;
  std::int64_t recordLength = 0;
  std::string expires = std::string(kNoExpiration);  // cyyddd
};

// The largest block whose length HDR2's block length field holds in IBM's
// form; a longer one goes in the large-block field.
inline constexpr std::int64_t kLongestSmallBlock = 32760;

// The system code the data sets carry: the program that wrote them.
inline constexpr std::string_view kSystemCode = "LBCV-RECORDS";

// Whether EOF1 can count `blocks`: ANSI's six digits hold 999,999 blocks,
// IBM's six and four high-order ones 9,999,999,999.
bool BlockCountFits(LabelStandard standard, std::int64_t blocks);

std::string VolumeLabel(LabelStandard standard, const VolumeLabelInfo& info);

// HDR1 or EOF1 (`trailer`), HDR2 or EOF2.
std::string DataSetLabel1(LabelStandard standard, bool trailer, const DataSetLabelInfo& info);
std::string DataSetLabel2(LabelStandard standard, bool trailer, const DataSetLabelInfo& info);

// A label read back: whose standard it is (IBM labels are in EBCDIC) and its
// ASCII text. None when the 80 bytes are no label of either standard.
struct ReadLabel {
  LabelStandard standard;
  std::string text;
};
std::optional<ReadLabel> RecogniseVolumeLabel(std::string_view bytes);

// VOL1 read back, its fields without the blanks at their ends.
struct VolumeLabelFields {
  LabelStandard standard = LabelStandard::kIbm;
  std::string serial;
  std::string accessibility;   // IBM's security digit, ANSI's accessibility
  std::string implementation;  // ANSI: who wrote the volume label
  std::string owner;
  char standardVersion = ' ';  // ANSI: column 80, '3' or '4'; IBM: blank
};
std::optional<VolumeLabelFields> ReadVolumeLabel(std::string_view bytes);

// The fields of a data set's labels, read back with the layouts above.
struct DataSetLabelFields {
  std::string identifier;     // HDR1's 17 characters: the end of the name
  std::string dataSetSerial;  // the serial of the data set's first volume
  std::optional<std::int64_t> volumeSequence;
  std::optional<std::int64_t> dataSetSequence;
  std::string generation;         // blank for IBM's data sets outside a generation group
  std::string generationVersion;  // ANSI's "0001" and "00" for a data set of one generation
  std::string created;            // cyyddd, its century blank for 19xx
  std::string expires;            // cyyddd; "000000": none, " 99365" or " 99366": never
  std::string security;           // IBM's security digit, ANSI's accessibility
  std::string systemCode;         // ANSI's implementation identifier
  std::optional<std::int64_t> blockCount;  // EOF1
  char recordFormat = ' ';
  std::optional<std::int64_t> blockLength;
  std::optional<std::int64_t> recordLength;
  bool blocked = false;
};

// Reads HDR1/EOF1 `label1` (ASCII text) into `fields`; false when it is no such label.
bool ReadDataSetLabel1(LabelStandard standard, std::string_view label1, DataSetLabelFields& fields);
bool ReadDataSetLabel2(LabelStandard standard, std::string_view label2, DataSetLabelFields& fields);

}  // namespace lbcv::tape
