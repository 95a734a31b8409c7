// Every step the tutorial acts on, pressed in the real home scene: one goal-button row per step
// ID, in the tutorial's own order. The home's handlers act for real; the rooms not in this test
// are their recording stand-ins, so their calls are checked in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/rooms/CollectionServices.h"
#include "game/rooms/GiftServices.h"
#include "game/rooms/ProduceServices.h"
#include "home/TutorialManager.h"
#include "support/Accounts.h"
#include "support/ContentFolder.h"
#include "support/RoomStandIns.h"
#include "support/ServiceCalls.h"
#include "support/TempDir.h"
#include "support/World.h"

namespace support {
void PrintTo(const ServiceCall& c, std::ostream* os) {
    *os << c.name;
    for (const auto& a : c.args) *os << " " << a;
}
}  // namespace support

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<support::ServiceCall>;

struct Action {
    const char* id;
    Calls calls;                                  // the stand-ins' calls, in order
    std::function<void(support::World&)> effect;  // what the home's own handler did
    bool hidesCanvas = false;                     // the canvas is hidden after the press
};

TEST(TutorialActions, EachGoalButtonDoesWhatItsStepTeaches) {
    const std::vector<Action> actions = {
        {"Main_0_5", {}, [](support::World& w) { EXPECT_TRUE(w.IsActive("Canvas/ProfilGroup")); }},
        {"Main_0_7",
         {},
         [](support::World& w) { EXPECT_EQ(w.Store().GetInt("CurrentCharacter"), 2); },
         true},
        {"Main_0_9", {}, nullptr},
        // the producer hub is built: its quest panel closing is no stand-in call
        {"Main_1_2",
         {},
         [](support::World& w) {
             EXPECT_TRUE(w.Find("Canvas/PopupParent/GoldPopUp"));
             EXPECT_FALSE(w.IsActive("Canvas/QuestListPanel"));
         }},
        {"Main_1_3",
         {},
         [](support::World& w) { EXPECT_EQ(w.Store().GetInt("CoinCountCheck"), 4); }},
        {"Main_2_1",
         {{"PhotoCardTBList.PhotoIni", {}}},
         [](support::World& w) {
             EXPECT_FALSE(w.Find("Canvas/PopupParent/GoldPopUp")) << "the royalty popup closed";
             EXPECT_FALSE(w.IsActive("Canvas/Live2DView/SpeechTarget"));
         }},
        {"Main_2_4", {{"PhotoCardTBList.LevelUpBu", {"1"}}}, nullptr},
        {"Main_2_7",
         {},
         [](support::World& w) { EXPECT_EQ(w.Store().GetText("CameraKey"), "Main_Tab"); }},
        {"Main_3_1",
         {},
         [](support::World& w) {
             EXPECT_TRUE(w.IsActive("Canvas/ScheduleGroup"));
             EXPECT_FALSE(w.IsActive("Canvas/QuestListPanel"));
         }},
        {"Main_3_3",
         {},
         [](support::World& w) { EXPECT_TRUE(w.IsActive("Canvas/ScheduleGroup/StagePopUp")); }},
        // the stage room's own run starts
        {"Main_3_4",
         {},
         [](support::World& w) {
             EXPECT_EQ(w.Store().GetInt("ScTutoCheck"), 1);
             EXPECT_TRUE(w.IsActive("Canvas/ScheduleGroup/StageRunGroup"));
         },
         true},
        {"Main_4_3",
         {},
         [](support::World& w) { EXPECT_FALSE(w.IsActive("Canvas/ScheduleGroup")); }},
        {"Main_4_5", {{"ProduceEventManager.QuestNotiCheck", {"Main"}}}, nullptr},
        {"Main_5_4",
         {{"PhotoCardTBList.FanUpDown", {}}},
         [](support::World& w) { EXPECT_TRUE(w.IsActive("Canvas/ProducerGroup")); }},
        {"Main_5_5", {{"ProduceEventManager.PDTaskEventBu", {}}}, nullptr},
        {"Main_5_8", {{"PDTaskManager.SelConfirm1", {}}}, nullptr},
        {"Main_5_9", {{"PDTaskManager.RewardDown", {}}}, nullptr},
        {"Main_5_13",
         {{"PDTaskManager.TaskDown", {}}, {"ProduceEventManager.ProduceEventDown", {}}},
         nullptr},
        {"Main_5_14",
         {{"ProduceEventManager.PdTrainingBu", {}}, {"ProduceTrainingManager.TrainingReport", {}}},
         nullptr},
        {"Main_5_17", {{"ProduceTrainingManager.TrainingInformCheck", {}}}, nullptr},
        {"Main_5_21", {{"TrainingManager.ChargingStartBu", {}}}, nullptr, true},
        {"Main_6_3", {}, nullptr},
        {"Main_6_6", {{"GiftOpenManager.GiftOpenPopUp", {}}}, nullptr},
        // the box yields the tutorial's gift, stored before it opens
        {"Main_6_7", {{"GiftOpenManager.OneOpenBu", {"Item_Gift_Body_Shop_01"}}}, nullptr},
        {"Main_6_11", {{"GiftOpenManager.ConfirmCancel", {}}}, nullptr},
        {"Main_6_12", {{"ProduceEventManager.DormitoryVisitBu", {}}}, nullptr},
        {"Main_6_15", {{"MainGiftDraggable.GiftGiveBu", {}}}, nullptr, true},
        // the next step, a touch one, closes the TV popup of the day as it shows
        {"Main_7_5",
         {{"ProduceEventManager.PdTvBu", {}}, {"ProduceTVManager.TutoSchDayPopDown", {}}},
         nullptr},
    };

    // The shipped content with a step table of one goal button per action.
    support::TempDir dir("tutoactions");
    fs::copy(support::ContentFolder(), dir.path, fs::copy_options::recursive);
    {
        std::ofstream csv(dir.path / "TableList/DT_TutorialStep.csv", std::ios::trunc);
        csv << "ID,Guide_Dialogue,NextStep_Condition,Goal_Button,MainGroup\n";
        for (const Action& a : actions)
            csv << a.id << ",line " << a.id << ",Button,Prefabs/Tutorial/Goal_Confirm,0\n";
        csv << "Main_7_7,line Main_7_7,Touch,,0\n";
    }
    support::WorldOptions options;
    options.content = dir.path;
    support::World w(options);
    ASSERT_TRUE(support::NewPlayer(w));
    ASSERT_TRUE(support::LoadToHome(w));
    w.Seconds(2);
    // a named player: no prologue, and the tutorial starts with the scene
    ASSERT_TRUE(support::NamePlayer(w));

    TutorialManager* tuto = w.Find("TutorialManager")->Get<TutorialManager>();
    engine::SceneObject& rooms = w.Engine().CurrentScene().CreateObject("TestRooms");
    tuto->photoTBList = &rooms.Add<CollectionServicesStandIn>();
    tuto->produceEventManager = &rooms.Add<ProduceServicesStandIn>();
    tuto->giftOpenManager = &rooms.Add<GiftServicesStandIn>();

    const std::string goal = "Canvas/PopupParent/TutoCanvas/Goal_Confirm/GoalBu";
    // An entry point resumes a paused machine; here, at the row after the pause.
    auto resume = [&](const std::string& id) {
        if (tuto->tutoIDData[tuto->tutoNum] == id) {
            ++tuto->tutoNum;
            tuto->tutoCheck = false;
        }
        w.Find("Canvas/PopupParent/TutoCanvas")->SetActive(true);
        tuto->TouchBu();
        w.Frames(1);
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.id);
        ASSERT_EQ(tuto->tutoIDData[tuto->tutoNum], a.id);
        if (std::string(a.id) == "Main_0_9") {
            // the centre's step shows its line and steps aside for the member panel
            EXPECT_EQ(tuto->tutorialObj->GetInChildren<engine::Text>()->text, "line Main_0_9");
            resume(a.id);
            continue;
        }
        support::ServiceCalls::Clear();
        ASSERT_TRUE(w.Tap(goal));
        w.Seconds(1);
        EXPECT_EQ(support::ServiceCalls::All(), a.calls);
        if (a.effect) a.effect(w);
        EXPECT_EQ(w.IsActive("Canvas/PopupParent/TutoCanvas"), !a.hidesCanvas);
        if (a.hidesCanvas && std::string(a.id) != "Main_0_7") resume(a.id);
    }
    EXPECT_EQ(tuto->tutoIDData[tuto->tutoNum - 1], "Main_7_7");
}

}  // namespace
