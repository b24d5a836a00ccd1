// What the fuzz targets share: a check that stops the run with a message, a
// reader that takes typed values from the front of the fuzz input, and a
// scratch file on a memory file system.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/failure.h"

namespace lbcv::fuzz {

// A broken property: say which, and end the run so that libFuzzer keeps the input.
[[noreturn]] inline void Broken(std::string_view what) {
  std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void Require(bool holds, std::string_view what) {
  if (!holds) Broken(what);
}

// Runs a check in which no run-time failure may arise; one that does is named.
template <typename Check>
void WithoutFailure(Check check) {
  try {
    check();
  } catch (const RuntimeFailure& failure) {
    Broken(std::string("an unexpected failure: ") + std::string(FailureMessage(failure.code)));
  }
}

// The bytes of a text with everything but printable ASCII as \xNN, for a report.
inline std::string Escaped(std::string_view text) {
  std::string shown;
  for (char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      shown += c;
    } else {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
      shown += code;
    }
  }
  return shown;
}

// Two texts that must be equal; both are shown when they are not.
inline void RequireEqual(std::string_view actual, std::string_view expected,
                         std::string_view what) {
  if (actual == expected) return;
  std::fprintf(stderr, "  actual:   %s\n  expected: %s\n", Escaped(actual).c_str(),
               Escaped(expected).c_str());
  Broken(what);
}

// The fuzz input read from its front: a few control bytes, then the rest as data.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next byte, or 0 once the input is used up.
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  // The next n bytes as an unsigned number, little end first.
  std::uint64_t Bits(int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{Byte()} << (8 * i);
    return value;
  }
  // Up to n bytes as a text.
  std::string_view Text(std::size_t n) {
    std::string_view text = rest_.substr(0, n);
    rest_.remove_prefix(text.size());
    return text;
  }
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// A file that lives as long as the process, rewritten for every input, in the
// temporary directory (run_fuzzers.sh points TMPDIR at a private one on
// /dev/shm and removes it, also after a crash, when no destructor runs).
class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lbcv-fuzz-XXXXXX").string();
    int descriptor = mkstemp(pattern.data());
    Require(descriptor >= 0, "a scratch file can be made");
    close(descriptor);
    path_ = pattern;
  }
  ~ScratchFile() { std::filesystem::remove(path_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  void Write(std::string_view bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out.flush()), "the scratch file is written");
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace lbcv::fuzz
