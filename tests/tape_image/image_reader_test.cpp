// The image reader: blocks and tape marks back from chunks, split and
// compressed blocks joined, and each kind of damage told with its offset.
#include "tape_image/image_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tape/aws_chunks.h"
#include "tape_image/block_compression.h"

namespace lbcv::tape {
namespace {

// The bytes of `image`, at most `step` a read.
class MemorySource final : public ByteSource {
 public:
  MemorySource(std::string image, std::size_t step) : image_(std::move(image)), step_(step) {}
  // Gives at most step_ bytes a call, so the reader has to join headers and data from partial
  // reads; once the text is used up it returns 0, the end of the input.
  ssize_t Read(char* buffer, std::size_t count) override {
    const std::size_t take = std::min({count, step_, image_.size() - at_});
    std::memcpy(buffer, image_.data() + at_, take);
    at_ += take;
    return static_cast<ssize_t>(take);
  }

 private:
  std::string image_;
  std::size_t step_;
  std::size_t at_ = 0;
};

// A 6-byte header, then length bytes of fill. The previous length is only what the header claims
// of the chunk before it, so a case can make it wrong.
std::string Chunk(std::uint16_t length, std::uint16_t previous, std::uint8_t flags,
                  char fill = 'd') {
  const auto header = EncodeChunkHeader({length, previous, flags, 0});
  return std::string(header.data(), header.size()) + std::string(length, fill);
}

// Every event as text: "B<length>" for a block, "M" for a tape mark.
std::string Events(const std::string& image, std::size_t step = 7) {
  // The default step of 7 is one more than the header's 6 bytes, so reads cut across chunk
  // borders. Damage is not caught here but passes on to DamageOf.
  MemorySource source(image, step);
  ImageReader reader(source);
  std::string events;
  while (const auto event = reader.Next()) {
    events += event->kind == TapeEvent::Kind::kTapeMark
                  ? "M "
                  : "B" + std::to_string(event->block.size()) + " ";
  }
  return events;
}

// Events read before the damage are dropped; "sound" means the whole image was read without
// ImageDamage.
std::string DamageOf(const std::string& image) {
  try {
    Events(image);
  } catch (const ImageDamage& damage) {
    return damage.what();
  }
  return "sound";
}

TEST(ImageReader, JoinsSplitBlocksAndGivesTapeMarks) {
  // In these flags 0x80 begins a block, 0x20 ends it, both together (0xA0) hold a whole one, and
  // 0x40 is a tape mark. The chunks of 10, 10 and 5 bytes join into B25; after a tape mark the
  // previous length is 0.
  const std::string image = Chunk(80, 0, 0xA0) + Chunk(0, 80, 0x40) + Chunk(10, 0, 0x80) +
                            Chunk(10, 10, 0x00) + Chunk(5, 10, 0x20) + Chunk(0, 5, 0x40) +
                            Chunk(0, 0, 0x40);
  // One byte at a time, exactly a header, one byte more, and the whole 147-byte image in one read
  // must give the same events.
  for (const std::size_t step : {1U, 6U, 7U, 4096U}) {
    EXPECT_EQ(Events(image, step), "B80 M B25 M M ") << step;
  }
  EXPECT_EQ(Events(""), "");
}

// The sheet names the methods the image holds its blocks in.
TEST(ImageReader, SaysHowEachBlockWasHeld) {
  for (const Compression method : {Compression::kZlib, Compression::kBzip2}) {
    if (!CompressionAvailable(method)) continue;
    const std::string plain(1000, 'x');
    std::string packed;
    BlockCompressor compressor(method);
    ASSERT_TRUE(compressor.Compress(plain, packed));
    const auto header = EncodeChunkHeader(
        {static_cast<std::uint16_t>(packed.size()), 0,
         static_cast<std::uint8_t>(kBeginOfBlock | kEndOfBlock | CompressionFlags(method)), 0});
    // The second header names the packed size, not the block's 1,000 bytes, because the previous
    // length counts bytes as the image holds them.
    const std::string image = std::string(header.data(), header.size()) + packed +
                              Chunk(80, static_cast<std::uint16_t>(packed.size()), 0xA0);
    MemorySource source(image, 4096);
    ImageReader reader(source);
    const std::optional<TapeEvent> first = reader.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->block, plain);
    EXPECT_EQ(first->compression, method);
    const std::optional<TapeEvent> second = reader.Next();
    ASSERT_TRUE(second);
    // The method belongs to each block: a plain one must not inherit that of the block before it.
    EXPECT_EQ(second->compression, Compression::kNone);
  }
}

// The offset is where the chunk at fault starts, not where reading stopped: after a chunk of 80
// bytes that is 6 + 80 = 86. An image that ends between the chunks of a block gives its own end, 6
// + 10 = 16.
TEST(ImageReader, TellsDamage) {
  const struct {
    std::string image;
    std::string damage;
  } cases[] = {
      {Chunk(80, 0, 0xA0).substr(0, 4), "damaged at byte 0: the image ends inside a chunk header"},
      {Chunk(80, 0, 0xA0).substr(0, 50),
       "damaged at byte 0: the image ends inside a chunk of 80 bytes"},
      {Chunk(80, 0, 0xA0) + Chunk(80, 79, 0xA0),
       "damaged at byte 86: the chunk says the one before it held 79 bytes, not 80"},
      {Chunk(10, 0, 0x80), "damaged at byte 16: the image ends inside a block"},
      {Chunk(10, 0, 0x80) + Chunk(0, 10, 0x40), "damaged at byte 16: a tape mark inside a block"},
      {Chunk(10, 0, 0x80) + Chunk(10, 10, 0xA0),
       "damaged at byte 16: a block begins inside another"},
      {Chunk(10, 0, 0x20), "damaged at byte 0: a chunk outside any block"},
      {Chunk(10, 0, 0x81) + Chunk(10, 10, 0x20),
       "damaged at byte 16: the chunks of one block are compressed differently"},
      {Chunk(10, 0, 0xA3), "damaged at byte 0: an unknown compression"},
      {Chunk(10, 0, 0xA1), CompressionAvailable(Compression::kZlib)
                               ? "damaged at byte 0: a compressed block that does not decompress"
                               : "damaged at byte 0: a compression this build cannot read"},
      {Chunk(3, 0, 0x40), "damaged at byte 0: a tape mark with data"},
      // Offsets and lengths are grouped as in every other message.
      {Chunk(4000, 0, 0xA0) + Chunk(4000, 3999, 0xA0),
       "damaged at byte 4,006: the chunk says the one before it held 3,999 bytes, not 4,000"},
      {Chunk(4000, 0, 0xA0) + Chunk(1200, 4000, 0xA0).substr(0, 100),
       "damaged at byte 4,006: the image ends inside a chunk of 1,200 bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(DamageOf(c.image), c.damage) << c.damage;
}

}  // namespace
}  // namespace lbcv::tape
