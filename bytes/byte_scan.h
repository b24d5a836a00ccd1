// The byte scans of the program's hot loops: the search for the bytes that end
// a line, the masks of those bytes over 64, the places where a trailer word may
// start, and the last blank of a ZIP line; and the copy of finished output into
// the blocks that the writer thread takes.
//
// ByteScan is Sse2Scan where the compiler targets SSE2 and PortableScan
// everywhere else; both give the same answers, and the tests hold each against
// a byte loop on every host that can run it.
#pragma once

#include "bytes/portable_scan.h"
#include "bytes/sse2_scan.h"

namespace lbcv {

#if defined(__SSE2__)
using ByteScan = Sse2Scan;
#else
using ByteScan = PortableScan;
#endif

}  // namespace lbcv
