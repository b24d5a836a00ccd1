// The glyphs of the IBM PC character set (code page 437), so that the bytes of
// the program's texts that are not printable ASCII can still be shown on a
// UTF-8 terminal as the PC screen showed them, and never as controls.
#pragma once

#include <string_view>

namespace lbcv {

// The UTF-8 text of the glyph that code page 437 shows for the byte: the byte
// itself for printable ASCII (32 to 126), a blank for 0, the PC's symbols
// (☺ ♥ ♪ ► ...) for 1 to 31, ⌂ for 127, and the accented letters, box
// drawing and mathematical signs for 128 to 255.
std::string_view Cp437Glyph(unsigned char byte);

}  // namespace lbcv
