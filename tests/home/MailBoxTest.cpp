/*
 * Claims mail by tapping through the home scene and compares what the service holds and logs, what
 * the store says and what the screen shows. A test puts mail on the service, loads the scene,
 * notes the balances, opens the box, arms a fault where it needs one and taps a claim. Admin posts
 * are claimed through "ReceivePost" or "ReceiveAllPosts", the player's own rows through
 * "Transaction", and one table of faults is run against all three. A new player already holds one
 * admin post of 100 gems, so the counts are one higher than the mails a test adds.
 */
#include <gtest/gtest.h>

#include <functional>

#include "home/RewardsWorld.h"

namespace {

using home_test::RewardsWorld;

// Taken from the service's clock, which the tests' posts are measured against, and far enough
// ahead that no wait in a test lets a post run out.
std::chrono::system_clock::time_point Later(RewardsWorld& w) {
    return w.Service().Now() + std::chrono::hours(72);
}

// Needs the scene loaded. An assertion that fails in here leaves only this helper, and the calling
// test goes on.
void OpenMail(RewardsWorld& w) {
    ASSERT_TRUE(w.W().Tap("Canvas/HomeMenu/PostBu"));
    w.Settle(5);
}

// The claim control of the mail with that row key.
std::string ClaimOf(RewardsWorld& w, const std::string& key) {
    // The control is named after the mail's place in the list: the second mail gives
    // "Post1/ClaimButton". The path holds only while the list stays as it is, so it has to be
    // taken after the box is open. An unknown key gives a path that matches no button.
    const auto& rows = w.Mail().tableData;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].indateData == key) return "Post" + std::to_string(i) + "/ClaimButton";
    return "no row " + key;
}

// Keeps the order of the list, so comparing with a vector checks the order of the mails as well.
std::vector<std::string> Titles(RewardsWorld& w) {
    std::vector<std::string> out;
    for (const auto& d : w.Mail().tableData) out.push_back(d.postTitle);
    return out;
}

TEST(MailBox, ListsAdminPostsAndOwnRows) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    w.Service().PostAdminMail("두 번째", "", "Normal", "Coin", 10, Later(w));
    w.Service().PostAdminMail("세 번째", "", "Gift", "Item_Gift_Doll_01", 1, Later(w));
    w.OwnMail("Gem", 5, 3600);
    w.OwnMail("Coin", 5, 7200);
    w.Load();
    OpenMail(w);
    EXPECT_TRUE(w.W().IsActive("Canvas/PostGroupList"));
    // the counter counts every mail listed, own rows too
    EXPECT_EQ(w.W().TextOf("Canvas/PostGroupList/PostCountTx"), "(5 / 50)");
    EXPECT_EQ(w.Mail().tableData.size(), 5u);
    w.W().Back();
    EXPECT_FALSE(w.W().IsActive("Canvas/PostGroupList"));
}

TEST(MailBox, ExpiredOwnRowsGoOnceTheListIsBuilt) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    // The last argument moves the expiry in seconds: the row at -1 has to go, the row at 0 has to
    // stay.
    w.OwnMail("Gem", 5, -1);
    w.OwnMail("Coin", 7, 0);
    w.Load();
    OpenMail(w);
    const auto rows = w.W().Rows("PostInform");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(backend::TextOf(rows[0], "ItemID"), "Coin");
    // The mail that stays must be on the list too, not just in the table. The new player's post
    // pays gems, so counting "Coin" finds the own row alone.
    std::size_t own = 0;
    for (const auto& d : w.Mail().tableData) own += d.itemIDData == "Coin" ? 1 : 0;
    EXPECT_EQ(own, 1u);
}

TEST(MailBox, NoExpiredRowNoTransaction) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    w.OwnMail("Gem", 5, 60);
    w.Load();
    // The fault serves as a trap for the first transaction. If it is still listed after the box
    // has opened, none was sent.
    w.Service().FailNext("Transaction", 1, "500");
    OpenMail(w);
    EXPECT_NE(w.Service().DescribeFaults().find("Transaction"), std::string::npos);
    EXPECT_EQ(w.Count("PostInform"), 1u);
}

