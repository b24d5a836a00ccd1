// How `show` writes label text, and `tape-list` label fields, for the
// terminal they are read on: the labels are 8-bit text, read as ISO 8859-1,
// and the locale says which characters the terminal can show.
#pragma once

#include <string>
#include <string_view>

namespace lbcv::records {

enum class TextEncoding {
  kUtf8,    // the letters from 0xa0 on as UTF-8
  kLatin1,  // the letters from 0xa0 on as they are
  kAscii,   // the letters from 0xa0 on as \xhh: nothing else is sure to show
};

// The encoding of a locale name such as "de_DE.UTF-8", "C.utf8",
// "fr_FR.ISO-8859-1@euro"; by its codeset, and ASCII where none is named.
TextEncoding EncodingOfLocale(std::string_view locale);

// The encoding of the locale that LC_ALL, LC_CTYPE or LANG names (the first
// of them that is set and not empty), as setlocale would pick it.
TextEncoding EncodingOfEnvironment();

// Appends `text` in `encoding`: every control character (below 32, 127 and
// the C1 controls 0x80 to 0x9f, which a terminal may act on) as \xhh, so
// that nothing in a file can drive the terminal.
void AppendLabelText(std::string& out, std::string_view text, TextEncoding encoding);

}  // namespace lbcv::records
