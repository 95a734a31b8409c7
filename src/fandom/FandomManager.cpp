// The fandom panel's screen: the three reads, the level bar, the item counts, the visit charges,
// the reward information popup, the back key and the focus; and the one action write.
#include "fandom/FandomManager.h"

#include <algorithm>

#include "fandom/FandomKeys.h"
#include "fandom/RankManager.h"
#include "fandom/RankTBList.h"
#include "game/CharacterView.h"
#include "game/SharedKeys.h"
#include "game/rooms/ProduceServices.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "game/rooms/StoryServices.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;

// Meeting and promotion share this retry name, since ActionSet sends whichever of them is pending.
// Item uses have their own, because their retry stores arguments.
const char* kRetryKey = "FandomActionSet";

// Labels that are not assigned are passed over, so the callers need no checks of their own.
void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// A meeting and a promotion each move the fandom quests: their progress lands with the action's
// own transaction or not at all.
const std::vector<QuestReport> kActionReports = {{"Main_PdFandom", 1}, {"Daily_Mission_10", 1}};

}  // namespace

// Ties each retry name to the method that repeats the work. The names must equal those given to
// Reported and retry::Fail, or a failed call finds nothing to run.
void FandomManager::RegisterRetry(NetworkReconnectManager& retry) {
    using T = RetryArgType;
    retry.Register("FandomSet", 3, [this] { FandomSet(); });
    retry.Register("FandomContentCheck", 3, [this] { ContentCheck(); });
    retry.Register("FandomResourceCheck", 3, [this] { ResourceCheck(); });
    retry.Register("FandomProduceTimeUpdate", 3, {{keys::maxCount.Name(), T::Integer}},
                   [this](const RetryArgs& a) { ProduceTimeUpdate(a.Integer(0)); });
    // The order of the arguments is the order UpdateReady reads them in. Answered fills the same
    // three keys when an item write fails.
    retry.Register(
        "FandomUpdateReady", 3,
        {{keys::fandomLv.Name(), T::Integer},
         {keys::fandomExp.Name(), T::Integer},
         {keys::itemKey.Name(), T::Text}},
        [this](const RetryArgs& a) { UpdateReady(a.Integer(0), a.Integer(1), a.Text(2)); });
    retry.Register(kRetryKey, 3, [this] { ActionSet(); });
}

// ---- The reads ---------------------------------------------------------------------------------

void FandomManager::FandomSet() {
    // The panel's way back to rest, also used after each action: it frees the item and promotion
    // guards, hides the meeting and starts the three reads, which answer independently. pending_
    // is left alone, so an unanswered write still blocks a new one.
    keys::FandomDoubleCheck.Delete();
    promotionCheck = false;
    ui::SetActive(meetingBg, false);
    ui::SetActive(dialBox, false);
    ProducerCheck();
    ContentCheck();
    ResourceCheck();
}

bool FandomManager::BackAnswered() const { return rankManager && rankManager->BackAnswered(); }

void FandomManager::RankingSet() {
    if (rankList) rankList->RankingSet();
    // the member list under it fills with the same opening
    if (characterRankList) characterRankList->RankingListSet();
}

// A busy reply is not logged, but it goes to the retry handling like the other failures.
void FandomManager::Reported(const backend::Reply& reply, const std::string& retryKey) {
    if (!reply.Is(backend::ReplyKind::Busy))
        engine::Log("fandom: ", retryKey, " failed (", reply.Describe(), ")");
    retry::Fail(net, reply, retryKey, 3);
}

// Fails under the name FandomSet, so a retry repeats the whole refresh; the other two reads retry
// only themselves.
void FandomManager::ProducerCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ProducerInform", [this](const backend::Reply& reply) {
        if (!reply.IsSuccess()) return Reported(reply, "FandomSet");
        retry::ResetConnectCount();
        const Json& rows = reply.Rows();
        // Cleared before it is filled, so an empty answer does not leave the previous row for
        // ItemSelBu to calculate with.
        producerRow.reset();
        if (!rows.empty()) producerRow = rows[0];
        FandomInformSet();
    });
}

