/*
 * Leads a new player through the steps of a table. TutoSetting loads the rows and picks the one to
 * resume at; TouchBu then handles the current row, saving progress and showing either a guide text
 * or a goal button, according to the row's condition. A tap on a goal button enters TutoBu, which
 * runs StepAction for the row, moves on and returns to TouchBu. These methods share tutoNum, the
 * row index, and tutoCheck, which holds the index still while a step waits. Saves go through
 * SendSave, and failed ones come back by the registered retry. AddTutorial builds the objects and
 * must precede TutoSetting.
 */
#include "home/TutorialManager.h"

#include <algorithm>

#include "game/MainLive2D.h"
#include "game/SharedKeys.h"
#include "game/rooms/CollectionServices.h"
#include "game/rooms/GiftServices.h"
#include "game/rooms/ProduceServices.h"
#include "game/rooms/StageServices.h"
#include "home/HomeKeys.h"
#include "home/MainInformManager.h"
#include "home/MainPointManage.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKit.h"

using backend::Json;

namespace {

std::string TextOr(const CSVRow& row, const char* column, const char* fallback) {
    std::string v = row.Text(column);
    return v.empty() ? fallback : v;
}

// The fallback is for an empty cell; a cell holding 0 is passed to Int and not replaced by it.
int IntOr(const CSVRow& row, const char* column, int fallback) {
    return row.Text(column).empty() ? fallback : row.Int(column);
}

}  // namespace

void TutorialManager::RegisterRetry() {
    if (!netReconnectManager) return;
    netReconnectManager->Register("TutoStepUpdate", 1, {}, [this](const RetryArgs& args) {
        // The write that failed goes again as it was, with its operation id.
        if (const backend::Write* held = args.HeldWrite()) {
            // sentValue_ still knows the step number that belongs to this write, because an entry
            // is erased only on success. Reusing it keeps the number stored locally equal to the
            // number in the write.
            const auto it = sentValue_.find(held->operationId);
            if (it != sentValue_.end()) {
                SendSave(*held, it->second);
                return;
            }
        }
        // Reached when no write is held, or its operation id is unknown here; the save is then
        // worked out afresh from the current row.
        TutoStepUpdate();
    });
}

void TutorialManager::ReadRows() {
    tutorialData = CSVReader::Read(kTable);
    // The lists run parallel: index i in any of them is row i of tutorialData. They are emptied
    // first so that a second call doesn't append the rows twice, and a new column needs both a
    // clear here and a push below.
    for (auto* list : {&tutoIDData, &guideChIconData, &guideChNameData, &guideDialData,
                       &guideImgData, &nextStepData, &goalButtonData, &soundPathData})
        list->clear();
    guidePositionData.clear();
    saveData.clear();
    groupIDData.clear();
    for (const CSVRow& row : tutorialData) {
        tutoIDData.push_back(row.Text("ID"));
        guideChIconData.push_back(row.Text("Guide_Character_Icon"));
        guideChNameData.push_back(row.Text("Gudie_Character_Name"));
        guideDialData.push_back(row.Text("Guide_Dialogue"));
        guideImgData.push_back(row.Text("Guide_Image"));
        // An empty condition means a step passed by a tap anywhere, so plain text rows can leave
        // the cell blank. In the same way an empty position means place 1 and an empty SaveGroup
        // means 0.
        nextStepData.push_back(TextOr(row, "NextStep_Condition", "Touch"));
        goalButtonData.push_back(row.Text("Goal_Button"));
        soundPathData.push_back(row.Text("Prefabs_Sound"));
        guidePositionData.push_back(IntOr(row, "Guide_Postion_Y", 1));
        saveData.push_back(IntOr(row, "SaveGroup", 0));
        if (row.Text("MainGroup").empty())
            engine::Log("TutorialManager: step ", row.Text("ID"), " has no MainGroup");
        // Pushed even when the cell is empty and has just been logged, since skipping it would
        // shift the groups of all later rows.
        groupIDData.push_back(row.Int("MainGroup"));
    }
}

