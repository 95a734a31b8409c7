#pragma once
// Exit-confirm popups: the back key opens the popup, the next press closes it; OK quits.
// StartSystemDownManager serves the title scene, SystemDownManager the home scene.

#include <functional>

#include "platform/engine.h"
#include "ui/SceneWiring.h"

class EffectSoundManager;

class SystemDownManager : public engine::Behaviour {
  public:
    engine::Template exitPref;
    engine::SceneObject* exitParent = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    engine::SceneObject* exitPopUp = nullptr;
    bool messageCheck = false;
    // While this holds, another screen answers the back key with its own exit popup.
    std::function<bool()> backAnsweredElsewhere;

    void Update() override;
    void ExitConfirm();
    void PopUpCancel();
    void PopUpConfirm();

  protected:
    // The home scene also counts a popup still referenced as open.
    virtual bool PopupOpen() const { return messageCheck || exitPopUp != nullptr; }

  private:
    void PlaySound(const char* id);
};

class StartSystemDownManager : public SystemDownManager {
  protected:
    bool PopupOpen() const override { return messageCheck; }
};

namespace retry {

// "SystemDownManager": the home scene's exit popup on the back key, under the wiring's popup
// parent.
SystemDownManager& AddSystemDown(engine::Scene& scene, const ui::SceneWiring& wiring);

}  // namespace retry
