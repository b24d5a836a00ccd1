// Buffering the output and handing it to the file system, with the pending
// discard of old contents and the cut back to whole records on a full disk.
#include "files/output_channel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/failure.h"
#include "files/failure_mapping.h"

namespace lbcv {

OutputChannel::OutputChannel(SystemCalls& system, FileDescriptor file, const struct stat& info,
                             std::size_t blockSize)
    : system_(system),
      file_(std::move(file)),
      identity_(FileIdentity::Of(info)),
      regular_(S_ISREG(info.st_mode)),
      cutPending_(regular_),
      buffer_(std::make_unique<char[]>(blockSize)),
      capacity_(blockSize) {}

// A piece that reaches the end of the waiting output, or goes beyond it: the
// first is put in place, the second in the spare text.
char* OutputChannel::ReserveSlowly(std::size_t length) {
  reserved_ = length;
  spareUsed_ = length > capacity_ - count_;
  if (!spareUsed_) return buffer_.get() + count_;
  spare_.resize(length);
  return spare_.data();
}

void OutputChannel::CommitSlowly(bool lineEnd) {
  if (spareUsed_) {
    Put(spare_);
  } else {
    count_ += reserved_;
    if (count_ == capacity_) {
      if (const int error = HandOver(); error != 0) Fail(error);
    }
  }
  if (lineEnd) Put("\r\n");
  boundaries_.push_back(handedOver_ + static_cast<std::int64_t>(count_));
}

void OutputChannel::Write(std::string_view text, bool lineEnd) {
  std::memcpy(Reserve(text.size()), text.data(), text.size());
  Commit(lineEnd);
}

// Copies bytes into the output buffer, handing it over each time it is full.
void OutputChannel::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t room = std::min(bytes.size(), capacity_ - count_);
    std::memcpy(buffer_.get() + count_, bytes.data(), room);
    count_ += room;
    bytes.remove_prefix(room);
    if (count_ == capacity_) {
      if (const int error = HandOver(); error != 0) Fail(error);
    }
  }
}

std::int64_t OutputChannel::Length() {
  if (const int error = HandOver(); error != 0) Fail(error);
  if (!regular_) return handedOver_;
  struct stat info {};
  if (const int result = system_.Fstat(file_.Get(), info); result < 0) Fail(-result);
  return info.st_size;
}

// Hands the waiting bytes to the file system, discarding the old contents first
// when that is still pending. Returns 0, or the errno of the failure; when the
// file system took only part of the bytes, the file has been cut back to the
// end of the last piece it holds whole.
int OutputChannel::HandOver() {
  if (cutPending_) {
    if (const int result = system_.Ftruncate(file_.Get(), 0); result < 0) return -result;
    cutPending_ = false;
  }
  // A short write (a signal, a pipe) is tried again for the rest: the file
  // system is full, or refuses, only when it then takes nothing or fails.
  std::size_t stored = 0;
  while (stored < count_) {
    const ssize_t written = system_.Write(file_.Get(), buffer_.get() + stored, count_ - stored);
    if (written <= 0) {
      const int error = written < 0 ? static_cast<int>(-written) : ENOSPC;
      if (regular_) {
        const std::int64_t end = handedOver_ + static_cast<std::int64_t>(stored);
        const auto after = std::upper_bound(boundaries_.begin(), boundaries_.end(), end);
        const std::int64_t keep = after == boundaries_.begin() ? lastBoundary_ : *(after - 1);
        system_.Ftruncate(file_.Get(), keep);
      }
      return error;
    }
    stored += static_cast<std::size_t>(written);
  }
  handedOver_ += static_cast<std::int64_t>(count_);
  count_ = 0;
  if (!boundaries_.empty()) {
    lastBoundary_ = boundaries_.back();
    boundaries_.clear();
  }
  return 0;
}

void OutputChannel::Close() {
  int error = HandOver();
  const int closed = file_.Close();
  if (error == 0 && closed < 0) error = -closed;
  if (error != 0) RaiseFailure(FailureFor(error, FileOperation::Transfer));
}

void OutputChannel::Fail(int error, const char* file, int line) {
  file_.Close();
  count_ = 0;
  boundaries_.clear();
  RaiseFailure(FailureFor(error, FileOperation::Transfer), file, line);
}

}  // namespace lbcv
