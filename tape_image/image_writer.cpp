// Blocks become chunks in a buffer that goes out in writes of about a
// megabyte; for the pool, blocks gather in batches of about 256 kB.
#include "tape_image/image_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tape/aws_chunks.h"

namespace lbcv::tape {

namespace {

constexpr std::size_t kWriteSize = 1 << 18;
constexpr std::size_t kWriteBlocks = 4;
constexpr std::size_t kBatchBytes = 1 << 18;
// Bounds batches of small blocks: 80-byte blocks reach 1024 at 81920 bytes, long before the byte
// limit, while 32760-byte blocks pass 262144 bytes with the ninth.
constexpr std::size_t kBatchBlocks = 1024;

}  // namespace

// At most one of pool_ and compressor_ is set, and WriteBlock chooses its path by which one is;
// with neither, blocks go out as they are.
ImageWriter::ImageWriter(SystemCalls& system, int descriptor, std::size_t chunkSize,
                         Compression compression, std::size_t threads)
    : chunkSize_(chunkSize),
      compression_(compression),
      writer_(system, descriptor, kWriteSize, kWriteBlocks, BlockWriter::Mode::Threaded) {
  if (compression_ != Compression::kNone) {
    if (threads > 0) {
      pool_ = std::make_unique<CompressPool>(compression_, threads);
    } else {
      compressor_ = std::make_unique<BlockCompressor>(compression_);
    }
  }
}

void ImageWriter::WriteBlock(std::string_view block) {
  if (compressor_) {
    const bool smaller = compressor_->Compress(block, compressed_);
    // A block that did not shrink is stored plain with flags 0, so one image can mix compressed
    // and plain blocks.
    Emit(smaller ? std::string_view(compressed_) : block,
         smaller ? CompressionFlags(compression_) : 0);
  } else if (pool_) {
    batch_.bytes.append(block);
    batch_.ends.push_back(batch_.bytes.size());
    if (batch_.bytes.size() >= kBatchBytes || batch_.ends.size() >= kBatchBlocks) SubmitBatch();
  } else {
    Emit(block, 0);
  }
}

void ImageWriter::SubmitBatch() {
  if (batch_.ends.empty()) return;
  while (!pool_->HasRoom()) EmitOldest();
  pool_->Submit(std::move(batch_));
  // A moved-from batch has no promised contents, so a fresh one is put in its place.
  batch_ = BlockBatch();
}

// Sends the part-filled batch too, then emits until the pool is empty. Without this a tape mark
// would overtake the blocks written before it.
void ImageWriter::Drain() {
  if (!pool_) return;
  SubmitBatch();
  while (!pool_->Empty()) EmitOldest();
}

void ImageWriter::WriteTapeMark() {
  Drain();
  const auto header = EncodeChunkHeader({0, static_cast<std::uint16_t>(previous_), kTapeMark, 0});
  Append(std::string_view(header.data(), header.size()));
  // A tape mark holds no data, so the next chunk must give 0 as its previous length.
  previous_ = 0;
}

void ImageWriter::Finish() {
  Drain();
  // The last bytes, short of a full buffer, are submitted only here; a failed write shows in the
  // outcome below.
  if (filled_ > 0) writer_.Submit(filled_);
  filled_ = 0;
  const BlockWriter::Outcome outcome = writer_.Drain();
  if (outcome.error != 0) throw TapeWriteError{outcome.error};
}

void ImageWriter::EmitOldest() {
  const BlockBatch done = pool_->TakeOldest();
  for (std::size_t index = 0; index < done.ends.size(); ++index) {
    if (done.compressed[index]) {
      Emit(*done.compressed[index], CompressionFlags(compression_));
    } else {
      Emit(done.Block(index), 0);
    }
  }
}

// With a chunk size of 4096, 10000 bytes split into lengths 4096, 4096 and 1808. Each header
// carries the length before it, so previous_ changes only after the header is built, and blocks
// must come here in image order.
void ImageWriter::Emit(std::string_view data, std::uint8_t compression) {
  const std::size_t count = ChunkCount(data.size(), chunkSize_);
  for (std::size_t index = 0; index < count; ++index) {
    const std::size_t offset = index * chunkSize_;
    const std::size_t length = std::min(chunkSize_, data.size() - offset);
    const auto header =
        EncodeChunkHeader(BlockChunkHeader(index, count, length, previous_, compression));
    Append(std::string_view(header.data(), header.size()));
    Append(data.substr(offset, length));
    previous_ = length;
  }
}

void ImageWriter::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    // Data may straddle two buffers: with 262140 bytes filled, 6 more are split into 4 and 2. A
    // full buffer is handed over at once, so there is room on each pass.
    const std::size_t take = std::min(bytes.size(), kWriteSize - filled_);
    std::memcpy(writer_.Block() + filled_, bytes.data(), take);
    filled_ += take;
    bytes.remove_prefix(take);
    if (filled_ == kWriteSize) {
      filled_ = 0;
      if (!writer_.Submit(kWriteSize)) {
        throw TapeWriteError{writer_.Drain().error};
      }
    }
  }
}

}  // namespace lbcv::tape
