// `lbcv-records make`: the converter's phases over a console that shows
// nothing and answers every question with an empty line, and the endings told
// as a filter tells them. This is the one file of lbcv-records that uses the
// channels.
#include "make/make_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
#include "console/grouped_number.h"
#include "console/keyboard.h"
#include "console/pending_signal.h"
#include "console/progress_line.h"
#include "convert/record_composition.h"
#include "convert/record_header_builder.h"
#include "convert/record_layout.h"
#include "convert/zip_field_finder.h"
#include "files/channels.h"
#include "make/make_signals.h"
#include "phases/autoset_scan.h"
#include "phases/label_reader.h"
#include "phases/program_state.h"
#include "phases/record_output.h"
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

// The system calls of the run, each passed on; the last one that failed is
// remembered, so that a failure is told with its strerror text and its file.
class ObservedCalls final : public SystemCalls {
 public:
  explicit ObservedCalls(SystemCalls& system) : system_(system) {}

  int Open(const char* path, int flags, mode_t mode) override {
    return Note(system_.Open(path, flags, mode), -1);
  }
  ssize_t Read(int descriptor, void* buffer, std::size_t count) override {
    const ssize_t read = Note(system_.Read(descriptor, buffer, count), descriptor);
    if (read > 0) bytesRead += read;
    return read;
  }
  ssize_t Write(int descriptor, const void* buffer, std::size_t count) override {
    return Note(system_.Write(descriptor, buffer, count), descriptor);
  }
  int Close(int descriptor) override { return Note(system_.Close(descriptor), descriptor); }
  int Fstat(int descriptor, struct stat& info) override {
    return Note(system_.Fstat(descriptor, info), descriptor);
  }
  int Stat(const char* path, struct stat& info) override {
    return Note(system_.Stat(path, info), -1);
  }
  int Ftruncate(int descriptor, off_t length) override {
    return Note(system_.Ftruncate(descriptor, length), descriptor);
  }
  off_t Lseek(int descriptor, off_t offset, int whence) override {
    return Note(system_.Lseek(descriptor, offset, whence), descriptor);
  }
  int Statvfs(const char* path, struct statvfs& info) override {
    return system_.Statvfs(path, info);
  }
  bool IsTerminal(int descriptor) override { return system_.IsTerminal(descriptor); }
  const char* Environment(const char* name) override { return system_.Environment(name); }

  // Calls that fail on the way and do not matter (a probe of a closed
  // standard descriptor, a name not there yet) are forgotten between stages.
  void Forget() {
    error = 0;
    failedDescriptor = -1;
  }

  // Atomic: the output's writes are made on the block writer's thread.
  std::atomic<int> error = 0;              // errno of the last call that failed, 0 for none
  std::atomic<int> failedDescriptor = -1;  // its descriptor, -1 for a call on a name
  // The bytes read, all of them the input's (the copy's, when it has one): the
  // output's thread only writes. The progress line sets it back at each stage.
  std::int64_t bytesRead = 0;

 private:
  template <typename Result>
  Result Note(Result result, int on) {
    if (result < 0) {
      error = static_cast<int>(-result);
      failedDescriptor = on;
    }
    return result;
  }

  SystemCalls& system_;
};

// The progress line goes to the error stream, among the messages.
class ErrorStreamOutput final : public ProgressOutput {
 public:
  explicit ErrorStreamOutput(std::ostream& err) : err_(err) {}
  void Write(std::string_view text) override {
    err_.write(text.data(), static_cast<std::streamsize>(text.size()));
    err_.flush();
  }

 private:
  std::ostream& err_;
};

// The place of input line `line` (from 1): "line 1,234 (label 155)".
std::string LinePlace(std::int64_t line) {
  return "line " + Grouped(line) + " (label " + Grouped((line - 1) / kLinesPerLabel + 1) + ")";
}

// How the run stopped short: its exit status and the message, without the
// program's name.
struct Problem {
  int status;
  std::string text;
};

// What the run is doing, which decides what a failure means.
enum class Stage { OpeningInput, OpeningOutput, Scanning, Reading, FindingZip, Writing, Closing };

