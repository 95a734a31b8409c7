// The chat ticker and the member panel's opener on a scene of their own, over the real data-table
// reader on a fixture table of chat lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game/CharacterChoisManager.h"
#include "game/rooms/HomeInform.h"
#include "home/TopDecoManager.h"
#include "support/RoomStandIns.h"
#include "support/ServiceCalls.h"
#include "support/TempDir.h"
#include "support/World.h"

namespace {

constexpr double kFrame = 1.0 / 32;

struct Ticker {
    explicit Ticker(const std::string& chatTable) {
        std::filesystem::create_directories(dir.path / "TableList");
        // The temporary stream closes at the end of this statement, so the table is on disk before
        // the World that reads from dir.path is made.
        std::ofstream(dir.path / "TableList" / "DT_ScheduleChat.csv") << chatTable;
        support::WorldOptions o;
        o.content = dir.path;
        o.frameTime = kFrame;
        world = std::make_unique<support::World>(o);
    }
    void Build(int storyCount) {
        // Set before the scene is built, since the pool is made from it at the component's start.
        world->Store().SetInt("StoryCount", storyCount);
        world->Build([this](engine::Scene& scene) {
            engine::SceneObject& o = scene.CreateObject("TopDeco");
            o.Add<engine::Rect>();
            text = &o.Add<engine::Text>("");
            deco = &o.Add<TopDecoManager>();
            deco->chatTx = text;
        });
    }
    // The lines shown over `seconds`, one reading per frame.
    std::set<std::string> Shown(double seconds) {
        std::set<std::string> out;
        // 120 s at 1/32 s a frame is 3840 readings, about 24 lines at one every 5 s.
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            world->Frames(1);
            if (!text->text.empty()) out.insert(text->text);
        }
        return out;
    }
    // Declared before world, so it is destroyed after it and the directory outlasts the world that
    // uses it.
    support::TempDir dir;
    std::unique_ptr<support::World> world;
    engine::Text* text = nullptr;
    TopDecoManager* deco = nullptr;
};

// Two rows share filter 4, and row f has a filter that is not a number and is expected in no pool.
const char* kLines =
    "ID,Story_Count_Filter,Chat_Text\n"
    "a,0,zero\nb,1,one\nc,3,three\nd,4,four\ne,5,five\nf,x,broken\ng,4,four again\n";

TEST(TopDecoManager, ThePoolFollowsTheStoryCount) {
    // Count 4 takes filters 3 and 4 but neither the lower ones nor 5, count 0 gets the same pool
    // as 1, and count 9 matches no row.
    struct Case {
        int storyCount;
        std::set<std::string> lines;
    } cases[] = {
        {0, {"zero", "one"}}, {1, {"zero", "one"}}, {4, {"three", "four", "four again"}}, {9, {}}};
    for (const Case& c : cases) {
        Ticker t(kLines);
        t.Build(c.storyCount);
        t.world->Frames(1);  // the start builds the pool
        EXPECT_EQ(std::set<std::string>(t.deco->chatTextData.begin(), t.deco->chatTextData.end()),
                  c.lines)
            << c.storyCount;
        // Enough draws to see every line; an empty pool shows nothing.
        EXPECT_EQ(t.Shown(120), c.lines) << c.storyCount;
    }
}

TEST(TopDecoManager, AChatSetShowsALineAfterOneFrameThenEveryFiveSeconds) {
    Ticker t("ID,Story_Count_Filter,Chat_Text\na,1,only\n");
    t.Build(1);
    t.world->Frames(1);  // the start: a line one frame later
    EXPECT_EQ(t.text->text, "");
    t.world->Frames(1);
    ASSERT_EQ(t.text->text, "only");
    t.world->Seconds(2);  // mid-rotation
    // The pool has one line, so the text is blanked by hand to make the next showing visible.
    t.text->text = "";
    t.deco->ChatSet();
    EXPECT_EQ(t.text->text, "");
    t.world->Frames(1);
    EXPECT_EQ(t.text->text, "only");
    t.text->text = "";
    t.world->Frames(159);  // one frame before 5 s
    EXPECT_EQ(t.text->text, "");
    t.world->Frames(1);
    EXPECT_EQ(t.text->text, "only");

    // frozen at time scale 0
    t.text->text = "";
    t.world->Engine().Time().SetTimeScale(0);
    // Long enough for two more lines at normal speed.
    t.world->Seconds(12);
    EXPECT_EQ(t.text->text, "");
}

TEST(CharacterChoisManager, OpensThePanelForTheCurrentMemberOrMemberOne) {
    support::World w;
    engine::SceneObject *target = nullptr, *panel = nullptr;
    CharacterChoisManager* chois = nullptr;
    w.Build([&](engine::Scene& scene) {
        target = &scene.CreateObject("SpeechTarget");
        panel = &scene.CreateObject("ChoisInformPanel");
        panel->SetActive(false);
        engine::SceneObject& o = scene.CreateObject("Managers");
        chois = &o.Add<CharacterChoisManager>();
        chois->speechTarget = target;
        chois->choisInformPanel = panel;
        chois->mainInformManager = &o.Add<HomeInformStandIn>();
    });
    // 0 is opened as member 1 and 4 as itself. Closing at the end of a pass hides the panel and
    // brings back the target, which is the state the next pass starts from.
    for (int current : {0, 4}) {
        // The call log is static, so without this the second pass would still see the first one's
        // call.
        support::ServiceCalls::Clear();
        w.Store().SetInt("CurrentCharacter", current);
        chois->CharacterInform();
        EXPECT_TRUE(panel->ActiveSelf());
        EXPECT_FALSE(target->ActiveSelf());
        EXPECT_TRUE(support::ServiceCalls::Called("MainInformManager.ChInformUI",
                                                  {current == 0 ? "1" : "4"}));
        chois->CharacterInformDown();
        EXPECT_FALSE(panel->ActiveSelf());
        EXPECT_TRUE(target->ActiveSelf());
    }
}

}  // namespace
