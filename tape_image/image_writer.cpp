// Blocks become chunks in a buffer that goes out in writes of about a megabyte.
#include "tape_image/image_writer.h"

#include <cerrno>

#include "tape/aws_chunks.h"

namespace lbcv::tape {

namespace {

constexpr std::size_t kWriteSize = 1 << 20;

}  // namespace

ImageWriter::ImageWriter(SystemCalls& system, int descriptor, std::size_t chunkSize,
                         Compression compression, std::size_t threads)
    : system_(system), descriptor_(descriptor), chunkSize_(chunkSize), compression_(compression) {
  if (compression_ != Compression::kNone && threads > 0) {
    pool_ = std::make_unique<CompressPool>(compression_, threads);
  }
  buffer_.reserve(kWriteSize + kLargestBlock + kChunkHeaderLength * 32);
}

void ImageWriter::WriteBlock(std::string block) {
  if (compression_ == Compression::kNone) {
    Emit(block, 0);
    return;
  }
  if (!pool_) {
    const std::optional<std::string> compressed = CompressBlock(block, compression_);
    Emit(compressed ? *compressed : block, compressed ? CompressionFlags(compression_) : 0);
    return;
  }
  while (!pool_->HasRoom()) EmitOldest();
  pool_->Submit(std::move(block));
}

void ImageWriter::WriteTapeMark() {
  while (pool_ && !pool_->Empty()) EmitOldest();
  const auto header = EncodeChunkHeader({0, static_cast<std::uint16_t>(previous_), kTapeMark, 0});
  buffer_.append(header.data(), header.size());
  previous_ = 0;
  if (buffer_.size() >= kWriteSize) Flush();
}

void ImageWriter::Finish() {
  while (pool_ && !pool_->Empty()) EmitOldest();
  Flush();
}

void ImageWriter::EmitOldest() {
  const CompressPool::Done done = pool_->TakeOldest();
  if (done.compressed) {
    Emit(*done.compressed, CompressionFlags(compression_));
  } else {
    Emit(done.block, 0);
  }
}

void ImageWriter::Emit(const std::string& data, std::uint8_t compression) {
  const std::size_t count = ChunkCount(data.size(), chunkSize_);
  for (std::size_t index = 0; index < count; ++index) {
    const std::size_t offset = index * chunkSize_;
    const std::size_t length = std::min(chunkSize_, data.size() - offset);
    const auto header =
        EncodeChunkHeader(BlockChunkHeader(index, count, length, previous_, compression));
    buffer_.append(header.data(), header.size());
    buffer_.append(data, offset, length);
    previous_ = length;
  }
  if (buffer_.size() >= kWriteSize) Flush();
}

void ImageWriter::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t written =
        system_.Write(descriptor_, buffer_.data() + done, buffer_.size() - done);
    if (written < 0) throw TapeWriteError{static_cast<int>(-written)};
    // A write that takes nothing is a full disk that says nothing.
    if (written == 0) throw TapeWriteError{ENOSPC};
    done += static_cast<std::size_t>(written);
  }
  buffer_.clear();
}

}  // namespace lbcv::tape
