// The fandom panel's three actions on the game's own home scene: each one transaction, its
// mirrors and reports after the success only, a refusal applying nothing, a lost reply once.
#include <chrono>
#include <ostream>

#include "fandom/FandomRules.h"
#include "fandom/FandomWorld.h"
#include "story/AlbumStoryManager.h"
#include "support/ServiceCalls.h"
#include "ui/UiKit.h"

namespace {

using fandom_test::FandomWorld;
using fandom_test::kPanel;
using fandom_test::kPopups;
using std::chrono::minutes;
using support::ServiceCalls;

const std::string kMeet = std::string(kPanel) + "FandomStartBu";
const std::string kPromote = std::string(kPanel) + "PromotionBu";
const std::string kTouch = std::string(kPopups) + "PromotionPopUp/TouchBu";

// ---- Meeting ------------------------------------------------------------------------------------

TEST(FandomMeeting, SpendsGrantsAndCountsInOneWrite) {
    // count is the VisitCount before the meeting, and restamped says whether VisitCountTime must
    // change. Leaving the cap of 3 starts a new countdown, so the stamp moves. Below the cap a
    // countdown is already running and its stamp must survive, or the player would lose the time
    // waited so far.
    struct Case {
        const char* what;
        int count;
        bool lost;
        bool restamped;
    };
    const Case cases[] = {
        {"from the cap: the stamp moves", 3, false, true},
        {"below the cap: the stamp stays", 2, false, false},
        {"reply lost: once", 3, true, true},
    };
    for (const Case& c : cases) {
        FandomWorld t;
        // A stamp one minute old differs from one written now, which the text comparison below
        // relies on, and it is too recent to earn a charge back.
        const std::string stamp = t.StampAgo(minutes(1));
        t.SetContent({{"VisitCount", c.count}, {"VisitCountTime", stamp}});
        t.Open();
        // Armed after Open so that it hits the meeting's own transaction and not a call made while
        // the scene loads. The service carries out the write and the reply goes missing, so a
        // blind resend would show up below as a second item or a count of c.count - 2.
        if (c.lost) t.world->Service().LoseNext("Transaction", 1);
        ASSERT_TRUE(t.Tap(kMeet)) << c.what;
        EXPECT_EQ(t.ContentInt("VisitCount"), c.count - 1) << c.what;
        EXPECT_EQ(backend::TextOf(t.Content(), "VisitCountTime") != stamp, c.restamped) << c.what;
        EXPECT_EQ(t.ItemSum(), 1) << c.what;
        EXPECT_EQ(t.MemberSum("MeetCount"), 1) << c.what;
        EXPECT_EQ(t.QuestCount("Daily_Mission_10"), 1) << c.what;
        EXPECT_EQ(t.QuestCount("Main_PdFandom"), 1) << c.what;
        // The item and the member are drawn, so the test reads the draws back from the panel and
        // checks the mirrors under those keys.
        const std::string item = t.m->itemName;
        EXPECT_EQ(t.Store().GetInt(item), 1) << c.what;
        EXPECT_EQ(t.Store().GetInt("MeetCountCh" + std::to_string(t.m->randomSu)), 1) << c.what;
        EXPECT_EQ(t.Store().GetText("CameraKey"), "PdFandom") << c.what;
        EXPECT_EQ(t.Store().GetInt("SetNum"), 2) << c.what;
        // The service and the mirrors are already checked at this point. The reward popup and the
        // redrawn charge text come once the meeting has been played through.
        t.MeetThrough();
        EXPECT_EQ(t.Text(std::string(kPopups) + "FandomRewardPopUp/Window/CountTx"), "1");
        EXPECT_EQ(t.Panel("VisitTx"), std::to_string(c.count - 1) + "/3") << c.what;
        EXPECT_FALSE(t.m->ActionPending()) << c.what;
    }
}

// With no charge left both actions stop before any write. TempContentKey tells the refill popup
// what to refill, so it shows that the refill was asked for.
TEST(FandomMeeting, NoChargeOpensTheRefillAndSendsNothing) {
    FandomWorld t;
    t.SetContent({{"VisitCount", 0}, {"VisitCountTime", t.StampAgo(minutes(1))}});
    t.Open();
    ASSERT_TRUE(t.Tap(kMeet));
    EXPECT_EQ(t.Store().GetText("TempContentKey"), "VisitCount") << "the visits' refill";
    EXPECT_FALSE(t.m->ActionPending());
    EXPECT_FALSE(t.m->startCheck);
    EXPECT_EQ(t.ItemSum(), 0);
    EXPECT_EQ(t.MemberSum("MeetCount"), 0);
    // the same for the promotion, once the refill offer is closed
    t.world->Frames(3);
    ASSERT_TRUE(t.Tap(std::string(kPopups) + "GemRefillPopUp/Window/CloseBu"));
    // The meeting left this key set. Without the delete, the check after the promotion would pass
    // on the old value.
    t.Store().DeleteKey("TempContentKey");
    ASSERT_TRUE(t.Tap(kPromote));
    EXPECT_EQ(t.Store().GetText("TempContentKey"), "VisitCount");
    EXPECT_FALSE(t.m->promotionCheck);
    EXPECT_EQ(t.world->Find(std::string(kPopups) + "PromotionPopUp"), nullptr);
}

// The panel still believes it has its 3 charges, so the tap gets past the local check and the
// transaction itself has to refuse. Item, meeting count and quest progress share that write, so
// none of them may change.
TEST(FandomMeeting, ChargesSpentElsewhereRefuseTheWrite) {
    FandomWorld t;
    t.Open();
    // spent after the read (stamped now, so the redraw earns nothing back)
    t.SetContent({{"VisitCount", 0}, {"VisitCountTime", t.StampAgo(minutes(0))}});
    ASSERT_TRUE(t.Tap(kMeet));
    EXPECT_EQ(t.ContentInt("VisitCount"), 0);
    EXPECT_EQ(t.ItemSum(), 0);
    EXPECT_EQ(t.MemberSum("MeetCount"), 0);
    EXPECT_EQ(t.QuestCount("Daily_Mission_10"), 0);
    EXPECT_FALSE(t.m->startCheck);
    EXPECT_FALSE(t.m->ActionPending());
    EXPECT_EQ(t.m->VisitCount(), 0);  // redrawn from the service
    // The mirrors must stay at zero too, because they are written after a success and not ahead of
    // it.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(t.Store().GetInt("Item_Fandom_" + std::to_string(k)), 0);
}

TEST(FandomMeeting, TheThirdMeetingOffersTheMembersStory) {
    FandomWorld t;
    // The member is drawn at random, so each of the five starts at two meetings and whichever
    // comes up reaches the third.
    for (int n = 1; n <= 5; ++n) t.Store().SetInt("MeetCountCh" + std::to_string(n), 2);
    t.Open();
    ASSERT_TRUE(t.Tap(kMeet));
    const int member = t.m->randomSu;
    // A member number below 1 would make the story key below meaningless, so the test stops here.
    ASSERT_GE(member, 1);
    t.MeetThrough();
    t.world->Back();
    t.Settle();
    // The third meeting gives the second story: for member 4 the key is Dialogue_Meet_Ch4_02, and
    // the title carries the same 2.
    const std::string key = "Dialogue_Meet_Ch" + std::to_string(member) + "_02";
    ASSERT_NE(t.m->miniStoryObj, nullptr);
    EXPECT_EQ(t.Store().GetText("MiniStoryKey"), key);
    EXPECT_EQ(t.Text(std::string(kPopups) + "FandomStoryPopUp/Window/TitleTx").find("만남 2") !=
                  std::string::npos,
              true);
    t.world->Back();
    t.Settle();
    // the member's mini story plays; a skip ends it
    ASSERT_TRUE(t.world->IsActive("Canvas/MiniStoryGroup"));
    const auto* mini = t.world->Find("AlbumStoryManager")->Get<AlbumStoryManager>();
    ASSERT_FALSE(mini->dialIDData.empty());
    // The lines of a story are numbered under its key, so the first one to play ends in _02_01.
    EXPECT_EQ(mini->dialIDData.front(), key + "_01");
    ASSERT_TRUE(t.Tap("Canvas/MiniStoryGroup/SkipBu"));
    // a fourth meeting has no story row: the item popup is the end
    for (int n = 1; n <= 5; ++n) t.Store().SetInt("MeetCountCh" + std::to_string(n), 3);
    ASSERT_TRUE(t.Tap(kMeet));
    t.MeetThrough();
    t.world->Back();
    t.Settle();
    EXPECT_EQ(t.m->miniStoryObj, nullptr);
}

// ---- Promotion ----------------------------------------------------------------------------------

TEST(FandomPromotion, DrawBands) {
    // roll runs up to 1000 and grade goes from 0, the most common, to 3, the rarest.
    struct Case {
        int level, roll, grade;
    };
    // The pairs sit on both sides of a boundary. At level 9 grade 1 starts at 760, grade 2 at 910
    // and grade 3 at 985. At level 10 grade 1 already starts at 610, and at level 50 the three
    // boundaries are 520, 820 and 970. A level of 0 must still find a band.
    const Case cases[] = {{9, 759, 0},  {9, 760, 1},  {9, 909, 1},  {9, 910, 2},
                          {9, 984, 2},  {9, 985, 3},  {10, 609, 0}, {10, 610, 1},
                          {50, 519, 0}, {50, 520, 1}, {50, 819, 1}, {50, 820, 2},
                          {50, 969, 2}, {50, 970, 3}, {1, 1, 0},    {0, 1000, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(fandom::GradeOf(fandom::DrawBandOf(c.level), c.roll), c.grade)
            << c.level << " " << c.roll;
    EXPECT_EQ(fandom::DrawBandOf(19).draws, 5);
    EXPECT_EQ(fandom::DrawBandOf(20).draws, 10);
    EXPECT_EQ(fandom::DrawBandOf(40).draws, 20);
    int r = 0;
    // The scripted roll rises by 100 per draw, so the ten draws are 100, 200 and so on to 1000. In
    // this band 100 to 600 give grade 0, 700 to 900 give grade 1 and 1000 gives grade 3, while no
    // roll lands in grade 2.
    const auto counts = fandom::DrawGrades(fandom::DrawBandOf(20), [&r] { return r += 100; });
    EXPECT_EQ(counts, (std::array<int, 4>{6, 3, 0, 1}));  // 100..1000
}

TEST(FandomPromotion, TenTapsFillTheGaugeAndTheEventCloses) {
    FandomWorld t;
    t.Open();
    ASSERT_TRUE(t.Tap(kPromote));
    ASSERT_NE(t.m->promotionObj, nullptr);
    EXPECT_EQ(t.ContentInt("VisitCount"), 2);
    EXPECT_EQ(t.QuestCount("Daily_Mission_10"), 1);
    const int granted = int(t.ItemSum());
    EXPECT_EQ(granted, 5);  // level 1: five draws
    const int tickets = int(backend::IntOf(t.Resource(), "Item_CostumeTr_P"));
    // The number of tickets is drawn, so the test checks the range and keeps the value to compare
    // with the popup and the mirror later.
    EXPECT_GE(tickets, 1);
    EXPECT_LE(tickets, 3);
    // The four keys hold how many draws fell into each grade, so together they must add up to the
    // five draws.
    int stored = 0;
    for (const char* key : {"FCount", "BCount", "ACount", "SCount"})
        stored += t.Store().GetInt(key);
    EXPECT_EQ(stored, 5);

    // These taps go through world->Tap so that the frames can be counted exactly. No frames are
    // added after the tenth tap inside the loop, because the half second is measured from there.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(t.world->Tap(kTouch));  // the tap and its frame
        if (i < 9) t.world->Frames(3);
    }
    t.world->Frames(3);
    // the eleventh tap changes the icon and the line, and does not restart the gauge
    ASSERT_TRUE(t.world->Tap(kTouch));
    // Three frames, one for the eleventh tap and these eleven make 15. Had the eleventh tap
    // restarted the wait, closing would begin four frames later and the check after the next frame
    // would fail.
    t.world->Frames(11);  // 15 frames after the tenth tap
    EXPECT_FALSE(t.m->Closing());
    t.world->Frames(1);  // 16 frames of 1/32 s: half a second
    EXPECT_TRUE(t.m->Closing());
    t.world->Seconds(0.6);
    // The gauge and the texts are picked by position: image 2 is the gauge, text 0 the percentage
    // and text 1 the line. They have to be read now, since the popup is gone once the closing has
    // run.
    EXPECT_FLOAT_EQ(ui::ImagesOf(t.m->promotionObj)[2]->fillAmount, 1.0f);
    EXPECT_EQ(ui::TextsOf(t.m->promotionObj)[0]->text, "100%");
    EXPECT_FALSE(ui::TextsOf(t.m->promotionObj)[1]->text.empty());
    // closing: the ticket popup, then the counts go up to what the service holds
    t.world->Seconds(7);
    t.Settle();
    EXPECT_EQ(t.m->promotionObj, nullptr);
    ASSERT_NE(t.m->rewardObj, nullptr);
    EXPECT_EQ(t.Text(std::string(kPopups) + "FandomRewardPopUp/Window/CountTx"),
              std::to_string(tickets));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(t.Panel("ItemBu" + std::to_string(k) + "/CountTx"),
                  "x" + std::to_string(t.Item(k)))
            << k;
    // The counts per grade are working values of one promotion and are removed at its end, so that
    // they do not carry over into the next one.
    for (const char* key : {"FCount", "BCount", "ACount", "SCount"})
        EXPECT_FALSE(t.Store().HasKey(key));
    EXPECT_FALSE(t.m->promotionCheck);
    EXPECT_EQ(t.Store().GetInt("Item_CostumeTr_P"), tickets);
}

// The write lands but its reply is lost. The promotion must still recognise it as done: one
// charge, five items, one quest step, and the popup opens as usual.
TEST(FandomPromotion, ReplyLostGrantsOnce) {
    FandomWorld t;
    t.Open();
    t.world->Service().LoseNext("Transaction", 1);
    ASSERT_TRUE(t.Tap(kPromote));
    EXPECT_EQ(t.ContentInt("VisitCount"), 2);
    EXPECT_EQ(t.ItemSum(), 5);
    EXPECT_EQ(t.QuestCount("Daily_Mission_10"), 1);
    EXPECT_NE(t.m->promotionObj, nullptr);
    EXPECT_FALSE(t.m->ActionPending());
    // a second start while one runs does nothing
    t.m->FandomPromotionStart();
    t.Settle();
    EXPECT_EQ(t.ContentInt("VisitCount"), 2);
}

// ---- Both actions -------------------------------------------------------------------------------

// The quest progress rides in the action's own transaction: a busy stop on that write leaves
// nothing, and no separate report can be stopped once the action has landed.
TEST(FandomActions, QuestProgressLandsWithTheActionOnly) {
    struct Case {
        const char* what;
        // A pointer to one of the path constants above, which outlive the table.
        const std::string* button;
        const char* op;  // the call failed with a busy stop
        bool applied;
    };
    const Case cases[] = {
        {"meeting, busy on its write", &kMeet, "Transaction", false},
        {"meeting, busy on a report beside it", &kMeet, "UpdateAdd", true},
        {"promotion, busy on its write", &kPromote, "Transaction", false},
        {"promotion, busy on a report beside it", &kPromote, "UpdateAdd", true},
    };
    for (const Case& c : cases) {
        FandomWorld t;
        t.Open();
        // In the UpdateAdd rows the action is still expected to land in full, because its quest
        // progress does not go through such a call. In the Transaction rows the one failure has to
        // take the charge, the items and both quests with it.
        t.world->Service().FailNext(c.op, 1, "403");
        ASSERT_TRUE(t.Tap(*c.button)) << c.what;
        EXPECT_EQ(t.ContentInt("VisitCount"), c.applied ? 2 : 3) << c.what;
        EXPECT_EQ(t.ItemSum() > 0, c.applied) << c.what;
        EXPECT_EQ(t.QuestCount("Main_PdFandom"), c.applied ? 1 : 0) << c.what;
        EXPECT_EQ(t.QuestCount("Daily_Mission_10"), c.applied ? 1 : 0) << c.what;
    }
}

// A meeting's story key bonus is a step of the meeting's write: a busy stop on any write beside
// it takes nothing, and the key the player sees is the one the service holds.
TEST(FandomMeeting, TheStoryKeyBonusLandsWithTheMeeting) {
    FandomWorld t;
    // Ten charges, well above the cap of 3, let ten meetings run without a refill.
    t.SetContent({{"VisitCount", 10}, {"VisitCountTime", t.StampAgo(minutes(1))}});
    t.Open();
    for (int i = 0; i < 10; ++i) {
        t.world->Service().FailNext("UpdateAdd", 1, "403");
        // Called on the component, so that the popups of the meeting before need not be played
        // through and closed each time.
        t.m->FandomStartBu();
        t.Settle();
        EXPECT_FALSE(t.m->ActionPending()) << i;
    }
    EXPECT_EQ(t.ContentInt("VisitCount"), 0);
    EXPECT_EQ(t.QuestCount("Main_PdFandom"), 10);
    EXPECT_GT(t.ContentInt("StoryKey"), 0) << "three meetings in ten bring a key";
    // The mirror's key is StoryKeyCount while the service's column is StoryKey. Both must hold the
    // same number.
    EXPECT_EQ(t.Store().GetInt("StoryKeyCount"), t.ContentInt("StoryKey"));
    // a busy stop on the meeting's own write takes neither the item nor a key
    const std::int64_t keys = t.ContentInt("StoryKey"), items = t.ItemSum();
    t.SetContent({{"VisitCount", 10}});
    for (int i = 0; i < 10; ++i) {
        t.world->Service().FailNext("Transaction", 1, "403");
        t.m->FandomStartBu();
        t.Settle();
    }
    EXPECT_EQ(t.ContentInt("StoryKey"), keys);
    EXPECT_EQ(t.ItemSum(), items);
}

// What the room draws depends on the game's seed and its own draws only, not on how often the
// engine's generator was drawn from before (a popup's extra frames, a blink).
struct Drawn {
    std::string item;
    int member = 0, tickets = 0;
    std::int64_t items = 0;
    bool operator==(const Drawn&) const = default;
};

// Lets a failed comparison print the drawn values. It stands in the same namespace as Drawn, where
// the test library's lookup finds it.
std::ostream& operator<<(std::ostream& o, const Drawn& d) {
    return o << d.item << " member " << d.member << " tickets " << d.tickets << " items "
             << d.items;
}

TEST(FandomActions, DrawsDoNotFollowTheEnginesGenerator) {
    // Each run builds a fresh world and takes extra draws from the engine's generator before the
    // meeting and again before the promotion, so a draw that depended on that generator would
    // differ between runs.
    auto play = [](int engineDraws) {
        FandomWorld t;
        t.Open();
        for (int i = 0; i < engineDraws; ++i) engine::Random().Range(0, 1000);
        Drawn d;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // Drawn.
        EXPECT_TRUE(t.Tap(kMeet));
        d.item = t.m->itemName;
        d.member = t.m->randomSu;
        for (int i = 0; i < engineDraws; ++i) engine::Random().Range(0, 1000);
        t.m->FandomPromotionStart();
        t.Settle();
        d.tickets = t.Store().GetInt("Item_CostumeTr_P");
        d.items = t.ItemSum();
        return d;
    };
    const Drawn clean = play(0);
    // Guards the comparison below: runs that had all failed to draw anything would be equal as
    // well.
    EXPECT_FALSE(clean.item.empty());
    for (int draws : {1, 7, 40}) EXPECT_EQ(play(draws), clean) << draws << " engine draws";
}

// ---- Items --------------------------------------------------------------------------------------

TEST(FandomItems, LevelLoop) {
    const std::vector<fandom::LevelRow> rows = {{"1", 100}, {"2", 250}, {"3", 450}, {"4", 700}};
    struct Case {
        int level, exp, levels, left;
    };
    // Each step takes the level's requirement off the experience. From level 1, 1000 - 100 - 250 -
    // 450 leaves 200, which is short of the 700 for level 4, so three levels are gained. At level
    // 4, 5000 - 700 leaves 4300, and the loop ends because there is no row for level 5.
    const Case cases[] = {
        {1, 150, 1, 50},                       // kind 2 x 3
        {1, 1000, 3, 200},                     // three levels at once
        {4, 5000, 1, 4300},                    // the last row: the surplus stays
        {1, 99, 0, 99},     {7, 500, 0, 500},  // no row
    };
    for (const Case& c : cases) {
        const fandom::LevelUp up = fandom::LevelLoop(rows, c.level, c.exp);
        EXPECT_EQ(up.levels, c.levels) << c.level << " " << c.exp;
        EXPECT_EQ(up.exp, c.left) << c.level << " " << c.exp;
    }
    // a need of 0 ends the loop
    EXPECT_EQ(fandom::LevelLoop({{"1", 100}, {"2", 0}, {"3", 10}}, 1, 500).levels, 1);
}

TEST(FandomItems, UsesRaiseLevelsAndPopularityOnce) {
    // kind and count are the items held. level and exp are what the producer row must hold
    // afterwards, and levels is the number gained from level 1. Three of kind 2 give 150
    // experience: 100 pays for level 1 and 50 stays. Five of kind 1 give 50, which is not enough
    // for a level.
    struct Case {
        const char* what;
        int kind, count, level, exp, levels;
        bool lost;
    };
    const Case cases[] = {
        {"kind 2 x 3", 2, 3, 2, 50, 1, false},
        {"three levels", 4, 2, 4, 200, 3, false},
        {"reply lost", 2, 3, 2, 50, 1, true},
        {"no level", 1, 5, 1, 50, 0, false},
    };
    for (const Case& c : cases) {
        FandomWorld t;
        t.SetResource({{"Item_Fandom_" + std::to_string(c.kind), c.count}});
        t.Open();
        // The popularity mirror and the quest may already hold something after opening, so the
        // checks below compare against these starting values.
        const int before = t.Store().GetInt("ChTotalUpPopularityCh1");
        const int reports = t.QuestCount("Achieve_FandomCheck");
        if (c.lost) t.world->Service().LoseNext("Transaction", 1);
        ASSERT_TRUE(t.Tap(std::string(kPanel) + "ItemBu" + std::to_string(c.kind))) << c.what;
        EXPECT_EQ(backend::IntOf(t.Producer(), "FandomLv"), c.level) << c.what;
        EXPECT_EQ(backend::IntOf(t.Producer(), "FandomExp"), c.exp) << c.what;
        EXPECT_EQ(t.Item(c.kind), 0) << c.what;
        // A level gives each of the five members 10 popularity, 50 together. The mirror of member
        // 1 therefore rises by 10 per level.
        EXPECT_EQ(t.MemberSum("TotalPopularity"), 50 * c.levels) << c.what;
        EXPECT_EQ(t.MemberSum("TotalUpPopularity"), 50 * c.levels) << c.what;
        // This quest counts levels gained, not uses: three levels at once add 3, and a use without
        // a level adds nothing.
        EXPECT_EQ(t.QuestCount("Achieve_FandomCheck"), reports + c.levels) << c.what;
        EXPECT_EQ(t.Store().GetInt("ChTotalUpPopularityCh1"), before + 10 * c.levels) << c.what;
        EXPECT_EQ(t.Store().GetInt("Item_Fandom_" + std::to_string(c.kind)), 0) << c.what;
        // The guard against a double use must be gone after a success, also when the reply was
        // lost or no level was gained.
        EXPECT_FALSE(t.Store().HasKey("FandomDoubleCheck")) << c.what;
        EXPECT_FALSE(t.m->ActionPending()) << c.what;
        t.world->Seconds(4);
        EXPECT_EQ(t.Panel("LvTx"), "lv. " + std::to_string(c.level)) << c.what;
        if (c.levels > 0) {
            EXPECT_EQ(t.m->lvUpCheck, true) << c.what;
            EXPECT_NE(t.world->Find(std::string(kPopups) + "FandomLvUpPopUp"), nullptr) << c.what;
        }
    }
}

// With none of the item held, the tap ends in a headline saying there is not enough. It must leave
// no guard key behind and not touch the level.
TEST(FandomItems, NothingToUseShowsTheMessage) {
    FandomWorld t;
    t.Open();
    ASSERT_TRUE(t.Tap(std::string(kPanel) + "ItemBu3"));
    EXPECT_EQ(t.Text("Canvas/HeadLineBG/HeadLineTx"), "재화가 부족합니다.");
    EXPECT_FALSE(t.Store().HasKey("FandomDoubleCheck"));
    EXPECT_EQ(backend::IntOf(t.Producer(), "FandomLv"), 1);
}

TEST(FandomItems, ASecondUseWhileWritingDoesNothing) {
    FandomWorld t;
    t.SetResource({{"Item_Fandom_2", 3}});
    t.Open();
    // Holds the transaction back so that the following taps fall while the first use is still
    // under way. They go through world->Tap, which does not wait for replies as t.Tap does.
    t.world->Service().DelayNext(1, 20, 0, "Transaction");
    ASSERT_TRUE(t.world->Tap(std::string(kPanel) + "ItemBu2"));
    t.world->Frames(2);
    EXPECT_TRUE(t.m->ActionPending());
    ASSERT_TRUE(t.world->Tap(std::string(kPanel) + "ItemBu2"));
    // The meeting is blocked by the same pending state as the items, so the charges checked at the
    // end must still be 3.
    ASSERT_TRUE(t.world->Tap(kMeet));
    t.Settle();
    EXPECT_EQ(backend::IntOf(t.Producer(), "FandomLv"), 2);
    EXPECT_EQ(backend::IntOf(t.Producer(), "FandomExp"), 50);
    EXPECT_EQ(t.MemberSum("TotalPopularity"), 50);
    EXPECT_EQ(t.ContentInt("VisitCount"), 3);
}

TEST(FandomItems, ChangedSinceTheReadRefusesTheUse) {
    // One object holds the columns changed behind the panel's back, and an empty object means that
    // row is left alone.
    struct Case {
        const char* what;
        backend::Json resource, producer;
    };
    const Case cases[] = {
        {"items spent elsewhere", {{"Item_Fandom_2", 1}}, backend::Json::object()},
        {"level raised elsewhere", backend::Json::object(), {{"FandomLv", 2}}},
    };
    for (const Case& c : cases) {
        FandomWorld t;
        t.SetResource({{"Item_Fandom_2", 3}});
        t.Open();
        const int reports = t.QuestCount("Achieve_FandomCheck");
        // Changed after Open, so the panel computes its write from old values: three items, or
        // level 1. The write is conditional on what was read, and either difference must refuse it
        // as a whole.
        if (!c.resource.empty()) t.SetResource(c.resource);
        if (!c.producer.empty()) t.SetProducer(c.producer);
        ASSERT_TRUE(t.Tap(std::string(kPanel) + "ItemBu2")) << c.what;
        EXPECT_EQ(t.Item(2), c.resource.empty() ? 3 : 1) << c.what;
        EXPECT_EQ(backend::IntOf(t.Producer(), "FandomExp"), 0) << c.what;
        EXPECT_EQ(t.MemberSum("TotalPopularity"), 0) << c.what;
        EXPECT_EQ(t.QuestCount("Achieve_FandomCheck"), reports) << c.what;
        EXPECT_FALSE(t.Store().HasKey("FandomDoubleCheck")) << c.what;
        EXPECT_FALSE(t.m->ActionPending()) << c.what;
        // redrawn from the service: the next use goes through
        ASSERT_TRUE(t.Tap(std::string(kPanel) + "ItemBu2")) << c.what;
        // One tap uses the whole stack, so both the 1 item of the first case and the 3 of the
        // second end at zero.
        EXPECT_EQ(t.Item(2), 0) << c.what;
    }
}

TEST(FandomItems, AFailedWriteIsSentAgainByItsRetryRow) {
    FandomWorld t;
    t.SetResource({{"Item_Fandom_2", 3}});
    t.Open();
    // Three failures in a row exhaust the automatic tries of this write, which brings up the popup
    // with the retry button.
    t.world->Service().FailNext("Transaction", 3, "500");
    ASSERT_TRUE(t.Tap(std::string(kPanel) + "ItemBu2"));
    // ConnectKey names the call to repeat, and the three keys after it hold its input: the level
    // and experience the use leads to (150 - 100 = 50 at level 2) and the item to spend. The
    // lower-case fandomLv and fandomExp are separate from the service's columns FandomLv and
    // FandomExp, which have not changed yet.
    EXPECT_EQ(t.Store().GetText("ConnectKey"), "FandomUpdateReady");
    EXPECT_EQ(t.Store().GetInt("fandomLv"), 2);
    EXPECT_EQ(t.Store().GetInt("fandomExp"), 50);
    EXPECT_EQ(t.Store().GetText("itemKey"), "Item_Fandom_2");
    ASSERT_NE(t.net->infoPopUp, nullptr);
    EXPECT_EQ(t.Item(2), 3);
    // The confirm button sends the stored write again. The item, the level and the popularity must
    // then show a single use, with nothing left over from the failed tries.
    t.net->ConfirmBu3();
    t.Settle();
    EXPECT_EQ(t.Item(2), 0);
    EXPECT_EQ(backend::IntOf(t.Producer(), "FandomLv"), 2);
    EXPECT_EQ(t.MemberSum("TotalPopularity"), 50);
}

}  // namespace
