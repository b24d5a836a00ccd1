// Label text for the terminal: the encoding a locale name gives, and every
// byte as each encoding writes it.
#include "records/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace lbcv::records {
namespace {

TEST(EncodingOfLocale, ReadsTheCodesetFromTheName) {
  const struct {
    const char* locale;
    TextEncoding encoding;
  } cases[] = {
      {"C.UTF-8", TextEncoding::kUtf8},
      {"en_US.UTF-8", TextEncoding::kUtf8},
      {"de_DE.utf8", TextEncoding::kUtf8},
      {"sr_RS.UTF-8@latin", TextEncoding::kUtf8},
      {"fr_FR.ISO-8859-1", TextEncoding::kLatin1},
      {"fr_FR.iso88591@euro", TextEncoding::kLatin1},
      {"fr_FR.ISO_8859-1", TextEncoding::kLatin1},
      {"fr_FR.ISO-8859-15", TextEncoding::kAscii},
      {"ru_RU.KOI8-R", TextEncoding::kAscii},
      {"en_US", TextEncoding::kAscii},
      {"de_DE@euro", TextEncoding::kAscii},
      {"C", TextEncoding::kAscii},
      {"POSIX", TextEncoding::kAscii},
      {"", TextEncoding::kAscii},
      {"en_US.", TextEncoding::kAscii},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodingOfLocale(c.locale), c.encoding) << c.locale;
}

std::string Hex(unsigned byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

// Every byte: the controls C0, DEL and C1 escaped in every encoding, the
// printable ASCII as it is, 0xa0 to 0xff by the encoding.
TEST(AppendLabelText, WritesEveryByteByItsEncoding) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    std::string utf8;
    std::string latin1;
    std::string ascii;
    AppendLabelText(utf8, text, TextEncoding::kUtf8);
    AppendLabelText(latin1, text, TextEncoding::kLatin1);
    AppendLabelText(ascii, text, TextEncoding::kAscii);
    if (byte < 32 || (byte >= 127 && byte < 160)) {
      EXPECT_EQ(utf8, Hex(byte));
      EXPECT_EQ(latin1, Hex(byte));
      EXPECT_EQ(ascii, Hex(byte));
    } else if (byte < 127) {
      EXPECT_EQ(utf8, text);
      EXPECT_EQ(latin1, text);
      EXPECT_EQ(ascii, text);
    } else {
      // U+00A0 to U+00FF: 110000xx 10xxxxxx.
      EXPECT_EQ(utf8, std::string({static_cast<char>(0xc0 + (byte >> 6)),
                                   static_cast<char>(0x80 + byte % 64)}))
          << byte;
      EXPECT_EQ(latin1, text);
      EXPECT_EQ(ascii, Hex(byte));
    }
  }
  std::string out = "> ";
  AppendLabelText(out,
                  "Z\xfcrich \x9b"
                  "2J\xe9",
                  TextEncoding::kUtf8);
  EXPECT_EQ(out, "> Z\xc3\xbcrich \\x9b2J\xc3\xa9");
}

}  // namespace
}  // namespace lbcv::records
