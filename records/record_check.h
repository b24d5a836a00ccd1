// What a label record file must hold, record by record: the layouts its
// first record allows (or the one given), and the first fault of a record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lbcv::records {

struct RecordLayout {
  std::int64_t maxLineLength = 0;
  bool lineEnds = false;  // CR LF after every record, as the converter's debug mode writes

  std::int64_t RecordLength() const;
  // From the start of one record to the start of the next.
  std::int64_t Stride() const { return RecordLength() + (lineEnds ? 2 : 0); }
};

// The layouts a file may have, shortest MaxLineLength first; none, and why
// the file cannot be a label record file.
struct LayoutCandidates {
  std::vector<RecordLayout> layouts;
  std::string problem;
};

// How many bytes of the file's start FindLayoutCandidates wants: the longest
// record the converter writes and its line end.
std::size_t LayoutProbeLength();

// The layouts that the file's first bytes `start` allow (non-empty;
// LayoutProbeLength() of them, or the whole file when shorter): every
// MaxLineLength whose 8 group separators stand in the first record, which it
// reads as sound, and behind which `start` begins as record 2 does, if it
// goes on; each with the line ends seen behind that record. Where there is
// none, the one length whose fault the check of the first record will name.
// A label line may hold characters 29 and 30 of its own, so more than one
// length may fit; only the records that follow tell them apart.
// `givenLength` is the one layout when given.
LayoutCandidates FindLayoutCandidates(std::string_view start,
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
