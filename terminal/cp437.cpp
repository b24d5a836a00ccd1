// The code page 437 glyph table: the symbols of the PC's control bytes and its
// upper half, as UTF-8 texts.
#include "terminal/cp437.h"

#include <array>

namespace lbcv {

namespace {

// Bytes 0 to 31: the PC showed a symbol for each (0 shows as a blank).
constexpr std::array<std::string_view, 32> kLowGlyphs{
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

// Byte 127 is the house.
constexpr std::string_view kDeleteGlyph = "⌂";

// Bytes 128 to 255; 255 is the non-breaking space, which shows as a blank.
constexpr std::array<std::string_view, 128> kHighGlyphs{
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
};

constexpr std::string_view kPrintableAscii =
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
static_assert(kPrintableAscii.size() == 95);

}  // namespace

std::string_view Cp437Glyph(unsigned char byte) {
  if (byte < 32) return kLowGlyphs[byte];
  if (byte < 127) return kPrintableAscii.substr(byte - 32u, 1);
  if (byte == 127) return kDeleteGlyph;
  return kHighGlyphs[byte - 128u];
}

}  // namespace lbcv
