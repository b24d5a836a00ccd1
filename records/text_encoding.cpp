// Label text for the terminal: the locale's codeset read from its name, so
// that a locale that is named but not installed still counts.
#include "records/text_encoding.h"

#include <cstdlib>

#include "records/record_check.h"

namespace lbcv::records {

TextEncoding EncodingOfLocale(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return TextEncoding::kAscii;
  const std::string_view codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
  // "UTF-8", "utf8" and "ISO-8859-1", "iso88591" are the same codesets.
  std::string name;
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (name == "utf8") return TextEncoding::kUtf8;
  if (name == "iso88591") return TextEncoding::kLatin1;
  return TextEncoding::kAscii;
}

TextEncoding EncodingOfEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return EncodingOfLocale(value);
  }
  return TextEncoding::kAscii;
}

void AppendLabelText(std::string& out, std::string_view text, TextEncoding encoding) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || (byte >= 127 && byte < 160) ||
        (byte >= 160 && encoding == TextEncoding::kAscii)) {
      AppendHexEscape(out, byte);
    } else if (byte >= 160 && encoding == TextEncoding::kUtf8) {
      out += static_cast<char>(0xc0 | byte >> 6);
      out += static_cast<char>(0x80 | (byte & 0x3f));
    } else {
      out += c;
    }
  }
}

}  // namespace lbcv::records
