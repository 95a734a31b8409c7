#pragma once
// Ten seconds after the home scene starts, asks the service once whether the access token is still
// valid; an expired token ("401") shows a popup whose buttons quit the game.

#include <optional>

#include "platform/engine.h"
#include "ui/CSVReader.h"

class LoginCheckManager : public engine::Behaviour {
  public:
    engine::Template infoPref;
    engine::SceneObject* prefParent = nullptr;
    engine::Handle<engine::SceneObject> infoPopUp;
    engine::TaskHandle loofCor;
    std::optional<CSVTable> textUIData;

    void Start() override;
    engine::Task LoginCheck();
    void PopUpDown();

  private:
    void ShowExpired();
    std::string TextOf(const std::string& id);
};
