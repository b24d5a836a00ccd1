// The console's operations over the screen model, the prompt, and the pacing
// of the display during long work.
#include "console/console.h"

#include <algorithm>
#include <string>

#include "console/answer.h"
#include "console/ending.h"
#include "console/failure.h"
#include "console/line_editor.h"
#include "console/utf8.h"

namespace lbcv {

namespace {

// part / whole x 100 in double precision, division first; 0 when the whole is 0.
double Percentage(std::int64_t part, std::int64_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole) * 100;
}

}  // namespace

Console::Console(Display& display, Keyboard& keyboard, Clock& clock, SignalSource& signals,
                 bool utf8)
    : display_(display), keyboard_(keyboard), clock_(clock), signals_(signals), utf8_(utf8) {}

void Console::ClearScreen() {
  Materialize();
  screen_.ClearScreen();
}

void Console::SetColours(int foreground, int background) {
  Materialize();
  screen_.SetColours(foreground, background);
}

void Console::PlaceCursor(int row, int column) {
  Materialize();
  screen_.PlaceCursor(row, column);
}

void Console::PrintText(std::string_view text) {
  Materialize();
  if (!utf8_ || std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    screen_.PrintText(text);
    return;
  }
  // A name with characters of several bytes: one cell each, and the fit test counts cells.
  const std::vector<std::string_view> cells = ScreenCells(text);
  screen_.EndLineUnlessItFits(cells.size());
  for (std::string_view cell : cells) screen_.WriteCell(cell);
}

std::vector<std::string_view> Console::ScreenCells(std::string_view text) const {
  std::vector<std::string_view> cells;
  for (std::string_view character : SplitCharacters(text, utf8_)) {
    // A character that takes no column, or two, would move everything behind
    // it on the terminal: its bytes are shown one by one instead.
    const Utf8Character decoded = DecodeCharacter(character);
    if (character.size() > 1 && (IsWide(decoded.codePoint) || IsZeroWidth(decoded.codePoint))) {
      for (std::size_t i = 0; i < character.size(); ++i) cells.push_back(character.substr(i, 1));
    } else {
      cells.push_back(character);
    }
  }
  return cells;
}

void Console::WriteText(std::string_view text) {
  Materialize();
  screen_.WriteText(text);
}

void Console::EndLine() {
  Materialize();
  screen_.EndLine();
}

void Console::StartFreshLine() {
  Materialize();
  const std::string row = screen_.RowText(screen_.CursorRow());
  if (screen_.CursorColumn() != 1 || row.find_first_not_of(' ') != std::string::npos) {
    screen_.EndLine();
  }
}

void Console::PrintNumber(std::int64_t number) {
  Materialize();
  screen_.PrintNumber(number);
}

void Console::WriteFormatted(const FormatTemplate& format, std::span<const FieldValue> values) {
  scratch_.clear();
  format.Format(scratch_, values);
  screen_.WriteText(scratch_);
}

void Console::PrintFormatted(const FormatTemplate& format, FieldValue value) {
  Materialize();
  const FieldValue values[] = {value};
  WriteFormatted(format, values);
  screen_.EndLine();
}

void Console::PrintFormatted(const FormatTemplate& format, FieldValue first, FieldValue second) {
  Materialize();
  const FieldValue values[] = {first, second};
  WriteFormatted(format, values);
  screen_.EndLine();
}

void Console::BlankRow(int row, int column, int width) {
  PlaceCursor(row, column);
  PrintText(std::string(static_cast<std::size_t>(width), ' '));
  EndLine();
}

void Console::SoundBell() {
  display_.Bell();
}

