// The tutorial step machine on small step tables: where it starts, what it saves and when, where
// the guide box goes, the goal button's sound and the save's retry road.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/rooms/CollectionServices.h"
#include "game/rooms/GiftServices.h"
#include "game/rooms/ProduceServices.h"
#include "game/rooms/StageServices.h"
#include "home/TutorialManager.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "support/ContentFolder.h"
#include "support/RoomStandIns.h"
#include "support/ServiceCalls.h"
#include "support/TempDir.h"
#include "support/World.h"

namespace {

using backend::Json;
namespace fs = std::filesystem;

// One row of a test's step table. Tests fill it by position, so the field order matters:
// {"Main_2_5", 2, "Touch", "3", "3"} is a group-2 row at place 3 with save group 3. Reordering
// fields would silently change the tables.
struct Step {
    std::string id;
    int group;
    std::string cond = "";  // empty: the default
    std::string pos = "1";
    std::string save = "";
    std::string goal = "";
    std::string sound = "";
};

// `count` filler Touch rows of a group.
void Fill(std::vector<Step>& steps, int group, int count) {
    // Fill(s, 0, 10) adds Main_0_F0 to Main_0_F9. The F keeps these IDs apart from the ones that
    // have an action of their own.
    for (int i = 0; i < count; ++i)
        steps.push_back({"Main_" + std::to_string(group) + "_F" + std::to_string(i), group});
}

// A signed-in world whose content folder holds little more than the given step table. The
// constructor builds the scene but does not start the tutorial: a test sets up its faults and
// store values first, then calls TutoSetting itself.
class TutoWorld {
  public:
    // tutoStep goes into the local store only, while the service's row starts at 0. A different
    // value from Served() therefore shows that a save really arrived.
    TutoWorld(const std::vector<Step>& steps, int tutoStep) {
        const fs::path table = dir_.path / "TableList";
        fs::create_directories(table);
        std::ofstream csv(table / "DT_TutorialStep.csv");
        csv << "ID,Guide_Dialogue,Guide_Postion_Y,NextStep_Condition,Goal_Button,Prefabs_Sound,"
               "MainGroup,SaveGroup\n";
        // Values are written unquoted in the header's column order, so a Step must not contain
        // commas. The dialogue is "line " plus the ID, which lets Line() tell which step is
        // showing.
        for (const Step& s : steps)
            csv << s.id << ",line " << s.id << "," << s.pos << "," << s.cond << "," << s.goal << ","
                << s.sound << "," << s.group << "," << s.save << "\n";
        // Flushes the rows to disk before the world below reads them; the stream itself lives
        // until the constructor ends.
        csv.close();
        fs::create_directories(dir_.path / "Sound/Effect");
        fs::copy_file(support::ContentFolder() / "Sound/Effect/Popup_Confirm.wav",
                      dir_.path / "Sound/Effect/Popup_Confirm.wav");

        w = std::make_unique<support::World>(support::SignedIn(dir_.path));
        // The call record is shared by all worlds in the process, so calls from an earlier case
        // are dropped here.
        support::ServiceCalls::Clear();
        // The row has to exist before the scene is built, as its inDate goes into the store as
        // PlayUserIndate. If the insert fails, inDate stays empty.
        const backend::Reply r = w->Client().InsertSync("ProducerInform", Json{{"TutoStep", 0}});
        const auto rows = w->Rows("ProducerInform");
        if (r.IsSuccess() && !rows.empty()) inDate = backend::InDateOf(rows[0]);
        w->Store().SetText("PlayUserIndate", inDate);
        w->Store().SetInt("TutoStep", tutoStep);
        w->Build([this](engine::Scene& scene) {
            ui::SceneWiring wiring = support::AddServicesWithPopups(scene);
            // The retry manager comes first because the tutorial is handed a pointer to it.
            net = &retry::AddRetry(scene, wiring);
            engine::SceneObject& ranking = wiring.canvas->AddChild("RankingBu");
            ranking.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{10, 10});
            // Starts hidden, so finding it active later means the tutorial showed it.
            ranking.SetActive(false);
            // the rooms a goal button reaches, as their recording stand-ins
            engine::SceneObject& rooms = scene.CreateObject("Rooms");
            tuto = &home::AddTutorial(scene, wiring,
                                      {.net = net,
                                       .rankingBu = &ranking,
                                       .collection = &rooms.Add<CollectionServicesStandIn>(),
                                       .stages = &rooms.Add<StageServicesStandIn>(),
                                       .produce = &rooms.Add<ProduceServicesStandIn>(),
                                       .gifts = &rooms.Add<GiftServicesStandIn>()});
        });
        w->Frames(1);
    }

