// The fandom panel's three actions: meeting a member, the promotion touch event and the use of
// fandom items, with the popups and animations that follow a written action.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "fandom/FandomKeys.h"
#include "fandom/FandomManager.h"
#include "game/CharacterView.h"
#include "game/SharedKeys.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "game/rooms/StoryServices.h"
#include "ui/CollectingEffectController.h"
#include "ui/OptionManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::WriteStep;

// TouchBu picks from these with a draw of 0 to 4, so the range it draws from must change with the
// length of this list.
constexpr const char* kMemberIcons[] = {"Icon/Icon_Character_Midra", "Icon/Icon_Character_Tovel",
                                        "Icon/Icon_Character_Peyra", "Icon/Icon_Character_Osku",
                                        "Icon/Icon_Character_Fenfen"};
// Indexed by member number minus one: PopIncreaseCor shows entry 0 for member 1. The list needs a
// name for each number up to kMembers.
constexpr const char* kMemberNames[] = {"미드라", "토벨", "페이라", "오스쿠", "라보"};
// The order follows Item_Fandom_1 to Item_Fandom_4: entry k holds the gain of item k + 1.
// Succeeded writes these keys from its own list of the same spellings and ExitSet reads and
// deletes them here, so the two lists must stay equal.
constexpr const char* kGradeKeys[] = {"FCount", "BCount", "ACount", "SCount"};

using ui::Saturate;

// A row that has not been read, or came back empty, counts as 0. ItemSelBu then sees no items and
// stops with its headline instead of writing.
int IntCell(const std::optional<backend::Json>& row, const std::string& column) {
    return row ? Saturate(backend::IntOf(*row, column)) : 0;
}

double Dt() { return engine::Time().DeltaTime(); }

// Popups are addressed by the position of their images, so reordering images in a prefab changes
// what the callers touch. A missing popup or a list that is too short gives null, and callers test
// for that before they write.
engine::Image* NthImage(engine::SceneObject* popup, std::size_t i) {
    if (!popup) return nullptr;
    const auto images = ui::ImagesOf(popup);
    return i < images.size() ? images[i] : nullptr;
}

// The reward popup filled from the DT_Reward_Resource row of an ID; without a row it stays
// unfilled.
void FillReward(engine::SceneObject* popup, const std::string& rewardId, int count) {
    // ItemPop passes the drawn fandom item with a count of 1, RewardPop the costume ticket with
    // the drawn number.
    const CSVTable rows = CSVReader::Read("TableList/DT_Reward_Resource");
    const CSVRow* row = CSVReader::Find(rows, "Reward_ID", rewardId);
    if (!row) {
        engine::Log("fandom: no reward row for ", rewardId);
        return;
    }
    // The popup's layout is fixed by position: image 3 is the icon, text 0 the name and text 1 the
    // count.
    if (engine::Image* icon = NthImage(popup, 3)) icon->sprite = row->Text("Reward_Icon");
    ui::SetNthText(popup, 0, ui::TrimCopy(row->Text("Reward_Name_Text")));
    ui::SetNthText(popup, 1, std::to_string(count));
}

// Moves each channel linearly towards white with zero alpha: t = 0 gives the starting colour and t
// = 1 a fully transparent one. From alpha 1, t = 0.25 gives alpha 0.75.
engine::Color Blend(engine::Color from, float t) {
    const engine::Color to = engine::Color::White(0);
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

}  // namespace

// ---- Meeting ----------------------------------------------------------------------------------

