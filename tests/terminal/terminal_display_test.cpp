// The terminal display on a pseudo-terminal, read back through the virtual
// terminal: the first frame, frames by difference, the bell, the final frame,
// a terminal too small, a resize, and a terminal that hung up.
#include "terminal/terminal_display.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "console/screen.h"
#include "posix/pending_signal.h"
#include "posix/signal_policy.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/terminal/virtual_terminal.h"

namespace lbcv {
namespace {

using test_support::PseudoTerminal;

// The signal a terminal sends when its size changes, through the program's handler.
void ResizeSignal() {
  // The handler has to be in place before the raise: SIGWINCH is ignored by default, so without it
  // the signal would leave no trace. raise returns only after the handler has run, so the next
  // Present already finds the resize pending.
  InstallSignalHandlers(kLbcvSignals);
  raise(SIGWINCH);
}

// The text of a row of the virtual terminal, trailing blanks removed.
std::string RowOf(const VirtualTerminal& terminal, int row) {
  std::string text;
  for (int column = 1; column <= terminal.Columns(); ++column)
    text += terminal.At(row, column).text;
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps round to 0, so the result is an
  // empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The cursor is left where typing would go, right behind the prompt on row 6, so a test that
// prints more text extends that row.
Screen TitleScreen() {
  Screen screen;
  screen.SetColours(15, 9);
  screen.ClearScreen();
  screen.PlaceCursor(1, 20);
  screen.PrintText("Label Print File to Tape Record Conversion");
  screen.PlaceCursor(6, 5);
  screen.PrintText("Input File:  ");
  screen.SetCursorVisible(true);
  return screen;
}

// The pseudo-terminal and the virtual terminal have the same size, and shown_ keeps its contents
// and counters from one Show to the next. A frame by difference can therefore be judged by the
// whole picture it leaves.
class TerminalDisplayTest : public ::testing::Test {
 protected:
  TerminalDisplayTest() { terminal_.MakeSlaveRaw(); }

  // TakeOutput empties what has been collected, so last_ holds the bytes of this frame alone. An
  // ASSERT that fails here leaves only Show, and the test that called it goes on.
  void Show(TerminalDisplay& display, const Screen& screen) {
    display.Present(screen);
    last_ = terminal_.TakeOutput();
    shown_.Feed(last_);
    ASSERT_TRUE(shown_.errors.empty()) << shown_.errors.front();
  }

  PseudoTerminal terminal_{25, 80};
  VirtualTerminal shown_{25, 80};
  std::string last_;
};

TEST_F(TerminalDisplayTest, TheFirstFrameErasesTheNormalScreenAndDrawsTheModel) {
  // Any cell the first frame neither erased nor drew over would keep its $ and fail the row
  // comparison below.
  shown_.Fill("$", -1, -1);  // the shell's screen before the start
  Screen screen = TitleScreen();
  TerminalDisplay display(terminal_.Slave(), true, true);
  EXPECT_TRUE(display.Live());
  Show(display, screen);
  EXPECT_EQ(shown_.erases, 1);
  // The pattern stops before the final letter, so it catches both switching to the alternate
  // screen and switching back.
  EXPECT_EQ(last_.find("\x1b[?1049"), std::string::npos) << "never the alternate screen";
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowOf(shown_, row), screen.RowText(row)) << row;
  // Row 2 has no text, so its colour can only come from clearing the screen in the colours set
  // before.
  EXPECT_EQ(shown_.At(2, 1).background, 4) << "the blue of background 9";
  EXPECT_EQ(shown_.CursorRow(), 6);
  // The prompt starts in column 5 and is 13 characters long with its two trailing blanks: 5 + 13 =
  // 18.
  EXPECT_EQ(shown_.CursorColumn(), 18);
  EXPECT_TRUE(shown_.CursorVisible());

  Show(display, screen);
  EXPECT_EQ(last_, "") << "an unchanged screen costs nothing";

  screen.PrintText("in.txt");
  Show(display, screen);
  // The count runs on from the first frame, so 1 means that this frame erased nothing.
  EXPECT_EQ(shown_.erases, 1);
  EXPECT_EQ(RowOf(shown_, 6), "    Input File:  in.txt");
  // The limit leaves room for the six new characters and a few control sequences, but not for
  // drawing an 80-column row again.
  EXPECT_LT(last_.size(), 50u);
}

TEST_F(TerminalDisplayTest, TheBellIsOneBelAndChangesNothing) {
  Screen screen = TitleScreen();
  TerminalDisplay display(terminal_.Slave(), true, true);
  Show(display, screen);
  display.Bell();
  display.Bell();
  // The bytes are compared directly instead of being fed to shown_, so a cursor movement or colour
  // code sent along with the bell would fail the test.
  EXPECT_EQ(terminal_.TakeOutput(), "\a\a");
}

TEST_F(TerminalDisplayTest, FinalizeLeavesTheScreenTheCursorAndResetColours) {
  Screen screen = TitleScreen();
  TerminalDisplay display(terminal_.Slave(), true, true);
  Show(display, screen);
  // The model hides the cursor, so the visible cursor expected below must be the work of Finalize
  // and not of the model.
  screen.SetCursorVisible(false);
  screen.PlaceCursor(23, 1);
  EXPECT_TRUE(display.Finalize(screen));
  shown_.Feed(terminal_.TakeOutput());
  EXPECT_TRUE(shown_.errors.empty());
  EXPECT_EQ(RowOf(shown_, 1), screen.RowText(1));
  EXPECT_EQ(shown_.CursorRow(), 23);
  EXPECT_EQ(shown_.CursorColumn(), 1);
  EXPECT_TRUE(shown_.CursorVisible()) << "the shell gets its cursor back";
  EXPECT_EQ(shown_.Foreground(), -1);
  EXPECT_EQ(shown_.Background(), -1);
  EXPECT_TRUE(shown_.Autowrap());
}

// Whatever the shell writes next goes on a line of its own: column 1 of an
// empty line with nothing below it, under the last row of text the terminal
// shows, in every window size.
TEST(TerminalDisplayFreshLine, TheFinalCursorIsOnAnEmptyLineBelowTheText) {
  // The cursor stays on the model's row if that is in the window and below the text, as with 23
  // over text ending at 6. Otherwise it goes one row under the text: text to row 9 with the cursor
  // on 8 gives 10. Where text fills the window's last row, one scroll makes the empty line.
  const struct {
    const char* name;
    int rows;       // the terminal's
    int lastText;   // the model's last row with text
    int cursorRow;  // the model's cursor
    int cursorColumn;
    int expectedRow;  // where the terminal's cursor ends
    int expectedScrolls;
  } cases[] = {
      {"Finish's blank row 23", 25, 6, 23, 1, 23, 0},
      {"a prompt with a message row under it", 25, 7, 6, 18, 8, 0},
      {"a cursor on a blank row above text", 25, 9, 8, 1, 10, 0},
      {"text on the last row", 25, 25, 25, 10, 25, 1},
      {"a larger window", 40, 14, 14, 30, 15, 0},
      {"20 rows, text down to the last and below", 20, 22, 23, 1, 20, 1},
      {"20 rows, the text above the last", 20, 12, 23, 1, 13, 0},
  };
  for (const auto& c : cases) {
    PseudoTerminal terminal(c.rows, 80);
    terminal.MakeSlaveRaw();
    VirtualTerminal shown(c.rows, 80);
    Screen screen;
    screen.ClearScreen();
    // Each row carries its own number, so that when a short window cuts the text off, the check at
    // the end can tell which row was shown last.
    for (int row = 1; row < c.lastText; ++row) {
      screen.PlaceCursor(row, 5);
      screen.PrintText("row " + std::to_string(row));
    }
    screen.PlaceCursor(c.lastText, 5);
    screen.PrintText("the last text");
    // Printing moves the model's cursor, so the case's position is set after all the text.
    screen.PlaceCursor(c.cursorRow, c.cursorColumn);
    TerminalDisplay display(terminal.Slave(), true, true);
    // No Present came before, so Finalize has to draw the whole text itself.
    EXPECT_TRUE(display.Finalize(screen)) << c.name;
    shown.Feed(terminal.TakeOutput());
    EXPECT_TRUE(shown.errors.empty()) << c.name << ": " << shown.errors.front();
    EXPECT_EQ(shown.CursorRow(), c.expectedRow) << c.name;
    EXPECT_EQ(shown.CursorColumn(), 1) << c.name;
    EXPECT_EQ(shown.scrolls, c.expectedScrolls) << c.name;
    for (int row = c.expectedRow; row <= c.rows; ++row) {
      EXPECT_EQ(RowOf(shown, row), "") << c.name << ": row " << row;
    }
    // A scroll moves the text up a row. With 20 rows and text down to 22, the last row that fits
    // is 20, and after one scroll it stands on row 19 and reads "row 20".
    const int lastShown = std::min(c.lastText, c.rows) - c.expectedScrolls;
    const std::string lastText =
        c.lastText <= c.rows ? "    the last text" : "    row " + std::to_string(c.rows);
    EXPECT_EQ(RowOf(shown, lastShown), lastText) << c.name << ": the last text shown";
  }
}

TEST_F(TerminalDisplayTest, WithoutColourNoColourCodeIsSent) {
  Screen screen = TitleScreen();
  TerminalDisplay display(terminal_.Slave(), false, true);
  Show(display, screen);
  // The row check that follows shows that the text is still drawn, so zero codes cannot come from
  // an empty frame.
  EXPECT_EQ(shown_.colourCodes, 0);
  EXPECT_EQ(RowOf(shown_, 1), screen.RowText(1));
}

TEST_F(TerminalDisplayTest, ATooSmallTerminalAsksForRoomAndARedrawShowsTheScreenWhenThereIs) {
  terminal_.Resize(20, 60);
  VirtualTerminal small(20, 60);
  Screen screen = TitleScreen();
  TerminalDisplay display(terminal_.Slave(), true, true);
  display.Present(screen);
  small.Feed(terminal_.TakeOutput());
  EXPECT_TRUE(small.errors.empty());
  // Resize takes the rows first while the message names the columns first, so 20 rows by 60
  // columns reads "60 x 20".
  EXPECT_EQ(RowOf(small, 1), "Please make the terminal at least 80 x 24 (it is 60 x 20).");
  EXPECT_EQ(RowOf(small, 2), "");
  EXPECT_FALSE(small.CursorVisible());

  screen.PrintText("in");  // the run goes on behind the request
  display.Present(screen);
  // The model has changed since the last Present, so silence here shows that no difference frame
  // is sent while the request stands.
  EXPECT_EQ(terminal_.TakeOutput(), "") << "the request is drawn once";

  terminal_.Resize(30, 100);
  // The new size is set before the signal arrives, so the redraw that follows measures the larger
  // window.
  ResizeSignal();
  VirtualTerminal large(30, 100);
  large.Fill("?", -1, -1);
  display.Present(screen);
  large.Feed(terminal_.TakeOutput());
  EXPECT_TRUE(large.errors.empty());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowOf(large, row), screen.RowText(row)) << row;
  // Row 26 lies below the model's 25 rows; only an erase of the whole window can have removed its
  // question marks.
  EXPECT_EQ(RowOf(large, 26), "");
  EXPECT_TRUE(large.CursorVisible());
}

TEST_F(TerminalDisplayTest, AResizeRedrawsTheWholeScreen) {
  Screen screen = TitleScreen();
  TerminalDisplay display(terminal_.Slave(), true, true);
  Show(display, screen);
  // Neither the size nor the model changes here, so the signal alone must cause the redraw. A
  // frame by difference would send nothing and leave the # marks standing.
  ResizeSignal();
  VirtualTerminal afresh(25, 80);
  afresh.Fill("#", 2, 3);  // whatever the terminal made of its contents
  display.Present(screen);
  afresh.Feed(terminal_.TakeOutput());
  EXPECT_EQ(afresh.erases, 1);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowOf(afresh, row), screen.RowText(row)) << row;
}

TEST_F(TerminalDisplayTest, AHungUpTerminalStopsTheDrawingQuietly) {
  Screen screen = TitleScreen();
  TerminalDisplay display(terminal_.Slave(), true, true);
  Show(display, screen);
  terminal_.CloseMaster();
  // The new text gives Present something to write to the closed terminal; an unchanged screen
  // would send no bytes and never meet the hang-up.
  screen.PrintText("more");
  display.Present(screen);
  display.Bell();
  // Present and Bell must simply return; the loss is reported by the result of Finalize.
  EXPECT_FALSE(display.Finalize(screen));
}

}  // namespace
}  // namespace lbcv
