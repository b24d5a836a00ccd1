// The record checks: the layouts the first record allows, and the first
// fault of a record with the exact message for each kind of fault.
#include "records/record_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/records/record_builder.h"

namespace lbcv::records {
namespace {

using test_support::MakeFile;
using test_support::MakeRecord;

std::vector<std::int64_t> Lengths(const LayoutCandidates& candidates) {
  std::vector<std::int64_t> lengths;
  for (const RecordLayout& layout : candidates.layouts) lengths.push_back(layout.maxLineLength);
  return lengths;
}

TEST(FindLayoutCandidates, FindsTheLengthAndTheLineEndsFromTheFirstRecord) {
  const struct {
    int length;
    bool lineEnds;
  } cases[] = {{30, false}, {30, true}, {0, false}, {0, true}, {1, false}, {4089, false}};
  for (const auto& c : cases) {
    const std::string file = MakeFile(2, c.length, c.lineEnds);
    const LayoutCandidates candidates = FindLayoutCandidates(file, std::nullopt);
    ASSERT_EQ(candidates.layouts.size(), 1u) << c.length << ": " << candidates.problem;
    EXPECT_EQ(candidates.layouts[0].maxLineLength, c.length);
    EXPECT_EQ(candidates.layouts[0].lineEnds, c.lineEnds) << c.length;
    EXPECT_EQ(candidates.layouts[0].Stride(), 40 + 8 * (c.length + 1) + (c.lineEnds ? 2 : 0));
  }
}

TEST(FindLayoutCandidates, ACharacter29InsideLineOneDoesNotFoolIt) {
  // Line 1 holds character 29 at its 4th character: the first guess (3) puts
  // the other separators where there are none.
  const std::string record = MakeRecord(1, 30,
                                        {"ABC\x1d"
                                         "DEF",
                                         "X"});
  EXPECT_EQ(Lengths(FindLayoutCandidates(record, std::nullopt)), std::vector<std::int64_t>{30});
}

// Line 1 with character 29 wherever a MaxLineLength of 4 puts the separators
// of lines 2 to 8, so that the first record alone fits both 4 and 40.
std::string RecordThatAlsoFitsLength4(std::int64_t number) {
  std::string line1(40, 'x');
  for (int i = 4; i < 36; i += 5) line1[static_cast<std::size_t>(i)] = '\x1d';
  return MakeRecord(number, 40, {line1});
}

// A length that places every separator is one only where it reads record 1
// as sound and the bytes behind it as the head of record 2; which of the
// lengths left the file has, only its later records can tell (see
// layout_trial_test).
TEST(FindLayoutCandidates, EveryLengthThatReadsTheFirstRecordSoundlyIsOne) {
  EXPECT_EQ(Lengths(FindLayoutCandidates(RecordThatAlsoFitsLength4(1), std::nullopt)),
            std::vector<std::int64_t>{40});
  // Nine records of length L are also one of 9 L + 48, its separators on
  // theirs; with a tenth, that reading meets record 10's head where record 2's
  // belongs, and 367 (a record of 8 of them) meets a separator there.
  std::string records;
  for (int n = 1; n <= 9; ++n) records += MakeRecord(n, 40, {"NAME"});
  EXPECT_EQ(Lengths(FindLayoutCandidates(records, std::nullopt)),
            (std::vector<std::int64_t>{40, 408}));
  records += MakeRecord(10, 40, {"NAME"});
  EXPECT_EQ(Lengths(FindLayoutCandidates(records, std::nullopt)), std::vector<std::int64_t>{40});
  EXPECT_EQ(Lengths(FindLayoutCandidates(test_support::RecordAlsoReadAsTwoOf17(), std::nullopt)),
            (std::vector<std::int64_t>{17, 40}));
}

TEST(FindLayoutCandidates, AGivenLengthOverridesTheSeparators) {
  const std::string file = MakeFile(1, 30) + "\r\n";
  const LayoutCandidates given = FindLayoutCandidates(file, 12);
  ASSERT_EQ(given.layouts.size(), 1u);
  EXPECT_EQ(given.layouts[0].maxLineLength, 12);
  EXPECT_FALSE(given.layouts[0].lineEnds);  // byte 137 is no CR
  const LayoutCandidates right = FindLayoutCandidates(file, 30);
  ASSERT_EQ(right.layouts.size(), 1u);
  EXPECT_TRUE(right.layouts[0].lineEnds);
}

// With line 2's separator in place but another missing, that length is tried,
// so that the check names the missing separator.
TEST(FindLayoutCandidates, TheFirstLengthOfLine2IsTriedWhereNoneFitsAllSeparators) {
  std::string record = MakeRecord(1, 30, {"A", "B"});
  record[40 + 31 * 5] = ' ';  // line 6's separator
  EXPECT_EQ(Lengths(FindLayoutCandidates(record, std::nullopt)), std::vector<std::int64_t>{30});
}

TEST(FindLayoutCandidates, SaysWhyAFileIsNoRecordFile) {
  std::string noMarker = MakeFile(1, 30);
  noMarker[0] = 'L';
  std::string noFirstSeparator = MakeFile(1, 30);
  noFirstSeparator[40] = ' ';
  std::string onlyOneSeparator = MakeRecord(1, 30, {});
  for (std::size_t i = 41; i < onlyOneSeparator.size(); ++i) onlyOneSeparator[i] = ' ';
  const struct {
    std::string file;
    std::string problem;
  } cases[] = {
      {"LABELS",
       "not a label record file: its 6 bytes are fewer than the 48 of the shortest record"},
      {noMarker,
       "not a label record file: position 1 holds \"L\", not the record marker (character 30)"},
      {noFirstSeparator,
       "not a label record file: position 41 holds \" \", not the group separator (character "
       "29) of line 1"},
      {onlyOneSeparator,
       "not a label record file: no group separator (character 29) of line 2 follows position "
       "41 within the longest record"},
  };
  for (const auto& c : cases) {
    const LayoutCandidates candidates = FindLayoutCandidates(c.file, std::nullopt);
    EXPECT_TRUE(candidates.layouts.empty());
    EXPECT_EQ(candidates.problem, c.problem);
  }
}

TEST(FindRecordFault, ASoundRecordHasNone) {
  const RecordLayout layout{30, false};
  EXPECT_EQ(FindRecordFault(MakeRecord(4, 30, {"A", "B"}, "62704"), 4, layout), std::nullopt);
  // Characters 29 and 30 inside a line are the label's own.
  EXPECT_EQ(FindRecordFault(MakeRecord(4, 30,
                                       {"A\x1d\x1e"
                                        "B",
                                        "\x1d"}),
                            4, layout),
            std::nullopt);
  EXPECT_EQ(FindRecordFault(MakeRecord(4, 0, {}), 4, RecordLayout{0, false}), std::nullopt);
  EXPECT_EQ(FindRecordFault(MakeRecord(4, 30, {}) + "\r\n", 4, RecordLayout{30, true}),
            std::nullopt);
}

TEST(FindRecordFault, NamesTheFirstWrongPosition) {
  const RecordLayout layout{30, false};
  const std::string good = MakeRecord(4, 30, {"JOHN Q PUBLIC"}, "62704");
  // Each case changes the good record of label 4 at one position (from 1).
  const struct {
    int position;
    std::string bytes;
    std::string fault;
  } cases[] = {
      {1, "A", "position 1 holds \"A\", not the record marker (character 30)"},
      {2, "1", "position 2 holds \"1\", not \"0\""},
      {11, "5", "positions 3-11 hold \"        5\", not the sequence number \"        4\""},
      {3, "4", "positions 3-11 hold \"4       4\", not the sequence number \"        4\""},
      {24, "1", "positions 22-26 hold \"00100\", not \"00000\""},
      {27, "2", "position 27 holds \"2\", not the flag \"0\" or \"1\""},
      {35, "\t", "positions 28-40 hold \"       \\x09     \", not 13 blanks"},
      {41, " ", "position 41 holds \" \", not the group separator (character 29) of line 1"},
      {72, "X", "position 72 holds \"X\", not the group separator (character 29) of line 2"},
      {258, "\x1e",
       "position 258 holds \"\\x1e\", not the group separator (character 29) of line 8"},
      {27, "1",
       "position 27 holds the flag \"1\", but line 1 has no \"******\" within its first 10 "
       "characters"},
  };
  for (const auto& c : cases) {
    std::string record = good;
    record.replace(static_cast<std::size_t>(c.position - 1), c.bytes.size(), c.bytes);
    EXPECT_EQ(FindRecordFault(record, 4, layout), c.fault) << "position " << c.position;
  }
}

TEST(FindRecordFault, TheFlagFollowsSixAsterisksInTheFirstTenCharactersOfLineOne) {
  const struct {
    std::string line1;
    int length;
    char flag;
    bool sound;
  } cases[] = {
      {"******", 30, '1', true},
      {"    ******", 30, '1', true},
      {"     ******", 30, '1', false},  // only five lie within the first 10
      {"     ******", 30, '0', true},
      {"**********", 30, '0', false},
      {"ACME ****** CO", 30, '0', true},
      {"*****", 5, '0', true},  // a line field shorter than the window
  };
  for (const auto& c : cases) {
    const std::string record = MakeRecord(1, c.length, {c.line1}, "", c.flag);
    EXPECT_EQ(FindRecordFault(record, 1, RecordLayout{c.length, false}) == std::nullopt, c.sound)
        << "'" << c.line1 << "' flag " << c.flag;
  }
  EXPECT_EQ(FindRecordFault(MakeRecord(1, 30, {"**********"}), 1, RecordLayout{30, false}),
            "position 27 holds the flag \"0\", but line 1 has \"******\" within its first 10 "
            "characters");
}

TEST(FindRecordFault, SequenceNumbersFromOneThousandMillionOnKeepTheirFirstNineDigits) {
  const RecordLayout layout{10, false};
  EXPECT_EQ(FindRecordFault(MakeRecord(999999999, 10, {}), 999999999, layout), std::nullopt);
  EXPECT_EQ(FindRecordFault(MakeRecord(1000000000, 10, {}), 1000000000, layout), std::nullopt);
  EXPECT_EQ(FindRecordFault(MakeRecord(12345678901, 10, {}), 12345678901, layout), std::nullopt);
  // Record 1,000,000,001 also shows 100000000, so the record before it would not pass.
  EXPECT_EQ(FindRecordFault(MakeRecord(1000000001, 10, {}), 1000000000, layout), std::nullopt);
  EXPECT_EQ(FindRecordFault(MakeRecord(1000000000, 10, {}), 999999999, layout),
            "positions 3-11 hold \"100000000\", not the sequence number \"999999999\"");
}

// The expected sequence field at every width: the record made by hand passes,
// and one whose field is blanked is named with the field it should hold.
TEST(FindRecordFault, SequenceNumbersAtEveryWidth) {
  const RecordLayout layout{10, false};
  const struct {
    std::int64_t number;
    std::string field;
  } cases[] = {
      {1, "        1"},         {9, "        9"},         {10, "       10"},
      {99, "       99"},        {100, "      100"},       {1000, "     1000"},
      {10009, "    10009"},     {200000, "   200000"},    {3000000, "  3000000"},
      {40000000, " 40000000"},  {99999999, " 99999999"},  {100000000, "100000000"},
      {123456789, "123456789"}, {908070605, "908070605"}, {999999998, "999999998"},
  };
  for (const auto& c : cases) {
    std::string record = MakeRecord(c.number, 10, {});
    EXPECT_EQ(FindRecordFault(record, c.number, layout), std::nullopt) << c.number;
    record.replace(2, 9, 9, ' ');
    EXPECT_EQ(FindRecordFault(record, c.number, layout),
              "positions 3-11 hold \"         \", not the sequence number \"" + c.field + "\"");
  }
}

TEST(FindRecordFault, TruncatedRecordsAndLineEnds) {
  const std::string good = MakeRecord(2, 30, {"A"});
  const RecordLayout plain{30, false};
  const RecordLayout withEnds{30, true};
  EXPECT_EQ(FindRecordFault(good.substr(0, 100), 2, plain),
            "truncated: the file ends after 100 of the record's 288 bytes");
  EXPECT_EQ(FindRecordFault(good.substr(0, 287), 2, withEnds),
            "truncated: the file ends after 287 of the record's 288 bytes");
  EXPECT_EQ(FindRecordFault(good, 2, withEnds),
            "truncated: the file ends before the CR LF after the record");
  EXPECT_EQ(FindRecordFault(good + "\r", 2, withEnds),
            "truncated: the file ends before the CR LF after the record");
  EXPECT_EQ(FindRecordFault(good + "\n\r", 2, withEnds),
            "position 289 holds \"\\x0a\", not the CR of the CR LF that follows every record of "
            "this file");
  // Numbers of four digits and more are grouped, as in every message.
  EXPECT_EQ(FindRecordFault(MakeRecord(2, 4089, {}).substr(0, 1000), 2, RecordLayout{4089, false}),
            "truncated: the file ends after 1,000 of the record's 32,760 bytes");
  std::string wide = MakeRecord(2, 200, {});
  wide[1045] = 'X';
  EXPECT_EQ(FindRecordFault(wide, 2, RecordLayout{200, false}),
            "position 1,046 holds \"X\", not the group separator (character 29) of line 6");
  EXPECT_EQ(FindRecordFault(good + "\r\r", 2, withEnds),
            "position 290 holds \"\\x0d\", not the LF of the CR LF that follows every record of "
            "this file");
}

TEST(Quoted, EscapesWhatATerminalWouldTakeAsControl) {
  EXPECT_EQ(Quoted("AB 1"), "\"AB 1\"");
  EXPECT_EQ(Quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(Quoted(std::string("\x00\x1b\x7f\xff", 4)), "\"\\x00\\x1b\\x7f\\xff\"");
}

}  // namespace
}  // namespace lbcv::records
