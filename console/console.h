// The console: the screen operations, the prompt, and the pacing of the
// display during long work.
//
// Every operation changes the screen model; the display shows the model at a
// bounded frame rate during long work, and completely before every wait for
// the keyboard and at every ending.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/display.h"
#include "console/format_template.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/signal_source.h"

namespace lbcv {

class Console {
 public:
  // At most this often a frame is shown while the program works (25 a second).
  static constexpr std::chrono::milliseconds kFrameInterval{40};

  Console(Display& display, Keyboard& keyboard, Clock& clock, SignalSource& signals, bool utf8);

  void ClearScreen();
  void SetColours(int foreground, int background);
  void PlaceCursor(int row, int column);
  void PrintText(std::string_view text);
  // Writes the text character by character, without the fit test of PrintText.
  void WriteText(std::string_view text);
  void EndLine();
  // Ends the line unless the cursor is at column 1 of a blank row: where a
  // shell writes next after an ending by a signal.
  void StartFreshLine();
  void PrintNumber(std::int64_t number);
  // Writes the template with the values set into its fields, then ends the line.
  void PrintFormatted(const FormatTemplate& format, FieldValue value);
  void PrintFormatted(const FormatTemplate& format, FieldValue first, FieldValue second);
  void SoundBell();
  // Blanks `width` cells from the column on: the cursor placed, spaces printed, the line ended.
  void BlankRow(int row, int column, int width);

  // Shows the prompt and returns the converted answer (asks again after a
  // malformed one). Raises "Input past end of file" when a scripted standard
  // input has ended, and SignalEnding for a signal that arrives meanwhile.
  std::string AskText(std::string_view prompt);
  // As AskText, but an ended scripted input counts as an empty answer.
  std::string AskTextOrEnd(std::string_view prompt);
  // As AskText, for an answer that names a file. A scripted line longer than
  // the 255 characters an operator can type raises "Bad file name or number":
  // cut to 255, it would name another file, which would then be opened or
  // emptied.
  std::string AskFileName(std::string_view prompt);

  // Progress figures that long loops redraw for every line: a template line,
  // or a text line, at a fixed place. Drawing them into the model is put off
  // until anything else is drawn, a frame is due, or the screen is looked at;
  // they are then drawn in the order of their last update, so the screen and
  // the cursor come out as if every update had been drawn at once.
  void PrintFormattedAt(int slot, int row, int column, const FormatTemplate& format,
                        FieldValue value) {
    Deferred& deferred = Defer(slot, row, column, Deferred::Kind::Value);
    deferred.format = &format;
    deferred.value = value;
  }
  // A percentage figure, part / whole x 100 (0 when the whole is 0), worked out
  // only when it is drawn: a division for every line would cost more than the line.
  void PrintPercentAt(int slot, int row, int column, const FormatTemplate& format,
                      std::int64_t part, std::int64_t whole) {
    Deferred& deferred = Defer(slot, row, column, Deferred::Kind::Percent);
    deferred.format = &format;
    deferred.part = part;
    deferred.whole = whole;
  }
  // The text must stay as it is until it has been drawn (the caller owns it).
  void PrintTextAt(int slot, int row, int column, std::string_view text) {
    Defer(slot, row, column, Deferred::Kind::Text).text = text;
  }
  static constexpr int kProgressSlots = 5;

  // Called before each step of a long loop, or before `count` steps taken
  // together: raises SignalEnding for a pending ending signal, and shows a
  // frame when one is due.
  void Step(int count = 1) {
    steps_ += count;
    if (steps_ >= kStepsPerClockLook) SlowStep();
  }
  // The same inside one long step, such as a line read over many blocks.
  void Pace() { SlowStep(); }

  // Brings the display up to date (before a wait, at an ending).
  void Present();
  // Throws away type-ahead (the failure report).
  void DiscardTypeAhead();
  // Waits for one key when answers are typed, shows nothing. An ending signal
  // ends the wait, except the ones noticed when the ending began, wherever
  // they were noticed.
  void WaitForKey();
  // Shows the final screen and gives the terminal back. False when writing failed.
  bool Finalize();

  bool Interactive() const { return keyboard_.Interactive(); }
  bool LiveDisplay() const { return display_.Live(); }
  const Screen& Model();

 private:
  static constexpr int kStepsPerClockLook = 256;

  struct Deferred {
    enum class Kind { Value, Percent, Text };
    Kind kind = Kind::Value;
    int row = 0;
    int column = 0;
    const FormatTemplate* format = nullptr;  // Value and Percent
    FieldValue value{std::int64_t{0}};       // Value
    std::int64_t part = 0;                   // Percent: part / whole x 100
    std::int64_t whole = 0;
    std::string_view text;    // Text
    std::uint64_t order = 0;  // 0: nothing pending
  };

  // The slot of a figure, marked as the latest update.
  Deferred& Defer(int slot, int row, int column, Deferred::Kind kind) {
    Deferred& deferred = deferred_[static_cast<std::size_t>(slot)];
    deferred.kind = kind;
    deferred.row = row;
    deferred.column = column;
    deferred.order = ++deferredOrder_;
    anyDeferred_ = true;
    return deferred;
  }

  void SlowStep();
  void Materialize() {
    if (anyDeferred_) DrawDeferred();
  }
  void DrawDeferred();
  // Writes the template with the values set into its fields (no line end).
  void WriteFormatted(const FormatTemplate& format, std::span<const FieldValue> values);
  void CheckSignal();
  std::string EditAnswerLine();
  // The cells of a text: one per character in a UTF-8 locale, one per byte otherwise.
  std::vector<std::string_view> ScreenCells(std::string_view text) const;
  enum class AnswerUse { Text, TextOrEnd, FileName };
  std::string ReadAnswer(std::string_view prompt, AnswerUse use);
  // The next line of a scripted input, echoed as if typed; longer lines are
  // cut to the operator's 255 characters, except a file name's (see AskFileName).
  std::string ReadScriptedLine(AnswerUse use);

  Display& display_;
  Keyboard& keyboard_;
  Clock& clock_;
  SignalSource& signals_;
  bool utf8_;
  Screen screen_;
  std::string scratch_;
  std::array<Deferred, kProgressSlots> deferred_{};
  bool anyDeferred_ = false;
  std::uint64_t deferredOrder_ = 0;
  int steps_ = 0;
  std::chrono::steady_clock::time_point lastFrame_{};
};

}  // namespace lbcv
