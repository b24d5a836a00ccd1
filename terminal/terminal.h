// The terminal guard and the start-up checks of the terminal.
//
// The guard saves the modes of the terminal on standard input, puts it in raw
// mode, and undoes every change it made, in reverse order, at every ending:
// from its destructor, from atexit, from std::terminate, and (through the
// async-signal-safe functions below) from the crash and stop signals.
//
// Raw mode here keeps ISIG on, so that Ctrl+C, Ctrl+Z and Ctrl+\ stay signals
// at any time; it is entered with TCSADRAIN, never TCSAFLUSH, so that keys
// typed ahead or pasted before the start are kept.
#pragma once

#include <string_view>

namespace lbcv {

// What gives a drawn-on terminal back: SGR 0 (colours reset), DECTCEM on
// (cursor shown), DECAWM on (autowrap). Ready before any signal can need it.
inline constexpr std::string_view kTerminalRestoreString = "\x1b[0m\x1b[?25h\x1b[?7h";

class TerminalGuard {
 public:
  // Saves the modes of the terminal on `inputFd` when it is one. One guard at a time.
  explicit TerminalGuard(int inputFd = 0);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  bool IsTerminal() const;
  // The terminal's erase byte (VERASE), which also means Backspace; 127 when there is none.
  unsigned char EraseByte() const;
  // Raw mode: ICANON, ECHO, IXON, ICRNL and IEXTEN off, ISIG on, reads of
  // at least one byte with no timer. False when it is not a terminal or the
  // modes could not be set.
  bool EnterRawMode();
  // Echo off and nothing else, for a terminal that shows the screen while the
  // answers come from elsewhere: keys typed there would land inside the drawn
  // screen. Undone as raw mode is, the keys typed meanwhile discarded.
  bool StopEcho();
  // Records that the program draws on the terminal on `outputFd`, so that the
  // restore string is written there at the end.
  void DrawOn(int outputFd);
  // Undoes every change in reverse order; running it again does nothing.
  // Keys typed meanwhile are discarded. With an ending signal noted it never
  // blocks: the descriptors are made non-blocking for the while and the modes
  // are set at once (TCSANOW).
  void Restore();
};

// For the signal handlers, async-signal-safe. Gives the terminal back as the
// guard found it (restore string, saved modes) without forgetting the changes.
void ReleaseTerminalForSignal();
// Takes the terminal again after a stop: raw mode, if it was in force.
void ReclaimTerminalForSignal();

// True when TERM is set and is not "dumb": the terminal has cursor addressing.
bool TerminalCanBeDrawnOn();
// Sets LC_CTYPE from the environment and tells whether its code set is UTF-8.
bool Utf8Locale();

}  // namespace lbcv
