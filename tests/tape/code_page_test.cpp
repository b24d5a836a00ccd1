// Code pages: 037 against points of IBM's published table and, with the
// pages built from iconv, against the C library's own converters byte for
// byte, both ways; the names a page is asked for by; the pages refused; and
// the eight-blanks-at-a-time copy against the plain translation. The tests
// that call iconv are the CodePageIconv suite (a cross build's C library
// ships no converters).
#include "tape/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <set>
#include <string>

namespace lbcv::tape {
namespace {

std::string AllBytes() {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  return all;
}

// `text` through the C library's converter from `from` to `to`; none when
// it refuses any byte.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& text) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = text;
  std::string out(text.size() * 4, '\0');
  char* inPointer = in.data();
  char* outPointer = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

std::string Bytes(std::initializer_list<unsigned char> bytes) {
  std::string text;
  for (const unsigned char byte : bytes) text += static_cast<char>(byte);
  return text;
}

TEST(CodePage037, KnownPoints) {
  const struct {
    unsigned char latin1;
    unsigned char ebcdic;
  } cases[] = {{' ', 0x40},  {'A', 0xC1},  {'I', 0xC9},  {'J', 0xD1},  {'S', 0xE2},  {'Z', 0xE9},
               {'a', 0x81},  {'z', 0xA9},  {'0', 0xF0},  {'9', 0xF9},  {'.', 0x4B},  {',', 0x6B},
               {'$', 0x5B},  {'#', 0x7B},  {'@', 0x7C},  {'[', 0xBA},  {']', 0xBB},  {'^', 0xB0},
               {'!', 0x5A},  {'|', 0x4F},  {0x1D, 0x1D}, {0x1E, 0x1E}, {0x0D, 0x0D}, {0x0A, 0x25},
               {0xA2, 0x4A}, {0xAC, 0x5F}, {0xE9, 0x51}, {0xFF, 0xDF}};
  for (const auto& c : cases) {
    EXPECT_EQ(CodePage037().toEbcdic[c.latin1], c.ebcdic) << static_cast<int>(c.latin1);
  }
  EXPECT_EQ(CodePage037().name, "IBM-037");
}

TEST(CodePage037, IsABijectionThatComesBack) {
  const std::string ebcdic = ToEbcdic(CodePage037(), AllBytes());
  EXPECT_EQ(std::set<char>(ebcdic.begin(), ebcdic.end()).size(), 256U);
  EXPECT_EQ(FromEbcdic(CodePage037(), ebcdic), AllBytes());
}

// Lines padded with blanks: runs of 8 and more at every offset and length,
// in a page whose blank is not 037's, so that the blank word is the page's.
TEST(CopyToEbcdic, IsThePlainTranslationAtEveryOffset) {
  CodePage odd = CodePage037();
  std::swap(odd.toEbcdic[' '], odd.toEbcdic['A']);
  const std::string text = "AB" + std::string(21, ' ') + "x y" + std::string(9, ' ') + "\x1E\xE9";
  for (const CodePage* page : {&CodePage037(), static_cast<const CodePage*>(&odd)}) {
    for (std::size_t start = 0; start < text.size(); ++start) {
      for (std::size_t length = 0; start + length <= text.size(); ++length) {
        const std::string_view part = std::string_view(text).substr(start, length);
        std::string out(length, '\0');
        CopyToEbcdic(*page, part, out.data());
        ASSERT_EQ(out, ToEbcdic(*page, part)) << page->name << " " << start << " " << length;
      }
    }
  }
}

// A table is a page when it gives each character its own byte and leaves
// the group and record separators where they are.
TEST(PageOfTable, RefusesWhatTheRecordsCannotCrossBy) {
  const std::array<unsigned char, 256>& good = CodePage037().toEbcdic;
  const CodePage page = PageOfTable("IBM-037", good);
  EXPECT_EQ(page.fromEbcdic, CodePage037().fromEbcdic);
  const auto refusal = [](std::array<unsigned char, 256> table) {
    try {
      PageOfTable("IBM-X", table);
    } catch (const CodePageError& error) {
      return std::string(error.what());
    }
    return std::string("taken");
  };
  auto shared = good;
  shared['b'] = shared['a'];
  EXPECT_EQ(refusal(shared),
            "code page IBM-X gives ISO 8859-1 characters 0x61 and 0x62 the same "
            "byte 0x81");
  for (const int separator : {0x1D, 0x1E}) {
    auto moved = good;
    std::swap(moved[static_cast<std::size_t>(separator)], moved[0x1F]);
    EXPECT_EQ(refusal(moved), std::string("code page IBM-X moves the ") +
                                  (separator == 0x1D ? "group" : "record") + " separator 0x" +
                                  (separator == 0x1D ? "1D" : "1E") +
                                  " to 0x1F: the records need it in its place");
  }
}

TEST(CodePageIconv, Page037IsTheCLibrarysIbm037ForEveryByte) {
  const std::optional<std::string> expected = Iconv("IBM037", "ISO-8859-1", AllBytes());
  ASSERT_TRUE(expected) << "the C library has no IBM037 converter";
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(CodePage037().toEbcdic[static_cast<std::size_t>(byte)],
              static_cast<unsigned char>((*expected)[static_cast<std::size_t>(byte)]))
        << "ISO 8859-1 byte " << byte;
  }
}

TEST(CodePageIconv, EachPageIsTheCLibrarysConverterForEveryByteBothWays) {
  for (const char* name : {"IBM037", "IBM1047", "IBM500", "IBM273", "IBM277", "IBM278", "IBM280",
                           "IBM284", "IBM297", "IBM871"}) {
    const CodePage page = LoadCodePage(name);
    EXPECT_EQ(page.name, "IBM-" + std::string(name).substr(3));
    const std::optional<std::string> to = Iconv(name, "ISO-8859-1", AllBytes());
    const std::optional<std::string> from = Iconv("ISO-8859-1", name, AllBytes());
    ASSERT_TRUE(to && from) << name;
    ASSERT_EQ(to->size(), 256U) << name;
    ASSERT_EQ(from->size(), 256U) << name;
    for (std::size_t byte = 0; byte < 256; ++byte) {
      EXPECT_EQ(page.toEbcdic[byte], static_cast<unsigned char>((*to)[byte]))
          << name << " " << byte;
      EXPECT_EQ(page.fromEbcdic[byte], static_cast<unsigned char>((*from)[byte]))
          << name << " " << byte;
    }
  }
}

TEST(CodePageIconv, GermanAddressIn273) {
  const CodePage page = LoadCodePage("IBM273");
  // "Ä Ö Ü ß @ ä ö ü" in ISO 8859-1, and as IBM's table for 273 places them.
  const std::string address =
      Bytes({0xC4, ' ', 0xD6, ' ', 0xDC, ' ', 0xDF, ' ', '@', ' ', 0xE4, ' ', 0xF6, ' ', 0xFC});
  const std::string ebcdic = ToEbcdic(page, address);
  EXPECT_EQ(ebcdic, Bytes({0x4A, 0x40, 0xE0, 0x40, 0x5A, 0x40, 0xA1, 0x40, 0xB5, 0x40, 0xC0, 0x40,
                           0x6A, 0x40, 0xD0}));
  EXPECT_EQ(Iconv("ISO-8859-1", "IBM273", ebcdic), address);
  // 037 puts them elsewhere: the reason for the page.
  EXPECT_NE(ToEbcdic(CodePage037(), address), ebcdic);
}

TEST(CodePageIconv, NamesTheSamePageInEachForm) {
  const CodePage page = LoadCodePage("IBM273");
  for (const char* name : {"IBM-273", "ibm273", "Cp273", "IBM_273", "273", "0273"}) {
    const CodePage other = LoadCodePage(name);
    EXPECT_EQ(other.name, "IBM-273") << name;
    EXPECT_EQ(other.toEbcdic, page.toEbcdic) << name;
  }
  for (const char* name : {"37", "037", "IBM37", "IBM-037"}) {
    const CodePage other = LoadCodePage(name);
    EXPECT_EQ(other.name, "IBM-037") << name;
    EXPECT_EQ(other.toEbcdic, CodePage037().toEbcdic) << name;
  }
}

TEST(CodePageIconv, RefusesAPageThatCannotCarryTheRecords) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"IBM285", "code page IBM-285 has no place for ISO 8859-1 character 0xAF"},
      {"IBM1140", "code page IBM-1140 has no place for ISO 8859-1 character 0xA4"},
      {"IBM1149", "code page IBM-1149 has no place for ISO 8859-1 character 0xA4"},
      {"IBM99999", "code page IBM-99999 is not one that iconv converts to"},
      // A double-byte page: some characters take two bytes or more in it.
      {"IBM930", "code page IBM-930 is not a single-byte page"},
      {"EBCDIC-US", "'EBCDIC-US' is no code page name: give its number, as IBM273, IBM-273 or 273"},
      {"IBM", "'IBM' is no code page name: give its number, as IBM273, IBM-273 or 273"},
      {"", "'' is no code page name: give its number, as IBM273, IBM-273 or 273"},
      {"IBM-27 3", "'IBM-27 3' is no code page name: give its number, as IBM273, IBM-273 or 273"},
  };
  for (const auto& c : cases) {
    try {
      LoadCodePage(c.name);
      ADD_FAILURE() << c.name << " was taken";
    } catch (const CodePageError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace lbcv::tape
