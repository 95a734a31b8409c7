/*
 * Plans rewards from item lists, sends each plan to the test service as one write, and compares
 * the service's cell with its mirror in the local store. The order is fixed: Plan sorts the items
 * into steps, ToWrite turns the plan into a write, the client sends it, and Applied raises the
 * mirror once a successful reply is in. Plans that come out empty stop before the send. Each case
 * builds its own world, so no count carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include "game/RewardGrant.h"
#include "home/RewardsWorld.h"

namespace {

using home_test::RewardsWorld;

// Sends a grant alone and applies it to the mirror on success.
backend::Reply Grant(RewardsWorld& w, const std::vector<RewardItem>& items) {
    RewardGrant g = RewardGrant::Plan(items);
    // An empty plan ends here with a failed reply made on the spot, so a refused reward reaches
    // neither the service nor the mirror.
    if (g.Empty()) return backend::Reply::Failure("400", "Nothing", "nothing to grant");
    backend::Reply r = w.W().Client().SendSync(g.ToWrite());
    // The mirror moves only after success; raising it on a failed send would leave the local count
    // above the service's.
    if (r.IsSuccess()) g.Applied(r);
    return r;
}

// A null table marks a case that must grant nothing. Its localKey is still needed, because the
// test reads that key before and after to show that it did not move; column and audit are not read
// then.
struct GrantCase {
    const char* name;
    std::vector<RewardItem> items;
    const char* table;  // the cell that rises; none: nothing is granted
    const char* column;
    int rise;
    const char* localKey;  // its mirror
    const char* audit;     // log type of the audit row
};

TEST(RewardGrant, EachRewardLandsOnItsOwnCellAndMirror) {
    // Cell and mirror names can differ: StoryKey is mirrored as StoryKeyCount, and a gift as its
    // ID followed by Count. Two items for one cell are summed, 100 + 50 = 150, and still leave a
    // single audit row.
    const GrantCase cases[] = {
        {"gem", {{"Gem", "Normal", 300}}, "ResourceInform", "Gem", 300, "Gem", "BuyInform"},
        {"heart", {{"Heart", "Normal", 4}}, "ContentInform", "Heart", 4, "Heart", "BuyInform"},
        {"story key",
         {{"StoryKey", "StoryKey", 2}},
         "ContentInform",
         "StoryKey",
         2,
         "StoryKeyCount",
         "BuyInform"},
        {"story key as a normal mail",
         {{"StoryKey", "Normal", 1}},
         "ContentInform",
         "StoryKey",
         1,
         "StoryKeyCount",
         "BuyInform"},
        {"new gift row",
         {{"Item_Gift_Doll_01", "Gift", 3}},
         "GiftList",
         "GiftCount",
         3,
         "Item_Gift_Doll_01Count",
         "GiftList"},
        {"two gems merge",
         {{"Gem", "Normal", 100}, {"Gem", "Normal", 50}},
         "ResourceInform",
         "Gem",
         150,
         "Gem",
         "BuyInform"},
        {"a content key is no reward",
         {{"ContentIndate", "Normal", 5}},
         nullptr,
         nullptr,
         0,
         "ContentIndate",
         nullptr},
        {"a tutorial step is no reward",
         {{"TutoStep", "Normal", 5}},
         nullptr,
         nullptr,
         0,
         "TutoStep",
         nullptr},
        {"unknown ID", {{"NoSuchThing", "Normal", 5}}, nullptr, nullptr, 0, "NoSuchThing", nullptr},
        {"cash is no column", {{"Cash", "Normal", 5}}, nullptr, nullptr, 0, "Cash", nullptr},
        {"unknown gift",
         {{"Item_Gift_None", "Gift", 1}},
         nullptr,
         nullptr,
         0,
         "Item_Gift_NoneCount",
         nullptr},
        {"negative count", {{"Gem", "Normal", -50}}, nullptr, nullptr, 0, "Gem", nullptr},
    };
    for (const GrantCase& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsWorld w;
        ASSERT_TRUE(w.ok);
        // The key is read both as text and as a number, so a refused reward that changed either
        // reading would show.
        const std::string keyBefore = w.Store().GetText(c.localKey);
        const int localBefore = w.Store().GetInt(c.localKey);
        const std::int64_t gemBefore = w.Int("ResourceInform", "Gem");
        const backend::Reply r = Grant(w, c.items);
        if (c.table == nullptr) {
            EXPECT_FALSE(r.IsSuccess());
            EXPECT_EQ(w.Int("ResourceInform", "Gem"), gemBefore);
            EXPECT_EQ(w.Store().GetText(c.localKey), keyBefore);
            EXPECT_EQ(w.Store().GetInt(c.localKey), localBefore);
            EXPECT_EQ(w.Count("GiftList"), 0u);
            EXPECT_EQ(w.Service().LogRows("BuyInform").size(), 0u);
            // A refusal has to leave a trace: at least one engine log line must say that the plan
            // grants nothing.
            bool logged = false;
            for (const auto& line : w.W().Engine().Logs())
                logged = logged || line.find("grants nothing") != std::string::npos;
            EXPECT_TRUE(logged);
            continue;
        }
        ASSERT_TRUE(r.IsSuccess()) << r.Describe();
        const std::string table = c.table;
        if (table == "GiftList") {
            ASSERT_EQ(w.Count("GiftList"), 1u);
            EXPECT_EQ(w.Int("GiftList", "GiftCount"), c.rise);
            // The mirror also keeps the new row's inDate, which has to be that of the row the
            // service now holds.
            EXPECT_EQ(w.Store().GetText("Item_Gift_Doll_01Indate"),
                      backend::InDateOf(w.W().Rows("GiftList")[0]));
            // GiftTotalCount rises to 1 although three dolls came in: it counts gift rows, not
            // pieces.
            EXPECT_EQ(w.Store().GetInt("GiftTotalCount"), 1);
        } else {
            // Only ResourceInform starts from a balance, so 300 gems are expected on top of
            // gemBefore, while 4 hearts are expected as exactly 4.
            EXPECT_EQ(w.Int(table, c.column), c.rise + (table == "ResourceInform" ? gemBefore : 0));
        }
        EXPECT_EQ(w.Store().GetInt(c.localKey), localBefore + c.rise);
        EXPECT_EQ(w.Service().LogRows(c.audit).size(), 1u);
    }
}

// The first grant creates the row and the second must find it again: 2 + 3 = 5 in one row, not two
// rows of 2 and 3.
TEST(RewardGrant, ExistingGiftRowRisesByTheCount) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    ASSERT_TRUE(Grant(w, {{"Item_Gift_Flower_01", "Gift", 2}}).IsSuccess());
    ASSERT_TRUE(Grant(w, {{"Item_Gift_Flower_01", "Gift", 3}}).IsSuccess());
    ASSERT_EQ(w.Count("GiftList"), 1u);
    EXPECT_EQ(w.Int("GiftList", "GiftCount"), 5);
    EXPECT_EQ(w.Store().GetInt("Item_Gift_Flower_01Count"), 5);
}

TEST(RewardGrant, MergedGemsAreOneStep) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    RewardGrant g =
        RewardGrant::Plan({{"Gem", "Normal", 100}, {"Coin", "Normal", 7}, {"Gem", "Normal", 200}});
    ASSERT_EQ(g.Steps().size(), 1u);
    // Gem and Coin are columns of the same row, so they share one step: 100 + 200 = 300 gems
    // beside 7 coins. A plan with this single step is sent as a plain UpdateAdd.
    EXPECT_EQ(g.Steps()[0].columns, (backend::Json{{"Gem", 300}, {"Coin", 7}}));
    EXPECT_EQ(g.ToWrite().op, "UpdateAdd");
}

TEST(RewardGrant, MirrorRisesByTheCountNotFromTheCache) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    // the local count moved on since the grant was planned (another screen spent some)
    w.Store().SetInt("Gem", 1000);
    RewardGrant g = RewardGrant::Plan(RewardItem{"Gem", "Normal", 300});
    w.Store().SetInt("Gem", 400);
    backend::Reply r = w.W().Client().SendSync(g.ToWrite());
    ASSERT_TRUE(r.IsSuccess());
    g.Applied(r);
    // 400 + 300 = 700. A total worked out when the grant was planned would write 1300 and bring
    // back the gems spent since.
    EXPECT_EQ(w.Store().GetInt("Gem"), 700);
}

TEST(RewardGrant, ReSentWriteAppliesOnce) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    const std::int64_t before = w.Int("ResourceInform", "Gem");
    RewardGrant g = RewardGrant::Plan(RewardItem{"Gem", "Normal", 300});
    // The operation ID comes from the mail and its row, and both sends carry the same write, which
    // lets the service recognise the second one.
    const backend::Write write = g.ToWrite(DerivedOperationId("mail", "row-1"));
    // The service carries out the first send but its reply is lost, so the client sees a failure
    // although the gems are already there.
    w.Service().LoseNext("UpdateAdd", 1);
    EXPECT_FALSE(w.W().Client().SendSync(write).IsSuccess());
    backend::Reply again = w.W().Client().SendSync(write);
    ASSERT_TRUE(again.IsSuccess());
    g.Applied(again);
    // Applying both sends would give 600 more and two audit rows.
    EXPECT_EQ(w.Int("ResourceInform", "Gem"), before + 300);
    EXPECT_EQ(w.Logs("BuyInform", "Gem"), 1u);
    // The same parts give the same ID again, so a write rebuilt later still counts as the same
    // operation, while another row gets an ID of its own.
    EXPECT_EQ(DerivedOperationId("mail", "row-1"), write.operationId);
    EXPECT_NE(DerivedOperationId("mail", "row-2"), write.operationId);
}

}  // namespace
