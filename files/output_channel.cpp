// Buffering the output and handing it to the file system, with the pending
// discard of old contents and the cut back to whole records on a full disk.
#include "files/output_channel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bytes/byte_scan.h"
#include "console/failure.h"
#include "files/failure_mapping.h"
#include "posix/pending_signal.h"

namespace lbcv {

namespace {

// How long an ending that cut a record in a stream waits for room to finish it.
constexpr int kFinishRecordMilliseconds = 1000;

}  // namespace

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
  boundaries_.push_back(handedOver_ + static_cast<std::int64_t>(count_ + overflow_.size()));
  // Stopped by an ending while it was put, the piece is kept whole, for Close.
  if (interrupted_) Fail(EINTR);
}

// Copies bytes into the output buffer, handing it over each time it is full.
// Each block handed over ends with the last piece it holds whole, and the
// piece begun after it goes on in the next block: a run killed between two
// writes leaves whole pieces. A piece longer than a block is handed over in
// parts, as nothing else can be done.
void OutputChannel::Put(std::string_view bytes) {
  if (interrupted_) {
    overflow_.append(bytes);
    return;
  }
  while (!bytes.empty()) {
    // A block is handed over only when more bytes wait for room: one that a
    // piece filled to its last byte goes whole, with that piece's end known.
    if (count_ == capacity_ && !HandOverFull(bytes)) return;
    const std::size_t room = std::min(bytes.size(), capacity_ - count_);
    ByteScan::StreamCopy(buffer_ + count_, bytes.data(), room);
    count_ += room;
    bytes.remove_prefix(room);
  }
}

// Hands over the full block up to the last piece it holds whole, and moves the
// piece begun after it to the next block. False when an ending stopped it.
bool OutputChannel::HandOverFull(std::string_view waiting) {
  std::size_t whole =
      boundaries_.empty() ? 0 : static_cast<std::size_t>(boundaries_.back() - handedOver_);
  if (whole == 0) whole = count_;
  const char* begun = buffer_ + whole;
  const std::size_t begunLength = count_ - whole;
  count_ = whole;
  if (const int error = HandOver(); error != 0) {
    if (error != EINTR) Fail(error);
    // Stopped by an ending: the bytes stay, the rest of the piece beside
    // them, for Close to write if the ending wants them.
    count_ += begunLength;
    interrupted_ = true;
    overflow_.assign(waiting);
    return false;
  }
  // The block just handed over is only read by the writer meanwhile, and is
  // not filled again before the ring comes round to it.
  std::memcpy(buffer_, begun, begunLength);
  count_ = begunLength;
  return true;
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
  if (!taken && writer_->Interrupted()) return EINTR;  // nothing handed over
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
  HeldUpTo(held_.before + outcome.stored);
  if (outcome.error == EINTR) return EINTR;
  if (outcome.error != 0) return CutBack();
  return 0;
}

int OutputChannel::WriteOnAfterEnding() {
  if (OutlastingWithoutLimit()) {
    // The ending waits for the output (the interrupt key's "*Break*"): every
    // whole piece goes, until a further signal.
    writer_->Resume(INT64_MAX);
    return Flush();
  }
  // A stream stopped inside a piece: its reader would hold a cut record. The
  // rest of that piece goes, if the reader takes it within the bounded wait.
  const std::int64_t stored = held_.before + writer_->Drain().stored;
  HeldUpTo(stored);
  if (regular_ || handed_.empty() || stored == lastBoundary_) return EINTR;
  OutlastNoticedSignals(kFinishRecordMilliseconds);
  writer_->Resume(handed_.front() - held_.before);
  const BlockWriter::Outcome outcome = writer_->Drain();
  StopOutlasting();
  HeldUpTo(held_.before + outcome.stored);
  return EINTR;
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

int OutputChannel::WriteOverflow() {
  writer_->Resume(INT64_MAX);
  interrupted_ = false;
  if (const int error = HandOver(); error != 0) return error;
  const std::string rest = std::move(overflow_);
  overflow_.clear();
  Put(rest);
  return interrupted_ ? EINTR : 0;
}

void OutputChannel::Close() {
  int error = 0;
  if (interrupted_ && OutlastingWithoutLimit()) {
    error = WriteOverflow();
  }
  if (interrupted_ || error != 0) {
    // Nothing after the last whole piece in the block is written.
    const auto end = std::upper_bound(boundaries_.begin(), boundaries_.end(),
                                      handedOver_ + static_cast<std::int64_t>(count_));
    count_ = end == boundaries_.begin() ? 0 : static_cast<std::size_t>(*(end - 1) - handedOver_);
    overflow_.clear();
  }
  if (error == 0) error = Flush();
  if (error == EINTR && PendingSignal() != 0) error = WriteOnAfterEnding();
  writer_.reset();
  const int closed = file_.Close();
  if (error == 0 && closed < 0) error = -closed;
  EndIfInterrupted(error);
  if (error != 0) RaiseFailure(FailureFor(error, FileOperation::Transfer), {error, channel_});
}

void OutputChannel::Fail(int error, const char* file, int line) {
  // Stopped by an ending, the channel stays open: Close writes what the ending wants.
  EndIfInterrupted(error);
  writer_.reset();
  file_.Close();
  count_ = 0;
  boundaries_.clear();
  EndIfInterrupted(error);
  RaiseFailure(FailureFor(error, FileOperation::Transfer), {error, channel_}, file, line);
}

}  // namespace lbcv