void FandomManager::FandomStartBu() {
    // All draws are made here, before the write, and kept in pending_. Sending again after a
    // failure therefore repeats the same member, item and bonus rather than drawing new ones.
    // Nothing is shown until Answered hands the success to Succeeded, which calls ShowMeeting.
    if (pending_ || !charge) return;  // one action write at a time
    if (VisitCount() < 1) {
        if (shop) shop->ChargingSetBu("PdFandom");
        return;
    }
    // Range leaves out its upper bound: k runs from 1 to 4 and names the item, member from 1 to 5.
    const int k = Draws().Range(1, 5);
    const int member = Draws().Range(1, 6);
    // The write needs the row of the drawn member and the charge needs a server time stamp. Both
    // are checked before anything is spent.
    const std::string chIndate = keys::ChIndateCh(std::to_string(member)).Get();
    const std::string stamp = StampNow();
    if (chIndate.empty() || stamp.empty()) {
        engine::Log("fandom: no member row or no server time; the meeting does not start");
        return;
    }
    // ItemPop reads this member after the dialogue, when the Pending record is gone. Another
    // meeting cannot overwrite it while the write is waiting, since pending_ blocks the start.
    itemName = "Item_Fandom_" + std::to_string(k);
    // the meeting's story key bonus (three in ten) is paid by the meeting's own write
    const bool keyBonus = Draws().Range(1, 101) <= 30;
    std::vector<RewardItem> items{{itemName, "Normal", 1}};
    if (keyBonus) items.push_back({"StoryKey", "StoryKey", 1});
    Pending p{.action = Action::Meeting, .write = {}, .grant = RewardGrant::Plan(items)};
    p.member = member;
    p.keyBonus = keyBonus;
    // The charge is only planned here: its steps join the same transaction as the reward and the
    // meeting count, so a visit is not spent without its reward.
    ChargeCount::Spend spend = charge->SpendUnits(1, Params(), stamp);
    if (!spend.ok) return;
    std::vector<WriteStep> steps = std::move(spend.steps);
    // The value returned by AppendTo is kept because Applied needs it later, together with the
    // reply. The grant must be appended to the final list of steps, after those of the charge.
    p.grantStep = p.grant.AppendTo(steps);
    steps.push_back(WriteStep::Add("character", chIndate, {{"MeetCount", 1}}));
    AppendReports(steps);
    p.write = backend::Write::Transaction(steps);
    // Send reads the write from pending_, so the record has to be stored before the call.
    pending_ = std::move(p);
    Send();
}

// Opens the scene for a meeting that is already written. Two flags then drive it from Update: the
// first press runs NextDial, the second ItemPop, which brings the panel back.
void FandomManager::ShowMeeting(const Pending& p) {
    // RewardDown uses this number after the scene to look for a story that the meeting unlocked.
    randomSu = p.member;
    ui::SetActive(meetingBg, true);
    for (engine::SceneObject* o : uiGroupList) ui::SetActive(o, false);
    keys::SetNum.Set(2);
    ui::SetActive(dialBox, true);
    keys::SpeechType.Set("PdFandom");
    if (mainLive2D) mainLive2D->FandomIniSetting(randomSu);
    keys::CameraKey.Set("PdFandom");
    if (mainLive2D) mainLive2D->CharacterChange(randomSu);
    // Arms the first press only. endCheck is cleared so that a flag left from an earlier scene
    // cannot lead straight to the reward.
    startCheck = true;
    endCheck = false;
}

void FandomManager::NextDial() {
    if (auto line = TextLookup::Find(TextRows(), "System_Dialogue_PdFandom_01_01_Text"))
        if (dialDescTx) dialDescTx->text = *line;
    // Set even when the text row or the label is missing, so the scene can still move on to the
    // reward.
    endCheck = true;
}

// Closes the meeting: shows the item that was granted, turns the hidden panel groups back on and
// lets FandomSet hide the background and dialogue box and read the rows again.
void FandomManager::ItemPop() {
    Destroy(reward2Obj);
    PlaySound("RewardPopUp");
    reward2Obj = ui::MakePopup(rewardPref, popupParent);
    FillReward(reward2Obj, itemName, 1);
    // Both buttons do the same, so either way of closing the popup goes through the story check in
    // RewardDown.
    ui::AddNthButtonAction(reward2Obj, 0, [this] { RewardDown(); });
    ui::AddNthButtonAction(reward2Obj, 1, [this] { RewardDown(); });
    for (engine::SceneObject* o : uiGroupList) ui::SetActive(o, true);
    FandomSet();
}

