// An output channel: the file receives exactly the bytes written to it.
//
// The old contents of an existing file are discarded only when the channel
// first hands bytes to the file system, so that a refused or abandoned run
// leaves the old file alone until then. The ends of the written pieces (the
// records) are remembered, so that a full disk leaves only whole records.
//
// Full blocks go to a block writer, whose thread writes them while the next
// ones are filled; a failure it meets is raised at the next hand-over, or at
// Length or Close, which wait for every block handed over.
//
// A failure of the file system closes the channel, then raises the failure.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/byte_scan.h"
#include "files/block_writer.h"
#include "files/system_calls.h"

namespace lbcv {

// What an output file holds of a channel's writes, told after a failed write.
struct OutputHeld {
  bool writeFailed = false;   // the pieces after those told here are lost
  std::int64_t before = 0;    // the bytes it held before the channel wrote, kept as they were
  std::int64_t pieces = 0;    // the channel's pieces that follow them whole
  std::int64_t cutBytes = 0;  // the bytes of a cut piece after those: 0, unless
                              // the file is a stream or could not be cut back
  int cutBackError = 0;       // errno of a cut back that failed, 0 for none
  bool stream = false;        // a device or a FIFO, which takes pieces but holds none
};

class OutputChannel {
 public:
  // Blocks of the ring between the channel and its writer thread. Measured on
  // 368 MB of records in 256 KiB blocks (fastest of 11 runs): 2 blocks 291-301
  // ms, 3 blocks 273-278 ms, 4 blocks 282-308 ms; blocks of 64 KiB cost more
  // hand-overs than the cache gives back.
  static constexpr std::size_t kWriterBlocks = 3;

  // `channel`: the number its failures name.
  OutputChannel(SystemCalls& system, int channel, FileDescriptor file, const struct stat& info,
                std::size_t blockSize, BlockWriter::Mode writes);

  bool IsOpen() const { return file_.IsOpen(); }
  // For a file given open: the output goes after its first `end` bytes, which
  // are kept as they are (nothing is cut first, and a cut back stops there).
  void AppendAfter(std::int64_t end) {
    cutPending_ = false;
    handedOver_ = lastBoundary_ = held_.before = end;
  }
  const FileIdentity& Identity() const { return identity_; }

  // Room for the next piece of the output, `length` bytes to be put there
  // before Commit. One piece at a time. The room is a stage that stays in this
  // processor's cache; Commit streams the piece on into the writer's block,
  // past the cache (see ByteScan::StreamCopy): composed in the block itself, a
  // record would wait for every line of it to come back from the writer
  // thread's processor, which last read it.
  char* Reserve(std::size_t length) {
    if (length > stage_.size()) stage_.resize(length);
    reserved_ = length;
    return stage_.data();
  }
  // The reserved piece is written, with CR LF after it when asked for: one
  // piece of the output, as one WriteText is.
  void Commit(bool lineEnd) {
    if (!lineEnd && reserved_ < capacity_ - count_) {
      // The usual piece: it fits the waiting output with room to spare.
      ByteScan::StreamCopy(buffer_ + count_, stage_.data(), reserved_);
      count_ += reserved_;
      boundaries_.push_back(handedOver_ + static_cast<std::int64_t>(count_));
      return;
    }
    CommitSlowly(lineEnd);
  }
  void Write(std::string_view text, bool lineEnd);

  // The file's length, everything written so far handed over first.
  std::int64_t Length();
  // What the file holds of the pieces handed over so far: all of them once
  // the channel closed well; after a failed write, the whole ones the cut back kept.
  const OutputHeld& Held() const { return held_; }
  // Hands over what waits and closes the file; a failure of either is raised
  // after the file is closed. After an ending signal: see WriteOnAfterEnding.
  void Close();

 private:
  void CommitSlowly(bool lineEnd);
  void Put(std::string_view bytes);
  bool HandOverFull(std::string_view waiting);
  // The one place where waiting bytes go to the file system: to the writer,
  // after the old contents are discarded. Returns 0, or the errno of a failed
  // write, with the file then cut back to the last whole piece it holds.
  int HandOver();
  // Hands over what waits and waits until the writer has written it all.
  int Flush();
  // After an ending stopped the writer (Flush gave EINTR): everything waiting
  // written, beside the signal pipe, when the ending waits for the output;
  // else, in a stream, the rest of the piece the writer was inside, waiting
  // for room at most a second. Gives EINTR, or a failure of the writes.
  int WriteOnAfterEnding();
  // The ending waits for the output, after Put was stopped: the full block
  // and the pieces in overflow_ handed over. 0, or the errno that stopped it.
  int WriteOverflow();
  // After a failed write: the file cut back to the end of the last piece it
  // holds whole; gives the failure's errno. A cut back that fails is told by Held().
  int CutBack();
  // The pieces handed over that end at or before `end` (a position in the
  // file), from now on known to be held whole.
  void HeldUpTo(std::int64_t end);
  // Closes the channel, with what was waiting lost, after the file system
  // refused a write, then raises the failure of that error.
  [[noreturn]] void Fail(int error, const char* file = __builtin_FILE(),
                         int line = __builtin_LINE());

  SystemCalls& system_;
  int channel_;
  FileDescriptor file_;
  FileIdentity identity_;
  bool regular_;                         // a regular file; otherwise a stream (a device, a FIFO)
  bool cutPending_;                      // the old contents are still to be discarded
  std::unique_ptr<BlockWriter> writer_;  // ends before the file is closed
  char* buffer_;                         // the writer's block being filled
  std::size_t capacity_;
  std::size_t count_ = 0;  // the bytes waiting to be handed over
  // Positions in the file, counted from its first byte; the writer's count of
  // the bytes stored starts at held_.before.
  std::int64_t handedOver_ = 0;
  std::int64_t lastBoundary_ = 0;  // the end of the last piece the file is known to hold whole
  std::vector<std::int64_t> boundaries_{};  // the ends of the pieces among the waiting bytes
  std::vector<std::int64_t> handed_{};      // the ends of the pieces the writer may still have
  OutputHeld held_;
  // Set when an ending stopped a hand-over inside Put: the block stays full,
  // and the rest of that piece and the later ones wait in overflow_.
  bool interrupted_ = false;
  std::string overflow_;
  std::string stage_;         // where the piece being composed is put
  std::size_t reserved_ = 0;  // its length
};

}  // namespace lbcv
