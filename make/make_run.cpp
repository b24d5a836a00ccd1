// `lbcv-records make`: the converter's phases over a console that shows
// nothing and answers every question with an empty line, and the endings told
// as a filter tells them, from what each ending holds. This is the one file of
// lbcv-records that uses the channels.
#include "make/make_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/console.h"
#include "console/display.h"
#include "console/ending.h"
#include "console/failure.h"
#include "console/keyboard.h"
#include "console/pending_signal.h"
#include "convert/record_layout.h"
#include "files/channels.h"
#include "make/make_signals.h"
#include "phases/autoset_scan.h"
#include "phases/label_conversion.h"
#include "phases/program_state.h"
#include "records/exit_status.h"

namespace lbcv::make {

using records::kStatusFaulty;
using records::kStatusInputOutput;
using records::kStatusUsage;

namespace {

constexpr std::string_view kProgram = "lbcv-records";
constexpr int kIn = ChannelTable::kInputChannel;
constexpr int kOut = ChannelTable::kOutputChannel;
constexpr int kLinesPerLabel = record_layout::kLinesPerLabel;
constexpr std::size_t kCopyBlock = ChannelTable::kDefaultBlockSize;

class NoScreen final : public Display {
 public:
  void Present(const Screen&) override {}
  void Bell() override {}
  bool Finalize(const Screen&) override { return true; }
  bool Live() const override { return false; }
};

// Every question is answered with an empty line: the pause after the scan then
// goes on, and the pause after an over-long line has nobody to wait for.
class EmptyAnswers final : public Keyboard {
 public:
  bool Interactive() const override { return false; }
  std::optional<Key> NextKey() override { return std::nullopt; }
  std::optional<std::string> NextLine() override { return std::string(); }
  void DiscardTypeAhead() override {}
};

// A number as the messages write it: 1,234,567.
std::string Grouped(std::int64_t number) {
  std::string digits = std::to_string(number);
  const std::size_t first = digits.front() == '-' ? 1 : 0;
  for (std::size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string Counted(std::int64_t count, std::string_view noun) {
  return Grouped(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// The place of an input line (from 1): "line 1,234 (label 155)".
std::string LinePlace(std::int64_t line, std::int64_t label) {
  return "line " + Grouped(line) + " (label " + Grouped(label) + ")";
}

std::string LinePlace(std::int64_t line) {
  return LinePlace(line, (line - 1) / kLinesPerLabel + 1);
}

// The text of a failure's cause: its errno's, else its own message.
std::string CauseText(const RuntimeFailure& failure) {
  if (failure.cause.error != 0) return std::strerror(failure.cause.error);
  // A file system that took nothing and said nothing is full.
  if (failure.code == FailureCode::DiskFull) return std::strerror(ENOSPC);
  return std::string(FailureMessage(failure.code));
}

// How the run stopped short: its exit status and the message, without the
// program's name.
struct Problem {
  int status;
  std::string text;
};

class MakeRun {
 public:
  MakeRun(const MakeOptions& options, SystemCalls& system, std::ostream& err)
      : options_(options),
        system_(system),
        err_(err),
        console_(screen_, answers_, clock_, false),
        channels_(system_),
        state_(console_, channels_),
        inputName_(options.input == "-" ? "standard input" : options.input),
        outputName_(options.output == "-" ? "standard output" : options.output) {}

  Ending Run();

 private:
  void Convert();
  void OpenInput();
  void CopyInput();
  FileDescriptor CopyToTemporaryFile(int from);
  void CheckStandardOutput();
  void OpenOutput();
  Problem InputProblem(const RuntimeFailure& failure) const {
    return {kStatusInputOutput, inputName_ + ": " + CauseText(failure)};
  }
  Problem ProblemOf(const RuntimeFailure& failure) const;
  Problem InputOutputProblem(const RuntimeFailure& failure) const;
  std::string SameFileText();
  Problem OverLongLineProblem(const OverLongLine& line) const;
  std::string Summary() const;
  void Tell(const Problem& problem) { err_ << kProgram << ": " << problem.text << "\n"; }

  const MakeOptions& options_;
  SystemCalls& system_;
  std::ostream& err_;
  NoScreen screen_;
  EmptyAnswers answers_;
  SteadyClock clock_;
  Console console_;
  ChannelTable channels_;
  ProgramState state_;
  std::string inputName_;
  std::string outputName_;
  struct stat input_ {};      // the input as named, for the same-file message
  int inputDescriptor_ = -1;  // what channel 1 reads: the input, or its copy
  bool copyNeeded_ = false;
};

Ending MakeRun::Run() {
  std::optional<Problem> problem;
  int error = 0;  // the errno that ended the run, 0 for none
  try {
    Convert();
  } catch (const Problem& found) {
    problem = found;
  } catch (const RuntimeFailure& failure) {
    problem = ProblemOf(failure);
    error = failure.cause.error;
  } catch (const OverLongLine& line) {
    problem = OverLongLineProblem(line);
  } catch (const SignalEnding&) {
  }
  // Whatever the ending, the records already composed are written: whole
  // records only, as the channel hands over none in part.
  std::optional<Problem> closing;
  try {
    channels_.CloseAllChannels();
  } catch (const RuntimeFailure& failure) {
    closing = InputOutputProblem(failure);
    if (error == 0) error = failure.cause.error;
  }
  if (const int signalNumber = PendingSignal(); signalNumber != 0) return {0, signalNumber};
  // The output's writes are made on the block writer's thread, which blocks
  // the SIGPIPE of a closed pipe: the run ends by it here, as a write of this
  // thread would have ended it.
  if (error == EPIPE && BrokenPipeEndsTheRun()) return {0, SIGPIPE};
  if (problem) Tell(*problem);
  if (closing) Tell(*closing);
  if (problem || closing) {
    return {std::max(problem ? problem->status : 0, closing ? closing->status : 0), 0};
  }
  if (options_.verbose) err_ << kProgram << ": " << Summary() << "\n";
  return {0, 0};
}

// lbcv's phases without its dialogs: the files named, the length given or
// found by the autoset scan, and the conversion.
void MakeRun::Convert() {
  // Standard output is looked at before a file is opened, which would take
  // its number if it were closed.
  if (options_.output == "-") CheckStandardOutput();
  OpenInput();
  // The output before the copy: it is refused as the input itself, and before
  // a long copy is made in vain.
  OpenOutput();
  if (copyNeeded_) CopyInput();
  state_.DebugMode = options_.lineEnds;
  if (options_.length) {
    state_.MaxLineLength = *options_.length;
  } else {
    ScanLineLengths(state_, nullptr);
  }
  ConvertLabels(state_);
}

void MakeRun::OpenInput() {
  const int descriptor = options_.input == "-" ? STDIN_FILENO
                                               : system_.Open(options_.input.c_str(),
                                                              O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) {
    throw Problem{kStatusInputOutput, inputName_ + ": " + std::strerror(-descriptor)};
  }
  FileDescriptor file(system_, descriptor);
  if (const int result = system_.Fstat(descriptor, input_); result < 0) {
    throw Problem{kStatusInputOutput, inputName_ + ": " + std::strerror(-result)};
  }
  if (S_ISDIR(input_.st_mode)) {
    throw Problem{kStatusInputOutput, inputName_ + ": " + std::strerror(EISDIR)};
  }
  // The scan reads the input, then the conversion reads it again from its
  // start: a pipe, or a file read from further on, is read from a copy.
  copyNeeded_ =
      !options_.length && !(S_ISREG(input_.st_mode) && system_.Lseek(descriptor, 0, SEEK_CUR) == 0);
  inputDescriptor_ = descriptor;
  try {
    channels_.AdoptForInput(std::move(file), kIn);
  } catch (const RuntimeFailure& failure) {
    throw InputProblem(failure);
  }
}

// Channel 1 has read nothing yet: its descriptor is read here to its end, and
// the copy takes its place.
void MakeRun::CopyInput() {
  FileDescriptor copy = CopyToTemporaryFile(inputDescriptor_);
  try {
    channels_.CloseChannel(kIn);
    inputDescriptor_ = copy.Get();
    channels_.AdoptForInput(std::move(copy), kIn);
  } catch (const RuntimeFailure& failure) {
    throw InputProblem(failure);
  }
}

FileDescriptor MakeRun::CopyToTemporaryFile(int from) {
  const char* variable = system_.Environment("TMPDIR");
  const std::string directory = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  std::string path = directory + "/lbcv-records-XXXXXX";
  const int descriptor = system_.MakeTemporaryFile(path.data(), O_CLOEXEC);
  if (descriptor < 0) {
    throw Problem{kStatusInputOutput,
                  directory + ": cannot make a temporary file: " + std::strerror(-descriptor)};
  }
  // Removed at once: the copy lives as long as its descriptor, however the run ends.
  system_.Unlink(path.c_str());
  FileDescriptor copy(system_, descriptor);
  const auto block = std::make_unique<char[]>(kCopyBlock);
  while (true) {
    if (PendingSignal() != 0) throw SignalEnding{PendingSignal()};
    const ssize_t got = system_.Read(from, block.get(), kCopyBlock);
    if (got == 0) break;
    if (got < 0) {
      if (PendingSignal() != 0) throw SignalEnding{PendingSignal()};
      throw Problem{kStatusInputOutput,
                    inputName_ + ": read error: " + std::strerror(static_cast<int>(-got))};
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t written =
          system_.Write(copy.Get(), block.get() + done, static_cast<std::size_t>(got - done));
      if (written <= 0) {
        const int error = written < 0 ? static_cast<int>(-written) : ENOSPC;
        throw Problem{kStatusInputOutput, directory + ": write error on the copy of " + inputName_ +
                                              ": " + std::strerror(error)};
      }
      done += written;
    }
  }
  if (const off_t result = system_.Lseek(copy.Get(), 0, SEEK_SET); result < 0) {
    throw Problem{kStatusInputOutput,
                  directory + ": the copy of " + inputName_ +
                      " cannot be read again: " + std::strerror(static_cast<int>(-result))};
  }
  return copy;
}

void MakeRun::CheckStandardOutput() {
  struct stat info {};
  if (const int result = system_.Fstat(STDOUT_FILENO, info); result < 0) {
    throw Problem{kStatusInputOutput, outputName_ + ": " + std::strerror(-result)};
  }
}

void MakeRun::OpenOutput() {
  try {
    if (options_.output == "-") {
      channels_.AdoptForOutput(FileDescriptor(system_, STDOUT_FILENO), kOut);
    } else {
      channels_.OpenForOutput(options_.output, kOut);
    }
  } catch (const RuntimeFailure& failure) {
    if (failure.code == FailureCode::FileAlreadyOpen) throw Problem{kStatusUsage, SameFileText()};
    throw Problem{kStatusInputOutput, outputName_ + ": " + CauseText(failure)};
  }
}

// A failure of the conversion, told by what it holds: the input's, or one
// that no file had part in (a label that cannot become a record).
Problem MakeRun::ProblemOf(const RuntimeFailure& failure) const {
  const FailureCode code = failure.code;
  const std::string& input = inputName_;
  if (failure.cause.channel == kIn) {
    if (code == FailureCode::InputPastEndOfFile) {
      return {kStatusFaulty, input + ": ends inside label " + Grouped(state_.LabelCount) +
                                 " (line " + Grouped(state_.InputLineCount) + ")"};
    }
    if (code == FailureCode::IllegalFunctionCall) {
      return {kStatusFaulty, input + ": " + LinePlace(state_.InputLineCount) + ": longer than " +
                                 Grouped(static_cast<std::int64_t>(LineStore::kLongestLine)) +
                                 " characters"};
    }
  } else if (failure.cause.channel == 0) {
    if (code == FailureCode::TypeMismatch) {
      const std::int64_t last = state_.LabelCount * kLinesPerLabel;
      return {kStatusFaulty, input + ": label " + Grouped(state_.LabelCount) + " (lines " +
                                 Grouped(last - kLinesPerLabel + 1) + "-" + Grouped(last) +
                                 "): Type mismatch in the number that ends a line, where the ZIP "
                                 "code is looked for"};
    }
    if (code == FailureCode::Overflow || code == FailureCode::IllegalFunctionCall) {
      return {kStatusFaulty, input + ": label " + Grouped(state_.LabelCount) + ": lines of " +
                                 Grouped(state_.MaxLineLength) +
                                 " characters make records longer than " + "32,767 characters (" +
                                 Grouped(record_layout::kLongestMaxLineLength) + " is the most)"};
    }
  }
  return InputOutputProblem(failure);
}

// A read of the input or a write of the output that failed.
Problem MakeRun::InputOutputProblem(const RuntimeFailure& failure) const {
  if (failure.cause.channel == kIn) {
    return {kStatusInputOutput, inputName_ + ": read error: " + CauseText(failure)};
  }
  return {kStatusInputOutput, outputName_ + ": write error: " + CauseText(failure)};
}

// The output refused as the input, or as the file that standard input holds.
std::string MakeRun::SameFileText() {
  struct stat output {};
  const int result = options_.output == "-" ? system_.Fstat(STDOUT_FILENO, output)
                                            : system_.Stat(options_.output.c_str(), output);
  if (result == 0 && FileIdentity::Of(output) != FileIdentity::Of(input_)) {
    return "standard input and " + outputName_ + " are the same file";
  }
  return inputName_ + " and " + outputName_ + " are the same file";
}

Problem MakeRun::OverLongLineProblem(const OverLongLine& line) const {
  const std::string length = Grouped(state_.MaxLineLength);
  return {kStatusFaulty, inputName_ + ": " + LinePlace(line.lineNumber, line.label) + ": " +
                             Grouped(line.lineLength) + " characters, longer than " +
                             (options_.length ? "--length " + length
                                              : "the " + length + " found by --length auto")};
}

// The labels converted and the tape block advice's sizes: the record size, and
// the blocks of 2 to 13 records.
std::string MakeRun::Summary() const {
  const std::int64_t labels = state_.LabelCount - (state_.EndOfLabels ? 1 : 0);
  const std::int64_t size = state_.RecordSize;
  std::string text = inputName_ + ": " + Counted(labels, "label") + ", record size " +
                     Grouped(size) + ", recommended block size " + Grouped(size) +
                     ", blocks of 2 to 13 records:";
  for (std::int64_t multiple = 2; multiple <= 13; ++multiple) {
    text += " " + Grouped(multiple * size);
  }
  return text;
}

}  // namespace

Ending RunMake(const MakeOptions& options, SystemCalls& system, std::ostream& err) {
  MakeRun run(options, system, err);
  return run.Run();
}

}  // namespace lbcv::make
