#pragma once
// The mini chat stories: short stories shown one line at a time in a text box over the current
// screen, advanced by taps, with jumps and a pair of choices. At the end the feature that the
// stage progress unlocks is announced, and the first view of an episode bought with story keys
// shows its 10 Gem reward popup.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "ui/CSVReader.h"

class EffectSoundManager;

class AlbumStoryManager : public engine::Behaviour {
  public:
    // Holds every mini story; read when "StoryTableKey" names no table with the story's lines.
    static constexpr const char* kMiniTable = "TableList/DT_Dialogue_Mini";

    // Scene references.
    engine::SceneObject* miniStoryGroup = nullptr;
    engine::Text* dialTx = nullptr;
    engine::Text* dialChNameTx = nullptr;
    engine::Image* dialTxBG = nullptr;
    std::string dialUIImg1, dialUIImg2, dialUIImg3;  // the three text-box sprites
    engine::Image* chIconImg = nullptr;
    std::vector<engine::SceneObject*> chObjList;  // the speaker icon's three objects
    engine::SceneObject* selGroup = nullptr;
    std::vector<engine::Template> selPrefList;  // choice buttons A and B
    engine::SceneObject* headLineBG = nullptr;
    engine::Text* headLineTx = nullptr;
    engine::Template rewardPref;
    engine::SceneObject* fanUpViewParent = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;

    // The story's lines, one entry per line in each list.
    std::vector<std::string> dialIDData, storyDialData, storyChNameData, storyNPCIconPathData,
        dialUIData, nextDialIDData, dialSelAData, dialSelBData, dialATxData, dialBTxData;

    int storyListNum = 0;
    int storyFirstCheck = 0;
    bool miniStoryUse = false;
    float waitingTime = 0;
    bool selEffCheck = false;
    engine::Handle<engine::SceneObject> selAObj, selBObj, rewardObjView;

    CSVTable contentLockData, rewardResourcesData, textUIData;

    void SubStoryMini(std::string idKey);
    void StoryStepManager();
    void SkipBu();
    void SelABu() { Choose(dialSelAData, "SelABu", selAObj); }
    void SelBBu() { Choose(dialSelBData, "SelBBu", selBObj); }
    void RewardPopUpCancel();
    void RewardSet();

  private:
    engine::Task StoryView(int n);
    engine::Task SelPrefSet(std::string a, std::string b);
    engine::Task SystemMss();
    void Present(int n);
    void EndStory();
    void Close();
    void Choose(const std::vector<std::string>& targets, const char* sound,
                engine::Handle<engine::SceneObject>& button);
    int IndexOf(const std::string& id) const;
    void Sound(const char* id);

    std::string table_;
    bool fading_ = false;
    engine::TaskHandle viewTask_, selTask_, systemCor_;
};
