// Code page 037, the EBCDIC of IBM's US and Canadian systems, as a table over
// ISO 8859-1, and the other pages as iconv gives them: one byte for one byte
// both ways, the control characters included, so that a record's group and
// record separators survive the trip.
#include "tape/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace lbcv::tape {

namespace {

// Indexed by the ISO 8859-1 byte. Built in rather than taken from iconv, so
// that labels are read and written where the C library has no converters.
constexpr std::array<unsigned char, 256> k037 = {
    0x00, 0x01, 0x02, 0x03, 0x37, 0x2D, 0x2E, 0x2F, 0x16, 0x05, 0x25, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x3C, 0x3D, 0x32, 0x26, 0x18, 0x19, 0x3F, 0x27, 0x1C, 0x1D, 0x1E, 0x1F,
    0x40, 0x5A, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B, 0x60, 0x4B, 0x61,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x5E, 0x4C, 0x7E, 0x6E, 0x6F,
    0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6,
    0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xBA, 0xE0, 0xBB, 0xB0, 0x6D,
    0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xC0, 0x4F, 0xD0, 0xA1, 0x07,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x15, 0x06, 0x17, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x09, 0x0A, 0x1B,
    0x30, 0x31, 0x1A, 0x33, 0x34, 0x35, 0x36, 0x08, 0x38, 0x39, 0x3A, 0x3B, 0x04, 0x14, 0x3E, 0xFF,
    0x41, 0xAA, 0x4A, 0xB1, 0x9F, 0xB2, 0x6A, 0xB5, 0xBD, 0xB4, 0x9A, 0x8A, 0x5F, 0xCA, 0xAF, 0xBC,
    0x90, 0x8F, 0xEA, 0xFA, 0xBE, 0xA0, 0xB6, 0xB3, 0x9D, 0xDA, 0x9B, 0x8B, 0xB7, 0xB8, 0xB9, 0xAB,
    0x64, 0x65, 0x62, 0x66, 0x63, 0x67, 0x9E, 0x68, 0x74, 0x71, 0x72, 0x73, 0x78, 0x75, 0x76, 0x77,
    0xAC, 0x69, 0xED, 0xEE, 0xEB, 0xEF, 0xEC, 0xBF, 0x80, 0xFD, 0xFE, 0xFB, 0xFC, 0xAD, 0xAE, 0x59,
    0x44, 0x45, 0x42, 0x46, 0x43, 0x47, 0x9C, 0x48, 0x54, 0x51, 0x52, 0x53, 0x58, 0x55, 0x56, 0x57,
    0x8C, 0x49, 0xCD, 0xCE, 0xCB, 0xCF, 0xCC, 0xE1, 0x70, 0xDD, 0xDE, 0xDB, 0xDC, 0x8D, 0x8E, 0xDF,
};

// Both separators keep their ISO 8859-1 value in a usable page: k037 maps 0x1D to 0x1D and 0x1E to
// 0x1E, and PageOfTable refuses a table that does otherwise.
constexpr unsigned char kGroupSeparator = 0x1D;
constexpr unsigned char kRecordSeparator = 0x1E;

// Turns the table round: k037 holds 0xC1 at index 0x41, so the result holds 0x41 at index 0xC1.
// This is a true inverse only when no value occurs twice; of two equal entries the later index
// would win, and a value that never occurs would leave its place at 0. PageOfTable therefore looks
// for duplicates before it calls this.
constexpr std::array<unsigned char, 256> Inverse(const std::array<unsigned char, 256>& table) {
  std::array<unsigned char, 256> inverse{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    inverse[table[byte]] = static_cast<unsigned char>(byte);
  }
  return inverse;
}

std::string Hex(unsigned byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// Changes ASCII letters only, whatever the locale, which is enough to match the prefixes.
char Upper(char character) {
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                              : character;
}

// The page's number, without leading zeros, from "IBM273", "IBM-273", "CP273" or "273".
std::string PageNumber(std::string_view name) {
  std::string_view rest = name;
  // At most one prefix is taken off, in either case of letters, since the loop stops at the first
  // match.
  for (const std::string_view prefix : {"IBM", "CP"}) {
    if (rest.size() >= prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), rest.begin(),
                   [](char wanted, char given) { return wanted == Upper(given); })) {
      rest.remove_prefix(prefix.size());
      // A hyphen or underscore is dropped only behind a prefix, so "IBM-273" passes while "-273"
      // fails the digit check.
      if (!rest.empty() && (rest.front() == '-' || rest.front() == '_')) rest.remove_prefix(1);
      break;
    }
  }
  // The limit of five digits counts leading zeros too.
  const bool digits = !rest.empty() && rest.size() <= 5 &&
                      rest.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits) {
    throw CodePageError("'" + std::string(name) +
                        "' is no code page name: give its number, as IBM273, IBM-273 or 273");
  }
  // At least one digit stays: "037" gives "37", and for "000" the search finds nothing, so the
  // minimum is size - 1 = 2 and "0" is left.
  rest.remove_prefix(std::min(rest.find_first_not_of('0'), rest.size() - 1));
  return std::string(rest);
}

