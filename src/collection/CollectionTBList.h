#pragma once
// The collection book: for the current member, named sets of up to five costumes on three tabs,
// each with the costumes she does not own locked, the count owned and its state. A complete set
// pays its gems once: the done mark and the gems go in one transaction, sent once and re-sent
// unchanged by the next press when its reply was lost.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/RewardGrant.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class EffectSoundManager;

struct CollectionListData {
    std::string collID, collName;
    std::array<std::string, 5> collIconPath;
    std::string rewardKey1, rewardKey2;
    std::array<std::string, 5> lockCheck;
    std::int32_t gemCount = 0;
};

class CollectionTBList;

class CollectionView : public TableViewCell<CollectionListData> {
  public:
    engine::Text *titleTx = nullptr, *countTx = nullptr, *stateTx = nullptr;
    engine::Image* stateImg = nullptr;
    std::array<engine::SceneObject*, 5> slotObjs{}, lockObjs{};
    std::array<engine::Image*, 5> slotImgs{};
    CollectionTBList* list = nullptr;

    // the bound entry
    int costumes = 0, owned = 0;
    std::int32_t gemCount = 0;
    std::string rewardKey1, rewardKey2, collID;

    void UpdateContent(CollectionListData entry) override;
    // The state button: pays a complete entry's reward.
    void CollectoinComplete();
};

class CollectionTBList : public TableViewController<CollectionListData> {
  public:
    static constexpr const char* kGray = "Icon/Main/Tap_Common_Gray";
    static constexpr const char* kBlue = "Icon/Main/Tap_Common_Blue";
    static constexpr const char* kProgress = "Icon/Main/Btn_Quest_Progress";
    static constexpr const char* kComplete = "Icon/Main/Btn_Quest_Complete";

    // ---- Scene wiring.
    engine::SceneObject* badge = nullptr;
    std::array<engine::Image*, 3> tabImgs{};  // Normal, Album, Event
    engine::Text* totalTx = nullptr;
    engine::SceneObject* popupParent = nullptr;
    engine::Template rewardPref;
    engine::SceneObject* rewardPopUp = nullptr;
    EffectSoundManager* sounds = nullptr;

    void Start() override;
    void LoadData();
    float CellHeightAtIndex(int index) override;

    // The reward of a complete entry; one claim at a time.
    void RewardCheck(const std::string& collID, std::int32_t gems);
    bool Claiming() const { return claiming_; }
    void CollectionReView(std::int32_t gems);
    void RewardConfirmBu();

    void Update() override;

  private:
    struct Claim {
        std::string collID;
        backend::Write write;
        RewardGrant grant;
        bool inserts = false;
        std::int32_t gems = 0;
    };
    void ReadEntries();
    void Build(const std::string& collID, std::int32_t gems, const std::string& inDate);
    void Send(Claim c);
    void Taken(const std::string& collID);

    bool claiming_ = false;
    std::optional<Claim> pending_;
};
