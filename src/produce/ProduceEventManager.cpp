/*
 * Opens and closes the rooms of the producer tab, frames the camera for them, shows the quest
 * badges and answers the back key. Opening a room hides the quest panel and the tab bar, writes
 * the store keys the visit starts from, and then calls the room's manager. Closing one shows the
 * tab bar again and goes through BackToTab, which selects the character tab or sends the player
 * home. Quest counts and the drawn fan event are kept in the local store as a mirror of rows on
 * the service. Failed replies go to the reconnect manager under the names given in
 * RegisterRetries.
 */
#include "produce/ProduceEventManager.h"

#include "game/CharacterView.h"
#include "game/ProduceRules.h"
#include "game/SharedKeys.h"
#include "game/rooms/FandomServices.h"
#include "game/rooms/GiftServices.h"
#include "game/rooms/QuestServices.h"
#include "produce/DormitoryManager.h"
#include "produce/PDTaskManager.h"
#include "produce/PdTaskTBList.h"
#include "produce/ProduceKeys.h"
#include "produce/ProduceLive2DManager.h"
#include "produce/ProduceTVManager.h"
#include "produce/ProduceTrainingManager.h"
#include "produce/TrainingManager.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentNumber.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;

engine::LocalStore& Store() { return engine::Store(); }

// Gives null when there is no current backend, so whoever uses the result has to accept a null
// chart.
const backend::Chart* ChartOf(const char* name) {
    return backend::HasCurrent() ? backend::Current().GetChart(name) : nullptr;
}

}  // namespace

// A part that is not wired counts as not shown, so the tests in Update need no null checks of
// their own.
bool ProduceEventManager::Shown(const engine::SceneObject* o) const {
    return o != nullptr && o->ActiveSelf();
}

void ProduceEventManager::Sound(const char* id) {
    if (effectSoundManager) effectSoundManager->SoundCheck(id);
}

void ProduceEventManager::RegisterRetries(NetworkReconnectManager& net) {
    // The names here must match those given to the retry calls further down. The tab to ask for
    // again comes from typeKey, which the failure callback in QuestListBu stores.
    net.Register("QuestListBu", 2, {{keys::typeKey.Name(), RetryArgType::Text}},
                 [this](const RetryArgs& a) { QuestListBu(a.Text(0)); });
    net.Register("FandomEventSet", 2, {}, [this](const RetryArgs& a) {
        // The held write goes out as it is instead of being built again from the key. The event
        // kept now is passed along as the drawn one, so a busy reply to the re-send can still let
        // it go.
        if (const backend::Write* held = a.HeldWrite()) {
            SendFanEvent(*held, keys::FandomEventKey.Get());
            return;
        }
        engine::Log("producer tab: no fan event write left to send");
    });
}

// The drawn event is kept on the service, so the next start offers the same one; a failure
// re-sends this write as it was. A busy stop ends the game before the event is kept: it is let go
// here too, so the next opening draws again and writes it instead of keeping one the service
// never had.
void ProduceEventManager::SendFanEvent(backend::Write write, int drawn) {
    backend::Current().Send(Life(), write, [this, write, drawn](const backend::Reply& r) {
        // Cleared only while the key still holds this draw: a late reply for event 3 leaves a key
        // that is 5 by then alone.
        if (r.Is(backend::ReplyKind::Busy) && keys::FandomEventKey.Get() == drawn)
            keys::FandomEventKey.Set(0);
        // Held before the retry is asked for below, because the registered step sends nothing
        // unless it finds a held write. A busy reply holds none.
        if (!r.IsSuccess() && !r.Is(backend::ReplyKind::Busy) && netReconnectManager)
            netReconnectManager->HoldWrite(write);
        retry::Failed(netReconnectManager, r, "FandomEventSet", 2);
    });
}

// ---- Camera --------------------------------------------------------------------------------

