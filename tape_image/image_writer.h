// ImageWriter: an AWSTAPE or HET image written to an open file through the
// system-call seam, in large writes. HET blocks are compressed by a small
// pool of threads and written in their order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "files/system_calls.h"
#include "tape_image/block_compression.h"
#include "tape_image/compress_pool.h"
#include "tape_image/tape_output.h"

namespace lbcv::tape {

class ImageWriter final : public TapeOutput {
 public:
  // `compression` kNone writes AWSTAPE; `threads` compress HET blocks.
  ImageWriter(SystemCalls& system, int descriptor, std::size_t chunkSize, Compression compression,
              std::size_t threads);

  void WriteBlock(std::string block) override;
  void WriteTapeMark() override;
  void Finish() override;

 private:
  void Emit(const std::string& data, std::uint8_t compression);
  void EmitOldest();
  void Flush();

  SystemCalls& system_;
  int descriptor_;
  std::size_t chunkSize_;
  Compression compression_;
  std::unique_ptr<CompressPool> pool_;
  std::size_t previous_ = 0;  // the length of the last chunk written
  std::string buffer_;
};

}  // namespace lbcv::tape
