#pragma once
// An episode cell: its title, lock overlay, key badge and New mark by the episode's unlock rule,
// and its tap, which plays the episode, replays a note, offers a mini story, refuses with a
// headline or asks for 5 story keys.
#include <string>

#include "story/StageTBList.h"

class StageView : public TableViewCell<StageListData> {
  public:
    engine::Text* titleText = nullptr;
    engine::Image* leftBarImg = nullptr;
    engine::SceneObject* newIconImg = nullptr;
    engine::SceneObject* newIcon = nullptr;
    engine::SceneObject* unlockObj = nullptr;
    engine::Text* lockTxData = nullptr;
    engine::SceneObject* storyKeyObj = nullptr;
    engine::Text* storyKeyTx = nullptr;
    StageTBList* stageTBList = nullptr;

    std::string titleKey, dialogueKey, dialType, conditionTypeKey, storyTypeKey;
    int storyKey = 0, storyCountKey = 0, unlockKeyData = 0, unlockKey = 0;

    void UpdateContent(StageListData d) override;
    void StageChoisMove();

  private:
    void Play();
    std::string content_;
};