void ProduceEventManager::CameraByRow(const std::string& contentType) {
    if (!mainCamera) return;
    // Declared outside the branch because the row found below points into this table and is read
    // until the end of the method. Only the schedule's rows are kept between calls.
    CSVTable fresh;
    const CSVTable* rows = &tvCamera_;
    if (contentType == "PdSchedule") {
        if (tvCamera_.empty()) tvCamera_ = CSVReader::Read("TableList/DT_ContentCamera");
    } else {
        fresh = CSVReader::Read("TableList/DT_ContentCamera");
        rows = &fresh;
    }
    const CSVRow* row = CSVReader::Find(*rows, "ContentType", contentType);
    // A content type without a row leaves the camera where it was.
    if (!row) return;
    mainCamera->orthographicSize = row->Float("Camera_Size");
    mainCamera->x = 0;
    mainCamera->y = row->Float("Camera_Y");
    mainCamera->z = -10;
}

// Goes back to fixed numbers, not to a saved position, so it gives the same view whichever row was
// applied before and may be called twice.
void ProduceEventManager::HomeFraming() {
    if (!mainCamera) return;
    mainCamera->orthographicSize = 6.4f;
    mainCamera->x = 0;
    mainCamera->y = -26;
    mainCamera->z = -10;
}

// ---- Opening -------------------------------------------------------------------------------

void ProduceEventManager::PDTaskEventBu() {
    QuestSimpleDown();
    ui::SetActive(taskPanel, true);
    ui::SetActive(tabBar, false);
    if (task) task->DefaultSet();
}

void ProduceEventManager::PdTrainingBu() {
    QuestSimpleDown();
    if (mainLive2D) mainLive2D->ScheduleModelSet();
    if (background) {
        background->sprite = trainingSprite;
        background->Object().SetActive(true);
    }
    ui::SetActive(trainingPanel, true);
    ui::SetActive(tabBar, false);
    ui::SetActive(speechBubble, false);
    CameraByRow("PdTraining");
    keys::SpeechType.Set("TrainingRoom");
    keys::SpeechActionType.Set("Button_1");
    // the training room's member choice
    if (trainingRoom) trainingRoom->ChSelBu(1);
}

// The framing is restored whichever way BackToTab goes, and its result is not needed: the steps
// after it run on the tab and at home alike.
void ProduceEventManager::PdTrainingExitBu() {
    if (background) background->Object().SetActive(false);
    ui::SetActive(trainingPanel, false);
    ui::SetActive(tabBar, true);
    HomeFraming();
    BackToTab();
    keys::DiffTypeCheck.Delete();
    if (live2d) live2d->Live2DDown();
    if (noti) noti->NotiTotalCheck();
}

// Opens in two steps. Only the keys are set here; camera, panel and background wait for
// TvDelaySet, so the tab bar stays up until the schedule is ready.
void ProduceEventManager::PdTvBu() {
    QuestSimpleDown();
    keys::SpeechType.Set("PdSchedule");
    keys::SpeechActionType.Set("Start");
    keys::TvStartCheck.Set(1);
    keys::NotiStateTVCount.Delete();
    keys::PdTvChNum.Delete();
    // the TV schedule reads its data and calls TvDelaySet back
    if (tv) tv->TvDBSet();
}

void ProduceEventManager::TvDelaySet() {
    CameraByRow("PdSchedule");
    ui::SetActive(tvPanel, true);
    if (background) background->Object().SetActive(true);
    ui::SetActive(tabBar, false);
    ui::SetActive(speechBubble, false);
}

void ProduceEventManager::PdTvExitBu() {
    ui::SetActive(tvPanel, false);
    if (background) background->Object().SetActive(false);
    ui::SetActive(tabBar, true);
    HomeFraming();
    // BackToTab stands first in the test so that it runs even without mainLive2D. When it has sent
    // the player home, ChPlayList is skipped.
    if (BackToTab() && mainLive2D) mainLive2D->ChPlayList();
    if (noti) noti->NotiTotalCheck();
    if (tv) tv->BonusDestroy();
}

