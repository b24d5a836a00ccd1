// The trial of layouts: which lengths that the first record allows fit every
// record, read in one pass from a file, a pipe or memory; which of several
// is the file's, and which fault is told when none fits.
#include "records/layout_trial.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/records/record_builder.h"
#include "tests/support/scratch_directory.h"

namespace lbcv::records {
namespace {

using test_support::MakeFile;
using test_support::MakeRecord;
using test_support::RecordAlsoReadAsTwoOf17;
using test_support::ScratchDirectory;

// One trial's outcome as a line: "17: 2 sound" or "4: 1 sound, record 2 at 80: ...".
std::string Describe(const LayoutTrial& trial) {
  std::string text = std::to_string(trial.layout.maxLineLength) + ": " +
                     std::to_string(trial.soundRecords) + " sound";
  if (trial.fault) {
    text += ", record " + std::to_string(trial.fault->number) + " at " +
            std::to_string(trial.fault->offset) + ": " + trial.fault->text;
  }
  return text;
}

std::vector<std::string> Describe(const std::vector<LayoutTrial>& trials) {
  std::vector<std::string> lines;
  for (const LayoutTrial& trial : trials) lines.push_back(Describe(trial));
  return lines;
}

// Every length that fits the first record, tried on the whole file.
std::vector<LayoutTrial> TryAllLengths(RecordReader& reader) {
  const LayoutCandidates candidates =
      FindLayoutCandidates(reader.Peek(LayoutProbeLength()), std::nullopt);
  return TryLayouts(reader, candidates.layouts);
}

std::string LineWithSeparatorsOf4() {
  std::string line(40, 'x');
  for (int i = 4; i < 36; i += 5) line[static_cast<std::size_t>(i)] = '\x1d';
  return line;
}

TEST(TryLayouts, TellsTheLengthsThatFitEveryRecordFromTheOnesThatFitTheFirst) {
  const std::string fooled = LineWithSeparatorsOf4();
  std::string fiveOf40;  // length 4 places every separator of record 1, but no record 2
  for (int n = 1; n <= 5; ++n) fiveOf40 += MakeRecord(n, 40, {fooled, "SPRINGFIELD IL 62704"});
  std::string nineOf40;  // also one record of 408, whose lines hold their heads
  for (int n = 1; n <= 9; ++n) nineOf40 += MakeRecord(n, 40, {"NAME " + std::to_string(n)});
  std::string nineOf40Faulty = nineOf40;
  nineOf40Faulty[4 * 368 + 10] = '7';  // record 5 claims to be label 7
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> trials;
    std::vector<std::int64_t> fitting;
  } cases[] = {
      {"one length", MakeFile(3, 30), {"30: 3 sound"}, {30}},
      {"with CR LF", MakeFile(3, 30, true), {"30: 3 sound"}, {30}},
      {"lines of 40 that look like lines of 4", fiveOf40, {"40: 5 sound"}, {40}},
      {"nine records of 40 that are one of 408", nineOf40, {"40: 9 sound", "408: 1 sound"}, {40}},
      {"nine records of 40, the fifth faulty",
       nineOf40Faulty,
       {"40: 4 sound, record 5 at 1472: positions 3-11 hold \"        7\", not the sequence number "
        "\"        5\"",
        "408: 1 sound"},
       {}},
      {"one record of 40 that is two of 17",
       RecordAlsoReadAsTwoOf17(),
       {"17: 2 sound", "40: 1 sound"},
       {17, 40}},
      {"two records of 40, the first also two of 17",
       RecordAlsoReadAsTwoOf17() + MakeRecord(2, 40, {"SECOND"}),
       {"17: 2 sound, record 3 at 368: positions 3-11 hold \"        2\", not the sequence number "
        "\"        3\"",
        "40: 2 sound"},
       {40}},
      {"cut short: no length fits",
       fiveOf40.substr(0, 4 * 368 + 100),
       {"40: 4 sound, record 5 at 1472: truncated: the file ends after 100 of the record's 368 "
        "bytes"},
       {}},
  };
  for (const auto& c : cases) {
    const ScratchDirectory scratch;
    RecordReader reader(scratch.Write("file.dat", c.bytes));
    const std::vector<LayoutTrial> trials = TryAllLengths(reader);
    EXPECT_EQ(Describe(trials), c.trials) << c.name;
    const LayoutCandidates candidates = FindLayoutCandidates(c.bytes, std::nullopt);
    EXPECT_EQ(Describe(TryLayouts(c.bytes, candidates.layouts)), c.trials)
        << c.name << " in memory";
    const LayoutVerdict verdict = JudgeTrials(trials);
    std::vector<std::int64_t> fitting;
    for (const LayoutTrial& trial : verdict.fitting) fitting.push_back(trial.layout.maxLineLength);
    EXPECT_EQ(fitting, c.fitting) << c.name;
    EXPECT_EQ(verdict.furthestFault.has_value(), c.fitting.empty()) << c.name;
  }
}

// Where no length fits, the fault told is the one furthest into the file: the
// layout that read the most of it is the file's, and its fault the file's own.
TEST(JudgeTrials, WhereNoneFitsTellsTheFaultFurthestIntoTheFile) {
  const RecordLayout a{4, false};
  const RecordLayout b{40, false};
  const RecordLayout c{41, false};
  const std::vector<LayoutTrial> trials = {
      {a, 1, RecordFault{2, 80, "near"}},
      {b, 4, RecordFault{5, 1472, "far"}},
      {c, 0, RecordFault{1, 0, "first"}},
  };
  const LayoutVerdict verdict = JudgeTrials(trials);
  EXPECT_TRUE(verdict.fitting.empty());
  ASSERT_TRUE(verdict.furthestFault);
  EXPECT_EQ(verdict.furthestFault->fault->text, "far");
  EXPECT_EQ(verdict.furthestFault->layout.maxLineLength, 40);
}

// The readings whose texts hold no character 29 or 30 are believed first:
// one that fits is the file's, and one that ends at a fault tells the file's
// fault, even where a reading with marks fits; only where all have marks
// does every one that fits count.
TEST(JudgeTrials, BelievesTheReadingsWhoseTextsHoldNoMarks) {
  const struct {
    bool marksIn17;
    bool faultIn17;
    bool marksIn40;
    bool faultIn40;
    std::vector<std::int64_t> fitting;
    std::int64_t faulty;  // the length of the fault told, 0 for none
  } cases[] = {
      {true, false, false, false, {40}, 0},    {false, false, true, false, {17}, 0},
      {true, false, true, false, {17, 40}, 0}, {false, false, false, false, {17, 40}, 0},
      {false, true, true, false, {}, 17},      {true, true, false, true, {}, 40},
      {true, true, true, false, {40}, 0},      {true, false, false, true, {}, 40},
  };
  for (const auto& c : cases) {
    const std::vector<LayoutTrial> trials = {
        {RecordLayout{17, false}, 2,
         c.faultIn17 ? std::optional<RecordFault>(RecordFault{3, 368, "in 17"}) : std::nullopt,
         c.marksIn17},
        {RecordLayout{40, false}, 1,
         c.faultIn40 ? std::optional<RecordFault>(RecordFault{2, 368, "in 40"}) : std::nullopt,
         c.marksIn40},
        {RecordLayout{61, true}, 0, RecordFault{1, 0, "first"}, true},
    };
    const LayoutVerdict verdict = JudgeTrials(trials);
    std::vector<std::int64_t> fitting;
    for (const LayoutTrial& trial : verdict.fitting) fitting.push_back(trial.layout.maxLineLength);
    const std::string name = std::to_string(&c - cases);
    EXPECT_EQ(fitting, c.fitting) << name;
    EXPECT_EQ(verdict.furthestFault ? verdict.furthestFault->layout.maxLineLength : 0, c.faulty)
        << name;
  }
}

// A pipe is read once, front to back, for all the layouts together.
TEST(TryLayouts, ReadsAPipeOnceForEveryLayout) {
  std::string bytes = RecordAlsoReadAsTwoOf17() + MakeRecord(2, 40, {"SECOND"});
  for (int n = 3; n <= 3000; ++n) bytes += MakeRecord(n, 40, {"NAME " + std::to_string(n)});
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    for (std::size_t at = 0; at < bytes.size(); at += 1000) {
      const std::size_t size = std::min<std::size_t>(1000, bytes.size() - at);
      if (::write(fds[1], bytes.data() + at, size) != static_cast<ssize_t>(size)) break;
    }
    ::close(fds[1]);
  });
  {
    RecordReader reader("/dev/fd/" + std::to_string(fds[0]));
    ::close(fds[0]);
    ASSERT_FALSE(reader.Size());
    EXPECT_EQ(Describe(TryAllLengths(reader)),
              (std::vector<std::string>{
                  "17: 2 sound, record 3 at 368: positions 3-11 hold \"        2\", not the "
                  "sequence number \"        3\"",
                  "40: 3000 sound"}));
  }
  writer.join();
}

}  // namespace
}  // namespace lbcv::records
