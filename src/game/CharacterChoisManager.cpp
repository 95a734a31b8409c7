/*
 * Swaps the speech target and the information panel, so that one shows while the other is hidden.
 */
#include "game/CharacterChoisManager.h"

#include "game/SharedKeys.h"
#include "game/rooms/HomeInform.h"
#include "ui/UiKit.h"

void CharacterChoisManager::CharacterInform() {
    ui::SetActive(speechTarget, false);
    ui::SetActive(choisInformPanel, true);
    int member = keys::CurrentCharacter.Get();
    // No member chosen yet: member 1 is shown, the key stays 0.
    if (member == 0) member = 1;
    if (mainInformManager) mainInformManager->ChInformUI(member);
}

void CharacterChoisManager::CharacterInformDown() {
    ui::SetActive(speechTarget, true);
    ui::SetActive(choisInformPanel, false);
}
