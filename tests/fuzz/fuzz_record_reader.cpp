// Fuzz target: the record reader of check, show and csv, over a file that the
// system-call seam serves from memory as a regular file or as a pipe, with
// reads cut short at sizes the input chooses. Two properties:
//   - peeks and skips chosen by the input, then record-sized steps to the
//     end, give exactly the bytes of the file at the reader's offset, and
//     the offset and size are the file's;
//   - check, show or csv (options chosen by the input) print the same, with
//     the same status, whether the reads come whole or cut short.
//
// Input: byte 1 chooses pipe or file (bit 0), raw bytes or records built from
// the rest (bit 1), the command (bits 2 and 3) and --length (bit 5); byte 2
// the repeats of the rest, 1 to 16, or from 0xF0 on 64 to 1,024 (to reach past
// the reader's block of 1 MiB); bytes 3 to 6 the read sizes that cycle, 0 for
// a whole read; byte 7 a MaxLineLength; byte 8 a byte to damage and the
// options of show; the next 194 bytes 64 peeks and skips and the record size;
// the rest is the file, or the text of the records.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "files/system_calls.h"
#include "lbcv_records/records_cli.h"
#include "records/record_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using lbcv::fuzz::Require;
using lbcv::fuzz::RequireEqual;

constexpr int kDescriptor = 42;
constexpr std::size_t kLargestFile = 1'300'000;  // past the reader's block of 1 MiB

// One file in memory behind the seam: every name opens it, reads return at
// most the next of `cuts` bytes (cycling; 0 for as many as asked), and a pipe
// has no size and cannot seek.
class MemoryFile final : public lbcv::SystemCalls {
 public:
  std::string bytes;
  bool pipe = false;
  std::array<std::size_t, 4> cuts{};

  int Open(const char*, int, mode_t) override {
    position_ = 0;
    reads_ = 0;
    return kDescriptor;
  }
  ssize_t Read(int descriptor, void* buffer, std::size_t count) override {
    Require(descriptor == kDescriptor, "the reader reads its own descriptor");
    const std::size_t cut = cuts[reads_++ % cuts.size()];
    const std::size_t left = position_ < bytes.size() ? bytes.size() - position_ : 0;
    const std::size_t given = std::min({count, left, cut == 0 ? count : cut});
    std::memcpy(buffer, bytes.data() + position_, given);
    position_ += given;
    return static_cast<ssize_t>(given);
  }
  int Close(int) override { return 0; }
  int Fstat(int, struct stat& info) override {
    info = {};
    info.st_mode = pipe ? S_IFIFO | 0600 : S_IFREG | 0600;
    info.st_size = pipe ? 0 : static_cast<off_t>(bytes.size());
    return 0;
  }
  off_t Lseek(int, off_t offset, int whence) override {
    Require(!pipe, "a pipe is never seeked");
    Require(whence == SEEK_CUR && offset >= 0, "the reader seeks only forward");
    position_ += static_cast<std::size_t>(offset);
    return static_cast<off_t>(position_);
  }

 private:
  std::size_t position_ = 0;
  std::size_t reads_ = 0;
};

// Records of MaxLineLength `length`, lines cut from `text`, sound by the
// checker's rules (the flag set from line 1) unless damaged afterwards.
std::string BuildRecords(std::string_view text, std::size_t length) {
  std::string file;
  // Lines of length 0 take no text: then a record for every 16 bytes of it.
  const std::size_t most = length == 0 ? 1 + text.size() / 16 : kLargestFile;
  for (std::int64_t number = 1;
       !text.empty() && file.size() < kLargestFile && static_cast<std::size_t>(number) <= most;
       ++number) {
    std::string digits = std::to_string(number);
    std::string record =
        "\x1e"
        "0" +
        std::string(9 - digits.size(), ' ') + digits + std::string(10, ' ') + "00000";
    std::string lines;
    bool flag = false;
    for (std::size_t line = 1; line <= 8; ++line) {
      const std::string_view piece = text.substr(0, std::min(length, text.size()) / (line % 3 + 1));
      text.remove_prefix(piece.size());
      if (line == 1) flag = piece.substr(0, 10).find("******") != std::string_view::npos;
      lines += '\x1d';
      lines += piece;
      lines += std::string(length - piece.size(), ' ');
    }
    record += (flag ? '1' : '0') + std::string(13, ' ') + lines;
    file += record;
  }
  return file;
}