void TutorialManager::TutoSetting() {
    const int saved = keys::TutoStep.Get();
    tutoNum = 0;
    tutoCheck = false;
    ReadRows();
    const std::string key = std::to_string(saved);
    for (int i = 0; i < static_cast<int>(tutorialData.size()); ++i) {
        // Stops at the first row of the saved group, so a player who left in the middle of group 3
        // begins group 3 again. The match is on the cell's text, and when no row matches tutoNum
        // stays 0.
        if (tutorialData[i].Text("MainGroup") == key) {
            tutoNum = i;
            break;
        }
    }
    // From 8 on the tutorial counts as done: TouchBu isn't called and the canvas is left as it
    // was.
    if (saved >= 8) {
        ui::SetActive(rankingBu, true);
        return;
    }
    // The ranking button appears from group 4 on: a saved 3 hides it, a saved 4 shows it.
    ui::SetActive(rankingBu, saved >= 4);
    ui::SetActive(tutoCanvas, true);
    TouchBu();
}

void TutorialManager::PointAtCentre() {
    engine::Image* centre = mainInformManager ? mainInformManager->centerSelImg : nullptr;
    // An existing hand is kept, so repeated calls don't stack several on the centre image. TouchBu
    // removes it on the next tap.
    if (!centre || hand_) return;
    engine::SceneObject& hand = centre->Object().AddChild("TutoHand");
    hand.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{48, 48});
    // Raycasts are off so that the hand doesn't take the tap on the image it lies over.
    hand.Add<engine::Image>("").raycastTarget = false;
    hand_ = &hand;
}

// Called by a tap anywhere on the tutorial canvas and by the code itself after a step is passed.
// It acts on the row at tutoNum, which a shown Touch step has already moved on to the next one.
void TutorialManager::TouchBu() {
    if (engine::SceneObject* hand = hand_.Get()) hand->Destroy();
    hand_.Reset();
    const int n = Rows();
    // Shown while the current row belongs to group 0 and hidden from group 1 on.
    if (tutoNum < n) ui::SetActive(downUnlockObj, groupIDData[tutoNum] < 1);
    // Running past the last row is the normal end of the tutorial: the canvas closes and nothing
    // more is saved.
    if (tutoNum >= n || tutoNum < 0) {
        ui::SetActive(tutoCanvas, false);
        return;
    }
    if (tutoNum > 0) TutoStepUpdate();
    const std::string id = tutoIDData[tutoNum];
    // The royalty popup was opened for the player in step Main_1_2, so it is closed here before
    // the next lesson starts.
    if (id == "Main_2_1" && mainInformManager) mainInformManager->GoldPopDown();
    const std::string& cond = nextStepData[tutoNum];
    if (cond == "Touch") {
        // This step takes two calls. The first sets tutoCheck, so TutorialSetting shows the text
        // without moving tutoNum; the next tap finds the flag set and closes the canvas, with
        // tutoNum still on this row.
        if (id == "Main_4_7") {
            if (tutoCheck) {
                ui::SetActive(tutoCanvas, false);
                return;
            }
            tutoCheck = true;
        }
        if (id == "Main_7_7" && produceEventManager) produceEventManager->TutoSchDayPopDown();
        TutorialSetting(tutoNum);
    } else if (cond == "Button") {
        // While a goal button waits, taps elsewhere on the canvas end here, so the step can't be
        // skipped and a second button isn't made.
        if (tutoCheck) return;
        // Set before TutoBuSetting, because TutorialSetting reads the flag at its end to decide
        // whether to move tutoNum.
        tutoCheck = true;
        TutoBuSetting();
    } else if (cond == "Key") {
        ui::SetActive(tutoCanvas, false);
        if (keys::TutoKey.Get() == 1) {
            // The key is used up before moving on, so it passes a single step; another Key row
            // would need it set again.
            keys::TutoKey.Delete();
            ui::SetActive(tutoCanvas, true);
            ++tutoNum;
            TouchBu();
            return;
        }
        // Nothing in the game writes the key: the tutorial waits here until a restart.
        engine::Log("TutorialManager: step ", id, " waits for \"TutoKey\", which nothing writes");
    } else {
        engine::Log("TutorialManager: step ", id, " has an unknown condition \"", cond, "\"");
    }
}

