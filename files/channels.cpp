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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lbcv {

static_assert(sizeof(off_t) == 8, "file lengths must be 64-bit");

namespace {

constexpr std::size_t kLongestLine = LineStore::kLongestLine;
constexpr char kEndOfData = ChannelTable::kEndOfData;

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
const char* FindSpecial(const char* next, const char* end) {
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

// The special bytes among the 64 at block, bit i for block[i]: the CRs, the
// LFs, and the NULs and characters 26.
struct SpecialMasks {
  std::uint64_t carriageReturns;
  std::uint64_t lineFeeds;
  std::uint64_t others;
};

SpecialMasks FindSpecialMasks(const char* block) {
  SpecialMasks masks{0, 0, 0};
#if defined(__SSE2__)
  const auto mask = [](__m128i hits) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
  };
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const int shift = 16 * part;
    masks.carriageReturns |= mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))) << shift;
    masks.lineFeeds |= mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))) << shift;
    masks.others |= mask(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEndOfData))))
                    << shift;
  }
#else
  for (unsigned i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    masks.carriageReturns |= block[i] == '\r' ? bit : 0;
    masks.lineFeeds |= block[i] == '\n' ? bit : 0;
    masks.others |= block[i] == 0 || block[i] == kEndOfData ? bit : 0;
  }
#endif
  return masks;
}

// Adds kept characters to the line being put into the store, refusing a line
// longer than the longest text allows.
void Keep(LineStore& store, std::size_t& length, const char* bytes, std::size_t count) {
  if (length + count > kLongestLine) RaiseFailure(FailureCode::IllegalFunctionCall);
  // Only a store too small for the lines its user reads together runs out of room.
  if (length + count >= store.Room()) RaiseFailure(FailureCode::IllegalFunctionCall);
  std::memcpy(store.LineStart() + length, bytes, count);
  length += count;
}

bool SameFile(const struct stat& info, dev_t device, ino_t inode) {
  return info.st_dev == device && info.st_ino == inode;
}

}  // namespace

