#pragma once
#include "platform/engine.h"
#include "ui/SceneWiring.h"

class NetworkReconnectManager;

namespace home {

struct HomeCharacter;
struct TopBar;

// "Scene_Main": the home scene as far as its rooms exist, one `AddXxx(scene, wiring)` per room.
void BuildMainScene(engine::Scene& scene);

// The canvas with the scene's title and the parent popups go under; the popup templates the
// other rooms' parts open.
void AddHomeCanvas(engine::Scene& scene, ui::SceneWiring& wiring);

// The reward panels (mail box, notices, options, album package offer) and the shop stand-in.
void AddRewardPanels(engine::Scene& scene, const ui::SceneWiring& wiring,
                     NetworkReconnectManager& net, const HomeCharacter& character,
                     const TopBar& top);

}  // namespace home
