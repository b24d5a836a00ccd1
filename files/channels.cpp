// Sequential text channels: how the bytes of the input file become lines, and
// how the output file receives exactly the bytes written to it.
//
// Input: a block is read into the channel's buffer and lines are cut from it.
// CR or CR LF ends a line; LF is kept, and so is a CR that directly follows a
// kept LF; NUL is dropped; character 26 ends the data. The file's length is taken
// afresh with every block read, so that asking for it costs nothing per line.
//
// Output: the old contents of an existing file are discarded only when the
// channel first hands bytes to the file system, so that a refused or abandoned
// run leaves the old file alone until then. The ends of the written pieces (the
// records) are remembered, so that a full disk leaves only whole records.
#include "files/channels.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/failure.h"

namespace lbcv {

static_assert(sizeof(off_t) == 8, "file lengths must be 64-bit");

namespace {

constexpr std::size_t kLongestLine = 32766;
constexpr char kEndOfData = 26;

enum class Operation { OpenInput, OpenOutput, Transfer };

// The failure that the program reports for a system error.
FailureCode FailureFor(int error, Operation operation) {
  switch (error) {
    case ENOENT:
      // For input a missing directory was told apart before; with O_CREAT only
      // a missing directory (or a link into one) gives ENOENT.
      if (operation == Operation::OpenInput) return FailureCode::FileNotFound;
      if (operation == Operation::OpenOutput) return FailureCode::PathNotFound;
      return FailureCode::PathFileAccessError;
    case ENOTDIR:
    case ELOOP:
      return FailureCode::PathNotFound;
    case EROFS:  // the write-protected disk
    case EAGAIN:
    case ETXTBSY:
    case EBUSY:  // held by another program
      return FailureCode::PermissionDenied;
    case EACCES:
    case EPERM:
    case EISDIR:
      return FailureCode::PathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureCode::DiskFull;
    case EIO:
      return FailureCode::DeviceIOError;
    case ENXIO:
    case ENODEV:
      return FailureCode::DeviceUnavailable;
    case ENOMEDIUM:
      return FailureCode::DiskNotReady;
    case EMFILE:
    case ENFILE:
      return FailureCode::TooManyFiles;
    case ENAMETOOLONG:
      return FailureCode::BadFileName;
    default:
      return operation == Operation::OpenInput ? FailureCode::FileNotFound
                                               : FailureCode::PathFileAccessError;
  }
}

// Whether the directory part of a name exists as a directory ("." when there is none).
bool DirectoryExists(SystemCalls& system, const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info {};
  return system.Stat(directory.c_str(), info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSpecial(char byte) {
  return byte == 0 || byte == '\n' || byte == '\r' || byte == kEndOfData;
}

// The first byte in [next, end) that a line must look at (NUL, LF, CR, 26), or end.
// Inlined: it runs at least once for every line of the input.
[[gnu::always_inline]] inline const char* FindSpecial(const char* next, const char* end) {
#if defined(__SSE2__)
  const __m128i nul = _mm_setzero_si128();
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i endOfData = _mm_set1_epi8(kEndOfData);
  while (end - next >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, lineFeed)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, endOfData)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return next + __builtin_ctz(mask);
    next += 16;
  }
#endif
  while (next != end && !IsSpecial(*next)) ++next;
  return next;
}

// Adds kept characters to a line, refusing a line longer than the longest text allows.
void Keep(std::string& line, const char* bytes, std::size_t count) {
  if (line.size() + count > kLongestLine) RaiseFailure(FailureCode::IllegalFunctionCall);
  line.append(bytes, count);
}

bool SameFile(const struct stat& info, dev_t device, ino_t inode) {
  return info.st_dev == device && info.st_ino == inode;
}

}  // namespace

struct ChannelTable::Channel {
  Channel(FileDescriptor openFile, bool isInput, std::size_t size, const struct stat& info)
      : input(isInput),
        file(std::move(openFile)),
        device(info.st_dev),
        inode(info.st_ino),
        buffer(std::make_unique_for_overwrite<char[]>(size)),
        capacity(size) {}

  bool input;
  FileDescriptor file;
  dev_t device;
  ino_t inode;
  std::unique_ptr<char[]> buffer;
  std::size_t capacity;
  std::size_t count = 0;  // input: bytes held; output: bytes waiting to be handed over

