// The refill popup: the item refill's slider and its one write, the day's Gem refill and its
// conditions, the daily reset, and what the popup gives back to the count's screen.
#include <gtest/gtest.h>

#include <fstream>

#include "shop/PopUpShop.h"
#include "shop/ShopWorld.h"
#include "support/ContentFolder.h"
#include "support/ServiceCalls.h"
#include "support/TempDir.h"

namespace {

using shop_test::ShopWorld;

// The shipped content with the chart ContentTime's fan-visit row replaced (empty: removed); by
// default refilled at two sand glasses a charge.
struct TwoPerCharge {
    // The copied content lives here, so each test declares this struct before the Refill that
    // reads it; locals are destroyed in reverse order and the Refill goes first.
    support::TempDir dir;
    // With the default row 10 SandGlassR buy 5 charges, and taking 3 charges costs 6 of them.
    explicit TwoPerCharge(const std::string& row = "PdFandom,3600,3,1,SandGlassR,2,0,0,0") {
        std::filesystem::copy(support::ContentFolder(), dir.path,
                              std::filesystem::copy_options::recursive);
        const auto path = dir.path / "Service/Charts/ContentTime.csv";
        std::ifstream in(path);
        std::string line, out;
        while (std::getline(in, line)) {
            // A match at position 0 means the line starts with the key; the comma keeps a longer
            // key with the same beginning from matching.
            if (line.rfind("PdFandom,", 0) == 0) {
                // Skipping before the append below is what removes the row from the written chart.
                if (row.empty()) continue;
                line = row;
            }
            out += line + "\n";
        }
        // The same path is opened for writing next, so the reader lets go of it first.
        in.close();
        // The temporary stream is flushed and closed at the end of this statement, so the chart is
        // complete before a Refill can be given the folder.
        std::ofstream(path, std::ios::trunc) << out;
    }
};

// Wraps a ShopWorld with the popup's paths and the count row. Tests start a refill through
// P().ChargingSetBu, let it run with Settle, then compare the service's rows with the local store.
class Refill {
  public:
    explicit Refill(std::filesystem::path content = {}) : w({.tutoStep = 8}, std::move(content)) {}

    PopUpShop& P() { return *w.W().Find("ShopRoom")->Get<PopUpShop>(); }
    // Writes the value to the service's row and to the store, so both sides agree when a test
    // begins. A test that needs them to differ sets one side by itself.
    void SetContent(const std::string& column, const backend::Json& v) {
        const auto rows = w.W().Rows("ContentInform");
        w.W().Client().UpdateSync("ContentInform", backend::InDateOf(rows.at(0)), {{column, v}});
        // The store keeps texts and numbers through separate setters, so the value's JSON type
        // picks one; anything but a string is read as an int.
        if (v.is_string())
            w.Store().SetText(column, v.get<std::string>());
        else
            w.Store().SetInt(column, v.get<int>());
    }
    // Reads the service's row, not the store, for columns that hold text such as time stamps.
    std::string ContentText(const std::string& column) {
        return support::Cell(w.W().Rows("ContentInform").at(0), column);
    }
    bool Shown(const char* popup) { return w.Popup(popup) != nullptr; }
    // Returns whether the tap was taken. Tests assert it where the rest depends on the button, and
    // ignore it where only the end state counts.
    bool TapIn(const char* popup, const char* button) {
        return w.W().Tap(std::string("Canvas/PopupParent/") + popup + "/Window/" + button);
    }
    std::string CountText() {
        return w.W().TextOf("Canvas/PopupParent/ItemRefillPopUp/Window/CountTx");
    }