// Reads the row that ContentSet hands to the visit charges.
void FandomManager::ContentCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& reply) {
        if (!reply.IsSuccess()) return Reported(reply, "FandomContentCheck");
        retry::ResetConnectCount();
        const Json& rows = reply.Rows();
        contentRow.reset();
        if (!rows.empty()) contentRow = rows[0];
        ContentSet();
    });
}

// Keeps the row for ItemSelBu, which takes the item count from it, and lets ResourceSet fill the
// labels.
void FandomManager::ResourceCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ResourceInform", [this](const backend::Reply& reply) {
        if (!reply.IsSuccess()) return Reported(reply, "FandomResourceCheck");
        retry::ResetConnectCount();
        const Json& rows = reply.Rows();
        resourceRow.reset();
        if (!rows.empty()) resourceRow = rows[0];
        ResourceSet();
    });
}

// The chart is read once. The flag is set only after the rows are in, so a chart that was missing
// is looked for again at the next call.
void FandomManager::ReadLevels() {
    if (levelsRead || !backend::HasCurrent()) return;
    const backend::Chart* chart = backend::Current().GetChart("LevelGrowth");
    if (!chart) {
        engine::Log("fandom: no LevelGrowth chart");
        return;
    }
    levelJson = fandom::LevelRowsOf(chart);
    levelsRead = true;
}

// Loaded at first use and then kept. The reference is to the member, so it stays usable after the
// call.
const CSVTable& FandomManager::TextRows() {
    if (textUIData.empty()) textUIData = CSVReader::Read(TextLookup::kTable);
    return textUIData;
}

void FandomManager::FandomInformSet() {
    // Without a producer row the bar is drawn for level 0 and experience 0, while the bonus text
    // and the stored level keep their last values.
    int exp = 0, level = 0;
    if (producerRow) {
        // Limited before the cast to int: a negative value becomes 0, and 5000000000 becomes
        // 2147483647.
        exp = static_cast<int>(
            std::clamp<std::int64_t>(backend::IntOf(*producerRow, "FandomExp"), 0, INT32_MAX));
        level = static_cast<int>(
            std::clamp<std::int64_t>(backend::IntOf(*producerRow, "FandomLv"), 0, INT32_MAX));
        // FandomPromotionStart takes its draw band from this stored level.
        keys::FandomLv.Set(level);
    }
    ReadLevels();
    const fandom::LevelBar bar = fandom::LevelBarOf(levelJson, level, exp);
    if (producerRow) SetText(lvBonusTx, bar.bonusText);
    SetText(lvTx, bar.levelText);
    SetText(totalExpTx, bar.totalText);
    SetText(percentTx, bar.percentText);
    if (progressImg) progressImg->fillAmount = bar.fill;
}

// Without a row the labels are filled from an empty object, but the stored counts are not touched,
// so a missing row does not wipe them.
void FandomManager::ResourceSet() {
    engine::LocalStore& store = engine::Store();
    const Json empty = Json::object();
    const Json& row = resourceRow ? *resourceRow : empty;
    for (int k = 1; k <= 4; ++k) {
        const std::string column = "Item_Fandom_" + std::to_string(k);
        const std::int64_t count = backend::IntOf(row, column);
        SetText(itemCountTxList[static_cast<std::size_t>(k - 1)], "x" + std::to_string(count));
        if (resourceRow) store.SetInt(column, static_cast<int>(count));
    }
    SetText(sandGlassTx, backend::TextOf(row, "SandGlassR"));
    if (!resourceRow) return;
    keys::Item_CostumeTr_P.Set(static_cast<int>(backend::IntOf(row, "Item_CostumeTr_P")));
    keys::SandGlassR.Set(static_cast<int>(backend::IntOf(row, "SandGlassR")));
}

