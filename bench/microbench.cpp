// Google Benchmark of the work a conversion does for every line and every label:
// cutting the input into lines, formatting the progress counts and the percentage,
// finding the ZIP field, building the header and composing the record, and the byte
// scans and word-at-a-time tricks under them, in each implementation this host runs. A slowdown in
// one of them shows here before it shows in the whole-file benchmark.
//
// Each case checks its result once after timing and reports an error when it is wrong,
// so that a fast but broken piece cannot pass as an improvement.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bytes/byte_scan.h"
#include "bytes/decimal_digits.h"
#include "bytes/short_copy.h"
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
    store.Clear();
    for (std::size_t read = 0; read < lines.size();) {
      const LineBatch batch =
          channels.ReadLines(kInput, std::span(lines).subspan(read), store, [](std::size_t) {});
      read += batch.lines;
      passBytes += batch.characters;
    }
    benchmark::DoNotOptimize(lines.data());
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

// The word-at-a-time tricks under the record rules, each beside its plain twin:
// a trick that no longer beats its twin shows here.
template <bool (*AreDigits)(const char*)>
void BM_FourDigits(benchmark::State& state) {
  // The last four characters of label lines as they come: ZIP codes and words.
  const std::string endings = "2704123400007ST1BLVD99Z9 CO.4101";
  const std::size_t count = endings.size() / 4;
  std::uint64_t found = 0;
  for (auto _ : state) {
    const char* ending = endings.data();
    benchmark::DoNotOptimize(ending);
    for (std::size_t i = 0; i < count; ++i) found += AreDigits(ending + 4 * i) ? 1U : 0U;
  }
  // "2704", "1234", "0000" and "4101" of each pass are digits.
  if (found != 4 * static_cast<std::uint64_t>(state.iterations())) {
    state.SkipWithError("the digit test's answers are not the byte loop's");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK_TEMPLATE(BM_FourDigits, AreFourDigits);
BENCHMARK_TEMPLATE(BM_FourDigits, AreFourDigitsPlain);

template <void (*Put)(char*, std::uint32_t)>
void BM_NineDigitField(benchmark::State& state) {
  std::array<char, 9> field{};
  std::uint32_t value = 1;
  for (auto _ : state) {
    Put(field.data(), value++);
    benchmark::DoNotOptimize(field.data());
  }
  const std::string digits = std::to_string(value - 1);
  if (std::string(field.data(), field.size()) != std::string(9 - digits.size(), ' ') + digits) {
    state.SkipWithError("the field is not the number's decimal text");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_NineDigitField, PutNineDigitField);
BENCHMARK_TEMPLATE(BM_NineDigitField, PutNineDigitFieldPlain);

template <void (*Copy)(char*, const char*, std::size_t)>
void BM_CopyShort(benchmark::State& state) {
  // The copies of a typical label: its three lines, five empty ones, the ZIP field.
  const std::string source = "SALT LAKE CITY, UT 84101-1234";
  std::array<std::size_t, 9> lengths = {14, 18, 23, 0, 0, 0, 0, 0, 5};
  std::array<char, 64> target{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(lengths.data());
    for (const std::size_t length : lengths) {
      Copy(target.data(), source.data(), length);
      benchmark::DoNotOptimize(target.data());
    }
  }
  if (std::string_view(target.data(), 23) != std::string_view(source).substr(0, 23)) {
    state.SkipWithError("the copy did not put the source's bytes");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lengths.size()));
}
BENCHMARK_TEMPLATE(BM_CopyShort, CopyShort);
BENCHMARK_TEMPLATE(BM_CopyShort, CopyShortPlain);

// The byte scans over 4 KiB of label text, as the reading and the record rules meet
// it. Each pass sums what the scan found; the sum must be that of a byte loop.
constexpr std::size_t kScanSpan = 4096;

const std::string& ScanText() {
  static const std::string text = [] {
    std::string bytes;
    while (bytes.size() < kScanSpan + kLinePadding) {
      bytes += "MARY K JOHNSON\r\nLABEL CO, C:\\X\r\nSALT LAKE CITY, UT 84101-1234\r\n\r\n";
    }
    return bytes;
  }();
  return text;
}

template <typename Pass>
void TimeScan(benchmark::State& state, Pass pass, std::uint64_t expected) {
  std::uint64_t sum = 0;
  for (auto _ : state) {
    sum = pass(ScanText().data());
    benchmark::DoNotOptimize(sum);
  }
  if (sum != expected) state.SkipWithError("the scan's answers are not the byte loop's");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kScanSpan));
}

