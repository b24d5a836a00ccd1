// Fuzz target: a whole run of the program, answered as a script answers it,
// over an arbitrary label print file with an arbitrary MaxLineLength (typed,
// or found by the autoset scan), in debug mode or not. The record file and the
// exit status are held against what the file's lines (by the line model) and
// the record rules give: a whole number of records of 40 + 8 x (L + 1) bytes
// (+2 in debug mode), record n with sequence number n, the header's fixed
// positions and flag, every line byte for byte behind its group separator and
// padded with blanks, no record for the trailer group or anything after it,
// and the ending each fault calls for (1, 5, 6, 13, 62, or 0).
//
// Input: byte 1 chooses debug mode, autoset and how the length is picked;
// bytes 2 and 3 the length; the rest is the label print file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "convert/label_lines.h"
#include "convert/zip_field_finder.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/line_model.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"

namespace {

using lbcv::fuzz::Require;
using lbcv::fuzz::RequireEqual;

constexpr std::int64_t kTextLimit = 32767;
// Where the text limits bite: the record (4,090), the body within line 7 or 6
// (4,681, 5,461), a padded line, the pad count.
constexpr std::array<int, 16> kBoundaryLengths = {4089, 4090, 4681, 4682, 5461, 32766, 32767, 32768,
                                                  -1,   0,    1,    2,    40,   80,    255,   256};

constexpr std::size_t kProgramBlockSize = lbcv::ChannelTable::kDefaultBlockSize;
constexpr std::array<std::size_t, 8> kBlockSizes = {
    kProgramBlockSize, kProgramBlockSize, kProgramBlockSize, 1, 7, 64, 333, 4096};

bool IsTrailerLine(std::string_view line) {
  if (line.find(":\\") != std::string_view::npos) return true;
  std::string upper(line);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper.find("LABELS PRINTED") != std::string::npos;
}

// The status that a label's lines bring from record composition, or nothing
// when the record can be written.
std::optional<int> CompositionFault(const lbcv::LabelLineArray& label, std::int64_t length) {
  std::int64_t body = 0;
  for (std::size_t i = 1; i <= 8; ++i) {
    const auto lineLength = static_cast<std::int64_t>(label[i].size());
    const std::int64_t pad = length - lineLength;
    if (pad < INT32_MIN) return 6;
    if (pad < 0) return 1;
    if (pad > kTextLimit) return 6;
    if (lineLength + pad > kTextLimit) return 5;
    body += 1 + lineLength + pad;
    if (body > kTextLimit) return 5;
  }
  if (40 + body > kTextLimit) return 5;
  return std::nullopt;
}

std::string Record(const lbcv::LabelLineArray& label, std::int64_t sequence, std::int64_t length) {
  std::string_view zipField;
  lbcv::FindZipField(label, zipField);
  std::string zip(zipField);
  std::string number = std::to_string(sequence);
  std::string header =
      "\x1e"
      "0" +
      std::string(9 - number.size(), ' ') + number;
  zip.resize(10, ' ');
  header += zip.substr(0, 10) + "00000";
  header += label[1].substr(0, 10).find("******") != std::string::npos ? '1' : '0';
  header += std::string(13, ' ');
  std::string record = header;
  for (std::size_t i = 1; i <= 8; ++i) {
    record += '\x1d';
    record += label[i];
    record += std::string(static_cast<std::size_t>(length) - label[i].size(), ' ');
  }
  return record;
}

struct Expected {
  int status = 0;
  std::vector<std::string> records;
};

Expected Convert(const lbcv::fuzz::ModelLines& model, std::int64_t length) {
  Expected expected;
  std::size_t next = 0;
  while (true) {
    if (next == model.lines.size() && !model.endsTooLong) return expected;
    lbcv::LabelLineArray label{};
    bool trailer = false;
    for (std::size_t i = 1; i <= 8; ++i, ++next) {
      if (next == model.lines.size()) {
        expected.status = model.endsTooLong ? 5 : 62;
        return expected;
      }
      label[i] = model.lines[next];
      trailer = trailer || IsTrailerLine(label[i]);
    }
    if (trailer) return expected;
    try {
      std::string_view zip;
      lbcv::FindZipField(label, zip);
    } catch (const lbcv::RuntimeFailure&) {
      expected.status = 13;
      return expected;
    }
    if (auto fault = CompositionFault(label, length)) {
      expected.status = *fault;
      return expected;
    }
    expected.records.push_back(
        Record(label, static_cast<std::int64_t>(expected.records.size()) + 1, length));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lbcv::fuzz::InputReader input(data, size);
  const std::uint8_t mode = input.Byte();
  const auto raw = static_cast<std::int16_t>(input.Bits(2));
  const bool debugMode = (mode & 1) != 0;
  const bool autoset = (mode & 2) != 0;
  std::int64_t length = 0;
  switch ((mode >> 2) % 3) {
    case 0:
      length = raw & 63;
      break;
    case 1:
      length = raw;
      break;
    default:
      length = kBoundaryLengths[static_cast<std::size_t>(raw & 15)];
  }
  const std::string bytes(input.Rest());
  const lbcv::fuzz::ModelLines model = lbcv::fuzz::CutLines(bytes);

  lbcv::test_support::ScratchDirectory dir;
  dir.Write("in.prn", bytes);
  std::vector<std::string> answers = {dir.File("in.prn"), dir.File("out.dat")};
  Expected expected;
  if (autoset) {
    answers.insert(answers.end(), {"A", ""});
    length = 0;
    for (const std::string& line : model.lines) {
      length = std::max(length, static_cast<std::int64_t>(line.size()));
    }
    expected = model.endsTooLong ? Expected{5, {}} : Convert(model, length);
  } else {
    answers.insert(answers.end(), {"S", std::to_string(length), ""});
    // A length of 0 asks whether to quit; the empty answer restarts the
    // dialog, and then the answers have run out.
    expected = length == 0 ? Expected{62, {}} : Convert(model, length);
  }

  // Small blocks make labels cross block ends, so that they are read line by
  // line; with the program's block size most are read eight lines at once.
  const std::size_t blockSize = kBlockSizes[(mode >> 4) % kBlockSizes.size()];
  const lbcv::test_support::RunResult run =
      lbcv::test_support::RunWithAnswers(answers, debugMode, blockSize);
  const std::string out = dir.Read("out.dat");
  Require(run.ending.signalNumber == 0, "no signal ends a scripted run");
  Require(run.ending.exitStatus == expected.status, "the run ends with the status of its fault");
  if (expected.records.empty()) {
    Require(out.empty(), "no record before the first fault or the trailer");
    return 0;
  }
  const std::size_t recordLength =
      static_cast<std::size_t>(40 + 8 * (length + 1)) + (debugMode ? 2 : 0);
  Require(out.size() % recordLength == 0, "the file is a whole number of records");
  Require(out.size() / recordLength == expected.records.size(),
          "one record per label before the trailer and before the first fault");
  for (std::size_t n = 0; n < expected.records.size(); ++n) {
    const std::string_view record = std::string_view(out).substr(n * recordLength, recordLength);
    const std::string& wanted = expected.records[n];
    const std::string_view wantedView = wanted;
    RequireEqual(record.substr(2, 9), wantedView.substr(2, 9),
                 "record n carries sequence number n");
    RequireEqual(record.substr(0, 40), wantedView.substr(0, 40), "the header is the label's");
    RequireEqual(record.substr(40, wanted.size() - 40), wantedView.substr(40),
                 "the lines come back byte for byte, padded with blanks");
    if (debugMode) Require(record.substr(wanted.size()) == "\r\n", "CR LF after each record");
  }
  return 0;
}
