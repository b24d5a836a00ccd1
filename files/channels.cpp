// The channel table: the numbers, the checks before a file is opened as a
// channel, and closing.
#include "files/channels.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "files/failure_mapping.h"

namespace lbcv {

static_assert(sizeof(off_t) == 8, "file lengths must be 64-bit");

namespace {

// Whether the directory part of a name exists as a directory ("." when there is none).
bool DirectoryExists(SystemCalls& system, const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info {};
  return system.Stat(directory.c_str(), info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

ChannelTable::ChannelTable(SystemCalls& system) : ChannelTable(system, kDefaultBlockSize) {}

ChannelTable::ChannelTable(SystemCalls& system, std::size_t blockSize, BlockWriter::Mode writes)
    : system_(system), blockSize_(std::max<std::size_t>(blockSize, 1)), writes_(writes) {}

// Hands over what is still waiting; nothing can be reported from here.
ChannelTable::~ChannelTable() {
  for (int channel = 1; channel <= kLastChannel; ++channel) {
    try {
      CloseChannel(channel);
    } catch (const RuntimeFailure&) {
    }
  }
}

void ChannelTable::PaceReadsBy(BlockReadPacing* pacing) {
  pacing_ = pacing;
  for (const auto& input : inputs_) {
    if (input) input->PaceReadsBy(pacing);
  }
}

void ChannelTable::RaiseNotOpen(int channel, FailureCode wrongMode) const {
  if (!IsOpen(channel)) RaiseFailure(FailureCode::BadFileNameOrNumber, {0, channel});
  RaiseFailure(wrongMode, {0, channel});
}

void ChannelTable::CheckOpening(std::string_view name, int channel) const {
  if (channel < 1 || channel > kLastChannel || name.empty()) {
    RaiseFailure(FailureCode::BadFileNameOrNumber, {0, channel});
  }
  if (IsOpen(channel)) RaiseFailure(FailureCode::FileAlreadyOpen, {0, channel});
  // A control character (or a NUL, which would cut the name short) never names a file.
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32) RaiseFailure(FailureCode::BadFileName, {0, channel});
  }
}

// Refuses an output that is not a regular file or a stream, and one that would
// overwrite a file the program is reading or that its own input or output holds.
// A descriptor given open for writing is what it is: a socket too is taken.
void ChannelTable::CheckOutputTarget(int channel, const struct stat& info, int adopted) const {
  if (adopted < 0 && !S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    RaiseFailure(FailureCode::PathFileAccessError, {S_ISDIR(info.st_mode) ? EISDIR : 0, channel});
  }
  const FileIdentity target = FileIdentity::Of(info);
  for (int open = 1; open <= kLastChannel; ++open) {
    const InputChannel* input = OpenInput(open);
    const OutputChannel* output = OpenOutput(open);
    if ((input != nullptr && input->Identity() == target) ||
        (output != nullptr && output->Identity() == target)) {
      RaiseFailure(FailureCode::FileAlreadyOpen, {0, channel});
    }
  }
  // A device (/dev/null, a terminal) may also be standard input or output: a
  // stream of records destroys nothing there, and `lbcv < answers > /dev/null`
  // with /dev/null as the output file is a fair dry run.
  if (S_ISCHR(info.st_mode)) return;
  for (int standard : {STDIN_FILENO, STDOUT_FILENO}) {
    if (standard == adopted) continue;
    struct stat held {};
    if (system_.Fstat(standard, held) == 0 && FileIdentity::Of(held) == target) {
      RaiseFailure(FailureCode::FileAlreadyOpen, {0, channel});
    }
  }
}

void ChannelTable::OpenForInput(std::string_view name, int channel) {
  CheckOpening(name, channel);
  const std::string path(name);
  const int descriptor = system_.Open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) {
    if (descriptor == -ENOENT && !DirectoryExists(system_, path)) {
      RaiseFailure(FailureCode::PathNotFound, {ENOENT, channel});
    }
    RaiseFailure(FailureFor(-descriptor, FileOperation::OpenInput), {-descriptor, channel});
  }
  FileDescriptor file(system_, descriptor);
  struct stat info {};
  if (const int result = system_.Fstat(descriptor, info); result < 0) {
    RaiseFailure(FailureFor(-result, FileOperation::OpenInput), {-result, channel});
  }
  if (S_ISDIR(info.st_mode)) RaiseFailure(FailureCode::PathFileAccessError, {EISDIR, channel});
  outputs_[channel].reset();
  inputs_[channel] = std::make_unique<InputChannel>(system_, channel, std::move(file), info,
                                                    blockSize_, pacing_, lineEnds_);
}

void ChannelTable::OpenForOutput(std::string_view name, int channel) {
  CheckOpening(name, channel);
  const std::string path(name);
  struct stat info {};
  // Looked at before opening, so that no FIFO or device that is refused is ever opened.
  if (const int result = system_.Stat(path.c_str(), info); result == 0) {
    CheckOutputTarget(channel, info);
  } else if (result != -ENOENT) {
    RaiseFailure(FailureFor(-result, FileOperation::OpenOutput), {-result, channel});
  }
  // No O_TRUNC: the file is cut only at the first hand-over.
  const int descriptor =
      system_.Open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    RaiseFailure(FailureFor(-descriptor, FileOperation::OpenOutput), {-descriptor, channel});
  }
  FileDescriptor file(system_, descriptor);
  // Looked at again on the open file, in case the name was replaced in between.
  if (const int result = system_.Fstat(descriptor, info); result < 0) {
    RaiseFailure(FailureFor(-result, FileOperation::OpenOutput), {-result, channel});
  }
  CheckOutputTarget(channel, info);
  inputs_[channel].reset();
  outputs_[channel] =
      std::make_unique<OutputChannel>(system_, channel, std::move(file), info, blockSize_, writes_);
}

