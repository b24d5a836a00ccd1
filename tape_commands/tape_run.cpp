// `lbcv-records tape`: each record file is checked record by record as it is
// blocked and written, so that a file that is not a label record file stops
// the run before the volume is whole, and no image is left of it. The image
// is written through the one named output of every command.
#include "tape_commands/tape_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_io/error_stream_progress.h"
#include "command_io/exit_status.h"
#include "command_io/named_output.h"
#include "console/clock.h"
#include "console/ending.h"
#include "console/grouped_number.h"
#include "posix/pending_signal.h"
#include "records/record_scan.h"
#include "records/text_encoding.h"
#include "tape/aws_chunks.h"
#include "tape/code_page.h"
#include "tape/data_set_name.h"
#include "tape/sha256.h"
#include "tape/standard_labels.h"
#include "tape_commands/transmittal_sheet.h"
#include "tape_image/image_writer.h"
#include "tape_image/tape_drive.h"

namespace lbcv::tape {

using command_io::kStatusFaulty;
using command_io::kStatusInputOutput;
using command_io::kStatusOk;
using command_io::kStatusUsage;

namespace {

using command_io::kProgram;
// The interchange limit of ANSI labelled volumes.
constexpr std::int64_t kAnsiInterchangeBlock = 2048;
// The longest block a reader takes without the large-block interface, and
// the longest that z/OS reads from an ANSI labelled volume at all.
constexpr std::int64_t kLongestCommonBlock = kLongestSmallBlock;

// Thrown from anywhere in the run and caught in Run, which prints the text through Tell and
// returns the status as the exit status.
struct Problem {
  int status;
  std::string text;
};

bool HasEightBitByte(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) > 0x7F; });
}

class TapeRun {
 public:
  TapeRun(const TapeOptions& options, SystemCalls& system, std::ostream& err)
      : options_(options),
        system_(system),
        err_(err),
        progress_(err, system, clock_, options.quiet) {}

  Ending Run();

 private:
  void Write();
  CalendarDate Today();
  void OpenOutput();
  void CheckNames();
  void OpenSheet();
  void StartSheet();
  void WriteDataSet(std::size_t index);
  void Label(const std::string& text);
  void EndBlock();
  void Tell(std::string_view text) {
    // A message starts a clean line; the progress line is drawn again below it.
    if (progress_) progress_->Clear();
    err_ << kProgram << ": " << text << "\n";
  }
  std::int64_t TotalBytes();
  void ShowProgress();

  const TapeOptions& options_;
  SystemCalls& system_;
  std::ostream& err_;
  LabelStandard standard_ = LabelStandard::kIbm;
  std::string created_;
  std::string expires_;
  std::optional<command_io::ReplacedOutput> image_;
  std::vector<std::string> sheetInputs_;  // what the sheet must not replace
  std::optional<command_io::ReplacedOutput> sheetFile_;
  std::unique_ptr<TapeOutput> output_;
  std::string reading_;      // the record file being read
  std::vector<char> block_;  // the block being filled, of the block length
  std::size_t filled_ = 0;
  std::int64_t blocks_ = 0;
  bool labelled_ = false;
  SteadyClock clock_;
  command_io::ErrorStreamProgress progress_;
  std::int64_t totalBytes_ = -1;  // of all the record files; -1 when one has no size
  std::int64_t bytesRead_ = 0;    // of records, in all the files so far
  std::int64_t recordsRead_ = 0;
  SheetVolume sheet_;  // filled as the volume is written, when a sheet is asked for
};

Ending TapeRun::Run() {
  std::optional<Problem> problem;
  try {
    Write();
  } catch (const Problem& found) {
    problem = found;
  } catch (const records::ReadError& error) {
    problem = Problem{kStatusInputOutput, reading_ + ": " + error.what()};
  } catch (const TapeWriteError& error) {
    problem = Problem{kStatusInputOutput, command_io::OutputName(options_.output) +
                                              ": write error: " + std::strerror(error.error)};
  } catch (const command_io::OutputProblem& refused) {
    problem = Problem{refused.status, refused.text};
  } catch (const SignalEnding&) {
  }
  // Every ending starts its messages, or the shell its prompt, on a clean line.
  if (progress_) progress_->Clear();
  output_.reset();
  if (problem || PendingSignal() != 0) {
    // An unfinished image leaves the one it was to replace as it was.
    image_.reset();
    sheetFile_.reset();
    if (const int signalNumber = PendingSignal(); signalNumber != 0) return {0, signalNumber};
    Tell(problem->text);
    return {problem->status, 0};
  }
  return {kStatusOk, 0};
}

