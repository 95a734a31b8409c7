#pragma once
// Players for tests: a signed-in guest account, with or without a new player's rows.

#include <string>

#include "support/World.h"

namespace support {

// Signs up and logs in a custom account on the world's service (runs frames until both answer).
// False when either fails.
bool SignIn(World& w, const std::string& id = "0012345678",
            const std::string& password = "pw-for-tests-0123456789abcdef0123");

// Writes the new player's rows (the creation chain's inserts, in order) for the signed-in account,
// with stamps of the service's clock. False when a write fails.
bool CreateNewPlayerRows(World& w);

// Both of the above.
bool NewPlayer(World& w, const std::string& id = "0012345678");

// Marks the player's first-run tutorial as done on the service (before loading mirrors it), so
// that its canvas does not take the taps of a test about something else.
bool PastTutorial(World& w);

// Plays the prologue through: taps each line once it is shown, takes the first answer of a
// choice, answers the name entry with "별빛PD" and confirms, and lets its end run; false when the
// prologue is not on the screen or does not end with the name saved.
bool NamePlayer(World& w);

// The loading scene mirrors the signed-in player's rows, then hands over to "Scene_Main"; false
// when the home scene is not reached within `maxFrames`.
bool LoadToHome(World& w, int maxFrames = 900);

}  // namespace support