void ProduceEventManager::DormitoryVisitBu() {
    QuestSimpleDown();
    // What an earlier visit left in these keys is dropped before the gifts are loaded at the end.
    for (const char* key : {"GiftSelKey", "EndDragCheck", "DiffTypeCheck", "NotiStateGiftOn"})
        Store().DeleteKey(key);
    ui::SetActive(visitBG, true);
    ui::SetActive(favorGroup, true);
    ui::SetActive(tabBar, false);
    ui::SetActive(dialogueBox, false);
    ui::SetActive(favorUpText, false);
    ui::SetActive(speechBubble, false);
    ui::SetActive(giftBadge, false);
    // The favor bar's size at the member's level: 1 for a row without it, 0 for no row.
    const std::string level =
        keys::ChFavorLvCh(std::to_string(produce::MemberOr1(keys::CurrentCharacter.Get()))).Get();
    float maxExp = 0;
    if (const backend::Chart* chart = ChartOf("LevelGrowth")) {
        for (const backend::ChartRow& row : chart->rows) {
            // Levels are compared as text, so the chart has to write them just as the key does:
            // "7" does not match "07". The first row that matches ends the search.
            if (row.Get("Lv") != level) continue;
            maxExp = 1;
            // A cell that does not read as a number ends at 1 too, like a missing or empty one.
            if (row.Has("FavorableExp") && !row.Get("FavorableExp").empty())
                maxExp = ui::ContentNumber<float>(row.Get("FavorableExp")).value_or(1);
            break;
        }
    }
    keys::FavorMaxExp.Set(maxExp);
    CameraByRow("PdGift");
    if (gifts) gifts->LoadData();
}

void ProduceEventManager::LodgingBu() {
    QuestSimpleDown();
    keys::VisitDoubleCheck.Delete();
    ui::SetActive(lodgingPanel, true);
    ui::SetActive(tabBar, false);
    if (dormitory) dormitory->VisitView();
}

// Shows the room first and then settles which event it offers: a key of 0 draws a new one, any
// other value is looked up in the chart. Grade and points go into their keys before FandomSet is
// called.
void ProduceEventManager::FanVisitBu() {
    QuestSimpleDown();
    keys::VisitReady.Delete();
    if (background) {
        background->sprite = fandomSprite;
        background->Object().SetActive(true);
    }
    ui::SetActive(fanGroup, true);
    ui::SetActive(tabBar, false);
    const int eventKey = keys::FandomEventKey.Get();
    const int stepPoint = keys::FandomStepPoint.Get();
    // Filled along with the events; the index drawn from the weights is used on the event list, so
    // the two have to keep the same order.
    std::vector<int> weights;
    const std::vector<produce::FanEvent> events =
        produce::ReadFanEvents(ChartOf("FandomEventInform"), &weights);
    // Nothing below may index an empty list. The grade and point keys then keep their values, and
    // FandomSet is still called.
    if (events.empty()) {
        engine::Log("producer tab: no fan events, none drawn");
    } else {
        std::size_t index = 0;
        if (eventKey == 0) {
            // When the draw yields nothing the first event is taken, which exists because the list
            // is not empty here.
            index = produce::DrawFanEvent(weights, FanEventDraws().Range(1, 1001)).value_or(0);
            const produce::FanEvent& e = events[index];
            // Rewards 0 to 4 go into the keys numbered 1 to 5. This happens only at a draw; an
            // event kept from before relies on the keys already stored.
            for (int i = 0; i < 5; ++i) keys::FanReward(std::to_string(i + 1)).Set(e.rewards[i]);
            const std::string key = keys::ContentIndate.Get();
            // Set before the write is sent, so a visit opened again while the reply is still on
            // its way finds this event and does not draw another.
            keys::FandomEventKey.Set(e.id);
            // Without a row key or a backend the event is kept in the local store only.
            if (!key.empty() && backend::HasCurrent())
                SendFanEvent(
                    backend::Write::Update("ContentInform", key, Json{{"FandomEventKey", e.id}}),
                    e.id);
        } else {
            // An id that no event carries leaves the index at 0.
            for (std::size_t i = 0; i < events.size(); ++i)
                if (events[i].id == eventKey) {
                    index = i;
                    break;
                }
        }
        const produce::FanEvent& e = events[index];
        // With 30 step points and an event of 100 the text reads "30/100".
        if (fanProgressTx)
            fanProgressTx->text = std::to_string(stepPoint) + "/" + std::to_string(e.point);
        keys::FandomGrade.Set(e.grade);
        keys::FandomMaxPoint.Set(e.point);
    }
    if (fandom) fandom->FandomSet();
}

