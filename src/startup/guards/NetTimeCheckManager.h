#pragma once
// Polls the service's status every five minutes of game time; anything but normal operation shows
// the server-down popup, whose button (or the back key) returns to the title scene.

#include "platform/engine.h"

class NetTimeCheckManager : public engine::Behaviour {
  public:
    engine::Template gameOutPref;
    engine::SceneObject* gameOutParent = nullptr;
    engine::Handle<engine::SceneObject> gameOutObjPopUp;

    void Start() override;
    void Update() override;
    engine::Task NetStatusManager(int minValue, int secValue);
    void NetPipeCheck();
    void OutReSetting();

    // Status queries sent while this scene lives (tests and the terminal read it).
    int QueriesSent() const { return queries_; }

  private:
    engine::TaskHandle countdown_;
    int queries_ = 0;
};