void TapeRun::Write() {
  standard_ = options_.labels == LabelChoice::kAnsi ? LabelStandard::kAnsi : LabelStandard::kIbm;
  const Compression compression = options_.compress.value_or(Compression::kZlib);
  if (IsHetName(options_.output) && !CompressionAvailable(compression)) {
    throw Problem{kStatusUsage, options_.output + ": this build of lbcv-records has no " +
                                    CompressionName(compression) +
                                    ": give --compress with another method"};
  }
  labelled_ = options_.labels != LabelChoice::kNone;
  CheckNames();
  created_ = LabelDate(options_.date ? *options_.date : Today());
  expires_ = options_.expires ? LabelDate(*options_.expires) : std::string(kNoExpiration);
  if (!options_.sheet.empty()) OpenSheet();
  OpenOutput();
  if (!options_.sheet.empty()) StartSheet();
  if (progress_) {
    totalBytes_ = TotalBytes();
    progress_->Start("");
  }
  if (labelled_) Label(VolumeLabel(standard_, {options_.volume, options_.owner}));
  for (std::size_t index = 0; index < options_.inputs.size(); ++index) WriteDataSet(index);
  output_->WriteTapeMark();
  output_->Finish();
  output_.reset();
  ThrowIfEndingSignal();
  image_->Finish();
  // The sheet describes the volume that is there: it follows the image.
  if (sheetFile_) {
    const std::string text = SheetText(sheet_, records::EncodingOfEnvironment());
    if (const int error = command_io::WriteAll(system_, sheetFile_->Descriptor(), text);
        error != 0) {
      throw Problem{kStatusInputOutput, command_io::OutputName(options_.sheet) +
                                            ": write error: " + std::strerror(error)};
    }
    sheetFile_->Finish();
  }
}

// The sheet's output, opened before the image's: a sheet that would take
// the place of the image or of a record file, under any name, is refused
// before anything is written.
void TapeRun::OpenSheet() {
  const std::string& sheet = options_.sheet;
  if (sheet == options_.output) {
    throw Problem{kStatusUsage, "--sheet " + sheet + " is the image"};
  }
  sheetInputs_ = options_.inputs;
  sheetInputs_.push_back(options_.output);
  sheetFile_.emplace(command_io::OutputRequest{sheet, sheetInputs_, "sheets", false}, system_);
}

// The volume's part of the sheet, known before the first data set.
void TapeRun::StartSheet() {
  if (labelled_) sheet_.standard = standard_;
  if (standard_ == LabelStandard::kAnsi && labelled_) {
    const std::string version =
        ReadField(VolumeLabel(standard_, {options_.volume, options_.owner}),
                  LayoutOf(standard_, LabelKind::kVolume), LabelField::kStandardVersion)
            .value_or("");
    if (version.size() == 1 && version[0] >= '1' && version[0] <= '9') {
      sheet_.labelVersion = version[0] - '0';
    }
  }
  sheet_.serial = options_.volume;
  sheet_.defaultSerial = !options_.volumeGiven;
  sheet_.defaultBlocks = !options_.recordsPerBlock && !options_.blockSize;
  sheet_.owner = options_.owner;
  const bool ebcdic = options_.Code() == DataCode::kEbcdic;
  sheet_.codePage = ebcdic ? options_.DataPage().name : "ASCII";
  if (dynamic_cast<TapeDrive*>(output_.get()) != nullptr) {
    sheet_.imageFormat = "tape drive";
  } else if (IsHetName(options_.output)) {
    sheet_.imageFormat = "HET";
    sheet_.compression = CompressionName(options_.compress.value_or(Compression::kZlib));
  } else {
    sheet_.imageFormat = "AWSTAPE";
    sheet_.compression = "none";
  }
  sheet_.names = labelled_ ? NameKnown::kFull : NameKnown::kNone;
  if (ebcdic) {
    sheet_.recordSeparator = options_.DataPage().toEbcdic[0x1E];
    sheet_.groupSeparator = options_.DataPage().toEbcdic[0x1D];
  }
}

// SOURCE_DATE_EPOCH, for a build that must come out the same each time; else the clock.
CalendarDate TapeRun::Today() {
  const char* epoch = system_.Environment("SOURCE_DATE_EPOCH");
  // An empty variable counts as unset.
  if (epoch == nullptr || *epoch == '\0') return DateOfEpochSeconds(std::time(nullptr));
  const std::string_view text(epoch);
  std::int64_t seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The whole text must be a number: "12x" stops short of the end, and "-5" parses but is
  // negative. Both are refused.
  if (error != std::errc() || end != text.data() + text.size() || seconds < 0) {
    throw Problem{kStatusUsage,
                  "SOURCE_DATE_EPOCH wants seconds since 1970, not '" + std::string(text) + "'"};
  }
  const CalendarDate date = DateOfEpochSeconds(seconds);
  if (date.year > kLastLabelYear) {
    throw Problem{kStatusUsage, "SOURCE_DATE_EPOCH is past what a label date holds"};
  }
  return date;
}

