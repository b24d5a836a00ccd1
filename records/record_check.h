// What a label record file must hold, record by record: its layout, found
// from the first record or given, and the first fault of a record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lbcv::records {

struct RecordLayout {
  std::int64_t maxLineLength = 0;
  bool lineEnds = false;  // CR LF after every record, as the converter's debug mode writes

  std::int64_t RecordLength() const;
  // From the start of one record to the start of the next.
  std::int64_t Stride() const { return RecordLength() + (lineEnds ? 2 : 0); }
};

// The layout, or why the file cannot be a label record file.
struct LayoutGuess {
  std::optional<RecordLayout> layout;
  std::string problem;
};

// How many bytes of the file's start DetectLayout wants: the longest record
// the converter writes and its line end.
std::size_t LayoutProbeLength();

// Finds MaxLineLength and the line ends from the file's first bytes `start`
// (non-empty; LayoutProbeLength() of them, or the whole file when shorter).
// `givenLength` overrides the length found from the group separators; the
// file size, when known, decides between lengths that a line holding a
// character 29 makes possible.
LayoutGuess DetectLayout(std::string_view start, std::optional<std::uint64_t> fileSize,
                         std::optional<std::int64_t> givenLength);

// The first fault of record `number` (from 1), whose bytes are `record`:
// Stride() of them, or fewer when the file ends inside it. None when the
// record is sound.
std::optional<std::string> FindRecordFault(std::string_view record, std::int64_t number,
                                           const RecordLayout& layout);

// A text for a message: in double quotes, with control characters, quotes
// and backslashes written as escapes.
std::string Quoted(std::string_view bytes);

// Appends the byte as \xhh, in lower-case hex: how the messages and `show`
// write a byte that must not reach the terminal as it is.
void AppendHexEscape(std::string& out, unsigned char byte);

}  // namespace lbcv::records
