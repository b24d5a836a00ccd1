// The text display of a scripted run: nothing while the program runs, then
// exactly 25 lines of the final screen with control bytes made "?", and a
// failed write reported (a full disk).
#include "terminal/text_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/screen.h"

namespace lbcv {
namespace {

// Stops at the end of the input but also at an error, so the descriptor must block and the write
// end must be closed, or the text may come out short.
std::string ReadAll(int fd) {
  std::string text;
  char bytes[4096];
  ssize_t count;
  while ((count = read(fd, bytes, sizeof bytes)) > 0)
    text.append(bytes, static_cast<std::size_t>(count));
  return text;
}

TEST(TextDisplay, WritesNothingUntilTheEndThenTheTwentyFiveRowsAsText) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  Screen screen;
  screen.SetColours(15, 9);
  screen.ClearScreen();
  screen.PlaceCursor(1, 20);
  screen.PrintText("Label Print File to Tape Record Conversion");
  screen.PlaceCursor(3, 1);
  // The length of 14 keeps two of the trailing blanks, which the expected row no longer has.
  screen.WriteText(std::string("a\x01\x1b[31m\x7f\x80\xff z   ", 14));
  screen.PlaceCursor(4, 1);
  screen.WriteText(std::string("\0\t\r\n", 4));
  screen.PlaceCursor(5, 3);
  screen.WriteCell("\xC3\xA9");
  screen.PlaceCursor(25, 1);
  screen.PrintText(std::string(80, 'x'));

  TextDisplay display(pipeFds[1]);
  EXPECT_FALSE(display.Live());
  display.Present(screen);
  display.Bell();
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  char probe;
  EXPECT_EQ(read(pipeFds[0], &probe, 1), -1) << "nothing before the end";

  EXPECT_TRUE(display.Finalize(screen));
  close(pipeFds[1]);
  // Blocking again, for ReadAll.
  fcntl(pipeFds[0], F_SETFL, 0);
  // Bytes 0x01, 0x1b and 0x7f become "?", while 0x80 and above stay, which keeps the UTF-8
  // character of row 5 whole. Printing from column 20 gives the 19 leading blanks.
  std::string expected = std::string(19, ' ') + "Label Print File to Tape Record Conversion\n" +
                         "\n" + "a??[31m?\x80\xff z\n" + "????\n" + "  \xC3\xA9\n";
  // Rows 6 to 24 are 19 empty lines; with the five above and the full last row they make 25.
  for (int row = 6; row <= 24; ++row) expected += "\n";
  expected += std::string(80, 'x') + "\n";
  EXPECT_EQ(ReadAll(pipeFds[0]), expected);
  close(pipeFds[0]);
}

TEST(TextDisplay, ABlankScreenIsTwentyFiveEmptyLines) {
  Screen screen;
  EXPECT_EQ(ScreenText(screen), std::string(25, '\n'));
}

TEST(TextDisplay, AFullDiskIsReportedOnceAndTheTextIsNotWrittenTwice) {
  // /dev/full opens normally and fails each write with "no space left".
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  Screen screen;
  TextDisplay display(full);
  EXPECT_FALSE(display.Finalize(screen));
  // The second call must repeat the failure and not report success because the work was already
  // tried.
  EXPECT_FALSE(display.Finalize(screen));
  close(full);

  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  TextDisplay once(fileno(file));
  EXPECT_TRUE(once.Finalize(screen));
  EXPECT_TRUE(once.Finalize(screen));
  // A blank screen is 25 LF bytes; a second writing would make it 50.
  EXPECT_EQ(lseek(fileno(file), 0, SEEK_END), 25) << "the screen is written once";
  std::fclose(file);
}

}  // namespace
}  // namespace lbcv
