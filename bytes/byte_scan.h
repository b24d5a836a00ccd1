// The byte scans of the program's hot loops (see VectorScan), in the
// implementation this processor runs best.
//
// ByteScan is the scans over SSE2 where the compiler targets it and over the
// portable vectors everywhere else; both give the same answers, and the tests
// hold each against a byte loop on every host that can run it.
#pragma once

#include "bytes/portable_vector.h"
#include "bytes/sse2_vector.h"
#include "bytes/vector_scan.h"

namespace lbcv {

using PortableScan = VectorScan<PortableVector>;
#if defined(__SSE2__)
using Sse2Scan = VectorScan<Sse2Vector>;
using ByteScan = Sse2Scan;
#else
using ByteScan = PortableScan;
#endif

}  // namespace lbcv