// Lies over the tab without hiding the tab bar or moving the camera, so closing it only has to
// hide the group.
void ProduceEventManager::TaskListView() {
    ui::SetActive(taskListGroup, true);
    if (taskList) taskList->LoadData();
}

void ProduceEventManager::TaskListDown() { ui::SetActive(taskListGroup, false); }

// ---- Closing -------------------------------------------------------------------------------

void ProduceEventManager::ProduceEventDown() {
    // One closing serves the task, lodging and fan panels, so all of them are hidden whichever was
    // open. The camera is left alone because opening these does not move it.
    ui::SetActive(dormitoryObj, false);
    ui::SetActive(lodgingPanel, false);
    ui::SetActive(fanGroup, false);
    ui::SetActive(taskPanel, false);
    // The training room and the TV schedule use the same background image, so it is hidden only
    // while it carries the fan room's sprite.
    if (fanGroup && background && background->sprite == fandomSprite)
        background->Object().SetActive(false);
    ui::SetActive(tabBar, true);
    if (BackToTab() && mainLive2D) mainLive2D->ScheduleModelSet();
    if (noti) noti->NotiTotalCheck();
}

// Returns true when the player ends on the character tab and false when sent home; callers use
// this to skip work meant for the tab.
bool ProduceEventManager::BackToTab() {
    // The tutorial opens the tab before it unlocks; a panel closed then returns home, where
    // every control answers, instead of to a tab the player cannot use.
    if (characterTab && !characterTab->interactable && mainLive2D) {
        mainLive2D->HomeMove();
        mainLive2D->HomeToggleSetting();
        return false;
    }
    // The toggle is set only when it is off, while the animation plays either way.
    if (characterTab && !characterTab->IsOn()) characterTab->SetIsOn(true);
    if (tabAnimator) tabAnimator->Play("Character");
    return true;
}

// Leaves out the badge check that QuestListDown makes, as the player is going on into a room;
// ProduceEventDown and the training and TV exits make it on the way back.
void ProduceEventManager::QuestSimpleDown() { ui::SetActive(questPanel, false); }

void ProduceEventManager::QuestListDown() {
    ui::SetActive(questPanel, false);
    if (noti) noti->NotiTotalCheck();
}

// ---- Quest panel ---------------------------------------------------------------------------

