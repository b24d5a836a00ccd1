// Fuzz target: the image reader of tape-list and tape-get, and the volume
// walk over it, on any bytes. Three properties:
//   - reads cut short at sizes the input chooses give the same blocks and
//     tape marks, or the same damage at the same byte, as whole reads;
//   - what the reader takes from a sound image, written again by the image
//     writer (AWS, the chunk size the input chooses), reads back the same;
//   - the volume walk hands on as many bytes as the data sets it tells of hold;
//   - the transmittal sheet of what the walk read holds no byte that drives
//     a terminal (text in ASCII: printable and LF only), and its JSON only
//     printable ASCII and LF, whatever the labels hold.
//
// Input: byte 1 the chunk size of the rewrite (4,096 + 256 times it); bytes 2
// to 5 the read sizes that cycle, 0 for a whole read; the rest is the image.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tape/aws_chunks.h"
#include "tape_commands/transmittal_sheet.h"
#include "tape_commands/volume_walk.h"
#include "tape_image/image_reader.h"
#include "tape_image/image_writer.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using lbcv::fuzz::Require;
using namespace lbcv::tape;

class CutSource final : public ByteSource {
 public:
  CutSource(std::string_view bytes, std::array<std::size_t, 4> cuts) : bytes_(bytes), cuts_(cuts) {}
  ssize_t Read(char* buffer, std::size_t count) override {
    const std::size_t cut = cuts_[turn_++ % cuts_.size()];
    const std::size_t take = std::min({count, cut == 0 ? count : cut, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, take);
    at_ += take;
    return static_cast<ssize_t>(take);
  }

 private:
  std::string_view bytes_;
  std::array<std::size_t, 4> cuts_;
  std::size_t turn_ = 0;
  std::size_t at_ = 0;
};

class MemoryWrites final : public lbcv::SystemCalls {
 public:
  ssize_t Write(int, const void* buffer, std::size_t count) override {
    written.append(static_cast<const char*>(buffer), count);
    return static_cast<ssize_t>(count);
  }
  std::string written;
};

struct Reading {
  std::vector<TapeEvent> events;
  std::optional<std::string> damage;
};

Reading Read(std::string_view image, std::array<std::size_t, 4> cuts) {
  CutSource source(image, cuts);
  ImageReader reader(source);
  Reading reading;
  try {
    while (std::optional<TapeEvent> event = reader.Next()) reading.events.push_back(*event);
  } catch (const ImageDamage& damage) {
    reading.damage = damage.what();
  }
  return reading;
}

bool Printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == '\n' || (byte >= 0x20 && byte < 0x7F);
  });
}

bool Same(const Reading& a, const Reading& b) {
  if (a.damage != b.damage || a.events.size() != b.events.size()) return false;
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    if (a.events[i].kind != b.events[i].kind || a.events[i].block != b.events[i].block) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::size_t chunkSize = std::min<std::size_t>(4096 + 256 * std::size_t{data[0]}, 65535);
  std::array<std::size_t, 4> cuts{};
  for (std::size_t i = 0; i < cuts.size(); ++i) cuts[i] = data[1 + i];
  const std::string_view image(reinterpret_cast<const char*>(data) + 5, size - 5);

  const Reading whole = Read(image, {0, 0, 0, 0});
  Require(Same(whole, Read(image, cuts)), "cut reads give what whole reads give");

  if (!whole.damage) {
    MemoryWrites system;
    ImageWriter writer(system, 3, chunkSize, Compression::kNone, 0);
    bool fits = true;
    for (const TapeEvent& event : whole.events) {
      if (event.kind == TapeEvent::Kind::kTapeMark) {
        writer.WriteTapeMark();
      } else if (event.block.empty() || event.block.size() > kLargestBlock) {
        fits = false;  // no block the writer is given
        break;
      } else {
        writer.WriteBlock(event.block);
      }
    }
    if (fits) {
      writer.Finish();
      Require(Same(whole, Read(system.written, cuts)), "a rewritten image reads back the same");
    }
  }

  CutSource source(image, cuts);
  ImageReader reader(source);
  SheetVolume sheet;
  sheet.codePage = "IBM-037";
  try {
    VolumeWalk walk(reader);
    sheet.standard = walk.Volume().standard;
    sheet.labelVersion = walk.Volume().labelVersion;
    sheet.serial = walk.Volume().serial;
    sheet.owner = walk.Volume().owner;
    sheet.names = sheet.standard ? NameKnown::kLabelIdentifier : NameKnown::kNone;
    while (true) {
      std::int64_t handed = 0;
      const std::optional<DataSetInfo> info = walk.NextDataSet(
          [&](std::string_view block) { handed += static_cast<std::int64_t>(block.size()); });
      if (!info) break;
      Require(handed == info->bytes, "the walk hands on the bytes of its data sets");
      SheetDataSet row;
      row.sequence = info->number;
      row.name = info->name;
      row.recordFormat = info->recordFormat;
      row.blocked = info->blocked;
      row.recordLength = info->recordLength;
      row.blockSize = info->blockSize;
      row.blocks = info->blocks;
      row.created = info->created;
      row.expires = info->expires;
      row.codePage = "IBM-037";
      sheet.dataSets.push_back(row);
    }
  } catch (const ImageDamage&) {
  }
  Require(Printable(SheetText(sheet, lbcv::records::TextEncoding::kAscii)),
          "the sheet's text drives no terminal");
  Require(Printable(SheetJson(sheet)), "the sheet's JSON is printable ASCII");
  return 0;
}
