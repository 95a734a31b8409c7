/*
 * Shows two task cards, or a recharge card when no count is left, and turns a chosen card into one
 * transaction of spend, experience, reward and quest reports. TaskSetting restores or draws the
 * pair, SelConfirm records choice_, ComputeChoice builds its write and SendChoice sends it;
 * ChoiceApplied then updates the mirrors and reads the rows again. The start button spends through
 * countWrite_ and separately raises the member's condition. Both writes are kept until they
 * succeed or are refused, so a retry sends the same operation.
 */
#include "produce/PDTaskManager.h"

#include <algorithm>

#include "game/CharacterView.h"
#include "game/QuestRules.h"
#include "game/SharedKeys.h"
#include "game/WhiteFade.h"
#include "game/rooms/GiftServices.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "produce/ProduceKeys.h"
#include "produce/ProduceKit.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;
using produce::ChartOf;
using produce::Drop;

// The entry is sent without the panel as its owner and the reply is ignored, so a lost log line
// holds up nothing.
void Audit(const char* logType, Json columns) {
    if (!backend::HasCurrent()) return;
    backend::Current().InsertLog(backend::NoOwner, logType, std::move(columns),
                                 [](const backend::Reply&) {});
}

// The start button's progress, written with its spend.
const std::vector<QuestReport> kStartReports = {{"Daily_Mission_08", 1}};

// Cuts off instead of rounding: 0.999 shows 99%, and 100% needs a full bar.
std::string Percent(float fill) { return std::to_string(int(fill * 100.0f)) + "%"; }

}  // namespace

// TaskSetting, SelConfirm and TaskStartBu use charge unchecked, so this has to run before the
// panel opens or a retry fires. The first callback redraws the labels, the second reads the rows
// again. The manager is passed by the address of the member, so one that is wired in later can
// still be found.
void PDTaskManager::Awake() {
    charge = &charge::AddChargeCount(
        Object(), "PdTask", [this] { ShowCount(); }, [this] { TaskCheck(); }, &netReconnectManager);
}

// The names must equal the keys given to Failed. Several lead to the same place: TaskInformUpdate,
// TaskGiftSet and TaskContentSet end in ContentSet and send the choice's one write, while
// TaskProducerUpdate can also resume a choice that has no write yet.
void PDTaskManager::RegisterRetries(NetworkReconnectManager& net) {
    using T = RetryArgType;
    net.Register("TaskProducerCheck", 2, [this] { ProducerCheck(); });
    net.Register("TaskResourceCheck", 2, [this] { ResourceCheck(); });
    net.Register("TaskContentCheck", 2, [this] { ContentCheck(); });
    net.Register("TaskProducerUpdate", 2, {{keys::num.Name(), T::Integer}},
                 [this](const RetryArgs& a) { ProducerUpdate(a.Integer(0)); });
    net.Register("TaskInformUpdate", 2,
                 {{"TableName", T::Text}, {"inDate", T::Text}, {keys::num.Name(), T::Integer}},
                 [this](const RetryArgs& a) { InformUpdate(a.Text(0), a.Text(1), a.Integer(2)); });
    net.Register("TaskGiftSet", 2, [this] { ContentSet(); });
    net.Register("TaskContentSet", 2, [this] { ContentSet(); });
    net.Register("TaskPairSet", 2, {}, [this](const RetryArgs& a) {
        // The panel keeps no copy of the pair's write, so the one held by the reconnect manager is
        // used. Drawing again instead could store other cards than those on show.
        if (const backend::Write* held = a.HeldWrite()) {
            SendPair(*held);
            return;
        }
        engine::Log("task panel: no drawn pair left to send");
    });
    net.Register("TaskCountUpdate", 2, [this] { CountUpdate(); });
    net.Register("TaskProduceTimeUpdate", 3, {{keys::maxCount.Name(), T::Integer}},
                 [this](const RetryArgs&) { charge->ResendPending(); });
}

bool PDTaskManager::Failed(const backend::Reply& r, const char* key, int table) {
    return retry::Failed(netReconnectManager, r, key, table);
}

void PDTaskManager::Sound(const char* id) {
    if (effectSoundManager) effectSoundManager->SoundCheck(id);
}

// ---- Opening and reads -------------------------------------------------------------------------

void PDTaskManager::DefaultSet() {
    // Read before the requests go out, because TaskSetting picks a line when the content row
    // arrives. ShowLine has the same guard for a call that comes first.
    if (!dialogueRead_) {
        dialogueRows_ = CSVReader::Read("TableList/DT_Dialogue_Interaction");
        dialogueRead_ = true;
    }
    ui::SetActive(conditionIcon, false);
    ProducerCheck();
    ContentCheck();
}

