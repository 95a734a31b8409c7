/*
 * Runs the stage popup, the concert popup and the switch to the infinity list. ResetStageInform
 * fills the card's slots, StageView or Stage5View picks a stage, and StageSet draws the line-up
 * and rewards from the fields they set. A concert goes from ConcertBu through OpenConcertPopup,
 * ConcertStart and ConcertSet, by way of a reset write when one is due, to ConcertSetManager,
 * which reuses the same stage popup. The chosen stage or concert, the line-up and its points are
 * passed on through the shared keys.
 */
#include "stages/AlbumStageManager.h"

#include <algorithm>
#include <functional>

#include "game/ChargeCount.h"
#include "game/SharedKeys.h"
#include "stages/AlbumActivityManager.h"
#include "stages/AlbumStageStartManager.h"
#include "stages/InfinityTBList.h"
#include "stages/StageKeys.h"
#include "stages/StageRules.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentNumber.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;

// Stage ids of the three concerts. Index i goes with the column at the same index below, the
// "Concert" type i + 1 and concertGates_[i].
constexpr const char* kConcertIds[] = {"30001", "30002", "30003"};
constexpr const char* kConcertCount[] = {"ConcertCount1", "ConcertCount2", "ConcertCount3"};
// where a failed reset keeps the counts it wrote, for its retry
const engine::IntKey* const kHeldCount[] = {&keys::maxCount1, &keys::maxCount2, &keys::maxCount3};

// A chart's count or id: 32 bits, as the local store keeps it; 0 when it does not read.
std::int64_t ToInt(const std::string& text) {
    return ui::ContentNumber<std::int32_t>(text).value_or(0);
}

// A popularity gate: none for an empty cell; a number beyond 32 bits is the highest gate, and a
// cell that is no number keeps the stage shut rather than open it.
std::int64_t Gate(const std::string& text) {
    // An empty cell gives 0, "5000" gives 5000, and both "abc" and 3000000000 give 2147483647,
    // which a stage treats as shut below that popularity.
    constexpr std::int32_t kShut = std::numeric_limits<std::int32_t>::max();
    if (ui::TrimCopy(text).empty()) return 0;
    const auto v = ui::ParseContentNumber(text);
    return v ? ui::Saturated<std::int32_t>(*v, kShut) : kShut;
}

// Null both without a backend and without the chart, so callers test one pointer.
const backend::Chart* Chart(const char* name) {
    return backend::HasCurrent() ? backend::Current().GetChart(name) : nullptr;
}

// The returned pointer refers to a row inside the backend's chart; callers use it at once and do
// not keep it.
const backend::ChartRow* ContentTimeRow(const std::string& type) {
    if (const backend::Chart* c = Chart("ContentTime"))
        for (const backend::ChartRow& r : c->rows)
            if (r.Get("ContentType") == type) return &r;
    return nullptr;
}

// The card scan: the card's rows in order; after four, another card's row ends it.
template <class Rows, class Card, class Take>
void ScanCard(const Rows& rows, const std::string& card, Card cardOf, Take take) {
    // Counts matches, not rows: a card with only two rows is searched for to the end of the table,
    // since fewer than four matches do not end the scan.
    int taken = 0;
    for (const auto& row : rows) {
        if (cardOf(row) == card) {
            take(row);
            ++taken;
        } else if (taken >= 4) {
            break;
        }
    }
}

}  // namespace

// The tables are loaded first because ResetStageInform reads titles and prefabs from stageTable_.
// A call from the map before this point finds that table empty, and this one fills them in.
void AlbumStageManager::Start() {
    characters_ = CSVReader::Read("TableList/DT_Character");
    stageTable_ = CSVReader::Read("TableList/DT_AlbumStage");
    ResetStageInform();
}

