// Both commands walk the volume from its start; tape-get writes only the
// blocks of its data set, as they are read, so that memory stays flat.
#include "tape_commands/tape_reading.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "command_io/exit_status.h"
#include "command_io/named_output.h"
#include "console/ending.h"
#include "console/grouped_number.h"
#include "posix/pending_signal.h"
#include "records/text_encoding.h"
#include "tape/label_date.h"
#include "tape_commands/volume_walk.h"
#include "tape_image/image_reader.h"

namespace lbcv::tape {

using command_io::kStatusFaulty;
using command_io::kStatusInputOutput;
using command_io::kStatusOk;

namespace {

using command_io::kProgram;

// Between two blocks: an ending signal ends the walk.
void ThrowOnEndingSignal() {
  if (const int signalNumber = PendingSignal(); signalNumber != 0) throw SignalEnding{signalNumber};
}

std::string Padded(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string pad(width - text.size(), ' ');
  return right ? pad + text : text + pad;
}

std::string Maybe(const std::optional<std::int64_t>& value) {
  return value ? Grouped(*value) : "-";
}

// A label field as show writes a record's text: bytes from the image never
// reach the terminal as controls (an ESC in an owner field would set its
// title or clear its screen).
std::string Shown(std::string_view text, records::TextEncoding encoding) {
  std::string shown;
  records::AppendLabelText(shown, text, encoding);
  return shown;
}

std::string Row(const DataSetInfo& info, records::TextEncoding encoding) {
  std::string format =
      info.recordFormat == ' ' ? "-" : Shown(std::string(1, info.recordFormat), encoding);
  if (info.recordLength && info.blockSize && *info.blockSize > *info.recordLength) format += "B";
  std::optional<std::int64_t> records;
  if (info.recordLength && *info.recordLength > 0 && info.bytes % *info.recordLength == 0) {
    records = info.bytes / *info.recordLength;
  } else if (info.bytes == 0) {
    records = 0;
  }
  const std::optional<CalendarDate> created = ParseLabelDate(info.created);
  return Padded(std::to_string(info.number), 3, true) + "  " +
         Padded(Shown(info.name, encoding), 17, false) + "  " + Padded(format, 5, false) +
         Padded(Maybe(info.recordLength), 7, true) + Padded(Maybe(info.blockSize), 9, true) +
         Padded(Maybe(records), 11, true) + Padded(Grouped(info.blocks), 9, true) + "  " +
         Padded(created ? IsoDate(*created) : "-", 10, false) + "  " +
         (info.code == DataCode::kEbcdic ? "EBCDIC" : "ASCII") + "\n";
}

std::string Heading(const VolumeInfo& volume, records::TextEncoding encoding) {
  std::string text;
  if (!volume.standard) {
    text = "Volume without labels\n";
  } else {
    text = "Volume " + Shown(volume.serial, encoding) +
           (volume.owner.empty() ? "" : ", owner " + Shown(volume.owner, encoding)) +
           (volume.standard == LabelStandard::kIbm ? ", IBM standard labels (EBCDIC)\n"
                                                   : ", ANSI labels (ASCII)\n");
  }
  return text +
         "  #  Data set           RECFM  LRECL  BLKSIZE    Records   Blocks  Created     Code\n";
}

// Opens `image` and hands `visit` a walk of its volume from the start; what
// went wrong, naming the image, when it cannot be opened or read to the end
// that `visit` wants. EBCDIC data is read in `page`.
template <typename Visit>
std::optional<std::string> WalkImage(const std::string& image, SystemCalls& system, Visit&& visit,
                                     const CodePage& page = CodePage037()) {
  const int descriptor = system.Open(image.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) return image + ": " + std::strerror(-descriptor);
  FileDescriptor file(system, descriptor);
  DescriptorSource source(system, descriptor);
  ImageReader reader(source);
  try {
    VolumeWalk walk(reader, page);
    visit(walk);
  } catch (const ImageDamage& damage) {
    return image + ": " + damage.what();
  } catch (const ImageReadError& error) {
    return image + ": read error: " + std::strerror(error.error);
  }
  return std::nullopt;
}

}  // namespace

Ending RunTapeList(const std::string& image, SystemCalls& system, std::ostream& out,
                   std::ostream& err) {
  std::optional<std::string> problem;
  try {
    const records::TextEncoding encoding = records::EncodingOfEnvironment();
    problem = WalkImage(image, system, [&](VolumeWalk& walk) {
      out << Heading(walk.Volume(), encoding);
      while (const std::optional<DataSetInfo> info =
                 walk.NextDataSet([](std::string_view) { ThrowOnEndingSignal(); })) {
        out << Row(*info, encoding);
      }
    });
  } catch (const SignalEnding& ending) {
    return {0, ending.signalNumber};
  }
  if (const int signalNumber = PendingSignal(); signalNumber != 0) return {0, signalNumber};
  if (!problem) return {kStatusOk, 0};
  // What was listed stands before the problem.
  out.flush();
  err << kProgram << ": " << *problem << "\n";
  return {kStatusFaulty, 0};
}

Ending RunTapeGet(const std::string& image, std::int64_t number, const std::string& output,
                  SystemCalls& system, std::ostream& err, const CodePage& page) {
  const std::string outputName = command_io::OutputName(output);
  const auto fail = [&](int status, const std::string& text) -> Ending {
    if (const int signalNumber = PendingSignal(); signalNumber != 0) return {0, signalNumber};
    err << kProgram << ": " << text << "\n";
    return {status, 0};
  };
  const std::string inputs[] = {image};
  std::optional<command_io::ReplacedOutput> named;
  int writeError = 0;
  const auto write = [&](std::string_view block) {
    ThrowOnEndingSignal();
    writeError = command_io::WriteAll(system, named->Descriptor(), block);
  };
  try {
    named.emplace(command_io::OutputRequest{output, inputs, "records"}, system);
    std::int64_t count = 0;
    if (const std::optional<std::string> problem = WalkImage(
            image, system,
            [&](VolumeWalk& walk) {
              while (walk.NextDataSet([&](std::string_view block) {
                if (walk.Reading() == number && writeError == 0) write(block);
              })) {
                if (++count == number) break;
              }
            },
            page)) {
      return fail(kStatusFaulty, *problem);
    }
    if (count < number) {
      return fail(kStatusFaulty, image + ": no data set " + std::to_string(number) +
                                     ": the volume holds " + std::to_string(count));
    }
    if (writeError != 0) {
      return fail(kStatusInputOutput, outputName + ": write error: " + std::strerror(writeError));
    }
    ThrowOnEndingSignal();
    named->Finish();
  } catch (const command_io::OutputProblem& problem) {
    return fail(problem.status, problem.text);
  } catch (const SignalEnding& ending) {
    return {0, ending.signalNumber};
  }
  return {kStatusOk, 0};
}

}  // namespace lbcv::tape
