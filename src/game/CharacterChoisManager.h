// Opens and closes the member information panel over the home character.
#pragma once

#include "platform/engine.h"

class HomeInform;

class CharacterChoisManager : public engine::Behaviour {
  public:
    engine::SceneObject* speechTarget = nullptr;
    engine::SceneObject* choisInformPanel = nullptr;
    HomeInform* mainInformManager = nullptr;

    // The panel for "CurrentCharacter" (0 counts as member 1).
    void CharacterInform();
    void CharacterInformDown();
};
