// The named output: its refusals, the links followed to the file replaced,
// and the replacement written beside that file and put in its place.
#include "command_io/named_output.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "command_io/exit_status.h"
#include "posix/standard_descriptors.h"

namespace lbcv::command_io {

namespace {

// As the kernel follows them, so that a loop of links ends.
constexpr int kMostLinks = 40;
// Tries at a random name before the folder is given up: each fails only when
// another file took the name, which 36^10 names make all but impossible.
constexpr int kNameTries = 100;
constexpr std::size_t kCopyBlock = 1 << 20;

std::string ErrorText(long result) {
  return std::strerror(static_cast<int>(-result));
}

// The folder of `path`: "." for a name without one.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Whether `folder` is one of /proc's, whose links name open files.
bool InProc(const std::string& folder) {
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) return false;
  const bool proc = std::string_view(resolved).starts_with("/proc/");
  std::free(resolved);
  return proc;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return FileIdentity::Of(a) == FileIdentity::Of(b);
}

// A name in `folder` that no other user can guess: 10 random letters and
// digits after a short prefix, so that it fits wherever the replaced name fits.
std::string RandomName(const std::string& folder) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, 10> random{};
  std::size_t got = 0;
  while (got < random.size()) {
    const ssize_t result = getrandom(random.data() + got, random.size() - got, 0);
    if (result > 0) got += static_cast<std::size_t>(result);
  }
  std::string name = folder + "/.lbcv-";
  for (const unsigned char byte : random) name += kLetters[byte % kLetters.size()];
  return name;
}

}  // namespace