void TapeRun::OpenOutput() {
  const std::string& name = options_.output;
  image_.emplace(command_io::OutputRequest{name, options_.inputs, "tape images"}, system_);
  const int descriptor = image_->Descriptor();
  if (!image_->Replaces() && IsTapeDrive(system_, descriptor)) {
    output_ = std::make_unique<TapeDrive>(system_, descriptor);
    return;
  }
  const bool het = IsHetName(name);
  const Compression compression =
      het ? options_.compress.value_or(Compression::kZlib) : Compression::kNone;
  const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
  output_ = std::make_unique<ImageWriter>(system_, descriptor, options_.chunkSize, compression,
                                          compression == Compression::kNone ? 0 : threads);
}

// An ANSI file identifier holds a-characters only; the names made from the
// record files' names are made so.
void TapeRun::CheckNames() {
  if (options_.labels != LabelChoice::kAnsi) return;
  for (const std::string& name : options_.dataSets) {
    if (const std::optional<std::string> problem = AnsiFileIdentifierProblem(name)) {
      throw Problem{kStatusUsage, "--data-set '" + name + "' " + *problem};
    }
  }
}

// Labels are in code page 037 whatever the data's page: label readers take
// their fields by 037's codes.
void TapeRun::Label(const std::string& text) {
  output_->WriteBlock(standard_ == LabelStandard::kIbm ? ToEbcdic(CodePage037(), text) : text);
}

void TapeRun::EndBlock() {
  if (filled_ == 0) return;
  if (labelled_ && !BlockCountFits(standard_, blocks_ + 1)) {
    throw Problem{kStatusUsage,
                  reading_ + ": more than " + Grouped(blocks_) +
                      " blocks, which EOF1 cannot count on this volume: give longer blocks" +
                      (standard_ == LabelStandard::kAnsi ? " or IBM labels" : "")};
  }
  output_->WriteBlock(std::string_view(block_.data(), filled_));
  filled_ = 0;
  ++blocks_;
  ThrowIfEndingSignal();
}