class MakeRun final : private BlockReadPacing {
 public:
  MakeRun(const MakeOptions& options, SystemCalls& system, std::ostream& err)
      : options_(options),
        system_(system),
        err_(err),
        console_(screen_, answers_, clock_, false),
        channels_(system_),
        state_(console_, channels_),
        inputName_(options.input == "-" ? "standard input" : options.input),
        outputName_(options.output == "-" ? "standard output" : options.output),
        progressOutput_(err) {}

  MakeEnding Run();

 private:
  void Convert();
  void Enter(Stage stage) {
    stage_ = stage;
    system_.Forget();
  }
  void OpenInput();
  void CopyInput();
  FileDescriptor CopyToTemporaryFile(int from);
  void CheckStandardOutput();
  Problem TerminalRefused() const;
  void RefuseNamedTerminal();
  void OpenOutput();
  std::optional<Problem> Close();
  Problem ProblemOf(const RuntimeFailure& failure);
  Problem InputOutputProblem(FailureCode code);
  std::string SameFileText();
  Problem OverLongLine() const;
  std::string Summary() const;
  void Tell(const Problem& problem) { err_ << kProgram << ": " << problem.text << "\n"; }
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
  ObservedCalls system_;
  std::ostream& err_;
  NoScreen screen_;
  EmptyAnswers answers_;
  SteadyClock clock_;
  Console console_;
  ChannelTable channels_;
  ProgramState state_;
  std::string inputName_;
  std::string outputName_;
  Stage stage_ = Stage::OpeningInput;
  struct stat input_ {};      // the input as named, for the same-file message
  int inputDescriptor_ = -1;  // what channel 1 reads: the input, or its copy
  bool copyNeeded_ = false;
  ErrorStreamOutput progressOutput_;
  std::optional<ProgressLine> progress_;  // drawn only while standard error is a terminal
  bool countLabels_ = false;
};

MakeEnding MakeRun::Run() {
  if (!options_.quiet && system_.IsTerminal(STDERR_FILENO)) {
    progress_.emplace(clock_, progressOutput_);
    channels_.PaceReadsBy(this);
  }
  std::optional<Problem> problem;
  try {
    Convert();
  } catch (const Problem& found) {
    problem = found;
  } catch (const RuntimeFailure& failure) {
    problem = ProblemOf(failure);
  } catch (const FinishRequest&) {
    problem = OverLongLine();
  } catch (const SignalEnding&) {
  }
  bool brokenPipe = system_.error == EPIPE;
  // Asked before the channels close: a line that kept an LF marks a Unix text file.
  const bool unixText = !options_.lineFeeds && channels_.KeptLineFeed(kIn);
  // Whatever the ending, the records already composed are written: whole
  // records only, as the channel hands over none in part.
  const std::optional<Problem> closing = Close();
  // Every ending starts its messages, or the shell its prompt, on a clean line.
  if (progress_) progress_->Clear();
  brokenPipe = brokenPipe || system_.error == EPIPE;
  if (const int signalNumber = PendingSignal(); signalNumber != 0) return {0, signalNumber};
  // The output's writes are made on the block writer's thread, which blocks
  // the SIGPIPE of a closed pipe: the run ends by it here, as a write of this
  // thread would have ended it.
  if (brokenPipe && BrokenPipeEndsTheRun()) return {0, SIGPIPE};
  if (problem) Tell(*problem);
  if (problem && problem->status == kStatusFaulty && unixText) {
    err_ << kProgram << ": " << inputName_
         << ": lines end in LF alone (a Unix text file): use --lf\n";
  }
  if (closing) Tell(*closing);
  if (problem || closing) {
    return {std::max(problem ? problem->status : 0, closing ? closing->status : 0), 0};
  }
  if (options_.verbose) err_ << kProgram << ": " << Summary() << "\n";
  return {0, 0};
}

