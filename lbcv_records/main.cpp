// lbcv-records: checks, shows and lists a label record file, or makes one; see records_cli.h.
#include <iostream>
#include <string_view>
#include <vector>

#include "files/system_calls.h"
#include "lbcv_records/records_cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return lbcv::records::RunRecords(args, std::cout, std::cerr, lbcv::RealSystemCalls());
}
