// The one way lbcv-records' commands write a named output (make's OUTPUT,
// tape's IMAGE, tape-get's OUTPUT), as gnulib's closeout, same-inode and
// tempname do for coreutils:
// - "-" is standard output;
// - binary output is refused on a terminal, and an output that is one of the
//   command's inputs under any name (status 2);
// - a device, a FIFO, a socket or /dev/stdout is written through, never
//   replaced; a symbolic link is followed to the file it names;
// - make writes its file in place, as lbcv does; tape and tape-get write a
//   regular file beside it, under a name nobody can guess or take (O_TMPFILE,
//   else a random name made with O_EXCL), and replace it only when whole:
//   fsync, rename, the folder fsynced, the old file's mode and owner kept. A
//   file with other hard links gets the finished copy written into it, so
//   that every name of it holds the new bytes.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/system_calls.h"

namespace lbcv::command_io {

// Why an output cannot be written: the exit status and the message, without
// the program's name.
struct OutputProblem {
  int status;
  std::string text;
};

// What a command writes and from what.
struct OutputRequest {
  std::string name;                     // "-": standard output
  std::span<const std::string> inputs;  // by name; "-": standard input
  std::string_view contents;            // what a terminal is refused: "records"
  bool binary = true;                   // refused on a terminal; text (a sheet) is not
};

// Writes all of `bytes` to `descriptor`, however many writes it takes: 0,
// or the errno of the write that failed (ENOSPC for one that took nothing).
int WriteAll(SystemCalls& system, int descriptor, std::string_view bytes);

// The output's name in messages: "standard output" for "-".
std::string OutputName(const std::string& name);

// The refusals that every command makes before it opens its output: a
// terminal, and an output that is one of the inputs. Throws OutputProblem.
void RefuseOutput(const OutputRequest& request, SystemCalls& system);

// A named output of tape or tape-get, open for writing from the start:
// standard output, a file or device written through, or a regular file's
// replacement. Destroyed before Finish, it leaves the old file as it was.
class ReplacedOutput {
 public:
  // Makes the refusals, then opens the output; throws OutputProblem.
  ReplacedOutput(const OutputRequest& request, SystemCalls& system);
  ReplacedOutput(const ReplacedOutput&) = delete;
  ReplacedOutput& operator=(const ReplacedOutput&) = delete;
  ~ReplacedOutput();

  int Descriptor() const;
  // False for standard output and for a file or device written through.
  bool Replaces() const { return replacing_; }
  // Ends the output once every byte is written: the replacement takes the
  // file's place (or its bytes are copied into a linked file), or the file
  // written through is closed. Throws OutputProblem.
  void Finish();
  // Drops the unfinished replacement at once (an ending signal, a failure).
  void Abandon();

 private:
  void OpenReplacement();
  void MakeNamed();
  void CopyIntoLinkedFile();

  SystemCalls& system_;
  std::string name_;       // as given
  std::string target_;     // the file replaced, the links followed
  std::string folder_;     // the folder it is in
  std::string temporary_;  // the replacement's name, once it has one
  FileDescriptor file_;    // what the command writes to
  bool standardOutput_ = false;
  bool replacing_ = false;
  bool anonymous_ = false;          // an O_TMPFILE file, named only when whole
  std::optional<struct stat> old_;  // the file replaced, when there is one
};

}  // namespace lbcv::command_io
