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

#include "records/exit_status.h"
#include "tape/sha256.h"
#include "tape_commands/name_beside.h"
#include "tape_commands/transmittal_sheet.h"
#include "tape_commands/volume_walk.h"
#include "tape_image/image_reader.h"

namespace lbcv::tape {

using records::kStatusFaulty;
using records::kStatusInputOutput;
using records::kStatusOk;

namespace {

constexpr std::string_view kProgram = "lbcv-records";

std::string CompressionName(Compression compression) {
  switch (compression) {
    case Compression::kZlib:
      return "zlib";
    case Compression::kBzip2:
      return "bzip2";
    case Compression::kNone:
      break;
  }
  return "none";
}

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

int RunTapeList(const std::string& image, SystemCalls& system, std::ostream& out, std::ostream& err,
                const TapeListFormat& format) {
  SheetVolume sheet;
  sheet.codePage = format.page.name;
  sheet.recordSeparator = format.page.toEbcdic[0x1E];
  sheet.groupSeparator = format.page.toEbcdic[0x1D];
  bool walked = false;
  const std::optional<std::string> problem = WalkImage(
      image, system,
      [&](VolumeWalk& walk) {
        walked = true;
        FillVolume(sheet, walk.Volume(), image);
        Sha256 digest;
        while (const std::optional<DataSetInfo> info =
                   walk.NextDataSet([&](std::string_view block) { digest.Update(block); })) {
          sheet.dataSets.push_back(SheetRow(*info, format.page.name, digest.HexDigest()));
          FillVolume(sheet, walk.Volume(), image);
        }
      },
      format.page);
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
  if (!problem) return kStatusOk;
  out.flush();
  err << kProgram << ": " << *problem << "\n";
  return kStatusFaulty;
}

int RunTapeGet(const std::string& image, std::int64_t number, const std::string& output,
               SystemCalls& system, std::ostream& err, const CodePage& page) {
  const bool toStandardOutput = output == "-";
  const std::string outputName = toStandardOutput ? "standard output" : output;
  // A named output is written beside its name and renamed when whole, as tape writes its image.
  const std::string temporary = toStandardOutput ? std::string() : NameBeside(output);
  FileDescriptor owned;  // the output file; standard output is not closed here
  int target = -1;
  int writeError = 0;
  const auto write = [&](std::string_view block) {
    if (writeError != 0) return;
    if (target < 0) {
      target = toStandardOutput
                   ? STDOUT_FILENO
                   : system.Open(temporary.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
      if (target < 0) {
        writeError = -target;
        return;
      }
      if (!toStandardOutput) owned = FileDescriptor(system, target);
    }
    for (std::size_t done = 0; done < block.size();) {
      const ssize_t written = system.Write(target, block.data() + done, block.size() - done);
      if (written <= 0) {
        writeError = written < 0 ? static_cast<int>(-written) : ENOSPC;
        return;
      }
      done += static_cast<std::size_t>(written);
    }
  };
  // Tells the problem; what was written of the output goes.
  const auto fail = [&](int status, const std::string& text) {
    err << kProgram << ": " << text << "\n";
    if (owned.IsOpen()) {
      owned.Close();
      system.Unlink(temporary.c_str());
    }
    return status;
  };
  std::int64_t count = 0;
  if (const std::optional<std::string> problem = WalkImage(
          image, system,
          [&](VolumeWalk& walk) {
            while (walk.NextDataSet([&](std::string_view block) {
              if (walk.Reading() == number) write(block);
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
  // An empty data set gives an empty record file.
  write({});
  if (writeError != 0) {
    return fail(kStatusInputOutput, outputName + ": write error: " + std::strerror(writeError));
  }
  if (!owned.IsOpen()) return kStatusOk;
  if (const int result = owned.Close(); result < 0) {
    system.Unlink(temporary.c_str());
    return fail(kStatusInputOutput, outputName + ": write error: " + std::strerror(-result));
  }
  if (const int result = system.Rename(temporary.c_str(), output.c_str()); result < 0) {
    system.Unlink(temporary.c_str());
    return fail(kStatusInputOutput,
                outputName + ": cannot rename " + temporary + " to it: " + std::strerror(-result));
  }
  return kStatusOk;
}

}  // namespace lbcv::tape
