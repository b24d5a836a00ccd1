// Format templates: literal text with numeric fields ("###,.##") and string
// fields ("\  \"), into which values are set right- or left-aligned, with
// thousands separators, fixed decimals and the "%" overflow form.
//
// A template is parsed once into its pieces and then applied to values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lbcv {

using FieldValue = std::variant<std::int64_t, double, std::string_view>;

class FormatTemplate {
 public:
  explicit FormatTemplate(std::string_view text);

  // Appends the template with the values set into its fields, in field order
  // (no line end). Numbers go to numeric fields, texts to string fields; a
  // value of the other kind raises "Type mismatch". The output ends at the
  // first field that has no value left; values beyond the last field are unused.
  void Format(std::string& out, std::span<const FieldValue> values) const;
  std::string Format(std::span<const FieldValue> values) const;

 private:
  struct Piece {
    enum class Kind { Literal, Number, String } kind;
    std::string literal;       // Kind::Literal
    int integerPositions = 0;  // Kind::Number: every "#" and "," before the "."
    int decimals = 0;          // Kind::Number: the "#" after the "."
    bool hasPoint = false;
    bool grouping = false;  // a "," in the integer part
    int width = 0;          // Kind::String: spaces + 2
  };
  std::vector<Piece> pieces_;
};

}  // namespace lbcv