    // The saved group on the service.
    std::string Served() {
        // Reads the service's rows, not the local store, so tests can compare the two sides.
        for (const auto& row : w->Rows("ProducerInform"))
            if (backend::InDateOf(row) == inDate) return support::Cell(row, "TutoStep");
        return "<no row>";
    }
    bool Active(const std::string& path) { return w->IsActive(path); }
    // Path of the place that holds the guide box, or "none".
    std::string BoxPlace() {
        // The box is moved by changing its parent, so its place is found by looking for it under
        // each of the three in turn.
        for (int i = 1; i <= 3; ++i)
            if (w->Find("Canvas/PopupParent/TutoCanvas/TutoPlace" + std::to_string(i) +
                        "/TutorialBox"))
                return "TutoPlace" + std::to_string(i);
        return "none";
    }
    std::string Line() {
        return tuto->tutorialObj ? tuto->tutorialObj->GetInChildren<engine::Text>()->text : "";
    }
    // The ASSERT ends only this helper: a missed tap marks the test as failed, but the calling
    // test runs on.
    void Touch() { ASSERT_TRUE(w->Tap("Canvas/PopupParent/TutoCanvas")); }
    std::string BusyText() { return w->TextOf("Canvas/PopupParent/InfoPopUp/Window/MessageTx"); }

    // Declared before w, so the folder object is created first and destroyed after the world that
    // uses it.
    support::TempDir dir_{"tuto"};
    std::unique_ptr<support::World> w;
    // net and tuto point into the scene built by w and must not be used after it is gone.
    NetworkReconnectManager* net = nullptr;
    TutorialManager* tuto = nullptr;
    std::string inDate;
};

// Rows 0-9 group 0, 10-14 group 1, 15-18 group 2 (17 saves 3 ahead; 16 has no place), 19 group 3.
std::vector<Step> Groups() {
    std::vector<Step> s;
    Fill(s, 0, 10);
    Fill(s, 1, 5);
    s.push_back({"Main_2_2", 2, "Touch", "2"});
    s.push_back({"Main_2_3", 2, "", ""});
    s.push_back({"Main_2_5", 2, "Touch", "3", "3"});
    s.push_back({"Main_2_6", 2});
    s.push_back({"Main_3_2", 2 + 1});
    return s;
}

