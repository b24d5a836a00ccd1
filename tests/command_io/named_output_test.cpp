// The named output of tape and tape-get on real files: what becomes of the
// old file for each kind of name (new, 0600, hard-linked, a link, a FIFO's
// writer, one of the inputs), what is left when the run does not finish, and
// each step's failure with its message, put in its way through the seam.
#include "command_io/named_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "command_io/exit_status.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/scratch_directory.h"

namespace lbcv::command_io {
namespace {

using test_support::ScratchDirectory;
namespace fs = std::filesystem;

// The real system, with O_TMPFILE missing or a step failing on demand.
class Seam : public SystemCalls {
 public:
  bool noTemporaryFiles = false;
  int openError = 0;  // every open that creates a file
  int renameError = 0;
  int linkError = 0;

  int Open(const char* path, int flags, mode_t mode) override {
    if (noTemporaryFiles && (flags & O_TMPFILE) == O_TMPFILE) return -EOPNOTSUPP;
    if (openError != 0 && (flags & (O_CREAT | O_TMPFILE)) != 0) return -openError;
    return SystemCalls::Open(path, flags, mode);
  }
  int Rename(const char* from, const char* to) override {
    return renameError != 0 ? -renameError : SystemCalls::Rename(from, to);
  }
  int LinkOpenFile(int descriptor, const char* path) override {
    return linkError != 0 ? -linkError : SystemCalls::LinkOpenFile(descriptor, path);
  }
};

std::vector<std::string> Names(const ScratchDirectory& scratch) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(scratch.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct stat Info(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

// Writes `bytes` to the output named `name` and finishes it.
void WriteOutput(const std::string& name, std::string_view bytes, SystemCalls& system,
                 std::span<const std::string> inputs = {}) {
  ReplacedOutput output({name, inputs, "records"}, system);
  ASSERT_EQ(::write(output.Descriptor(), bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  output.Finish();
}

std::string Refusal(const std::string& name, std::span<const std::string> inputs,
                    SystemCalls& system, int* status = nullptr) {
  try {
    ReplacedOutput output({name, inputs, "records"}, system);
  } catch (const OutputProblem& problem) {
    if (status != nullptr) *status = problem.status;
    return problem.text;
  }
  return "taken";
}

TEST(ReplacedOutput, EachKindOfNameAndWhatBecomesOfTheOldFile) {
  for (const bool tmpfile : {true, false}) {
    SCOPED_TRACE(tmpfile ? "O_TMPFILE" : "a random name with O_EXCL");
    const ScratchDirectory scratch;
    Seam seam;
    seam.noTemporaryFiles = !tmpfile;

    // A new name: 0666 less the umask.
    const mode_t mask = ::umask(022);
    WriteOutput(scratch.File("new.dat"), "NEW", seam);
    ::umask(mask);
    EXPECT_EQ(scratch.Read("new.dat"), "NEW");
    EXPECT_EQ(Info(scratch.File("new.dat")).st_mode & 07777, 0644u);

    // An existing 0600 file: replaced (a new inode), its mode kept.
    const std::string secret = scratch.Write("secret.dat", "OLD");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const ino_t before = Info(secret).st_ino;
    WriteOutput(secret, "REPLACED", seam);
    EXPECT_EQ(scratch.Read("secret.dat"), "REPLACED");
    EXPECT_EQ(Info(secret).st_mode & 07777, 0600u);
    EXPECT_NE(Info(secret).st_ino, before);
    // Any other mode is put on the replacement once it is whole.
    const std::string shared = scratch.Write("shared.dat", "OLD");
    ASSERT_EQ(::chmod(shared.c_str(), 0640), 0);
    WriteOutput(shared, "NEW", seam);
    EXPECT_EQ(Info(shared).st_mode & 07777, 0640u);

    // A file with another hard link: the bytes copied into it, so that both
    // names hold them; the inode stays.
    const std::string linked = scratch.Write("linked.dat", "OLD BYTES, LONGER");
    ASSERT_EQ(::link(linked.c_str(), scratch.File("other-name.dat").c_str()), 0);
    const ino_t linkedInode = Info(linked).st_ino;
    WriteOutput(linked, "NEW", seam);
    EXPECT_EQ(scratch.Read("linked.dat"), "NEW");
    EXPECT_EQ(scratch.Read("other-name.dat"), "NEW");
    EXPECT_EQ(Info(linked).st_ino, linkedInode);

    // A symbolic link, relative, to a file in a folder of its own: the file
    // is replaced in that folder, the link stays a link.
    fs::create_directory(scratch.File("sub"));
    scratch.Write("sub/target.dat", "OLD");
    ASSERT_EQ(::symlink("sub/target.dat", scratch.File("link.dat").c_str()), 0);
    WriteOutput(scratch.File("link.dat"), "THROUGH THE LINK", seam);
    EXPECT_TRUE(fs::is_symlink(scratch.File("link.dat")));
    EXPECT_EQ(scratch.Read("sub/target.dat"), "THROUGH THE LINK");
    EXPECT_EQ(Names(scratch),
              (std::vector<std::string>{"link.dat", "linked.dat", "new.dat", "other-name.dat",
                                        "secret.dat", "shared.dat", "sub"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.File("sub")), fs::directory_iterator()),
              1);

    // A dangling link: the file it names is made.
    ASSERT_EQ(::symlink("sub/made.dat", scratch.File("dangling.dat").c_str()), 0);
    WriteOutput(scratch.File("dangling.dat"), "MADE", seam);
    EXPECT_EQ(scratch.Read("sub/made.dat"), "MADE");

    // The longest name a file system takes: the temporary's name does not grow with it.
    const std::string longest(255, 'n');
    WriteOutput(scratch.File(longest), "LONG", seam);
    EXPECT_EQ(scratch.Read(longest), "LONG");
  }
}

TEST(ReplacedOutput, AFifoIsWrittenThroughNotReplaced) {
  const ScratchDirectory scratch;
  const std::string fifo = scratch.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    ReplacedOutput output({fifo, {}, "records"}, RealSystemCalls());
    EXPECT_FALSE(output.Replaces());
    ASSERT_EQ(::write(output.Descriptor(), "PIPED", 5), 5);
    output.Finish();
  }
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 5);
  EXPECT_EQ(std::string(got, 5), "PIPED");
  ::close(reader);
  EXPECT_TRUE(S_ISFIFO(Info(fifo).st_mode));
}

TEST(ReplacedOutput, AnUnfinishedOutputLeavesTheOldFileAndNothingBeside) {
  for (const bool tmpfile : {true, false}) {
    const ScratchDirectory scratch;
    Seam seam;
    seam.noTemporaryFiles = !tmpfile;
    const std::string old = scratch.Write("old.dat", "OLD");
    {
      ReplacedOutput output({old, {}, "records"}, seam);
      ASSERT_EQ(::write(output.Descriptor(), "HALF", 4), 4);
    }
    EXPECT_EQ(scratch.Read("old.dat"), "OLD");
    EXPECT_EQ(Names(scratch), std::vector<std::string>{"old.dat"});
  }
}

TEST(ReplacedOutput, TheInputUnderAnyNameIsRefused) {
  const ScratchDirectory scratch;
  const std::string image = scratch.Write("vol.het", "IMAGE");
  ASSERT_EQ(::symlink("vol.het", scratch.File("link.het").c_str()), 0);
  ASSERT_EQ(::link(image.c_str(), scratch.File("hard.het").c_str()), 0);
  fs::create_directory(scratch.File("sub"));
  const std::string inputs[] = {"first.dat", image};
  for (const std::string& name : {image, scratch.File("link.het"), scratch.File("hard.het"),
                                  scratch.File("sub/../vol.het")}) {
    int status = 0;
    EXPECT_EQ(Refusal(name, inputs, RealSystemCalls(), &status),
              image + " and " + name + " are the same file");
    EXPECT_EQ(status, kStatusUsage);
  }
  EXPECT_EQ(scratch.Read("vol.het"), "IMAGE");
  // A device may be read and written at once: nothing of it is lost.
  const std::string devices[] = {"/dev/null"};
  ReplacedOutput null({"/dev/null", devices, "records"}, RealSystemCalls());
  EXPECT_FALSE(null.Replaces());
}

TEST(ReplacedOutput, BinaryIsRefusedOnATerminalTextIsNot) {
  const test_support::PseudoTerminal terminal(25, 80);
  const std::string name = ::ttyname(terminal.Slave());
  int status = 0;
  EXPECT_EQ(Refusal(name, {}, RealSystemCalls(), &status),
            name + " is a terminal: records are not written to one");
  EXPECT_EQ(status, kStatusUsage);
  ReplacedOutput sheet({name, {}, "sheets", false}, RealSystemCalls());
  EXPECT_FALSE(sheet.Replaces());
}

TEST(ReplacedOutput, EachStepThatFailsIsNamed) {
  const ScratchDirectory scratch;
  const std::string old = scratch.Write("old.dat", "OLD");
  const std::string folder = scratch.Path();
  Seam seam;
  seam.openError = EACCES;
  EXPECT_EQ(Refusal(old, {}, seam),
            "cannot create a temporary file in " + folder + ": Permission denied");
  seam.noTemporaryFiles = true;
  EXPECT_EQ(Refusal(old, {}, seam),
            "cannot create a temporary file in " + folder + ": Permission denied");
  EXPECT_EQ(Refusal(scratch.File("missing/x.dat"), {}, RealSystemCalls()),
            "cannot create a temporary file in " + folder + "/missing: No such file or directory");
  EXPECT_EQ(Refusal(folder, {}, RealSystemCalls()), folder + ": Is a directory");

  for (const bool tmpfile : {true, false}) {
    Seam failing;
    failing.noTemporaryFiles = !tmpfile;
    failing.renameError = EXDEV;
    try {
      WriteOutput(old, "NEW", failing);
      ADD_FAILURE() << "the rename failed, yet the output finished";
    } catch (const OutputProblem& problem) {
      EXPECT_EQ(problem.text, "cannot replace " + old + ": Invalid cross-device link");
      EXPECT_EQ(problem.status, kStatusInputOutput);
    }
    EXPECT_EQ(scratch.Read("old.dat"), "OLD");
    EXPECT_EQ(Names(scratch), std::vector<std::string>{"old.dat"});
  }
  Seam noLink;
  noLink.linkError = ENOENT;
  try {
    WriteOutput(old, "NEW", noLink);
    ADD_FAILURE() << "the link failed, yet the output finished";
  } catch (const OutputProblem& problem) {
    EXPECT_EQ(problem.text, "cannot replace " + old + ": No such file or directory");
  }
  EXPECT_EQ(Names(scratch), std::vector<std::string>{"old.dat"});
}

}  // namespace
}  // namespace lbcv::command_io