TEST(MailBox, OwnMailClaimsDeleteAndGrantTogether) {
    // Table and store can use different names for one balance: the story keys are "StoryKey" on
    // the service and "StoryKeyCount" in the store.
    struct Case {
        const char* name;
        const char* item;
        const char* table;
        const char* column;
        const char* localKey;
    };
    const Case cases[] = {
        {"gem", "Gem", "ResourceInform", "Gem", "Gem"},
        {"story key", "StoryKey", "ContentInform", "StoryKey", "StoryKeyCount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsWorld w;
        ASSERT_TRUE(w.ok);
        const std::string key = w.OwnMail(c.item, 4, 3600);
        w.Load();
        // Read before the claim, so the test checks the rise of 4 and needs no knowledge of a new
        // player's starting amounts.
        const std::int64_t before = w.Int(c.table, c.column);
        const int localBefore = w.Store().GetInt(c.localKey);
        OpenMail(w);
        // a double tap: the second is ignored, and could not pay twice anyway
        const std::string claim = ClaimOf(w, key);
        // Both taps come before Settle, so the second arrives while the first claim is still under
        // way.
        EXPECT_TRUE(w.W().Engine().Tap(claim));
        EXPECT_TRUE(w.W().Engine().Tap(claim));
        w.Settle();
        EXPECT_EQ(w.Int(c.table, c.column), before + 4);
        EXPECT_EQ(w.Store().GetInt(c.localKey), localBefore + 4);
        EXPECT_EQ(w.Count("PostInform"), 0u);
        EXPECT_EQ(w.Logs("BuyInform", c.item), 2u);  // the grant and the delete
        EXPECT_TRUE(w.W().IsActive("Canvas/PopupParent/RewardPopUp"));
        EXPECT_EQ(w.W().TextOf("Canvas/PopupParent/RewardPopUp/Window/CountTx"), "4");
        EXPECT_EQ(w.Mail().tableData.size(), 1u);  // the admin post stays
        w.W().Back();
        EXPECT_EQ(w.W().Find("Canvas/PopupParent/RewardPopUp"), nullptr);
    }
}

TEST(MailBox, LostReplyOfAClaimGrantsOnce) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    const std::string key = w.OwnMail("Gem", 300, 3600);
    w.Load();
    const std::int64_t before = w.Int("ResourceInform", "Gem");
    OpenMail(w);
    // The transaction is carried out but its answer is lost, so the client sends it again. The
    // balance must rise by 300 and not by 600.
    w.Service().LoseNext("Transaction", 1);
    ASSERT_TRUE(w.W().Tap(ClaimOf(w, key)));
    w.Settle(40);
    EXPECT_EQ(w.Int("ResourceInform", "Gem"), before + 300);
    EXPECT_EQ(w.Store().GetInt("Gem"), int(before) + 300);
    EXPECT_EQ(w.Logs("BuyInform", "Gem"), 3u);  // one grant; the delete's two answers
    // The log also holds the delete's rows, so the grants are picked out by their "Get" action.
    std::size_t gets = 0;
    for (const auto& row : w.Service().LogRows("BuyInform"))
        gets += backend::TextOf(row, "Action") == "Get" ? 1 : 0;
    EXPECT_EQ(gets, 1u);
    EXPECT_EQ(w.Count("PostInform"), 0u);
}

TEST(MailBox, AdminPostClaimGrantsAndLeavesTheList) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    w.Load();
    const std::int64_t before = w.Int("ResourceInform", "Gem");
    OpenMail(w);
    // Makes sure that the post is alone on the list, which is why the tap below can use the fixed
    // name "Post0".
    ASSERT_EQ(Titles(w), std::vector<std::string>{"오픈 기념 선물"});
    ASSERT_TRUE(w.W().Tap("Post0/ClaimButton"));
    w.Settle();
    EXPECT_EQ(w.Int("ResourceInform", "Gem"), before + 100);
    EXPECT_TRUE(w.Mail().tableData.empty());
    EXPECT_EQ(w.W().TextOf("Canvas/PopupParent/RewardPopUp/Window/NameTx"), "다이아");
}