std::uint64_t CountOf(std::string_view bytes) {
  const std::string_view text(ScanText().data(), kScanSpan);
  return static_cast<std::uint64_t>(std::count_if(text.begin(), text.end(), [bytes](char c) {
    return bytes.find(c) != std::string_view::npos;
  }));
}

template <typename Scan>
void BM_FindLineByte(benchmark::State& state) {
  TimeScan(
      state,
      [](const char* text) {
        std::uint64_t found = 0;
        const char* next = Scan::FindLineByte(text, text + kScanSpan);
        while (next != text + kScanSpan) {
          ++found;
          next = Scan::FindLineByte(next + 1, text + kScanSpan);
        }
        return found;
      },
      CountOf(std::string_view("\r\n", 2)));
}

template <typename Scan>
void BM_LineBytesOf64(benchmark::State& state) {
  TimeScan(
      state,
      [](const char* text) {
        std::uint64_t found = 0;
        for (std::size_t at = 0; at < kScanSpan; at += 64) {
          const LineByteMasks masks = Scan::LineBytesOf64(text + at);
          found += static_cast<std::uint64_t>(std::popcount(masks.carriageReturns) +
                                              std::popcount(masks.lineFeeds));
        }
        return found;
      },
      CountOf(std::string_view("\r\n", 2)));
}

template <typename Scan>
void BM_TrailerStarts(benchmark::State& state) {
  TimeScan(
      state,
      [](const char* text) {
        std::uint64_t found = 0;
        for (std::size_t at = 0; at < kScanSpan; at += 16) {
          found += static_cast<std::uint64_t>(std::popcount(Scan::TrailerStarts(text + at)));
        }
        return found;
      },
      [] {
        // The text's trailer words are all upper case.
        std::uint64_t expected = 0;
        for (std::size_t at = 0; at < kScanSpan; ++at) {
          const std::string_view rest = std::string_view(ScanText()).substr(at);
          if (rest.starts_with(":\\") || rest.starts_with("LAB")) ++expected;
        }
        return expected;
      }());
}

template <typename Scan>
void BM_LastBlankOf16(benchmark::State& state) {
  TimeScan(
      state,
      [](const char* text) {
        std::uint64_t found = 0;
        for (std::size_t at = 0; at < kScanSpan; at += 16) {
          found += static_cast<std::uint64_t>(Scan::LastBlankOf16(text + at) + 1);
        }
        return found;
      },
      [] {
        std::uint64_t expected = 0;
        for (std::size_t at = 0; at < kScanSpan; at += 16) {
          const std::string_view chunk(ScanText().data() + at, 16);
          const std::size_t blank = chunk.rfind(' ');
          expected += blank == std::string_view::npos ? 0 : blank + 1;
        }
        return expected;
      }());
}

#define LBCV_SCAN_BENCHMARKS(Scan)            \
  BENCHMARK_TEMPLATE(BM_FindLineByte, Scan);  \
  BENCHMARK_TEMPLATE(BM_LineBytesOf64, Scan); \
  BENCHMARK_TEMPLATE(BM_TrailerStarts, Scan); \
  BENCHMARK_TEMPLATE(BM_LastBlankOf16, Scan)
LBCV_SCAN_BENCHMARKS(PortableScan);
#if defined(__SSE2__)
LBCV_SCAN_BENCHMARKS(Sse2Scan);
#endif

}  // namespace
}  // namespace lbcv

BENCHMARK_MAIN();