void TutorialManager::TutorialSetting(int num) {
    if (num < 0 || num >= Rows()) return;
    // The step in view lies over the popups open before it (a step may point into one); a popup
    // that opens later, such as a retry, comes over it.
    if (tutoCanvas) tutoCanvas->SetAsLastSibling();
    // One guide box exists at a time: the old one goes before its pointer is overwritten below.
    if (tutorialObj) tutorialObj->Destroy();
    engine::SceneObject* parent = nullptr;
    // In the layout made by AddTutorial, 1 is the place at y -420, 2 the middle and 3 the one at
    // 420. Any other number leaves the box without a parent.
    switch (guidePositionData[num]) {
        case 1:
            parent = tutorialParent1;
            break;
        case 2:
            parent = tutorialParent2;
            break;
        case 3:
            parent = tutorialParent3;
            break;
        default:
            parent = nullptr;
    }
    tutorialObj = &engine::Instantiate(tutorialPref, parent);
    tutorialObj->SetActive(true);
    if (auto* text = tutorialObj->GetInChildren<engine::Text>()) text->text = guideDialData[num];
    // Here the player has to use the real screen, so the canvas gets out of the way and a hand
    // marks the centre image. tutoNum is not moved on.
    if (tutoIDData[tutoNum] == "Main_0_9") {
        ui::SetActive(tutoCanvas, false);
        PointAtCentre();
    } else if (!tutoCheck) {
        // Moves on as soon as the text is shown: with row 4 on screen tutoNum is already 5, ready
        // for the next tap. A goal button row keeps its index, because TutoBu still needs its id
        // and sound.
        ++tutoNum;
    }
}

void TutorialManager::TutoBuSetting() {
    const std::string& path = goalButtonData[tutoNum];
    const auto it = goalButtons.find(path);
    if (it == goalButtons.end()) {
        // Without its button the step cannot be passed: the table must name a known template.
        engine::Log("TutorialManager: step ", tutoIDData[tutoNum], " names no goal button (\"",
                    path, "\")");
    } else {
        if (scStartObj) scStartObj->Destroy();
        // Placed under the tutorial canvas, so hiding the canvas hides the button with it.
        scStartObj = &engine::Instantiate(it->second, tutoCanvas);
        scStartObj->SetActive(true);
        if (auto* b = scStartObj->GetInChildren<engine::Button>())
            b->OnClick().Add([this] { TutoBu(); });
    }
    // The text is shown even when no button was found. tutoCheck is already true on this path, so
    // tutoNum stays on the row.
    TutorialSetting(tutoNum);
}

void TutorialManager::TutoBu() {
    if (tutoNum < 0 || tutoNum >= Rows()) return;
    if (scStartObj) {
        scStartObj->Destroy();
        // Cleared so that TutoBuSetting doesn't destroy the same object a second time.
        scStartObj = nullptr;
    }
    // Must be cleared before TouchBu runs for the next row: a Button row would otherwise return at
    // once, and a Touch row would show its text without moving on.
    tutoCheck = false;
    const std::string& sound = soundPathData[tutoNum];
    if (!sound.empty() && audioSource) {
        if (engine::ClipRef clip = engine::LoadAudioClip(sound)) {
            // The volume is read again for each sound, so a change in the options takes effect
            // from the next step.
            audioSource->volume = ui::EffectVolume();
            audioSource->PlayOneShot(clip);
        }
    }
    bool moveOn = true;
    StepAction(tutoIDData[tutoNum], moveOn);
    // Main_5_21 and Main_6_15 stop here with the canvas hidden; tutoNum stays on their row and
    // TouchBu is not called.
    if (!moveOn) return;
    ++tutoNum;
    TouchBu();
}