  // Input.
  std::size_t position = 0;  // the next unread byte
  bool moreData = true;      // cleared for good at the end of the file or at character 26
  std::int64_t length = 0;   // the file's length when the last block was read

  // Output.
  bool regular = false;     // a regular file; otherwise a stream (a device, a FIFO)
  bool cutPending = false;  // the old contents are still to be discarded
  std::int64_t handedOver = 0;
  std::int64_t lastBoundary = 0;           // the end of the last piece wholly handed over
  std::vector<std::int64_t> boundaries{};  // the ends of the pieces among the waiting bytes
};

ChannelTable::ChannelTable(SystemCalls& system) : ChannelTable(system, kDefaultBlockSize) {}

ChannelTable::ChannelTable(SystemCalls& system, std::size_t blockSize)
    : system_(system), blockSize_(std::max<std::size_t>(blockSize, 1)) {}

// Hands over what is still waiting; nothing can be reported from here.
ChannelTable::~ChannelTable() {
  for (int channel = 1; channel <= 255; ++channel) {
    try {
      CloseChannel(channel);
    } catch (const RuntimeFailure&) {
    }
  }
}

void ChannelTable::CheckOpening(std::string_view name, int channel) const {
  if (channel < 1 || channel > 255 || name.empty()) RaiseFailure(FailureCode::BadFileNameOrNumber);
  if (channels_[channel]) RaiseFailure(FailureCode::FileAlreadyOpen);
  // A control character (or a NUL, which would cut the name short) never names a file.
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32) RaiseFailure(FailureCode::BadFileName);
  }
}

// Refuses an output that is not a regular file or a stream, and one that would
// overwrite a file the program is reading or that its own input or output holds.
void ChannelTable::CheckOutputTarget(const struct stat& info) const {
  if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    RaiseFailure(FailureCode::PathFileAccessError);
  }
  for (const auto& open : channels_) {
    if (open && SameFile(info, open->device, open->inode)) {
      RaiseFailure(FailureCode::FileAlreadyOpen);
    }
  }
  // A device (/dev/null, a terminal) may also be standard input or output: a
  // stream of records destroys nothing there, and `lbcv < answers > /dev/null`
  // with /dev/null as the output file is a fair dry run.
  if (S_ISCHR(info.st_mode)) return;
  for (int standard : {STDIN_FILENO, STDOUT_FILENO}) {
    struct stat held {};
    if (system_.Fstat(standard, held) == 0 && SameFile(info, held.st_dev, held.st_ino)) {
      RaiseFailure(FailureCode::FileAlreadyOpen);
    }
  }
}

void ChannelTable::OpenForInput(std::string_view name, int channel) {
  CheckOpening(name, channel);
  const std::string path(name);
  const int descriptor = system_.Open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) {
    if (descriptor == -ENOENT && !DirectoryExists(system_, path)) {
      RaiseFailure(FailureCode::PathNotFound);
    }
    RaiseFailure(FailureFor(-descriptor, Operation::OpenInput));
  }
  FileDescriptor file(system_, descriptor);
  struct stat info {};
  if (const int result = system_.Fstat(descriptor, info); result < 0) {
    RaiseFailure(FailureFor(-result, Operation::OpenInput));
  }
  if (S_ISDIR(info.st_mode)) RaiseFailure(FailureCode::PathFileAccessError);
  auto input = std::make_unique<Channel>(std::move(file), true, blockSize_, info);
  input->length = info.st_size;
  channels_[channel] = std::move(input);
}

void ChannelTable::OpenForOutput(std::string_view name, int channel) {
  CheckOpening(name, channel);
  const std::string path(name);
  struct stat info {};
  // Looked at before opening, so that no FIFO or device that is refused is ever opened.
  if (const int result = system_.Stat(path.c_str(), info); result == 0) {
    CheckOutputTarget(info);
  } else if (result != -ENOENT) {
    RaiseFailure(FailureFor(-result, Operation::OpenOutput));
  }
  // No O_TRUNC: the file is cut only at the first hand-over.
  const int descriptor =
      system_.Open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) RaiseFailure(FailureFor(-descriptor, Operation::OpenOutput));
  FileDescriptor file(system_, descriptor);
  // Looked at again on the open file, in case the name was replaced in between.
  if (const int result = system_.Fstat(descriptor, info); result < 0) {
    RaiseFailure(FailureFor(-result, Operation::OpenOutput));
  }
  CheckOutputTarget(info);
  auto output = std::make_unique<Channel>(std::move(file), false, blockSize_, info);
  output->regular = S_ISREG(info.st_mode);
  output->cutPending = output->regular;
  channels_[channel] = std::move(output);
}

