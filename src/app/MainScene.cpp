/*
 * Builds the main scene on one canvas: a title, and above it a full-screen parent for popups. The
 * reconnect manager, the shutdown manager and the reset guards are each given a popup template and
 * that same parent.
 */
#include "app/MainScene.h"

#include "app/PopupTemplates.h"
#include "startup/NetworkReconnectManager.h"
#include "startup/ResetGuards.h"
#include "startup/SystemDownManager.h"

void BuildMainScene(engine::Scene& scene) {
  engine::SceneObject& canvas = AddCanvas(scene);
  engine::SceneObject& title = canvas.AddChild("MainTx");
  title.Add<engine::Rect>(engine::Vec2{0, 400}, engine::Vec2{600, 80});
  title.Add<engine::Text>("벨루 홈").raycastTarget = false;

  engine::SceneObject& popups = canvas.AddChild("PopupParent");
  // Added after the title, so whatever is placed under it comes later in drawing order.
  popups.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{engine::kScreenWidth, engine::kScreenHeight});

  auto& net = scene.CreateObject("NetworkReconnectManager").Add<NetworkReconnectManager>();
  net.infoPref = InfoPopupTemplate();
  net.prefParent = &popups;

  auto& exit = scene.CreateObject("SystemDownManager").Add<SystemDownManager>();
  exit.exitPref = ExitPopupTemplate();
  exit.exitParent = &popups;

  ResetGuardsWiring guards;
  guards.popupParent = &popups;
  guards.infoPopup = InfoPopupTemplate();
  AddResetGuards(scene, guards);
}