void FandomManager::RewardDown() {
    Destroy(reward2Obj);
    // The number is used to find a member's count and stories, so a value outside 1 to kMembers
    // ends here with the popup closed.
    if (randomSu < 1 || randomSu > kMembers) return;
    // Succeeded raised the stored count before the scene began, so this meeting is included. With
    // a stored 4 before it, the count is 5 and only a row with UnlockLevel 5 matches; stories of
    // lower levels are not offered again.
    const int m = keys::MeetCountCh(std::to_string(randomSu)).Get();
    const CSVTable stories = CSVReader::Read("TableList/DT_Story");
    const std::string member = std::to_string(randomSu), level = std::to_string(m);
    for (const CSVRow& row : stories) {
        if (!row["UnlockCondition"].Equals("Meet") || !row["UnlockID"].Equals(member) ||
            !row["UnlockLevel"].Equals(level))
            continue;
        const std::string key = row.Text("DialogueKey");
        // The first matching row decides. If it has no dialogue key, the search ends without a
        // popup and later rows are not tried.
        if (key.empty()) return;
        keys::MiniStoryKey.Set(key);
        Destroy(miniStoryObj);
        miniStoryObj = ui::MakePopup(miniStoryPref, popupParent);
        ui::SetNthText(miniStoryObj, 1, row.Text("Title"));
        ui::AddNthButtonAction(miniStoryObj, 0, [this] { MiniStoryBu(); });
        return;
    }
}

void FandomManager::MiniStoryBu() {
    Destroy(miniStoryObj);
    // The key is taken out of the store before the story starts, so it is used once and does not
    // linger for a later popup.
    const std::string key = keys::MiniStoryKey.Get();
    keys::MiniStoryKey.Delete();
    if (story && !key.empty()) story->SubStoryMini(key);
}

// ---- Promotion --------------------------------------------------------------------------------

void FandomManager::FandomPromotionStart() {
    // promotionCheck blocks a second start through the whole sequence, beyond the life of
    // pending_. The early returns below have to clear it; after a successful write it stays set
    // until FandomSet runs.
    if (promotionCheck || pending_ || !charge) return;
    promotionCheck = true;
    if (VisitCount() <= 0) {
        promotionCheck = false;
        if (shop) shop->ChargingSetBu("PdFandom");
        return;
    }
    const std::string stamp = StampNow();
    if (stamp.empty()) {
        promotionCheck = false;
        engine::Log("fandom: no server time; the promotion does not start");
        return;
    }
    // Reset for the new popup: the first tap sets its background again, and the reward cannot be
    // closed before its own delay has passed.
    touchCheck = false;
    rewardCheck = false;
    // The level comes from the local store, where FandomInformSet put it after the last read. It
    // selects the band for the grade draws, whose rolls run from 1 to 1000.
    const fandom::DrawBand band = fandom::DrawBandOf(keys::FandomLv.Get());
    const std::array<int, 4> grades =
        fandom::DrawGrades(band, [this] { return Draws().Range(1, 1001); });
    const int tickets = Draws().Range(1, 4);
    std::vector<RewardItem> items;
    // Grades with no draws are left out of the grant. Grades of 3, 0, 1, 0 with 2 tickets give
    // three of Item_Fandom_1, one of Item_Fandom_3 and two costume tickets.
    for (int k = 0; k < 4; ++k)
        if (grades[static_cast<std::size_t>(k)] > 0)
            items.push_back({"Item_Fandom_" + std::to_string(k + 1), "Normal",
                             grades[static_cast<std::size_t>(k)]});
    items.push_back({"Item_CostumeTr_P", "Normal", tickets});
    Pending p{.action = Action::Promotion, .write = {}, .grant = RewardGrant::Plan(items)};
    // Grades and tickets travel with the write, so the animations after it show exactly what was
    // granted, also when the write had to be sent again.
    p.grades = grades;
    p.tickets = tickets;
    ChargeCount::Spend spend = charge->SpendUnits(1, Params(), stamp);
    // No steps were sent yet, so releasing the guard is all there is to undo.
    if (!spend.ok) {
        promotionCheck = false;
        return;
    }
    std::vector<WriteStep> steps = std::move(spend.steps);
    p.grantStep = p.grant.AppendTo(steps);
    AppendReports(steps);
    p.write = backend::Write::Transaction(steps);
    pending_ = std::move(p);
    Send();
}

