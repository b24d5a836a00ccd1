// The rows of check, show and csv: the record-file tools over a label record
// file, read front to back.
#pragma once

#include "lbcv_records/command_table.h"

namespace lbcv::cli {

const CommandRow& CheckCommand();
const CommandRow& ShowCommand();
const CommandRow& CsvCommand();

}  // namespace lbcv::cli