ChannelTable::Channel::Channel(FileDescriptor openFile, bool isInput, std::size_t size,
                               const struct stat& info)
    : input(isInput),
      file(std::move(openFile)),
      device(info.st_dev),
      inode(info.st_ino),
      buffer(std::make_unique<char[]>(size + kLinePadding)),
      capacity(size) {}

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
// A descriptor given open for writing is what it is: a socket too is taken.
void ChannelTable::CheckOutputTarget(const struct stat& info, int adopted) const {
  if (adopted < 0 && !S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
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
    if (standard == adopted) continue;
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

void ChannelTable::CheckAdopting(int channel, const FileDescriptor& file) const {
  if (channel < 1 || channel > 255 || !file.IsOpen()) {
    RaiseFailure(FailureCode::BadFileNameOrNumber);
  }
  if (channels_[channel]) RaiseFailure(FailureCode::FileAlreadyOpen);
}

void ChannelTable::AdoptForInput(FileDescriptor file, int channel) {
  CheckAdopting(channel, file);
  struct stat info {};
  if (const int result = system_.Fstat(file.Get(), info); result < 0) {
    RaiseFailure(FailureFor(-result, Operation::OpenInput));
  }
  if (S_ISDIR(info.st_mode)) RaiseFailure(FailureCode::PathFileAccessError);
  auto input = std::make_unique<Channel>(std::move(file), true, blockSize_, info);
  input->length = info.st_size;
  channels_[channel] = std::move(input);
}

void ChannelTable::AdoptForOutput(FileDescriptor file, int channel) {
  CheckAdopting(channel, file);
  struct stat info {};
  if (const int result = system_.Fstat(file.Get(), info); result < 0) {
    RaiseFailure(FailureFor(-result, Operation::OpenOutput));
  }
  CheckOutputTarget(info, file.Get());
  auto output = std::make_unique<Channel>(std::move(file), false, blockSize_, info);
  output->regular = S_ISREG(info.st_mode);
  if (output->regular) {
    // Positions count from the file's start, so that a full disk cuts back to
    // the last whole record of this channel and not into what was there.
    const off_t end = system_.Lseek(output->file.Get(), 0, SEEK_END);
    if (end < 0) RaiseFailure(FailureFor(static_cast<int>(-end), Operation::OpenOutput));
    output->handedOver = output->lastBoundary = end;
  }
  channels_[channel] = std::move(output);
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

// One sweep, 64 bytes at a time, over the lines: every CR ends a line and must
// be followed by an LF; an LF elsewhere, a NUL or a character 26 ends the plain
// lines. The buffer's slack lets the last sweep reach beyond the bytes held;
// what lies there does not count.
bool ChannelTable::ReadPlainLines(int channel, std::span<std::string_view> lines,
                                  std::string_view& text) {
  static_assert(kLinePadding >= 64);
  Channel& input = Find(channel);
  if (!input.input || !input.moreData || lines.empty()) return false;
  const char* const first = input.buffer.get() + input.position;
  const char* const end = input.buffer.get() + input.count;
  const char* next = first;  // where the next line starts
  std::size_t found = 0;
  std::uint64_t carry = 0;  // 1 when the last block ended in a CR, whose LF comes first here
  for (const char* block = first; block < end; block += 64) {
    const std::uint64_t held =
        end - block < 64 ? (std::uint64_t{1} << (end - block)) - 1 : ~std::uint64_t{0};
    const SpecialMasks masks = FindSpecialMasks(block);
    std::uint64_t carriageReturns = masks.carriageReturns & held;
    // Where plain lines cannot go on: a NUL or a 26, an LF that follows no CR,
    // a CR that no LF follows.
    const std::uint64_t strays =
        (masks.others | (masks.lineFeeds ^ ((carriageReturns << 1) | carry))) & held;
    carry = carriageReturns >> 63;
    // Only a CR whose LF comes before the first stray byte ends a plain line. (A
    // CR at the last byte has its LF looked at in the next block, or below.)
    if (strays != 0) carriageReturns &= ((strays & (~strays + 1)) - 1) >> 1;
    while (carriageReturns != 0) {
      const char* lineEnd = block + __builtin_ctzll(carriageReturns);
      carriageReturns &= carriageReturns - 1;
      lines[found] = {next, static_cast<std::size_t>(lineEnd - next)};
      next = lineEnd + 2;
      if (++found == lines.size()) {
        if (next > end || next[-1] != '\n') return false;
        text = {first, static_cast<std::size_t>(next - first)};
        if (text.size() > kLongestLine) {
          for (std::string_view line : lines) {
            if (line.size() > kLongestLine) return false;
          }
        }
        input.position += text.size();
        return true;
      }
    }
    if (strays != 0) return false;
  }
  return false;
}

std::string_view ChannelTable::ReadLine(int channel, LineStore& store) {
  Channel& input = Find(channel);
  if (!input.input) RaiseFailure(FailureCode::InputPastEndOfFile);
  if (!HasCharacter(channel, input)) RaiseFailure(FailureCode::InputPastEndOfFile);
  std::size_t length = 0;
  // A CR right after a kept LF is kept too: the pair LF CR stays inside a line.
  bool afterLineFeed = false;
  do {
    const char* next = input.buffer.get() + input.position;
    const char* end = input.buffer.get() + input.count;
    const char* special = FindSpecial(next, end);
    if (special != next) {
      const auto plain = static_cast<std::size_t>(special - next);
      Keep(store, length, next, plain);
      input.position += plain;
      afterLineFeed = false;
      if (special == end) continue;
    }
    switch (*special) {
      case kEndOfData:
        input.moreData = false;
        return store.EndLine(length);
      case '\n':
        ++input.position;
        Keep(store, length, special, 1);
        afterLineFeed = true;
        break;
      case '\r':
        ++input.position;
        if (afterLineFeed) {
          Keep(store, length, special, 1);
          afterLineFeed = false;
          break;
        }
        if (HasCharacter(channel, input) && input.buffer[input.position] == '\n') {
          ++input.position;
        }
        return store.EndLine(length);
      default:  // NUL: dropped, and it parts an LF from a following CR
        ++input.position;
        afterLineFeed = false;
        break;
    }
  } while (HasCharacter(channel, input));
  return store.EndLine(length);
}

std::int16_t ChannelTable::AtEndSlowly(int channel, Channel& input) {
  if (!input.input) RaiseFailure(FailureCode::BadFileMode);
  return HasCharacter(channel, input) ? 0 : -1;
}

std::int64_t ChannelTable::OutputLength(int channel, Channel& output) {
  if (const int error = HandOver(output); error != 0) Fail(channel, error);
  if (!output.regular) return output.handedOver;
  struct stat info {};
  if (const int result = system_.Fstat(output.file.Get(), info); result < 0) {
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
  WriteText(channel, text.size(), lineEnd,
            [text](char* place) { std::memcpy(place, text.data(), text.size()); });
}

// Where a piece of `length` bytes is to be put: at the end of the waiting
// output, or in the spare text when it does not fit there.
char* ChannelTable::TextPlace(int channel, std::size_t length) {
  Channel& output = Find(channel);
  if (output.input) RaiseFailure(FailureCode::BadFileMode);
  output.spareUsed = length > output.capacity - output.count;
  if (!output.spareUsed) return output.buffer.get() + output.count;
  output.spare.resize(length);
  return output.spare.data();
}

void ChannelTable::TextWritten(int channel, std::size_t length, bool lineEnd) {
  Channel& output = Find(channel);
  if (output.spareUsed) {
    Put(channel, output, output.spare);
  } else {
    output.count += length;
    if (output.count == output.capacity) {
      if (const int error = HandOver(output); error != 0) Fail(channel, error);
    }
  }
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