void FandomManager::ShowPromotion(const Pending& p) {
    // Copied into a member because RewardPop runs long after p has gone.
    tickets_ = p.tickets;
    // The gauge task of an earlier popup is stopped before that popup is destroyed, so it cannot
    // go on writing to the new gauge.
    touchCor_.Reset();
    Destroy(promotionObj);
    promotionObj = ui::MakePopup(promotionPref, popupParent);
    touchPointValue = 0;
    touchTaps_ = 0;
    for (std::size_t i : {7u, 8u, 10u})
        if (engine::Image* image = NthImage(promotionObj, i)) image->sprite.clear();
    if (engine::Image* gauge = NthImage(promotionObj, 2)) gauge->fillAmount = 0;
    ui::SetNthText(promotionObj, 0, "0%");
    // Called for its side effect: the text table is loaded now rather than during the first tap.
    TextRows();
    ui::AddNthButtonAction(promotionObj, 0, [this] { TouchBu(); });
}

// Each tap draws a new member icon and one of six lines. The first ten also move the gauge, each
// by restarting TouchProgressCor with a higher target.
void FandomManager::TouchBu() {
    if (!promotionObj) return;
    if (!touchCheck) {
        touchCheck = true;
        if (engine::Image* bg = NthImage(promotionObj, 7)) bg->sprite = touchBgSprite;
        if (engine::Image* deco = NthImage(promotionObj, 8)) deco->sprite = touchDecoSprite;
    }
    engine::Image* icon = NthImage(promotionObj, 10);
    const int i = Draws().Range(0, 5);
    if (icon) icon->sprite = kMemberIcons[i];
    // j runs from 0 to 5, so the IDs end in 01 to 06. If the row is missing, the previous line
    // stays.
    const int j = Draws().Range(0, 6);
    const std::string id = "System_Deco_PdFandom_0" + std::to_string(j + 1) + "_Text";
    if (auto line = TextLookup::Find(TextRows(), id)) ui::SetNthText(promotionObj, 1, *line);
    // Ten accepted taps fill the gauge; later ones only change the icon and the line.
    if (touchTaps_ >= 10) return;
    ++touchTaps_;
    // The target is computed from the whole number of taps, so steps of 0.1 do not build up
    // rounding errors: the third tap aims at 0.3 and the tenth at exactly 1.
    touchPointValue = static_cast<float>(touchTaps_) / 10.0f;
    engine::Image* gauge = NthImage(promotionObj, 2);
    if (touchEffect && gauge && icon) {
        // The effect is pointed at the current popup on each tap, since ShowPromotion builds a new
        // one each time and old objects would be gone.
        touchEffect->_itemDisplayer = &gauge->Object();
        touchEffect->_popPosition = &icon->Object();
        touchEffect->CollectItem();
    }
    // Only one gauge task may run; two would pull the fill towards different targets.
    touchCor_.Reset();
    touchCor_ = StartTask(TouchProgressCor());
}

engine::Task FandomManager::TouchProgressCor() {
    co_await engine::NextFrame();
    engine::Image* gauge = NthImage(promotionObj, 2);
    // Starts from the fill on screen, not from the previous target, so a tap in the middle of a
    // move carries on without a jump.
    const float start = gauge ? gauge->fillAmount : 0;
    double t = 0;
    while (true) {
        // Counting time twice as fast makes the move last half a second. The loop tests t after
        // drawing, so the last pass shows the target itself.
        t += 2 * Dt();
        const float fill = std::clamp(
            start + (touchPointValue - start) * static_cast<float>(std::min(t, 1.0)), 0.0f, 1.0f);
        if (gauge) gauge->fillAmount = fill;
        ui::SetNthText(promotionObj, 0, std::to_string(static_cast<int>(fill * 100)) + "%");
        if (t >= 1) break;
        co_await engine::NextFrame();
    }
    if (!Closing()) exitCor_ = StartTask(ExitSet());
}

