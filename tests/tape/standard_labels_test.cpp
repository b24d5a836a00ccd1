// The labels, against labels set up here column by column from IBM's
// standard label layouts (DFSMS "Using Magnetic Tapes") and from version 4
// of ANSI X3.27-1987 / ISO 1001:1986: each expected label is 80 blanks with
// the standards' fields put at their columns, and each label written is
// read back field by field by the standards' tables below, every column of
// the 80 accounted for, reserved ones blank.
#include "tape/standard_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tape/code_page.h"
#include "tape/data_set_name.h"

namespace lbcv::tape {
namespace {

// 80 blanks with each text put at its column (from 1).
std::string Columns(const std::vector<std::pair<int, std::string>>& fields) {
  // Starting from blanks makes each column that a test does not list an expected blank, so a stray
  // character there fails the comparison.
  std::string label(80, ' ');
  for (const auto& [column, text] : fields) {
    // As many characters are replaced as are put in, so the label stays at 80 as long as the text
    // ends by column 80. Text running past the end would lengthen the label and fail the
    // comparison.
    label.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  }
  return label;
}

// The expiration date is left to its default, which the tests below expect as "000000" at column
// 48. The number 2 is the data set sequence number, written as "0002" at column 32.
DataSetLabelInfo Info(std::int64_t blocks, std::int64_t blockLength, std::int64_t recordLength) {
  return {"CUSTOMER.LABELS", "TAPE01", 2, "026359", blocks, blockLength, recordLength};
}

// The standard picks the layout. The "0" at column 11 is IBM's security digit; the ANSI label
// below leaves that column blank.
TEST(VolumeLabel, IbmHasTheSerialSecurityDigitAndOwnerAt42) {
  EXPECT_EQ(VolumeLabel(LabelStandard::kIbm, {"TAPE01", "ACME CO"}),
            Columns({{1, "VOL1"}, {5, "TAPE01"}, {11, "0"}, {42, "ACME CO"}}));
}

// The serial of two characters is padded with blanks to its six columns, and the empty owner
// leaves its columns blank too.
TEST(VolumeLabel, AnsiHasTheImplementationOwnerAt38AndVersion4) {
  EXPECT_EQ(VolumeLabel(LabelStandard::kAnsi, {"AB", ""}),
            Columns({{1, "VOL1"}, {5, "AB"}, {25, "LBCV-RECORDS"}, {80, "4"}}));
}

// Header and trailer differ only in their identifier and block counts. The header carries zeros
// although the info already holds 1,234,567 blocks; the count belongs to the trailer.
TEST(DataSetLabel1, IbmHeaderAndTrailer) {
  const DataSetLabelInfo info = Info(1234567, 2880, 288);
  const std::vector<std::pair<int, std::string>> common = {
      {5, "CUSTOMER.LABELS"}, {22, "TAPE01"}, {28, "0001"}, {32, "0002"},
      {42, "026359"},         {48, "000000"}, {54, "0"},    {61, "LBCV-RECORDS"}};
  // The order of the pairs does not matter, since each text goes to its own column, so the parts
  // that differ can be appended to a copy of the shared ones.
  auto header = common;
  header.insert(header.end(), {{1, "HDR1"}, {55, "000000"}, {77, "0000"}});
  EXPECT_EQ(DataSetLabel1(LabelStandard::kIbm, false, info), Columns(header));
  auto trailer = common;
  // 1,234,567 blocks: the low six digits at 55, the rest at 77.
  trailer.insert(trailer.end(), {{1, "EOF1"}, {55, "234567"}, {77, "0001"}});
  EXPECT_EQ(DataSetLabel1(LabelStandard::kIbm, true, info), Columns(trailer));
}

// ANSI labels carry generation "0001" and version "00" at columns 36 and 40, which the IBM labels
// leave blank. Column 54 and columns 77 to 80 stay blank here, where IBM has its security digit
// and high-order count.
TEST(DataSetLabel1, AnsiTrailerHasNoSecurityDigitAndNoHighCount) {
  EXPECT_EQ(DataSetLabel1(LabelStandard::kAnsi, true, Info(12, 288, 288)),
            Columns({{1, "EOF1"},
                     {5, "CUSTOMER.LABELS"},
                     {22, "TAPE01"},
                     {28, "0001"},
                     {32, "0002"},
                     {36, "0001"},
                     {40, "00"},
                     {42, "026359"},
                     {48, "000000"},
                     {55, "000012"},
                     {61, "LBCV-RECORDS"}}));
}

// The "B" at column 39 appears when a block holds more than one record: 2880 / 288 is 10 records,
// while 288 / 288 is one and leaves the column blank. Above 32,760 the five digits at column 6
// become zeros and the length moves to the ten digits at column 71.
TEST(DataSetLabel2, IbmRecordFormatLengthsAndBlockAttribute) {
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
    auto fields = c.fields;
    // The same in each case, so it is added once here. The blanks pad the part before the slash to
    // 8 characters, which puts the slash at column 26.
    fields.emplace_back(18, "LBCV    /TAPE");
    EXPECT_EQ(DataSetLabel2(LabelStandard::kIbm, false, Info(0, c.blockLength, c.recordLength)),
              Columns(fields))
        << c.blockLength;
  }
}

// ANSI has no large-block field, so 40,000, which IBM's layout would move to column 71, stays in
// the five digits at column 6. There is no block attribute either, although ten records fit a
// block.
TEST(DataSetLabel2, AnsiHasTheLengthsAndABufferOffsetOfZero) {
  EXPECT_EQ(DataSetLabel2(LabelStandard::kAnsi, true, Info(0, 40000, 4000)),
            Columns({{1, "EOF2"}, {5, "F"}, {6, "40000"}, {11, "04000"}, {51, "00"}}));
}

TEST(ReadDataSetLabels, GiveBackWhatWasWritten) {
  for (const LabelStandard standard : {LabelStandard::kIbm, LabelStandard::kAnsi}) {
    // Values chosen to need the special cases: a count of more than six digits and a block length
    // above 32,760.
    const DataSetLabelInfo info = Info(2345678, 65520, 4095);
    // Both readers fill the same struct: label 1 gives the identity, date and block count, label 2
    // the record format and lengths. The checks below therefore need both calls.
    DataSetLabelFields fields;
    ASSERT_TRUE(ReadDataSetLabel1(standard, DataSetLabel1(standard, true, info), fields));
    ASSERT_TRUE(ReadDataSetLabel2(standard, DataSetLabel2(standard, true, info), fields));
    EXPECT_EQ(fields.identifier, "CUSTOMER.LABELS");
    EXPECT_EQ(fields.created, "026359");
    // ANSI has no high digits: only the low six come back.
    EXPECT_EQ(fields.blockCount, standard == LabelStandard::kIbm ? 2345678 : 345678);
    EXPECT_EQ(fields.recordFormat, 'F');
    // The same length by two routes: from IBM's large-block field at column 71, and from the
    // ordinary five digits for ANSI.
    EXPECT_EQ(fields.blockLength, 65520);
    EXPECT_EQ(fields.recordLength, 4095);
    // An ANSI label has no column for the block attribute, so for that standard the answer has to
    // come from the lengths: 65,520 against 4,095.
    EXPECT_TRUE(fields.blocked);
  }
  DataSetLabelFields fields;
  // Two ways to be refused: 80 columns without a label identifier, and the right identifier on a
  // text shorter than 80.
  EXPECT_FALSE(ReadDataSetLabel1(LabelStandard::kIbm, std::string(80, ' '), fields));
  EXPECT_FALSE(ReadDataSetLabel2(LabelStandard::kIbm, "HDR2F", fields));
}

// The encoding of the first characters decides the standard: "VOL1" in ASCII means ANSI, in EBCDIC
// it means IBM. The caller need not know the standard beforehand.
TEST(RecogniseVolumeLabel, TellsEbcdicFromAscii) {
  const std::string ansi = VolumeLabel(LabelStandard::kAnsi, {"V1", ""});
  ASSERT_TRUE(RecogniseVolumeLabel(ansi));
  EXPECT_EQ(RecogniseVolumeLabel(ansi)->standard, LabelStandard::kAnsi);
  // "VOL1" in code page 037.
  std::string ebcdic = "\xE5\xD6\xD3\xF1" + std::string(76, '\x40');
  ASSERT_TRUE(RecogniseVolumeLabel(ebcdic));
  EXPECT_EQ(RecogniseVolumeLabel(ebcdic)->standard, LabelStandard::kIbm);
  // The text comes back converted from EBCDIC, the 0x40 bytes as blanks, so later steps can work
  // on one encoding whatever the standard.
  EXPECT_EQ(RecogniseVolumeLabel(ebcdic)->text, "VOL1" + std::string(76, ' '));
  // The right length does not help a label of another kind, nor the right identifier a text of 4
  // characters.
  EXPECT_FALSE(RecogniseVolumeLabel("HDR1" + std::string(76, ' ')));
  EXPECT_FALSE(RecogniseVolumeLabel("VOL1"));
}

// A field of a standard's layout: its name there, its first column, its width.
struct StandardField {
  // Also the key by which ExpectFields and Compose look up a field's value, so the maps in the
  // tests must spell it exactly as the table does.
  const char* name;
  // Counted from 1 as in the standards; code that indexes a string takes 1 away.
  int column;
  int width;
};

// IBM's volume label.
const std::vector<StandardField> kIbmVol1 = {
    {"label identifier", 1, 3}, {"label number", 4, 1},   {"volume serial number", 5, 6},
    {"volume security", 11, 1}, {"VTOC pointer", 12, 10}, {"reserved 22", 22, 10},
    {"reserved 32", 32, 10},    {"owner name", 42, 10},   {"reserved 52", 52, 29}};
// IBM's data set label 1 (HDR1, EOV1, EOF1).
const std::vector<StandardField> kIbmHdr1 = {
    {"label identifier", 1, 3},        {"label number", 4, 1},
    {"data set identifier", 5, 17},    {"data set serial number", 22, 6},
    {"volume sequence number", 28, 4}, {"data set sequence number", 32, 4},
    {"generation number", 36, 4},      {"version number of generation", 40, 2},
    {"creation date", 42, 6},          {"expiration date", 48, 6},
    {"data set security", 54, 1},      {"block count", 55, 6},
    {"system code", 61, 13},           {"reserved 74", 74, 3},
    {"block count high-order", 77, 4}};
// IBM's data set label 2 (HDR2, EOV2, EOF2).
const std::vector<StandardField> kIbmHdr2 = {{"label identifier", 1, 3},
                                             {"label number", 4, 1},
                                             {"record format", 5, 1},
                                             {"block length", 6, 5},
                                             {"record length", 11, 5},
                                             {"tape density", 16, 1},
                                             {"data set position", 17, 1},
                                             {"job/job step identification", 18, 17},
                                             {"tape recording technique", 35, 2},
                                             {"control character", 37, 1},
                                             {"reserved 38", 38, 1},
                                             {"block attribute", 39, 1},
                                             {"reserved 40", 40, 3},
                                             {"device serial number", 43, 5},
                                             {"checkpoint data set identifier", 48, 1},
                                             {"reserved 49", 49, 22},
                                             {"large block length", 71, 10}};
// ISO 1001:1986's volume header label.
const std::vector<StandardField> kAnsiVol1 = {
    {"label identifier", 1, 3},   {"label number", 4, 1},  {"volume identifier", 5, 6},
    {"accessibility", 11, 1},     {"reserved 12", 12, 13}, {"implementation identifier", 25, 13},
    {"owner identifier", 38, 14}, {"reserved 52", 52, 28}, {"label standard version", 80, 1}};
// ISO 1001:1986's first file header label (HDR1, EOV1, EOF1).
const std::vector<StandardField> kAnsiHdr1 = {{"label identifier", 1, 3},
                                              {"label number", 4, 1},
                                              {"file identifier", 5, 17},
                                              {"file set identifier", 22, 6},
                                              {"file section number", 28, 4},
                                              {"file sequence number", 32, 4},
                                              {"generation number", 36, 4},
                                              {"generation version number", 40, 2},
                                              {"creation date", 42, 6},
                                              {"expiration date", 48, 6},
                                              {"accessibility", 54, 1},
                                              {"block count", 55, 6},
                                              {"implementation identifier", 61, 13},
                                              {"reserved 74", 74, 7}};
// ISO 1001:1986's second file header label (HDR2, EOV2, EOF2).
const std::vector<StandardField> kAnsiHdr2 = {
    {"label identifier", 1, 3}, {"label number", 4, 1},   {"record format", 5, 1},
    {"block length", 6, 5},     {"record length", 11, 5}, {"reserved for the system", 16, 35},
    {"offset length", 51, 2},   {"reserved 53", 53, 28}};

// Each field of `label` by `table` is the text in `expected` (exactly, its
// width long), or blank; and the table's fields cover the 80 columns.
void ExpectFields(const std::string& label, const std::vector<StandardField>& table,
                  const std::map<std::string, std::string>& expected, const std::string& what) {
  // The ASSERT checks return from this function only, and the calling test goes on with its next
  // label. They guard the steps after them: substr below needs the full 80 columns.
  ASSERT_EQ(label.size(), 80U) << what;
  int next = 1;
  for (const StandardField& field : table) {
    // `next` is the column after the previous field, so a gap, an overlap or a field out of order
    // in the table is caught here. With the end check at 81 this proves that each of the 80
    // columns belongs to exactly one field.
    ASSERT_EQ(field.column, next) << what << ": the test's table skips before " << field.name;
    next += field.width;
    const std::string text = label.substr(static_cast<std::size_t>(field.column - 1),
                                          static_cast<std::size_t>(field.width));
    const auto found = expected.find(field.name);
    // A field the test does not mention must be blank over its whole width. This is how reserved
    // columns are checked without being listed.
    const std::string want = found == expected.end()
                                 ? std::string(static_cast<std::size_t>(field.width), ' ')
                                 : found->second;
    // Expected texts must be written with their padding, such as "AB12  " for a serial of six
    // columns. A short one is a mistake in the test and is reported as such, not as a wrong label.
    ASSERT_EQ(want.size(), static_cast<std::size_t>(field.width)) << what << ": " << field.name;
    // EXPECT, not ASSERT, so that one run reports each field that differs.
    EXPECT_EQ(text, want) << what << ": " << field.name << " at column " << field.column;
  }
  EXPECT_EQ(next, 81) << what;
  // Without this a misspelt name in `expected` would go unnoticed whenever the field it was meant
  // for is blank, since the loop above looks up only the table's names.
  for (const auto& entry : expected) {
    EXPECT_TRUE(std::any_of(table.begin(), table.end(),
                            [&](const StandardField& field) { return field.name == entry.first; }))
        << what << ": no field " << entry.first;
  }
}

// 80 blanks with `values` put at their fields of `table`.
std::string Compose(const std::vector<StandardField>& table,
                    const std::map<std::string, std::string>& values) {
  // A value shorter than its field leaves blanks after it: "A1" in six columns is followed by
  // four. Widths are not checked, so a value that is too long would run into the next field, and a
  // name that is not in the table is ignored.
  std::string label(80, ' ');
  for (const StandardField& field : table) {
    const auto found = values.find(field.name);
    if (found != values.end())
      label.replace(static_cast<std::size_t>(field.column - 1), found->second.size(),
                    found->second);
  }
  return label;
}

// Unlike Info, this sets the expiration date too. The name has 22 characters, more than a label's
// 17, so the tests of label 1 shorten it first. The block length of 29,440 is 80 records of 368
// and stays within IBM's 32,760.
DataSetLabelInfo FullInfo() {
  return {"PAYROLL.MAILING.LABELS", "TAPE01", 12, "026359", 1234567, 29440, 368, " 99365"};
}

// The owner fills its 10 columns exactly, so one written a column off would spill into reserved
// columns. The VTOC pointer and the reserved fields are not listed and must therefore be blank.
TEST(StandardLayouts, IbmVolumeLabelFieldByField) {
  ExpectFields(VolumeLabel(LabelStandard::kIbm, {"TAPE01", "ACME CORP."}), kIbmVol1,
               {{"label identifier", "VOL"},
                {"label number", "1"},
                {"volume serial number", "TAPE01"},
                {"volume security", "0"},
                {"owner name", "ACME CORP."}},
               "IBM VOL1");
}

// The owner field is 14 wide here, so the same 10 characters are followed by four blanks.
// Accessibility is not listed: it must be blank, where IBM's label has "0".
TEST(StandardLayouts, AnsiVolumeLabelFieldByField) {
  ExpectFields(VolumeLabel(LabelStandard::kAnsi, {"AB12", "ACME CORP."}), kAnsiVol1,
               {{"label identifier", "VOL"},
                {"label number", "1"},
                {"volume identifier", "AB12  "},
                {"implementation identifier", "LBCV-RECORDS "},
                {"owner identifier", "ACME CORP.    "},
                {"label standard version", "4"}},
               "ANSI VOL1");
}

TEST(StandardLayouts, IbmDataSetLabel1FieldByField) {
  DataSetLabelInfo info = FullInfo();
  // The label holds the last 17 characters: "PAYROLL.MAILING.LABELS" becomes "LL.MAILING.LABELS",
  // as the expected field shows.
  info.identifier = LabelIdentifier(info.identifier);
  // The fields that header and trailer share. The label identifier and the counts must stay out of
  // it: insert on a map keeps the value already there, so a shared entry could not be replaced
  // below. IBM's generation fields are left out because they must be blank.
  const std::map<std::string, std::string> common = {{"label number", "1"},
                                                     {"data set identifier", "LL.MAILING.LABELS"},
                                                     {"data set serial number", "TAPE01"},
                                                     {"volume sequence number", "0001"},
                                                     {"data set sequence number", "0012"},
                                                     {"creation date", "026359"},
                                                     {"expiration date", " 99365"},
                                                     {"data set security", "0"},
                                                     {"system code", "LBCV-RECORDS "}};
  auto header = common;
  header.insert(
      {{"label identifier", "HDR"}, {"block count", "000000"}, {"block count high-order", "0000"}});
  ExpectFields(DataSetLabel1(LabelStandard::kIbm, false, info), kIbmHdr1, header, "IBM HDR1");
  auto trailer = common;
  trailer.insert(
      {{"label identifier", "EOF"}, {"block count", "234567"}, {"block count high-order", "0001"}});
  ExpectFields(DataSetLabel1(LabelStandard::kIbm, true, info), kIbmHdr1, trailer, "IBM EOF1");
}

TEST(StandardLayouts, AnsiDataSetLabel1FieldByField) {
  DataSetLabelInfo info = FullInfo();
  info.identifier = LabelIdentifier(info.identifier);
  // The greatest count that six digits hold; the 1,234,567 of FullInfo would not fit an ANSI
  // label.
  info.blockCount = 999999;
  // Replaces the date of FullInfo, so this test covers the "no expiration" value, which is written
  // as six zeros, and the IBM test covers a real label date.
  info.expires = std::string(kNoExpiration);
  const std::map<std::string, std::string> common = {
      {"label number", "1"},
      {"file identifier", "LL.MAILING.LABELS"},
      {"file set identifier", "TAPE01"},
      {"file section number", "0001"},
      {"file sequence number", "0012"},
      {"generation number", "0001"},
      {"generation version number", "00"},
      {"creation date", "026359"},
      {"expiration date", "000000"},
      {"implementation identifier", "LBCV-RECORDS "}};
  auto header = common;
  header.insert({{"label identifier", "HDR"}, {"block count", "000000"}});
  ExpectFields(DataSetLabel1(LabelStandard::kAnsi, false, info), kAnsiHdr1, header, "ANSI HDR1");
  auto trailer = common;
  trailer.insert({{"label identifier", "EOF"}, {"block count", "999999"}});
  ExpectFields(DataSetLabel1(LabelStandard::kAnsi, true, info), kAnsiHdr1, trailer, "ANSI EOF1");
}

// One info is written in three ways: IBM with an ordinary block length, IBM with a large one, and
// ANSI. Label 2 holds neither the name nor the count, so the long identifier can stay as it is.
TEST(StandardLayouts, DataSetLabel2FieldByField) {
  const DataSetLabelInfo info = FullInfo();
  ExpectFields(DataSetLabel2(LabelStandard::kIbm, false, info), kIbmHdr2,
               {{"label identifier", "HDR"},
                {"label number", "2"},
                {"record format", "F"},
                {"block length", "29440"},
                {"record length", "00368"},
                {"data set position", "0"},
                {"job/job step identification", "LBCV    /TAPE    "},
                {"block attribute", "B"}},
               "IBM HDR2");
  DataSetLabelInfo large = info;
  // 178 records of 368, above 32,760: the ordinary field turns to "00000" and the length appears
  // as ten digits in the large-block field. The other fields stay as in the label before, apart
  // from the identifier EOF.
  large.blockLength = 65504;
  ExpectFields(DataSetLabel2(LabelStandard::kIbm, true, large), kIbmHdr2,
               {{"label identifier", "EOF"},
                {"label number", "2"},
                {"record format", "F"},
                {"block length", "00000"},
                {"record length", "00368"},
                {"data set position", "0"},
                {"job/job step identification", "LBCV    /TAPE    "},
                {"block attribute", "B"},
                {"large block length", "0000065504"}},
               "IBM EOF2, large blocks");
  // With the same info ANSI leaves columns 16 to 50 blank, where IBM has the position, job and
  // block attribute, and adds an offset length of "00".
  ExpectFields(DataSetLabel2(LabelStandard::kAnsi, false, info), kAnsiHdr2,
               {{"label identifier", "HDR"},
                {"label number", "2"},
                {"record format", "F"},
                {"block length", "29440"},
                {"record length", "00368"},
                {"offset length", "00"}},
               "ANSI HDR2");
}

// Labels set up from the standards' tables, not written by the program, read back.
TEST(StandardLayouts, ReadersTakeEachFieldFromItsColumns) {
  // Values the program does not write itself, such as another owner, system code or version. A
  // writer and a reader that shared the same wrong column would pass a round trip but fail here.
  const std::string ibmVolume = Compose(kIbmVol1, {{"label identifier", "VOL"},
                                                   {"label number", "1"},
                                                   {"volume serial number", "T00042"},
                                                   {"volume security", "0"},
                                                   {"owner name", "OWNER NAME"}});
  // The volume label must be turned into EBCDIC first, because ReadVolumeLabel tells the standard
  // from the encoding. The ANSI label below goes in as it is.
  const std::optional<VolumeLabelFields> ibm = ReadVolumeLabel(ToEbcdic(CodePage037(), ibmVolume));
  ASSERT_TRUE(ibm);
  EXPECT_EQ(ibm->standard, LabelStandard::kIbm);
  EXPECT_EQ(ibm->serial, "T00042");
  EXPECT_EQ(ibm->accessibility, "0");
  EXPECT_EQ(ibm->owner, "OWNER NAME");
  // IBM's layout has no version column, so the field comes back as a blank.
  EXPECT_EQ(ibm->standardVersion, ' ');

  const std::string ansiVolume = Compose(kAnsiVol1, {{"label identifier", "VOL"},
                                                     {"label number", "1"},
                                                     {"volume identifier", "A1"},
                                                     {"accessibility", "A"},
                                                     {"implementation identifier", "OTHER SYSTEM"},
                                                     {"owner identifier", "FOURTEEN CHARS"},
                                                     {"label standard version", "3"}});
  // Padding is cut from what is read: "A1" and "OTHER SYSTEM" come back without the blanks that
  // fill their fields. Version 3 is accepted and reported, although the program itself writes 4.
  const std::optional<VolumeLabelFields> ansi = ReadVolumeLabel(ansiVolume);
  ASSERT_TRUE(ansi);
  EXPECT_EQ(ansi->standard, LabelStandard::kAnsi);
  EXPECT_EQ(ansi->serial, "A1");
  EXPECT_EQ(ansi->accessibility, "A");
  EXPECT_EQ(ansi->implementation, "OTHER SYSTEM");
  EXPECT_EQ(ansi->owner, "FOURTEEN CHARS");
  EXPECT_EQ(ansi->standardVersion, '3');

  // Label 1 has these fields at the same columns and under the same names in both standards; the
  // others are named differently and are added to a copy for each. The dates lie in different
  // centuries, with a blank and a 1 in the first column.
  const std::map<std::string, std::string> common = {{"label identifier", "EOF"},
                                                     {"label number", "1"},
                                                     {"creation date", " 99001"},
                                                     {"expiration date", "155365"},
                                                     {"block count", "654321"}};
  auto ibmFields = common;
  ibmFields.insert({{"data set identifier", "ABCDEFGHIJKLMNOPQ"},
                    {"data set serial number", "SER001"},
                    {"volume sequence number", "0003"},
                    {"data set sequence number", "9999"},
                    {"generation number", "0042"},
                    {"version number of generation", "07"},
                    {"data set security", "1"},
                    {"system code", "IBM OS/VS 370"},
                    {"block count high-order", "0002"}});
  DataSetLabelFields fields;
  // Readers of data set labels are told the standard and take text already converted, so the IBM
  // label is not turned into EBCDIC here as the volume label was.
  ASSERT_TRUE(ReadDataSetLabel1(LabelStandard::kIbm, Compose(kIbmHdr1, ibmFields), fields));
  EXPECT_EQ(fields.identifier, "ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(fields.dataSetSerial, "SER001");
  EXPECT_EQ(fields.volumeSequence, 3);
  EXPECT_EQ(fields.dataSetSequence, 9999);
  EXPECT_EQ(fields.generation, "0042");
  EXPECT_EQ(fields.generationVersion, "07");
  EXPECT_EQ(fields.created, " 99001");
  EXPECT_EQ(fields.expires, "155365");
  EXPECT_EQ(fields.security, "1");
  EXPECT_EQ(fields.systemCode, "IBM OS/VS 370");
  // High-order digits times a million plus the low six: 2 * 1,000,000 + 654,321.
  EXPECT_EQ(fields.blockCount, 2654321);

  auto ansiFields = common;
  // The value for "reserved 74" starts at column 74, which puts its 2 at column 77, the first of
  // IBM's high-order digits. A reader that used IBM's layout here would meet it and give a
  // different count.
  ansiFields.insert({{"file identifier", "FILE.ID"},
                     {"file set identifier", "SET001"},
                     {"file section number", "0001"},
                     {"file sequence number", "0005"},
                     {"generation number", "0001"},
                     {"generation version number", "00"},
                     {"accessibility", "B"},
                     {"implementation identifier", "SOMEONE ELSE"},
                     {"reserved 74", "0002   "}});
  // A fresh struct, so that no value left from the IBM label can make a check pass.
  DataSetLabelFields ansiRead;
  ASSERT_TRUE(ReadDataSetLabel1(LabelStandard::kAnsi, Compose(kAnsiHdr1, ansiFields), ansiRead));
  EXPECT_EQ(ansiRead.identifier, "FILE.ID");
  EXPECT_EQ(ansiRead.dataSetSerial, "SET001");
  EXPECT_EQ(ansiRead.dataSetSequence, 5);
  EXPECT_EQ(ansiRead.generation, "0001");
  EXPECT_EQ(ansiRead.generationVersion, "00");
  EXPECT_EQ(ansiRead.expires, "155365");
  EXPECT_EQ(ansiRead.security, "B");
  EXPECT_EQ(ansiRead.systemCode, "SOMEONE ELSE");
  // ANSI's columns 77 to 80 are reserved: no high-order digits are read from them.
  EXPECT_EQ(ansiRead.blockCount, 654321);

  // Zeros in the ordinary field send the reader to the large-block field for 40,000. The block
  // attribute is left blank on purpose to show that `blocked` does not depend on it: 40,000
  // against 400 is enough.
  DataSetLabelFields second;
  ASSERT_TRUE(ReadDataSetLabel2(LabelStandard::kIbm,
                                Compose(kIbmHdr2, {{"label identifier", "HDR"},
                                                   {"label number", "2"},
                                                   {"record format", "F"},
                                                   {"block length", "00000"},
                                                   {"record length", "00400"},
                                                   {"large block length", "0000040000"}}),
                                second));
  EXPECT_EQ(second.recordFormat, 'F');
  EXPECT_EQ(second.blockLength, 40000);
  EXPECT_EQ(second.recordLength, 400);
  EXPECT_TRUE(second.blocked);
  // The offset length is blank in this label, and the reader still accepts it.
  DataSetLabelFields ansiSecond;
  ASSERT_TRUE(ReadDataSetLabel2(LabelStandard::kAnsi,
                                Compose(kAnsiHdr2, {{"label identifier", "HDR"},
                                                    {"label number", "2"},
                                                    {"record format", "F"},
                                                    {"block length", "02000"},
                                                    {"record length", "00080"}}),
                                ansiSecond));
  EXPECT_EQ(ansiSecond.blockLength, 2000);
  EXPECT_EQ(ansiSecond.recordLength, 80);
}

// ANSI has the six digits at column 55. IBM adds the four at column 77, ten in all, so
// 9,999,999,999 is the last count that fits. That is beyond 32 bits, which is why block counts are
// 64-bit integers.
TEST(BlockCountFits, AnsiCountsToSixDigitsIbmToTen) {
  EXPECT_TRUE(BlockCountFits(LabelStandard::kAnsi, 999999));
  EXPECT_FALSE(BlockCountFits(LabelStandard::kAnsi, 1000000));
  EXPECT_TRUE(BlockCountFits(LabelStandard::kIbm, 1000000));
  EXPECT_TRUE(BlockCountFits(LabelStandard::kIbm, 9999999999));
  EXPECT_FALSE(BlockCountFits(LabelStandard::kIbm, 10000000000));
}

}  // namespace
}  // namespace lbcv::tape