// Does for the player what the step teaches by calling the matching method of a room or view.
// Absent rooms are skipped, and an id with no branch does nothing, yet the tutorial still moves on
// unless moveOn is cleared. The id is a copy, so it stays valid even if an action reloads the
// table lists.
void TutorialManager::StepAction(std::string id, bool& moveOn) {
    MainInformManager* inform = mainInformManager;
    MainLive2D* view = mainLive2D;
    CollectionServices* photo = photoTBList;
    StageServices* stage = albumActivityManager;
    ProduceServices* produce = produceEventManager;
    GiftServices* gift = giftOpenManager;
    auto backHome = [&] {
        if (view) view->HomeSceneMove();
        if (stage) stage->ActionTimeCorStop();
    };
    if (id == "Main_0_5") {
        if (inform) inform->ChProfilBu();
    } else if (id == "Main_0_7") {
        if (view) view->CostumeRightBu();
    } else if (id == "Main_1_2") {
        if (inform) inform->GoldPopUp();
    } else if (id == "Main_1_3") {
        if (inform) inform->GoldUp();
    } else if (id == "Main_2_1") {
        if (view) {
            view->AlbumMove();
            view->AlbumToggle();
        }
        if (photo) photo->PhotoIni();
    } else if (id == "Main_2_4") {
        if (photo) photo->LevelUpBu(1);
    } else if (id == "Main_2_7") {
        if (view) {
            view->HomeMove();
            view->HomeToggleSetting();
        }
    } else if (id == "Main_3_1") {
        if (mainPointManager) mainPointManager->ScheduleMapSceneMove();
    } else if (id == "Main_3_3") {
        if (stage) stage->Stage1View();
    } else if (id == "Main_3_4") {
        if (stage) stage->StageStartReady();
        // Hides the canvas but leaves moveOn true, so TutoBu still advances and calls TouchBu for
        // the following row.
        ui::SetActive(tutoCanvas, false);
    } else if (id == "Main_4_3" || id == "Main_5_3" || id == "Main_7_3") {
        backHome();
    } else if (id == "Main_4_5") {
        if (produce) produce->QuestNotiCheck("Main");
    } else if (id == "Main_5_4" || id == "Main_7_4") {
        if (produceTo) produceTo->SetIsOn(true);
        if (toGroupAnimator) toGroupAnimator->Play("Character");
        if (view) view->ChPlayList();
        if (photo) photo->FanUpDown();
        if (view) view->ChProduceLockCheck();
    } else if (id == "Main_5_5") {
        if (produce) produce->PDTaskEventBu();
    } else if (id == "Main_5_8") {
        if (produce) produce->SelConfirm1();
    } else if (id == "Main_5_9") {
        if (produce) produce->RewardDown();
    } else if (id == "Main_5_13") {
        if (produce) {
            produce->TaskDown();
            produce->ProduceEventDown();
        }
    } else if (id == "Main_5_14") {
        if (produce) {
            produce->PdTrainingBu();
            produce->TrainingReport();
        }
    } else if (id == "Main_5_17") {
        if (produce) produce->TrainingInformCheck();
    } else if (id == "Main_5_21") {
        if (produce) produce->ChargingStartBu();
        ui::SetActive(tutoCanvas, false);
        moveOn = false;
    } else if (id == "Main_6_3") {
        backHome();
        if (view) view->ProduceLockCheck();
    } else if (id == "Main_6_6") {
        if (gift) gift->GiftOpenPopUp();
    } else if (id == "Main_6_7") {
        keys::GiftKeyData.Set("Item_Gift_Body_Shop_01");
        if (gift) gift->OneOpenBu();
    } else if (id == "Main_6_11") {
        if (gift) gift->ConfirmCancel();
    } else if (id == "Main_6_12") {
        if (produce) produce->DormitoryVisitBu();
    } else if (id == "Main_6_15") {
        if (gift) gift->GiftGiveBu();
        ui::SetActive(tutoCanvas, false);
        moveOn = false;
    } else if (id == "Main_7_5") {
        if (produce) produce->PdTvBu();
    }
}

void TutorialManager::TutoStepUpdate() {
    // Row 0 has no row before it to compare with, and an index past the end has no group.
    if (tutoNum <= 0 || tutoNum >= Rows()) return;
    const int g = groupIDData[tutoNum];
    const int gp = groupIDData[tutoNum - 1];
    const int sv = saveData[tutoNum];
    // Saves on entering a higher group or when SaveGroup points beyond the current one. Going from
    // group 2 to 3 sends 3. Inside group 3, a SaveGroup of 0 returns here, while a SaveGroup of 4
    // sends 4, so that a restart resumes at group 4.
    if (gp >= g && sv <= g) return;
    const int value = std::max(g, sv);
    SendSave(backend::Write::Update("ProducerInform", keys::PlayUserIndate.Get(),
                                    Json{{"TutoStep", value}}),
             value);
}

