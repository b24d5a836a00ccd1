// The rows of tape, tape-list and tape-get: record files to a tape image or
// drive, and back.
#pragma once

#include "lbcv_records/command_table.h"

namespace lbcv::cli {

const CommandRow& TapeCommand();
const CommandRow& TapeListCommand();
const CommandRow& TapeGetCommand();

}  // namespace lbcv::cli