void PDTaskManager::TaskCheck() {
    ProducerCheck();
    ContentCheck();
}

void PDTaskManager::ProducerCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ProducerInform", [this](const backend::Reply& r) {
        if (Failed(r, "TaskProducerCheck")) return;
        if (r.Rows().empty()) {
            engine::Log("task panel: no producer row");
            return;
        }
        producerRow_ = r.Rows().front();
        // ComputeChoice looks at this flag and reads the row itself while it is unset.
        hasProducer_ = true;
        ProducerSetting();
    });
}

void PDTaskManager::ProducerSetting() {
    // A level below 1 counts as rank 1, so the chart is not asked about a rank that does not
    // exist.
    const int rank = int(std::max<std::int64_t>(1, backend::IntOf(producerRow_, "Account_Lv")));
    const std::int64_t exp = backend::IntOf(producerRow_, "Account_Exp");
    userLv = rank;
    const produce::RankNeed need = produce::RankNeedOf(ChartOf("LevelGrowth"), rank);
    // Past the chart the rank cannot rise: the bar shows full.
    const float fill = need.need > 0 ? produce::Fill(double(exp), need.need) : 1.0f;
    if (rankTx) rankTx->text = "RANK." + std::to_string(rank);
    if (expBar) expBar->fillAmount = fill;
    if (expPercentTx) expPercentTx->text = Percent(fill);
}

void PDTaskManager::ResourceCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ResourceInform", [this](const backend::Reply& r) {
        if (Failed(r, "TaskResourceCheck")) return;
        if (r.Rows().empty()) return;
        resourceRow_ = r.Rows().front();
        // ShowCount draws the balance from this key and not from resourceRow_, so the key is set
        // before the call.
        keys::SandGlassS.Set(int(backend::IntOf(resourceRow_, "SandGlassS")));
        ShowCount();
    });
}

void PDTaskManager::ContentCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        if (Failed(r, "TaskContentCheck")) return;
        TaskSetting(r);
    });
}

void PDTaskManager::TaskSetting(const backend::Reply& reply) {
    if (reply.Rows().empty()) {
        engine::Log("task panel: no content row");
        return;
    }
    contentRow_ = reply.Rows().front();
    hasContent_ = true;
    // charge takes in the row before its count decides between the cards and the recharge card.
    charge->Read(contentRow_);
    std::string id1 = backend::TextOf(contentRow_, "TaskID1");
    std::string id2 = backend::TextOf(contentRow_, "TaskID2");
    taskTotalPoint = int(backend::IntOf(contentRow_, "TaskTotalPoint"));
    keys::TaskTotalPoint.Set(taskTotalPoint);
    keys::TaskCountTime.Set(backend::TextOf(contentRow_, "TaskCountTime"));

    std::string action = keys::TaskActionTypeKey.Get();
    // ChoiceApplied leaves Button_2 in the key, so the read after a choice speaks a line of that
    // type. The key is then deleted, and later reads fall back to Button_1.
    if (action.size() < 2) action = "Button_1";
    if (action == "Button_2") keys::TaskActionTypeKey.Delete();
    ShowLine(action);

    // The old cards go before new ones are made, because every read of the content row comes
    // through here and would otherwise stack another set on top.
    TaskDown();
    if (charge->count < 1) {
        if (noCountCardPref && cardParent) {
            noCountCard = &engine::Instantiate(noCountCardPref, cardParent);
            ui::AddNthButtonAction(noCountCard, 0, [this] { SelConfirm3(); });
        }
    } else {
        if (!eventsRead_) {
            events_ = produce::ReadTaskEvents(ChartOf("TaskEventInform"));
            eventsRead_ = true;
        }
        // An id shorter than two characters means that no pair is stored; ComputeChoice writes "0"
        // into both columns for this. Longer ids are shown as stored, so reopening the panel does
        // not draw a new pair.
        if (id1.size() < 2) {
            const std::vector<std::string> pair = produce::DrawPair(
                events_, userLv, [this](int n) { return PairDraws().Range(0, n); });
            // A draw of one event fills the second place with "0", the same mark that stands for
            // no card.
            id1 = pair.size() > 0 ? pair[0] : "0";
            id2 = pair.size() > 1 ? pair[1] : "0";
            const std::string key = keys::ContentIndate.Get();
            // Nothing to keep when nothing was drawn; the pair is kept on the service, so the
            // next start offers it again, and a failure re-sends this write as it was.
            if (!pair.empty() && !key.empty())
                SendPair(backend::Write::Update("ContentInform", key,
                                                Json{{"TaskID1", id1}, {"TaskID2", id2}}));
        }
        // The cards do not wait for the pair's write: a choice works from cards_ and not from the
        // stored ids.
        MakeCards(id1, id2);
    }
    ShowCount();
    // The gift rows are fetched ahead because ComputeChoice plans the reward against them. A
    // failed read keeps the rows of the last good one.
    if (backend::HasCurrent())
        backend::Current().GetRows(Life(), "GiftList", 100, [this](const backend::Reply& r) {
            if (r.IsSuccess()) giftRows_ = r.Rows();
        });
    ResourceCheck();
}