ChannelTable::Channel& ChannelTable::Find(int channel) {
  if (channel < 1 || channel > 255 || !channels_[channel]) {
    RaiseFailure(FailureCode::BadFileNameOrNumber);
  }
  return *channels_[channel];
}

// Whether a character can be read: reads the next block when the buffer is used
// up, and stops for good at the end of the file or at character 26 (left unread).
// Inline, as it runs several times a line; the block read is out of line.
inline bool ChannelTable::HasCharacter(int channel, Channel& input) {
  if (!input.moreData) return false;
  if (input.position == input.count && !ReadBlock(channel, input)) return false;
  if (input.buffer[input.position] == kEndOfData) {
    input.moreData = false;
    return false;
  }
  return true;
}

// Reads the next block and takes the file's length afresh; false at the end of the file.
bool ChannelTable::ReadBlock(int channel, Channel& input) {
  const ssize_t read = system_.Read(input.file.Get(), input.buffer.get(), input.capacity);
  if (read < 0) Fail(channel, static_cast<int>(-read));
  struct stat info {};
  if (const int result = system_.Fstat(input.file.Get(), info); result < 0) {
    Fail(channel, -result);
  }
  input.length = info.st_size;
  input.count = static_cast<std::size_t>(read);
  input.position = 0;
  if (read == 0) input.moreData = false;
  return read != 0;
}

void ChannelTable::ReadLine(int channel, std::string& line) {
  Channel& input = Find(channel);
  if (!input.input) RaiseFailure(FailureCode::InputPastEndOfFile);
  if (input.moreData && input.position < input.count) {
    // The usual line: plain bytes ended by CR LF, all within the buffer. (A
    // character 26 in front is special too, so it takes the general way.)
    const char* next = input.buffer.get() + input.position;
    const char* end = input.buffer.get() + input.count;
    const char* special = FindSpecial(next, end);
    if (end - special >= 2 && special[0] == '\r' && special[1] == '\n') {
      const auto plain = static_cast<std::size_t>(special - next);
      if (plain > kLongestLine) RaiseFailure(FailureCode::IllegalFunctionCall);
      line.assign(next, plain);
      input.position += plain + 2;
      return;
    }
  }
  line.clear();
  if (!HasCharacter(channel, input)) RaiseFailure(FailureCode::InputPastEndOfFile);
  // A CR right after a kept LF is kept too: the pair LF CR stays inside a line.
  bool afterLineFeed = false;
  do {
    const char* next = input.buffer.get() + input.position;
    const char* end = input.buffer.get() + input.count;
    const char* special = FindSpecial(next, end);
    if (special != next) {
      const auto plain = static_cast<std::size_t>(special - next);
      Keep(line, next, plain);
      input.position += plain;
      afterLineFeed = false;
      if (special == end) continue;
    }
    switch (*special) {
      case kEndOfData:
        input.moreData = false;
        return;
      case '\n':
        ++input.position;
        Keep(line, special, 1);
        afterLineFeed = true;
        break;
      case '\r':
        ++input.position;
        if (afterLineFeed) {
          Keep(line, special, 1);
          afterLineFeed = false;
          break;
        }
        if (HasCharacter(channel, input) && input.buffer[input.position] == '\n') {
          ++input.position;
        }
        return;
      default:  // NUL: dropped, and it parts an LF from a following CR
        ++input.position;
        afterLineFeed = false;
        break;
    }
  } while (HasCharacter(channel, input));
}

std::int16_t ChannelTable::AtEnd(int channel) {
  Channel& input = Find(channel);
  if (!input.input) RaiseFailure(FailureCode::BadFileMode);
  return HasCharacter(channel, input) ? 0 : -1;
}