void AlbumStageManager::RegisterRetries(NetworkReconnectManager& net) {
    // The same pair ReadContentForConcert gives to retry::Fail.
    net.Register("AlbumConcertBu", 2, [this] { ConcertBu(); });
    // Argument 4 is the concert number, carried along so a retry that succeeds can still open the
    // right popup. The order must match the indexes read in the handler.
    net.Register(
        "AlbumStageConsertReset", 3,
        {{keys::maxCount1.Name(), RetryArgType::Integer},
         {keys::maxCount2.Name(), RetryArgType::Integer},
         {keys::maxCount3.Name(), RetryArgType::Integer},
         {keys::concertDiffTime.Name(), RetryArgType::Text},
         {keys::checkKey.Name(), RetryArgType::Integer}},
        [this](const RetryArgs& a) {
            // Sends the kept write unchanged; its stamp is already inside, so only the counts and
            // the concert number are taken from the arguments.
            if (const backend::Write* w = a.HeldWrite()) {
                SendConcertReset(*w, {a.Integer(0), a.Integer(1), a.Integer(2)}, a.Integer(4));
                return;
            }
            ConsertReset(a.Integer(0), a.Integer(1), a.Integer(2), a.Text(3), a.Integer(4));
        });
}

void AlbumStageManager::Headline(const std::string& id) {
    if (optionManager) optionManager->HeadLineSet(id);
}

// Null when the chart or the stage is missing, and each caller handles that case itself.
const backend::ChartRow* AlbumStageManager::ChartRowOf(const std::string& stageId) const {
    if (const backend::Chart* c = Chart("AlbumStageInform"))
        for (const backend::ChartRow& r : c->rows)
            if (r.Get("Stage_ID") == stageId) return &r;
    return nullptr;
}

// Rebuilds the slots for the card in LastStageCard. The map calls it whenever the card changes, so
// slots_ must not be indexed with a position remembered from another card.
void AlbumStageManager::ResetStageInform() {
    slots_.clear();
    const std::string card = keys::LastStageCard.Get();
    const std::string centre = std::to_string(keys::CenterCh.Get());
    if (const backend::Chart* c = Chart("AlbumStageInform")) {
        ScanCard(
            c->rows, card, [](const backend::ChartRow& r) { return r.Get("Stage_Card"); },
            [&](const backend::ChartRow& r) {
                Slot s;
                s.stageId = r.Get("Stage_ID");
                s.unlock = ToInt(r.Get("Stage_Unlock"));
                // A bonus character of "0" stands for the player's centre member, resolved here so
                // that StageView can use the slot as it is.
                s.bonus =
                    r.Get("Stage_BonusCharacter") == "0" ? centre : r.Get("Stage_BonusCharacter");
                s.item1 = r.Get("Stage_Item_ID_1");
                s.item2 = r.Get("Stage_Item_ID_2");
                s.cost = r.Get("Consume_ActionPoint");
                s.gate = Gate(r.Get("Pop_Unlock"));
                s.story = r.Get("Stage_Story");
                slots_.push_back(std::move(s));
            });
    }
    // Titles are joined to slots by position, not by stage id, so chart and table must list a
    // card's stages in the same order. Table rows beyond the chart's slots are counted but
    // dropped.
    std::size_t i = 0;
    ScanCard(
        stageTable_, card, [](const CSVRow& r) { return r.Text("Stage_Card"); },
        [&](const CSVRow& r) {
            if (i < slots_.size()) {
                slots_[i].title = r.Text("Stage_Text");
                slots_[i].prefab = r.Text("Prefab_Resource");
            }
            ++i;
        });
}

