// The label layouts of IBM's standard labels and of the version 4 ANSI
// X3.27-1987 / ISO 1001:1986 labels, column by column; fields not listed
// are blank. IBM's labels carry a
// security digit where ANSI's carry an accessibility blank, a job and step and
// a large-block length in HDR2, and the high digits of EOF1's block count.
#include "tape/standard_labels.h"

#include <array>
#include <charconv>

#include "tape/code_page.h"

namespace lbcv::tape {

namespace {

using F = LabelField;
constexpr FieldKind kText = FieldKind::kText;
constexpr FieldKind kNumber = FieldKind::kNumber;

constexpr auto kIbmVolume = std::to_array<FieldPlace>({
    {F::kIdentifier, 1, 4, kText},
    {F::kVolumeSerial, 5, 6, kText},
    {F::kAccessibility, 11, 1, kText},
    {F::kOwner, 42, 10, kText},
});

// The owner has 14 columns here against IBM's 10, both ending at column 51, so an owner that
// OwnerProblem accepts fits either layout.
constexpr auto kAnsiVolume = std::to_array<FieldPlace>({
    {F::kIdentifier, 1, 4, kText},
    {F::kVolumeSerial, 5, 6, kText},
    {F::kAccessibility, 11, 1, kText},
    {F::kImplementation, 25, 13, kText},
    {F::kOwner, 38, 14, kText},
    {F::kStandardVersion, 80, 1, kText},
});

// Columns 55 to 60 and 77 to 80 hold two parts of one block count; DataSetLabel1 splits it and
// ReadDataSetLabel1 joins it again.
constexpr auto kIbmDataSet1 = std::to_array<FieldPlace>({
    {F::kIdentifier, 1, 4, kText},
    {F::kDataSetIdentifier, 5, 17, kText},
    {F::kDataSetSerial, 22, 6, kText},
    {F::kVolumeSequence, 28, 4, kNumber},
    {F::kDataSetSequence, 32, 4, kNumber},
    {F::kGeneration, 36, 4, kNumber},
    {F::kGenerationVersion, 40, 2, kNumber},
    {F::kCreationDate, 42, 6, kText},
    {F::kExpirationDate, 48, 6, kText},
    {F::kDataSetSecurity, 54, 1, kText},
    {F::kBlockCount, 55, 6, kNumber},
    {F::kSystemCode, 61, 13, kText},
    {F::kBlockCountHigh, 77, 4, kNumber},
});

// Column 54 is listed as accessibility, not security, and there is no high block count.
// ReadDataSetLabel1 depends on both differences.
constexpr auto kAnsiDataSet1 = std::to_array<FieldPlace>({
    {F::kIdentifier, 1, 4, kText},
    {F::kDataSetIdentifier, 5, 17, kText},
    {F::kDataSetSerial, 22, 6, kText},
    {F::kVolumeSequence, 28, 4, kNumber},
    {F::kDataSetSequence, 32, 4, kNumber},
    {F::kGeneration, 36, 4, kNumber},
    {F::kGenerationVersion, 40, 2, kNumber},
    {F::kCreationDate, 42, 6, kText},
    {F::kExpirationDate, 48, 6, kText},
    {F::kAccessibility, 54, 1, kText},
    {F::kBlockCount, 55, 6, kNumber},
    {F::kSystemCode, 61, 13, kText},
});

constexpr auto kIbmDataSet2 = std::to_array<FieldPlace>({
    {F::kIdentifier, 1, 4, kText},
    {F::kRecordFormat, 5, 1, kText},
    {F::kBlockLength, 6, 5, kNumber},
    {F::kRecordLength, 11, 5, kNumber},
    {F::kDataSetPosition, 17, 1, kText},
    {F::kJobStep, 18, 17, kText},
    {F::kBlockAttribute, 39, 1, kText},
    {F::kLargeBlockLength, 71, 10, kNumber},
});

constexpr auto kAnsiDataSet2 = std::to_array<FieldPlace>({
    {F::kIdentifier, 1, 4, kText},
    {F::kRecordFormat, 5, 1, kText},
    {F::kBlockLength, 6, 5, kNumber},
    {F::kRecordLength, 11, 5, kNumber},
    {F::kBufferOffset, 51, 2, kNumber},
});

// The job and step a data set was written by, as IBM's HDR2 names them.
constexpr std::string_view kJobStep = "LBCV    /TAPE";
// Splits a block count between its two fields: 12,345,678 blocks are 12 in the high digits and
// 345678 in the low six.
constexpr std::int64_t kMillion = 1000000;
// EOF1's block count: IBM's four high digits and six low ones; ANSI's six.
constexpr std::int64_t kMostIbmBlocks = 9999999999;
constexpr std::int64_t kMostAnsiBlocks = 999999;

std::string Number(std::int64_t value) {
  return std::to_string(value);
}

// None for a missing or empty field, for anything but digits from end to end, and for a number too
// large for 64 bits. from_chars accepts a minus sign, hence the test for a negative value. Leading
// zeros do no harm: "0012" is 12.
std::optional<std::int64_t> ParseDigits(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  std::int64_t value = 0;
  const char* end = text->data() + text->size();
  const auto [last, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || last != end || value < 0) return std::nullopt;
  return value;
}

std::string Identifier(bool trailer, char number) {
  return std::string(trailer ? "EOF" : "HDR") + number;
}

// Header and trailer labels share a layout, so both are accepted; the fourth character tells label
// 1 from label 2. The length is tested first, which keeps the later column reads within the label.
bool HasIdentifier(std::string_view label, char number) {
  return label.size() == kLabelLength && label.substr(3, 1) == std::string(1, number) &&
         (label.substr(0, 3) == "HDR" || label.substr(0, 3) == "EOF");
}

}  // namespace

// The second data set label is returned after the switch, so that every path out of the function
// gives a layout.
std::span<const FieldPlace> LayoutOf(LabelStandard standard, LabelKind kind) {
  const bool ibm = standard == LabelStandard::kIbm;
  switch (kind) {
    case LabelKind::kVolume:
      return ibm ? std::span<const FieldPlace>(kIbmVolume)
                 : std::span<const FieldPlace>(kAnsiVolume);
    case LabelKind::kDataSet1:
      return ibm ? std::span<const FieldPlace>(kIbmDataSet1)
                 : std::span<const FieldPlace>(kAnsiDataSet1);
    case LabelKind::kDataSet2:
      break;
  }
  return ibm ? std::span<const FieldPlace>(kIbmDataSet2)
             : std::span<const FieldPlace>(kAnsiDataSet2);
}

// To be asked before a trailer is written: DataSetLabel1 keeps only the digits that have a column,
// so 1,000,000 blocks in an ANSI label would read as 000000.
bool BlockCountFits(LabelStandard standard, std::int64_t blocks) {
  return blocks <= (standard == LabelStandard::kIbm ? kMostIbmBlocks : kMostAnsiBlocks);
}

// The text is ASCII under both standards; an IBM label still has to be translated to EBCDIC before
// RecogniseVolumeLabel would take it for IBM's. The ANSI accessibility gets no value here and so
// stays blank.
std::string VolumeLabel(LabelStandard standard, const VolumeLabelInfo& info) {
  LabelValues values;
  ValueOf(values, F::kIdentifier) = "VOL1";
  ValueOf(values, F::kVolumeSerial) = info.serial;
  ValueOf(values, F::kOwner) = info.owner;
  if (standard == LabelStandard::kIbm) {
    ValueOf(values, F::kAccessibility) = "0";  // no security protection
  } else {
    ValueOf(values, F::kImplementation) = std::string(kSystemCode);
    ValueOf(values, F::kStandardVersion) = "4";
  }
  return FillLabel(LayoutOf(standard, LabelKind::kVolume), values);
}

// Builds HDR1 or EOF1 from the same values; only the identifier and the block count differ. A
// header goes out before the blocks are counted, so it says 0 whatever info.blockCount holds.
std::string DataSetLabel1(LabelStandard standard, bool trailer, const DataSetLabelInfo& info) {
  LabelValues values;
  const std::int64_t blocks = trailer ? info.blockCount : 0;
  ValueOf(values, F::kIdentifier) = Identifier(trailer, '1');
  ValueOf(values, F::kDataSetIdentifier) = info.identifier;
  ValueOf(values, F::kDataSetSerial) = info.volumeSerial;
  ValueOf(values, F::kVolumeSequence) = "1";
  // The field has four columns and FillLabel throws on a longer value, so only the low four digits
  // go in: 12345 is written 2345.
  ValueOf(values, F::kDataSetSequence) = Number(info.sequence % 10000);
  ValueOf(values, F::kCreationDate) = info.created;
  ValueOf(values, F::kExpirationDate) = info.expires;
  ValueOf(values, F::kBlockCount) = Number(blocks % kMillion);
  ValueOf(values, F::kSystemCode) = std::string(kSystemCode);
  // IBM's generation fields get no value and stay blank, which marks a data set outside any
  // generation group.
  if (standard == LabelStandard::kIbm) {
    ValueOf(values, F::kDataSetSecurity) = "0";
    ValueOf(values, F::kBlockCountHigh) = Number(blocks / kMillion % 10000);
  } else {
    // Not of a generation data group: its first generation, first version.
    ValueOf(values, F::kGeneration) = "1";
    ValueOf(values, F::kGenerationVersion) = "0";
  }
  return FillLabel(LayoutOf(standard, LabelKind::kDataSet1), values);
}

// Header and trailer differ in the identifier alone. Lengths are not cut down: one that passes its
// five columns, such as an ANSI block of 100,000 bytes, makes FillLabel throw std::logic_error.
std::string DataSetLabel2(LabelStandard standard, bool trailer, const DataSetLabelInfo& info) {
  LabelValues values;
  ValueOf(values, F::kIdentifier) = Identifier(trailer, '2');
  ValueOf(values, F::kRecordFormat) = "F";
  ValueOf(values, F::kBlockLength) = Number(info.blockLength);
  ValueOf(values, F::kRecordLength) = Number(info.recordLength);
  if (standard == LabelStandard::kIbm) {
    // A zero in the five-digit field sends the reader to the ten-digit one: 262,144 is written as
    // 00000 in column 6 and 0000262144 in column 71. ReadDataSetLabel2 relies on that zero.
    if (info.blockLength > kLongestSmallBlock) {
      ValueOf(values, F::kBlockLength) = "0";
      ValueOf(values, F::kLargeBlockLength) = Number(info.blockLength);
    }
    ValueOf(values, F::kDataSetPosition) = "0";
    ValueOf(values, F::kJobStep) = std::string(kJobStep);
    // Blocks of 800 bytes with records of 80 are marked "B"; with one record to a block the column
    // stays blank.
    if (info.blockLength > info.recordLength) ValueOf(values, F::kBlockAttribute) = "B";
  } else {
    // Zero says that the data begins at the first byte of each block, with no prefix before it.
    ValueOf(values, F::kBufferOffset) = "0";
  }
  return FillLabel(LayoutOf(standard, LabelKind::kDataSet2), values);
}

// The encoding decides the standard: "VOL1" in ASCII means ANSI, "VOL1" in EBCDIC means IBM. The
// two byte patterns differ, so no label matches both. The text returned is ASCII either way, ready
// for ReadField.
std::optional<ReadLabel> RecogniseVolumeLabel(std::string_view bytes) {
  if (bytes.size() != kLabelLength) return std::nullopt;
  if (bytes.substr(0, 4) == "VOL1") return ReadLabel{LabelStandard::kAnsi, std::string(bytes)};
  std::string text = FromEbcdic(CodePage037(), bytes);
  if (text.substr(0, 4) == "VOL1") return ReadLabel{LabelStandard::kIbm, std::move(text)};
  return std::nullopt;
}

// A field that the standard's layout lacks comes back empty, as the implementation does for IBM.
std::optional<VolumeLabelFields> ReadVolumeLabel(std::string_view bytes) {
  const std::optional<ReadLabel> label = RecogniseVolumeLabel(bytes);
  if (!label) return std::nullopt;
  const auto layout = LayoutOf(label->standard, LabelKind::kVolume);
  const auto field = [&](LabelField which) {
    return ReadField(label->text, layout, which).value_or("");
  };
  VolumeLabelFields fields;
  fields.standard = label->standard;
  fields.serial = field(F::kVolumeSerial);
  fields.accessibility = field(F::kAccessibility);
  fields.implementation = field(F::kImplementation);
  fields.owner = field(F::kOwner);
  // Column 80 is the label's last character; RecogniseVolumeLabel has made sure that there are 80.
  if (label->standard == LabelStandard::kAnsi) fields.standardVersion = label->text.back();
  return fields;
}

// Expects a label already in ASCII, and the standard that the volume label showed. On false the
// fields may be partly filled: a trailer with an unreadable block count fails only after the
// others are set.
bool ReadDataSetLabel1(LabelStandard standard, std::string_view label1,
                       DataSetLabelFields& fields) {
  if (!HasIdentifier(label1, '1')) return false;
  const auto layout = LayoutOf(standard, LabelKind::kDataSet1);
  const auto field = [&](LabelField which) {
    return ReadField(label1, layout, which).value_or("");
  };
  fields.identifier = field(F::kDataSetIdentifier);
  fields.dataSetSerial = field(F::kDataSetSerial);
  fields.volumeSequence = ParseDigits(field(F::kVolumeSequence));
  fields.dataSetSequence = ParseDigits(field(F::kDataSetSequence));
  fields.generation = field(F::kGeneration);
  fields.generationVersion = field(F::kGenerationVersion);
  // The dates keep their leading blank: it is the century.
  fields.created = std::string(label1.substr(41, 6));
  // Layout columns count from 1 and substr from 0, so column 48 is offset 47. This offset does not
  // follow the layout table: a change there must be made here too.
  fields.expires = std::string(label1.substr(47, 6));
  fields.security =
      field(standard == LabelStandard::kIbm ? F::kDataSetSecurity : F::kAccessibility);
  fields.systemCode = field(F::kSystemCode);
  // Only a trailer's count is read; for a header fields.blockCount is left as the caller had it.
  if (label1.substr(0, 3) == "EOF") {
    const auto low = ParseDigits(ReadField(label1, layout, F::kBlockCount));
    if (!low) return false;
    // ANSI has no such field and an IBM label may leave it blank; both count as 0. With "0012"
    // here and "345678" in the low field the result is 12,345,678.
    const auto high = ParseDigits(ReadField(label1, layout, F::kBlockCountHigh));
    fields.blockCount = *low + high.value_or(0) * kMillion;
  }
  return true;
}

// Takes ASCII text, as ReadDataSetLabel1 does. An unreadable length is no failure: it becomes none
// and the label is still accepted.
bool ReadDataSetLabel2(LabelStandard standard, std::string_view label2,
                       DataSetLabelFields& fields) {
  if (!HasIdentifier(label2, '2')) return false;
  const auto layout = LayoutOf(standard, LabelKind::kDataSet2);
  fields.recordFormat = label2[4];
  fields.blockLength = ParseDigits(ReadField(label2, layout, F::kBlockLength));
  fields.recordLength = ParseDigits(ReadField(label2, layout, F::kRecordLength));
  // Zero in the short field means that the length is in the large one. If that is blank too, the
  // block length ends as none, not 0.
  if (standard == LabelStandard::kIbm && fields.blockLength == 0) {
    fields.blockLength = ParseDigits(ReadField(label2, layout, F::kLargeBlockLength));
  }
  // The ANSI layout has no block attribute, so there the lengths decide: 800 over 80 is blocked,
  // 80 over 80 is not. Both lengths must be known before they are compared.
  fields.blocked =
      ReadField(label2, layout, F::kBlockAttribute).value_or("") == "B" ||
      (fields.blockLength && fields.recordLength && *fields.blockLength > *fields.recordLength);
  return true;
}

}  // namespace lbcv::tape