// A failed write is handed to the reconnect manager before Failed runs, so the TaskPairSet retry
// finds it as its held write. A busy reply is not held.
void PDTaskManager::SendPair(backend::Write write) {
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
        if (!r.IsSuccess() && !r.Is(backend::ReplyKind::Busy) && netReconnectManager)
            netReconnectManager->HoldWrite(write);
        Failed(r, "TaskPairSet");
    });
}

// Awake passes this method as a callback before it has stored charge, hence the null check.
void PDTaskManager::ShowCount() {
    if (countTx && charge) countTx->text = ui::TrimCopy(charge->Label(false));
    if (sandGlassTx) {
        const int sand = keys::SandGlassS.Get();
        sandGlassTx->text = sand == 0 ? "0" : culture::FormatGrouped(std::int64_t{sand});
    }
}

// Picks at random among the lines of this type whose Favorable_Level is not above the producer's
// rank. At rank 5 a line of level 6 is left out, while one without a readable level stays in. With
// no candidate the text and voice remain as they are.
void PDTaskManager::ShowLine(const std::string& actionType) {
    if (!dialogueRead_) {
        dialogueRows_ = CSVReader::Read("TableList/DT_Dialogue_Interaction");
        dialogueRead_ = true;
    }
    std::vector<const CSVRow*> candidates;
    for (const CSVRow& row : dialogueRows_) {
        if (row.Text("Dialogue_Type") != "PdTask" || row.Text("Action_Type") != actionType)
            continue;
        const auto level = row["Favorable_Level"].TryInt();
        if (level && *level > userLv) continue;
        candidates.push_back(&row);
    }
    if (candidates.empty()) return;
    const CSVRow& line =
        *candidates[std::size_t(engine::Random().Range(0, int(candidates.size())))];
    if (dialogueTx) dialogueTx->text = line.Text("Text_Dialogue_Key");
    if (voiceSource) {
        voiceSource->Stop();
        voiceSource->clip = engine::LoadAudioClip(line.Text("Character_Voice"));
        voiceSource->loop = false;
        voiceSource->Play();
    }
}

void PDTaskManager::TaskTouchBu() { ShowLine("Button_1"); }

// ---- Cards ---------------------------------------------------------------------------------

void PDTaskManager::MakeCards(const std::string& id1, const std::string& id2) {
    // Emptied first, so an id that no event carries leaves an empty entry and not the reward of an
    // earlier pair.
    cards_[0] = {};
    cards_[1] = {};
    bool made1 = false, made2 = false;
    for (const produce::TaskEventRow& row : events_) {
        // One row fills at most one card: with two equal ids the second card needs another row of
        // that id.
        if (!made1 && row.id == id1) {
            card1 = MakeCard(1, row);
            made1 = true;
        } else if (!made2 && row.id == id2) {
            card2 = MakeCard(2, row);
            made2 = true;
        }
        if (made1 && made2) break;
    }
}

// num is 1 or 2 and indexes cards_ as num - 1. The card's data and its experience key are set even
// when there is no template to draw, and ComputeChoice later reads the gain back from that key.
engine::SceneObject* PDTaskManager::MakeCard(int num, const produce::TaskEventRow& row) {
    Card& c = cards_[num - 1];
    c = {row.id, row.rewardId, row.rewardType, row.rewardCount, row.exp};
    keys::TaskExp(std::to_string(num == 1 ? 1 : 2)).Set(row.exp);
    if (!taskCardPref || !cardParent) return nullptr;
    if (rewards_.empty()) rewards_ = CSVReader::Read("TableList/DT_Reward_Resource");
    if (taskTexts_.empty()) taskTexts_ = CSVReader::Read("TableList/DT_TaskEvent");
    engine::SceneObject& card = engine::Instantiate(taskCardPref, cardParent);
    card.SetName("TaskCard" + std::to_string(num));
    ui::RectOf(card).position = {num == 1 ? -160.0f : 160.0f, 0};
    if (const CSVRow* reward = CSVReader::Find(rewards_, "Reward_ID", row.rewardId)) {
        const std::string grade = reward->Text("Reward_Grade");
        // Only the four grades with a frame are accepted; another value keeps the template's own
        // sprite instead of naming an image from unchecked table text.
        if (grade == "0" || grade == "1" || grade == "2" || grade == "3")
            if (engine::Image* frame = card.Get<engine::Image>())
                frame->sprite = "UI/Common/Frame_Grade_" + grade;
        if (engine::SceneObject* icon = card.Find("Icon"))
            if (engine::Image* image = icon->Get<engine::Image>())
                image->sprite = reward->Text("Reward_Icon");
    }
    if (const CSVRow* text = CSVReader::Find(taskTexts_, "Task_ID", row.id)) {
        ui::SetNthText(&card, 0, text->Text("TaskEvent_Text"));
        ui::SetNthText(&card, 1, text->Text("TaskEvent_Desc_Text"));
        ui::SetNthText(&card, 2, text->Text("Task_Reward_Count"));
    }
    // The first button chooses the card, the second opens its tooltip. Both capture the number and
    // not the card object, which SelConfirm drops while handling the press.
    ui::AddNthButtonAction(&card, 0, [this, num] { SelConfirm(num); });
    ui::AddNthButtonAction(&card, 1, [this, num] {
        if (num == 1)
            ToolTipCheck1();
        else
            ToolTipCheck2();
    });
    return &card;
}

