// The system-call seam: the POSIX calls that the channels and the probes make,
// behind virtual functions, so that a test can inject short reads, short writes
// and errors where the real system would need a full disk or a broken drive.
//
// The base class is the real system: each call goes straight to POSIX and
// retries when a signal interrupts it (EINTR). A test derives from it and
// overrides only the calls it wants to change. Every call returns what POSIX
// returns on success and minus the errno value on failure, so that no error
// travels through the global errno.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>

namespace lbcv {

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int descriptor, void* buffer, std::size_t count);
  virtual ssize_t Write(int descriptor, const void* buffer, std::size_t count);
  // Never retried: on Linux the descriptor is gone even when close reports EINTR.
  virtual int Close(int descriptor);
  virtual int Fstat(int descriptor, struct stat& info);
  virtual int Stat(const char* path, struct stat& info);
  virtual int Ftruncate(int descriptor, off_t length);
  virtual off_t Lseek(int descriptor, off_t offset, int whence);
  virtual int Statvfs(const char* path, struct statvfs& info);
  virtual int Rename(const char* from, const char* to);
  virtual int Fsync(int descriptor);
  // A device's own request (a tape drive's MTIOCGET, MTIOCTOP).
  virtual int Ioctl(int descriptor, unsigned long request, void* argument);
  virtual bool IsTerminal(int descriptor);
  // The value of an environment variable, or null when it is not set.
  virtual const char* Environment(const char* name);
  // A new file of a unique name (mkostemp): the template's last six characters,
  // "XXXXXX", are replaced by the name's; `flags` as mkostemp takes them.
  virtual int MakeTemporaryFile(char* pathTemplate, int flags);
  virtual int Unlink(const char* path);
  // The calls that replace a file beside its name: the name itself looked at
  // and read as a link, an open file given a name (linkat with
  // AT_SYMLINK_FOLLOW of its /proc/self/fd entry, for an O_TMPFILE file), and
  // the mode and owner of the file it replaces put on it.
  virtual int Lstat(const char* path, struct stat& info);
  // The link's target, or -errno.
  virtual ssize_t Readlink(const char* path, char* buffer, std::size_t size);
  virtual int LinkOpenFile(int descriptor, const char* path);
  virtual int Fchmod(int descriptor, mode_t mode);
  virtual int Fchown(int descriptor, uid_t owner, gid_t group);
};

// Which file a name or a descriptor stands for: two names of one file, or a
// file renamed meanwhile, have the same identity.
struct FileIdentity {
  dev_t device;
  ino_t inode;

  static FileIdentity Of(const struct stat& info) { return {info.st_dev, info.st_ino}; }
  bool operator==(const FileIdentity&) const = default;
};

// The one real system, shared by the whole program.
SystemCalls& RealSystemCalls();

// An open descriptor that is closed when it goes out of scope. Move-only.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  FileDescriptor(SystemCalls& system, int descriptor) : system_(&system), descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int Get() const { return descriptor_; }
  bool IsOpen() const { return descriptor_ >= 0; }
  // Closes now, for a caller that must know whether closing worked: 0 or -errno.
  int Close();

 private:
  SystemCalls* system_ = nullptr;
  int descriptor_ = -1;
};

}  // namespace lbcv
