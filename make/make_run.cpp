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

#include "command_io/error_stream_progress.h"
#include "command_io/exit_status.h"
#include "command_io/named_output.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/display.h"
#include "console/ending.h"
#include "console/failure.h"
#include "console/grouped_number.h"
#include "console/keyboard.h"
#include "console/progress_line.h"
#include "convert/record_layout.h"
#include "files/channels.h"
#include "phases/autoset_scan.h"
#include "phases/label_conversion.h"
#include "phases/program_state.h"
#include "posix/pending_signal.h"
#include "posix/process_signals.h"
#include "posix/signal_policy.h"

namespace lbcv::make {

using command_io::kStatusFaulty;
using command_io::kStatusInputOutput;
using command_io::kStatusUsage;

namespace {

using command_io::kProgram;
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

// The system calls of the run, each passed on; the bytes read are counted for
// the progress line. All of them are the input's (the copy's, when it has
// one): the output's thread only writes.
class CountedReads final : public SystemCalls {
 public:
  explicit CountedReads(SystemCalls& system) : system_(system) {}

  int Open(const char* path, int flags, mode_t mode) override {
    return system_.Open(path, flags, mode);
  }
  ssize_t Read(int descriptor, void* buffer, std::size_t count) override {
    const ssize_t read = system_.Read(descriptor, buffer, count);
    if (read > 0) bytesRead += read;
    return read;
  }
  ssize_t Write(int descriptor, const void* buffer, std::size_t count) override {
    return system_.Write(descriptor, buffer, count);
  }
  int Close(int descriptor) override { return system_.Close(descriptor); }
  int Fstat(int descriptor, struct stat& info) override { return system_.Fstat(descriptor, info); }
  int Stat(const char* path, struct stat& info) override { return system_.Stat(path, info); }
  int Ftruncate(int descriptor, off_t length) override {
    return system_.Ftruncate(descriptor, length);
  }
  off_t Lseek(int descriptor, off_t offset, int whence) override {
    return system_.Lseek(descriptor, offset, whence);
  }
  int Statvfs(const char* path, struct statvfs& info) override {
    return system_.Statvfs(path, info);
  }
  bool IsTerminal(int descriptor) override { return system_.IsTerminal(descriptor); }
  const char* Environment(const char* name) override { return system_.Environment(name); }
  int MakeTemporaryFile(char* pathTemplate, int flags) override {
    return system_.MakeTemporaryFile(pathTemplate, flags);
  }
  int Unlink(const char* path) override { return system_.Unlink(path); }

  // Set back at each stage of the progress line.
  std::int64_t bytesRead = 0;

 private:
  SystemCalls& system_;
};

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

class MakeRun final : private BlockReadPacing {
 public:
  MakeRun(const MakeOptions& options, SystemCalls& system, std::ostream& err)
      : options_(options),
        system_(system),
        err_(err),
        console_(screen_, answers_, clock_, signals_, false),
        channels_(system_),
        state_(console_, channels_),
        inputName_(options.input == "-" ? "standard input" : options.input),
        outputName_(options.output == "-" ? "standard output" : options.output),
        progress_(err, system_, clock_, options.quiet) {}

  Ending Run();

 private:
  void Convert();
  void OpenInput();
  void CopyInput();
  FileDescriptor CopyToTemporaryFile(int from);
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
  void TellHeld();
  // A stage of the progress line begins: its bytes are counted from 0.
  void BeginProgress(std::string_view stage, bool countLabels);
  void ShowProgress();
  // Before every block that the input channel reads: the console's pacing,
  // which ends the run on a signal, then the progress line.
  void BeforeBlockRead() override {
    state_.ReadPacing.BeforeBlockRead();
    ShowProgress();
  }

