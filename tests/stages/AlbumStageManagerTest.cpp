// The stage selection in the game's own home scene: the line-up, the slot gates, the concerts and
// the infinity list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "home/TopBarWorld.h"
#include "stages/AlbumActivityManager.h"
#include "stages/AlbumStageManager.h"
#include "stages/InfinityTBList.h"
#include "stages/StageRules.h"
#include "support/ContentFolder.h"
#include "support/TempDir.h"

namespace {

using support::ServiceCalls;
using topbar_test::TopBarWorld;

const char* kPopup = "Canvas/ScheduleGroup/StagePopUp";
const char* kHeadline = "Canvas/HeadLineBG/HeadLineTx";

// Cells that are not active are skipped, so the result holds only what the player could see. The
// downcast is unchecked, which limits this helper to lists whose cells are all InfinityView.
std::vector<InfinityView*> Views(InfinityTBList* list) {
    std::vector<InfinityView*> out;
    for (auto* c : list->Cells())
        if (c->Object().ActiveSelf()) out.push_back(static_cast<InfinityView*>(c));
    return out;
}

// The constructor writes the keys before anything is loaded. A test that needs another starting
// point overwrites them between construction and Open, as SlotGates does with the card and the
// unlock id.
struct StageWorld : TopBarWorld {
    // The keys the loading mirrors for a new player.
    explicit StageWorld(std::filesystem::path content = {}) : TopBarWorld(std::move(content)) {
        Store().SetText("LastStageCard", "Album01_01_Midra");
        Store().SetInt("LastStageID", 10101);
        Store().SetInt("LastStoryID", 10000);
        Store().SetInt("CenterCh", 1);
    }
    AlbumStageManager* stage = nullptr;
    // The order matters: the manager can only be looked up once the scene is loaded and settled,
    // and the map is entered through the home menu afterwards. A failing ASSERT here leaves Open
    // alone, not the calling test, so the test body would still go on.
    void Open() {
        Load();
        Settle();
        stage = world->Find("AlbumStageManager")->Get<AlbumStageManager>();
        ASSERT_TRUE(world->Tap("Canvas/HomeMenu/ScheBu"));
        Settle();
    }
    // Element 0 is member 1, because the store keys count from one. The values go to the local
    // store only, so a call after Open changes what the next tap reads without any service
    // traffic.
    void Popularity(std::array<int, 5> p) {
        for (int n = 1; n <= 5; ++n)
            Store().SetInt("ChTotalUpPopularityCh" + std::to_string(n), p[n - 1]);
    }
    // It settles even when the tap found nothing to press, so the caller gets a quiet world in
    // both cases and decides by the returned flag.
    bool Tap(const std::string& path) {
        const bool ok = world->Tap(path);
        Settle();
        return ok;
    }
};

TEST(StageLineUp, BonusOrderAndTotal) {
    struct Case {
        // Points come in as 64-bit numbers while the results are 32-bit, which is why the last
        // case has to clamp.
        std::array<std::int64_t, 5> points;
        // A member number counted from one. 0 and 6 match no member, and those cases expect the
        // points unchanged.
        int bonus;
        std::array<std::int32_t, 5> withBonus;
        // Member numbers from the weakest to the strongest after the bonus. Equal points keep the
        // lower member number first.
        std::array<int, 5> order;
        std::int32_t total;
    };
    // The bonus adds half of the member's points, rounded down: 2000 becomes 3000, and 333 becomes
    // 499 rather than 499.5. In the first case 1000 + 3000 + 1500 + 800 + 1200 gives 7500. In the
    // last, 2000000000 would grow to 3000000000 and is held at 2147483647, and the total is held
    // there too instead of wrapping to a negative number.
    const Case cases[] = {
        {{1000, 2000, 1500, 800, 1200}, 2, {1000, 3000, 1500, 800, 1200}, {4, 1, 5, 3, 2}, 7500},
        {{500, 300, 500, 500, 700}, 4, {500, 300, 500, 750, 700}, {2, 1, 3, 5, 4}, 2750},
        {{333, 0, 0, 0, 0}, 1, {499, 0, 0, 0, 0}, {2, 3, 4, 5, 1}, 499},
        {{10, 20, 30, 40, 50}, 0, {10, 20, 30, 40, 50}, {1, 2, 3, 4, 5}, 150},
        {{10, 20, 30, 40, 50}, 6, {10, 20, 30, 40, 50}, {1, 2, 3, 4, 5}, 150},
        {{2000000000, 2000000000, 0, 0, 0},
         1,
         {2147483647, 2000000000, 0, 0, 0},
         {3, 4, 5, 2, 1},
         2147483647},
    };
    // The first member's points are printed with a failure to tell the cases apart, though the two
    // starting with 10 share that label.
    for (const Case& c : cases) {
        const auto l = stages::LineUpOf(c.points, c.bonus);
        EXPECT_EQ(l.points, c.withBonus) << c.points[0];
        EXPECT_EQ(l.order, c.order) << c.points[0];
        EXPECT_EQ(l.total, c.total) << c.points[0];
    }
}

TEST(StageSelection, CurrentSlotOpensThePopupWithTheLineUp) {
    StageWorld t;
    t.Open();
    // The shipped first stage has bonus member 2.
    t.Popularity({1000, 2000, 1500, 800, 1200});
    // The points were written after Open, so the figures below show that the tap itself computes
    // the line-up from the current store values.
    ASSERT_TRUE(t.Tap("Canvas/ScheduleGroup/StageGroup/Slot1"));
    ASSERT_TRUE(t.world->IsActive(kPopup));
    EXPECT_EQ(t.Store().GetInt("LastScheduleID"), 10101);
    EXPECT_EQ(t.Store().GetInt("StageTotalPoint"), 7500);
    EXPECT_EQ(t.world->TextOf(std::string(kPopup) + "/TotalTx"), "+7500");
    std::vector<int> order;
    // The key suffix counts from zero but the stored value is a member number from one.
    // ChStartNum0 is the weakest member, 4 with 800 points, and ChStartNum4 the strongest, 2 with
    // 3000.
    for (int k = 0; k < 5; ++k) order.push_back(t.Store().GetInt("ChStartNum" + std::to_string(k)));
    EXPECT_EQ(order, (std::vector<int>{4, 1, 5, 3, 2}));
    // The popup lists the members the other way round from the start order: Line0 is the
    // strongest, Line4 the weakest. Only member 2 carries the bonus, so its mark is on Line0 and
    // not on Line4.
    EXPECT_EQ(t.world->TextOf(std::string(kPopup) + "/Line0/PointTx"), "3000");
    EXPECT_TRUE(t.world->IsActive(std::string(kPopup) + "/Line0/BonusObj"));
    EXPECT_EQ(t.world->TextOf(std::string(kPopup) + "/Line4/PointTx"), "800");
    EXPECT_FALSE(t.world->IsActive(std::string(kPopup) + "/Line4/BonusObj"));
    EXPECT_EQ(t.Store().GetText("PrefData"), "Prefabs/Album/Album01_Deco");
    // Closing brings the album decoration back.
    ASSERT_TRUE(t.Tap(std::string(kPopup) + "/CloseBu"));
    EXPECT_FALSE(t.world->IsActive(kPopup));
    EXPECT_NE(t.world->Find("Canvas/ScheduleGroup/StageGroup/AlbumPref"), nullptr);
    // The start button starts the run: the popup goes, the run's group comes.
    ASSERT_TRUE(t.Tap("Canvas/ScheduleGroup/StageGroup/Slot1"));
    ASSERT_TRUE(t.Tap(std::string(kPopup) + "/StartBu"));
    EXPECT_FALSE(t.world->IsActive(kPopup));
    EXPECT_TRUE(t.world->IsActive("Canvas/ScheduleGroup/StageRunGroup"));
    // The start leaves this key for later steps. The refused starts in the run's tests check that
    // it is absent, so it must not be written before a start is accepted.
    EXPECT_EQ(t.Store().GetInt("ScTutoCheck"), 1);
}

TEST(StageSelection, SlotGates) {
    struct Case {
        const char* what;
        const char* card;
        // Ids up to this one count as cleared. With 10102 the first slot's stage 10101 is behind
        // the player, and with 0 the third slot is still ahead.
        int unlockId;
        // Only 0 has an effect, as the sign to write the 2999 line-up. With 124 nothing is written
        // and the world's own popularity stays in place.
        int eachPopularity;
        const char* slot;
        const char* headline;
        // True when the refusal shows the popularity banner; false when it is a headline text,
        // which is then compared.
        bool banner;
    };
    const Case cases[] = {
        {"popularity 2999 below 3000", "Album04_01_Midra", 10320, 0, "Slot1", "", true},
        {"a cleared slot", "Album01_01_Midra", 10102, 124, "Slot1", "이미 완료한 스테이지입니다.",
         false},
        {"a locked slot", "Album01_01_Midra", 0, 124, "Slot3", "아직 열리지 않은 스테이지입니다.",
         false},
    };
    for (const Case& c : cases) {
        StageWorld t;
        // These keys replace the constructor's before the scene loads, so the map is built for
        // this player from the start.
        t.Store().SetText("LastStageCard", c.card);
        t.Store().SetInt("StageUnlockID", c.unlockId);
        t.Open();
        // 4 x 600 + 599 = 2999, one below the gate of 3000, so the case would catch a comparison
        // that is off by one.
        if (c.eachPopularity == 0) t.Popularity({600, 600, 600, 600, 599});
        ASSERT_TRUE(t.Tap(std::string("Canvas/ScheduleGroup/StageGroup/") + c.slot)) << c.what;
        EXPECT_FALSE(t.world->IsActive(kPopup)) << c.what;
        if (c.banner) {
            // The key receives the gate the player has to reach, not the 2999 they have.
            EXPECT_EQ(t.Store().GetInt("LockPopPoint"), 3000) << c.what;
            EXPECT_TRUE(t.world->IsActive("Canvas/PopHeadLineBG")) << c.what;
        } else {
            EXPECT_EQ(t.world->TextOf(kHeadline), c.headline) << c.what;
        }
    }
}

TEST(StageSelection, ConcertStarts) {
    struct Case {
        const char* what;
        // The number picks both the store key for the count and the button to press, so the two
        // cannot drift apart within a case.
        int concert;
        int localCount;
        const char* headline;
    };
    // The shipped gates: 600, 3000, 6000; the player's popularity is 620.
    const Case cases[] = {
        {"below the gate", 2, 3, "인기도가 부족해 콘서트를 열 수 없습니다."},
        {"none left today", 1, 0, "오늘의 콘서트 횟수를 모두 사용했습니다."},
    };
    for (const Case& c : cases) {
        StageWorld t;
        // A reset time far in the future keeps the day's counts from being refilled, which would
        // overwrite the local count the case depends on.
        t.SetContent({{"ConcertTime", "2999/01/01 05:00:00"}});
        t.Open();
        // Written after Open, so the loading cannot replace it before the concert popup reads it.
        t.Store().SetInt("ConcertCount" + std::to_string(c.concert), c.localCount);
        ASSERT_TRUE(t.Tap("Canvas/ScheduleGroup/StageGroup/ConcertBu")) << c.what;
        ASSERT_TRUE(t.Tap("Canvas/PopupParent/ConcertPopUp/Window/Concert" +
                          std::to_string(c.concert) + "/StartBu"))
            << c.what;
        EXPECT_EQ(t.world->TextOf(kHeadline), c.headline) << c.what;
        EXPECT_FALSE(t.world->IsActive(kPopup)) << c.what;
    }
}

TEST(StageSelection, DueConcertShowsAndWritesTheDaysCounts) {
    StageWorld t;
    // The key has to be in the store before Load, so the loading steps are written out here with
    // it in front.
    t.Store().SetText("PremiumActive", "Y");
    t.Load();
    t.Settle();
    t.stage = t.world->Find("AlbumStageManager")->Get<AlbumStageManager>();
    ASSERT_TRUE(t.Tap("Canvas/HomeMenu/ScheBu"));
    // The day turns while the map is open: the row is due again.
    t.SetContent({{"ConcertTime", "2020/01/01 05:00:00"},
                  {"ConcertCount1", 0},
                  {"ConcertCount2", 1},
                  {"ConcertCount3", 0}});
    // The local count disagrees with the service on purpose: neither this 1 nor the service's 0,
    // 1, 0 may show up in the popup once the reset is due.
    t.Store().SetInt("ConcertCount1", 1);
    ASSERT_TRUE(t.Tap("Canvas/ScheduleGroup/StageGroup/ConcertBu"));
    const std::string popup = "Canvas/PopupParent/ConcertPopUp/Window/";
    // The refill sets the count and does not add to it: concert 2 still had 1 left and shows 3,
    // not 4.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(t.world->TextOf(popup + "Concert" + std::to_string(i) + "/CountTx"), "3") << i;
    ASSERT_TRUE(t.Tap(popup + "Concert1/StartBu"));
    // The refilled count has reached the service, and it is still 3 after the start button:
    // opening the stage popup does not use up a start.
    EXPECT_EQ(t.ContentInt("ConcertCount1"), 3);
    EXPECT_TRUE(t.world->IsActive(kPopup));
    EXPECT_EQ(t.world->TextOf(std::string(kPopup) + "/ConcertObj/ConcertCountTx"), "3/3");
    // This key marks the coming run as a concert. The result reads it to skip the album step, so
    // it has to go when the popup is closed without a run, as checked at the end.
    EXPECT_EQ(t.Store().GetInt("ConcertCheckNum"), 1);
    EXPECT_EQ(t.Store().GetText("ConcertIDKey"), "30001");
    // The stage popup covers the concert popup; the back key closes both, and the concert with
    // them.
    EXPECT_FALSE(t.world->IsActive("Canvas/PopupParent/ConcertPopUp"));
    t.world->Back();
    t.Settle();
    // The concert popup was only hidden while the stage popup covered it; after the back key it no
    // longer exists at all.
    EXPECT_EQ(t.world->Find("Canvas/PopupParent/ConcertPopUp"), nullptr);
    EXPECT_FALSE(t.world->IsActive(kPopup));
    EXPECT_FALSE(t.Store().HasKey("ConcertCheckNum"));
}

TEST(StageSelection, FailedReadAtAConcertStartRereadsThePopup) {
    StageWorld t;
    t.SetContent({{"ConcertTime", "2999/01/01 05:00:00"}, {"ConcertCount1", 2}});
    t.Open();
    t.Store().SetInt("ConcertCount1", 2);
    ASSERT_TRUE(t.Tap("Canvas/ScheduleGroup/StageGroup/ConcertBu"));
    // The fault is armed after the concert popup has opened, so it strikes the read made by the
    // start button and not the one that fills the popup. It is limited to one read of
    // ContentInform.
    t.world->Service().FailNext("GetRows", 1, "500", "ContentInform");
    ASSERT_TRUE(t.world->Tap("Canvas/PopupParent/ConcertPopUp/Window/Concert1/StartBu"));
    t.Settle();
    // The fault must have been used up. Without this check the test could pass although no read
    // had failed.
    EXPECT_EQ(t.world->Service().DescribeFaults().find("fail next"), std::string::npos);
    // After the failure the concert popup is there with the service's count of 2, and the stage
    // popup stays shut, so a start never goes ahead on a count that could not be read.
    EXPECT_NE(t.world->Find("Canvas/PopupParent/ConcertPopUp"), nullptr);
    EXPECT_EQ(t.world->TextOf("Canvas/PopupParent/ConcertPopUp/Window/Concert1/CountTx"), "2");
    EXPECT_FALSE(t.world->IsActive(kPopup));
}

TEST(InfinityList, LocksLoopsAndFills) {
    StageWorld t;
    t.Open();
    t.Store().SetInt("IfStageCount20003", 7);  // left by an earlier read on this device
    // Stage 20001 has one finished loop, 510 points into the current one and two steps reached.
    // The cell checks below read these figures back.
    ASSERT_TRUE(t.world->Client()
                    .InsertSync("InfinityStage", {{"IfStageID", "20001"},
                                                  {"IfStageCount", 1},
                                                  {"IfStageState", 510},
                                                  {"IfStageStateCount", 2}})
                    .IsSuccess());
    ASSERT_TRUE(t.world->Client()
                    .InsertSync("InfinityStage", {{"IfStageID", "20002"},
                                                  {"IfStageCount", 3},
                                                  {"IfStageState", 0},
                                                  {"IfStageStateCount", 0}})
                    .IsSuccess());
    ASSERT_TRUE(t.Tap("Canvas/ScheduleGroup/StageGroup/InfinityBu"));
    auto* list =
        t.world->Find("Canvas/ScheduleGroup/InfinityGroup/InfinityList")->Get<InfinityTBList>();
    // The list has a line for five stages although the service holds rows for only two of them.
    ASSERT_EQ(list->tableData.size(), 5u);
    // The growth depends on the loops done: 20 for the first stage after one loop, 120 for the
    // second after three.
    EXPECT_EQ(list->tableData[0].maxGaugeGrowthKey, 20);
    EXPECT_EQ(list->tableData[1].maxGaugeGrowthKey, 120);
    // The service has no row for 20003, so the stale 7 must be overwritten with 0. Skipping stages
    // without a row would leave another run's loop count on screen.
    EXPECT_EQ(t.Store().GetInt("IfStageCount20003"), 0);
    const auto cells = Views(list);
    ASSERT_GE(cells.size(), 2u);
    EXPECT_FLOAT_EQ(cells[0]->gaugeImg->fillAmount, 0.5f);
    // The stars count from index 0, so two reached steps light stars[0] and stars[1] and leave
    // stars[2] dark.
    EXPECT_TRUE(cells[0]->stars[1]->ActiveSelf());
    EXPECT_FALSE(cells[0]->stars[2]->ActiveSelf());
    EXPECT_EQ(cells[0]->loopTx->text, "1");
    // A row on the service does not unlock the stage. The player still stands at the first normal
    // stage, so the cell is locked in spite of its progress.
    EXPECT_TRUE(cells[0]->lockObj->ActiveSelf());
    EXPECT_EQ(std::string(cells[0]->lockTx->text), "첫 무대 음악 방송스테이지 완료 후 가능합니다.");
    // The cell's handler is called directly, which shows that the handler itself refuses a locked
    // stage and does not rely on the button being covered.
    cells[0]->Stage5View();
    EXPECT_FALSE(t.world->IsActive(kPopup));
}

TEST(InfinityList, TheLastStageOpensOnceTheLastNormalStageIsCleared) {
    StageWorld t;
    t.Store().SetText("LastStageCard", "Album05_05_Fenfen");
    // The unlock id equals the last normal stage's own id, which means that this stage is cleared
    // too and nothing normal is left to play.
    t.Store().SetInt("StageUnlockID", 10520);
    t.Store().SetInt("LastStageID", 10520);
    t.Open();
    auto* list =
        t.world->Find("Canvas/ScheduleGroup/InfinityGroup/InfinityList")->Get<InfinityTBList>();
    t.stage->NextModeBu();
    t.Settle();
    ASSERT_EQ(list->tableData.size(), 5u);
    // Scrolled to the end: the last cell is drawn, unlocked, and a tap on it opens the popup.
    auto* scroll = list->Object().Get<engine::ScrollView>();
    scroll->SetNormalizedPosition({0, 0.999f});  // the first move counts as upward
    scroll->SetNormalizedPosition({0, 0});
    t.Settle();
    InfinityView* last = nullptr;
    // The cell is searched by stage id after the scroll, because its position among the visible
    // cells depends on how far the list has moved. Null means that the last stage was not drawn.
    for (InfinityView* v : Views(list))
        if (v->stageID == "20005") last = v;
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->lockObj->ActiveSelf());
    last->Stage5View();
    EXPECT_TRUE(t.world->IsActive(kPopup));
    // The popup of an infinity stage has to leave this mark along with the id 20005, because the
    // run and the result use it to choose the infinity tables and the way back.
    EXPECT_EQ(t.Store().GetInt("InfinityCheck"), 1);
    EXPECT_EQ(t.Store().GetInt("LastScheduleID"), 20005);
    EXPECT_EQ(t.world->TextOf(std::string(kPopup) + "/TitleTx"), "무한 무대 다시 봄");
}

}  // namespace

