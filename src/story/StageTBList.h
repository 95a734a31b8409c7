#pragma once
// The episode list of the opened story group, and what its cells share: the story player, the
// note, the mini-story player, the popups, and the one key unlock that may be in flight.
#include <optional>
#include <string>
#include <vector>

#include "game/RewardGrant.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class AlbumStoryManager;
class EffectSoundManager;
class NetworkReconnectManager;
class NotiManager;
class OptionManager;
class StageView;
class StoryServices;
class UlmoStoryManager;

struct StageListData {
    std::string selectCheck, titleText, dialogueKey, unlockLvCheck, dialTypeKey, typeKey,
        unlockConditionKey, storyKeyUse, lockTxKey, storyTypeKey;
    int typeCheck = 0, stageNumber = 0, storyKey = 0, unlockKey = 0, unlockLvKey = 0,
        storyCountKey = 0;
};

class StageTBList : public TableViewController<StageListData> {
  public:
    engine::SceneObject* scrollContent = nullptr;
    engine::Text* titleTx = nullptr;
    NotiManager* notiManager = nullptr;

    // What the cells use.
    engine::SceneObject* storyGroup = nullptr;  // the story player's panel
    StoryServices* live2dStory = nullptr;
    UlmoStoryManager* ulmoStoryManager = nullptr;
    AlbumStoryManager* albumStoryManager = nullptr;
    OptionManager* optionManager = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    engine::Template confirmPref, miniStoryPref;
    engine::SceneObject* prefParent = nullptr;
    engine::SceneObject* miniStoryGroup = nullptr;
    engine::Text* storyCountTx = nullptr;
    engine::Text* gemTx = nullptr;
    engine::Handle<engine::SceneObject> confirmObj, miniStoryObj;

    std::vector<std::string> storyID, storyTitle, dialogueKey, unlockConditionData, unlockLvData,
        unlockIDData, storyCountData, lockTxData, storyTypeData;
    std::string dialKeyData, contentTypeData, storyKeyUseData;

    void Start() override;
    void Update() override;
    void RegisterRetries(NetworkReconnectManager& net);

    void LoadData();
    void BarMove();
    float CellHeightAtIndex(int) override { return 144; }

    const CSVTable& StoryTable();
    const CSVTable& TextTable();

    // The key popup of an episode and its answers.
    void OpenKeyPopup(const StageView& cell);
    void ConfirmCancel();
    void ConfirmBu();
    // The mini story of a story type and its place in that type's order.
    void OfferMini(const std::string& storyType, int storyCount, const std::string& dialType);
    void MiniStoryBu();
    void Headline(const char* id);
    void Sound(const char* id);
    bool Unlocking() const { return unlock_.has_value() && unlock_->inFlight; }

  private:
    struct Unlock {
        std::string storyType, dialType;
        int storyCount = 0;
        bool inFlight = false;
        int keysRead = 0;
        int boughtRead = 0;
        RewardGrant grant;
        std::size_t grantStep = 0;
        std::optional<backend::Write> write;
    };
    void ReadKeys();
    void Spend(const backend::Json& row);
    void Send(backend::Write write);
    void Done();

    std::optional<Unlock> pendingCell_;  // the episode the key popup was opened for
    std::optional<Unlock> unlock_;
    CSVTable storyData_, textData_;
    engine::TaskHandle topTask_;
};
