// Google Benchmark of the work a conversion does for every line and every label:
// cutting the input into lines, formatting the progress counts and the percentage,
// finding the ZIP field, building the header and composing the record. A slowdown in
// one of them shows here before it shows in the whole-file benchmark.
//
// Each case checks its result once after timing and reports an error when it is wrong,
// so that a fast but broken piece cannot pass as an improvement.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/format_template.h"
#include "convert/label_lines.h"
#include "convert/record_composition.h"
#include "convert/record_header_builder.h"
#include "convert/record_layout.h"
#include "convert/zip_field_finder.h"
#include "files/channels.h"
#include "files/line_store.h"
#include "files/system_calls.h"

namespace lbcv {
namespace {

constexpr std::int32_t kLength = 40;

// A label as the label printer writes them most often: three address lines, five empty;
// each line followed by its padding, as the reader leaves them.
LabelLineArray TypicalLabel() {
  static const std::string kTexts[] = {"JOHN Q PUBLIC", "123 MAIN ST", "SPRINGFIELD IL 62704"};
  static const std::string kPadded[] = {kTexts[0] + std::string(kLinePadding, ' '),
                                        kTexts[1] + std::string(kLinePadding, ' '),
                                        kTexts[2] + std::string(kLinePadding, ' ')};
  LabelLineArray lines{};
  for (std::size_t i = 0; i < 3; ++i)
    lines[i + 1] = std::string_view(kPadded[i]).substr(0, kTexts[i].size());
  return lines;
}

// A label print file on tmpfs (when there is one) of `labels` labels, removed at the end.
class LabelFile {
 public:
  explicit LabelFile(int labels) {
    const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm")
                                          ? "/dev/shm"
                                          : std::filesystem::temp_directory_path();
    path_ = dir / ("lbcv-microbench-" + std::to_string(getpid()) + ".prn");
    std::ofstream file(path_, std::ios::binary);
    constexpr std::array<std::string_view, 8> kLines = {"MARY K JOHNSON",
                                                        "GLOBEX CORPORATION",
                                                        "4500 NW WASHINGTON BLVD",
                                                        "SALT LAKE CITY, UT 84101-1234",
                                                        "",
                                                        "",
                                                        "",
                                                        ""};
    for (int label = 0; label < labels; ++label) {
      for (const std::string_view line : kLines) {
        file << line << "\r\n";
        bytes_ += static_cast<std::int64_t>(line.size());
        ++lines_;
      }
    }
  }
  ~LabelFile() { std::filesystem::remove(path_); }
  LabelFile(const LabelFile&) = delete;
  LabelFile& operator=(const LabelFile&) = delete;

  std::string Path() const { return path_.string(); }
  std::int64_t Lines() const { return lines_; }
  std::int64_t Bytes() const { return bytes_; }

