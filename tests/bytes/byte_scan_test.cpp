// The byte scans: every implementation this host can run gives the answers of
// a plain byte loop, and the same answers as the others, on random blocks at
// every alignment, over the bytes that matter and their high-bit twins.
#include "bytes/byte_scan.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace lbcv {
namespace {

// What each scan answers for the bytes at one place.
struct Answers {
  LineByteMasks masks;
  unsigned trailerStarts;
  int lastBlank;
  std::vector<std::size_t> lineBytes;  // FindLineByte over 0 to 80 bytes, as offsets

  bool operator==(const Answers& other) const {
    return masks.carriageReturns == other.masks.carriageReturns &&
           masks.lineFeeds == other.masks.lineFeeds && masks.others == other.masks.others &&
           trailerStarts == other.trailerStarts && lastBlank == other.lastBlank &&
           lineBytes == other.lineBytes;
  }
};

void PrintTo(const Answers& a, std::ostream* out) {
  *out << std::hex << "CR " << a.masks.carriageReturns << " LF " << a.masks.lineFeeds << " others "
       << a.masks.others << " trailer " << a.trailerStarts << std::dec << " last blank "
       << a.lastBlank << " line bytes";
  for (std::size_t at : a.lineBytes) *out << ' ' << at;
}

constexpr std::size_t kLongestSearch = 80;

bool IsLineByte(char c) {
  return c == 0 || c == '\n' || c == '\r' || c == kEndOfData;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// The byte loop: what every scan must answer.
Answers ByteLoop(const char* at) {
  Answers answers{{0, 0, 0}, 0, -1, {}};
  for (unsigned i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (at[i] == '\r') answers.masks.carriageReturns |= bit;
    if (at[i] == '\n') answers.masks.lineFeeds |= bit;
    if (at[i] == 0 || at[i] == kEndOfData) answers.masks.others |= bit;
  }
  for (unsigned i = 0; i < 16; ++i) {
    const bool colonBackslash = at[i] == ':' && at[i + 1] == '\\';
    const bool lab = Lower(at[i]) == 'l' && Lower(at[i + 1]) == 'a' && Lower(at[i + 2]) == 'b';
    if (colonBackslash || lab) answers.trailerStarts |= 1U << i;
    if (at[i] == ' ') answers.lastBlank = static_cast<int>(i);
  }
  for (std::size_t length = 0; length <= kLongestSearch; ++length) {
    std::size_t found = 0;
    while (found < length && !IsLineByte(at[found])) ++found;
    answers.lineBytes.push_back(found);
  }
  return answers;
}

template <typename Scan>
Answers ScanAnswers(const char* at) {
  Answers answers{Scan::LineBytesOf64(at), Scan::TrailerStarts(at), Scan::LastBlankOf16(at), {}};
  for (std::size_t length = 0; length <= kLongestSearch; ++length) {
    // A copy of exactly that length: a read beyond it is an error under the sanitizers.
    const auto exact = std::make_unique<char[]>(length);
    std::copy(at, at + length, exact.get());
    answers.lineBytes.push_back(static_cast<std::size_t>(
        Scan::FindLineByte(exact.get(), exact.get() + length) - exact.get()));
  }
  return answers;
}

void ExpectEveryScanAnswersAsTheLoop(const char* at, const std::string& what) {
  const Answers expected = ByteLoop(at);
  const Answers portable = ScanAnswers<PortableScan>(at);
  EXPECT_EQ(portable, expected) << "portable, " << what;
#if defined(__SSE2__)
  EXPECT_EQ(ScanAnswers<Sse2Scan>(at), portable) << "SSE2 against portable, " << what;
#endif
}

TEST(ByteScan, RandomBlocksAtEveryAlignment) {
  // The bytes each scan looks for, and every byte that differs from one of
  // them only in the bits 0x20, 0x40 or 0x80 (the other case, a sign, a
  // control character, the high half), which a wrong mask would take for it.
  std::string alphabet;
  for (char c : std::string("\0\n\r\032 :\\lab", 11)) {
    for (int high = 0; high < 8; ++high)
      alphabet.push_back(static_cast<char>((c & 0x1F) | high << 5));
  }
  std::mt19937 generator(20261224);
  std::vector<char> block(64 + 128);
  for (int round = 0; round < 400; ++round) {
    // Some blocks dense with the bytes that matter, some with any byte at all.
    const bool anyByte = round % 4 == 3;
    for (char& c : block) {
      c = anyByte ? static_cast<char>(generator() & 0xFF) : alphabet[generator() % alphabet.size()];
    }
    for (std::size_t offset = 0; offset < 64; ++offset) {
      ExpectEveryScanAnswersAsTheLoop(
          block.data() + offset,
          "round " + std::to_string(round) + ", offset " + std::to_string(offset));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Blocks made by hand where a mask is full, empty, or touched only at its edges.
TEST(ByteScan, BlocksAtTheEdges) {
  struct Case {
    const char* name;
    std::string block;  // padded with 'x' to the 96 bytes every scan may read
  };
  const Case cases[] = {
      {"nothing found", ""},
      {"every byte a CR", std::string(96, '\r')},
      {"every byte an LF", std::string(96, '\n')},
      {"every byte a NUL", std::string(96, '\0')},
      {"every byte a blank", std::string(96, ' ')},
      {"line bytes only at 0, 15, 16 and 63",
       std::string("\r") + std::string(14, 'x') + "\n\032" + std::string(46, 'x') + "\r"},
      {"\":\\\" at position 15, reaching into 16", std::string(15, 'x') + ":\\"},
      {"\"LAB\" at position 15, reaching into 16 and 17", std::string(15, 'x') + "lAB"},
      {"\"la\" at 14 and 15, \"b\" at 16", std::string(14, 'x') + "LaB"},
      {"a blank only at position 0", " "},
      {"a blank only at position 15, another at 16", std::string(15, 'x') + "  "},
  };
  for (const Case& c : cases) {
    std::string block = c.block;
    block.resize(96, 'x');
    ExpectEveryScanAnswersAsTheLoop(block.data(), c.name);
  }
}

// The streaming copy puts exactly the bytes given and nothing around them, at
// every alignment of the target (which decides what goes past the cache) and
// every length across the 8- and 16-byte pieces, for each implementation.
template <typename Scan>
void ExpectStreamCopiesExactly(const char* name) {
  std::mt19937 generator(1224);
  std::vector<char> source(256);
  for (char& c : source) c = static_cast<char>(generator() & 0xFF);
  alignas(64) char target[64 + 256 + 64];
  for (std::size_t offset = 0; offset < 64; ++offset) {
    for (std::size_t count = 0; count <= 200; ++count) {
      std::fill(std::begin(target), std::end(target), '#');
      Scan::StreamCopy(target + offset, source.data(), count);
      Scan::StreamFence();
      std::string expected(sizeof target, '#');
      std::copy(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(count),
                expected.begin() + static_cast<std::ptrdiff_t>(offset));
      ASSERT_EQ(std::string(target, sizeof target), expected)
          << name << ", offset " << offset << ", " << count << " bytes";
    }
  }
}

TEST(ByteScan, StreamCopyPutsExactlyTheBytesGiven) {
  ExpectStreamCopiesExactly<PortableScan>("portable");
#if defined(__SSE2__)
  ExpectStreamCopiesExactly<Sse2Scan>("SSE2");
#endif
}

}  // namespace
}  // namespace lbcv
