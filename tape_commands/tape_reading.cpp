// Both commands walk the volume from its start; tape-get writes only the
// blocks of its data set, as they are read, so that memory stays flat.
#include "tape_commands/tape_reading.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "command_io/exit_status.h"
#include "command_io/named_output.h"
#include "console/ending.h"
#include "posix/pending_signal.h"
#include "tape/sha256.h"
#include "tape_commands/transmittal_sheet.h"
#include "tape_commands/volume_walk.h"
#include "tape_image/image_reader.h"

namespace lbcv::tape {

using command_io::kStatusFaulty;
using command_io::kStatusInputOutput;
using command_io::kStatusOk;

namespace {

using command_io::kProgram;

// The volume's part of the sheet, as far as the image has been read.
void FillVolume(SheetVolume& sheet, const VolumeInfo& volume, const std::string& image) {
  sheet.standard = volume.standard;
  sheet.labelVersion = volume.labelVersion;
  sheet.serial = volume.serial;
  sheet.owner = volume.owner;
  sheet.names = volume.standard ? NameKnown::kLabelIdentifier : NameKnown::kNone;
  // An uncompressed HET image is an AWSTAPE image: only its name tells them apart.
  sheet.imageFormat = IsHetName(image) || !volume.compressions.empty() ? "HET" : "AWSTAPE";
  sheet.compression.clear();
  for (const Compression compression : volume.compressions) {
    sheet.compression += (sheet.compression.empty() ? "" : ", ") + CompressionName(compression);
  }
  if (sheet.compression.empty()) sheet.compression = "none";
}

SheetDataSet SheetRow(const DataSetInfo& info, const std::string& codePage, std::string sha256) {
  SheetDataSet row;
  row.sequence = info.number;
  row.name = info.name;
  row.recordFormat = info.recordFormat;
  row.blocked = info.blocked;
  row.recordLength = info.recordLength;
  row.blockSize = info.blockSize;
  if (info.bytes == 0) {
    row.records = 0;
  } else if (info.recordLength && *info.recordLength > 0 && info.bytes % *info.recordLength == 0) {
    row.records = info.bytes / *info.recordLength;
  }
  row.blocks = info.blocks;
  row.created = info.created;
  row.expires = info.expires;
  row.codePage = info.code == DataCode::kEbcdic ? codePage : "ASCII";
  row.sha256 = std::move(sha256);
  return row;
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
                   std::ostream& err, const TapeListFormat& format) {
  SheetVolume sheet;
  sheet.codePage = format.page.name;
  sheet.recordSeparator = format.page.toEbcdic[0x1E];
  sheet.groupSeparator = format.page.toEbcdic[0x1D];
  bool walked = false;
  std::optional<std::string> problem;
  try {
    problem = WalkImage(
        image, system,
        [&](VolumeWalk& walk) {
          walked = true;
          FillVolume(sheet, walk.Volume(), image);
          Sha256 digest;
          while (const std::optional<DataSetInfo> info =
                     walk.NextDataSet([&](std::string_view block) {
                       ThrowIfEndingSignal();
                       digest.Update(block);
                     })) {
            sheet.dataSets.push_back(SheetRow(*info, format.page.name, digest.HexDigest()));
            FillVolume(sheet, walk.Volume(), image);
          }
        },
        format.page);
  } catch (const SignalEnding& ending) {
    return {0, ending.signalNumber};
  }
  if (const int signalNumber = PendingSignal(); signalNumber != 0) return {0, signalNumber};
  // The volume's code is its data's: that of the first data set with records
  // (no label says it), else the labels'. An empty data set is in it too.
  const auto withRecords = std::find_if(sheet.dataSets.begin(), sheet.dataSets.end(),
                                        [](const SheetDataSet& row) { return row.blocks > 0; });
  if (withRecords != sheet.dataSets.end()) {
    sheet.codePage = withRecords->codePage;
  } else if (sheet.standard != LabelStandard::kIbm) {
    sheet.codePage = "ASCII";
  }
  for (SheetDataSet& row : sheet.dataSets) {
    if (row.blocks == 0) row.codePage = sheet.codePage;
  }
  // The sheet of what was read stands before the problem.
  if (walked) out << (format.json ? SheetJson(sheet) : SheetText(sheet, format.encoding));
  if (!problem) return {kStatusOk, 0};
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
    ThrowIfEndingSignal();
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
    ThrowIfEndingSignal();
    named->Finish();
  } catch (const command_io::OutputProblem& problem) {
    return fail(problem.status, problem.text);
  } catch (const SignalEnding& ending) {
    return {0, ending.signalNumber};
  }
  return {kStatusOk, 0};
}

}  // namespace lbcv::tape