void PDTaskManager::ToolTipCheck1() {
    if (toolTip && !cards_[0].rewardId.empty()) toolTip(cards_[0].rewardId);
}
void PDTaskManager::ToolTipCheck2() {
    if (toolTip && !cards_[1].rewardId.empty()) toolTip(cards_[1].rewardId);
}

void PDTaskManager::TaskDown() {
    Drop(card1);
    Drop(card2);
    Drop(noCountCard);
}

void PDTaskManager::RewardDown() { Drop(rewardPopup); }
void PDTaskManager::PopUpDown() { Drop(rankUpPopup); }

void PDTaskManager::SelConfirm3() {
    Sound("TaskSelextBox3");
    Drop(noCountCard);
    if (shop) shop->ChargingSetBu("PdTask");
}

// ---- A choice ------------------------------------------------------------------------------

void PDTaskManager::SelConfirm(int num) {
    // Only a card on show can be chosen (the tutorial presses the first one too).
    if ((num == 1 ? card1 : card2) == nullptr || charge->count < 1 || choice_) return;
    // A copy, because a read that arrives while the choice is under way refills cards_.
    const Card card = cards_[num - 1];
    Sound(num == 1 ? "TaskSelextBox1" : "TaskSelextBox2");
    Drop(card1);
    Drop(card2);
    // From here until the choice is applied or refused, choice_ turns further presses away.
    choice_ = Choice{};
    choice_->num = num;
    choice_->reward = {card.rewardId, card.rewardType, card.rewardCount};

    Sound("RewardPopUp");
    Drop(rewardPopup);
    // The reward is shown before the service has confirmed it; ChoiceRefused takes the popup down
    // again if the write does not go through.
    if (rewardPopupPref && popupParent) {
        if (rewards_.empty()) rewards_ = CSVReader::Read("TableList/DT_Reward_Resource");
        rewardPopup = ui::MakePopup(rewardPopupPref, popupParent);
        if (const CSVRow* row = CSVReader::Find(rewards_, "Reward_ID", card.rewardId)) {
            if (engine::SceneObject* icon = rewardPopup->Find("Icon"))
                if (engine::Image* image = icon->Get<engine::Image>())
                    image->sprite = row->Text("Reward_Icon");
            ui::SetNthText(rewardPopup, 0, row->Text("Reward_Name_Text"));
            ui::SetNthText(rewardPopup, 2, row->Text("Reward_Desc_Text"));
        }
        ui::SetNthText(rewardPopup, 1, std::to_string(card.rewardCount));
        ui::AddNthButtonAction(rewardPopup, 0, [this] { RewardDown(); });
        ui::AddNthButtonAction(rewardPopup, 1, [this] { RewardDown(); });
    }
    ComputeChoice();
}