// Ends the promotion: swaps the touch popup for the ticket reward, then counts up the won items
// one grade after another. The closing FandomSet clears promotionCheck and so allows the next
// start.
engine::Task FandomManager::ExitSet() {
    co_await engine::WaitSeconds(2);
    Destroy(promotionObj);
    RewardPop();
    engine::LocalStore& store = engine::Store();
    for (std::size_t k = 0; k < 4; ++k) {
        const int c = store.GetInt(kGradeKeys[k]);
        // Deleted at once because Succeeded stores only grades above zero. A key left behind would
        // be counted again after a promotion that did not draw that grade.
        store.DeleteKey(kGradeKeys[k]);
        if (c <= 0) continue;
        engine::SceneObject* effect = nullptr;
        if (fanEffGroup && fanEffParentGroup[k])
            effect = &engine::Instantiate(fanEffGroup, fanEffParentGroup[k]);
        // The effect can be destroyed by others during the waits below, so it is held through a
        // handle and looked up again before it is removed.
        engine::Handle<engine::Rect> effectLife(effect ? effect->Get<engine::Rect>() : nullptr);
        // The stored total is taken as already holding the gain, so the label starts below it:
        // with a total of 12 and a gain of 3 it runs from x9 to x12.
        const int total = keys::Item_Fandom_(std::to_string(k + 1)).Get();
        engine::Text* text = itemCountTxList[k];
        double elapsed = 0;
        while (elapsed < 1) {
            if (text)
                text->text = "x" + std::to_string(static_cast<long long>(
                                       (total - c) + c * std::min(elapsed, 1.0)));
            co_await engine::NextFrame();
            elapsed += Dt();
        }
        // The loop ends without drawing its last value, so the exact total is set here.
        if (text) text->text = "x" + std::to_string(total);
        co_await engine::WaitSeconds(0.2);
        if (engine::Rect* r = effectLife.Get()) r->Object().Destroy();
    }
    FandomSet();
}

void FandomManager::RewardPop() {
    PlaySound("RewardPopUp");
    Destroy(rewardObj);
    rewardObj = ui::MakePopup(rewardPref, popupParent);
    FillReward(rewardObj, "Item_CostumeTr_P", tickets_);
    ui::AddNthButtonAction(rewardObj, 0, [this] { PromotionDown(); });
    ui::AddNthButtonAction(rewardObj, 1, [this] { PromotionDown(); });
    // Locks the popup until RewardCheckCor has run for a second, so that a tap left over from the
    // touch event does not close it unseen. An earlier timer is stopped first, as it could open
    // the lock too soon.
    rewardCheck = false;
    rewardCor_.Reset();
    rewardCor_ = StartTask(RewardCheckCor());
}

engine::Task FandomManager::RewardCheckCor() {
    co_await engine::NextFrame();
    double t = 0;
    while (t < 1) {
        co_await engine::NextFrame();
        t += Dt();
    }
    rewardCheck = true;
}

void FandomManager::PromotionDown() {
    // Buttons and back key both come through here, so the delay holds for either.
    if (!rewardCheck) return;
    Destroy(rewardObj);
    rewardCheck = false;
}

// ---- Items --------------------------------------------------------------------------------------