void CheckReader(MemoryFile& file, std::string_view steps) {
  lbcv::fuzz::InputReader operations(reinterpret_cast<const std::uint8_t*>(steps.data()),
                                     steps.size());
  lbcv::records::RecordReader reader("records.dat", file);
  Require(reader.Size().has_value() != file.pipe, "a file has a size, a pipe none");
  if (!file.pipe) Require(*reader.Size() == file.bytes.size(), "the size is the file's");
  std::uint64_t offset = 0;
  for (int step = 0; step < 64; ++step) {
    const std::uint8_t kind = operations.Byte();
    const std::size_t amount = static_cast<std::size_t>(operations.Bits(2)) << (kind & 7);
    if (kind & 0x80) {
      reader.Skip(amount);
      offset += amount;
    } else {
      const std::size_t count = std::min(amount, lbcv::records::RecordReader::kMaxPeek);
      const std::string_view piece = reader.Peek(count);
      const std::string_view wanted =
          offset < file.bytes.size() ? std::string_view(file.bytes).substr(offset, count) : "";
      RequireEqual(piece, wanted, "a peek gives the file's bytes at the offset");
    }
    if (offset <= file.bytes.size()) {
      Require(reader.Offset() == offset, "the offset moves by skips");
    }
  }
  // Then to the end, a record at a time, as the commands read.
  // At most some 20,000 steps, however large the file.
  const std::size_t stride = std::max<std::size_t>(
      1 + operations.Bits(2) % lbcv::records::RecordReader::kMaxPeek, file.bytes.size() / 20000);
  while (offset < file.bytes.size()) {
    const std::string_view piece = reader.Peek(stride);
    RequireEqual(piece, std::string_view(file.bytes).substr(offset, stride),
                 "a record-sized peek gives the file's bytes at the offset");
    reader.Skip(piece.size());
    offset += piece.size();
  }
  Require(reader.Peek(1).empty(), "nothing is read past the end");
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome RunCommand(MemoryFile& file, const std::vector<std::string_view>& args) {
  std::ostringstream out;
  std::ostringstream err;
  // libFuzzer's own SIGALRM times each input: the commands' handlers would take it.
  const int status = lbcv::cli::RunRecords(args, out, err, file, lbcv::cli::SignalHandlers::kHosts);
  return {status, out.str(), err.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file;
  lbcv::fuzz::InputReader input(data, size);
  const std::uint8_t mode = input.Byte();
  // Mostly small files, which run fast; a few past the reader's block.
  const int repeatByte = input.Byte();
  const int repeats = repeatByte < 0xF0 ? 1 + repeatByte % 16 : 64 * (repeatByte - 0xEF);
  std::array<std::size_t, 4> cuts{};
  for (std::size_t& cut : cuts) cut = input.Byte();
  const std::size_t length = input.Byte() % 64;
  const std::uint8_t choice = input.Byte();
  const std::string_view steps = input.Text(194);
  const std::string_view rest = input.Text(4096);

  file.pipe = (mode & 1) != 0;
  file.bytes.clear();
  if ((mode & 2) != 0) {
    std::string text;
    for (int i = 0; i < repeats && text.size() < kLargestFile; ++i) text += rest;
    file.bytes = BuildRecords(text, length);
    if ((choice & 1) != 0 && !file.bytes.empty()) {
      file.bytes[(static_cast<std::size_t>(choice) * 7919) % file.bytes.size()] ^= 0x5a;
    }
  } else {
    for (int i = 0; i < repeats && file.bytes.size() < kLargestFile; ++i) file.bytes += rest;
  }

  // Tiny reads of a large file would make each input slow without finding more.
  if (file.bytes.size() > 65536) {
    for (std::size_t& cut : cuts) cut *= 1024;
  }
  file.cuts = cuts;
  CheckReader(file, steps);

  static constexpr std::array<std::string_view, 3> kCommands = {"check", "show", "csv"};
  std::vector<std::string_view> args = {kCommands[((mode >> 2) & 3) % 3], "records.dat"};
  const std::string lengthText = std::to_string(length);
  const std::string from = std::to_string(1 + (choice >> 1) % 8);
  const std::string count = std::to_string((choice >> 4) % 4);
  if ((mode & 0x20) != 0) args.insert(args.end(), {"--length", lengthText});
  if (args[0] == "show") args.insert(args.end(), {"--from", from, "--count", count});
  const Outcome shortReads = RunCommand(file, args);
  file.cuts = {};
  const Outcome wholeReads = RunCommand(file, args);
  Require(shortReads.status == wholeReads.status, "short reads end with the same status");
  RequireEqual(shortReads.out, wholeReads.out, "short reads print the same");
  RequireEqual(shortReads.err, wholeReads.err, "short reads report the same");
  return 0;
}
