// The real system with faults on demand, behind the system-call seam: the
// tests of the channels, the probes, the driver and make inject short reads,
// errors and a full disk through it.
#pragma once

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "files/system_calls.h"

namespace lbcv::test_support {

enum class Call { Open, Read, Write, Close, Fstat, Stat, Ftruncate, Lseek, Statvfs };

// The real system with faults on demand: a call kind can be made to fail with
// an errno after a number of calls that succeed, reads can be made short, and
// the "disk" can be given a limited room, after which writes store part of what
// they are given and then fail with ENOSPC.
class FaultySystem : public SystemCalls {
 public:
  // After `succeeding` more calls of `call` succeed, the next `times` of them fail with `error`.
  void Fail(Call call, int error, int succeeding = 0, int times = INT_MAX) {
    std::lock_guard lock(mutex_);
    faults_[call] = {succeeding, times, error};
  }
  void Heal(Call call) {
    std::lock_guard lock(mutex_);
    faults_.erase(call);
  }
  int Count(Call call) const {
    std::lock_guard lock(mutex_);
    auto found = counts_.find(call);
    return found == counts_.end() ? 0 : found->second;
  }
  // At most this many bytes for each read.
  std::size_t readLimit = SIZE_MAX;
  // The bytes the file system still takes, over all writes; negative for no limit.
  std::int64_t writeRoom = -1;

  int Open(const char* path, int flags, mode_t mode) override {
    if (int error = Injected(Call::Open)) return -error;
    return SystemCalls::Open(path, flags, mode);
  }
  ssize_t Read(int descriptor, void* buffer, std::size_t count) override {
    if (int error = Injected(Call::Read)) return -error;
    return SystemCalls::Read(descriptor, buffer, std::min(count, readLimit));
  }
  ssize_t Write(int descriptor, const void* buffer, std::size_t count) override {
    if (int error = Injected(Call::Write)) return -error;
    // The output's block writer calls this from its own thread.
    std::lock_guard lock(mutex_);
    if (writeRoom >= 0) {
      if (writeRoom == 0) return -ENOSPC;
      count = std::min(count, static_cast<std::size_t>(writeRoom));
    }
    const ssize_t written = SystemCalls::Write(descriptor, buffer, count);
    if (written > 0 && writeRoom >= 0) writeRoom -= written;
    return written;
  }
  int Close(int descriptor) override {
    const int error = Injected(Call::Close);
    const int result = SystemCalls::Close(descriptor);  // a failed close still frees it
    return error != 0 ? -error : result;
  }
  int Fstat(int descriptor, struct stat& info) override {
    if (int error = Injected(Call::Fstat)) return -error;
    return SystemCalls::Fstat(descriptor, info);
  }
  int Stat(const char* path, struct stat& info) override {
    if (int error = Injected(Call::Stat)) return -error;
    return SystemCalls::Stat(path, info);
  }
  int Ftruncate(int descriptor, off_t length) override {
    if (int error = Injected(Call::Ftruncate)) return -error;
    return SystemCalls::Ftruncate(descriptor, length);
  }
  off_t Lseek(int descriptor, off_t offset, int whence) override {
    if (int error = Injected(Call::Lseek)) return -error;
    return SystemCalls::Lseek(descriptor, offset, whence);
  }
  int Statvfs(const char* path, struct statvfs& info) override {
    if (int error = Injected(Call::Statvfs)) return -error;
    if (statvfsAnswer) {
      info = *statvfsAnswer;
      return 0;
    }
    return SystemCalls::Statvfs(path, info);
  }
  bool IsTerminal(int descriptor) override {
    return terminalAnswer ? *terminalAnswer : SystemCalls::IsTerminal(descriptor);
  }
  const char* Environment(const char* name) override {
    if (environment != nullptr) {
      auto found = environment->find(name);
      return found == environment->end() ? nullptr : found->second.c_str();
    }
    return SystemCalls::Environment(name);
  }

  std::optional<struct statvfs> statvfsAnswer;
  std::optional<bool> terminalAnswer;
  // The environment that the program sees instead of the real one, when set.
  const std::map<std::string, std::string>* environment = nullptr;

 private:
  struct Fault {
    int succeeding;
    int times;
    int error;
  };

  int Injected(Call call) {
    std::lock_guard lock(mutex_);
    ++counts_[call];
    auto found = faults_.find(call);
    if (found == faults_.end()) return 0;
    Fault& fault = found->second;
    if (fault.succeeding > 0) {
      --fault.succeeding;
      return 0;
    }
    if (fault.times == 0) return 0;
    --fault.times;
    return fault.error;
  }

  // The output's block writer makes its calls from a thread of its own.
  mutable std::mutex mutex_;
  std::map<Call, Fault> faults_;
  std::map<Call, int> counts_;
};

}  // namespace lbcv::test_support
