// A wrong command line, of any of lbcv-records' commands.
#pragma once

#include <stdexcept>

namespace lbcv::cli {

// what() says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lbcv::cli
