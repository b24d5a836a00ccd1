// The one signal installer, driven by each program's row of the table below.
//
// Every signal whose default action ends the process ends the run instead:
// its handler only notes it (PendingSignal) and wakes the waits, and the main
// path ends the run between two records, gives the terminal back and raises it
// again with its default action. A further ending signal is counted and ends a
// wait of the ending (the key wait after "*Break*"), in every program: ending
// the process at once from the handler could cut a record being written. A
// signal ignored at the start (nohup, a background job) stays ignored.
//
// With a terminal, SIGWINCH (and a Ctrl+C or Ctrl+\, after which the terminal
// driver has thrown away output not yet shown) asks for a full redraw; SIGTSTP
// gives the terminal back before stopping and takes it again on SIGCONT; the
// crash signals write a restore string prepared in advance, restore the saved
// terminal modes, and die by the same signal.
#pragma once

#include <csignal>
#include <vector>

namespace lbcv {

// What a closed pipe or a file-size limit does to a run.
enum class WriteSignal {
  FailedWrite,  // ignored: the write fails (EPIPE, EFBIG) and the run reports it
  EndsTheRun,   // an ending signal, as a closed pipe ends a filter (unless ignored at the start)
};

struct SignalPolicy {
  WriteSignal brokenPipe;    // SIGPIPE
  WriteSignal fileTooLarge;  // SIGXFSZ
  bool terminal;             // resizes, stops and crashes hand the terminal over
};

// The rows: lbcv draws on a terminal and reports a closed pipe as a failed
// write; lbcv-records' converters (make, tape) are filters without a screen.
inline constexpr SignalPolicy kLbcvSignals{WriteSignal::FailedWrite, WriteSignal::FailedWrite,
                                           true};
inline constexpr SignalPolicy kRecordsSignals{WriteSignal::EndsTheRun, WriteSignal::FailedWrite,
                                              false};

// Sent by the main thread to the writer thread to cut short a write that
// waits once an ending signal is noted; its handler does nothing. Ignored by
// default, it ends nothing when it comes from outside.
inline constexpr int kWriterWakeSignal = SIGURG;

// How the terminal is given back and taken again; both async-signal-safe.
struct TerminalHandover {
  void (*release)() = nullptr;
  void (*reclaim)() = nullptr;
};

// Installs the handlers of the row (without SA_RESTART, so that a wait is
// interrupted), the writer's wake signal, and opens the wake pipe. A row with a terminal takes the
// stops, continues and crashes only with a `handover` to call.
void InstallSignalHandlers(const SignalPolicy& policy, TerminalHandover handover = {});
// Every signal whose default action ends the process, the crash signals aside
// (and SIGKILL, SIGPIPE and SIGXFSZ, which the rows decide).
std::vector<int> EndingSignals();
// The signals the program's own fault raises: SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS. With a terminal, they give it back, then end the process.
std::vector<int> CrashSignals();
// True when a closed pipe ends the run by SIGPIPE (handled as an ending signal).
bool BrokenPipeEndsTheRun();
// Takes the redraw request: true once after every SIGWINCH, resume from
// Ctrl+Z, and interrupt key, each of which needs the screen drawn whole.
bool TakeRedrawRequest();

}  // namespace lbcv