const std::string kPopup = "Canvas/PopupParent/RewardPopUp/Window/";

// The failures a claim's write meets, each armed before the claim. Every one ends with the claim
// landed once: a lost or late reply gets its first reply again, a failure goes again.
struct ClaimFault {
    const char* name;
    // Takes the name of the service call, so one table serves the single claim, the claim of an
    // own mail and the claim of all posts.
    std::function<void(RewardsWorld&, const std::string& op)> arm;
    bool retryPopup;  // three failures: the retry popup offers the claim again
};

// The first entry arms nothing and gives the plain result that the others must match. A single
// "500" is retried without the player noticing, three in a row bring up the retry popup.
const ClaimFault kClaimFaults[] = {
    {"answered", [](RewardsWorld&, const std::string&) {}, false},
    {"reply lost", [](RewardsWorld& w, const std::string& op) { w.Service().LoseNext(op, 1); },
     false},
    {"reply later than the time-out",
     [](RewardsWorld& w, const std::string& op) {
         // Measured from the client's own time-out, so the reply comes too late whatever that is
         // set to.
         w.Service().DelayNext(1, 0, w.W().Client().Timeout() + 5, op);
     },
     false},
    {"no reply", [](RewardsWorld& w, const std::string& op) { w.Service().FailNext(op, 1, "0"); },
     false},
    {"service failure",
     [](RewardsWorld& w, const std::string& op) { w.Service().FailNext(op, 1, "500"); }, false},
    {"three service failures",
     [](RewardsWorld& w, const std::string& op) { w.Service().FailNext(op, 3, "500"); }, true},
};

// Runs the world through a claim's failures: the time-out, the silent retries, the retry popup.
void SettleClaim(RewardsWorld& w, const ClaimFault& f) {
    // Long enough for the slowest entry, whose reply comes 5 s after the time-out.
    w.W().Seconds(w.W().Client().Timeout() + 10);
    if (f.retryPopup) {
        // No reward may show before a claim has landed. The three failures are used up by then, so
        // the claim sent by the confirm button goes through.
        EXPECT_FALSE(w.W().IsActive("Canvas/PopupParent/RewardPopUp"));
        ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"));
        w.Settle();
    }
    // A fault still listed was never met, and the case would have proved nothing. The test for own
    // mail repeats this check for "Transaction", which this line does not look for.
    EXPECT_EQ(w.Service().DescribeFaults().find("ReceivePost"), std::string::npos)
        << w.Service().DescribeFaults();
}

