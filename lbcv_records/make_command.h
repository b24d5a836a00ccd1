// The row of make: a label print file converted into a label record file.
#pragma once

#include "lbcv_records/command_table.h"

namespace lbcv::cli {

const CommandRow& MakeCommand();

}  // namespace lbcv::cli
