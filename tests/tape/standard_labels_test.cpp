// The labels, against labels set up here column by column from IBM's
// standard label layouts and from ANSI X3.27: each expected label is 80
// blanks with the standards' fields put at their columns.
#include "tape/standard_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lbcv::tape {
namespace {

// 80 blanks with each text put at its column (from 1).
std::string Columns(const std::vector<std::pair<int, std::string>>& fields) {
  // Starting from blanks means that a column not named by a test is expected to be blank, so a
  // stray character anywhere in the label fails the comparison.
  std::string label(80, ' ');
  for (const auto& [column, text] : fields) {
    // As many characters are replaced as are put in, so the label stays 80 long as long as a field
    // ends by column 80. Column 1 is index 0.
    label.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  }
  return label;
}

DataSetLabelInfo Info(std::int64_t blocks, std::int64_t blockLength, std::int64_t recordLength) {
  // The 2 is the sequence number of the data set, expected as "0002" at column 32; the date is
  // already in label form. Tests vary only the block count and the two lengths.
  return {"CUSTOMER.LABELS", "TAPE01", 2, "026359", blocks, blockLength, recordLength};
}

TEST(VolumeLabel, IbmHasTheSerialSecurityDigitAndOwnerAt42) {
  // Owner and serial stand at their columns without padding marks, the rest of each field being
  // the blanks that Columns starts from.
  EXPECT_EQ(VolumeLabel(LabelStandard::kIbm, {"TAPE01", "ACME CO"}),
            Columns({{1, "VOL1"}, {5, "TAPE01"}, {11, "0"}, {42, "ACME CO"}}));
}

TEST(VolumeLabel, AnsiHasTheImplementationOwnerAt38AndVersion3) {
  // The serial "AB" is shorter than its field and the owner is empty, so both are filled out with
  // blanks.
  EXPECT_EQ(VolumeLabel(LabelStandard::kAnsi, {"AB", ""}),
            Columns({{1, "VOL1"}, {5, "AB"}, {25, "LBCV-RECORDS"}, {80, "3"}}));
}

TEST(DataSetLabel1, IbmHeaderAndTrailer) {
  const DataSetLabelInfo info = Info(1234567, 2880, 288);
  // Fields that header and trailer share; each copy below adds its own identifier and block count,
  // so the order of the fields in the list does not matter.
  const std::vector<std::pair<int, std::string>> common = {
      {5, "CUSTOMER.LABELS"}, {22, "TAPE01"}, {28, "0001"}, {32, "0002"},
      {42, "026359"},         {48, "000000"}, {54, "0"},    {61, "LBCV-RECORDS"}};
  auto header = common;
  // The header shows a count of zero although the info says 1,234,567: only the trailer tells the
  // number of blocks.
  header.insert(header.end(), {{1, "HDR1"}, {55, "000000"}, {77, "0000"}});
  EXPECT_EQ(DataSetLabel1(LabelStandard::kIbm, false, info), Columns(header));
  auto trailer = common;
  // 1,234,567 blocks: the low six digits at 55, the rest at 77.
  trailer.insert(trailer.end(), {{1, "EOF1"}, {55, "234567"}, {77, "0001"}});
  EXPECT_EQ(DataSetLabel1(LabelStandard::kIbm, true, info), Columns(trailer));
}

TEST(DataSetLabel1, AnsiTrailerHasNoSecurityDigitAndNoHighCount) {
  // Compared with the IBM trailer, columns 54 and 77 to 80 stay blank.
  EXPECT_EQ(DataSetLabel1(LabelStandard::kAnsi, true, Info(12, 288, 288)),
            Columns({{1, "EOF1"},
                     {5, "CUSTOMER.LABELS"},
                     {22, "TAPE01"},
                     {28, "0001"},
                     {32, "0002"},
                     {42, "026359"},
                     {48, "000000"},
                     {55, "000012"},
                     {61, "LBCV-RECORDS"}}));
}

TEST(DataSetLabel2, IbmRecordFormatLengthsAndBlockAttribute) {
  // One record a block leaves column 39 blank, while several records a block put a B there. At
  // 65,520 bytes the five-digit field at 6 is all zeros and the length stands at 71 in ten digits,
  // so a reader has to look there when the first field is zero.
  const struct {
    std::int64_t blockLength;
    std::int64_t recordLength;
    std::vector<std::pair<int, std::string>> fields;
  } cases[] = {
      // One record a block: not blocked.
      {288, 288, {{1, "HDR2"}, {5, "F"}, {6, "00288"}, {11, "00288"}, {17, "0"}}},
      {2880, 288, {{1, "HDR2"}, {5, "F"}, {6, "02880"}, {11, "00288"}, {17, "0"}, {39, "B"}}},
      // 32,760 still fits the block length field; 32,761 goes to the large-block field.
      {32760, 4095, {{1, "HDR2"}, {5, "F"}, {6, "32760"}, {11, "04095"}, {17, "0"}, {39, "B"}}},
      {65520,
       4095,
       {{1, "HDR2"},
        {5, "F"},
        {6, "00000"},
        {11, "04095"},
        {17, "0"},
        {39, "B"},
        {71, "0000065520"}}},
  };
  for (const auto& c : cases) {
    // A copy, because the cases are const and the field common to them is added next.
    auto fields = c.fields;
    fields.emplace_back(18, "LBCV    /TAPE");
    EXPECT_EQ(DataSetLabel2(LabelStandard::kIbm, false, Info(0, c.blockLength, c.recordLength)),
              Columns(fields))
        << c.blockLength;
  }
}

TEST(DataSetLabel2, AnsiHasTheLengthsAndABufferOffsetOfZero) {
  // The 40,000 is above the 32,760 limit of the IBM field but still goes into the five digits at
  // column 6, as this standard gets no large-block field and no block attribute.
  EXPECT_EQ(DataSetLabel2(LabelStandard::kAnsi, true, Info(0, 40000, 4000)),
            Columns({{1, "EOF2"}, {5, "F"}, {6, "40000"}, {11, "04000"}, {51, "00"}}));
}

TEST(ReadDataSetLabels, GiveBackWhatWasWritten) {
  for (const LabelStandard standard : {LabelStandard::kIbm, LabelStandard::kAnsi}) {
    // Chosen to strain both fields: seven digits of block count, and a block too long for the
    // ordinary IBM length field.
    const DataSetLabelInfo info = Info(2345678, 65520, 4095);
    // Both readers fill the same structure, so the second must not disturb what the first has put
    // there.
    DataSetLabelFields fields;
    ASSERT_TRUE(ReadDataSetLabel1(standard, DataSetLabel1(standard, true, info), fields));
    ASSERT_TRUE(ReadDataSetLabel2(standard, DataSetLabel2(standard, true, info), fields));
    EXPECT_EQ(fields.identifier, "CUSTOMER.LABELS");
    EXPECT_EQ(fields.created, "026359");
    // ANSI has no high digits: only the low six come back.
    EXPECT_EQ(fields.blockCount, standard == LabelStandard::kIbm ? 2345678 : 345678);
    EXPECT_EQ(fields.recordFormat, 'F');
    EXPECT_EQ(fields.blockLength, 65520);
    EXPECT_EQ(fields.recordLength, 4095);
    // The ANSI label carries no block attribute, yet the answer must be the same under both
    // standards: a block of 65,520 bytes holds sixteen records of 4,095.
    EXPECT_TRUE(fields.blocked);
  }
  DataSetLabelFields fields;
  // The right length but no label identifier; the next line has the identifier but is far too
  // short.
  EXPECT_FALSE(ReadDataSetLabel1(LabelStandard::kIbm, std::string(80, ' '), fields));
  EXPECT_FALSE(ReadDataSetLabel2(LabelStandard::kIbm, "HDR2F", fields));
}

TEST(RecogniseVolumeLabel, TellsEbcdicFromAscii) {
  const std::string ansi = VolumeLabel(LabelStandard::kAnsi, {"V1", ""});
  // Must hold before the result is dereferenced on the next line.
  ASSERT_TRUE(RecogniseVolumeLabel(ansi));
  EXPECT_EQ(RecogniseVolumeLabel(ansi)->standard, LabelStandard::kAnsi);
  // "VOL1" in code page 037.
  std::string ebcdic = "\xE5\xD6\xD3\xF1" + std::string(76, '\x40');
  ASSERT_TRUE(RecogniseVolumeLabel(ebcdic));
  EXPECT_EQ(RecogniseVolumeLabel(ebcdic)->standard, LabelStandard::kIbm);
  // The text comes back translated, with each 0x40 turned into a blank, so later code can read its
  // fields without minding the character set.
  EXPECT_EQ(RecogniseVolumeLabel(ebcdic)->text, "VOL1" + std::string(76, ' '));
  // Here the identifier is wrong though the length is right; below it is the other way round.
  EXPECT_FALSE(RecogniseVolumeLabel("HDR1" + std::string(76, ' ')));
  EXPECT_FALSE(RecogniseVolumeLabel("VOL1"));
}

}  // namespace
}  // namespace lbcv::tape
