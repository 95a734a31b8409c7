/*
 * Fills the quest panel's two kinds of view. OpenTab picks one: the main tab is drawn at once from
 * local keys and tables, while another tab asks the backend for the quest rows and joins them with
 * the manager's quest chart into sorted records. Cells draw those records and keep the IDs their
 * taps need. A claim tap passes its quest through a shared key to QuestListManager, and a second
 * key holds back further claim taps from the rows until a view is filled again.
 */
#include "quests/QuestTBList.h"

#include <algorithm>

#include "game/QuestRules.h"
#include "game/SharedKeys.h"
#include "game/rooms/ProduceServices.h"
#include "quests/QuestKeys.h"
#include "quests/QuestListManager.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

using quests::QuestDef;
using quests::QuestKind;

namespace {

// The search resumes behind the inserted value, so a value that contains the tag is not replaced
// again. The tag must not be empty, or the loop would not end.
std::string ReplaceAll(std::string text, const std::string& tag, const std::string& value) {
    for (std::size_t at = text.find(tag); at != std::string::npos;
         at = text.find(tag, at + value.size()))
        text.replace(at, tag.size(), value);
    return text;
}

// A fill of progress over target: a 0 target draws 0, the rest is held to 0..1.
float FillOf(int progress, int target) {
    if (target <= 0) return 0;
    return std::clamp(float(progress) / float(target), 0.0f, 1.0f);
}

const engine::Color kProgress{0.35f, 0.51f, 0.98f, 1};
const engine::Color kClaimable{0.98f, 0.35f, 0.47f, 1};
const engine::Color kClaimedName{0, 0, 0, 0.29f};
const engine::Color kClaimedGauge{0.54f, 0.54f, 0.54f, 1};

}  // namespace

// ---- Cell ------------------------------------------------------------------------------------

void QuestView::UpdateContent(QuestListData r) {
    // named after its quest, so a player's or a script's tap finds it
    Object().SetName("Quest_" + r.questKey);
    // The stage has to be reached, not passed: with an unlock stage of 5, a last stage of 4 locks
    // the row and 5 opens it.
    const bool locked = keys::LastStageCount.Get() < r.unlockStageCount;
    ui::SetActive(lockObj, locked);
    if (lockTx) lockTx->text = r.unlockTx;
    if (questNameTx) questNameTx->text = "<b><size=25>" + r.questName + "</size></b>";
    if (questSubNameTx) questSubNameTx->text = "<size=18>" + r.questSubName + "</size>";
    if (countTx)
        countTx->text = std::to_string(r.questCount) + " / " + std::to_string(r.questMaxCount);
    if (gauge) gauge->fillAmount = FillOf(r.questCount, r.questMaxCount);
    // With a maximum of 3, tier 3 is still open and tier 4 is stamped; a claimed quest is stamped
    // at any tier. The stamp is set both ways because a reused row may still carry the last
    // quest's.
    ui::SetActive(doneStamp, r.repeatCountMax < r.repeatCount || r.questCompleteCheck == 2);
    engine::Color name = kProgress, bar = kProgress;
    const char* caption = "진행중";
    const char* sprite = "Icon/Main/Btn_Quest_Progress";
    // State 0 is claimable, 1 in progress and 2 claimed. State 1 keeps the defaults above, and
    // state 0 fills the gauge even if the count is below the target.
    if (r.questCompleteCheck == 0) {
        name = bar = kClaimable;
        caption = "보상 받기";
        if (gauge) gauge->fillAmount = 1;
    } else if (r.questCompleteCheck == 2) {
        name = kClaimedName;
        bar = kClaimedGauge;
        caption = "완료";
        sprite = "Icon/Main/Btn_Quest_Complete";
    }
    ui::SetActive(completeMark, r.questCompleteCheck != 1);
    if (questNameTx) questNameTx->color = name;
    if (gauge) gauge->color = bar;
    if (buttonTx) buttonTx->text = caption;
    if (buttonImg) buttonImg->sprite = sprite;
    if (rewardIcon1) rewardIcon1->sprite = r.rewardIconPath1;
    if (rewardIcon2) rewardIcon2->sprite = r.rewardIconPath2;
    // Hiding the whole object, not just the image, takes away the second icon's tap area too.
    if (rewardIcon2) rewardIcon2->Object().SetActive(!r.rewardID2.empty());
    if (rewardCountTx1) rewardCountTx1->text = r.rewardCount1;
    if (rewardCountTx2) rewardCountTx2->text = r.rewardID2.empty() ? "" : r.rewardCount2;
    questKey = r.questKey;
    rewardID1 = r.rewardID1;
    rewardID2 = r.rewardID2;
    questCount = r.questCount;
    questMaxCount = r.questMaxCount;
    questState = r.questCompleteCheck;
}