// The choice is one write: the spent count (on condition that the service holds it), the
// experience (on condition that the row is as read), the reward and the quest reports. Made once;
// every retry key of the choice re-sends it as it stands.
void PDTaskManager::ComputeChoice() {
    if (!choice_ || choice_->write) return;
    if (!hasProducer_) {
        // Read first, then the step starts again.
        backend::Current().GetRows(Life(), "ProducerInform", [this](const backend::Reply& r) {
            if (Failed(r, "TaskProducerUpdate")) {
                // The TaskProducerUpdate retry passes this number back to ProducerUpdate, which
                // resumes only the choice that carries it.
                if (choice_) keys::num.Set(choice_->num);
                return;
            }
            if (r.Rows().empty()) {
                engine::Log("task panel: no producer row for the experience");
                ChoiceRefused();
                return;
            }
            producerRow_ = r.Rows().front();
            hasProducer_ = true;
            // With the flag set, this second pass skips the read and goes on to build the write.
            ComputeChoice();
        });
        return;
    }
    Choice& c = *choice_;
    const std::string producerKey = keys::PlayUserIndate.Get();
    const std::string contentKey = keys::ContentIndate.Get();
    if (producerKey.empty() || contentKey.empty()) {
        engine::Log("task panel: no producer or content row key, nothing chosen");
        ChoiceRefused();
        return;
    }
    const int rank = int(std::max<std::int64_t>(1, backend::IntOf(producerRow_, "Account_Lv")));
    const std::int64_t exp = backend::IntOf(producerRow_, "Account_Exp");
    const std::int64_t gain = keys::TaskExp(std::to_string(c.num == 1 ? 1 : 2)).Get();
    // The step carries the new rank and experience for the write and the bar's fractions for
    // BarAnimation, so the bar and the row come from one calculation.
    c.step = produce::StepRank(rank, exp, gain, produce::RankNeedOf(ChartOf("LevelGrowth"), rank));

    const ChargeParams params = charge->Parameters();
    const auto now = charge::ServerNow();
    const std::string stamp = now ? culture::FormatStamp(*now) : std::string();
    ChargeCount::Spend spend = charge->SpendUnits(1, params, stamp);
    // SelConfirm tested the count, but the producer read may have come in between, so the spend
    // can still be turned down here.
    if (!spend.ok) {
        engine::Log("task panel: no task count to spend");
        ChoiceRefused();
        return;
    }
    std::vector<WriteStep> steps = std::move(spend.steps);
    steps.push_back(WriteStep::Add("ContentInform", contentKey, {{"TaskTotalPoint", 1}}));
    // The "0" marks tell the next TaskSetting to draw a new pair. In the same transaction as the
    // spend, the pair is used up exactly when the count is.
    steps.push_back(
        WriteStep::Update("ContentInform", contentKey, {{"TaskID1", "0"}, {"TaskID2", "0"}}));
    Json columns{{"Account_Exp", c.step.exp}};
    // The rank is written only when it rises, although both columns are compared below. A gain
    // within rank 4 writes the experience alone, but still requires the row to be at rank 4.
    if (c.step.rankUp) columns["Account_Lv"] = c.step.rank;
    // The experience is written whole: only onto the row as it was read.
    auto asRead = [this](const char* column) {
        // A column the row lacks is compared as null and not as 0, so a row that never had the
        // column can still match.
        return backend::HasColumn(producerRow_, column) ? Json(backend::IntOf(producerRow_, column))
                                                        : Json(nullptr);
    };
    steps.push_back(WriteStep::Update("ProducerInform", producerKey, columns)
                        .IfEqual("Account_Exp", asRead("Account_Exp"))
                        .IfEqual("Account_Lv", asRead("Account_Lv")));
    c.plan = RewardGrant::Plan(c.reward, &giftRows_);
    // The returned value goes back to the plan in ChoiceApplied, together with the reply, so it is
    // kept with the choice.
    c.grantStep = c.plan.AppendTo(steps);
    c.reports = {{"Main_PdTask", 1}, {"Daily_Mission_08", 1}};
    if (c.step.rankUp) c.reports.push_back({"Achieve_Rank", 1});
    // Quest progress travels in the same transaction and so cannot be counted without the spend.
    // The list stays in c.reports for ReportsApplied after a success.
    if (quests)
        for (WriteStep& q : quests->ReportSteps(c.reports)) steps.push_back(std::move(q));
    // Taken after SpendUnits has run, for the log line and the TaskCount mirror. The total is
    // worked out here because the write only adds 1 on the service: 9 read gives 10.
    c.countAfter = charge->count;
    c.totalAfter = taskTotalPoint + 1;
    c.write = backend::Write::Transaction(steps);

    barTask_.Reset();
    // The animation does not wait for the reply. It gets its own copy of the step, because choice_
    // may be gone before the bar has stopped; a refusal resets barTask_.
    barTask_ = StartTask(BarAnimation(c.step, rank));
    if (c.step.rankUp) RunTask(RankUpPopUp(c.step.rank, rank));
    charge->StartCountdown(params.cap);
    SendChoice();
}

// Retry entry for a choice. A built write is sent as it stands whatever num says; without one, the
// choice with this number continues in ComputeChoice.
void PDTaskManager::ProducerUpdate(int num) {
    if (choice_ && choice_->write) {
        SendChoice();
        return;
    }
    if (choice_ && choice_->num == num) {
        ComputeChoice();
        return;
    }
    engine::Log("task panel: no choice left to send");
}

// The retry's arguments are not needed, since the write kept in choice_ already names its rows and
// amounts.
void PDTaskManager::InformUpdate(std::string tableName, std::string inDate, int num) {
    (void)tableName;
    (void)inDate;
    (void)num;
    ContentSet();
}