std::int64_t ChannelTable::ChannelLength(int channel) {
  Channel& open = Find(channel);
  if (open.input) return open.length;
  if (const int error = HandOver(open); error != 0) Fail(channel, error);
  if (!open.regular) return open.handedOver;
  struct stat info {};
  if (const int result = system_.Fstat(open.file.Get(), info); result < 0) {
    Fail(channel, -result);
  }
  return info.st_size;
}

// Copies bytes into the output buffer, handing it over each time it is full.
void ChannelTable::Put(int channel, Channel& output, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t room = std::min(bytes.size(), output.capacity - output.count);
    std::memcpy(output.buffer.get() + output.count, bytes.data(), room);
    output.count += room;
    bytes.remove_prefix(room);
    if (output.count == output.capacity) {
      if (const int error = HandOver(output); error != 0) Fail(channel, error);
    }
  }
}

void ChannelTable::WriteText(int channel, std::string_view text, bool lineEnd) {
  Channel& output = Find(channel);
  if (output.input) RaiseFailure(FailureCode::BadFileMode);
  Put(channel, output, text);
  if (lineEnd) Put(channel, output, "\r\n");
  output.boundaries.push_back(output.handedOver + static_cast<std::int64_t>(output.count));
}

// Hands the waiting bytes to the file system, discarding the old contents first
// when that is still pending. Returns 0, or the errno of the failure; when the
// file system took only part of the bytes, the file has been cut back to the
// end of the last piece it holds whole.
int ChannelTable::HandOver(Channel& output) {
  if (output.cutPending) {
    if (const int result = system_.Ftruncate(output.file.Get(), 0); result < 0) return -result;
    output.cutPending = false;
  }
  // A short write (a signal, a pipe) is tried again for the rest: the file
  // system is full, or refuses, only when it then takes nothing or fails.
  std::size_t stored = 0;
  while (stored < output.count) {
    const ssize_t written =
        system_.Write(output.file.Get(), output.buffer.get() + stored, output.count - stored);
    if (written <= 0) {
      const int error = written < 0 ? static_cast<int>(-written) : ENOSPC;
      if (output.regular) {
        const std::int64_t end = output.handedOver + static_cast<std::int64_t>(stored);
        const auto after =
            std::upper_bound(output.boundaries.begin(), output.boundaries.end(), end);
        const std::int64_t keep =
            after == output.boundaries.begin() ? output.lastBoundary : *(after - 1);
        system_.Ftruncate(output.file.Get(), keep);
      }
      return error;
    }
    stored += static_cast<std::size_t>(written);
  }
  output.handedOver += static_cast<std::int64_t>(output.count);
  output.count = 0;
  if (!output.boundaries.empty()) {
    output.lastBoundary = output.boundaries.back();
    output.boundaries.clear();
  }
  return 0;
}

void ChannelTable::Rewind(int channel) {
  Channel& input = Find(channel);
  if (!input.input) RaiseFailure(FailureCode::BadFileMode);
  if (const off_t result = system_.Lseek(input.file.Get(), 0, SEEK_SET); result < 0) {
    Fail(channel, static_cast<int>(-result));
  }
  struct stat info {};
  if (const int result = system_.Fstat(input.file.Get(), info); result < 0) {
    Fail(channel, -result);
  }
  input.length = info.st_size;
  input.count = 0;
  input.position = 0;
  input.moreData = true;
}

void ChannelTable::CloseChannel(int channel) {
  if (channel < 1 || channel > 255 || !channels_[channel]) return;
  // The number is free whatever happens below.
  const std::unique_ptr<Channel> open = std::move(channels_[channel]);
  if (open->input) return;  // nothing of an input file can be lost by closing it
  int error = HandOver(*open);
  const int closed = open->file.Close();
  if (error == 0 && closed < 0) error = -closed;
  if (error != 0) RaiseFailure(FailureFor(error, Operation::Transfer));
}

void ChannelTable::CloseAllChannels() {
  std::optional<RuntimeFailure> first;
  for (int channel = 1; channel <= 255; ++channel) {
    try {
      CloseChannel(channel);
    } catch (const RuntimeFailure& failure) {
      if (!first) first = failure;
    }
  }
  if (first) throw *first;
}

void ChannelTable::Fail(int channel, int error, const char* file, int line) {
  channels_[channel].reset();
  RaiseFailure(FailureFor(error, Operation::Transfer), file, line);
}

}  // namespace lbcv
