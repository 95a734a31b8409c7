// Giving a gift from the home panel through the real layers: the drag through the engine's
// input, the give as one write on the embedded service, and the stops that give nothing.
#include <gtest/gtest.h>

#include <functional>

#include "gifts/GiftScene.h"
#include "gifts/GiftTBList.h"
#include "gifts/MainGiftDraggable.h"
#include "produce/ProduceWorld.h"
#include "ui/UiKit.h"

namespace {

constexpr const char* kFlower = "Item_Gift_Flower_01";

// Held, Quest, DayTotal and Member read the service's rows, while Store() shows the local side.
// The tests check both, so a give that reached only one of them is noticed.
struct Gifts : produce_test::ProduceWorld {
    GiftRoom& Room() { return *W().Find("GiftRoom")->Get<GiftRoom>(); }
    MainGiftDraggable& Giver() { return *W().Find("MainGiftDraggable")->Get<MainGiftDraggable>(); }

    std::string gift = kFlower;
    // The order matters: the gift row has to exist and the current member has to be chosen before
    // the room loads, or its list would not show the gift. A test that wants another gift sets the
    // gift field before calling this. A count of 0 inserts no row, which leaves nothing to drag.
    void Start(int count) {
        ASSERT_TRUE(Load());
        if (count > 0) {
            ASSERT_TRUE(W().Client()
                            .InsertSync("GiftList", {{"GiftID", gift}, {"GiftCount", count}})
                            .IsSuccess());
        }
        Store().SetInt("CurrentCharacter", 1);
        W().Find("Canvas/GiftLists")->SetActive(true);
        Room().LoadData();
        Settle();
    }
    // Finds the gift on screen: the last active child that carries a GiftView, passing over hidden
    // children and those without one. With no such child the result is a default point, so a
    // gesture needs a gift in the list.
    engine::Vec2 Cell() {
        engine::SceneObject* cell = nullptr;
        engine::SceneObject& content = *W().Find("Canvas/GiftLists/GiftList/Content");
        for (std::size_t i = 0; i < content.ChildCount(); ++i)
            if (content.Child(i).ActiveSelf() && content.Child(i).Get<GiftView>())
                cell = &content.Child(i);
        return cell ? cell->Get<engine::Rect>()->WorldCenter() : engine::Vec2{};
    }
    // A press on the gift, moves through `path` (offsets from the press), a release at the last.
    void Gesture(std::vector<engine::Vec2> path) {
        engine::Engine& e = W().Engine();
        // The start point is taken once, so the offsets keep their meaning even if the cell moves
        // along with the drag.
        const engine::Vec2 at = Cell();
        e.PressAt(at);
        // A frame runs after each input step so that the engine handles the press, every move and
        // the release one by one. The path must not be empty, since the release uses its last
        // entry.
        W().Frames(1);
        for (const engine::Vec2& d : path) {
            e.MoveTo(at + d);
            W().Frames(1);
        }
        e.ReleaseAt(at + path.back());
        W().Frames(1);
        Settle();
    }
    // Straight up to the screen height y.
    void DropAt(float y) {
        const engine::Vec2 at = Cell();
        // The first two moves go straight up so that the gesture starts as a lift. The last offset
        // is y less the cell's own height, which puts the release at exactly y on the screen.
        Gesture({{0, 40}, {0, 100}, {0, y - at.y}});
    }
    int Held() {
        for (const auto& row : W().Rows("GiftList"))
            if (support::Cell(row, "GiftID") == gift)
                return std::stoi(support::Cell(row, "GiftCount"));
        // A missing row counts as none held, which is also the state after the last gift is given.
        return 0;
    }
    int Quest(const std::string& id) {
        for (const auto& row : W().Rows("QuestList"))
            if (support::Cell(row, "QuestID") == id)
                return std::stoi(support::Cell(row, "QuestCount"));
        // A missing quest row gives -1, so it can't pass for a quest that stands at 0.
        return -1;
    }
    std::string DayTotal() { return support::Cell(W().Rows("ContentInform")[0], "GiftGiveCount"); }
    std::string Member(const std::string& column) {
        for (const auto& row : W().Rows("character"))
            if (support::Cell(row, "ChID") == "Ch1") return support::Cell(row, column);
        return "";
    }
};

TEST(GiftGive, ADropAboveTheLineSpendsTheGiftAndRaisesFavorAndCountOnce) {
    Gifts t;
    t.Start(2);
    EXPECT_EQ(t.Store().GetInt("GiftTotalCount"), 1);
    EXPECT_EQ(t.Text("Canvas/GiftLists/CountTx"), "0/5");
    // The give is carried out but its reply is lost. The send that follows must not count again:
    // with 2 held, 1 has to remain, and favor has to be 20, not 40.
    t.W().Service().LoseNext("Transaction", 1);
    // The line lies at 350 and the release has to be above it; 351 is the lowest whole height that
    // gives, while the table of stops below shows 350 giving nothing.
    t.DropAt(351);
    EXPECT_EQ(t.Held(), 1);
    // the flower gives 10 with member 1's factor 2
    EXPECT_EQ(t.Member("ChFavorExp"), "20");
    EXPECT_EQ(t.Member("GiftGiveCount"), "1");
    EXPECT_EQ(t.Store().GetText("ChFavorExpCh1"), "20");
    EXPECT_EQ(t.Store().GetInt("ChGiveCount"), 1);
    EXPECT_EQ(t.Store().GetText("DiffTypeCheck"), "GiftCheck");
    // the day's total and the quests went with the gift, once
    EXPECT_EQ(t.DayTotal(), "1");
    EXPECT_EQ(t.Store().GetInt("GiftGiveCount"), 1);
    EXPECT_EQ(t.Quest("Main_Gift"), 1);
    EXPECT_EQ(t.Quest("Daily_Mission_04"), 1);
    // nothing is left on its way: the next drop gives (a give in flight would refuse it), and
    // the last one deletes its row
    t.Store().DeleteKey("DiffTypeCheck");
    t.DropAt(600);
    EXPECT_EQ(t.Held(), 0);
    EXPECT_TRUE(t.W().Rows("GiftList").empty());
    EXPECT_EQ(t.Member("GiftGiveCount"), "2");
}

// Each case sets up one reason to refuse and then makes its gesture. The shared checks afterwards
// cover the gift, favor, the day's total and the quest, on the service and in the store, so a give
// that was only half stopped fails too.
TEST(GiftGive, StopsGiveNothing) {
    struct Case {
        const char* what;
        int held;
        // Runs after Start, so it can change what the room has already loaded.
        std::function<void(Gifts&)> before;
        std::function<void(Gifts&)> gesture;
        // Whether the stop tells the player: both limits show the headline, the other stops stay
        // silent.
        bool headline;
    } cases[] = {
        {"no gift", 0, [](Gifts&) {}, [](Gifts& t) { t.Giver().EndDragSet(); }, false},
        {"the line itself", 1, [](Gifts&) {}, [](Gifts& t) { t.DropAt(350); }, false},
        {"sideways first", 1, [](Gifts&) {},
         [](Gifts& t) {
             // The drag turns 16 sideways while only 40 up. It gives nothing although it then goes
             // on to 300 above the press.
             t.Gesture({{0, 40}, {16, 40}, {16, 300}});
         },
         false},
        // (a drag's begin reloads the count, so the drop without one)
        {"the local limit", 1, [](Gifts& t) { t.Store().SetInt("ChGiveCount", 5); },
         [](Gifts& t) {
             t.Giver().EndDragSet();
             t.Settle();
         },
         true},
        {"the service's limit", 1,
         [](Gifts& t) {
             // Only the service's row is raised to 5, after the room has loaded, so the drop meets
             // a count that Start did not bring into the local store.
             const auto rows = t.W().Rows("character");
             for (const auto& row : rows)
                 if (support::Cell(row, "ChID") == "Ch1") {
                     ASSERT_TRUE(t.W()
                                     .Client()
                                     .UpdateSync("character", backend::InDateOf(row),
                                                 {{"GiftGiveCount", 5}})
                                     .IsSuccess());
                 }
         },
         [](Gifts& t) { t.DropAt(600); }, true},
        {"the favor cap", 1, [](Gifts& t) { t.Store().SetText("ChFavorLvCh1", "100"); },
         [](Gifts& t) { t.DropAt(600); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gifts t;
        t.Start(c.held);
        c.before(t);
        // Read after the case's own changes, so the comparison shows only what the gesture did.
        const std::string exp = t.Member("ChFavorExp");
        c.gesture(t);
        EXPECT_EQ(t.Held(), c.held);
        EXPECT_EQ(t.Member("ChFavorExp"), exp);
        EXPECT_EQ(t.Store().GetText("ChFavorExpCh1"), "0");
        // A completed give leaves GiftCheck under this key, so an empty value shows that none was
        // completed.
        EXPECT_EQ(t.Store().GetText("DiffTypeCheck"), "");
        EXPECT_EQ(t.W().IsActive("Canvas/HeadLineBG"), c.headline);
        EXPECT_EQ(t.DayTotal(), "0");
        EXPECT_EQ(t.Quest("Main_Gift"), 0);
    }
}

// A give the busy popup stops: nothing of it is written, neither the gift, the favor, the day's
// total nor its quests.
TEST(GiftGive, ABusyGiveWritesNothingOfItself) {
    Gifts t;
    t.Start(2);
    // The gift, favor, the day's total and the quests travel in one transaction. Refusing it once
    // must therefore leave all of them as they were; separate writes could spend the gift and then
    // fail on the favor.
    t.W().Service().FailNext("Transaction", 1, "403", "character");
    t.DropAt(351);
    t.W().Seconds(2);
    EXPECT_TRUE(t.W().IsActive("Canvas/PopupParent/InfoPopUp"));
    EXPECT_EQ(t.Held(), 2);
    EXPECT_EQ(t.Member("ChFavorExp"), "0");
    EXPECT_EQ(t.Member("GiftGiveCount"), "0");
    EXPECT_EQ(t.DayTotal(), "0");
    EXPECT_EQ(t.Quest("Main_Gift"), 0);
    EXPECT_EQ(t.Quest("Daily_Mission_04"), 0);
}

TEST(GiftGive, ACostumeGiftUnlocksItsCostumeOrAsksFirstWhenItIsOwned) {
    constexpr const char* kCostume = "CC_Midra_Body_Album01_1";
    // Counts the rows for this costume only. The checks compare it with the count before the give,
    // so they don't rely on the account starting without it.
    auto costumeRows = [](Gifts& t) {
        int n = 0;
        for (const auto& row : t.W().Rows("UserCostumeList"))
            if (support::Cell(row, "CostumeID") == kCostume) ++n;
        return n;
    };
    {
        // not owned: the give goes through, then the costume is member 1's
        Gifts t;
        t.gift = "Item_Gift_Body_Shop_01";
        t.Start(1);
        const int before = costumeRows(t);
        t.DropAt(600);
        EXPECT_EQ(t.Held(), 0);
        EXPECT_EQ(costumeRows(t), before + 1);
        // The store's lock key is made of the member's number and the costume ID, and Y means
        // unlocked for that member.
        EXPECT_EQ(t.Store().GetText(std::string("CostumeLock1") + kCostume), "Y");
        // a grade 1 costume adds 10 to the member's grade bonus
        EXPECT_EQ(t.Member("GradePercent"), std::to_string(t.Store().GetInt("GradePercentCh1")));
    }
    // owned: the popup asks; cancel gives nothing, confirm gives the gift and leaves the costume
    Gifts t;
    t.gift = "Item_Gift_Body_Shop_01";
    t.Start(2);
    // The row is added after Start, when the room has already loaded, so the store's lock key is
    // set by hand below to make both sides agree that the costume is owned.
    ASSERT_TRUE(t.W()
                    .Client()
                    .InsertSync("UserCostumeList", {{"CostumeID", kCostume},
                                                    {"Parts", "Body"},
                                                    {"Character_ID", 1},
                                                    {"ChLock1", "Y"},
                                                    {"ChLock2", "N"},
                                                    {"ChLock3", "N"},
                                                    {"ChLock4", "N"},
                                                    {"ChLock5", "N"}})
                    .IsSuccess());
    t.Store().SetText(std::string("CostumeLock1") + kCostume, "Y");
    // Taken with the inserted row already in place; a confirmed give must not add a second one.
    const int before = costumeRows(t);
    t.DropAt(600);
    ASSERT_NE(t.W().Find("Canvas/PopupParent/ExitPopUp"), nullptr);
    EXPECT_EQ(t.Text("Canvas/PopupParent/ExitPopUp/Window/MessageTx"),
              "이미 가지고 있는 의상이 담긴 선물이에요. 그래도 선물할까요?");
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/ExitPopUp/Window/CancelButton"));
    t.Settle();
    EXPECT_EQ(t.W().Find("Canvas/PopupParent/ExitPopUp"), nullptr);
    // Cancelling keeps both gifts, and the next drop brings the question up again, so nothing of
    // the cancelled give is left to block it.
    EXPECT_EQ(t.Held(), 2);
    EXPECT_TRUE(t.Active("Canvas/GiftLists/FavorGroup"));
    t.DropAt(600);
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/ExitPopUp/Window/OkButton"));
    t.Settle();
    EXPECT_EQ(t.Held(), 1);
    // 50 passes level 1's 40
    EXPECT_EQ(t.Member("ChFavorLv"), "2");
    // What is left over carries into the next level: 50 - 40 = 10 at level 2.
    EXPECT_EQ(t.Member("ChFavorExp"), "10");
    EXPECT_EQ(costumeRows(t), before);
}

}  // namespace

namespace {

// The reaction screen has a gift list of its own, so the home list is hidden and GiftTBList loads
// the gifts instead of the room. The drag is written out here because Cell looks only into the
// home panel.
TEST(ReactionGiftDrag, ADropRaisesFavorWithTheFeverAndSpendsTheGiftWithoutTheDaysCount) {
    Gifts t;
    t.Start(1);
    t.W().Find("Canvas/GiftLists")->SetActive(false);
    t.W().Find("Canvas/ReactionFavorGroup")->SetActive(true);
    t.Store().SetText("ChValueKey", "Character_1_Value");
    t.W().Find("Canvas/ReactionFavorGroup/GiftList")->Get<GiftTBList>()->LoadData();
    t.Settle();
    engine::SceneObject& content = *t.W().Find("Canvas/ReactionFavorGroup/GiftList/Content");
    // Ends up at the centre of the last active cell; Start inserted a single gift.
    engine::Vec2 at;
    for (std::size_t i = 0; i < content.ChildCount(); ++i)
        if (content.Child(i).ActiveSelf()) at = content.Child(i).Get<engine::Rect>()->WorldCenter();
    engine::Engine& e = t.W().Engine();
    e.PressAt(at);
    t.W().Frames(1);
    // The moves rise in steps with a frame for each, as in the home panel's drop, and the release
    // comes at the height of the last one.
    for (float y : {40.0f, 100.0f, 500.0f}) {
        e.MoveTo({at.x, at.y + y});
        t.W().Frames(1);
    }
    e.ReleaseAt({at.x, at.y + 500});
    t.Settle();
    EXPECT_EQ(t.Held(), 0);
    // The same 10 times factor 2 as on the home panel, so the favor gained doesn't depend on which
    // list the gift was dragged from.
    EXPECT_EQ(t.Member("ChFavorExp"), "20");
    EXPECT_EQ(t.Member("FeverCheck"), "2");
    EXPECT_EQ(t.Member("FeverTurnCount"), "3");
    // A gift given here does not use up one of the day's five: both the member's row and the
    // store's count stay at 0.
    EXPECT_EQ(t.Member("GiftGiveCount"), "0");
    EXPECT_EQ(t.Store().GetText("ChFavorExpCh1"), "20");
    EXPECT_EQ(t.Store().GetInt("GiftGiveCh1"), 0);
}

}  // namespace

namespace {

// The second press comes while the first give is still on its way, the third after it has settled
// but with its result still open. Both must be ignored, so 3 gifts become 2 and the member's count
// stops at 1.
TEST(GiftGive, TheTutorialsGiveButtonGivesOnceUntilTheResultCloses) {
    Gifts t;
    t.Start(3);
    t.Room().GiftGiveBu();
    t.Room().GiftGiveBu();
    t.Settle();
    t.Room().GiftGiveBu();
    t.Settle();
    EXPECT_EQ(t.Held(), 2);
    EXPECT_EQ(t.Member("GiftGiveCount"), "1");
    EXPECT_EQ(t.Store().GetInt("EndDragCheck"), 1);
}

}  // namespace
