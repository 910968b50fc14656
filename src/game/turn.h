#pragma once

namespace viva {
void PlayTurn();
void GuessWord();
}  // namespace viva