void ProduceEventManager::QuestNotiCheck(std::string questTypeKey) {
    engine::LocalStore& s = Store();
    keys::QuestListType.Set(questTypeKey);
    // The tab guard is cleared with the badges, so one left over from a list that was never
    // finished cannot block the tab calls further down.
    for (const char* key :
         {"NotiStateMainOn", "NotiStateDailyOn", "NotiStateAchievementOn", "QuestTypeDoubleKey"})
        s.DeleteKey(key);

    // The main quest's badge, by the quests' own target and progress rule.
    if (!questDefsRead_) {
        questDefs_ = quests::ReadQuestChart(ChartOf("QuestInform"));
        questDefsRead_ = true;
    }
    const std::string mainId = keys::MainQuestIDKey.Get();
    if (const quests::QuestDef* def = quests::FindQuest(questDefs_, mainId)) {
        // The target takes the quest's repeat count into account, so it has to be worked out anew
        // at each opening.
        const int target =
            quests::Target(quests::QuestKind::Main, def, keys::QuestRepeatCount(mainId).Get());
        const int progress =
            quests::Progress(quests::QuestKind::Main, *def, quests::MirrorCounters(mainId));
        // Reaching the target is enough: 10 of 10 lights the badge, 9 of 10 does not. A target of
        // 0 never lights it, though any progress would reach it.
        if (target > 0 && progress >= target) keys::NotiStateMainOn.Set(1);
    }

    keys::DailyQtNoti.Delete();
    keys::AchieQtNoti.Delete();
    if (questRows_.empty()) questRows_ = CSVReader::Read("TableList/DT_QuestList");
    bool daily = false, achievement = false;
    for (const CSVRow& row : questRows_) {
        // Only the exact text "0" in the mirror lets a row light the badge of its type; any other
        // text passes the row over.
        if (keys::QuestComplete(row.Text("QuestID")).Get() != "0") continue;
        const std::string type = row.Text("QuestType");
        if (type == "Daily") daily = true;
        if (type == "Achievement") achievement = true;
        // One row of each type settles both badges, so the rest of the table need not be read.
        if (daily && achievement) break;
    }
    if (daily) keys::NotiStateDailyOn.Set(1);
    if (achievement) keys::NotiStateAchievementOn.Set(1);
    // The panel answers at once from the mirror; the rows read next refresh it.
    ShowQuestBadges();
    ui::SetActive(questPanel, true);
    // An empty type means the main tab, and anything other than "Main" or "Daily" ends on
    // achievements. The main tab is opened directly, without the guard the two lists set.
    if (questTypeKey.empty() || questTypeKey == "Main") {
        SelectTab("Main");
        if (quests) quests->OpenTab("Main");
    } else if (questTypeKey == "Daily") {
        DailyQtBu();
    } else {
        AchiQtBu();
    }
    QuestListBu(questTypeKey);
}

// The type plays no part in the read itself; it travels along so that a failed read can be
// repeated with it.
void ProduceEventManager::QuestListBu(std::string typeKey) {
    // Without a backend the panel simply stays on what the mirror holds.
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "QuestList", 100, [this, typeKey](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            retry::Fail(netReconnectManager, r, "QuestListBu", 2, nullptr,
                        [&] { keys::typeKey.Set(typeKey); });
            return;
        }
        retry::ClearRetryCount("QuestListBu");
        for (const Json& row : r.Rows()) {
            const std::string id = backend::TextOf(row, "QuestID");
            // The id is part of every key written below, so a row without one has nowhere to go.
            // Quests that the reply does not list keep their old values.
            if (id.empty()) continue;
            keys::QuestCount(id).Set(int(backend::IntOf(row, "QuestCount")));
            keys::QuestIndate(id).Set(backend::InDateOf(row));
            // Stored as text, unlike the counts, because QuestNotiCheck compares it with "0".
            keys::QuestComplete(id).Set(std::to_string(backend::IntOf(row, "QuestComplete")));
            keys::QuestRepeatCount(id).Set(int(backend::IntOf(row, "QuestRepeatCount")));
        }
        QuestView();
    });
}

// Only reads the keys, so they have to be set beforehand. With daily alone set, the daily tab and
// the common quest badge light up and the other two stay dark.
void ProduceEventManager::ShowQuestBadges() {
    const bool main = keys::NotiStateMainOn.Get() != 0;
    const bool daily = keys::NotiStateDailyOn.Get() != 0;
    const bool achievement = keys::NotiStateAchievementOn.Get() != 0;
    ui::SetActive(mainTabBadge, main);
    ui::SetActive(dailyTabBadge, daily);
    ui::SetActive(achievementTabBadge, achievement);
    ui::SetActive(questBadge, main || daily || achievement);
}

