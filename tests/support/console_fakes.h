// Stand-ins for the terminal in unit tests: a display that counts what it is
// asked, keyboards that give scripted keys or answer lines, a clock that moves
// only when told, and signals that arrive only when told.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "console/signal_source.h"

namespace lbcv::test_support {

class FakeDisplay final : public Display {
 public:
  explicit FakeDisplay(bool live = false) : live_(live) {}
  void Present(const Screen&) override { ++presents; }
  void Bell() override { ++bells; }
  bool Finalize(const Screen&) override {
    ++finalizes;
    return finalizeResult;
  }
  bool Live() const override { return live_; }

  int presents = 0;
  int bells = 0;
  int finalizes = 0;
  bool finalizeResult = true;

 private:
  bool live_;
};

// Answers as whole lines, as a script on standard input gives them.
class ScriptedLines final : public Keyboard {
 public:
  explicit ScriptedLines(std::vector<std::string> lines) : lines_(lines.begin(), lines.end()) {}
  bool Interactive() const override { return false; }
  std::optional<Key> NextKey() override { return std::nullopt; }
  std::optional<std::string> NextLine() override {
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }
  void DiscardTypeAhead() override {}
  std::size_t Left() const { return lines_.size(); }

 private:
  std::deque<std::string> lines_;
};

// Keys as the operator types them.
class ScriptedKeys final : public Keyboard {
 public:
  explicit ScriptedKeys(std::vector<Key> keys) : keys_(keys.begin(), keys.end()) {}
  bool Interactive() const override { return true; }
  std::optional<Key> NextKey() override {
    if (keys_.empty()) return Key{KeyCode::Enter, {}};
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::optional<std::string> NextLine() override { return std::nullopt; }
  void DiscardTypeAhead() override { ++discards; }
  int discards = 0;

 private:
  std::deque<Key> keys_;
};

inline std::vector<Key> Typed(std::string_view text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(Key{KeyCode::Character, std::string(1, c)});
  return keys;
}

class ManualClock final : public Clock {
 public:
  std::chrono::steady_clock::time_point Now() override { return now; }
  void Advance(std::chrono::milliseconds by) { now += by; }
  std::chrono::steady_clock::time_point now{};
};

// Ending signals as the handlers would note them: the first one is the one
// the run ends by, every one is counted.
class FakeSignals final : public SignalSource {
 public:
  int Pending() override { return pending; }
  int Notice() override {
    if (pending != 0 && noticed == 0) noticed = count;
    return pending;
  }
  bool Further() override { return count > noticed; }
  void Arrive(int signalNumber) {
    if (pending == 0) pending = signalNumber;
    ++count;
  }
  int pending = 0;
  int count = 0;
  int noticed = 0;  // the count at the first notice
};

}  // namespace lbcv::test_support