// An empty text means that no server time is known. The callers test for it and do not start their
// action.
std::string FandomManager::StampNow() {
    const auto now = charge::ServerNow();
    return now ? culture::FormatStamp(*now) : std::string();
}

void FandomManager::ContentSet() {
    if (!charge) return;
    // The charge also hears about a missing row, as an empty object.
    const Json empty = Json::object();
    charge->Take(contentRow ? *contentRow : empty);
}

// The argument is stored for the retry row only; the charge sends its own pending write again.
void FandomManager::ProduceTimeUpdate(int /*maxCount*/) {
    if (charge) charge->ResendPending();
}

int FandomManager::VisitCount() const { return charge ? charge->count : 0; }

ChargeParams FandomManager::Params() { return charge ? charge->Parameters() : ChargeParams{}; }

void FandomManager::FandomRewardBu() {
    Destroy(fandomRewardObj);
    fandomRewardObj = ui::MakePopup(fandomRewardPref, popupParent);
    ui::AddNthButtonAction(fandomRewardObj, 0, [this] { FandomRewardExit(); });
}

void FandomManager::FandomRewardExit() { Destroy(fandomRewardObj); }

// Takes the pointer by reference and clears it, as BackKey tells open popups from closed ones by
// these pointers. A null pointer is accepted, so callers can destroy before they build.
void FandomManager::Destroy(engine::SceneObject*& o) {
    if (o) o->Destroy();
    o = nullptr;
}

void FandomManager::PlaySound(const std::string& id) {
    if (effectSoundManager) effectSoundManager->SoundCheck(id);
}

// ---- The one action write -------------------------------------------------------------------

void FandomManager::AppendReports(std::vector<backend::WriteStep>& steps) {
    // Adds the quest progress to the steps of a meeting or promotion. Succeeded calls
    // ReportsApplied with the same list once the write has gone through; without a quest service
    // the action is written alone.
    if (!quests) return;
    for (backend::WriteStep& q : quests->ReportSteps(kActionReports)) steps.push_back(std::move(q));
}

// Sends the write stored in pending_, at first and on each retry, and passes the reply to
// Answered. The record stays until Answered settles it.
void FandomManager::Send() {
    if (!pending_ || !backend::HasCurrent()) return;
    backend::Current().Send(Life(), pending_->write,
                            [this](const backend::Reply& reply) { Answered(reply); });
}

// Retry entry for meetings and promotions. Item writes are turned away, since they come back
// through UpdateReady.
void FandomManager::ActionSet() {
    if (!pending_ || pending_->action == Action::Items) {
        engine::Log("fandom: no meeting or promotion write to send again");
        return;
    }
    Send();
}

void FandomManager::UpdateReady(int /*fandomLv*/, int /*fandomExp*/,
                                const std::string& /*itemKey*/) {
    // The write captured at the use goes again unchanged; its arguments were stored for the
    // retry row only.
    if (!pending_ || pending_->action != Action::Items) {
        engine::Log("fandom: no item write to send again");
        return;
    }
    Send();
}

