// The terminal guard on a pseudo-terminal: raw mode as the program needs it,
// the modes given back exactly and only once, type-ahead kept, the restore
// string, the undo from atexit and std::terminate; and the start-up checks.
#include "terminal/terminal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/pseudo_terminal.h"

namespace lbcv {
namespace {

using test_support::ChildFailure;
using test_support::ModesOf;
using test_support::PseudoTerminal;
using test_support::RunInChild;
using test_support::SameModes;

TEST(TerminalGuard, RawModeChangesOnlyWhatTheProgramNeedsAndIsUndoneExactly) {
  PseudoTerminal terminal(25, 80);
  const termios before = ModesOf(terminal.Slave());
  {
    // The inner block ends the guard's life before the last check, so that the destructor's undo
    // is tested too.
    TerminalGuard guard(terminal.Slave());
    ASSERT_TRUE(guard.IsTerminal());
    ASSERT_TRUE(guard.EnterRawMode());
    termios raw = ModesOf(terminal.Slave());
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
    EXPECT_NE(raw.c_lflag & ISIG, 0u) << "Ctrl+C, Ctrl+Z and Ctrl+\\ stay signals";
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
    // With VMIN 1 and VTIME 0 a read waits for the first byte without a time limit and then
    // returns what is there.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    // Everything else as it was: output processing, the control characters.
    EXPECT_EQ(raw.c_oflag, before.c_oflag);
    EXPECT_EQ(raw.c_cflag, before.c_cflag);
    // Setting both flags on each side hides the two bits raw mode may change, so the comparison
    // covers all the other input flags.
    EXPECT_EQ(raw.c_iflag | IXON | ICRNL, before.c_iflag | IXON | ICRNL);
    EXPECT_EQ(raw.c_cc[VINTR], before.c_cc[VINTR]);
    EXPECT_EQ(raw.c_cc[VERASE], before.c_cc[VERASE]);

    guard.Restore();
    EXPECT_TRUE(SameModes(ModesOf(terminal.Slave()), before));

    // A second undo (the destructor's, atexit's) must not undo anything else.
    termios changedSince = before;
    // With ECHO off the modes differ from the saved ones, so writing the saved modes back again
    // would show up as ECHO turned on.
    changedSince.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(terminal.Slave(), TCSANOW, &changedSince);
    guard.Restore();
    EXPECT_EQ(ModesOf(terminal.Slave()).c_lflag & ECHO, 0u);
  }
  EXPECT_EQ(ModesOf(terminal.Slave()).c_lflag & ECHO, 0u) << "nor the destructor's";
}

TEST(TerminalGuard, TheDestructorGivesTheTerminalBack) {
  PseudoTerminal terminal(25, 80);
  const termios before = ModesOf(terminal.Slave());
  {
    TerminalGuard guard(terminal.Slave());
    ASSERT_TRUE(guard.EnterRawMode());
    // Without this the last check would also pass if raw mode had changed nothing and the
    // destructor did nothing.
    ASSERT_FALSE(SameModes(ModesOf(terminal.Slave()), before));
  }
  EXPECT_TRUE(SameModes(ModesOf(terminal.Slave()), before));
}

TEST(TerminalGuard, KeysTypedBeforeRawModeAreKept) {
  PseudoTerminal terminal(25, 80);
  terminal.Type("in.txt\n");  // a whole line, so that the cooked terminal holds it ready
  TerminalGuard guard(terminal.Slave());
  ASSERT_TRUE(guard.EnterRawMode());
  pollfd ready{terminal.Slave(), POLLIN, 0};
  // Switching modes with TCSAFLUSH would drop unread input. The poll has a limit of one second, so
  // that a lost line fails the test instead of blocking the read.
  ASSERT_EQ(poll(&ready, 1, 1000), 1) << "the typed line was thrown away";
  char bytes[16] = {};
  ssize_t count = read(terminal.Slave(), bytes, sizeof bytes);
  // A failed read returns -1, which is taken as no bytes and not turned into a huge length.
  EXPECT_EQ(std::string(bytes, count > 0 ? static_cast<std::size_t>(count) : 0), "in.txt\n");
}

TEST(TerminalGuard, TheRestoreStringGoesToTheDrawnTerminalBeforeTheModes) {
  PseudoTerminal terminal(25, 80);
  terminal.MakeSlaveRaw();
  TerminalGuard guard(terminal.Slave());
  // Raw mode is never entered in this test, so the string must depend on DrawOn alone.
  guard.DrawOn(terminal.Slave());
  guard.Restore();
  guard.Restore();
  EXPECT_EQ(terminal.TakeOutput(), kTerminalRestoreString) << "written once";
  // The three sequences reset the colours and attributes, show the cursor and turn automatic
  // wrapping on.
  EXPECT_EQ(kTerminalRestoreString, "\x1b[0m\x1b[?25h\x1b[?7h");
}

TEST(TerminalGuard, TheEraseByteComesFromTheTerminal) {
  PseudoTerminal terminal(25, 80);
  termios modes = ModesOf(terminal.Slave());
  // 8 differs from 127, the value expected below for a descriptor that is no terminal, so a fixed
  // answer could not pass both checks.
  modes.c_cc[VERASE] = 8;
  tcsetattr(terminal.Slave(), TCSANOW, &modes);
  EXPECT_EQ(TerminalGuard(terminal.Slave()).EraseByte(), 8);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalGuard notATerminal(fds[0]);
  EXPECT_FALSE(notATerminal.IsTerminal());
  EXPECT_FALSE(notATerminal.EnterRawMode());
  EXPECT_EQ(notATerminal.EraseByte(), 127);
  close(fds[0]);
  close(fds[1]);
}

TEST(TerminalGuard, AtexitAndTerminateGiveTheTerminalBack) {
  for (bool terminate : {false, true}) {
    PseudoTerminal terminal(25, 80);
    const termios before = ModesOf(terminal.Slave());
    // The modes belong to the terminal and not to the process, so the parent can check after the
    // child's end what the child gave back.
    int status = RunInChild([&] {
      // With no destructor to run, only the exit handler or the terminate handler can restore the
      // modes.
      auto* guard = new TerminalGuard(terminal.Slave());  // never destroyed
      if (!guard->EnterRawMode()) return ChildFailure("raw mode");
      if (terminate) std::terminate();
      std::exit(0);
    });
    if (terminate) {
      // Restoring the terminal must not swallow the failure: the child still has to die by
      // SIGABRT.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(SameModes(ModesOf(terminal.Slave()), before))
        << (terminate ? "std::terminate" : "exit");
  }
}

// Sets an environment variable for one test, and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // The old value is copied, because the pointer from getenv may no longer be valid once setenv
    // or unsetenv has run.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    // An empty old_ means the variable was not set at all, which is kept apart from one set to an
    // empty string.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used below
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(StartUpChecks, ATerminalCanBeDrawnOnOnlyWithACursorAddressingTerm) {
  struct Case {
    const char* term;
    bool drawable;
  };
  const Case cases[] = {{nullptr, false},         {"", false},     {"dumb", false},
                        {"xterm-256color", true}, {"linux", true}, {"screen", true}};
  for (const Case& c : cases) {
    // A null term removes the variable, so the first case tests TERM unset and the second TERM
    // empty.
    ScopedEnvironment term("TERM", c.term);
    EXPECT_EQ(TerminalCanBeDrawnOn(), c.drawable) << (c.term ? c.term : "unset");
  }
}

TEST(StartUpChecks, TheLocaleIsUtf8OnlyWhenItsCodeSetIs) {
  struct Case {
    const char* locale;
    bool utf8;
  };
  const Case cases[] = {{"C.UTF-8", true}, {"C", false}, {"POSIX", false}};
  for (const Case& c : cases) {
    // LC_ALL overrides LC_CTYPE and LANG, so the case decides the locale whatever the environment
    // of the test run holds.
    ScopedEnvironment all("LC_ALL", c.locale);
    EXPECT_EQ(Utf8Locale(), c.utf8) << c.locale;
  }
  // ScopedEnvironment puts back only the variable. The locale belongs to the whole process, so it
  // is set to "C", the one every program starts in, for the tests that follow.
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace lbcv
