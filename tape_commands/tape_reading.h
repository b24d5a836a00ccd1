// `lbcv-records tape-list` and `tape-get`: a tape image read back, as the
// transmittal sheet a receiver asks for, or one data set as a record file.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "console/ending.h"
#include "files/system_calls.h"
#include "records/text_encoding.h"
#include "tape/code_page.h"

namespace lbcv::tape {

// How tape-list writes the sheet.
struct TapeListFormat {
  bool json = false;
  // The page of the data's EBCDIC, which no label records: the one it is
  // read in and the sheet names.
  CodePage page = CodePage037();
  records::TextEncoding encoding = records::TextEncoding::kAscii;  // of the text sheet
};

// Writes the transmittal sheet of the volume on `out`; status 0, or 1 for an
// image that is damaged or cannot be read (told on `err`, after the sheet of
// what was read before); or the ending signal noted between two blocks.
Ending RunTapeList(const std::string& image, SystemCalls& system, std::ostream& out,
                   std::ostream& err, const TapeListFormat& format = {});

// Writes data set `number` (from 1) of `image` to `output` ("-": standard
// output) in ISO 8859-1, EBCDIC data read in `page`, through the one named
// output of every command; status 0, 1 for a damaged image or no such data
// set, 2 for an output refused (a terminal, the image itself), 3 when the
// output cannot be written; or the ending signal noted between two blocks. A
// run that does not end with 0 leaves a file that was OUTPUT as it was.
Ending RunTapeGet(const std::string& image, std::int64_t number, const std::string& output,
                  SystemCalls& system, std::ostream& err, const CodePage& page = CodePage037());

}  // namespace lbcv::tape