    ShopWorld w;
};

TEST(ItemRefill, TheSliderRunsToWhatTheItemsBuyAndOneWriteTakesThemAndAddsTheCharges) {
    TwoPerCharge content;
    Refill r(content.dir.path);
    ASSERT_TRUE(r.w.ok);
    r.w.SetBalance("SandGlassR", 10);
    r.SetContent("VisitCount", 0);
    // 10 glasses at two a charge give a maximum of 5. The Gem refill fills this same count only to
    // 3, so the item slider is not held to that cap.
    r.P().ChargingSetBu("PdFandom");
    r.w.Settle(1);
    ASSERT_TRUE(r.Shown("ItemRefillPopUp"));
    EXPECT_FALSE(r.Shown("GemRefillPopUp"));
    EXPECT_EQ(r.CountText(), "0 / 5");
    EXPECT_EQ(r.P().countSlider->maxValue, 5.0f);
    r.TapIn("ItemRefillPopUp", "MinusBu");  // nothing below 0
    EXPECT_EQ(r.CountText(), "0 / 5");
    // Seven taps against a maximum of five show that the extra two are swallowed instead of
    // counting on.
    for (int i = 0; i < 7; ++i) r.TapIn("ItemRefillPopUp", "PlusBu");  // stops at 5
    EXPECT_EQ(r.CountText(), "5 / 5");
    r.TapIn("ItemRefillPopUp", "MinusBu");
    r.TapIn("ItemRefillPopUp", "MinusBu");
    EXPECT_EQ(r.CountText(), "3 / 5");
    EXPECT_EQ(r.P().countSlider->Value(), 3.0f);
    ASSERT_TRUE(r.TapIn("ItemRefillPopUp", "ConfirmBu"));
    r.w.Settle();
    EXPECT_FALSE(r.Shown("ItemRefillPopUp"));
    // The slider stood at 3, so the count goes from 0 to 3 and the glasses from 10 to 10 - 3 * 2 =
    // 4.
    EXPECT_EQ(r.w.Cell("ContentInform", "VisitCount"), 3);
    EXPECT_EQ(r.w.Cell("ResourceInform", "SandGlassR"), 4);
    // The store must follow the service's write without a reload, as the screens draw from it.
    EXPECT_EQ(r.w.Store().GetInt("VisitCount"), 3);
    EXPECT_EQ(r.w.Store().GetInt("SandGlassR"), 4);
    EXPECT_FALSE(r.P().Refilling());
}

TEST(ItemRefill, NoItemPriceOrNoGrantableItemLeavesTheGemRefill) {
    const char* const rows[] = {
        "PdFandom,3600,3,1,SandGlassR,0,0,0,0",      // nothing charged per item
        "",                                          // no row at all
        "PdFandom,3600,3,1,ContentIndate,1,0,0,0"};  // no currency of the grant helper
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        TwoPerCharge content(row);
        Refill r(content.dir.path);
        ASSERT_TRUE(r.w.ok);
        // Ten glasses are in hand, so a lack of items cannot be what opens the Gem popup; only the
        // chart row differs.
        r.w.SetBalance("SandGlassR", 10);
        r.P().ChargingSetBu("PdFandom");
        r.w.Settle();
        EXPECT_FALSE(r.Shown("ItemRefillPopUp"));
        EXPECT_TRUE(r.Shown("GemRefillPopUp"));
    }
}

TEST(ItemRefill, TheServiceBalanceDecidesAndConfirmingNoneSendsNothing) {
    Refill r;
    ASSERT_TRUE(r.w.ok);
    r.SetContent("VisitCount", 0);
    // the mirror shows 4 sand glasses, the service holds 1
    r.w.SetBalance("SandGlassR", 1, false);
    r.w.Store().SetInt("SandGlassR", 4);
    r.P().ChargingSetBu("PdFandom");
    r.w.Settle(1);
    // The slider goes by the mirror's 4. Had it gone by the service's 1, it would have stopped
    // there and the confirm would have bought a charge instead of being refused.
    for (int i = 0; i < 3; ++i) r.TapIn("ItemRefillPopUp", "PlusBu");
    r.TapIn("ItemRefillPopUp", "ConfirmBu");
    r.w.Settle();
    EXPECT_EQ(r.w.Headline(), "재화가 부족합니다.");
    EXPECT_EQ(r.w.Cell("ResourceInform", "SandGlassR"), 1);
    EXPECT_EQ(r.w.Cell("ContentInform", "VisitCount"), 0);
    // A refusal must leave the mirror's count alone too, or the screen would show charges the
    // service never gave.
    EXPECT_EQ(r.w.Store().GetInt("VisitCount"), 0);

    // none chosen: nothing is written and the training screen is still called back (it redraws
    // its sand glasses from the store)
    r.w.SetBalance("SandGlassG", 3);
    // Emptied first, so that the "3" read at the end can only come from a redraw after the
    // confirm.
    r.w.W().Find("Canvas/TrainingGroup/SandGlassTx")->Get<engine::Text>()->text = "";
    r.P().ChargingSetBu("PdTraining");
    r.w.Settle(1);
    // The slider opens at 0 and is not moved, so this confirms an empty choice.
    r.TapIn("ItemRefillPopUp", "ConfirmBu");
    r.w.Settle();
    EXPECT_EQ(r.w.Cell("ResourceInform", "SandGlassG"), 3);
    EXPECT_EQ(r.w.W().TextOf("Canvas/TrainingGroup/SandGlassTx"), "3");
}