// Opens the popup only for the stage whose unlock value equals StageUnlockID and whose popularity
// gate is met. With unlock id 7, a slot at 6 shows a headline and its decoration, one at 8 only
// the locked headline.
void AlbumStageManager::StageView(int slot) {
    // A short card's missing slot is locked.
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) {
        Headline("System_MSS_9");
        return;
    }
    const Slot& s = slots_[static_cast<std::size_t>(slot)];
    const std::int64_t unlockId = keys::StageUnlockID.Get();
    if (s.unlock != unlockId) {
        if (s.unlock < unlockId) {
            Headline("System_MSS_10");
            if (albumActManager) albumActManager->PrefReSet(s.prefab);
        } else {
            Headline("System_MSS_9");
        }
        return;
    }
    // Reaching the gate exactly is enough: with a gate of 5000, a total of 4999 is refused and
    // 5000 passes.
    if (charge::TotalPopularity() < s.gate) {
        // The cast loses nothing, since Gate has already held the value to 32 bits. It is stored
        // before the headline call, which takes no argument.
        keys::LockPopPoint.Set(static_cast<int>(s.gate));
        if (optionManager) optionManager->PopHeadLineSet();
        return;
    }
    ui::SetActive(stagePopup, true);
    if (costTx) costTx->text = s.cost;
    chBonusNum = static_cast<int>(ToInt(s.bonus));
    itemKey1 = s.item1;
    itemKey2 = s.item2;
    keys::LastScheduleID.Set(static_cast<int>(ToInt(s.stageId)));
    keys::StageStoryKey.Set(s.story);
    if (titleTx) titleTx->text = ui::TrimCopy(s.title);
    // Remembered before the decoration is removed, because StagePopDown rebuilds it from this key.
    keys::PrefData.Set(s.prefab);
    if (albumActManager) albumActManager->PrefDel();
    // Last on purpose: StageSet reads the bonus member and the item keys set above.
    StageSet(0);
}

// Opens the popup by stage id instead of slot, so it does not depend on slots_ or the current
// card. Bonus, items and story come from the chart, title and cost from the local table.
void AlbumStageManager::Stage5View(const std::string& idKey) {
    ui::SetActive(stagePopup, true);
    if (const backend::ChartRow* r = ChartRowOf(idKey)) {
        chBonusNum = static_cast<int>(ToInt(r->Get("Stage_BonusCharacter")));
        // The same rule as in ResetStageInform: 0 means the centre member.
        if (chBonusNum == 0) chBonusNum = keys::CenterCh.Get();
        itemKey1 = r->Get("Stage_Item_ID_1");
        itemKey2 = r->Get("Stage_Item_ID_2");
        keys::StageStoryKey.Set(r->Get("Stage_Story"));
    }
    if (const CSVRow* row = CSVReader::Find(stageTable_, "Stage_ID", idKey)) {
        if (titleTx) titleTx->text = ui::TrimCopy(row->Text("Stage_Text"));
        if (costTx) costTx->text = row->Text("Consume_ActionPoint");
    }
    keys::LastScheduleID.Set(static_cast<int>(ToInt(idKey)));
    StageSet(0);
}

