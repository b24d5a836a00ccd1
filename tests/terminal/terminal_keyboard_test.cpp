// The terminal keyboard on a pseudo-terminal: a key as it is typed, a lone
// Esc settled after its wait rather than blocking, an interrupted wait, and
// type-ahead thrown away.
#include "terminal/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "terminal/key_decoder.h"
#include "tests/support/console_fakes.h"
#include "tests/support/pseudo_terminal.h"

namespace lbcv {
namespace {

using test_support::PseudoTerminal;

void Ignore(int) {}

// A clock that moves on a second every time it is looked at.
class LeapingClock final : public Clock {
 public:
  std::chrono::steady_clock::time_point Now() override { return now_ += std::chrono::seconds(1); }

 private:
  std::chrono::steady_clock::time_point now_{};
};

class TerminalKeyboardTest : public ::testing::Test {
 protected:
  TerminalKeyboardTest() { terminal_.MakeSlaveRaw(); }
  PseudoTerminal terminal_{25, 80};
  SteadyClock clock_;
  TerminalKeyboard keyboard_{terminal_.Slave(), 127, true, clock_};
};

TEST_F(TerminalKeyboardTest, ATypedCharacterIsOneKey) {
  EXPECT_TRUE(keyboard_.Interactive());
  EXPECT_EQ(keyboard_.NextLine(), std::nullopt);
  terminal_.Type("a");
  EXPECT_EQ(keyboard_.NextKey(), (Key{KeyCode::Character, "a"}));
}

// Sends SIGALRM every `period` until destroyed, so that a wait that should
// end by itself fails the test instead of hanging it.
class RepeatedAlarm {
 public:
  explicit RepeatedAlarm(long periodMicroseconds) {
    struct sigaction action {};
    action.sa_handler = Ignore;
    sigaction(SIGALRM, &action, &previous_);
    itimerval every{{0, periodMicroseconds}, {0, periodMicroseconds}};
    setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~RepeatedAlarm() {
    itimerval stop{};
    setitimer(ITIMER_REAL, &stop, nullptr);
    sigaction(SIGALRM, &previous_, nullptr);
  }

 private:
  struct sigaction previous_ {};
};

TEST_F(TerminalKeyboardTest, ALoneEscIsEscapeOnceItsWaitHasPassed) {
  terminal_.Type("\x1b");
  auto start = std::chrono::steady_clock::now();
  std::optional<Key> key;
  {
    RepeatedAlarm watchdog(900'000);
    key = keyboard_.NextKey();
  }
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(key, (Key{KeyCode::Escape, ""})) << "a lone Esc must not wait for more bytes";
  EXPECT_GE(waited, KeyDecoder::kEscapeWait) << "no sooner than the wait";
}

// Keys that come faster than the program draws them: the rest of a character,
// already waiting when the program is back for it, completes the character even
// though the Esc wait has passed since its first byte was read.
TEST_F(TerminalKeyboardTest, TimeSpentDrawingDoesNotCutACharacterThatHasArrived) {
  terminal_.Type("a\xC3");
  EXPECT_EQ(keyboard_.NextKey(), (Key{KeyCode::Character, "a"}));
  terminal_.Type(
      "\xA9"
      "b");
  // The program draws the "a" meanwhile, for longer than the Esc wait.
  const auto busyUntil = std::chrono::steady_clock::now() + 2 * KeyDecoder::kEscapeWait;
  while (std::chrono::steady_clock::now() < busyUntil) {
  }
  EXPECT_EQ(keyboard_.NextKey(), (Key{KeyCode::Character, "\xC3\xA9"}));
  EXPECT_EQ(keyboard_.NextKey(), (Key{KeyCode::Character, "b"}));
}

// The Esc wait is measured on the keyboard's clock, not on the real one: by a
// clock that has not moved, bytes that come long after the Esc still complete
// its sequence; by one that leaps, a lone Esc is settled at once.
TEST_F(TerminalKeyboardTest, TheEscWaitIsMeasuredOnTheGivenClock) {
  test_support::ManualClock stopped;
  TerminalKeyboard patient(terminal_.Slave(), 127, true, stopped);
  terminal_.Type("\x1b");
  // The rest of the sequence typed by a child, three Esc waits later.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    usleep(static_cast<useconds_t>(3 * 1000 * KeyDecoder::kEscapeWait.count()));
    _exit(write(terminal_.Master(), "[D", 2) == 2 ? 0 : 1);
  }
  const std::optional<Key> key = patient.NextKey();
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(key, (Key{KeyCode::Left, ""})) << "no time passed by the stopped clock";

  LeapingClock leaping;
  TerminalKeyboard hasty(terminal_.Slave(), 127, true, leaping);
  terminal_.Type("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(hasty.NextKey(), (Key{KeyCode::Escape, ""}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, KeyDecoder::kEscapeWait)
      << "the wait had passed by the leaping clock";
}

TEST_F(TerminalKeyboardTest, ASignalEndsTheWaitWithNoKey) {
  RepeatedAlarm signals(10'000);
  EXPECT_EQ(keyboard_.NextKey(), std::nullopt);
}

TEST_F(TerminalKeyboardTest, TypeAheadIsThrownAway) {
  terminal_.Type("abc");
  keyboard_.DiscardTypeAhead();
  terminal_.Type("x");
  EXPECT_EQ(keyboard_.NextKey(), (Key{KeyCode::Character, "x"}));
}

}  // namespace
}  // namespace lbcv