// Settles the pending write in one of three ways: success goes to Succeeded, a refusal drops the
// action and refreshes the panel, and other failures keep pending_ so that a retry sends the same
// write.
void FandomManager::Answered(const backend::Reply& reply) {
    // A reply that arrives after the action was settled must not apply its results twice.
    if (!pending_) return;
    if (reply.IsSuccess()) {
        retry::ResetConnectCount();
        // The record is moved out and pending_ cleared before the results are shown, so the
        // follow-up steps run with no write marked as open.
        const Pending p = std::move(*pending_);
        pending_.reset();
        Succeeded(p, reply);
        return;
    }
    if (reply.Is(backend::ReplyKind::Refused)) {
        // The service holds less than the action needs: nothing was written.
        engine::Log("fandom: the action was refused by the service");
        // Read before the reset, which destroys the record.
        const Action action = pending_->action;
        pending_.reset();
        if (action == Action::Promotion) promotionCheck = false;
        // Shows the values the service holds now and deletes FandomDoubleCheck, so items can be
        // used again.
        FandomSet();
        return;
    }
    if (!reply.Is(backend::ReplyKind::Busy))
        engine::Log("fandom: the action write failed (", reply.Describe(), ")");
    if (pending_->action != Action::Items) return retry::Fail(net, reply, kRetryKey, 3);
    // The callback stores the arguments under the keys registered for this name: from level 3 with
    // two levels gained, fandomLv becomes 5. UpdateReady still sends the captured write.
    retry::Fail(net, reply, "FandomUpdateReady", 3, nullptr, [&] {
        keys::fandomLv.Set(pending_->fromLevel + pending_->levels);
        keys::fandomExp.Set(pending_->newExp);
        keys::itemKey.Set("Item_Fandom_" + std::to_string(pending_->kind));
    });
}

// Runs once per written action. It brings the local values in line with the write first and then
// starts what the player sees.
void FandomManager::Succeeded(const Pending& p, const backend::Reply& reply) {
    p.grant.Applied(reply, p.grantStep);
    switch (p.action) {
        case Action::Meeting: {
            const std::string key = "MeetCountCh" + std::to_string(p.member);
            // Raised before ShowMeeting, because RewardDown compares the new count with the level
            // at which a story unlocks.
            engine::Store().SetInt(key, engine::Store().GetInt(key) + 1);
            if (p.keyBonus && optionManager) optionManager->KeyHeadLineSet();
            if (quests) quests->ReportsApplied(kActionReports);
            ShowMeeting(p);
            break;
        }
        case Action::Promotion: {
            // Must match kGradeKeys in order and spelling. ExitSet takes the gains from these keys
            // when the touch event ends.
            const char* keys[] = {"FCount", "BCount", "ACount", "SCount"};
            for (std::size_t k = 0; k < 4; ++k)
                if (p.grades[k] > 0) engine::Store().SetInt(keys[k], p.grades[k]);
            if (quests) quests->ReportsApplied(kActionReports);
            ShowPromotion(p);
            break;
        }
        case Action::Items:
            AfterItems(p);
            break;
    }
}

// ---- Per frame ----------------------------------------------------------------------------------

bool FandomManager::BackKey() {
    // The visit's own handler is asked first. After it, one press closes one popup in the order
    // below, and the panel itself goes last. The result tells whether the press was used up.
    if (fanVisitBack && fanVisitBack()) return true;
    if (rewardObj) {
        // During the first second PromotionDown leaves the popup open, yet the press still counts
        // as used and does not reach what lies behind.
        PromotionDown();
    } else if (reward2Obj) {
        RewardDown();
    } else if (miniStoryObj) {
        MiniStoryBu();
    } else if (fandomObj) {
        FandomLvPopDown();
    } else if (fandomRewardObj) {
        FandomRewardExit();
    } else if (fanGroup && fanGroup->ActiveInHierarchy()) {
        if (produce) produce->ProduceEventDown();
    } else {
        return false;
    }
    return true;
}

void FandomManager::Update() {
    if (ui::BackOrBackspacePressed()) BackKey();
    if (!engine::Engine::Current().PointerPressedThisFrame()) return;
    // One press moves the meeting one step. NextDial sets endCheck, but the else keeps it from
    // being seen in the same frame, so the line stays up until another press.
    if (startCheck) {
        startCheck = false;
        NextDial();
    } else if (endCheck) {
        endCheck = false;
        ItemPop();
    }
}

void FandomManager::OnFocus(bool focused) {
    // Reads the visit charges again when the player returns to the visible panel; the other rows
    // are left as they are.
    if (focused && fanGroup && fanGroup->ActiveInHierarchy()) ContentCheck();
}
