// The record checks: the layout found from the first record, and the first
// fault of a record with the exact message for each kind of fault.
#include "records/record_check.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/records/record_builder.h"

namespace lbcv::records {
namespace {

using test_support::MakeFile;
using test_support::MakeRecord;

TEST(DetectLayout, FindsTheLengthAndTheLineEndsFromTheFirstRecord) {
  const struct {
    int length;
    bool lineEnds;
  } cases[] = {{30, false}, {30, true}, {0, false}, {0, true}, {1, false}, {4089, false}};
  for (const auto& c : cases) {
    const std::string file = MakeFile(2, c.length, c.lineEnds);
    const LayoutGuess guess = DetectLayout(file, file.size(), std::nullopt);
    ASSERT_TRUE(guess.layout) << c.length << ": " << guess.problem;
    EXPECT_EQ(guess.layout->maxLineLength, c.length);
    EXPECT_EQ(guess.layout->lineEnds, c.lineEnds) << c.length;
    EXPECT_EQ(guess.layout->Stride(), 40 + 8 * (c.length + 1) + (c.lineEnds ? 2 : 0));
  }
}

TEST(DetectLayout, ACharacter29InsideLineOneDoesNotFoolIt) {
  // Line 1 holds character 29 at its 4th character: the first guess (3) puts
  // the other separators where there are none.
  const std::string record = MakeRecord(1, 30,
                                        {"ABC\x1d"
                                         "DEF",
                                         "X"});
  const LayoutGuess guess = DetectLayout(record, record.size(), std::nullopt);
  ASSERT_TRUE(guess.layout);
  EXPECT_EQ(guess.layout->maxLineLength, 30);
}

// Line 1 with character 29 wherever a MaxLineLength of 4 puts the separators
// of lines 2 to 8, so that the first record alone fits both 4 and 40.
std::string RecordThatAlsoFitsLength4(std::int64_t number) {
  std::string line1(40, 'x');
  for (int i = 4; i < 36; i += 5) line1[static_cast<std::size_t>(i)] = '\x1d';
  return MakeRecord(number, 40, {line1});
}

TEST(DetectLayout, TheFileSizeDecidesBetweenLengthsThatFitTheSeparators) {
  const std::string record = RecordThatAlsoFitsLength4(1);
  ASSERT_EQ(record.size(), 368u);  // 368 is no multiple of the 80 bytes of length 4
  const LayoutGuess guess = DetectLayout(record, record.size(), std::nullopt);
  ASSERT_TRUE(guess.layout);
  EXPECT_EQ(guess.layout->maxLineLength, 40);
}

TEST(DetectLayout, AGivenLengthOverridesTheSeparators) {
  const std::string file = MakeFile(1, 30) + "\r\n";
  const LayoutGuess guess = DetectLayout(file, file.size(), 12);
  ASSERT_TRUE(guess.layout);
  EXPECT_EQ(guess.layout->maxLineLength, 12);
  EXPECT_FALSE(guess.layout->lineEnds);  // byte 137 is no CR
  const LayoutGuess right = DetectLayout(file, file.size(), 30);
  EXPECT_TRUE(right.layout->lineEnds);
}

TEST(DetectLayout, SaysWhyAFileIsNoRecordFile) {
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
    const LayoutGuess guess = DetectLayout(c.file, c.file.size(), std::nullopt);
    EXPECT_FALSE(guess.layout);
    EXPECT_EQ(guess.problem, c.problem);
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
