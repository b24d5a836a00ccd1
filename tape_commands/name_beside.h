// The name a file of tape's is written under until it is whole: beside the
// name it will take, so that the rename stays on one file system, and unique
// to this process, so that two runs never write into one file.
#pragma once

#include <unistd.h>

#include <string>

namespace lbcv::tape {

inline std::string NameBeside(const std::string& name) {
  return name + ".part-" + std::to_string(::getpid());
}

}  // namespace lbcv::tape
