// The display on a terminal: the screen model drawn at the top left of the
// terminal's normal screen (never the alternate one, so that the last screen
// stays visible after the program ends), by difference, one write per frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/display.h"
#include "terminal/frame_renderer.h"

namespace lbcv {

class TerminalDisplay final : public Display {
 public:
  // A terminal smaller than this shows a request for a larger one instead of the screen.
  static constexpr int kMinimumRows = 24;
  static constexpr int kMinimumColumns = 80;

  // colour: whether colour sequences may be sent; utf8: whether the terminal
  // takes UTF-8 (for the glyphs of non-ASCII bytes).
  TerminalDisplay(int fd, bool colour, bool utf8);

  // Draws what changed; after a redraw request (a resize, a resume) it reads
  // the size again and draws everything.
  void Present(const Screen& screen) override;
  void Bell() override;
  // The final frame as far as the terminal's size allows, colours reset, the
  // cursor shown at column 1 of an empty line below the screen's text (see
  // PlaceCursorOnFreshLine). False once a write failed.
  bool Finalize(const Screen& screen) override;
  bool Live() const override { return true; }

 private:
  void ReadSize();
  bool TooSmall() const;
  void ShowSizeRequest();
  void PlaceCursorOnFreshLine(const Screen& screen);
  void Send(std::string_view bytes);

  int fd_;
  RenderOptions options_;
  ShownFrame shown_;
  std::string frame_;
  std::uint64_t shownGeneration_ = 0;
  bool sizeRequestShown_ = false;
  bool failed_ = false;  // the terminal refused a write (hung up): nothing more is drawn
};

}  // namespace lbcv
