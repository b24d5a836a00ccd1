// The quit question of the file dialogs.
#include "phases/quit_question.h"

#include <string>

#include "console/answer.h"
#include "console/ending.h"

namespace lbcv {

void AskQuitAfterEmptyName(Console& screen, int row) {
  screen.SoundBell();
  screen.PlaceCursor(row, 5);
  const std::string answer = screen.AskText("Quit?  ");
  if (AnswerContains(answer, 'Y') || AnswerContains(answer, 'Q')) throw FinishRequest{};
  screen.BlankRow(row, 5, 40);
}

}  // namespace lbcv