void ProduceEventManager::QuestView() {
    ShowQuestBadges();
    // The lists read their own rows; the main view is drawn again from the fresh mirror (on the
    // tab shown now: one pressed meanwhile wins over the one asked for).
    const std::string tab = keys::QuestListType.Get();
    // The reply may arrive after the panel was closed, and then only the badges are set.
    if (Shown(questPanel) && (tab.empty() || tab == "Main") && quests) quests->MainQuestView();
}

// Each image is set on every call, so the tab selected before goes back to normal by itself. A
// name that matches none leaves all three normal.
void ProduceEventManager::SelectTab(const std::string& tab) {
    auto set = [this, &tab](engine::Image* img, const char* name) {
        if (img) img->sprite = tab == name ? selectedTabSprite : normalTabSprite;
    };
    set(mainTabImg, "Main");
    set(dailyTabImg, "Daily");
    set(achievementTabImg, "Achievement");
}

void ProduceEventManager::MainQtBu() {
    // A press is dropped while the daily or achievement list is still being built.
    if (keys::QuestTypeDoubleKey.Get() != 0) return;
    SelectTab("Main");
    if (quests) quests->OpenTab("Main");
    keys::QuestTypeDoubleKey.Delete();
}

void ProduceEventManager::DailyQtBu() {
    // One list build at a time: the list clears the guard when it is built.
    if (keys::QuestTypeDoubleKey.Get() != 0) return;
    // Set before OpenTab: if the list is finished within that call, a guard set afterwards would
    // stay on and block every tab button.
    keys::QuestTypeDoubleKey.Set(1);
    SelectTab("Daily");
    if (quests) quests->OpenTab("Daily");
}

void ProduceEventManager::AchiQtBu() {
    if (keys::QuestTypeDoubleKey.Get() != 0) return;
    keys::QuestTypeDoubleKey.Set(1);
    SelectTab("Achievement");
    if (quests) quests->OpenTab("Achievement");
}

// Changes the badge of the one tab only; the common quest badge and the stored badge keys stay as
// they are. Other types do nothing.
void ProduceEventManager::NotiReCheck(std::string typeKey, bool checkKey) {
    if (typeKey == "Daily") ui::SetActive(dailyTabBadge, checkKey);
    if (typeKey == "Achievement") ui::SetActive(achievementTabBadge, checkKey);
}

// ---- Exit popup and the back key -----------------------------------------------------------