TEST(ItemRefill, ALostReplyIsSentAgainAndAppliesOnce) {
    Refill r;
    ASSERT_TRUE(r.w.ok);
    r.w.SetBalance("SandGlassS", 5);
    r.SetContent("TaskCount", 1);
    r.P().ChargingSetBu("PdTask");
    r.w.Settle(1);
    r.TapIn("ItemRefillPopUp", "PlusBu");
    r.TapIn("ItemRefillPopUp", "PlusBu");
    // The service carries out the write but its answer is dropped, so the popup has to send it
    // again.
    r.w.W().Service().LoseNext("Transaction", 1);
    r.TapIn("ItemRefillPopUp", "ConfirmBu");
    r.w.Settle(20);
    EXPECT_FALSE(r.P().Refilling());
    // Two charges on top of 1 make 3, and 5 glasses less 2 leave 3. A second application would
    // give 5 charges and 1 glass.
    EXPECT_EQ(r.w.Cell("ContentInform", "TaskCount"), 3);
    EXPECT_EQ(r.w.Cell("ResourceInform", "SandGlassS"), 3);
    EXPECT_EQ(r.w.Store().GetInt("TaskCount"), 3);
    EXPECT_EQ(r.w.Store().GetInt("SandGlassS"), 3);
}

TEST(ItemRefill, TheBackKeyClosesTheItemPopupButNotTheGemPopup) {
    Refill r;
    ASSERT_TRUE(r.w.ok);
    r.w.SetBalance("SandGlassR", 2);
    r.P().ChargingSetBu("PdFandom");
    r.w.Settle(1);
    ASSERT_TRUE(r.Shown("ItemRefillPopUp"));
    r.w.W().Back();
    r.w.Settle(1);
    EXPECT_FALSE(r.Shown("ItemRefillPopUp"));
    // With no glasses left the same call leads to the Gem popup, so both popups meet the back key
    // in one world.
    r.w.SetBalance("SandGlassR", 0);
    r.P().ChargingSetBu("PdFandom");
    r.w.Settle();
    ASSERT_TRUE(r.Shown("GemRefillPopUp"));
    r.w.W().Back();
    r.w.Settle(1);
    EXPECT_TRUE(r.Shown("GemRefillPopUp"));
}