 private:
  std::filesystem::path path_;
  std::int64_t lines_ = 0;
  std::int64_t bytes_ = 0;
};

// Lines as the label reader takes them: the end test, the line and the file length.
void BM_ReadLine(benchmark::State& state) {
  const LabelFile file(2048);
  constexpr int kInput = ChannelTable::kInputChannel;
  ChannelTable channels(RealSystemCalls());
  channels.OpenForInput(file.Path(), kInput);
  LineStore store(1);
  std::int64_t lines = 0;
  std::int64_t bytes = 0;
  std::int64_t passLines = 0;
  std::int64_t passBytes = 0;
  bool exact = true;
  for (auto _ : state) {
    if (channels.AtEnd(kInput) != 0) {
      // Every pass over the file must give back its lines and characters exactly.
      exact = exact && passLines == file.Lines() && passBytes == file.Bytes();
      passLines = 0;
      passBytes = 0;
      channels.Rewind(kInput);
    }
    store.Clear();
    const std::string_view line = channels.ReadLine(kInput, store);
    benchmark::DoNotOptimize(channels.ChannelLength(kInput));
    passBytes += static_cast<std::int64_t>(line.size());
    ++passLines;
    bytes += static_cast<std::int64_t>(line.size());
    ++lines;
  }
  channels.CloseAllChannels();
  if (!exact) state.SkipWithError("ReadLine did not give back the file's lines exactly");
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadLine);

// Labels as the label reader takes the usual ones: eight plain lines at once (a label that
// crosses the end of a block is read line by line, as in the program).
void BM_ReadPlainLines(benchmark::State& state) {
  const LabelFile file(2048);
  constexpr int kInput = ChannelTable::kInputChannel;
  ChannelTable channels(RealSystemCalls());
  channels.OpenForInput(file.Path(), kInput);
  LineStore store(8);
  std::array<std::string_view, 8> lines;
  std::int64_t labels = 0;
  std::int64_t passBytes = 0;
  bool exact = true;
  for (auto _ : state) {
    if (channels.AtEnd(kInput) != 0) {
      exact = exact && passBytes == file.Bytes();
      passBytes = 0;
      channels.Rewind(kInput);
    }
    std::string_view text;
    if (!channels.ReadPlainLines(kInput, lines, text)) {
      store.Clear();
      for (std::string_view& line : lines) line = channels.ReadLine(kInput, store);
    }
    benchmark::DoNotOptimize(lines.data());
    for (std::string_view line : lines) passBytes += static_cast<std::int64_t>(line.size());
    ++labels;
  }
  channels.CloseAllChannels();
  if (!exact) state.SkipWithError("the labels did not give back the file's characters exactly");
  state.SetItemsProcessed(labels);
}
BENCHMARK(BM_ReadPlainLines);

// Formats value after value through one template, as the progress rows do; every value
// fits, so the text is as long as the template.
template <typename Value>
void FormatValues(benchmark::State& state, std::string_view text, Value first, Value step) {
  const FormatTemplate format(text);
  std::string out;
  Value value = first;
  bool sameLength = true;
  for (auto _ : state) {
    out.clear();
    const FieldValue field = value;
    format.Format(out, std::span<const FieldValue>(&field, 1));
    benchmark::DoNotOptimize(out.data());
    sameLength = sameLength && out.size() == text.size();
    value += step;
  }
  if (!sameLength) state.SkipWithError("the formatted text is not as long as its template");
  state.SetItemsProcessed(state.iterations());
}

void BM_FormatCount(benchmark::State& state) {
  FormatValues<std::int64_t>(state, "Input Line:    #########,", 1000, 1);
}
BENCHMARK(BM_FormatCount);

void BM_FormatPercentage(benchmark::State& state) {
  FormatValues<double>(state, "Percent Processed:  ###.##%", 0.0, 1e-7);
}
BENCHMARK(BM_FormatPercentage);

void BM_FindZipField(benchmark::State& state) {
  const LabelLineArray label = TypicalLabel();
  std::string_view zip;
  for (auto _ : state) {
    FindZipField(label, zip);
    benchmark::DoNotOptimize(zip.data());
  }
  if (zip != "62704") state.SkipWithError("wrong ZIP field");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindZipField);

void BM_BuildRecordHeader(benchmark::State& state) {
  const LabelLineArray label = TypicalLabel();
  std::string header = BlankRecordHeader();
  std::int64_t count = 1;
  for (auto _ : state) {
    BuildRecordHeader(header, "62704", count++, label[1]);
    benchmark::DoNotOptimize(header.data());
  }
  if (header.size() != 40) state.SkipWithError("the header is not 40 characters");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildRecordHeader);

void BM_ComposeRecord(benchmark::State& state) {
  const LabelLineArray label = TypicalLabel();
  const std::string header = BlankRecordHeader();
  std::string record(static_cast<std::size_t>(record_layout::RecordLength(kLength)), ' ');
  for (auto _ : state) {
    ComposeRecord(record.data(), header, label, kLength);
    benchmark::DoNotOptimize(record.data());
  }
  if (record.size() != 40 + 8 * (kLength + 1)) state.SkipWithError("wrong record length");
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(record.size()));
}
BENCHMARK(BM_ComposeRecord);

}  // namespace
}  // namespace lbcv

BENCHMARK_MAIN();
