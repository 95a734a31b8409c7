#pragma once
// The gift panel: the gifts the player holds as a horizontal list for the current member (icon,
// grade frame, count, the member's bonus), the member's favor bar, and today's give count against
// the daily limit, or once the limit is reached the countdown to the next 05:00.
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class ContentTimeManager;
class MainGiftDraggable;
class CharacterView;
class NetworkReconnectManager;
class OptionManager;

struct GiftListData {
    std::string giftName;
    std::string giftKey;
    std::string giftPath;
    int giftGrade = 0;
    int giftCount = 0;
    int giftValue = 0;
    int giftListNum = 0;
};

class GiftView : public GiftTableViewCell<GiftListData> {
  public:
    engine::SceneObject* bonusBadge = nullptr;
    engine::Text* bonusTx = nullptr;
    engine::Text* nameTx = nullptr;
    engine::Image* icon = nullptr;
    engine::SceneObject* selectMarker = nullptr;
    engine::Image* frame = nullptr;
    engine::Text* countTx = nullptr;
    // The shown record, for the drag.
    std::string giftKeyData, giftNameData;
    int giftNum = -1, giftPointUp = 0;

    void UpdateContent(GiftListData record) override;
};

namespace gifts {

// The grade frame sprite of a grade 0..3; empty for any other.
std::string GradeFrame(int grade);
// The list order: bonus first, then grade, both highest first; reply order among equals.
void SortGiftList(std::vector<GiftListData>& entries);
// Today's gifts per member: "DailyMax", plus "PremiumMax" while the pass is active.
int DailyGiveLimit(const backend::Chart* contentTime, bool premium);
// The member's bonus column ("Character_3_Value"); empty outside 1..5.
std::string BonusColumn(int member);
// The next reset stamp after a reset found due at `now`: the first 05:00 after it.
std::string NextGiftStamp(const culture::DateTime& now);
// A member row's reset is due when its stamp lies before now (an unreadable stamp is due).
bool GiftResetDue(const std::string& stamp, const culture::DateTime& now);

}  // namespace gifts

class GiftTBList : public GiftTableViewController<GiftListData> {
  public:
    // Wired by the scene; any may be absent.
    engine::SceneObject* dialogueBackground = nullptr;
    engine::SceneObject* giftCheckObj = nullptr;
    engine::Text* favorLvTx = nullptr;
    engine::Image* favorBar = nullptr;
    engine::Text* favorPercentTx = nullptr;
    engine::Text* countLabelTx = nullptr;
    engine::Text* countTx = nullptr;
    engine::Camera* camera = nullptr;
    ContentTimeManager* contentTime = nullptr;
    OptionManager* optionManager = nullptr;
    NetworkReconnectManager* net = nullptr;
    CharacterView* view = nullptr;
    MainGiftDraggable* giver = nullptr;

    void RegisterRetries(NetworkReconnectManager& retry);

    void LoadData();
    void CountSetData();
    void MessageSet();
    void GiftRightBu();
    void GiftLeftBu();
    float CellWidthAtIndex(int) override { return 178; }

  private:
    void BuildList(const backend::Reply& reply);
    void ShowCount(const backend::Json& rows, const culture::DateTime& now);
    void SwitchMember(int member);
    void ShowLimit(int given, int limit);
    bool Failed(const backend::Reply& r, const char* key);

    CSVTable giftData_;
    bool giftDataRead_ = false;
    CSVTable cameraData_;
    bool cameraRead_ = false;
};