TEST(GemRefill, TooFewItemsOpenTheGemOfferWhichFillsToTheCapOnceADay) {
    Refill r;
    ASSERT_TRUE(r.w.ok);
    r.w.SetBalance("SandGlassR", 0);
    r.w.SetBalance("Gem", 200);
    r.SetContent("VisitCount", 0);
    r.P().ChargingSetBu("PdFandom");
    r.w.Settle();
    ASSERT_TRUE(r.Shown("GemRefillPopUp"));
    // The text reads refills used today over refills allowed.
    EXPECT_EQ(r.w.W().TextOf("Canvas/PopupParent/GemRefillPopUp/Window/UseTx"), "0 / 1");
    ASSERT_TRUE(r.TapIn("GemRefillPopUp", "RefillBu"));
    r.w.Settle();
    EXPECT_FALSE(r.Shown("GemRefillPopUp"));
    // The refill costs 200 Gem, which is the whole balance here. The count goes to the cap of 3
    // and the day's counter to 1 in the service, and the store shows the same below.
    EXPECT_EQ(r.w.Cell("ResourceInform", "Gem"), 0);
    EXPECT_EQ(r.w.Cell("ContentInform", "VisitCount"), 3);
    EXPECT_EQ(r.w.Cell("ContentInform", "FandomChargingCount"), 1);
    EXPECT_FALSE(r.ContentText("VisitCountTime").empty());
    EXPECT_EQ(r.w.Store().GetInt("Gem"), 0);
    EXPECT_EQ(r.w.Store().GetInt("VisitCount"), 3);
    EXPECT_EQ(r.w.Store().GetInt("FandomChargingCount"), 1);
    EXPECT_EQ(r.w.W().TextOf("Canvas/TopBar/GemTx"), "");  // 0 reads as nothing

    // the same content again that day
    r.w.SetBalance("Gem", 400);
    // The count is emptied and the Gem topped up, so the used day is the only thing left that can
    // refuse the refill.
    r.SetContent("VisitCount", 0);
    r.P().ChargingSetBu("PdFandom");
    r.w.Settle();
    EXPECT_EQ(r.w.W().TextOf("Canvas/PopupParent/GemRefillPopUp/Window/UseTx"), "1 / 1");
    r.TapIn("GemRefillPopUp", "RefillBu");
    r.w.Settle();
    EXPECT_EQ(r.w.Headline(), "오늘은 이미 다이아로 충전했습니다.");
    // Neither the price nor the charges may move when the day's refill is already used.
    EXPECT_EQ(r.w.Cell("ResourceInform", "Gem"), 400);
    EXPECT_EQ(r.w.Cell("ContentInform", "VisitCount"), 0);

    // another content has its own; above the cap it is set to the cap (with the pass, its own)
    r.w.Store().SetText("PremiumActive", "Y");
    r.w.SetBalance("SandGlassS", 0);
    // The refill sets the count rather than adding to it: 9 becomes 7, the cap with the pass, and
    // 400 Gem less 200 leave 200. The used fan-visit refill does not block this one.
    r.SetContent("TaskCount", 9);
    r.P().ChargingSetBu("PdTask");
    r.w.Settle();
    r.TapIn("GemRefillPopUp", "RefillBu");
    r.w.Settle();
    EXPECT_EQ(r.w.Cell("ContentInform", "TaskCount"), 7);
    EXPECT_EQ(r.w.Cell("ResourceInform", "Gem"), 200);
}

TEST(GemRefill, TheServiceDecidesAndALostReplyAppliesOnce) {
    Refill r;
    ASSERT_TRUE(r.w.ok);
    r.w.SetBalance("SandGlassC", 0);
    r.SetContent("CoinCountCheck", 0);
    // the mirror shows 250 Gem, the service holds 150
    r.w.SetBalance("Gem", 150, false);
    // The mirror's 250 covers the price of 200 and the service's 150 does not, so the refusal has
    // to come from the service's balance.
    r.w.Store().SetInt("Gem", 250);
    r.P().ChargingSetBu("CoinCalculate");
    r.w.Settle();
    r.TapIn("GemRefillPopUp", "RefillBu");
    r.w.Settle();
    EXPECT_EQ(r.w.Headline(), "재화가 부족합니다.");
    EXPECT_EQ(r.w.Cell("ResourceInform", "Gem"), 150);
    EXPECT_EQ(r.w.Cell("ContentInform", "CoinCountCheck"), 0);
    // The day's counter stays at 0 as well, so a refused refill does not use up the day.
    EXPECT_EQ(r.w.Cell("ContentInform", "CoinChargingCount"), 0);

    r.w.SetBalance("Gem", 500);
    r.P().ChargingSetBu("CoinCalculate");
    r.w.Settle();
    r.w.W().Service().LoseNext("Transaction", 1);
    r.TapIn("GemRefillPopUp", "RefillBu");
    r.w.Settle(20);
    EXPECT_FALSE(r.P().Refilling());
    // 500 less one price of 200 is 300; a repeated write that applied twice would leave 100.
    EXPECT_EQ(r.w.Cell("ResourceInform", "Gem"), 300);
    EXPECT_EQ(r.w.Cell("ContentInform", "CoinCountCheck"), 5);
    EXPECT_EQ(r.w.Store().GetInt("Gem"), 300);
    EXPECT_EQ(r.w.Store().GetInt("CoinChargingCount"), 1);
}

