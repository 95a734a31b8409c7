#pragma once
// The stand-alone splash scene: the splash image, the Play Games demo controls and the store-page
// version check. Nothing in it leads to another scene.

#include "platform/engine.h"

class BuildSettings;
class PlayGamesPlatform;
class PlayGamesRecords;

// Fills `scene`; `records` may be null (the demo then keeps its own for the scene's life).
namespace title {
void BuildSplash(engine::Scene& scene, PlayGamesPlatform* games, PlayGamesRecords* records,
                 const BuildSettings& settings);
}  // namespace title