  const MakeOptions& options_;
  CountedReads system_;
  std::ostream& err_;
  NoScreen screen_;
  EmptyAnswers answers_;
  SteadyClock clock_;
  ProcessSignals signals_;
  Console console_;
  ChannelTable channels_;
  ProgramState state_;
  std::string inputName_;
  std::string outputName_;
  struct stat input_ {};      // the input as named, for the same-file message
  int inputDescriptor_ = -1;  // what channel 1 reads: the input, or its copy
  bool copyNeeded_ = false;
  command_io::ErrorStreamProgress progress_;
  bool countLabels_ = false;
};

Ending MakeRun::Run() {
  if (progress_) channels_.PaceReadsBy(this);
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
  // Asked before the channels close: a line that kept an LF marks a Unix text file.
  const bool unixText = !options_.lineFeeds && channels_.KeptLineFeed(kIn);
  // Whatever the ending, the records already composed are written: whole
  // records only, as the channel hands over none in part.
  std::optional<Problem> closing;
  try {
    channels_.CloseAllChannels();
  } catch (const RuntimeFailure& failure) {
    closing = InputOutputProblem(failure);
    if (error == 0) error = failure.cause.error;
  } catch (const SignalEnding&) {
  }
  // Every ending starts its messages, or the shell its prompt, on a clean line.
  if (progress_) progress_->Clear();
  if (const int signalNumber = PendingSignal(); signalNumber != 0) return {0, signalNumber};
  // The output's writes are made on the block writer's thread, which blocks
  // the SIGPIPE of a closed pipe: the run ends by it here, as a write of this
  // thread would have ended it.
  if (error == EPIPE && BrokenPipeEndsTheRun()) return {0, SIGPIPE};
  if (problem) Tell(*problem);
  if (problem && problem->status == kStatusFaulty && unixText) {
    err_ << kProgram << ": " << inputName_
         << ": lines end in LF alone (a Unix text file): use --lf\n";
  }
  if (closing) Tell(*closing);
  // A closed pipe took bytes that nobody read: what it took says nothing.
  if (error != EPIPE) TellHeld();
  if (problem || closing) {
    return {std::max(problem ? problem->status : 0, closing ? closing->status : 0), 0};
  }
  if (options_.verbose) err_ << Summary();
  return {0, 0};
}

// lbcv's phases without its dialogs: the files named, the length given or
// found by the autoset scan, and the conversion.
void MakeRun::Convert() {
  if (options_.lineFeeds) channels_.EndInputLinesAt(LineEnds::LineFeedToo);
  // The output's refusals before a file is opened, which would take its
  // number if standard output were closed: a terminal, the input itself.
  const std::string inputs[] = {options_.input};
  try {
    command_io::RefuseOutput({options_.output, inputs, "records"}, system_);
  } catch (const command_io::OutputProblem& refused) {
    throw Problem{refused.status, refused.text};
  }
  OpenInput();
  // The output before the copy: it is refused as the input itself, and before
  // a long copy is made in vain.
  OpenOutput();
  if (copyNeeded_) {
    BeginProgress("copying the input", false);
    CopyInput();
  }
  state_.DebugMode = options_.lineEnds;
  if (options_.length) {
    state_.MaxLineLength = *options_.length;
  } else {
    BeginProgress("finding the longest line", false);
    ScanLineLengths(state_, nullptr);
  }
  BeginProgress("", true);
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
    ThrowIfEndingSignal();
    ShowProgress();
    const ssize_t got = system_.Read(from, block.get(), kCopyBlock);
    if (got == 0) break;
    if (got < 0) {
      ThrowIfEndingSignal();
      throw Problem{kStatusInputOutput,
                    inputName_ + ": read error: " + std::strerror(static_cast<int>(-got))};
    }
    if (const int error =
            command_io::WriteAll(system_, copy.Get(), {block.get(), static_cast<std::size_t>(got)});
        error != 0) {
      throw Problem{kStatusInputOutput, directory + ": write error on the copy of " + inputName_ +
                                            ": " + std::strerror(error)};
    }
  }
  if (const off_t result = system_.Lseek(copy.Get(), 0, SEEK_SET); result < 0) {
    throw Problem{kStatusInputOutput,
                  directory + ": the copy of " + inputName_ +
                      " cannot be read again: " + std::strerror(static_cast<int>(-result))};
  }
  return copy;
}

void MakeRun::BeginProgress(std::string_view stage, bool countLabels) {
  system_.bytesRead = 0;
  countLabels_ = countLabels;
  if (progress_) progress_->Start(stage);
}

void MakeRun::ShowProgress() {
  if (!progress_) return;
  // A pipe has no length to take a share of: its channel's length is 0.
  progress_->Update({system_.bytesRead, channels_.ChannelLength(kIn),
                     countLabels_ ? state_.LabelCount : -1, "label"});
}

void MakeRun::OpenOutput() {
  try {
    if (options_.output == "-") {
      channels_.AdoptForOutput(FileDescriptor(system_, STDOUT_FILENO), kOut);
    } else {
      channels_.OpenForOutput(options_.output, kOut);
      // Emptied now, as lbcv's dialog empties it by asking its length: a run
      // that ends before its first record leaves no old output that looks new.
      channels_.ChannelLength(kOut);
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
      // The line that was not there is counted already.
      return {kStatusFaulty, input + ": ends inside label " + Grouped(state_.LabelCount) +
                                 ", after line " + Grouped(state_.InputLineCount - 1)};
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

// The output refused as the input, or as the file that standard input or
// standard output holds.
std::string MakeRun::SameFileText() {
  struct stat output {};
  const int result = options_.output == "-" ? system_.Fstat(STDOUT_FILENO, output)
                                            : system_.Stat(options_.output.c_str(), output);
  const std::string same = " and " + outputName_ + " are the same file";
  if (result != 0 || FileIdentity::Of(output) == FileIdentity::Of(input_)) {
    return inputName_ + same;
  }
  struct stat standardInput {};
  if (system_.Fstat(STDIN_FILENO, standardInput) == 0 &&
      FileIdentity::Of(output) == FileIdentity::Of(standardInput)) {
    return "standard input" + same;
  }
  return "standard output" + same + ": - names standard output";
}

// After a failed write: what the output holds, and a cut back that failed.
void MakeRun::TellHeld() {
  const std::optional<OutputHeld> held = channels_.HeldByOutput(kOut);
  if (!held || !held->writeFailed) return;
  if (held->cutBackError != 0) {
    err_ << kProgram << ": " << outputName_
         << ": cannot be cut back to its last whole record: " << std::strerror(held->cutBackError)
         << "\n";
  }
  err_ << kProgram << ": " << outputName_ << ": " << (held->stream ? "took " : "holds ")
       << Counted(held->pieces, "whole record");
  if (held->before > 0) err_ << " after the " << Counted(held->before, "byte") << " it held before";
  if (held->cutBytes > 0) err_ << ", then " << Counted(held->cutBytes, "byte") << " of a cut one";
  err_ << "\n";
}

Problem MakeRun::OverLongLineProblem(const OverLongLine& line) const {
  const std::string length = Grouped(state_.MaxLineLength);
  return {kStatusFaulty, inputName_ + ": " + LinePlace(line.lineNumber, line.label) + ": " +
                             Grouped(line.lineLength) + " characters, longer than " +
                             (options_.length ? "--length " + length
                                              : "the " + length + " found by --length auto")};
}

// The labels converted and the tape block advice's sizes: the record size, and
// the blocks of 2 to 13 records, in lines of at most 80 columns.
std::string MakeRun::Summary() const {
  static constexpr std::size_t kColumns = 80;
  const std::int64_t labels = state_.LabelCount - (state_.EndOfLabels ? 1 : 0);
  const std::int64_t size = state_.RecordSize;
  std::string text = std::string(kProgram) + ": " + inputName_ + ": " + Counted(labels, "label") +
                     ", record size " + Grouped(size) + "\n  recommended block size " +
                     Grouped(size) + "; blocks of 2 to 13 records:\n ";
  std::size_t column = 1;
  for (std::int64_t multiple = 2; multiple <= 13; ++multiple) {
    const std::string block = Grouped(multiple * size);
    if (column + 1 + block.size() > kColumns) {
      text += "\n ";
      column = 1;
    }
    text += " " + block;
    column += 1 + block.size();
  }
  return text + "\n";
}

}  // namespace

Ending RunMake(const MakeOptions& options, SystemCalls& system, std::ostream& err) {
  MakeRun run(options, system, err);
  return run.Run();
}

}  // namespace lbcv::make