void TutorialManager::SendSave(backend::Write write, int value) {
    // Noted before sending, so the entry is in place whenever the reply or a retry looks for it.
    sentValue_[write.operationId] = value;
    // The write and the value are captured as copies, because the parameters are gone by the time
    // a later reply arrives.
    backend::Current().Send(Life(), write, [this, write, value](const backend::Reply& r) {
        if (r.IsSuccess()) {
            sentValue_.erase(write.operationId);
            retry::ResetConnectCount();
            // the value sent, not the group shown by now
            keys::TutoStep.Set(value);
            return;
        }
        // The name and the number 1 are the ones given to Register in RegisterRetry, and the write
        // is passed along so the retry can send that same one.
        if (netReconnectManager) retry::Fail(netReconnectManager, r, "TutoStepUpdate", 1, &write);
    });
}

namespace home {

namespace {

engine::Template GoalButton(const char* name, const char* caption, engine::Vec2 pos,
                            engine::Vec2 size = {220, 90}) {
    return {name, [caption, pos, size](engine::SceneObject& root) {
                // The root spans the whole 720 by 1280 canvas, so pos is measured from the centre
                // of the screen.
                root.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{720, 1280});
                ui::AddButton(root, "GoalBu", caption, pos, size);
            }};
}

engine::Template GuideBox() {
    return {"TutorialBox", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{660, 180});
                // Raycasts are off on the box and its text, so a tap on them reaches the canvas
                // button behind and counts as a tap to go on.
                root.Add<engine::Image>("UI/Common/PopUp_BG").raycastTarget = false;
                ui::AddLabel(root, "GuideTx", "", {0, 0}, {620, 150}).raycastTarget = false;
            }};
}

}  // namespace

// The keys must equal the table's Goal_Button cells letter for letter, since TutoBuSetting looks
// them up as they are. Several steps may share one entry, as each use makes a new instance.
std::map<std::string, engine::Template> TutorialGoalButtons() {
    // Each sits over the control the step teaches.
    return {
        {"Prefabs/Tutorial/Goal_Profil", GoalButton("Goal_Profil", "프로필", {0, 200})},
        {"Prefabs/Tutorial/Goal_CostumeRight", GoalButton("Goal_CostumeRight", "▶", {310, 0})},
        {"Prefabs/Tutorial/Goal_Gold", GoalButton("Goal_Gold", "로열티", {-250, 560})},
        {"Prefabs/Tutorial/Goal_GoldUp", GoalButton("Goal_GoldUp", "받기", {0, -150})},
        {"Prefabs/Tutorial/Goal_AlbumTab", GoalButton("Goal_AlbumTab", "앨범", {-140, -580})},
        {"Prefabs/Tutorial/Goal_LevelUp", GoalButton("Goal_LevelUp", "레벨 업", {0, -300})},
        {"Prefabs/Tutorial/Goal_HomeTab", GoalButton("Goal_HomeTab", "홈", {-280, -580})},
        {"Prefabs/Tutorial/Goal_Schedule", GoalButton("Goal_Schedule", "스케줄", {280, 300})},
        {"Prefabs/Tutorial/Goal_Stage", GoalButton("Goal_Stage", "스테이지 1", {0, 100})},
        {"Prefabs/Tutorial/Goal_StageStart", GoalButton("Goal_StageStart", "시작", {0, -300})},
        {"Prefabs/Tutorial/Goal_Home", GoalButton("Goal_Home", "홈으로", {-280, 560})},
        {"Prefabs/Tutorial/Goal_Quest", GoalButton("Goal_Quest", "퀘스트", {280, 380})},
        {"Prefabs/Tutorial/Goal_ProduceTab",
         GoalButton("Goal_ProduceTab", "프로듀스", {140, -580})},
        {"Prefabs/Tutorial/Goal_Task", GoalButton("Goal_Task", "업무", {-200, 0})},
        {"Prefabs/Tutorial/Goal_Confirm", GoalButton("Goal_Confirm", "확인", {0, -250})},
        {"Prefabs/Tutorial/Goal_Close", GoalButton("Goal_Close", "닫기", {260, 400})},
        {"Prefabs/Tutorial/Goal_Training", GoalButton("Goal_Training", "트레이닝", {200, 0})},
        {"Prefabs/Tutorial/Goal_TrainingStart",
         GoalButton("Goal_TrainingStart", "트레이닝 시작", {0, -400})},
        {"Prefabs/Tutorial/Goal_GiftBox", GoalButton("Goal_GiftBox", "선물 상자", {0, 200})},
        {"Prefabs/Tutorial/Goal_Visit", GoalButton("Goal_Visit", "숙소 방문", {0, -100})},
        {"Prefabs/Tutorial/Goal_GiftGive", GoalButton("Goal_GiftGive", "선물하기", {0, -400})},
        {"Prefabs/Tutorial/Goal_Tv", GoalButton("Goal_Tv", "TV 출연", {200, -100})},
    };
}

