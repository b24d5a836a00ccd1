// lbcv-records: the commands of the command table (command_table.h) over
// label record files and tape images; see records_cli.h.
#include <iostream>
#include <string_view>
#include <vector>

#include "files/system_calls.h"
#include "lbcv_records/records_cli.h"
#include "posix/standard_descriptors.h"

int main(int argc, char** argv) {
  // Before anything is opened, which would take a closed standard stream's number.
  lbcv::OpenClosedStandardDescriptors(lbcv::ClosedStream::kFailing);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return lbcv::cli::RunRecords(args, std::cout, std::cerr, lbcv::RealSystemCalls());
}