// The phases in lbcv's order, and its conversion loop.
void MakeRun::Convert() {
  if (options_.lineFeeds) channels_.EndInputLinesAt(LineEnds::LineFeedToo);
  // Standard output is looked at before a file is opened, which would take
  // its number if it were closed.
  if (options_.output == "-") CheckStandardOutput();
  OpenInput();
  // The output before the copy: it is refused as the input itself, and before
  // a long copy is made in vain.
  OpenOutput();
  if (copyNeeded_) {
    BeginProgress("copying the input", false);
    CopyInput();
  }
  state_.DebugMode = options_.lineEnds;
  state_.RecordHeader = BlankRecordHeader();
  if (options_.length) {
    state_.MaxLineLength = *options_.length;
  } else {
    Enter(Stage::Scanning);
    BeginProgress("finding the longest line", false);
    AutosetScan(state_);
  }
  BeginProgress("", true);
  state_.InputLineCount = 0;
  system_.Forget();
  while (true) {
    stage_ = Stage::Reading;
    if (channels_.AtEnd(kIn)) return;
    ReadLabel(state_);
    if (state_.EndOfLabels) return;
    stage_ = Stage::FindingZip;
    FindZipField(state_.LabelLines, state_.ZipField);
    BuildRecordHeader(state_.RecordHeader, state_.ZipField, state_.LabelCount,
                      state_.LabelLines[1]);
    stage_ = Stage::Writing;
    WriteRecord(state_);
  }
}

void MakeRun::OpenInput() {
  Enter(Stage::OpeningInput);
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
  channels_.AdoptForInput(std::move(file), kIn);
}

// Channel 1 has read nothing yet: its descriptor is read here to its end, and
// the copy takes its place.
void MakeRun::CopyInput() {
  Enter(Stage::OpeningInput);
  FileDescriptor copy = CopyToTemporaryFile(inputDescriptor_);
  channels_.CloseChannel(kIn);
  inputDescriptor_ = copy.Get();
  channels_.AdoptForInput(std::move(copy), kIn);
}