void QuestView::QuestCompleteBu() {
    // A claimed quest, or one whose claim is under way, starts nothing.
    if (questState == 2 || keys::QuestDoubleCheck.Get() == 1) return;
    if (questListManager && questListManager->Claiming()) return;
    // ConfirmBu takes no argument, so the quest must be in QuestIDKey before the call.
    // QuestDoubleCheck then stops claim taps on this and the other rows; Fill and MainQuestView
    // delete it.
    keys::QuestIDKey.Set(questKey);
    keys::QuestDoubleCheck.Set(1);
    if (questListManager) questListManager->ConfirmBu();
}

void QuestView::ToolTipCheck1() {
    if (toolTip && !rewardID1.empty()) toolTip->ToolTipSet(rewardID1);
}
void QuestView::ToolTipCheck2() {
    if (toolTip && !rewardID2.empty()) toolTip->ToolTipSet(rewardID2);
}

// ---- Lists -----------------------------------------------------------------------------------

void QuestTBList::RegisterRetry(NetworkReconnectManager& retry) {
    // The name is the one LoadData passes to retry::Fail. LoadData's failure branch stores the
    // tab's type in typeKey, and the retry gets it back as argument 0.
    retry.Register("QuestTBListLoadData", 3, {{keys::typeKey.Name(), RetryArgType::Text}},
                   [this](const RetryArgs& a) { LoadData(a.Text(0)); });
}

void QuestTBList::OpenTab(const std::string& tab) {
    keys::QuestListType.Set(tab);
    ui::SetActive(questPanel, true);
    const bool main = tab == "Main";
    ui::SetActive(mainView, main);
    ui::SetActive(listGroup, !main);
    if (main)
        MainQuestView();
    else
        LoadData(tab);
}

void QuestTBList::LoadData(std::string typeKey) {
    tableData.clear();
    if (engine::ScrollView* scroll = CachedScrollRect())
        scroll->SetNormalizedPosition({scroll->NormalizedPosition().x, 1});
    if (questTexts_.empty()) questTexts_ = CSVReader::Read("TableList/DT_QuestList");
    if (rewards_.empty()) rewards_ = CSVReader::Read("TableList/DT_Reward_Resource");
    backend::Current().GetRows(Life(), "QuestList", 100, [this, typeKey](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            retry::Fail(netReconnectManager, r, "QuestTBListLoadData", 3, nullptr,
                        [&] { keys::typeKey.Set(typeKey); });
            return;
        }
        retry::ClearRetryCount("QuestTBListLoadData");
        Fill(typeKey, r);
    });
}