// Draws the part that stages and concerts share. Flag 0 is a stage and also resets the stage-only
// keys and the action point text; ConcertSetManager passes 1 to skip that. Callers must have set
// chBonusNum, itemKey1 and itemKey2.
void AlbumStageManager::StageSet(int flag) {
    engine::LocalStore& store = engine::Store();
    if (flag == 0) {
        // A stage must not run under a concert chosen earlier. The concert path skips this branch,
        // or it would lose the id ConcertStart has just stored.
        keys::ConcertIDKey.Delete();
        int cap = 0;
        if (const backend::ChartRow* r = ContentTimeRow("ActionPoint")) {
            const bool premium = keys::PremiumActive.Get() == "Y";
            // The two cells are added in 64 bits and then clamped to int, so two large values
            // cannot overflow. For example, 5 with a premium 3 gives a cap of 8.
            cap = ui::Saturate(ToInt(r->Get("ChargingMax")) +
                               (premium ? ToInt(r->Get("PremiumMax")) : 0));
        }
        if (actionTx)
            actionTx->text =
                std::to_string(keys::ActionPointCount.Get()) + "/" + std::to_string(cap);
        keys::ChStageNum.Set(0);
    }
    std::array<std::int64_t, 5> pop{};
    // Members are numbered 1 to 5 in the keys and in order, while the arrays start at 0; hence the
    // n - 1 here and the member - 1 below.
    for (int n = 1; n <= 5; ++n) pop[n - 1] = keys::ChTotalUpPopularityCh(std::to_string(n)).Get();
    const stages::LineUp l = stages::LineUpOf(pop, chBonusNum);
    for (int n = 1; n <= 5; ++n) keys::ChProgressPoint(std::to_string(n)).Set(l.points[n - 1]);
    keys::StageTotalPoint.Set(l.total);
    if (totalTx) totalTx->text = "+" + std::to_string(l.total);
    for (int k = 0; k < 5; ++k) {
        // Two forms of the same order are kept: the key holds the member number, chNumList the
        // index one lower. An order of 3, 1, 5, 2, 4 gives the list 2, 0, 4, 1, 3.
        keys::ChStartNum(std::to_string(k)).Set(l.order[k]);
        chNumList[k] = l.order[k] - 1;
    }
    for (int row = 0; row < 5; ++row) {
        // The rows show the order backwards: with 3, 1, 5, 2, 4 the first row shows member 4 and
        // the last row member 3.
        const int member = l.order[4 - row];
        const LineUpRow& r = lineUp[row];
        // Colour and marker are set for bonus and ordinary members alike, so a redraw clears the
        // mark left by an earlier stage.
        const bool bonus = member == chBonusNum;
        if (r.pointTx) {
            r.pointTx->text = std::to_string(l.points[member - 1]);
            r.pointTx->color =
                bonus ? engine::Color{0.92f, 0.26f, 0.49f, 1} : engine::Color{1, 1, 1, 1};
        }
        // Character rows are taken by position, member 1 being the first. The bounds tests below
        // keep a short or not yet loaded table from being indexed past its end.
        const std::size_t idx = static_cast<std::size_t>(member - 1);
        if (r.iconImg && idx < characters_.size())
            r.iconImg->sprite = characters_[idx].Text("Character_Icon");
        ui::SetActive(r.bonusObj, bonus);
        if (bonus && bonusNameTx && idx < characters_.size())
            bonusNameTx->text = characters_[idx].Text("Name_Text");
    }
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    // Each id serves twice: as Reward_ID in the table and as the local store key for the amount
    // owned.
    const std::string ids[3] = {"Coin", itemKey1, itemKey2};
    static const char* const frames[] = {
        "Icon/ItemBorder/ITemBox_Common_PopUp_F", "Icon/ItemBorder/ITemBox_Common_PopUp_B",
        "Icon/ItemBorder/ITemBox_Common_PopUp_A", "Icon/ItemBorder/ITemBox_Common_PopUp_S"};
    for (int i = 0; i < 3; ++i) {
        const CSVRow* row = CSVReader::Find(rewards, "Reward_ID", ids[i]);
        if (!row) continue;
        const PreviewSlot& p = preview[i];
        const std::string grade = row->Text("Reward_Grade");
        // Only a single digit from 0 to 3 may index the four frames: "2" picks the third. Other
        // grades leave the frame as it is.
        if (p.frameImg && grade.size() == 1 && grade[0] >= '0' && grade[0] <= '3')
            p.frameImg->sprite = frames[grade[0] - '0'];
        if (p.iconImg) p.iconImg->sprite = row->Text("Reward_Icon");
        if (p.countTx) p.countTx->text = "보유 : " + std::to_string(store.GetInt(ids[i]));
    }
}

void AlbumStageManager::StartBu() {
    if (startManager) startManager->StageStartReady();
}

// Closes the popup for stages and concerts alike, then brings back the decoration StageView
// removed.
void AlbumStageManager::StagePopDown() {
    ui::SetActive(stagePopup, false);
    // a concert's popup closed: no concert is chosen any more
    if (concertPopup) ConcertClose();
    if (albumActManager) albumActManager->PrefReSet(keys::PrefData.Get());
}

void AlbumStageManager::NextModeBu() {
    ui::SetActive(infinityGroup, true);
    ui::SetActive(stageGroup, false);
    // The list is filled after its group has been made active.
    if (infinityList) infinityList->TableIni();
}

