// The time source of the frame-rate bound, injected so that tests need no real clock.
#pragma once

#include <chrono>

namespace lbcv {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::steady_clock::time_point Now() = 0;
};

class SteadyClock final : public Clock {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
};

}  // namespace lbcv