void ProduceEventManager::ExitPopUp() {
    // The pointer doubles as the sign that the popup is open, so a second call cannot stack
    // another one on top.
    if (exitPopup || !exitPopupPref) return;
    exitPopup = ui::MakePopup(exitPopupPref, popupParent);
    if (!exitPopup) return;
    const CSVTable texts = CSVReader::Read(TextLookup::kTable);
    const char* ids[] = {"ConfirmPopUp_Common_Title_Text", "System_MSS_6",
                         "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    // The order of the ids is the order of the texts in the popup: title, message, cancel,
    // confirm. An id without a text leaves that label as the template has it.
    for (int i = 0; i < 4; ++i)
        if (auto text = TextLookup::Find(texts, ids[i])) ui::SetNthText(exitPopup, i, *text);
    // Buttons 0 and 1 both close the popup; only button 2 quits the game.
    ui::AddNthButtonAction(exitPopup, 0, [this] { ExitCancel(); });
    ui::AddNthButtonAction(exitPopup, 1, [this] { ExitCancel(); });
    ui::AddNthButtonAction(exitPopup, 2, [this] {
        Sound("ConfirmPopUp");
        engine::Quit();
    });
}

void ProduceEventManager::ExitCancel() {
    Sound("CancelPopUp");
    if (exitPopup) exitPopup->Destroy();
    // Must be cleared along with the object: while it is set, ExitPopUp refuses to open and Update
    // takes the popup as still shown.
    exitPopup = nullptr;
}

// Each press is answered by the first branch that applies, so the order of the chain is the order
// in which things close: popups before the panels under them. A new panel belongs above the exit
// popup's branch, or a press would offer to quit while it is open.
void ProduceEventManager::Update() {
    if (ui::BackOrBackspacePressed()) {
        if (popupAbove && popupAbove()) {
            // a popup over every panel (the refill offer) took the press
        } else if (task && task->rewardPopup) {
            // the task panel's popups close first, one per press
            task->RewardDown();
        } else if (task && task->rankUpPopup) {
            task->PopUpDown();
        } else if (questShownBefore_) {
            // the claim's reward popup closes by itself; the list otherwise
            if (!questRewardBefore_) QuestListDown();
        } else if (Shown(taskListGroup)) {
            TaskListDown();
        } else if (favorViewBack && favorViewBack()) {
            // the favor screen went back to the task panel
        } else if (Shown(taskPanel)) {
            // The task manager closes its own part first; ProduceEventDown then hides the panel
            // and returns to the tab.
            if (task) task->TaskDown();
            ProduceEventDown();
        } else if (Shown(lodgingPanel)) {
            // the dormitory's reward popups close first, one per press
            if (!(dormitory && dormitory->BackStep())) {
                // Reached only when BackStep had nothing left to close, so a press that closes a
                // popup leaves the dormitory open.
                if (dormitory) dormitory->ExitBu();
                ProduceEventDown();
            }
        } else if (backAnsweredAbove && backAnsweredAbove()) {
            // a home panel over the tab (the ranking group, the gift lists) took the press
        } else if (!exitPopup && characterTab && characterTab->IsOn() && !Shown(trainingPanel) &&
                   !Shown(tvPanel) && !Shown(dormitoryObj) && !Shown(fanGroup) &&
                   !fanShownBefore_ && !favorShownBefore_) {
            // Offered on the bare tab only. With training, TV or the fan room open, this chain
            // leaves the press unanswered.
            ExitPopUp();
        } else if (exitPopup) {
            // A further press takes the popup away again, as its cancel button does.
            ExitCancel();
        }
    }
    // Taken every frame after the chain, so a press is judged by what was shown at the end of the
    // frame before. If something else closes the fan room in the frame of the press, it still
    // counts as open and no exit popup appears.
    questShownBefore_ = Shown(questPanel);
    questRewardBefore_ = quests && quests->RewardPopupOpen();
    favorShownBefore_ = Shown(favorGroup);
    fanShownBefore_ = Shown(fanGroup);
}

// ---- Calls on to the panels ----------------------------------------------------------------

void ProduceEventManager::TrainingDBSet() {
    // This call and those below only pass on to a panel's manager, and do nothing when it is not
    // wired.
    if (trainingRoom) trainingRoom->TrainingDBSet();
}
void ProduceEventManager::TrainingReport() {
    if (trainingRoom) trainingRoom->TrainingReport();
}
void ProduceEventManager::TrainingInformCheck() {
    if (trainingRoom) trainingRoom->TrainingInformCheck();
}
void ProduceEventManager::ChargingStartBu() {
    // Goes to training, a different manager from the trainingRoom used by the three calls above.
    if (training) training->ChargingStartBu();
}
void ProduceEventManager::TutoSchDayPopDown() {
    if (tv) tv->TutoSchDayPopDown();
}
void ProduceEventManager::DefaultSet() {
    if (task) task->DefaultSet();
}
void ProduceEventManager::SelConfirm1() {
    if (task) task->SelConfirm1();
}
void ProduceEventManager::RewardDown() {
    if (task) task->RewardDown();
}
// Runs only the task manager's own closing; the panel stays up until ProduceEventDown hides it,
// which is why the back key calls both.
void ProduceEventManager::TaskDown() {
    if (task) task->TaskDown();
}
