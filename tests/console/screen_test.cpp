// The screen model: writing, the fit test, pending wrap, line ends and scrolling.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace lbcv {
namespace {

TEST(Screen, PrintTextThatDoesNotFitStartsOnTheNextRow) {
  Screen screen;
  std::string thirty(30, 'x');
  screen.PlaceCursor(5, 60);
  screen.PrintText(thirty);
  EXPECT_EQ(screen.RowText(5), "");
  EXPECT_EQ(screen.RowText(6), thirty);
  EXPECT_EQ(screen.CursorRow(), 6);
  EXPECT_EQ(screen.CursorColumn(), 31);

  screen.PlaceCursor(10, 1);
  screen.PrintText(std::string(100, 'y'));  // longer than a row: goes on at column 1
  EXPECT_EQ(screen.RowText(10), std::string(80, 'y'));
  EXPECT_EQ(screen.RowText(11), std::string(20, 'y'));
}

TEST(Screen, EightyCharactersLeaveAPendingWrapThatALineEndTakes) {
  Screen screen;
  screen.PlaceCursor(3, 1);
  screen.PrintText(std::string(80, 'a'));
  EXPECT_TRUE(screen.PendingWrap());
  EXPECT_EQ(screen.CursorRow(), 3);
  screen.EndLine();
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.CursorColumn(), 1);

  screen.PlaceCursor(7, 80);
  screen.WriteText("bc");  // the second character wraps only when written
  EXPECT_EQ(screen.At(7, 80).Text(), "b");
  EXPECT_EQ(screen.At(8, 1).Text(), "c");
  screen.PlaceCursor(9, 80);
  screen.WriteText("d");
  screen.PlaceCursor(9, 10);  // placing the cursor cancels the pending wrap
  EXPECT_FALSE(screen.PendingWrap());
}

TEST(Screen, LineEndFromRow24ScrollsRowsOneTo24AndKeepsRow25) {
  Screen screen;
  screen.SetColours(15, 9);
  for (int row = 1; row <= 25; ++row) {
    screen.PlaceCursor(row, 1);
    screen.WriteText(std::to_string(row));
  }
  screen.PlaceCursor(24, 5);
  screen.EndLine();
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.RowText(1), "2");
  EXPECT_EQ(screen.RowText(23), "24");
  EXPECT_EQ(screen.RowText(24), "");
  EXPECT_EQ(screen.At(24, 1).background, 1);  // the new row takes the current background
  EXPECT_EQ(screen.RowText(25), "25");

  screen.PlaceCursor(25, 1);
  screen.EndLine();  // from row 25 the cursor also lands on row 24
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.RowText(25), "25");
}

TEST(Screen, ClearScreenTakesTheCurrentColoursAndKeepsOthersCells) {
  Screen screen;
  screen.WriteText("old");
  screen.SetColours(15, 9);
  EXPECT_EQ(screen.At(1, 1).foreground, 7);  // cells keep the colours they were written in
  screen.ClearScreen();
  EXPECT_EQ(screen.At(25, 80).background, 1);
  EXPECT_EQ(screen.At(1, 1).foreground, 15);
  EXPECT_EQ(screen.RowText(1), "");
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST(Screen, PrintNumberHasASignPositionAndATrailingSpace) {
  struct Case {
    std::int64_t number;
    const char* text;
  };
  for (const Case& c :
       {Case{80, " 80 "}, Case{-5, "-5 "}, Case{0, " 0 "}, Case{-2147483648LL, "-2147483648 "}}) {
    Screen screen;
    screen.PlaceCursor(2, 3);
    screen.PrintNumber(c.number);
    std::string row;
    for (int column = 3; column < 3 + static_cast<int>(std::string(c.text).size()); ++column)
      row += screen.At(2, column).Text();
    EXPECT_EQ(row, c.text);
  }
}

}  // namespace
}  // namespace lbcv