void FandomManager::ItemSelBu(int kind) {
    // Uses up the whole stock of one item kind. pending_ guards the write and FandomDoubleCheck
    // the span until the panel has been refreshed; FandomSet deletes the latter after a success or
    // a refusal.
    if (kind < 1 || kind > 4 || pending_) return;
    if (keys::FandomDoubleCheck.Get() == 1) return;
    keys::FandomDoubleCheck.Set(1);
    const int exp = IntCell(producerRow, "FandomExp");
    const int level = IntCell(producerRow, "FandomLv");
    const std::string column = "Item_Fandom_" + std::to_string(kind);
    const int count = IntCell(resourceRow, column);
    // The write names its rows by these keys, so without them, or without items, the guard is
    // released and the player gets a headline.
    const std::string resIndate = keys::ResourceIndate.Get();
    const std::string playIndate = keys::PlayUserIndate.Get();
    if (count <= 0 || resIndate.empty() || playIndate.empty()) {
        keys::FandomDoubleCheck.Delete();
        if (optionManager) optionManager->HeadLineSet("System_MSS_5");
        return;
    }
    // Plays at the press, before the service has answered.
    if (effControllers[static_cast<std::size_t>(kind - 1)])
        effControllers[static_cast<std::size_t>(kind - 1)]->CollectItem();
    // Multiplied and added in 64 bits and then brought back to int, so a large stock does not
    // overflow on the way.
    const int gained = Saturate(std::int64_t(count) * fandom::ExpPerItem(kind));
    const int total = Saturate(std::int64_t(exp) + gained);
    // Holds the sum before any level is taken off. AfterItems passes it to ProgressCor, which
    // needs it to find where the bar stood.
    keys::OriFandomExp.Set(total);
    // LevelLoop works on levelJson, so the rows must be there before it is called.
    ReadLevels();
    const fandom::LevelUp up = fandom::LevelLoop(levelJson, level, total);

    // The items, the level and the popularity in one write, on condition that nothing changed
    // them since the read.
    std::vector<WriteStep> steps;
    steps.push_back(
        WriteStep::Add("ResourceInform", resIndate, {{column, -count}}).IfAtLeast(column, count));
    steps.push_back(WriteStep::Update("ProducerInform", playIndate,
                                      {{"FandomLv", level + up.levels}, {"FandomExp", up.exp}})
                        .IfEqual("FandomLv", level)
                        .IfEqual("FandomExp", exp));
    if (up.levels > 0) {
        // Ten points of popularity per level for each member: two levels give 20. AfterItems
        // repeats the same sum for the local values.
        const int plus = Saturate(std::int64_t(up.levels) * 10);
        for (int n = 1; n <= kMembers; ++n) {
            const std::string key = keys::ChIndateCh(std::to_string(n)).Get();
            // A member without a stored row key has no row to address and is left out of the
            // write.
            if (key.empty()) continue;
            steps.push_back(WriteStep::Add(
                "character", key, {{"TotalPopularity", plus}, {"TotalUpPopularity", plus}}));
        }
    }
    // Items grant nothing, but an empty plan lets Succeeded call Applied in the same way for all
    // three actions.
    Pending p{.action = Action::Items,
              .write = backend::Write::Transaction(steps),
              .grant = RewardGrant::Plan(std::vector<RewardItem>{})};
    p.kind = kind;
    p.used = count;
    p.levels = up.levels;
    // The level and experience from before the use are kept, because the rows are read again
    // before the animations have finished.
    p.fromLevel = level;
    p.fromExp = exp;
    p.newExp = up.exp;
    p.gained = gained;
    pending_ = std::move(p);
    Send();
}