// Joins each chart entry of the asked type with its backend row, settles its state and turns it
// into a record. An entry with no row still gets a record, at tier 1 and in progress.
void QuestTBList::Fill(const std::string& typeKey, const backend::Reply& reply) {
    if (!questListManager) return;
    const std::vector<QuestDef>& chart = questListManager->MissionQuestData();
    bool due = false;
    // Two quick loads can both clear the data before either reply arrives. Clearing again here
    // keeps the second reply from appending to the first one's records.
    tableData.clear();
    for (std::size_t i = 0; i < chart.size(); ++i) {
        const QuestDef& def = chart[i];
        if (def.questType != typeKey) continue;
        const QuestKind kind = quests::KindOf(def.questType);
        int count = 0, tier = 1, state = 1;
        std::string inDate;
        for (const auto& row : reply.Rows()) {
            if (backend::TextOf(row, "QuestID") != def.id) continue;
            // The loop does not stop at a match, so if two rows share an ID the last one counts. A
            // missing tier or state field falls back to 1.
            count = int(backend::IntOf(row, "QuestCount"));
            tier = int(backend::IntOf(row, "QuestRepeatCount", 1));
            state = int(backend::IntOf(row, "QuestComplete", 1));
            inDate = backend::InDateOf(row);
        }
        quests::Counters c = QuestListManager::MirrorCounters(def.id);
        c.questCount = def.id == "Achieve_FandomCheck" ? keys::FandomLv.Get() : count;
        const int measured = quests::Progress(kind, def, c);
        const int target = quests::Target(kind, &def, tier);
        // With a target of 10, a measured 10 and state 1, the row turns claimable. State 2 stays
        // claimed, a target of 0 does not complete, and a quest without a row has nothing to
        // update.
        if (target >= 1 && measured >= target && state == 1 && !inDate.empty()) {
            // Only a row still in progress becomes claimable; the count stays the service's.
            backend::WriteStep step =
                backend::WriteStep::Update("QuestList", inDate, {{"QuestComplete", 0}});
            // The condition covers a claim made in the meantime: a row already at 2 must not be
            // set back to 0.
            step.IfEqual("QuestComplete", 1);
            backend::Current().Send(Life(), backend::Write::Transaction({step}),
                                    [](const backend::Reply&) {});
            state = 0;
        }
        // Quests without a row are not mirrored, so the defaults above do not overwrite their
        // saved values.
        if (!inDate.empty()) {
            keys::QuestComplete(def.id).Set(std::to_string(state));
            keys::QuestCount(def.id).Set(c.questCount);
        }
        if (state == 0) due = true;

        // Texts are matched by position, not by ID: line i of the table belongs to chart entry i,
        // counted over all types. Reordering only one of the two would put texts on the wrong
        // quests.
        const CSVRow* text = i < questTexts_.size() ? &questTexts_[i] : nullptr;
        QuestListData d;
        d.questKey = def.id;
        d.questName =
            text ? ReplaceAll(text->Text("QuestName"), "<RepeatCount>", std::to_string(tier))
                 : def.id;
        d.questSubName =
            text ? ReplaceAll(text->Text("QuestSubName"), "<QuestMaxCount>", std::to_string(target))
                 : std::string();
        d.unlockTx = text ? text->Text("UnLock_Stage_Text") : std::string();
        d.rewardID1 = def.reward1.id;
        d.rewardType1 = def.reward1.type;
        d.rewardCount1 = std::to_string(def.reward1.count);
        d.rewardID2 = def.reward2.id;
        d.rewardType2 = def.reward2.type;
        d.rewardCount2 = def.reward2.id.empty() ? "" : std::to_string(def.reward2.count);
        if (auto look = ui::FindRewardDisplay(rewards_, d.rewardID1))
            d.rewardIconPath1 = look->icon;
        if (!d.rewardID2.empty())
            if (auto look = ui::FindRewardDisplay(rewards_, d.rewardID2))
                d.rewardIconPath2 = look->icon;
        d.questMaxCount = target;
        d.questCount = measured;
        d.questCompleteCheck = state;
        d.repeatCountMax = def.repeatCountMax;
        d.repeatCount = tier;
        d.unlockStageCount = def.unlockStageCount;
        tableData.push_back(std::move(d));
    }
    // Claimable comes first, then in progress, then claimed. States 1, 2, 0, 1 become 0, 1, 1, 2,
    // and the stable sort keeps the two 1s in chart order.
    std::stable_sort(tableData.begin(), tableData.end(),
                     [](const QuestListData& a, const QuestListData& b) {
                         return a.questCompleteCheck < b.questCompleteCheck;
                     });
    UpdateContents();
    if (produce) produce->NotiReCheck(typeKey, due);
    // The rows now carry their new state, so claim taps are let through again.
    keys::QuestDoubleCheck.Delete();
    keys::QuestTypeDoubleKey.Delete();
}

