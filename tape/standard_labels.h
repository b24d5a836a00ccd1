// The labels of a labelled volume: VOL1 once, then HDR1 and HDR2 before each
// data set and EOF1 and EOF2 after it, in IBM's form or in the ANSI/ISO form,
// as 80 characters of ASCII (an IBM volume translates them to EBCDIC).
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

struct DataSetLabelInfo {
  std::string identifier;       // the last 17 characters of the data set name
  std::string volumeSerial;     // of this volume, which is the data set's first
  std::int64_t sequence = 1;    // the data set's number on the volume, from 1
  std::string created;          // cyyddd
  std::int64_t blockCount = 0;  // the blocks of the data set; used in EOF1 only
  std::int64_t blockLength = 0;
  std::int64_t recordLength = 0;
};

// The largest block whose length HDR2's block length field holds in IBM's
// form; a longer one goes in the large-block field.
inline constexpr std::int64_t kLongestSmallBlock = 32760;

// The system code the data sets carry: the program that wrote them.
inline constexpr std::string_view kSystemCode = "LBCV-RECORDS";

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

// The fields of a data set's labels, read back with the layouts above.
struct DataSetLabelFields {
  std::string identifier;
  std::string created;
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