TEST(MailBox, AdminPostClaimLandsOnceThroughEveryFailure) {
    for (const ClaimFault& f : kClaimFaults) {
        SCOPED_TRACE(f.name);
        RewardsWorld w;
        ASSERT_TRUE(w.ok);
        const std::string key =
            w.Service().PostAdminMail("운영팀 선물", "", "Normal", "Gem", 300, Later(w));
        w.Load();
        const std::int64_t gem = w.Int("ResourceInform", "Gem");
        OpenMail(w);
        EXPECT_EQ(w.W().TextOf("Canvas/PostGroupList/PostCountTx"), "(2 / 50)");
        f.arm(w, "ReceivePost");
        ASSERT_TRUE(w.W().Tap(ClaimOf(w, key)));
        SettleClaim(w, f);
        EXPECT_EQ(w.Int("ResourceInform", "Gem"), gem + 300);
        EXPECT_EQ(w.Store().GetInt("Gem"), int(gem) + 300);
        // One row is enough here: claiming an admin post logs only its grant, while an own mail's
        // delete is logged as well.
        EXPECT_EQ(w.Logs("BuyInform", "Gem"), 1u);
        EXPECT_EQ(w.W().TextOf(kPopup + "NameTx"), "다이아");
        EXPECT_EQ(w.W().TextOf(kPopup + "CountTx"), "300");
        // Formatted with culture::FormatCount so that the text carries the same digit grouping as
        // the bar, and computed from the service's balance, not the store's.
        EXPECT_EQ(w.W().TextOf("Canvas/TopBar/GemTx"), culture::FormatCount(gem + 300));
        // the post left the list once its grant landed, and only then
        EXPECT_EQ(Titles(w), std::vector<std::string>{"오픈 기념 선물"});
        EXPECT_EQ(w.W().TextOf("Canvas/PostGroupList/PostCountTx"), "(1 / 50)");
        // the back key closes the popup, then the box, and asks nothing about quitting
        w.W().Back();
        w.Settle(2);
        EXPECT_EQ(w.W().Find("Canvas/PopupParent/RewardPopUp"), nullptr);
        EXPECT_EQ(w.W().Find("Canvas/PopupParent/ExitPopUp"), nullptr);
        EXPECT_TRUE(w.W().IsActive("Canvas/PostGroupList"));
        w.W().Back();
        w.Settle(2);
        EXPECT_FALSE(w.W().IsActive("Canvas/PostGroupList"));
        EXPECT_EQ(w.W().Find("Canvas/PopupParent/ExitPopUp"), nullptr);
    }
}

// A mail of the player's own goes the same road: its delete and its grant land once, whatever
// became of the first reply, and the mail leaves the list only then.
TEST(MailBox, OwnMailClaimLandsOnceThroughEveryFailure) {
    for (const ClaimFault& f : kClaimFaults) {
        SCOPED_TRACE(f.name);
        RewardsWorld w;
        ASSERT_TRUE(w.ok);
        const std::string key = w.OwnMail("Gem", 300, 3600);
        w.Load();
        const std::int64_t gem = w.Int("ResourceInform", "Gem");
        OpenMail(w);
        EXPECT_EQ(w.W().TextOf("Canvas/PostGroupList/PostCountTx"), "(2 / 50)");
        f.arm(w, "Transaction");
        ASSERT_TRUE(w.W().Tap(ClaimOf(w, key)));
        SettleClaim(w, f);
        EXPECT_EQ(w.Service().DescribeFaults().find("Transaction"), std::string::npos)
            << w.Service().DescribeFaults();
        EXPECT_EQ(w.Int("ResourceInform", "Gem"), gem + 300);
        EXPECT_EQ(w.Store().GetInt("Gem"), int(gem) + 300);
        // The total number of log rows depends on the fault, as a repeated delete is logged again.
        // The number of grants must be 1 in every case.
        std::size_t gets = 0;
        for (const auto& row : w.Service().LogRows("BuyInform"))
            gets += backend::TextOf(row, "Action") == "Get" ? 1 : 0;
        EXPECT_EQ(gets, 1u);
        EXPECT_EQ(w.Count("PostInform"), 0u);
        EXPECT_EQ(w.W().TextOf(kPopup + "CountTx"), "300");
        EXPECT_EQ(w.W().TextOf("Canvas/TopBar/GemTx"), culture::FormatCount(gem + 300));
        EXPECT_EQ(Titles(w), std::vector<std::string>{"오픈 기념 선물"});
        EXPECT_EQ(w.W().TextOf("Canvas/PostGroupList/PostCountTx"), "(1 / 50)");
    }
}

