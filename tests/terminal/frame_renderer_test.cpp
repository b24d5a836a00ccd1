// The renderer by difference, checked through a virtual terminal: incremental
// frames over random screens and edits must leave the terminal exactly as one
// full redraw does and as the model says, with no control byte from the cells,
// no needless colour code, and no colour code at all when colour is off.
#include "terminal/frame_renderer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/screen.h"
#include "terminal/cp437.h"
#include "tests/terminal/virtual_terminal.h"

namespace lbcv {
namespace {

// ExpectShows takes its expected text from the same AppendCellGlyph the tests are about, so it
// proves placement, not the mapping. The mapping has its own table in the last test.
std::string GlyphOf(const Cell& cell, bool utf8) {
  std::string text;
  AppendCellGlyph(cell, utf8, text);
  return text;
}

// The ANSI colour that shows each PC text-mode colour (0 black, 1 blue, ...,
// 6 brown, 7 light grey, then the bright ones): red and blue trade places.
constexpr int kAnsiOfPcColour[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Relies on a new Screen having its cursor at row 1, column 1, where the bytes then land as one
// cell.
Cell CellOf(std::string_view bytes) {
  Screen screen;
  screen.WriteCell(bytes);
  return screen.At(1, 1);
}

// Checks that the terminal shows the model: every visible cell's glyph and
// colours, the cursor, its visibility, and that nothing unexpected arrived.
void ExpectShows(const VirtualTerminal& terminal, const Screen& screen,
                 const RenderOptions& options, const std::string& context) {
  // A failed ASSERT leaves this function alone, not the test that called it. A caller that loops
  // has to look at HasFatalFailure itself.
  SCOPED_TRACE(context);
  ASSERT_TRUE(terminal.errors.empty()) << terminal.errors.front();
  // Compares just the area both have: a 24-row terminal is checked on 24 rows, a 30 by 100 one on
  // the screen's own rows and columns.
  int rows = std::min(terminal.Rows(), Screen::kRows);
  int columns = std::min(terminal.Columns(), Screen::kColumns);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.At(row, column);
      const VirtualTerminal::Cell& shown = terminal.At(row, column);
      ASSERT_EQ(shown.text, GlyphOf(cell, options.utf8)) << "row " << row << " column " << column;
      if (options.colour) {
        ASSERT_EQ(shown.foreground, kAnsiOfPcColour[cell.foreground])
            << "row " << row << " column " << column;
        ASSERT_EQ(shown.background, kAnsiOfPcColour[cell.background])
            << "row " << row << " column " << column;
      } else {
        // -1 is the terminal's default colour, which must still stand when no colour code was
        // sent.
        ASSERT_EQ(shown.foreground, -1);
        ASSERT_EQ(shown.background, -1);
      }
    }
  }
  // A model cursor below the last terminal row is expected on that last row. The column is capped
  // at the screen's width, which puts a pending wrap on column 80.
  EXPECT_EQ(terminal.CursorRow(), std::min(screen.CursorRow(), rows));
  EXPECT_EQ(terminal.CursorColumn(), std::min(screen.CursorColumn(), Screen::kColumns));
  EXPECT_EQ(terminal.CursorVisible(), screen.CursorVisible());
  // Autowrap may be switched off while drawing, but each frame has to leave it on. Together with
  // the two counts below, this shows that the bottom-right cell was drawn without scrolling the
  // terminal.
  EXPECT_TRUE(terminal.Autowrap());
  EXPECT_EQ(terminal.scrolls, 0);
  EXPECT_EQ(terminal.bottomRightWithAutowrap, 0);
  EXPECT_EQ(terminal.redundantColourCodes, 0);
  if (!options.colour) {
    EXPECT_EQ(terminal.colourCodes, 0);
  }
}

// Typed characters, and cells that hold bytes no terminal must see as a character.
const std::vector<std::string> kMultiByteCells = {
    "\xC3\xA9", "\xC3\xBC", "\xC3\x9F", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x1B[",
    "\xC2\x9B", "\xC2\x85", "\xFF\xFE", "\xE2\x82",     "\xC0\xAF",         "\xED\xA0\x80"};

// One random change of the model, of the kinds the console makes.
void RandomEdit(Screen& screen, std::mt19937& random) {
  // Both ends are included, so pick(0, 9) gives ten equally likely kinds of edit. Cursor moves and
  // raw text own two cases each and come up twice as often as the others.
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  switch (pick(0, 9)) {
    case 0:
    case 1:
      screen.PlaceCursor(pick(1, 25), pick(1, 80));
      break;
    case 2:
    case 3: {
      std::string text(static_cast<std::size_t>(pick(1, 40)), ' ');
      // Takes in control bytes and high bytes, so that ESC or a line feed inside a cell would show
      // up if it reached the terminal raw.
      for (char& c : text) c = static_cast<char>(pick(0, 255));
      screen.WriteText(text);
      break;
    }
    case 4:
      screen.PrintText("Label Print File");
      break;
    case 5:
      screen.WriteCell(kMultiByteCells[static_cast<std::size_t>(
          pick(0, static_cast<int>(kMultiByteCells.size()) - 1))]);
      break;
    case 6:
      // Backgrounds 8 to 15 are tried too, although the cell keeps just their low bits: 9 is
      // stored as 1.
      screen.SetColours(pick(0, 15), pick(0, 15));
      break;
    case 7:
      screen.EndLine();
      break;
    case 8:
      screen.SetCursorVisible(pick(0, 1) == 1);
      break;
    case 9:
      // A clear happens in one of a hundred edits, a tenth of a tenth. Clearing more often would
      // keep the screens nearly blank and leave the difference little to work on.
      if (pick(0, 9) == 0) screen.ClearScreen();
      break;
  }
}

struct Setting {
  int rows;
  int columns;
  bool colour;
  bool utf8;
};

// GoogleTest finds this by argument lookup and uses it to describe the parameter of a failing
// case.
void PrintTo(const Setting& setting, std::ostream* out) {
  *out << setting.rows << "x" << setting.columns << (setting.colour ? " colour" : " no colour")
       << (setting.utf8 ? " UTF-8" : " ASCII");
}

class RandomFrames : public ::testing::TestWithParam<Setting> {};

TEST_P(RandomFrames, IncrementalFramesShowTheModelAndMatchAFullRedraw) {
  const Setting setting = GetParam();
  const RenderOptions options{setting.colour, setting.utf8, setting.rows, setting.columns};
  // Fixed seeds make a failure repeatable, and the trace text names the seed and frame that broke.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    Screen screen;
    // Carried from frame to frame: it holds what the terminal is taken to show, and RenderFrame
    // sends the difference from it. It must stay paired with this one terminal.
    ShownFrame shown;
    VirtualTerminal terminal(setting.rows, setting.columns);
    terminal.Fill("Z", 3, 5);  // what the shell left on the screen
    for (int frame = 0; frame < 120; ++frame) {
      int edits = std::uniform_int_distribution<int>(1, 8)(random);
      for (int i = 0; i < edits; ++i) RandomEdit(screen, random);
      // Starts empty for each frame, so that no bytes of an earlier frame are fed to the terminal
      // twice.
      std::string bytes;
      RenderFrame(screen, options, shown, bytes);
      terminal.Feed(bytes);
      ExpectShows(terminal, screen, options,
                  "seed " + std::to_string(seed) + " frame " + std::to_string(frame));
      // Stops at the first wrong frame, since later frames build on it and would only repeat the
      // failure.
      if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(terminal.erases, 1) << "only the first frame erases the terminal";

    // A new ShownFrame knows nothing of the terminal, so this render has to send the whole screen.
    ShownFrame fresh;
    VirtualTerminal redrawn(setting.rows, setting.columns);
    std::string full;
    RenderFrame(screen, options, fresh, full);
    redrawn.Feed(full);
    // Runs over the terminal's full size, not the screen's. On the 30 by 100 terminal this also
    // compares the margin that ExpectShows leaves out, where leftover "Z" cells would be found.
    for (int row = 1; row <= setting.rows; ++row) {
      for (int column = 1; column <= setting.columns; ++column) {
        ASSERT_EQ(terminal.At(row, column), redrawn.At(row, column))
            << "seed " << seed << " row " << row << " column " << column;
      }
    }
    EXPECT_EQ(terminal.CursorRow(), redrawn.CursorRow());
    EXPECT_EQ(terminal.CursorColumn(), redrawn.CursorColumn());
    EXPECT_EQ(terminal.CursorVisible(), redrawn.CursorVisible());
  }
}

// Covers a terminal of the screen's own size, one with a row too few and one larger both ways,
// with colour and UTF-8 each on and off.
INSTANTIATE_TEST_SUITE_P(TerminalSizesAndModes, RandomFrames,
                         ::testing::Values(Setting{25, 80, true, true},
                                           Setting{25, 80, false, true},
                                           Setting{24, 80, true, true},
                                           Setting{30, 100, true, false},
                                           Setting{24, 80, false, false}));

TEST(FrameRenderer, AnUnchangedScreenSendsNothing) {
  Screen screen;
  // Set before the clear so that the blanks take this pair as well.
  screen.SetColours(15, 9);
  screen.ClearScreen();
  screen.PrintText("Label Print File to Tape Record Conversion");
  ShownFrame shown;
  std::string first;
  RenderFrame(screen, {}, shown, first);
  EXPECT_FALSE(first.empty());
  std::string second;
  // Passes the same `shown` as the first call. Even a lone cursor move or visibility code would
  // fail the comparison with an empty string.
  RenderFrame(screen, {}, shown, second);
  EXPECT_EQ(second, "");
}

TEST(FrameRenderer, ASmallChangeSendsOnlyItsCellsWithOneCursorMoveEach) {
  Screen screen;
  ShownFrame shown;
  VirtualTerminal terminal(25, 80);
  std::string bytes;
  // Brings `shown` and the terminal to the same state first; otherwise the next render would be a
  // full one.
  RenderFrame(screen, {}, shown, bytes);
  terminal.Feed(bytes);

  screen.PlaceCursor(12, 20);
  screen.PrintText("12,345");
  screen.PlaceCursor(7, 40);
  screen.PrintText("9");
  bytes.clear();
  RenderFrame(screen, {}, shown, bytes);
  // The counter runs over the terminal's whole life, so the moves of the first frame are taken
  // off.
  int movesBefore = terminal.cursorMoves;
  terminal.Feed(bytes);
  ExpectShows(terminal, screen, {}, "small change");
  // One move to each run of changed cells, one to the model's cursor.
  EXPECT_EQ(terminal.cursorMoves - movesBefore, 3);
  // In the usual row-and-column form the three moves take about 22 bytes and the glyphs 7, which
  // leaves some room for mode codes. A redraw of 25 by 80 cells would need at least 2000 bytes.
  EXPECT_LT(bytes.size(), 60u) << "a frame of 7 changed cells must not redraw the screen";
}

TEST(FrameRenderer, ColourCodesFollowThePaletteAndComeOnlyWhenTheColourChanges) {
  Screen screen;
  screen.SetColours(15, 9);  // bright white on blue: the background keeps its low bits
  screen.ClearScreen();
  ShownFrame shown;
  std::string bytes;
  RenderFrame(screen, {}, shown, bytes);
  // 15 becomes ANSI 15, bright white, sent as 90 + 7 = 97. Background 9 keeps its low bits as 1,
  // PC blue, which is ANSI 4 and so 44.
  EXPECT_NE(bytes.find("\x1b[97;44m"), std::string::npos) << "15 on 9 is bright white on blue";
  VirtualTerminal terminal(25, 80);
  terminal.Feed(bytes);
  EXPECT_EQ(terminal.colourCodes, 2) << "a screen of one colour pair needs one colour code";

  screen.SetColours(4, 0);
  screen.PlaceCursor(3, 1);
  screen.PrintText("ab");
  // Only the foreground differs from the cell before, so 91 must go out alone, without a second
  // 40. PC 12 is ANSI 9, bright red: 90 + 1.
  screen.SetColours(12, 0);
  screen.PrintText("c");
  bytes.clear();
  RenderFrame(screen, {}, shown, bytes);
  EXPECT_NE(bytes.find("\x1b[31;40ma"), std::string::npos) << "4 is SGR 31";
  EXPECT_NE(bytes.find("b\x1b[91mc"), std::string::npos) << "12 is SGR 91, background kept";

  struct Pair {
    int foreground;
    int background;
    const char* sequence;
  };
  // Neighbouring pairs differ in both foreground and background, so each render needs both numbers
  // in one sequence. A new pair must keep this up, or the sequence would come out shorter, as with
  // "c" above. For 6 on 3, PC 6 is ANSI 3 and PC 3 is ANSI 6, giving 33;46.
  const Pair pairs[] = {{1, 6, "\x1b[34;43m"},  {3, 4, "\x1b[36;41m"}, {6, 3, "\x1b[33;46m"},
                        {14, 2, "\x1b[93;42m"}, {8, 5, "\x1b[90;45m"}, {9, 7, "\x1b[94;47m"},
                        {0, 0, "\x1b[30;40m"}};
  for (const Pair& pair : pairs) {
    screen.SetColours(pair.foreground, pair.background);
    // Gives the blanks the new pair; SetColours alone would leave no changed cell to draw.
    screen.ClearScreen();
    bytes.clear();
    RenderFrame(screen, {}, shown, bytes);
    EXPECT_NE(bytes.find(pair.sequence), std::string::npos)
        << pair.foreground << " on " << pair.background;
  }
}

TEST(FrameRenderer, WithColourOffNoColourSequenceIsSentEvenForColouredCells) {
  Screen screen;
  screen.SetColours(15, 9);
  screen.ClearScreen();
  screen.PrintText("title");
  ShownFrame shown;
  RenderOptions options{false, true, 25, 80};
  std::string bytes;
  RenderFrame(screen, options, shown, bytes);
  // Colour sequences end in 'm', and "title" has no such letter, so a single 'm' means that one
  // was sent.
  EXPECT_EQ(bytes.find('m'), std::string::npos) << bytes;
  screen.SetColours(7, 0);
  screen.ClearScreen();  // only the colours of the blanks change
  screen.PrintText("title");
  bytes.clear();
  RenderFrame(screen, options, shown, bytes);
  EXPECT_EQ(bytes, "") << "a change of colour alone shows nothing on a colourless terminal";
}

TEST(FrameRenderer, EveryByteInEveryCellReachesTheTerminalAsOnePrintableCharacter) {
  for (bool utf8 : {true, false}) {
    Screen screen;
    for (int byte = 0; byte < 256; ++byte) {
      char c = static_cast<char>(byte);
      // Puts 80 bytes on a row, so the 256 values fill rows 1 to 3 and 16 columns of row 4: byte
      // 255 goes to row 4, column 16. Row 5 stays free for the longer cells.
      screen.PlaceCursor(1 + byte / 80, 1 + byte % 80);
      // The length is given outright, so that byte 0 counts as a one-byte cell and not as an empty
      // string.
      screen.WriteCell(std::string_view(&c, 1));
    }
    screen.PlaceCursor(5, 1);
    for (const std::string& cell : kMultiByteCells) screen.WriteCell(cell);
    // The bottom-right cell, which must not scroll the terminal.
    screen.PlaceCursor(25, 80);
    // An ESC in this corner tests two things at once: it must show as a glyph, and drawing it must
    // not scroll.
    screen.WriteText("\x1b");
    RenderOptions options{true, utf8, 25, 80};
    ShownFrame shown;
    std::string bytes;
    RenderFrame(screen, options, shown, bytes);
    VirtualTerminal terminal(25, 80);
    terminal.Feed(bytes);
    ExpectShows(terminal, screen, options, utf8 ? "UTF-8" : "not UTF-8");
    if (!utf8) {
      for (char byte : bytes) {
        EXPECT_LT(static_cast<unsigned char>(byte), 0x80) << "a non-UTF-8 terminal gets ASCII";
      }
    }
  }
}

TEST(FrameRenderer, APendingWrapShowsTheCursorOnTheLastColumn) {
  Screen screen;
  screen.SetCursorVisible(true);
  screen.PlaceCursor(23, 1);
  // Exactly fills row 23, which leaves the wrap to the next row pending. The assertion below makes
  // sure of that state before the render is judged.
  screen.PrintText(std::string(80, 'x'));
  ASSERT_TRUE(screen.PendingWrap());
  ShownFrame shown;
  std::string bytes;
  RenderFrame(screen, {}, shown, bytes);
  VirtualTerminal terminal(25, 80);
  terminal.Feed(bytes);
  EXPECT_EQ(terminal.CursorRow(), 23);
  EXPECT_EQ(terminal.CursorColumn(), 80);
  EXPECT_TRUE(terminal.CursorVisible());
}

TEST(FrameRenderer, ALargerTerminalShowsTheScreenAtTheTopLeftAndASmallerOneItsFirstRows) {
  Screen screen;
  // Row 25 is the one that a 24-row terminal lacks: the large terminal must show it, and the small
  // one must get no bytes that it reports as errors.
  screen.PlaceCursor(25, 1);
  screen.PrintText("row 25");
  screen.PlaceCursor(24, 75);
  screen.PrintText("edge");
  ShownFrame shown;
  std::string bytes;
  RenderFrame(screen, {true, true, 40, 132}, shown, bytes);
  VirtualTerminal large(40, 132);
  // Leftover text makes the two blank-cell checks below meaningful, as they would pass on an
  // untouched terminal otherwise.
  large.Fill("Z", 1, 1);
  large.Feed(bytes);
  EXPECT_EQ(large.At(25, 1).text, "r");
  // Default colours are expected here although colour is on, so the erase must not run with a
  // cell's background set.
  EXPECT_EQ(large.At(26, 1), (VirtualTerminal::Cell{" ", -1, -1})) << "erased, never drawn";
  EXPECT_EQ(large.At(1, 81), (VirtualTerminal::Cell{" ", -1, -1}));

  // A different terminal needs its own record; reusing `shown` would send just the difference from
  // the large one.
  ShownFrame small;
  bytes.clear();
  RenderFrame(screen, {true, true, 24, 80}, small, bytes);
  VirtualTerminal terminal(24, 80);
  terminal.Feed(bytes);
  EXPECT_TRUE(terminal.errors.empty());
  EXPECT_EQ(terminal.At(24, 75).text, "e");
  EXPECT_EQ(terminal.CursorRow(), 24) << "a cursor on row 25 shows on the last row there is";
}

TEST(AppendCellGlyph, MapsEveryKindOfCell) {
  struct Case {
    std::string cell;
    bool utf8;
    std::string glyph;
  };
  // A one-byte cell is read as a code page 437 byte, so "\x80" gives Ç. A longer cell has to be
  // exactly one valid, printable UTF-8 character or it becomes "?". Without UTF-8, whatever lies
  // outside printable ASCII here also becomes "?". The zero byte is built with a count because the
  // literal "\0" would make an empty string.
  const Case cases[] = {
      {"A", true, "A"},
      {"~", false, "~"},
      {std::string(1, '\0'), true, " "},
      {"\x01", true, "\xE2\x98\xBA"},  // ☺
      {"\x1B", true, "\xE2\x86\x90"},  // ←
      {"\x7F", true, "\xE2\x8C\x82"},  // ⌂
      {"\x80", true, "\xC3\x87"},      // Ç
      {"\xFF", true, "\xC2\xA0"},      // no-break space
      {"\x01", false, "?"},
      {"\xC8", false, "?"},
      {"\xC3\xA9", true, "\xC3\xA9"},  // é typed
      {"\xE2\x82\xAC", true, "\xE2\x82\xAC"},
      {"\xC3\xA9", false, "?"},
      {"\xC2\x9B", true, "?"},  // C1 CSI
      {"\x1B[", true, "?"},
      {"\xC0\xAF", true, "?"},          // overlong
      {"\xED\xA0\x80", true, "?"},      // surrogate
      {"\xE2\x82", true, "?"},          // cut short
      {"\xC3\xA9z", true, "?"},         // a character and a stray byte
      {"\xF4\x90\x80\x80", true, "?"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphOf(CellOf(c.cell), c.utf8), c.glyph) << "cell of " << c.cell.size() << " bytes";
  }
}

}  // namespace
}  // namespace lbcv
