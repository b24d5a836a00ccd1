// Buffering the output and handing it to the file system, with the pending
// discard of old contents and the cut back to whole records on a full disk.
#include "files/output_channel.h"

#include <algorithm>
#include <cerrno>

#include "bytes/byte_scan.h"
#include "console/failure.h"
#include "files/failure_mapping.h"

namespace lbcv {

OutputChannel::OutputChannel(SystemCalls& system, int channel, FileDescriptor file,
                             const struct stat& info, std::size_t blockSize,
                             BlockWriter::Mode writes)
    : system_(system),
      channel_(channel),
      file_(std::move(file)),
      identity_(FileIdentity::Of(info)),
      regular_(S_ISREG(info.st_mode)),
      // An empty file has nothing to discard; and cutting it anyway makes ext4
      // flush the whole output at close, as it does for a file rewritten in place.
      cutPending_(regular_ && info.st_size > 0),
      writer_(std::make_unique<BlockWriter>(system, file_.Get(), blockSize, kWriterBlocks, writes)),
      buffer_(writer_->Block()),
      capacity_(blockSize) {
  held_.stream = !regular_;
}

void OutputChannel::CommitSlowly(bool lineEnd) {
  Write({stage_.data(), reserved_}, lineEnd);
}

void OutputChannel::Write(std::string_view text, bool lineEnd) {
  Put(text);
  if (lineEnd) Put("\r\n");
  boundaries_.push_back(handedOver_ + static_cast<std::int64_t>(count_));
}

// Copies bytes into the output buffer, handing it over each time it is full.
void OutputChannel::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t room = std::min(bytes.size(), capacity_ - count_);
    ByteScan::StreamCopy(buffer_ + count_, bytes.data(), room);
    count_ += room;
    bytes.remove_prefix(room);
    if (count_ == capacity_) {
      if (const int error = HandOver(); error != 0) Fail(error);
    }
  }
}

std::int64_t OutputChannel::Length() {
  if (const int error = Flush(); error != 0) Fail(error);
  if (!regular_) return handedOver_;
  struct stat info {};
  if (const int result = system_.Fstat(file_.Get(), info); result < 0) Fail(-result);
  return info.st_size;
}

int OutputChannel::HandOver() {
  if (cutPending_) {
    if (const int result = system_.Ftruncate(file_.Get(), 0); result < 0) return -result;
    cutPending_ = false;
  }
  if (count_ == 0) return 0;
  ByteScan::StreamFence();
  const bool taken = writer_->Submit(count_);
  handedOver_ += static_cast<std::int64_t>(count_);
  count_ = 0;
  buffer_ = writer_->Block();
  handed_.insert(handed_.end(), boundaries_.begin(), boundaries_.end());
  boundaries_.clear();
  if (!taken) return CutBack();
  // The pieces the file now holds need no remembering beyond the last one.
  HeldUpTo(held_.before + writer_->Stored());
  return 0;
}

void OutputChannel::HeldUpTo(std::int64_t end) {
  const auto after = std::upper_bound(handed_.begin(), handed_.end(), end);
  if (after == handed_.begin()) return;
  lastBoundary_ = *(after - 1);
  held_.pieces += after - handed_.begin();
  handed_.erase(handed_.begin(), after);
}

int OutputChannel::Flush() {
  if (const int error = HandOver(); error != 0) return error;
  const BlockWriter::Outcome outcome = writer_->Drain();
  if (outcome.error != 0) return CutBack();
  HeldUpTo(held_.before + outcome.stored);
  return 0;
}

int OutputChannel::CutBack() {
  const BlockWriter::Outcome outcome = writer_->Drain();
  const std::int64_t end = held_.before + outcome.stored;
  held_.writeFailed = true;
  HeldUpTo(end);
  held_.cutBytes = end - lastBoundary_;
  if (regular_ && held_.cutBytes > 0) {
    if (const int result = system_.Ftruncate(file_.Get(), lastBoundary_); result < 0) {
      held_.cutBackError = -result;
    } else {
      held_.cutBytes = 0;
    }
  }
  return outcome.error;
}

void OutputChannel::Close() {
  int error = Flush();
  writer_.reset();
  const int closed = file_.Close();
  if (error == 0 && closed < 0) error = -closed;
  if (error != 0) RaiseFailure(FailureFor(error, FileOperation::Transfer), {error, channel_});
}

void OutputChannel::Fail(int error, const char* file, int line) {
  writer_.reset();
  file_.Close();
  count_ = 0;
  boundaries_.clear();
  RaiseFailure(FailureFor(error, FileOperation::Transfer), {error, channel_}, file, line);
}

}  // namespace lbcv
