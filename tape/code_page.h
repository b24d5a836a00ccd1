// EBCDIC code pages: a page is a table of 256 bytes each way between the
// records' ISO 8859-1 and the EBCDIC that an IBM site reads. Code page 037
// is built in (the labels are always in it); any other single-byte page is
// built once from the C library's iconv. Translation in place or into a new
// text.
#pragma once

#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lbcv::tape {

struct CodePage {
  std::string name;                           // as the transmittal sheet shows it: "IBM-273"
  std::array<unsigned char, 256> toEbcdic;    // indexed by the ISO 8859-1 byte
  std::array<unsigned char, 256> fromEbcdic;  // indexed by the EBCDIC byte
};

// A page that cannot carry the records: its message names the page and why.
class CodePageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// IBM's US and Canadian EBCDIC, in which labels are written and read.
const CodePage& CodePage037();

// The page `name`: "IBM273", "IBM-273", "ibm273", "CP273" or "273" (the
// number with or without its leading zeros: "37" is IBM-037). Throws
// CodePageError when iconv does not know it, when it leaves an ISO 8859-1
// character without a place (naming the first), when two characters share
// a byte, or when it moves the group or record separator (0x1D, 0x1E).
CodePage LoadCodePage(std::string_view name);

// The page `name` of the table `toEbcdic` (indexed by the ISO 8859-1 byte),
// checked as LoadCodePage checks iconv's: one byte for each character, the
// separators in their places; throws CodePageError.
CodePage PageOfTable(std::string name, const std::array<unsigned char, 256>& toEbcdic);

void ToEbcdicInPlace(const CodePage& page, std::span<char> bytes);
void FromEbcdicInPlace(const CodePage& page, std::span<char> bytes);
std::string ToEbcdic(const CodePage& page, std::string_view text);
std::string FromEbcdic(const CodePage& page, std::string_view bytes);
// Writes `text` in `page` at `out` (text.size() bytes): one pass, for the
// data of a volume.
void CopyToEbcdic(const CodePage& page, std::string_view text, char* out);

}  // namespace lbcv::tape