// Overwrites the four rooms AddTutorial took from its refs, with null as well when a room is
// absent; StepAction then skips the calls to it.
void ConnectTutorial(TutorialManager& t, const ui::RoomServices& rooms) {
    t.photoTBList = rooms.collection;
    t.albumActivityManager = rooms.stages;
    t.produceEventManager = rooms.produce;
    t.giftOpenManager = rooms.gifts;
}

TutorialManager& AddTutorial(engine::Scene& scene, ui::SceneWiring& wiring,
                             const TutorialWiring& refs) {
    // among the popups, so that it can come over the one a step points into
    engine::SceneObject& layer = wiring.popupParent ? *wiring.popupParent : *wiring.canvas;
    engine::SceneObject& tuto = layer.AddChild("TutoCanvas");
    tuto.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{720, 1280});
    tuto.Add<engine::Image>("UI/Common/PopUp_BG");
    // The whole canvas is one button; its handler is attached at the end, once the manager exists.
    auto& touch = tuto.Add<engine::Button>();
    const float placeY[] = {-420, 0, 420};
    engine::SceneObject* places[3] = {};
    for (int i = 0; i < 3; ++i) {
        places[i] = &tuto.AddChild("TutoPlace" + std::to_string(i + 1));
        places[i]->Add<engine::Rect>(engine::Vec2{0, placeY[i]}, engine::Vec2{660, 180});
    }
    engine::SceneObject& down = tuto.AddChild("DownUnlockObj");
    down.Add<engine::Rect>(engine::Vec2{0, -580}, engine::Vec2{720, 120});
    down.SetActive(false);
    // Starts hidden; TutoSetting opens it when the saved step shows the tutorial isn't finished.
    tuto.SetActive(false);

    auto& t = scene.CreateObject("TutorialManager").Add<TutorialManager>();
    t.tutoCanvas = &tuto;
    t.tutorialPref = GuideBox();
    t.tutorialParent1 = places[0];
    t.tutorialParent2 = places[1];
    t.tutorialParent3 = places[2];
    t.downUnlockObj = &down;
    t.rankingBu = refs.rankingBu;
    t.mainInformManager = refs.inform;
    t.mainLive2D = refs.view;
    t.mainPointManager = refs.points;
    t.photoTBList = refs.collection;
    t.albumActivityManager = refs.stages;
    t.produceEventManager = refs.produce;
    t.giftOpenManager = refs.gifts;
    t.netReconnectManager = refs.net;
    // The animator and the toggle are copied from the view now, so the view must have been given
    // them before this call.
    if (refs.view) {
        t.toGroupAnimator = refs.view->toGroupAnimator;
        t.produceTo = refs.view->produceTo;
    }
    t.goalButtons = TutorialGoalButtons();
    // Has to follow the assignment of netReconnectManager, as RegisterRetry returns without
    // registering when that is null.
    t.RegisterRetry();
    t.audioSource = &t.Object().AddChild("TutoSound").Add<engine::AudioSource>();
    touch.OnClick().Add([&t] { t.TouchBu(); });
    return t;
}

}  // namespace home