void PDTaskManager::ContentSet() {
    if (choice_ && choice_->write) {
        SendChoice();
        return;
    }
    engine::Log("task panel: no choice left to send");
}

// Nothing of the choice was written: its popups go and the panel shows what the service holds.
void PDTaskManager::ChoiceRefused() {
    // Must go before new cards arrive, because SelConfirm ignores presses while it is set.
    choice_.reset();
    Drop(rewardPopup);
    Drop(rankUpPopup);
    barTask_.Reset();
    // Reading again also replaces producerRow_. The next choice then compares against the current
    // row; with the old one it would meet the same refusal.
    TaskCheck();
}

// choice_ and its write must be set, which ComputeChoice, ProducerUpdate and ContentSet see to
// before the call. The handler keeps a copy of the write, as choice_ can be reset while the reply
// is out.
void PDTaskManager::SendChoice() {
    const backend::Write w = *choice_->write;
    backend::Current().Send(Life(), w, [this, w](const backend::Reply& r) {
        // Tells whether the reply belongs to the choice still held. A late or repeated reply to an
        // earlier operation must neither clear a newer choice nor be applied a second time.
        const bool mine = choice_ && choice_->write && choice_->write->operationId == w.operationId;
        // A refusal is final, unlike the failures below: the choice is dropped and the rows are
        // read again, instead of the same write being sent once more.
        if (r.Is(backend::ReplyKind::Refused)) {
            // The service held no count to spend, or the rank moved: nothing was written.
            engine::Log("task panel: the choice was refused (", r.Describe(), ")");
            retry::ClearRetryCount("TaskContentSet");
            if (mine) ChoiceRefused();
            return;
        }
        // The choice stays in place here. The number and the write are stored before Failed runs,
        // so that a retry has them at hand.
        if (!r.IsSuccess() && !r.Is(backend::ReplyKind::Busy)) {
            if (choice_) keys::num.Set(choice_->num);
            if (netReconnectManager) netReconnectManager->HoldWrite(w);
        }
        if (Failed(r, "TaskContentSet")) return;
        if (!mine) return;
        const Choice c = *choice_;
        // Reset before ChoiceApplied, whose reads bring the next cards; with choice_ still set,
        // presses on those would be ignored.
        choice_.reset();
        ChoiceApplied(c, r);
    });
}

void PDTaskManager::ChoiceApplied(const Choice& c, const backend::Reply& r) {
    retry::ResetConnectCount();
    const produce::RankStep& step = c.step;
    Audit("ProducerInform", Json{{"Action", "Get"},
                                 {"Target", "Account_Lv = " + std::to_string(step.rank)},
                                 {"Target2", "Account_Exp = " + std::to_string(step.exp)}});
    // The list's locks read the mirror: it follows the rank at once.
    keys::PlayUserLevel.Set(step.rank);
    keys::PlayUserExp.Set(float(step.exp));
    // The cached row takes the new values in the service's own form, a number as text under "N". A
    // choice made before ProducerCheck is answered then builds on them, and its conditions compare
    // with what was just written.
    producerRow_["Account_Lv"] = Json{{"N", std::to_string(step.rank)}};
    producerRow_["Account_Exp"] = Json{{"N", std::to_string(step.exp)}};
    userLv = step.rank;
    c.plan.Applied(r, c.grantStep);
    if (c.reward.type == "Gift") {
        keys::NotiStateGiftOn.Set(1);
        // The reward changed the gift list, and the next plan is made against giftRows_, so the
        // rows are fetched again.
        backend::Current().GetRows(Life(), "GiftList", 100, [this](const backend::Reply& g) {
            if (g.IsSuccess()) giftRows_ = g.Rows();
        });
    }
    Audit("ContentInform", Json{{"Action", "Get"},
                                {"Target", "TaskCount = " + std::to_string(c.countAfter)},
                                {"Target2", "TaskTotalPoint = " + std::to_string(c.totalAfter)}});
    taskTotalPoint = c.totalAfter;
    keys::TaskTotalPoint.Set(c.totalAfter);
    keys::TaskCount.Set(c.countAfter);
    // Has to be set before ContentCheck below, whose TaskSetting reads it to pick the line after a
    // choice.
    keys::TaskActionTypeKey.Set("Button_2");
    if (quests) quests->ReportsApplied(c.reports);
    ProducerCheck();
    ContentCheck();
}

// ---- The start button ----------------------------------------------------------------------