void AlbumStageManager::ModeDownBu() {
    ui::SetActive(infinityGroup, false);
    ui::SetActive(stageGroup, true);
    // Leaving the list drops its mode key, so the next stage does not start with it still set.
    keys::InfinityCheck.Delete();
}

// The day's limits for the three concerts. A concert without a chart row gets 0; a DailyMax of 3
// with a PremiumMax of 2 gives 5 for a premium player and 3 otherwise.
std::array<int, 3> AlbumStageManager::ConcertMaxima() const {
    const bool premium = keys::PremiumActive.Get() == "Y";
    std::array<int, 3> max{};
    for (int i = 0; i < 3; ++i)
        if (const backend::ChartRow* r = ContentTimeRow("Concert" + std::to_string(i + 1)))
            max[i] = ui::Saturate(ToInt(r->Get("DailyMax")) +
                                  (premium ? ToInt(r->Get("PremiumMax")) : 0));
    return max;
}

// Entry point of both the button and the "AlbumConcertBu" retry, so it must be able to run again
// while a popup is open.
void AlbumStageManager::ConcertBu() {
    if (!backend::HasCurrent()) return;
    ReadContentForConcert([this](const backend::Reply& r) { OpenConcertPopup(r); });
}

// Runs `then` only after a successful read. The callback is copied into the handler because the
// reply comes after this function has returned.
void AlbumStageManager::ReadContentForConcert(std::function<void(const backend::Reply&)> then) {
    // A failed read takes the concert button's road: the popup is read and drawn again.
    backend::Current().GetRows(Life(), "ContentInform", [this, then](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            retry::Fail(netReconnectManager, r, "AlbumConcertBu", 2);
            return;
        }
        retry::ResetConnectCount();
        then(r);
    });
}

// Builds a new popup from the reply. Without a row the counts show 0; the gates are still worked
// out, since they come from the chart.
void AlbumStageManager::OpenConcertPopup(const backend::Reply& reply) {
    const Json& rows = reply.Rows();
    std::array<int, 3> shown{};
    if (!rows.empty()) {
        for (int i = 0; i < 3; ++i)
            shown[i] = static_cast<int>(backend::IntOf(rows.back(), kConcertCount[i]));
        const auto now = charge::ServerNow();
        // A due row: the counts the start will write.
        if (now && stages::ConcertResetDue(*now, backend::TextOf(rows[0], "ConcertTime")))
            shown = ConcertMaxima();
    }
    const std::int32_t total = charge::TotalPopularity();
    // Kept so that ConcertStart judges the gate by the same total the popup was drawn with, even
    // if the popularity changes meanwhile.
    keys::TempTotalPoint.Set(total);
    // A retry or a second press can arrive with a popup still there; removing it first keeps two
    // from stacking up.
    if (concertPopup) concertPopup->Destroy();
    concertPopup = ui::MakePopup(concertPref, concertParent);
    if (!concertPopup) return;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* entry = concertPopup->Find("Window/Concert" + std::to_string(i + 1));
        if (!entry) continue;
        const backend::ChartRow* r = ChartRowOf(kConcertIds[i]);
        // Saved for ConcertStart as well as for the drawing. A concert without a chart row gets
        // gate 0, which locks nobody out at a total of 0 or more.
        concertGates_[i] = r ? Gate(r->Get("MaxGauge_Point_1")) : 0;
        const bool locked = total < concertGates_[i];
        if (auto* frame = entry->Get<engine::Image>())
            frame->sprite =
                locked ? "BG_Image/ListBox_LiveSelect_BG" : "Icon/Character/PT_Character_Null";
        if (engine::SceneObject* lock = entry->Find("LockImg"))
            if (auto* img = lock->Get<engine::Image>())
                img->sprite =
                    locked ? "BG_Image/Icon_PdSchedule_Lock" : "Icon/Character/PT_Character_Null";
        // The hint is blanked only for an open concert; a locked one keeps the text that came with
        // the popup.
        if (!locked)
            if (engine::SceneObject* hint = entry->Find("LockTx"))
                if (auto* t = hint->Get<engine::Text>()) t->text = "";
        if (engine::SceneObject* count = entry->Find("CountTx"))
            if (auto* t = count->Get<engine::Text>()) t->text = std::to_string(shown[i]);
        if (engine::SceneObject* name = entry->Find("NameTx"))
            if (auto* t = name->Get<engine::Text>())
                if (const CSVRow* row = CSVReader::Find(stageTable_, "Stage_ID", kConcertIds[i]))
                    t->text = row->Text("Stage_Text");
        // The loop index is captured by value, so each button keeps its own concert, passed on as
        // 1 to 3. The popup is new each time, so handlers do not pile up on a button.
        if (engine::SceneObject* bu = entry->Find("StartBu"))
            if (auto* b = bu->Get<engine::Button>())
                b->OnClick().Add([this, i] { ConcertStart(i + 1); });
    }
    if (engine::SceneObject* close = concertPopup->Find("Window/CloseBu"))
        if (auto* b = close->Get<engine::Button>()) b->OnClick().Add([this] { ConcertClose(); });
}