TEST(MailBox, RefusedAdminPostClaimKeepsThePost) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    w.Load();
    // the grant's row is gone: the service refuses the claim as a whole
    w.Store().SetText("ResourceIndate", "no-such-row");
    OpenMail(w);
    ASSERT_TRUE(w.W().Tap("Post0/ClaimButton"));
    w.Settle();
    // The refused post stays on the list, and neither a reward nor a log row appears for it.
    EXPECT_EQ(Titles(w), std::vector<std::string>{"오픈 기념 선물"});
    EXPECT_EQ(w.W().Find("Canvas/PopupParent/RewardPopUp"), nullptr);
    // A refusal is handled differently from a "500": trying again could not help, so the retry
    // popup stays away.
    EXPECT_EQ(w.W().Find("Canvas/PopupParent/InfoPopUp"), nullptr);  // nothing to retry
    EXPECT_EQ(w.Logs("BuyInform", "Gem"), 0u);
}

TEST(MailBox, ReceiveAllPaysEachPostOnceAndShowsWhatTheServiceHolds) {
    for (const ClaimFault& f : kClaimFaults) {
        SCOPED_TRACE(f.name);
        RewardsWorld w;
        ASSERT_TRUE(w.ok);
        // Each post pays into a different balance, so a reward paid twice or left out shows up in
        // its own check. The unknown item and the own mail are there to be left behind.
        w.Service().PostAdminMail("코인", "", "Normal", "Coin", 50, Later(w));
        w.Service().PostAdminMail("열쇠", "", "Normal", "StoryKey", 2, Later(w));
        w.Service().PostAdminMail("인형", "", "Gift", "Item_Gift_Doll_01", 3, Later(w));
        w.Service().PostAdminMail("모르는 상품", "", "Normal", "NoSuchItem", 1, Later(w));
        w.OwnMail("Coin", 7, 3600);
        w.Load();
        const std::int64_t gem = w.Int("ResourceInform", "Gem"),
                           coin = w.Int("ResourceInform", "Coin"),
                           key = w.Int("ContentInform", "StoryKey");
        OpenMail(w);
        EXPECT_EQ(w.W().TextOf("Canvas/PostGroupList/PostCountTx"), "(6 / 50)");
        f.arm(w, "ReceiveAllPosts");
        ASSERT_TRUE(w.W().Tap("Canvas/PostGroupList/ReceiveAllButton"));
        w.W().Seconds(w.W().Client().Timeout() + 10);
        if (f.retryPopup) {
            ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"));
            w.Settle();
        }
        EXPECT_EQ(w.Int("ResourceInform", "Gem"), gem + 100);
        // 50 and not 57: the own mail of 7 coins is not part of claiming all posts.
        EXPECT_EQ(w.Int("ResourceInform", "Coin"), coin + 50);
        EXPECT_EQ(w.Int("ContentInform", "StoryKey"), key + 2);
        EXPECT_EQ(w.Int("GiftList", "GiftCount"), 3);
        // the top bar shows the service's amounts
        EXPECT_EQ(w.W().TextOf("Canvas/TopBar/CoinTx"), culture::FormatCount(coin + 50));
        EXPECT_EQ(w.W().TextOf("Canvas/TopBar/GemTx"), culture::FormatCount(gem + 100));
        // the own mail and the post nothing can grant stay, and the counter counts them
        EXPECT_EQ(Titles(w), (std::vector<std::string>{"선물", "모르는 상품"}));
        EXPECT_EQ(w.W().TextOf("Canvas/PostGroupList/PostCountTx"), "(2 / 50)");
        // one reward popup per reward, the next after the last is closed
        std::vector<std::string> shown;
        // Six rounds are more than the four rewards expected, so a surplus popup is still
        // recorded, while a popup that never closes cannot keep the loop running.
        for (int i = 0; i < 6 && w.W().Find("Canvas/PopupParent/RewardPopUp"); ++i) {
            shown.push_back(w.W().TextOf(kPopup + "CountTx"));
            ASSERT_TRUE(w.W().Tap(kPopup + "OkButton"));
            w.Settle(2);
        }
        // The new player's 100 gems come first, then the posts in the order they were sent. The
        // unknown item gets no popup.
        EXPECT_EQ(shown, (std::vector<std::string>{"100", "50", "2", "3"}));
    }
}

}  // namespace
