// `lbcv-records tape`: the record files become the data sets of one volume,
// in an AWSTAPE or HET image written through the one named output of every
// command (a file replaced only when the image is whole), or on a tape drive.
#pragma once

#include <ostream>

#include "console/ending.h"
#include "files/system_calls.h"
#include "tape_commands/tape_options.h"

namespace lbcv::tape {

// Writes the volume; problems go to `err` in the GNU form. A failed run
// leaves no image, and an image that was there before unchanged.
Ending RunTape(const TapeOptions& options, SystemCalls& system, std::ostream& err);

}  // namespace lbcv::tape
