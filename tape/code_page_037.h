// Code page 037: translating between the records' ISO 8859-1 bytes and the
// EBCDIC that an IBM site reads, in place or into a new text.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lbcv::tape {

void ToEbcdicInPlace(std::span<char> bytes);
void FromEbcdicInPlace(std::span<char> bytes);
std::string ToEbcdic(std::string_view text);
std::string FromEbcdic(std::string_view bytes);
// Writes `text` in EBCDIC at `out` (text.size() bytes): one pass, for the
// data of a volume.
void CopyToEbcdic(std::string_view text, char* out);

}  // namespace lbcv::tape
