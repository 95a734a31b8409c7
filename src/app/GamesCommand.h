// The terminal's Play Games word: puts a Play Games account on this device or takes it away, so
// the Google road of the title can be taken at the terminal ("games account ID NAME", "games
// none").
#pragma once

#include "app/Terminal.h"

class PlayGamesPlatform;

namespace app {

void AddGamesCommand(Terminal& terminal, PlayGamesPlatform& games);

}  // namespace app
