#include "app/Scenes.h"

#include "app/LoadingScene.h"
#include "app/LoginStartScene.h"
#include "app/MainScene.h"

void RegisterGameScenes(engine::Engine& engine) {
  engine.RegisterScene("LoginStart", BuildLoginStartScene);
  engine.RegisterScene("LoadingScene", BuildLoadingScene);
  engine.RegisterScene("Scene_Main", BuildMainScene);
}