TEST(GemRefill, TheDayTurnsAtTheFirstFiveOClockAfterTheServerTime) {
    Refill r;
    ASSERT_TRUE(r.w.ok);
    r.w.SetBalance("SandGlassR", 0);
    r.w.SetBalance("Gem", 1000);
    r.SetContent("FandomChargingCount", 1);
    r.SetContent("TaskChargingCount", 1);

    // the stamp still ahead: no reset, the day's refill stays used
    r.w.W().SetServerTime(2026, 12, 27, 4, 0);
    r.SetContent("ChargingResetTime", "2026/12/27 05:00:00");
    r.P().ChargingSetBu("PdFandom");
    r.w.Settle();
    EXPECT_EQ(r.ContentText("ChargingResetTime"), "2026/12/27 05:00:00");
    EXPECT_EQ(r.w.W().TextOf("Canvas/PopupParent/GemRefillPopUp/Window/UseTx"), "1 / 1");
    // Closes the popup so that the next call opens it anew and redraws the used count.
    r.TapIn("GemRefillPopUp", "CloseBu");

    // passed before five in the morning: the next turn is that same morning
    r.SetContent("ChargingResetTime", "2026/12/26 05:00:00");
    // The stamp is 23 hours old at 04:00 on the 27th. The next five o'clock is one hour away, so
    // the new stamp is the 27th and not the 28th.
    r.P().ChargingSetBu("PdFandom");
    r.w.Settle();
    EXPECT_EQ(r.ContentText("ChargingResetTime"), "2026/12/27 05:00:00");
    EXPECT_EQ(r.w.Store().GetText("ChargingResetTime"), "2026/12/27 05:00:00");
    EXPECT_EQ(r.w.Cell("ContentInform", "FandomChargingCount"), 0);
    // The popup was opened for PdFandom, yet the reset clears the other contents' counters too,
    // since one stamp serves them all.
    EXPECT_EQ(r.w.Cell("ContentInform", "TaskChargingCount"), 0);
    EXPECT_EQ(r.w.W().TextOf("Canvas/PopupParent/GemRefillPopUp/Window/UseTx"), "0 / 1");
}

TEST(GemRefill, AFailedOrLostDailyResetTakesTheRetryRoadAndAppliesOnce) {
    struct Case {
        const char* what;
        bool lose;
    };
    // A failure leaves the reset unwritten, while a lost reply leaves it written without the game
    // knowing. Both have to end in the same state.
    for (const Case c : {Case{"a failure", false}, Case{"a lost reply", true}}) {
        SCOPED_TRACE(c.what);
        Refill r;
        ASSERT_TRUE(r.w.ok);
        r.w.SetBalance("SandGlassC", 0);
        r.w.SetBalance("Gem", 1000);
        r.SetContent("CoinChargingCount", 1);
        r.SetContent("CoinCountCheck", 0);
        // 06:00 is past that day's five o'clock, so the reset must move the stamp to the 28th.
        r.w.W().SetServerTime(2026, 12, 27, 6, 0);
        r.SetContent("ChargingResetTime", "2026/12/27 05:00:00");
        if (c.lose) {
            r.w.W().Service().LoseNext("Transaction", 1);
        } else {
            r.w.W().Service().FailNext("Transaction", 1, "500");
        }
        r.P().ChargingSetBu("CoinCalculate");
        r.w.Settle(20);
        // the retry road holds the step and its argument; its re-run is the same call
        EXPECT_EQ(r.w.Store().GetText("ConnectKey"), "ChargingSetBu");
        // Asserted, because the stored text is passed on as the argument of the next call.
        ASSERT_EQ(r.w.Store().GetText("itemKey"), "CoinCalculate");
        r.P().ChargingSetBu(r.w.Store().GetText("itemKey"));
        r.w.Settle(20);
        // In the lost case the first call already wrote this stamp, so the re-run must not push it
        // on by another day.
        EXPECT_EQ(r.ContentText("ChargingResetTime"), "2026/12/28 05:00:00");
        EXPECT_EQ(r.w.Store().GetText("ChargingResetTime"), "2026/12/28 05:00:00");
        EXPECT_EQ(r.w.Cell("ContentInform", "CoinChargingCount"), 0);
        ASSERT_TRUE(r.Shown("GemRefillPopUp"));
        EXPECT_EQ(r.w.W().TextOf("Canvas/PopupParent/GemRefillPopUp/Window/UseTx"), "0 / 1");
        ASSERT_TRUE(r.TapIn("GemRefillPopUp", "RefillBu"));
        r.w.Settle();
        EXPECT_EQ(r.w.Cell("ContentInform", "CoinCountCheck"), 5);
        // The used day was cleared by the reset, so one refill goes through and 1000 Gem less 200
        // leave 800.
        EXPECT_EQ(r.w.Cell("ResourceInform", "Gem"), 800);
    }
}

}  // namespace