FileDescriptor MakeRun::CopyToTemporaryFile(int from) {
  const char* variable = system_.Environment("TMPDIR");
  const std::string directory = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  std::string path = directory + "/lbcv-records-XXXXXX";
  const int descriptor = mkostemp(path.data(), O_CLOEXEC);
  if (descriptor < 0) {
    throw Problem{kStatusInputOutput,
                  directory + ": cannot make a temporary file: " + std::strerror(errno)};
  }
  // Removed at once: the copy lives as long as its descriptor, however the run ends.
  unlink(path.c_str());
  FileDescriptor copy(system_, descriptor);
  const auto block = std::make_unique<char[]>(kCopyBlock);
  while (true) {
    if (PendingSignal() != 0) throw SignalEnding{PendingSignal()};
    ShowProgress();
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

void MakeRun::CheckStandardOutput() {
  Enter(Stage::OpeningOutput);
  struct stat info {};
  if (const int result = system_.Fstat(STDOUT_FILENO, info); result < 0) {
    throw Problem{kStatusInputOutput, outputName_ + ": " + std::strerror(-result)};
  }
  if (system_.IsTerminal(STDOUT_FILENO)) throw TerminalRefused();
}

// Records are bytes for a tape, not text for the screen: as gzip does, make
// writes none to a terminal.
Problem MakeRun::TerminalRefused() const {
  return {kStatusUsage, outputName_ + " is a terminal: records are not written to one"};
}

// A named output that is a terminal is looked at through a descriptor of its
// own, opened without waiting and without becoming the controlling terminal.
void MakeRun::RefuseNamedTerminal() {
  struct stat info {};
  if (system_.Stat(options_.output.c_str(), info) != 0 || !S_ISCHR(info.st_mode)) return;
  const int descriptor =
      system_.Open(options_.output.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
  if (descriptor < 0) return;
  const FileDescriptor device(system_, descriptor);
  if (system_.IsTerminal(descriptor)) throw TerminalRefused();
}

void MakeRun::OpenOutput() {
  Enter(Stage::OpeningOutput);
  if (options_.output == "-") {
    channels_.AdoptForOutput(FileDescriptor(system_, STDOUT_FILENO), kOut);
  } else {
    RefuseNamedTerminal();
    channels_.OpenForOutput(options_.output, kOut);
  }
}

std::optional<Problem> MakeRun::Close() {
  Enter(Stage::Closing);
  try {
    channels_.CloseAllChannels();
  } catch (const RuntimeFailure& failure) {
    return InputOutputProblem(failure.code);
  }
  return std::nullopt;
}

Problem MakeRun::ProblemOf(const RuntimeFailure& failure) {
  const FailureCode code = failure.code;
  const std::string& input = inputName_;
  switch (stage_) {
    case Stage::Scanning:
    case Stage::Reading:
      if (code == FailureCode::InputPastEndOfFile) {
        return {kStatusFaulty, input + ": ends inside label " + Grouped(state_.LabelCount) +
                                   " (line " + Grouped(state_.InputLineCount) + ")"};
      }
      if (code == FailureCode::IllegalFunctionCall) {
        return {kStatusFaulty, input + ": " + LinePlace(state_.InputLineCount) + ": longer than " +
                                   Grouped(static_cast<std::int64_t>(LineStore::kLongestLine)) +
                                   " characters"};
      }
      break;
    case Stage::FindingZip:
      if (code == FailureCode::TypeMismatch) {
        const std::int64_t last = state_.LabelCount * kLinesPerLabel;
        return {kStatusFaulty, input + ": label " + Grouped(state_.LabelCount) + " (lines " +
                                   Grouped(last - kLinesPerLabel + 1) + "-" + Grouped(last) +
                                   "): Type mismatch in the number that ends a line, where the ZIP "
                                   "code is looked for"};
      }
      break;
    case Stage::Writing:
      if (code == FailureCode::Overflow || code == FailureCode::IllegalFunctionCall) {
        return {kStatusFaulty, input + ": label " + Grouped(state_.LabelCount) + ": lines of " +
                                   Grouped(state_.MaxLineLength) +
                                   " characters make records longer than " + "32,767 characters (" +
                                   Grouped(record_layout::kLongestMaxLineLength) + " is the most)"};
      }
      break;
    default:
      break;
  }
  return InputOutputProblem(code);
}

Problem MakeRun::InputOutputProblem(FailureCode code) {
  std::string why(FailureMessage(code));
  if (system_.error != 0) {
    why = std::strerror(system_.error);
  } else if (code == FailureCode::DiskFull) {
    why = std::strerror(ENOSPC);  // the file system took nothing, and said nothing
  }
  switch (stage_) {
    case Stage::OpeningInput:
      return {kStatusInputOutput, inputName_ + ": " + why};
    case Stage::OpeningOutput: {
      if (code == FailureCode::FileAlreadyOpen) return {kStatusUsage, SameFileText()};
      struct stat info {};
      if (system_.error == 0 && system_.Stat(options_.output.c_str(), info) == 0 &&
          S_ISDIR(info.st_mode)) {
        why = std::strerror(EISDIR);
      }
      return {kStatusInputOutput, outputName_ + ": " + why};
    }
    default:
      break;
  }
  // A failure that no call reported (a write that stored nothing) is the output's.
  const bool onInput = system_.error != 0 ? system_.failedDescriptor == inputDescriptor_
                                          : stage_ == Stage::Scanning || stage_ == Stage::Reading;
  if (onInput) return {kStatusInputOutput, inputName_ + ": read error: " + why};
  return {kStatusInputOutput, outputName_ + ": write error: " + why};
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

Problem MakeRun::OverLongLine() const {
  const RecordCheck check = CheckRecordLines(state_.LabelLines, state_.MaxLineLength);
  const std::int64_t line = (state_.LabelCount - 1) * kLinesPerLabel + check.line;
  const std::string length = Grouped(state_.MaxLineLength);
  return {kStatusFaulty, inputName_ + ": " + LinePlace(line) + ": " + Grouped(check.lineLength) +
                             " characters, longer than " +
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

MakeEnding RunMake(const MakeOptions& options, SystemCalls& system, std::ostream& err) {
  MakeRun run(options, system, err);
  return run.Run();
}

}  // namespace lbcv::make
