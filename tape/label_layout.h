// Tape labels as data: each label is a table of (field, column, width, kind),
// and one function fills an 80-character label from its table and the
// field values; another reads a field back by the same table.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lbcv::tape {

inline constexpr std::size_t kLabelLength = 80;

enum class LabelField {
  kIdentifier,         // "VOL1", "HDR1", "EOF2", ...
  kVolumeSerial,       // VOL1
  kAccessibility,      // VOL1's volume security or accessibility
  kImplementation,     // VOL1 (ANSI): who wrote the volume label
  kOwner,              // VOL1
  kStandardVersion,    // VOL1 (ANSI)
  kDataSetIdentifier,  // HDR1/EOF1: the last 17 characters of the name
  kDataSetSerial,      // HDR1/EOF1: the volume serial of the first volume
  kVolumeSequence,
  kDataSetSequence,
  kGeneration,         // HDR1/EOF1: of a generation data group; ANSI's first is 0001
  kGenerationVersion,  // HDR1/EOF1: ANSI's first is 00
  kCreationDate,       // cyyddd
  kExpirationDate,
  kDataSetSecurity,
  kBlockCount,      // HDR1 0, EOF1 the blocks of the data set (low 6 digits)
  kSystemCode,      // the system that wrote the data set
  kBlockCountHigh,  // EOF1 (IBM): the digits above the low six
  kRecordFormat,    // HDR2/EOF2
  kBlockLength,
  kRecordLength,
  kDataSetPosition,
  kJobStep,
  kBlockAttribute,
  kBufferOffset,      // HDR2 (ANSI)
  kLargeBlockLength,  // HDR2 (IBM): the block length when it passes 32,760
  kCount,
};

// How a field is filled: text left-aligned and padded with blanks, a number
// right-aligned and padded with zeros.
enum class FieldKind { kText, kNumber };

struct FieldPlace {
  LabelField field;
  int column;  // from 1
  int width;
  FieldKind kind;
};

// The value of each field; a field without one is left blank.
using LabelValues =
    std::array<std::optional<std::string>, static_cast<std::size_t>(LabelField::kCount)>;

inline std::optional<std::string>& ValueOf(LabelValues& values, LabelField field) {
  return values[static_cast<std::size_t>(field)];
}

// The 80-character label (in ASCII) of `layout` with `values`; a value longer
// than its field is a caller's error (std::logic_error).
std::string FillLabel(std::span<const FieldPlace> layout, const LabelValues& values);

// The field's text in `label` as `layout` places it, blanks at its ends taken
// off; none when the layout has no such field.
std::optional<std::string> ReadField(std::string_view label, std::span<const FieldPlace> layout,
                                     LabelField field);

}  // namespace lbcv::tape
