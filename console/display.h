// Where the screen model is shown: the terminal, or (when standard output is
// not a terminal) nothing until the end, when the final screen is written as text.
#pragma once

#include "console/screen.h"

namespace lbcv {

class Display {
 public:
  virtual ~Display() = default;

  // Shows what changed on the screen since the last frame.
  virtual void Present(const Screen& screen) = 0;
  // Sounds the bell once.
  virtual void Bell() = 0;
  // At every ending: shows the final screen (or writes its text) and gives the
  // terminal back as it was found. Returns false when writing failed.
  virtual bool Finalize(const Screen& screen) = 0;
  // True when the screen is shown as it changes (a terminal), so that frames are worth drawing.
  virtual bool Live() const = 0;
};

}  // namespace lbcv
