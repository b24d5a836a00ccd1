// Answer lines of a scripted run: CR LF, the 1,024-byte cut, a last line
// without LF, empty input, lines across the read blocks, and signals.
#include "terminal/line_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "posix/pending_signal.h"
#include "posix/signal_policy.h"
#include "tests/support/child_process.h"

namespace lbcv {
namespace {

using test_support::ChildFailure;
using test_support::RunInChild;

// An empty answer comes back as an empty string and the end as std::nullopt, so the loop tests the
// optional and not the text; an empty line in the middle does not stop it.
std::vector<std::string> AllLines(LineKeyboard& keyboard) {
  std::vector<std::string> lines;
  while (std::optional<std::string> line = keyboard.NextLine()) lines.push_back(*line);
  return lines;
}

// The input is written in full before anything reads, so it has to fit into the pipe's own buffer,
// or write would block for good. The longest case here is a little over 1,100 bytes.
std::vector<std::string> LinesOfPipe(const std::string& input) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  if (write(fds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("write");
  }
  // Must come before the reading: a pipe reports its end only once no write descriptor is open,
  // and with this one open the last NextLine would wait forever.
  close(fds[1]);
  LineKeyboard keyboard(fds[0]);
  std::vector<std::string> lines = AllLines(keyboard);
  EXPECT_EQ(keyboard.NextLine(), std::nullopt) << "the end stays the end";
  close(fds[0]);
  return lines;
}

TEST(LineKeyboard, SplitsTheInputIntoAnswers) {
  using Lines = std::vector<std::string>;
  const std::string x255(255, 'x');
  const std::string x1024(1024, 'x');
  struct Case {
    const char* name;
    std::string input;
    Lines lines;
  };
  // Two rules meet here. A CR goes only when it stands directly before the LF, so "y\r\r\n" gives
  // "y\r". The cut counts the bytes without the line ending: 1,024 bytes and CR LF lose nothing,
  // while 1,025 and CR LF lose the "y". The rest of a cut line is dropped up to its LF, so "next"
  // follows as its own answer. The byte case gives its lengths because a NUL would otherwise end
  // the literal.
  const Case cases[] = {
      {"empty input", "", {}},
      {"one empty line", "\n", {""}},
      {"LF lines", "in.txt\nout.dat\n", {"in.txt", "out.dat"}},
      {"CR LF lines", "in.txt\r\nS\r\n\r\n", {"in.txt", "S", ""}},
      {"last line without LF", "a\nlast", {"a", "last"}},
      {"a CR elsewhere stays", "a\rb\n\rc\n", {"a\rb", "\rc"}},
      {"a CR at the very end without LF stays", "x\r", {"x\r"}},
      {"two CRs: only the last goes", "y\r\r\n", {"y\r"}},
      {"bytes as they stand",
       std::string("\0\x1b[A\xff,\"\n", 8),
       {std::string("\0\x1b[A\xff,\"", 7)}},
      {"300 bytes whole: the console holds answers to 255 characters",
       std::string(300, 'x') + "\nnext\n",
       {std::string(300, 'x'), "next"}},
      {"255 bytes and CR LF", x255 + "\r\n", {x255}},
      {"254 bytes and CR LF", std::string(254, 'x') + "\r\n", {std::string(254, 'x')}},
      {"256 bytes and CR LF", x255 + "y\r\n", {x255 + "y"}},
      {"1,100 bytes cut to 1,024", std::string(1100, 'x') + "\nnext\n", {x1024, "next"}},
      {"1,024 bytes and CR LF", x1024 + "\r\n", {x1024}},
      {"1,023 bytes and CR LF", std::string(1023, 'x') + "\r\n", {std::string(1023, 'x')}},
      {"1,025 bytes and CR LF", x1024 + "y\r\n", {x1024}},
      {"long last line without LF", std::string(1100, 'z'), {std::string(1024, 'z')}},
  };
  for (const Case& c : cases) EXPECT_EQ(LinesOfPipe(c.input), c.lines) << c.name;
}

TEST(LineKeyboard, LinesAcrossReadBlocksComeOutWhole) {
  // A fixed seed, so a failure comes back on the next run.
  std::mt19937 random(7);
  std::string input;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    // Lengths from 0 to 1,200 mix empty lines with lines beyond the 1,024-byte cut.
    std::string line(static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 1200)(random)),
                     ' ');
    // Printable ASCII only: a CR or LF inside a line would split it, and the expected list would
    // no longer match.
    for (char& c : line) c = static_cast<char>(std::uniform_int_distribution<int>(32, 126)(random));
    bool crlf = i % 3 == 0;
    input += line + (crlf ? "\r\n" : "\n");
    expected.push_back(line.substr(0, LineKeyboard::kMaxAnswerBytes));
  }
  // A file and not a pipe: 3,000 lines of about 600 bytes make some 1.8 million bytes, and nobody
  // reads while they are written.
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
  // The keyboard reads the descriptor and not the FILE, so bytes still in the stdio buffer would
  // be missing. The seek then takes the shared file position from the end back to the start.
  std::fflush(file);
  lseek(fileno(file), 0, SEEK_SET);
  LineKeyboard keyboard(fileno(file));
  EXPECT_EQ(AllLines(keyboard), expected);
  std::fclose(file);
}