void ChannelTable::CheckAdopting(int channel, const FileDescriptor& file) const {
  if (channel < 1 || channel > kLastChannel || !file.IsOpen()) {
    RaiseFailure(FailureCode::BadFileNameOrNumber, {0, channel});
  }
  if (IsOpen(channel)) RaiseFailure(FailureCode::FileAlreadyOpen, {0, channel});
}

void ChannelTable::AdoptForInput(FileDescriptor file, int channel) {
  CheckAdopting(channel, file);
  struct stat info {};
  if (const int result = system_.Fstat(file.Get(), info); result < 0) {
    RaiseFailure(FailureFor(-result, FileOperation::OpenInput), {-result, channel});
  }
  if (S_ISDIR(info.st_mode)) RaiseFailure(FailureCode::PathFileAccessError, {EISDIR, channel});
  outputs_[channel].reset();
  inputs_[channel] = std::make_unique<InputChannel>(system_, channel, std::move(file), info,
                                                    blockSize_, pacing_, lineEnds_);
}

void ChannelTable::AdoptForOutput(FileDescriptor file, int channel) {
  CheckAdopting(channel, file);
  struct stat info {};
  if (const int result = system_.Fstat(file.Get(), info); result < 0) {
    RaiseFailure(FailureFor(-result, FileOperation::OpenOutput), {-result, channel});
  }
  CheckOutputTarget(channel, info, file.Get());
  std::int64_t end = 0;
  if (S_ISREG(info.st_mode)) {
    end = system_.Lseek(file.Get(), 0, SEEK_END);
    if (end < 0) {
      const int error = static_cast<int>(-end);
      RaiseFailure(FailureFor(error, FileOperation::OpenOutput), {error, channel});
    }
  }
  inputs_[channel].reset();
  outputs_[channel] =
      std::make_unique<OutputChannel>(system_, channel, std::move(file), info, blockSize_, writes_);
  // Positions count from the file's start, so that a full disk cuts back to
  // the last whole record of this channel and not into what was there.
  outputs_[channel]->AppendAfter(end);
}

void ChannelTable::CloseChannel(int channel) {
  if (channel < 1 || channel > kLastChannel) return;
  // The number is free whatever happens below; nothing of an input file can
  // be lost by closing it.
  inputs_[channel].reset();
  const std::unique_ptr<OutputChannel> output = std::move(outputs_[channel]);
  if (!output) return;
  try {
    if (output->IsOpen()) output->Close();
  } catch (const RuntimeFailure&) {
    closedOutputs_[channel] = output->Held();
    throw;
  }
  closedOutputs_[channel] = output->Held();
}

std::optional<OutputHeld> ChannelTable::HeldByOutput(int channel) const {
  if (channel < 1 || channel > kLastChannel) return std::nullopt;
  if (const OutputChannel* output = outputs_[channel].get()) return output->Held();
  return closedOutputs_[channel];
}

void ChannelTable::CloseAllChannels() {
  std::optional<RuntimeFailure> first;
  for (int channel = 1; channel <= kLastChannel; ++channel) {
    try {
      CloseChannel(channel);
    } catch (const RuntimeFailure& failure) {
      if (!first) first = failure;
    }
  }
  if (first) throw *first;
}

}  // namespace lbcv
