// Filling a label from its table, and reading a field back by the same table.
#include "tape/label_layout.h"

#include <stdexcept>

namespace lbcv::tape {

// Writes field values into a blank 80-character label at the places its table gives, and reads one
// field back by the same table. A value that is set but has no place in the layout is ignored. A
// value too long for its field throws, because the replace would otherwise lengthen the label and
// shift the columns behind it.
std::string FillLabel(std::span<const FieldPlace> layout, const LabelValues& values) {
  std::string label(kLabelLength, ' ');
  for (const FieldPlace& place : layout) {
    const std::optional<std::string>& value = values[static_cast<std::size_t>(place.field)];
    if (!value) continue;
    const auto width = static_cast<std::size_t>(place.width);
    if (value->size() > width) {
      throw std::logic_error("label field at column " + std::to_string(place.column) +
                             " too long: " + *value);
    }
    const std::size_t start = static_cast<std::size_t>(place.column - 1);
    const std::size_t pad = width - value->size();
    if (place.kind == FieldKind::kNumber) {
      // In a field of width 6 the value 42 becomes 000042.
      label.replace(start, width, std::string(pad, '0') + *value);
    } else {
      label.replace(start, value->size(), *value);
    }
  }
  return label;
}

// A blank field, or one past the end of a short label, gives an empty string, which callers can
// tell from none, a field the layout lacks.
std::optional<std::string> ReadField(std::string_view label, std::span<const FieldPlace> layout,
                                     LabelField field) {
  for (const FieldPlace& place : layout) {
    if (place.field != field) continue;
    const auto start = static_cast<std::size_t>(place.column - 1);
    if (start >= label.size()) return std::string();
    std::string_view text = label.substr(start, static_cast<std::size_t>(place.width));
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string();
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
  }
  return std::nullopt;
}

}  // namespace lbcv::tape