// Every case gets a fresh world, starts from its saved group, touches its way forward and then
// compares screen, service and store. With saved group 2 and two touches the rows shown are 15, 16
// and 17, and row 17 saves 3.
TEST(TutorialSteps, StartsAtTheSavedGroupAndSavesOnTheWayUp) {
    struct Case {
        const char* what;
        int tutoStep;
        int touches;
        bool canvas;
        std::string line;   // the guide line shown
        std::string place;  // where the box is
        std::string served;
        // Can differ from served: with saved group 5 nothing is written, so the service keeps 0
        // and the store keeps 5.
        int local;
    } cases[] = {
        {"over: only the ranking button", 8, 0, false, "", "none", "0", 8},
        {"the first group-2 row at 15 writes 2 again", 2, 0, true, "line Main_2_2", "TutoPlace2",
         "2", 2},
        {"an empty place puts the box at place 1", 2, 1, true, "line Main_2_3", "TutoPlace1", "2",
         2},
        {"a group-2 row saving 3 ahead writes 3", 2, 2, true, "line Main_2_5", "TutoPlace3", "3",
         3},
        {"the first group-3 row after group 2 writes 3", 3, 0, true, "line Main_3_2", "TutoPlace1",
         "3", 3},
        {"a saved group without rows starts at row 0", 5, 0, true, "line Main_0_F0", "TutoPlace1",
         "0", 5},
    };
    for (const Case& c : cases) {
        TutoWorld t(Groups(), c.tutoStep);
        t.tuto->TutoSetting();
        for (int i = 0; i < c.touches; ++i) t.Touch();
        // Gives the save's reply time to arrive; the local value moves only with it.
        t.w->Frames(3);
        // Depends on the saved group alone: at 5 the button shows although the tutorial runs again
        // from row 0.
        EXPECT_TRUE(t.Active("Canvas/RankingBu") == (c.tutoStep >= 4)) << c.what;
        EXPECT_EQ(t.Active("Canvas/PopupParent/TutoCanvas"), c.canvas) << c.what;
        EXPECT_EQ(t.Line(), c.line) << c.what;
        EXPECT_EQ(t.BoxPlace(), c.place) << c.what;
        EXPECT_EQ(t.Served(), c.served) << c.what;
        EXPECT_EQ(t.w->Store().GetInt("TutoStep"), c.local) << c.what;
    }
}

// Walks to the last group-2 row, puts both sides back to 2, then lets the group-3 save fail once
// and follows the value through the failure and the re-send.
TEST(TutorialSteps, TheLocalGroupMovesOnlyWhenTheSaveSucceeds) {
    TutoWorld t(Groups(), 2);
    t.tuto->TutoSetting();
    t.w->Frames(3);
    t.Touch();
    t.Touch();
    t.Touch();
    t.w->Frames(3);
    ASSERT_EQ(t.Served(), "3");
    // back to 2 on both sides; the next save is the group-3 row's
    t.w->Store().SetInt("TutoStep", 2);
    // Without this reset the service would already hold 3, and the final check would pass with no
    // re-send at all.
    ASSERT_TRUE(
        t.w->Client().UpdateSync("ProducerInform", t.inDate, {{"TutoStep", 2}}).IsSuccess());
    // Armed after the reset, so the single failure is left for the tutorial's own save.
    t.w->Service().FailNext("Update", 1, "500");
    t.Touch();  // shows Main_3_2 and sends 3; the send fails
    EXPECT_EQ(t.Line(), "line Main_3_2");
    // No frame has run since the touch, so the reply has not been delivered yet.
    EXPECT_EQ(t.w->Store().GetInt("TutoStep"), 2) << "not before the reply";
    t.w->Frames(1);
    EXPECT_EQ(t.w->Store().GetInt("TutoStep"), 2) << "a failed save keeps the group";
    // the scheme re-sends the captured write silently the next frame: no popup
    t.w->Frames(3);
    EXPECT_EQ(t.Served(), "3");
    EXPECT_EQ(t.w->Store().GetInt("TutoStep"), 3);
    EXPECT_FALSE(t.w->Find("Canvas/PopupParent/InfoPopUp"));
    EXPECT_FALSE(t.w->Store().HasKey("ConnectCount"));
}

TEST(TutorialSteps, ABusySaveShowsTheBusyPopupAfterASecond) {
    TutoWorld t(Groups(), 2);
    // Armed before the start, because showing the first group-2 row already sends a save.
    t.w->Service().FailNext("Update", 1, "403");
    t.tuto->TutoSetting();
    t.w->Frames(2);
    t.w->Seconds(0.8);
    EXPECT_NE(t.BusyText(), NetworkReconnectManager::kBusyText) << "not yet";
    // Brings the wait to 1.2 seconds in all, past the one-second mark that 0.8 had not reached.
    t.w->Seconds(0.4);
    EXPECT_EQ(t.BusyText(), NetworkReconnectManager::kBusyText);
    EXPECT_EQ(t.w->Store().GetInt("TutoStep"), 2);
}