void PDTaskManager::TaskStartBu() {
    if (charge->count <= 0) {
        if (shop) shop->ChargingSetBu("PdTask");
        return;
    }
    const ChargeParams params = charge->Parameters();
    const auto now = charge::ServerNow();
    const std::string stamp = now ? culture::FormatStamp(*now) : std::string();
    ChargeCount::Spend spend = charge->SpendUnits(1, params, stamp);
    // The panel is closed and the total raised only after the spend has been granted.
    if (!spend.ok) return;
    ui::SetActive(taskPanel, false);
    taskTotalPoint += 1;
    keys::TaskTotalPoint.Set(taskTotalPoint);
    // The reaction reads its member from here: the one the home view shows.
    const int member = produce::MemberOr1(keys::CurrentCharacter.Get());
    keys::TaskChNum.Set(member);
    keys::CurrentCharacter.Set(member);

    // Works out from the mirror the step that ChSetting will write: one up, capped at 2. A stored
    // 0 shows 1, a stored 1 shows 2, and 2 stays 2; a result below 1 hides the icon.
    const int stepShown = std::min(2, keys::PowerStepCh(std::to_string(member)).Get() + 1);
    if (conditionIcon) {
        engine::Image* image = conditionIcon->Get<engine::Image>();
        if (stepShown == 1 || stepShown == 2) {
            if (image)
                image->sprite = stepShown == 1 ? "ScheduleMap/Icon_Schedule_Condition_2"
                                               : "ScheduleMap/Icon_Schedule_Condition_3";
            conditionIcon->SetActive(true);
        } else {
            conditionIcon->SetActive(false);
        }
    }
    std::vector<WriteStep> steps = std::move(spend.steps);
    steps.push_back(
        WriteStep::Add("ContentInform", keys::ContentIndate.Get(), {{"TaskTotalPoint", 1}}));
    if (quests)
        for (WriteStep& q : quests->ReportSteps(kStartReports)) steps.push_back(std::move(q));
    // Kept until the reply, so that CountUpdate can send this same operation and not spend a
    // second time.
    countWrite_ = backend::Write::Transaction(steps);
    SendCount(*countWrite_);
    // The condition is written apart from the spend and has its own retries in ChRetry; neither
    // waits for the other.
    ChCheck(member);
    charge->StartCountdown(params.cap);
    ShowCount();
    RunTask(game::WhiteFade(whiteOverlay, {.startNow = true}));

    keys::SpeechType.Set("Main");
    keys::SpeechActionType.Set("Start");
    keys::DiffTypeCheck.Set("Task");
    if (view) view->IniSetting2();
    if (gifts) gifts->Live2DSet();
}

void PDTaskManager::CountUpdate() {
    if (countWrite_) {
        SendCount(*countWrite_);
        return;
    }
    engine::Log("task panel: no start spend left to send");
}

// Count and total are fixed at the moment of sending, so the log line and the mirror describe this
// spend even if the panel's figures move before the reply.
void PDTaskManager::SendCount(backend::Write write) {
    const int count = charge->count;
    const int total = taskTotalPoint;
    backend::Current().Send(Life(), write, [this, write, count, total](const backend::Reply& r) {
        // A refusal ends the spend: the write is dropped, and a later CountUpdate finds nothing to
        // send.
        if (r.Is(backend::ReplyKind::Refused)) {
            engine::Log("task panel: the start spend was refused");
            countWrite_.reset();
            return;
        }
        if (Failed(r, "TaskCountUpdate")) return;
        // Only a success for the write still held counts. A repeated reply, or one to an earlier
        // start, stops here before the quest reports are applied again.
        if (!countWrite_ || countWrite_->operationId != write.operationId) return;
        countWrite_.reset();
        if (quests) quests->ReportsApplied(kStartReports);
        Audit("ContentInform", Json{{"Action", "Get"},
                                    {"Target", "TaskCount = " + std::to_string(count)},
                                    {"Target2", "TaskTotalPoint = " + std::to_string(total)}});
        keys::TaskCount.Set(count);
    });
}

// ---- The member's condition ----------------------------------------------------------------

void PDTaskManager::ChCheck(int member) {
    chMember_ = member;
    // One start gets its first read and up to three repeats. Failed reads and failed updates draw
    // on the same number, so together they cannot exceed it.
    chRetriesLeft_ = 3;
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "character", [this, member](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            RunTask(ChRetry(member));
            return;
        }
        characterRows_ = r.Rows();
        ChSetting(member);
    });
}

// Uses up one repeat, waits a second, reads the rows afresh and goes on to ChSetting. A further
// failure starts a new ChRetry, and the falling count ends the chain with a log line.
engine::Task PDTaskManager::ChRetry(int member) {
    if (chRetriesLeft_ <= 0) {
        engine::Log("task panel: the condition of member ", member, " was not written");
        co_return;
    }
    --chRetriesLeft_;
    co_await engine::WaitSeconds(1.0);
    if (!backend::HasCurrent()) co_return;
    backend::Current().GetRows(Life(), "character", [this, member](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            RunTask(ChRetry(member));
            return;
        }
        characterRows_ = r.Rows();
        ChSetting(member);
    });
}