void TapeRun::WriteDataSet(std::size_t index) {
  const std::string& file = options_.inputs[index];
  reading_ = file;
  const auto sequence = static_cast<std::int64_t>(index + 1);
  const bool ansi = options_.labels == LabelChoice::kAnsi;
  const std::string name = options_.dataSets.empty() ? DefaultDataSetName(file, sequence, ansi)
                                                     : options_.dataSets[index];
  DataSetLabelInfo info{
      LabelIdentifier(name), options_.volume, sequence, created_, 0, 0, 0, expires_};
  std::int64_t recordsPerBlock = 1;
  std::int64_t records = 0;
  bool begun = false;
  // The labels before the data, once the record length is known.
  const auto begin = [&](std::int64_t recordLength) {
    begun = true;
    if (options_.blockSize) {
      if (recordLength > 0 && *options_.blockSize % recordLength != 0) {
        throw Problem{kStatusUsage, file + ": --block-size " + Grouped(*options_.blockSize) +
                                        " is not a multiple of its record size " +
                                        Grouped(recordLength)};
      }
      recordsPerBlock = recordLength > 0 ? *options_.blockSize / recordLength : 1;
    } else if (options_.recordsPerBlock) {
      recordsPerBlock = *options_.recordsPerBlock;
    } else {
      // As z/OS chooses for tape: the most records that fit 32,760 bytes (a
      // record holds some 2,000 at most).
      recordsPerBlock = recordLength > 0 ? kLongestCommonBlock / recordLength : 1;
    }
    // An empty data set has no record length; its blocks are as asked.
    const std::int64_t blockLength = recordLength == 0 && options_.blockSize
                                         ? *options_.blockSize
                                         : recordsPerBlock * recordLength;
    if (blockLength > static_cast<std::int64_t>(kLargestBlock)) {
      throw Problem{kStatusUsage, file + ": blocks of " + Grouped(recordsPerBlock) +
                                      " records of " + Grouped(recordLength) + " bytes are " +
                                      Grouped(blockLength) +
                                      " bytes, more than the 65,535 a tape image holds"};
    }
    if (ansi && blockLength > kLongestCommonBlock) {
      throw Problem{kStatusUsage, file + ": blocks of " + Grouped(blockLength) +
                                      " bytes are longer than the 32,760 that ANSI labelled " +
                                      "volumes are read with: give shorter ones or IBM labels"};
    }
    if (ansi && blockLength > kAnsiInterchangeBlock) {
      Tell("warning: " + file + ": blocks of " + Grouped(blockLength) +
           " bytes are longer than the 2,048 of ANSI label interchange");
    }
    if (blockLength > kLongestCommonBlock) {
      Tell("warning: " + file + ": blocks of " + Grouped(blockLength) +
           " bytes are longer than 32,760: the reading program needs the large-block interface");
    }
    info.blockLength = blockLength;
    info.recordLength = recordLength;
    if (labelled_) {
      Label(DataSetLabel1(standard_, false, info));
      Label(DataSetLabel2(standard_, false, info));
      output_->WriteTapeMark();
    }
    block_.resize(static_cast<std::size_t>(blockLength));
    filled_ = 0;
  };
  const bool ebcdic = options_.Code() == DataCode::kEbcdic;
  const CodePage& page = options_.DataPage();
  // Bytes over 0x7F have no place in the 7-bit ASCII that ANSI volumes are read in.
  bool toldEightBit = !ansi || ebcdic;
  const bool sheet = !options_.sheet.empty();
  Sha256 digest;  // of the records as tape-get gives them back
  bool lineEnds = false;
  blocks_ = 0;
  std::ostringstream fault;
  const int status = records::ListRecords(
      records::ScanRequest{file, std::nullopt, 1}, system_, std::nullopt, fault, "",
      [&](std::string_view record, const records::RecordLayout& layout, std::int64_t,
          std::uint64_t) {
        if (!begun) begin(layout.RecordLength());
        lineEnds = layout.lineEnds;
        const std::string_view bytes =
            record.substr(0, static_cast<std::size_t>(layout.RecordLength()));
        if (sheet) digest.Update(bytes);
        if (ebcdic) {
          CopyToEbcdic(page, bytes, block_.data() + filled_);
        } else {
          std::memcpy(block_.data() + filled_, bytes.data(), bytes.size());
        }
        filled_ += bytes.size();
        ++records;
        if (!toldEightBit && HasEightBitByte(bytes)) {
          toldEightBit = true;
          Tell("warning: " + file + ": record " + Grouped(records) +
               " holds bytes over 0x7F, which the 7-bit ASCII of an ANSI volume does not have");
        }
        bytesRead_ += static_cast<std::int64_t>(record.size());
        ++recordsRead_;
        ShowProgress();
        if (records % recordsPerBlock == 0) EndBlock();
      });
  if (status != kStatusOk) {
    std::string text = fault.str();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    throw Problem{status, text};
  }
  // Without labels a data set is its blocks and a tape mark: an empty one is a
  // tape mark alone, and two in a row end the volume for every reader.
  if (!begun && !labelled_) {
    throw Problem{kStatusUsage, file +
                                    ": an empty record file cannot be a data set of a volume "
                                    "without labels: its lone tape mark would end the volume"};
  }
  if (!begun) begin(0);
  EndBlock();
  output_->WriteTapeMark();
  info.blockCount = blocks_;
  if (labelled_) {
    Label(DataSetLabel1(standard_, true, info));
    Label(DataSetLabel2(standard_, true, info));
    output_->WriteTapeMark();
  }
  if (sheet) {
    SheetDataSet row;
    row.sequence = sequence;
    row.name = name;
    row.recordFormat = 'F';
    row.blocked = info.blockLength > info.recordLength;
    row.recordLength = info.recordLength;
    row.blockSize = info.blockLength;
    row.records = records;
    row.blocks = blocks_;
    if (labelled_) {
      row.created = created_;
      row.expires = expires_;
    }
    row.codePage = sheet_.codePage;
    row.sha256 = digest.HexDigest();
    sheet_.dataSets.push_back(std::move(row));
  }
  if (options_.verbose) {
    Tell(file + ": data set " + std::to_string(sequence) + " " + name + ": " +
         Counted(records, "record") + " of " + Grouped(info.recordLength) + " bytes in " +
         Counted(blocks_, "block") + " of " + Grouped(info.blockLength) + " bytes" +
         (ebcdic ? ", EBCDIC " + page.name : std::string(", ASCII")) +
         (lineEnds ? ", the CR LF after each record taken off" : ""));
  }
}

// The share is of the record files' sizes as they are when the run begins.
std::int64_t TapeRun::TotalBytes() {
  std::int64_t total = 0;
  for (const std::string& input : options_.inputs) {
    struct stat info {};
    // One input without a fixed size, such as a pipe, makes the whole total unknown.
    if (system_.Stat(input.c_str(), info) != 0 || !S_ISREG(info.st_mode)) return -1;
    total += info.st_size;
  }
  return total;
}

void TapeRun::ShowProgress() {
  if (!progress_) return;
  progress_->Update({bytesRead_, totalBytes_, recordsRead_, "record"});
}

}  // namespace

// The match is case-sensitive, so "VOL.HET" gets an uncompressed image; Write and OpenOutput both
// rely on this test.
bool IsHetName(const std::string& output) {
  return output.size() >= 4 && output.compare(output.size() - 4, 4, ".het") == 0;
}

Ending RunTape(const TapeOptions& options, SystemCalls& system, std::ostream& err) {
  TapeRun run(options, system, err);
  return run.Run();
}

}  // namespace lbcv::tape
