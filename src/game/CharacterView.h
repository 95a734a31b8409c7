// The character view as the other rooms see it: the member it shows and her reaction, the home
// tabs a room hands back to, the dialogue boxes, and the home panels a room's own panel shows,
// hides or fills. The home scene's character view ("MainLive2D") is the one behind it.
#pragma once

#include <string>

#include "platform/engine.h"

class GiftServices;
class ProduceServices;
class QuestServices;

class CharacterView {
  public:
    // The home view's elements that other rooms' panels use; any may be absent.
    struct Panels {
        engine::Toggle* produceTab = nullptr;
        engine::Animator* tabAnimator = nullptr;
        engine::Camera* camera = nullptr;
        engine::SceneObject* speechBubble = nullptr;
        engine::SceneObject* giftLists = nullptr;
        engine::SceneObject* visitBG = nullptr;
        engine::SceneObject* dialogueBox = nullptr;
        engine::SceneObject* favorUpText = nullptr;
        engine::SceneObject* giftBadge = nullptr;
        engine::SceneObject* trainingGroup = nullptr;
        engine::SceneObject* background = nullptr;
        engine::SceneObject* favorGroup = nullptr;
        engine::Image* favorBar = nullptr;
        engine::Image* nextFavorBar = nullptr;
        engine::Text* favorLvTx = nullptr;
        engine::Text* favorPercentTx = nullptr;
        engine::Image* whiteBG = nullptr;
    };

    virtual ~CharacterView() = default;
    virtual Panels SharedPanels() const = 0;

    // The member shown and her motions.
    virtual void CharacterChange(int member) = 0;
    // Drops the model while another room's own view shows a member.
    virtual void ScheduleModelSet() = 0;
    virtual void PlayMotion() = 0;
    virtual void GiftLiveInformSetting() = 0;

    // The home tabs and panels a room hands back to.
    virtual void ChPlayList() = 0;
    virtual void HomeMove() = 0;
    virtual void HomeToggleSetting() = 0;
    virtual void CostumeListView() = 0;

    // The dialogue picker: the home line, the result line, a fandom member's line.
    virtual void IniSetting() = 0;
    virtual void IniSetting2() = 0;
    virtual void FandomIniSetting(int member) = 0;
    // The large dialogue box of a reaction: shown or hidden, its speaker and box, its text.
    virtual void ShowBigDialogue(bool on) = 0;
    virtual void SetBigDialogueSpeaker(const std::string& name, const std::string& boxSprite) = 0;
    virtual void SetBigDialogueText(const std::string& text) = 0;
    // Hides the small dialogue box.
    virtual void HideDialogue() = 0;

    // What the other rooms hand the view when the scene is put together.
    virtual void UseFandomGroup(engine::SceneObject* group) = 0;
    virtual void UseProduce(ProduceServices* produce) = 0;
    virtual void UseGifts(GiftServices* gifts) = 0;
    virtual void UseQuests(QuestServices* quests) = 0;
};