// An iconv descriptor closed when done with.
class Converter {
 public:
  // iconv_open takes the target first, then the source. Copying is deleted because two owners
  // would close the same descriptor twice.
  Converter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {}
  ~Converter() {
    if (IsOpen()) iconv_close(descriptor_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool IsOpen() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }
  // The bytes `byte` becomes; none when the page has no place for it.
  std::optional<std::string> Convert(unsigned char byte) {
    char in = static_cast<char>(byte);
    // Room for more than one byte, so that LoadCodePage can see from the size that a page is not
    // single-byte.
    char out[8];
    char* inPointer = &in;
    char* outPointer = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    // Puts the descriptor back into its initial state, so that no byte's result depends on the one
    // converted before it or on a failed call.
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(descriptor_, &inPointer, &inLeft, &outPointer, &outLeft) ==
        static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    return std::string(out, static_cast<std::size_t>(outPointer - out));
  }

 private:
  iconv_t descriptor_;
};

void Translate(std::span<char> bytes, const std::array<unsigned char, 256>& table) {
  // The cast to unsigned char comes first because a plain char may be signed, and a byte from 0x80
  // on would then be a negative index.
  for (char& byte : bytes) byte = static_cast<char>(table[static_cast<unsigned char>(byte)]);
}

}  // namespace

const CodePage& CodePage037() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const CodePage page{"IBM-037", k037, Inverse(k037)};
  return page;
}

CodePage PageOfTable(std::string name, const std::array<unsigned char, 256>& toEbcdic) {
  // For each EBCDIC byte, the ISO 8859-1 byte that claimed it, or -1 while it is free. 256 inputs
  // that claim 256 different bytes use every one, so a table that passes the loop can be inverted
  // without gaps.
  std::array<int, 256> owner;
  owner.fill(-1);
  for (unsigned byte = 0; byte < 256; ++byte) {
    const unsigned char ebcdic = toEbcdic[byte];
    if (owner[ebcdic] >= 0) {
      throw CodePageError("code page " + name + " gives ISO 8859-1 characters " +
                          Hex(static_cast<unsigned>(owner[ebcdic])) + " and " + Hex(byte) +
                          " the same byte " + Hex(ebcdic));
    }
    owner[ebcdic] = static_cast<int>(byte);
  }
  for (const unsigned char separator : {kGroupSeparator, kRecordSeparator}) {
    if (toEbcdic[separator] != separator) {
      throw CodePageError("code page " + name + " moves the " +
                          (separator == kGroupSeparator ? "group" : "record") + " separator " +
                          Hex(separator) + " to " + Hex(toEbcdic[separator]) +
                          ": the records need it in its place");
    }
  }
  return CodePage{std::move(name), toEbcdic, Inverse(toEbcdic)};
}

CodePage LoadCodePage(std::string_view name) {
  const std::string number = PageNumber(name);
  // Pads to three digits for both iconv and the messages: "37" becomes "037", hence "IBM037" and
  // "IBM-037", while "1047" stays as it is.
  const std::string padded = std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
  const std::string shown = "IBM-" + padded;
  Converter converter(("IBM" + padded).c_str(), "ISO-8859-1");
  if (!converter.IsOpen()) {
    throw CodePageError("code page " + shown + " is not one that iconv converts to");
  }
  std::array<unsigned char, 256> toEbcdic{};
  // Asks for all 256 bytes one by one; a single byte without a one-byte result rejects the page.
  for (unsigned byte = 0; byte < 256; ++byte) {
    const std::optional<std::string> converted =
        converter.Convert(static_cast<unsigned char>(byte));
    if (!converted) {
      throw CodePageError("code page " + shown + " has no place for ISO 8859-1 character " +
                          Hex(byte));
    }
    if (converted->size() != 1) {
      throw CodePageError("code page " + shown + " is not a single-byte page");
    }
    toEbcdic[byte] = static_cast<unsigned char>(converted->front());
  }
  // iconv's answers alone do not prove the mapping one-to-one or the separators unmoved, so the
  // table still goes through PageOfTable.
  return PageOfTable(shown, toEbcdic);
}

void ToEbcdicInPlace(const CodePage& page, std::span<char> bytes) {
  Translate(bytes, page.toEbcdic);
}

void FromEbcdicInPlace(const CodePage& page, std::span<char> bytes) {
  Translate(bytes, page.fromEbcdic);
}

std::string ToEbcdic(const CodePage& page, std::string_view text) {
  std::string bytes(text);
  ToEbcdicInPlace(page, std::span<char>(bytes));
  return bytes;
}

std::string FromEbcdic(const CodePage& page, std::string_view bytes) {
  std::string text(bytes);
  FromEbcdicInPlace(page, std::span<char>(text));
  return text;
}

// The records' lines are padded with blanks: eight of them at a time are
// one compare and one store.
void CopyToEbcdic(const CodePage& page, std::string_view text, char* out) {
  // All eight bytes are equal, so the compare holds in either byte order.
  constexpr std::uint64_t kBlanks = 0x2020202020202020;
  // The multiplication copies the page's blank into each byte of the word: 0x40 becomes
  // 0x4040404040404040. No byte carries into the next, as the factor is at most 0xFF.
  const std::uint64_t ebcdicBlanks = page.toEbcdic[' '] * std::uint64_t{0x0101010101010101};
  const std::array<unsigned char, 256>& table = page.toEbcdic;
  const char* in = text.data();
  const char* const end = in + text.size();
  // `out` needs room for text.size() bytes, and no terminator is written. A text of 20 bytes takes
  // two rounds here and leaves four bytes to the last loop.
  while (end - in >= 8) {
    std::uint64_t word = 0;
    // memcpy, because neither `in` nor `out` need be aligned for a 64-bit access.
    std::memcpy(&word, in, sizeof word);
    if (word == kBlanks) {
      std::memcpy(out, &ebcdicBlanks, sizeof ebcdicBlanks);
    } else {
      for (int i = 0; i < 8; ++i)
        out[i] = static_cast<char>(table[static_cast<unsigned char>(in[i])]);
    }
    in += 8;
    out += 8;
  }
  while (in < end) *out++ = static_cast<char>(table[static_cast<unsigned char>(*in++)]);
}

}  // namespace lbcv::tape