// Carries the written use over to the local store and starts the animations. The amounts come from
// p, so they match what was sent.
void FandomManager::AfterItems(const Pending& p) {
    engine::LocalStore& store = engine::Store();
    const std::string column = "Item_Fandom_" + std::to_string(p.kind);
    store.SetInt(column, std::max(0, store.GetInt(column) - p.used));
    // ProgressCor reads this flag a second later to choose between one pass of the bar and two.
    lvUpCheck = p.levels > 0;
    if (p.levels > 0) {
        const int plus = Saturate(std::int64_t(p.levels) * 10);
        std::int64_t sum = 0;
        for (int n = 1; n <= kMembers; ++n) {
            const std::string num = std::to_string(n);
            const int q = keys::ChTotalUpPopularityCh(num).Get();
            keys::ChTotalPopularityCh(num).Set(
                Saturate(std::int64_t(keys::ChTotalPopularityCh(num).Get()) + plus));
            keys::ChTotalUpPopularityCh(num).Set(Saturate(std::int64_t(q) + plus));
            // Sums the members' values from before the raise, which is where the counter in
            // PopIncreaseCor starts.
            sum += q;
        }
        // The achievement counts levels, so it is reported once for each level gained.
        for (int i = 0; i < p.levels; ++i)
            if (quests) quests->QuestUpdateSet("Achieve_FandomCheck");
        popIncCor_.Reset();
        popIncCor_ = StartTask(PopIncreaseCor(1, p.levels, Saturate(sum)));
    }
    progressCor_.Reset();
    progressCor_ = StartTask(
        ProgressCor(p.newExp, p.gained, p.fromLevel + p.levels, keys::OriFandomExp.Get()));
    // Reads the rows again and deletes FandomDoubleCheck, which allows the next use.
    FandomSet();
}

// Animates the bar from the old experience to the new. Without a level-up it moves once; with one
// it first fills the old level, then starts from empty for the new level.
engine::Task FandomManager::ProgressCor(int fanExp, int upPoint, int lvKey, int oriExp) {
    co_await engine::WaitSeconds(1);
    Destroy(fandomEff);
    if (fandomEffObj && fandomProgress) {
        fandomEff = &engine::Instantiate(fandomEffObj, fandomProgress);
        ui::ShowPopup(*fandomEff);
    }
    const bool up = lvUpCheck;
    // lvKey is the level after the use, so a level-up starts on the row before it.
    const int level = up ? lvKey - 1 : lvKey;
    // If no row matches, the needs stay 0 and the bar shows full.
    double e = 0, next = 0, base = 0;
    const std::string key = std::to_string(level);
    for (std::size_t i = 0; i < levelJson.size(); ++i) {
        if (levelJson[i].lv != key) continue;
        e = levelJson[i].need;
        if (i + 1 < levelJson.size()) next = levelJson[i + 1].need;
        if (i > 0) base = std::floor(levelJson[i - 1].need);
        break;
    }
    // Rows that are missing or ask for nothing show a full bar.
    auto ratio = [](double v, double need) {
        return need > 0 ? std::clamp(v / need, 0.0, 1.0) : 1.0;
    };
    // Both forms give the experience before the use. With 80 of 100, a gain of 50 and 30 left
    // after the level-up, oriExp is 130 and old is 80: the bar goes from 80% to full, then from 0
    // to 30 over the next need.
    const double old = up ? double(oriExp) - upPoint : double(fanExp) - upPoint;
    const double start = ratio(old, e);
    const double end = ratio(fanExp, up ? next : e);
    const double total = base + fanExp;
    auto show = [this](double fill, double percent) {
        if (progressImg) progressImg->fillAmount = static_cast<float>(std::clamp(fill, 0.0, 1.0));
        if (percentTx) percentTx->text = fandom::PercentText(percent);
    };
    // Runs the total over the gain only: for a total of 530 and a gain of 30 it counts from 500 to
    // 530.
    auto showTotal = [this, total, upPoint](double t) {
        if (totalExpTx)
            totalExpTx->text =
                std::to_string(static_cast<long long>(total - upPoint + upPoint * t));
    };
    double t = 0;
    while (t < 1) {
        const double s = std::min(t, 1.0);
        if (up) {
            show(start + (1 - start) * s, (start + (1 - start) * s) * 100);
        } else {
            show(start + (end - start) * s, (start + (end - start) * s) * 100);
            showTotal(s);
        }
        co_await engine::NextFrame();
        t += Dt();
    }
    if (up) {
        // Not awaited, so the level popup opens while the bar goes on with its second pass.
        RunTask(LvUpCor(level));
        if (lvTx) lvTx->text = "lv. " + std::to_string(level + 1);
        t = 0;
        while (t < 1) {
            const double s = std::min(t, 1.0);
            show(end * s, end * s * 100);
            showTotal(s);
            co_await engine::NextFrame();
            t += Dt();
        }
    }
    Destroy(fandomEff);
    // the bar ends on what the service last said
    FandomInformSet();
}