// Runs the same four steps muted and unmuted. Muting lowers the volume to 0.001 instead of
// skipping the sound, so one sound is expected either way.
TEST(TutorialSteps, TheGoalButtonPlaysItsSoundAtTheEffectVolumeAndDoesTheStep) {
    struct Case {
        const char* mute;
        float volume;
    } cases[] = {{"true", 0.001f}, {"false", 0.6f}};
    for (const Case& c : cases) {
        // The action follows the step's ID, not its group, so Main_6_7 can sit in group 0 directly
        // after the profile step.
        std::vector<Step> s = {{"Main_0_1", 0},
                               {"Main_0_5", 0, "Button", "2", "", "Prefabs/Tutorial/Goal_Profil",
                                "Sound/Effect/Popup_Confirm"},
                               {"Main_6_7", 0, "Button", "1", "", "Prefabs/Tutorial/Goal_Confirm"},
                               {"Main_0_8", 0}};
        TutoWorld t(s, 0);
        t.w->Store().SetText("EffectMute", c.mute);
        t.w->Store().SetFloat("EffectValue", 0.6f);
        t.tuto->TutoSetting();
        t.Touch();
        // a Button step shows its line and waits for its button; touches do not pass it
        EXPECT_EQ(t.Line(), "line Main_0_5");
        t.Touch();
        EXPECT_EQ(t.tuto->tutoNum, 1);
        // Drops whatever played before, so the count below covers this one press.
        t.w->Engine().Sounds().clear();
        ASSERT_TRUE(t.w->Tap("Canvas/PopupParent/TutoCanvas/Goal_Profil/GoalBu")) << c.mute;
        ASSERT_EQ(t.w->Engine().Sounds().size(), 1u) << c.mute;
        EXPECT_NEAR(t.w->Engine().Sounds()[0].volume, c.volume, 1e-6) << c.mute;
        EXPECT_FALSE(t.w->Find("Canvas/PopupParent/TutoCanvas/Goal_Profil")) << "the button goes";
        // the gift step: one box, holding the tutorial's gift
        ASSERT_TRUE(t.w->Tap("Canvas/PopupParent/TutoCanvas/Goal_Confirm/GoalBu"));
        // Compares the whole list, so a second box or another gift would fail too.
        EXPECT_EQ(support::ServiceCalls::Of("GiftOpenManager.OneOpenBu"),
                  (std::vector<support::ServiceCall>{
                      {"GiftOpenManager.OneOpenBu", {"Item_Gift_Body_Shop_01"}}}));
        EXPECT_FALSE(t.w->Store().HasKey("GiftKeyData")) << "the box took the gift";
        EXPECT_EQ(t.Line(), "line Main_0_8");
    }
}

// The canvas must end up hidden in each case; tutoNum then tells whether the machine stayed on its
// row or moved on.
TEST(TutorialSteps, PausesWhereTheStepSays) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int touches;
        // The row index after the touches. In the first three cases 1 is the pausing row itself;
        // in the last, with a single row, it is one past the end.
        int tutoNum;
    } cases[] = {
        {"Main_4_7: the second touch hides the canvas without moving on",
         {{"Main_4_6", 4}, {"Main_4_7", 4}, {"Main_4_8", 4}},
         2,
         1},
        {"Main_0_9 hides the canvas and stays", {{"Main_0_8", 0}, {"Main_0_9", 0}, {"X", 0}}, 1, 1},
        {"a Key step waits with the canvas hidden", {{"Main_0_1", 0}, {"K", 0, "Key"}}, 1, 1},
        {"the end of the rows", {{"Main_0_1", 0}}, 1, 1},
    };
    for (const Case& c : cases) {
        // The Main_4_7 table has no group-0 rows, so saved group 0 falls back to row 0: the first
        // touch shows Main_4_7, the second hides the canvas.
        TutoWorld t(c.steps, 0);
        t.tuto->TutoSetting();
        for (int i = 0; i < c.touches; ++i) t.Touch();
        EXPECT_FALSE(t.Active("Canvas/PopupParent/TutoCanvas")) << c.what;
        EXPECT_EQ(t.tuto->tutoNum, c.tutoNum) << c.what;
    }
}

}  // namespace