// Checks the gate, then the remaining count, and reads the server row only when both pass. k runs
// from 1 to 3, so the arrays are indexed with k - 1.
void AlbumStageManager::ConcertStart(int k) {
    if (k < 1 || k > 3) return;
    if (effectSoundManager) effectSoundManager->SoundCheck("ConcertPopUp" + std::to_string(k));
    if (keys::TempTotalPoint.Get() < concertGates_[k - 1]) {
        Headline("System_MSS_17");
        return;
    }
    if (keys::ConcertCount(k).Get() <= 0) {
        Headline("System_MSS_28");
        return;
    }
    // Stored before the read because the reply handlers do not set it; StageSet leaves it alone
    // when called with flag 1.
    keys::ConcertIDKey.Set(kConcertIds[k - 1]);
    if (!backend::HasCurrent()) return;
    ReadContentForConcert([this, k](const backend::Reply& r) { ConcertSet(r, k); });
}

// Decides from a newly read row, so a day that changed while the popup was open is still noticed.
// With no row or no server time nothing opens.
void AlbumStageManager::ConcertSet(const backend::Reply& reply, int k) {
    if (preview[0].countTx) preview[0].countTx->text = "보유 : " + std::to_string(keys::Coin.Get());
    const Json& rows = reply.Rows();
    const auto now = charge::ServerNow();
    if (rows.empty() || !now) return;
    const std::array<int, 3> max = ConcertMaxima();
    if (stages::ConcertResetDue(*now, backend::TextOf(rows[0], "ConcertTime"))) {
        // Return here without opening the popup: SendConcertReset opens it once the write has
        // succeeded, so a concert does not begin on counts the server has not taken.
        ConsertReset(max[0], max[1], max[2], stages::ConcertResetStamp(*now), k);
        return;
    }
    std::array<int, 3> counts{};
    for (int i = 0; i < 3; ++i)
        counts[i] = static_cast<int>(backend::IntOf(rows[0], kConcertCount[i]));
    ConcertSetManager(k, counts, max);
}

// Builds the reset with counts and stamp in a single write. checkKey is the concert to open
// afterwards and is not sent to the server.
void AlbumStageManager::ConsertReset(int maxCount1, int maxCount2, int maxCount3,
                                     std::string concertDiffTime, int checkKey) {
    // Without the row key nothing is sent, and so the popup does not open either.
    const std::string key = keys::ContentIndate.Get();
    if (key.empty() || !backend::HasCurrent()) return;
    SendConcertReset(backend::Write::Update("ContentInform", key,
                                            Json{{kConcertCount[0], maxCount1},
                                                 {kConcertCount[1], maxCount2},
                                                 {kConcertCount[2], maxCount3},
                                                 {"ConcertTime", concertDiffTime}}),
                     {maxCount1, maxCount2, maxCount3}, checkKey);
}