// Draws the main tab without a backend request. The list is emptied first, so that no daily or
// achievement rows stay behind.
void QuestTBList::MainQuestView() {
    tableData.clear();
    UpdateContents();
    ui::SetActive(mainView, true);
    if (!questListManager) return;
    const std::string id = keys::MainQuestIDKey.Get();
    const QuestDef* def = quests::FindQuest(questListManager->QuestInformData(), id);
    // def is null when MainQuestIDKey names no quest in the chart; the uses below allow for that.
    const int target = quests::Target(QuestKind::Main, def, keys::QuestRepeatCount(id).Get());
    if (mainTexts_.empty()) mainTexts_ = CSVReader::Read("TableList/DT_QuestList_Main");
    if (stages_.empty()) stages_ = CSVReader::Read("TableList/DT_AlbumStage");
    if (rewards_.empty()) rewards_ = CSVReader::Read("TableList/DT_Reward_Resource");
    const CSVRow* text = CSVReader::Find(mainTexts_, "QuestID", id);
    rewardKey1 = def ? def->reward1.id : std::string();
    rewardKey2 = def ? def->reward2.id : std::string();
    auto icon = [this](const std::string& rewardId) {
        auto look = ui::FindRewardDisplay(rewards_, rewardId);
        return look ? look->icon : std::string();
    };
    if (mainIcon1) mainIcon1->sprite = icon(rewardKey1);
    if (mainIcon2)
        mainIcon2->sprite =
            rewardKey2.empty() ? "Icon/Character/PT_Character_Null" : icon(rewardKey2);
    if (mainRewardTx1) mainRewardTx1->text = def ? std::to_string(def->reward1.count) : "";
    if (mainRewardTx2)
        mainRewardTx2->text = def && !rewardKey2.empty() ? std::to_string(def->reward2.count) : "";
    const int progress =
        def ? quests::Progress(QuestKind::Main, *def, QuestListManager::MirrorCounters(id)) : 0;
    // The end of the chain has nothing to claim and reads done.
    const bool done = def == nullptr || (target >= 1 && progress >= target);
    const std::string name = text ? text->Text("QuestName") : std::string();
    const std::string shown = name + (done ? " (완료)" : " (진행중)");
    ui::SetActive(mainCompleteMark, done);
    if (mainButtonTx) mainButtonTx->text = done ? "완료" : "진행";
    if (mainBanner)
        mainBanner->sprite =
            done ? "MainMenu/TextBox_MainQuest_Complete" : "MainMenu/TextBox_MainQuest_Processing";
    if (mainNameTx) mainNameTx->text = shown;
    if (mainNameTx2) mainNameTx2->text = shown;
    std::string sub =
        text ? ReplaceAll(text->Text("QuestSubName"), "<QuestMaxCount>", std::to_string(target))
             : std::string();
    // A stage quest's target is a stage number: a target of 12 finds the line whose Stage_Count is
    // 12 and puts its Stage_Text in the sentence. With no such line the tag is simply removed.
    if (def && def->conditionType == "StageCheck") {
        const CSVRow* stage = CSVReader::Find(stages_, "Stage_Count", std::to_string(target));
        sub = ReplaceAll(sub, "<StageName>", stage ? stage->Text("Stage_Text") : std::string());
    }
    if (mainSubTx) mainSubTx->text = sub;
    if (mainGauge) mainGauge->fillAmount = FillOf(progress, target);
    if (mainCountTx) mainCountTx->text = std::to_string(progress) + "/" + std::to_string(target);
    keys::QuestDoubleCheck.Delete();
}

// An empty reward ID, as at the end of the chain, shows no tooltip.
void QuestTBList::ToolTipCheck1() {
    if (toolTip && !rewardKey1.empty()) toolTip->ToolTipSet(rewardKey1);
}
void QuestTBList::ToolTipCheck2() {
    if (toolTip && !rewardKey2.empty()) toolTip->ToolTipSet(rewardKey2);
}

void QuestTBList::Update() {
    TableViewController<QuestListData>::Update();
    // The back key hides the panel, unless it is closing the claim's reward popup.
    if (questPanel && questPanel->ActiveSelf() && ui::BackOrBackspacePressed() &&
        !(questListManager && questListManager->rewardPopup))
        questPanel->SetActive(false);
}
