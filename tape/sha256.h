// SHA-256 (FIPS 180-4) over the bytes of a data set, fed in pieces as the
// blocks pass, so that the transmittal sheet can name what a receiver's
// `sha256sum` of the record file will say.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lbcv::tape {

class Sha256 {
 public:
  Sha256();

  void Update(std::string_view bytes);

  // The digest in lower-case hex, as sha256sum prints it; the object then
  // starts over, empty.
  std::string HexDigest();

 private:
  void Compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state_{};
  std::array<unsigned char, 64> pending_{};
  std::size_t pendingLength_ = 0;
  std::uint64_t length_ = 0;  // bytes fed so far
};

// The hex digest of `bytes` in one call.
std::string Sha256Hex(std::string_view bytes);

}  // namespace lbcv::tape