int WriteAll(SystemCalls& system, int descriptor, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t written = system.Write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return written < 0 ? static_cast<int>(-written) : ENOSPC;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

std::string OutputName(const std::string& name) {
  return name == "-" ? "standard output" : name;
}

void RefuseOutput(const OutputRequest& request, SystemCalls& system) {
  const bool standard = request.name == "-";
  struct stat output {};
  const int found =
      standard ? system.Fstat(STDOUT_FILENO, output) : system.Stat(request.name.c_str(), output);
  // A closed standard output fails as it would on the first write.
  if (standard && (found < 0 || StandardStreamClosed(STDOUT_FILENO))) {
    throw OutputProblem{kStatusInputOutput,
                        "standard output: " + ErrorText(found < 0 ? found : -EBADF)};
  }
  const bool exists = found == 0;
  bool terminal = standard && system.IsTerminal(STDOUT_FILENO);
  // A named terminal is looked at through a descriptor of its own, opened
  // without waiting and without becoming the controlling terminal.
  if (!standard && exists && S_ISCHR(output.st_mode)) {
    const int descriptor =
        system.Open(request.name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
    if (descriptor >= 0) {
      const FileDescriptor device(system, descriptor);
      terminal = system.IsTerminal(descriptor);
    }
  }
  // Records and images are bytes for a tape, not text for the screen: as
  // gzip does, none is written to a terminal.
  if (terminal && request.binary) {
    throw OutputProblem{kStatusUsage, OutputName(request.name) +
                                          " is a terminal: " + std::string(request.contents) +
                                          " are not written to one"};
  }
  // A device or a pipe may be an input and the output at once (/dev/null):
  // nothing of it is destroyed by writing it.
  if (!exists || !S_ISREG(output.st_mode)) return;
  for (const std::string& input : request.inputs) {
    struct stat info {};
    const bool known = input == "-" ? system.Fstat(STDIN_FILENO, info) == 0
                                    : system.Stat(input.c_str(), info) == 0;
    if (known && SameFile(info, output)) {
      throw OutputProblem{kStatusUsage, (input == "-" ? "standard input" : input) + " and " +
                                            OutputName(request.name) + " are the same file"};
    }
  }
}

ReplacedOutput::ReplacedOutput(const OutputRequest& request, SystemCalls& system)
    : system_(system), name_(request.name) {
  RefuseOutput(request, system_);
  if (name_ == "-") {
    standardOutput_ = true;
    return;
  }
  // The links are followed one by one to the file they name, which is the
  // one replaced, in its own folder. A link of /proc (/dev/stdout, /dev/fd/N)
  // names an open file rather than a path: what it names is written through.
  std::string path = name_;
  bool throughProc = false;
  for (int hop = 0;; ++hop) {
    struct stat info {};
    if (system_.Lstat(path.c_str(), info) != 0 || !S_ISLNK(info.st_mode)) break;
    if (hop == kMostLinks)
      throw OutputProblem{kStatusInputOutput, name_ + ": " + ErrorText(-ELOOP)};
    std::vector<char> target(4096);
    const ssize_t length = system_.Readlink(path.c_str(), target.data(), target.size());
    if (length < 0) throw OutputProblem{kStatusInputOutput, name_ + ": " + ErrorText(length)};
    if (InProc(FolderOf(path))) {
      throughProc = true;
      break;
    }
    const std::string next(target.data(), static_cast<std::size_t>(length));
    const std::string followed = next.starts_with("/") ? next : FolderOf(path) + "/" + next;
    path = followed;
  }
  target_ = path;
  struct stat info {};
  const bool exists = system_.Stat(target_.c_str(), info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    throw OutputProblem{kStatusInputOutput, name_ + ": " + ErrorText(-EISDIR)};
  }
  if (throughProc || (exists && !S_ISREG(info.st_mode))) {
    // A device or a pipe is written as it is: there is nothing to rename.
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (S_ISREG(info.st_mode) ? O_TRUNC : 0);
    const int descriptor = system_.Open(name_.c_str(), flags, 0);
    if (descriptor < 0)
      throw OutputProblem{kStatusInputOutput, name_ + ": " + ErrorText(descriptor)};
    file_ = FileDescriptor(system_, descriptor);
    return;
  }
  replacing_ = true;
  if (exists) old_ = info;
  folder_ = FolderOf(target_);
  OpenReplacement();
}

int ReplacedOutput::Descriptor() const {
  return standardOutput_ ? STDOUT_FILENO : file_.Get();
}

ReplacedOutput::~ReplacedOutput() {
  Abandon();
}

// Read and written: a linked file is given the finished bytes from it. A
// replacement of a file nobody else may read is made so from its start.
void ReplacedOutput::OpenReplacement() {
  const mode_t mode = old_ ? 0600 : 0666;
  const int anonymous = system_.Open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (anonymous >= 0) {
    anonymous_ = true;
    file_ = FileDescriptor(system_, anonymous);
    return;
  }
  // A file system without O_TMPFILE (or a kernel before it) says so in one of these.
  if (anonymous != -EOPNOTSUPP && anonymous != -EISDIR && anonymous != -EINVAL) {
    throw OutputProblem{kStatusInputOutput, "cannot create a temporary file in " + folder_ + ": " +
                                                ErrorText(anonymous)};
  }
  int result = -EEXIST;
  for (int tries = 0; tries < kNameTries && result == -EEXIST; ++tries) {
    temporary_ = RandomName(folder_);
    result = system_.Open(temporary_.c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, mode);
  }
  if (result < 0) {
    temporary_.clear();
    throw OutputProblem{kStatusInputOutput,
                        "cannot create a temporary file in " + folder_ + ": " + ErrorText(result)};
  }
  file_ = FileDescriptor(system_, result);
}

// The anonymous file takes a random name beside the file it replaces.
void ReplacedOutput::MakeNamed() {
  if (!anonymous_) return;
  int result = -EEXIST;
  for (int tries = 0; tries < kNameTries && result == -EEXIST; ++tries) {
    temporary_ = RandomName(folder_);
    result = system_.LinkOpenFile(file_.Get(), temporary_.c_str());
  }
  if (result < 0) {
    temporary_.clear();
    throw OutputProblem{kStatusInputOutput, "cannot replace " + name_ + ": " + ErrorText(result)};
  }
  anonymous_ = false;
}

void ReplacedOutput::CopyIntoLinkedFile() {
  const auto fail = [&](long result) {
    throw OutputProblem{kStatusInputOutput, "cannot replace " + name_ + ": " + ErrorText(result)};
  };
  if (const off_t result = system_.Lseek(file_.Get(), 0, SEEK_SET); result < 0) fail(result);
  const int descriptor =
      system_.Open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) fail(descriptor);
  FileDescriptor linked(system_, descriptor);
  std::vector<char> block(kCopyBlock);
  for (;;) {
    const ssize_t got = system_.Read(file_.Get(), block.data(), block.size());
    if (got < 0) fail(got);
    if (got == 0) break;
    const int error =
        WriteAll(system_, linked.Get(), {block.data(), static_cast<std::size_t>(got)});
    if (error != 0) fail(-error);
  }
  if (const int result = system_.Fsync(linked.Get()); result < 0) fail(result);
  if (const int result = linked.Close(); result < 0) fail(result);
}

void ReplacedOutput::Finish() {
  if (standardOutput_) return;
  const auto writeError = [&](long result) {
    throw OutputProblem{kStatusInputOutput, name_ + ": write error: " + ErrorText(result)};
  };
  if (!replacing_) {
    if (const int result = file_.Close(); result < 0) writeError(result);
    return;
  }
  if (const int result = system_.Fsync(file_.Get()); result < 0) writeError(result);
  if (old_ && old_->st_nlink > 1) {
    CopyIntoLinkedFile();
    Abandon();
    replacing_ = false;
    return;
  }
  if (old_) {
    // The owner where the runner may set it (root, or a group of the
    // runner's own), then the mode, which a change of owner may clear.
    if (system_.Fchown(file_.Get(), old_->st_uid, old_->st_gid) < 0) {
      system_.Fchown(file_.Get(), static_cast<uid_t>(-1), old_->st_gid);
    }
    if (const int result = system_.Fchmod(file_.Get(), old_->st_mode & 07777); result < 0) {
      throw OutputProblem{kStatusInputOutput, "cannot replace " + name_ + ": " + ErrorText(result)};
    }
  }
  MakeNamed();
  if (const int result = file_.Close(); result < 0) writeError(result);
  if (const int result = system_.Rename(temporary_.c_str(), target_.c_str()); result < 0) {
    throw OutputProblem{kStatusInputOutput, "cannot replace " + name_ + ": " + ErrorText(result)};
  }
  temporary_.clear();
  replacing_ = false;
  // The rename is on the disk only once the folder is.
  const int folder = system_.Open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folder < 0) {
    throw OutputProblem{kStatusInputOutput, "cannot replace " + name_ + ": " + ErrorText(folder)};
  }
  const FileDescriptor folderFile(system_, folder);
  if (const int result = system_.Fsync(folder); result < 0 && result != -EINVAL) {
    throw OutputProblem{kStatusInputOutput, "cannot replace " + name_ + ": " + ErrorText(result)};
  }
}

void ReplacedOutput::Abandon() {
  if (!replacing_) return;
  file_.Close();
  if (!temporary_.empty()) system_.Unlink(temporary_.c_str());
  temporary_.clear();
  replacing_ = false;
}

}  // namespace lbcv::command_io