TEST(LineKeyboard, ReadsInBlocksNotAByteAtATime) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "first\nsecond\n", 13), 13);
  LineKeyboard keyboard(fds[0]);
  EXPECT_EQ(keyboard.NextLine(), "first");
  // The write end is still open, so a read from the empty pipe would block; without blocking it
  // fails with -1 at once.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  char probe;
  EXPECT_EQ(read(fds[0], &probe, 1), -1) << "one read took both lines";
  // The pipe is empty by now, so this line can come only from what the keyboard kept of its first
  // read.
  EXPECT_EQ(keyboard.NextLine(), "second");
  EXPECT_FALSE(keyboard.Interactive());
  EXPECT_EQ(keyboard.NextKey(), std::nullopt);
  close(fds[0]);
  close(fds[1]);
}

// Sends the signal to this process every few milliseconds until deleted.
timer_t RepeatSignal(int signalNumber) {
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = signalNumber;
  timer_t timer;
  timer_create(CLOCK_MONOTONIC, &event, &timer);
  // The first pair is the interval, the second the first expiry, both 5 ms. A first expiry of zero
  // would leave the timer unarmed. Repeating matters because a single signal could arrive before
  // the wait has begun.
  itimerspec every{{0, 5'000'000}, {0, 5'000'000}};
  timer_settime(timer, 0, &every, nullptr);
  return timer;
}

TEST(LineKeyboard, AnEndingSignalEndsTheWaitAndOtherSignalsDoNot) {
  // Runs in a child so that the handlers and the SIGTERM they note do not reach the other tests.
  int status = RunInChild([] {
    InstallSignalHandlers(kLbcvSignals);
    int fds[2];
    if (pipe(fds) != 0) return ChildFailure("pipe");
    // A resize during the wait is not an ending: the line still comes.
    pid_t writer = fork();
    if (writer == 0) {
      usleep(100'000);  // long enough for several resizes to hit the wait
      _exit(write(fds[1], "late\n", 5) == 5 ? 0 : 1);
    }
    // At 5 ms apart, about twenty resizes fall into the 100 ms before the line is written. A
    // forked process does not inherit timers, so the writer's sleep is not disturbed.
    timer_t resizes = RepeatSignal(SIGWINCH);
    LineKeyboard keyboard(fds[0]);
    std::optional<std::string> line = keyboard.NextLine();
    timer_delete(resizes);
    waitpid(writer, nullptr, 0);
    if (line != "late") return ChildFailure("a resize must not end the wait");

    timer_t terms = RepeatSignal(SIGTERM);
    // Nothing more is written and this process still holds the write end, so neither a line nor
    // the end of the input can finish this wait.
    line = keyboard.NextLine();
    timer_delete(terms);
    if (line.has_value()) return ChildFailure("SIGTERM must end the wait");
    // The missing line alone would look the same at the end of the input; the noted signal tells
    // the two apart.
    if (PendingSignal() != SIGTERM) return ChildFailure("SIGTERM pending");
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(LineKeyboard, AnEndingSignalJustBeforeTheWaitStillEndsIt) {
  int status = RunInChild([] {
    InstallSignalHandlers(kLbcvSignals);
    alarm(5);  // a wait that never ends kills the child: the test fails
    int fds[2];
    if (pipe(fds) != 0) return ChildFailure("pipe");
    // The signal comes after any look at the pending signal, before the wait.
    raise(SIGTERM);
    // The handler has already run when raise returns, so no signal is left to interrupt a read on
    // this empty, open pipe. NextLine has to notice the one noted earlier.
    LineKeyboard keyboard(fds[0]);
    if (keyboard.NextLine().has_value()) return ChildFailure("no line was written");
    if (PendingSignal() != SIGTERM) return ChildFailure("SIGTERM pending");
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "the wait did not end: " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace lbcv