void PDTaskManager::ChSetting(int member) {
    const std::string suffix = std::to_string(member);
    for (const Json& row : characterRows_) {
        const std::string id = backend::TextOf(row, "ChID");
        // Only the last character is compared: member 3 takes the first row whose ChID ends in 3.
        // This relies on single-digit member numbers. The empty test comes first because back()
        // needs at least one character.
        if (id.empty() || id.back() != suffix.back()) continue;
        const int step = int(std::min<std::int64_t>(2, backend::IntOf(row, "PowerStep") + 1));
        const auto now = charge::ServerNow();
        const std::string stamp = now ? culture::FormatStamp(*now) : std::string();
        // The mirrors are set without waiting for the update, so the panel's next start already
        // counts from the new step.
        keys::PowerStepCh(suffix).Set(step);
        keys::PowerTimeCh(suffix).Set(stamp);
        backend::Current().Update(Life(), "character", backend::InDateOf(row),
                                  Json{{"PowerStep", step}, {"PowerTime", stamp}},
                                  [this, member](const backend::Reply& r) {
                                      if (r.IsSuccess()) {
                                          chRetriesLeft_ = 0;
                                          return;
                                      }
                                      RunTask(ChRetry(member));
                                  });
        return;
    }
    engine::Log("task panel: no character row of member ", member);
}

// ---- Bar and rank-up -----------------------------------------------------------------------

engine::Task PDTaskManager::BarAnimation(produce::RankStep step, int oldRank) {
    (void)oldRank;
    co_await engine::NextFrame{};
    // Draws one moment of a phase, with t capped at 1: from 0.5 to 1.0 at t = 0.5 the bar stands
    // at 0.75 and the text reads 75%.
    auto phase = [this](float from, float to, double t) {
        const float fill = std::clamp(from + (to - from) * float(std::min(1.0, t)), 0.0f, 1.0f);
        if (expBar) expBar->fillAmount = fill;
        if (expPercentTx) expPercentTx->text = Percent(fill);
    };
    double t = 0;
    // Draws before testing t, so the last pass has t at 1 or more and leaves the bar at its target
    // whatever the frame rate. Each phase lasts about a second.
    while (true) {
        phase(step.from, step.to, t);
        if (t >= 1.0) break;
        co_await engine::NextFrame{};
        t += engine::Time().DeltaTime();
    }
    // Only a rank-up has a second phase: the rank text changes once the first has ended, and the
    // bar then fills from empty to secondTo.
    if (!step.rankUp) co_return;
    if (rankTx) rankTx->text = "RANK." + std::to_string(step.rank);
    t = 0;
    while (true) {
        phase(0, step.secondTo, t);
        if (t >= 1.0) break;
        co_await engine::NextFrame{};
        t += engine::Time().DeltaTime();
    }
}

// Starts a frame late and replaces a rank popup still open. Texts 0 and 2 both show the new rank
// and text 1 the old one; either button closes it.
engine::Task PDTaskManager::RankUpPopUp(int newRank, int oldRank) {
    co_await engine::NextFrame{};
    Sound("ProducerRankPopUp");
    Drop(rankUpPopup);
    if (!rankUpPopupPref || !popupParent) co_return;
    rankUpPopup = ui::MakePopup(rankUpPopupPref, popupParent);
    ui::SetNthText(rankUpPopup, 0, std::to_string(newRank));
    ui::SetNthText(rankUpPopup, 1, std::to_string(oldRank));
    ui::SetNthText(rankUpPopup, 2, std::to_string(newRank));
    ui::AddNthButtonAction(rankUpPopup, 0, [this] { PopUpDown(); });
    ui::AddNthButtonAction(rankUpPopup, 1, [this] { PopUpDown(); });
}

// Acts only when focus returns while the panel is visible. It refreshes the count and its label
// from a new row but leaves the cards alone, unlike ContentCheck.
void PDTaskManager::OnFocus(bool focused) {
    if (!focused || !taskPanel || !taskPanel->ActiveInHierarchy() || !backend::HasCurrent()) return;
    // The row is read again: a spend since the last read must not come back.
    charge->StopCountdown();
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        // The key is the one of ContentCheck, so a retry after a failure here runs the full read,
        // cards included.
        if (Failed(r, "TaskContentCheck") || r.Rows().empty()) return;
        contentRow_ = r.Rows().front();
        // Without a server time there is no catching up, and ShowCount draws the count as it
        // stands.
        if (auto now = charge::ServerNow()) charge->CatchUp(contentRow_, *now);
        ShowCount();
    });
}