void Console::DrawDeferred() {
  anyDeferred_ = false;
  std::array<Deferred*, kProgressSlots> pending{};
  std::size_t count = 0;
  for (Deferred& deferred : deferred_) {
    if (deferred.order != 0) pending[count++] = &deferred;
  }
  // Insertion sort of at most five: the order of their last updates.
  for (std::size_t i = 1; i < count; ++i) {
    for (std::size_t j = i; j > 0 && pending[j - 1]->order > pending[j]->order; --j) {
      std::swap(pending[j - 1], pending[j]);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    Deferred& deferred = *pending[i];
    deferred.order = 0;
    screen_.PlaceCursor(deferred.row, deferred.column);
    switch (deferred.kind) {
      case Deferred::Kind::Value: {
        const FieldValue values[] = {deferred.value};
        WriteFormatted(*deferred.format, values);
        break;
      }
      case Deferred::Kind::Percent: {
        const FieldValue values[] = {Percentage(deferred.part, deferred.whole)};
        WriteFormatted(*deferred.format, values);
        break;
      }
      case Deferred::Kind::Text:
        screen_.PrintText(deferred.text);
        break;
    }
    screen_.EndLine();
  }
}

void Console::CheckSignal() {
  if (signals_.Pending() != 0) {
    Materialize();
    throw SignalEnding{signals_.Notice()};
  }
}

void Console::SlowStep() {
  steps_ = 0;
  CheckSignal();
  if (!display_.Live()) return;
  if (clock_.Now() - lastFrame_ >= kFrameInterval) Present();
}

void Console::Present() {
  Materialize();
  display_.Present(screen_);
  lastFrame_ = clock_.Now();
}

const Screen& Console::Model() {
  Materialize();
  return screen_;
}

std::string Console::AskText(std::string_view prompt) {
  return ReadAnswer(prompt, AnswerUse::Text);
}

std::string Console::AskTextOrEnd(std::string_view prompt) {
  return ReadAnswer(prompt, AnswerUse::TextOrEnd);
}

std::string Console::AskFileName(std::string_view prompt) {
  return ReadAnswer(prompt, AnswerUse::FileName);
}

std::string Console::ReadAnswer(std::string_view prompt, AnswerUse use) {
  while (true) {
    Materialize();
    screen_.WriteText(prompt);
    const std::string line = keyboard_.Interactive() ? EditAnswerLine() : ReadScriptedLine(use);
    ConvertedAnswer answer = ConvertAnswerLine(line);
    if (!answer.malformed) return std::move(answer.text);
    screen_.EndLine();
    screen_.WriteText("Redo from start");
    screen_.EndLine();
  }
}

std::string Console::ReadScriptedLine(AnswerUse use) {
  Present();
  CheckSignal();
  std::optional<std::string> next = keyboard_.NextLine();
  CheckSignal();
  if (!next && use != AnswerUse::TextOrEnd) RaiseFailure(FailureCode::InputPastEndOfFile);
  std::string line = next ? std::move(*next) : std::string();
  // The characters are counted as the line editor counts them, one per cell.
  const std::vector<std::string_view> cells = ScreenCells(line);
  const bool tooLong = cells.size() > LineEditor::kMaxCharacters;
  const std::size_t kept =
      tooLong ? static_cast<std::size_t>(cells[LineEditor::kMaxCharacters].data() - line.data())
              : line.size();
  // The answer is echoed as if typed (as far as it could have been), then
  // Enter is taken as pressed.
  for (std::size_t i = 0; i < cells.size() && i < LineEditor::kMaxCharacters; ++i) {
    screen_.WriteCell(cells[i]);
  }
  screen_.EndLine();
  if (tooLong && use == AnswerUse::FileName) RaiseFailure(FailureCode::BadFileNameOrNumber);
  line.resize(kept);
  return line;
}

namespace {

// Where a typed answer starts, as a cell index counted from row 1, column 1
// (80 cells to a row). A prompt that ended at column 80 leaves a pending wrap:
// the answer then starts on the next row, taken by the first character typed.
struct AnswerOrigin {
  long index;
  bool pending;

  // The cursor just behind `cells` typed characters; a line that ends at
  // column 80 leaves a pending wrap, as printed text does.
  void PlaceAfter(Screen& screen, std::size_t cells) const {
    const long end = index + static_cast<long>(cells);
    if (end > 0 && end % Screen::kColumns == 0 && (cells > 0 || pending)) {
      screen.RestoreCursor(static_cast<int>(end / Screen::kColumns), Screen::kColumns + 1);
    } else {
      screen.RestoreCursor(static_cast<int>(end / Screen::kColumns + 1),
                           static_cast<int>(end % Screen::kColumns + 1));
    }
  }
};

}  // namespace

// Lets the operator type the answer with the editing keys, showing the line
// after the prompt as it changes; the cursor stands at the editing position.
std::string Console::EditAnswerLine() {
  AnswerOrigin origin{(screen_.CursorRow() - 1) * Screen::kColumns + screen_.CursorColumn() - 1,
                      screen_.PendingWrap()};
  std::size_t shown = 0;
  LineEditor editor;
  while (true) {
    if (shown > 0 || !editor.Characters().empty()) {
      // The line's characters, then blanks over what a longer line left.
      const std::uint64_t scrollsBefore = screen_.ScrollCount();
      origin.PlaceAfter(screen_, 0);
      for (const std::string& character : editor.Characters()) screen_.WriteCell(character);
      for (std::size_t i = editor.Characters().size(); i < shown; ++i) screen_.WriteCell(" ");
      shown = editor.Characters().size();
      origin.index -= static_cast<long>(screen_.ScrollCount() - scrollsBefore) * Screen::kColumns;
    }
    origin.PlaceAfter(screen_, editor.Position());
    screen_.SetCursorVisible(true);
    Present();
    CheckSignal();
    std::optional<Key> key = keyboard_.NextKey();
    if (!key) {
      CheckSignal();
      continue;
    }
    const LineEditor::Outcome outcome = editor.Apply(*key);
    if (outcome == LineEditor::Outcome::Bell) SoundBell();
    if (outcome == LineEditor::Outcome::Enter) break;
  }
  screen_.SetCursorVisible(false);
  origin.PlaceAfter(screen_, editor.Position());
  screen_.EndLine();
  return editor.Text();
}

void Console::DiscardTypeAhead() {
  keyboard_.DiscardTypeAhead();
}

void Console::WaitForKey() {
  if (!keyboard_.Interactive()) return;
  // The interrupt that began the ending must not end its own key wait: only a
  // further ending signal does. A resize or a resume interrupts the wait too;
  // the screen is then drawn again and the wait goes on.
  while (!signals_.Further()) {
    Present();
    if (keyboard_.NextKey()) return;
  }
}

bool Console::Finalize() {
  Materialize();
  screen_.SetCursorVisible(false);
  return display_.Finalize(screen_);
}

}  // namespace lbcv