// Used by new and retried resets. Write, counts and concert number are copied into the handler,
// which needs them for success and failure alike.
void AlbumStageManager::SendConcertReset(backend::Write write, std::array<int, 3> counts,
                                         int checkKey) {
    backend::Current().Send(
        Life(), write, [this, write, counts, checkKey](const backend::Reply& r) {
            if (r.IsSuccess()) {
                retry::ResetConnectCount();
                for (int i = 0; i < 3; ++i) keys::ConcertCount(i + 1).Set(counts[i]);
                // Right after a reset nothing has been used, so the counts serve as maxima too and
                // the label reads, for instance, 3/3.
                ConcertSetManager(checkKey, counts, counts);
                return;
            }
            // Stores what the registered handler takes back as its arguments: three counts, the
            // stamp and the concert number.
            retry::Fail(netReconnectManager, r, "AlbumStageConsertReset", 3, &write, [&] {
                for (int i = 0; i < 3; ++i) kHeldCount[i]->Set(counts[i]);
                keys::checkKey.Set(checkKey);
                // The stamp is taken out of the write itself, so the held key cannot differ from
                // what was sent; a missing column gives an empty text.
                const Json& cols = write.args["columns"];
                keys::concertDiffTime.Set(cols.value("ConcertTime", std::string()));
            });
        });
}

// Turns the shared stage popup into a concert's. Items, bonus member and labels are set before the
// closing StageSet call, which draws from them.
void AlbumStageManager::ConcertSetManager(int k, const std::array<int, 3>& counts,
                                          const std::array<int, 3>& max) {
    if (k < 1 || k > 3) return;
    const backend::ChartRow* r = ChartRowOf(kConcertIds[k - 1]);
    itemKey1 = r ? r->Get("Stage_Item_ID_1") : "";
    itemKey2 = r ? r->Get("Stage_Item_ID_2") : "";
    ui::SetActive(stagePopup, true);
    // A concert takes the centre member as its bonus, without looking at the chart's bonus column.
    chBonusNum = keys::CenterCh.Get();
    // Marks that a concert is chosen; ConcertClose removes it again.
    keys::ConcertCheckNum.Set(1);
    if (titleTx)
        if (const CSVRow* row = CSVReader::Find(stageTable_, "Stage_ID", kConcertIds[k - 1]))
            titleTx->text = row->Text("Stage_Text");
    // Remaining count over the day's limit: 2 left of 5 reads 2/5.
    if (concertCountTx)
        concertCountTx->text = std::to_string(counts[k - 1]) + "/" + std::to_string(max[k - 1]);
    ui::SetActive(concertObj, true);
    // the stage popup takes over from the concert popup, which the run closes
    ui::SetActive(concertPopup, false);
    // Flag 1 keeps the concert id and leaves the action point text untouched.
    StageSet(1);
}

// Abandons the concert: drops the mark, then removes the popup. ConcertDestroy alone removes the
// popup but leaves the mark in place.
void AlbumStageManager::ConcertClose() {
    keys::ConcertCheckNum.Delete();
    ConcertDestroy();
}

void AlbumStageManager::ConcertDestroy() {
    ui::SetActive(concertObj, false);
    if (concertPopup) concertPopup->Destroy();
    // StagePopDown and Update take a non-null pointer to mean that a concert popup exists, so it
    // has to be cleared along with the object.
    concertPopup = nullptr;
}

// Each back press closes one layer, in the order concert popup, infinity list, stage popup.
void AlbumStageManager::Update() {
    if (!ui::BackOrBackspacePressed()) return;
    // Once a concert has moved on to the stage popup its own popup is only hidden, so this test
    // fails and the press reaches StagePopDown, which closes both.
    if (concertPopup && concertPopup->ActiveSelf()) {
        ConcertClose();
    } else if (infinityGroup && infinityGroup->ActiveSelf()) {
        ModeDownBu();
    } else if (stagePopup && stagePopup->ActiveSelf()) {
        StagePopDown();
    }
}