namespace {

// The shipped content with the first Album04 stage's popularity gate written otherwise.
std::filesystem::path ContentWithGate(const support::TempDir& dir, const std::string& gate) {
    // The chart is edited in a copy, so the content folder that other tests read stays as it is.
    const std::filesystem::path content = dir.path / "content";
    std::filesystem::copy(support::ContentFolder(), content,
                          std::filesystem::copy_options::recursive);
    const auto chart = content / "Service" / "Charts" / "AlbumStageInform.csv";
    std::string text;
    {
        // The inner block closes the reader before the same file is opened for writing below.
        std::ifstream in(chart);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The text must match the chart exactly and end in the gate with its comma, since the
    // replacement cuts off a fixed number of characters.
    const std::string row =
        "10401,Album04_01_Midra,Normal,10320,400,400,800,800,1200,2,"
        "Item_Album04,SandGlass,1,3000,";
    const auto at = text.find(row);
    // An empty path tells the caller that the row was not found. The callers assert on it, so a
    // changed chart stops the test instead of letting it run with the old gate.
    if (at == std::string::npos) return {};
    // The last five characters, "3000,", are dropped and the new gate is put in their place. An
    // empty gate leaves two commas in a row, which is an empty cell.
    text.replace(at, row.size(), row.substr(0, row.size() - 5) + gate + ",");
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before the path is returned.
    std::ofstream(chart) << text;
    return content;
}

// A gate the chart writes beyond 32 bits is the highest gate, one that is no number keeps the
// stage shut; neither opens the stage to a player below it (a cast would read the lowest value).
TEST(StageSelection, AGateTheChartCannotHoldKeepsTheStageShut) {
    // A gate no 32-bit whole number holds never reaches the map: the service refuses to start
    // on the chart, naming the cell.
    for (const char* gate : {"1e19", "-1e19", "nan", "inf", "12abc", "3000.5"}) {
        support::TempDir dir("stage-gate");
        const auto content = ContentWithGate(dir, gate);
        ASSERT_FALSE(content.empty());
        try {
            // The constructor itself is expected to throw. ADD_FAILURE throws nothing by default,
            // so a service that starts is reported once and the loop goes on.
            StageWorld t(content);
            ADD_FAILURE() << gate << ": the service started on it";
        } catch (const std::exception& e) {
            // Looking for the column name makes sure that the refusal is about the edited cell and
            // not about a folder that failed to load.
            EXPECT_NE(std::string(e.what()).find("column Pop_Unlock"), std::string::npos)
                << e.what();
        }
    }
    // The player has 2999 in all four cases. A gate of 2999 opens, so reaching the number is
    // enough; 3000 stays shut, an empty cell means no gate, and the largest 32-bit value is kept
    // without change.
    const struct {
        const char* gate;
        bool opens;
        // A refused tap stores the gate here. For a stage that opens the key is never written, and
        // the read gives 0.
        int lockPoint;
    } cases[] = {
        {"2147483647", false, 2147483647},
        {"", true, 0},
        {"2999", true, 0},
        {"3000", false, 3000},
    };
    for (const auto& c : cases) {
        support::TempDir dir("stage-gate");
        const auto content = ContentWithGate(dir, c.gate);
        ASSERT_FALSE(content.empty());
        StageWorld t(content);
        t.Store().SetText("LastStageCard", "Album04_01_Midra");
        t.Store().SetInt("StageUnlockID", 10320);
        // Without this a value left from before would be read in the cases that open, where 0 is
        // expected.
        t.Store().DeleteKey("LockPopPoint");
        t.Open();
        t.Popularity({600, 600, 600, 600, 599});
        ASSERT_TRUE(t.Tap("Canvas/ScheduleGroup/StageGroup/Slot1")) << c.gate;
        EXPECT_EQ(t.world->IsActive(kPopup), c.opens) << c.gate;
        EXPECT_EQ(t.Store().GetInt("LockPopPoint"), c.lockPoint) << c.gate;
    }
}

}  // namespace
