// The question both file dialogs ask after an empty name.
#pragma once

#include "console/console.h"

namespace lbcv {

// The bell and "Quit?  " at the row, column 5: an answer holding a Y or a Q
// ends the run through Finish; any other answer blanks the question over 40
// columns, and the dialog asks for the name again.
void AskQuitAfterEmptyName(Console& screen, int row);

}  // namespace lbcv
