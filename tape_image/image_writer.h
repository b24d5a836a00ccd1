// ImageWriter: an AWSTAPE or HET image written to an open file through the
// system-call seam, in large writes by the block writer's thread while the
// caller goes on. HET blocks are compressed by a small pool of threads and
// written in their order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "files/block_writer.h"
#include "files/system_calls.h"
#include "tape_image/block_compression.h"
#include "tape_image/compress_pool.h"
#include "tape_image/tape_output.h"

namespace lbcv::tape {

class ImageWriter final : public TapeOutput {
 public:
  // `compression` kNone writes AWSTAPE; `threads` compress HET blocks, or
  // none for compression on the caller's thread.
  ImageWriter(SystemCalls& system, int descriptor, std::size_t chunkSize, Compression compression,
              std::size_t threads);

  void WriteBlock(std::string_view block) override;
  void WriteTapeMark() override;
  void Finish() override;

 private:
  void Emit(std::string_view data, std::uint8_t compression);
  void SubmitBatch();
  void Drain();
  void EmitOldest();
  void Append(std::string_view bytes);

  std::size_t chunkSize_;
  Compression compression_;
  std::unique_ptr<CompressPool> pool_;
  std::unique_ptr<BlockCompressor> compressor_;  // without a pool
  BlockBatch batch_;                             // being filled for the pool
  std::string compressed_;
  std::size_t previous_ = 0;  // the length of the last chunk written
  BlockWriter writer_;
  std::size_t filled_ = 0;  // of the writer's block
};

}  // namespace lbcv::tape