// lvKey is the level being left: a 4 shows the step from 4 to 5, with the 5 also as the headline.
engine::Task FandomManager::LvUpCor(int lvKey) {
    co_await engine::NextFrame();
    Destroy(fandomObj);
    fandomObj = ui::MakePopup(fandomPref, popupParent);
    ui::SetNthText(fandomObj, 0, std::to_string(lvKey + 1));
    ui::SetNthText(fandomObj, 1, std::to_string(lvKey));
    ui::SetNthText(fandomObj, 2, std::to_string(lvKey + 1));
    ui::AddNthButtonAction(fandomObj, 0, [this] { FandomLvPopDown(); });
    ui::AddNthButtonAction(fandomObj, 1, [this] { FandomLvPopDown(); });
    PlaySound("FandomLvUpPopUp");
}

void FandomManager::FandomLvPopDown() { Destroy(fandomObj); }

// Shows one member's popularity gain and, when its popup has faded, starts itself for the next
// until kMembers is reached. The running total is handed on: from 500 with two levels, member 1
// counts 500 to 520 and member 2 goes on from 520.
engine::Task FandomManager::PopIncreaseCor(int chNum, int upCount, int totalUpPoint) {
    co_await engine::NextFrame();
    if (chNum < 1 || chNum > kMembers) co_return;
    PlaySound("PopIncreasePopUp");
    Destroy(popIncreaseObj);
    popIncreaseObj = ui::MakePopup(popIncreasePref, popupParent);
    const int plus = Saturate(std::int64_t(upCount) * 10);
    ui::SetNthText(popIncreaseObj, 2, kMemberNames[chNum - 1]);
    ui::SetNthText(popIncreaseObj, 3, "+" + std::to_string(plus));
    ui::SetNthText(popIncreaseObj, 1, std::to_string(totalUpPoint));
    co_await engine::WaitSeconds(0.2);
    const int raised = Saturate(std::int64_t(totalUpPoint) + plus);
    double t = 0;
    while (t < 1) {
        ui::SetNthText(
            popIncreaseObj, 1,
            std::to_string(static_cast<long long>(totalUpPoint + (raised - totalUpPoint) * t)));
        co_await engine::NextFrame();
        t += Dt();
    }
    // The loop stops short of its end value, so the exact sum is written here.
    ui::SetNthText(popIncreaseObj, 1, std::to_string(raised));
    std::vector<engine::Graphic*> parts;
    std::vector<engine::Color> colours;
    // Without a popup the list stays empty and the waits still run, so the chain reaches the next
    // member.
    if (popIncreaseObj) {
        const auto images = ui::ImagesOf(popIncreaseObj);
        const auto texts = ui::TextsOf(popIncreaseObj);
        for (std::size_t i = 0; i < 4; ++i) {
            if (i < images.size()) parts.push_back(images[i]);
            if (i < texts.size()) parts.push_back(texts[i]);
        }
    }
    // The starting colours are stored once; blending from the current colour each frame would make
    // the fade depend on the frame rate.
    for (engine::Graphic* g : parts) colours.push_back(g->color);
    t = 0;
    while (t < 1) {
        for (std::size_t i = 0; i < parts.size(); ++i)
            parts[i]->color = Blend(colours[i], static_cast<float>(std::min(t, 1.0)));
        co_await engine::NextFrame();
        t += Dt();
    }
    Destroy(popIncreaseObj);
    if (chNum + 1 <= kMembers) popIncCor_ = StartTask(PopIncreaseCor(chNum + 1, upCount, raised));
}
