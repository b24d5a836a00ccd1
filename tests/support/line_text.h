// Lines read from a channel as strings of their own, as the tests compare them.
#pragma once

#include <string>

#include "files/channels.h"
#include "files/line_store.h"

namespace lbcv::test_support {

// The next line into `line`, which keeps its old contents when the read fails.
inline void ReadLineText(ChannelTable& channels, int channel, std::string& line) {
  static LineStore store(1);
  store.Clear();
  line.assign(channels.ReadLine(channel, store));
}

}  // namespace lbcv::test_support
