// Store receipts on the embedded service: a receipt the store signed grants exactly its goods,
// once, for the player it names; anything else is refused and applies nothing.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "platform/store.h"
#include "support/Accounts.h"
#include "support/World.h"

namespace {

using backend::Reply;
using backend::Write;
using backend::WriteStep;

// Each test gets its own world with one new player and a shop that signs with the secret the
// embedded service checks against, so a receipt bought here verifies there. The listener puts the
// shop's answer into `last`, from where Bought() takes it.
class Redeem : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(support::NewPlayer(w));
        account = backend::InDateOf(w.Rows("ProducerInform").at(0));
        resource = backend::InDateOf(w.Rows("ResourceInform").at(0));
        shop = std::make_unique<store::TerminalStore>(w.Content() / "Service" / "store.json",
                                                      w.Service().IdTokenSecret());
        shop->SetListener({}, [this](const store::PurchaseResult& r) { last = r; });
    }
    // Relies on the listener having run by the time Approve() returns. EXPECT does not stop the
    // test, so a purchase that fails yields an empty receipt instead of reading an empty optional.
    store::Receipt Bought(const std::string& product) {
        EXPECT_TRUE(shop->Buy(product, account));
        EXPECT_TRUE(shop->Approve());
        return last && last->receipt ? *last->receipt : store::Receipt{};
    }
    // The goods the client claims for a receipt. The amount is free, so a test can ask for more
    // than the product holds.
    std::vector<WriteStep> Gems(int n) {
        return {WriteStep::Add("ResourceInform", resource, {{"Gem", n}})};
    }
    Reply Send(const std::string& text, const std::string& id, std::vector<WriteStep> steps) {
        return w.Client().SendSync(Write::Redeem(text, id, steps));
    }
    // Reads the row of the player signed in at the moment: after a second NewPlayer() it is the
    // other player's balance, so a "before" value has to be taken again.
    std::int64_t Gem() { return backend::IntOf(w.Rows("ResourceInform").at(0), "Gem"); }

    support::World w;
    std::string account, resource;
    std::unique_ptr<store::TerminalStore> shop;
    std::optional<store::PurchaseResult> last;
};

TEST_F(Redeem, AValidReceiptGrantsItsGoodsOnceAndAResendGetsTheFirstReplyMarked) {
    const std::int64_t before = Gem();
    const store::Receipt r = Bought("item_shop_dia_300");
    EXPECT_EQ(r.data.price, 3900);
    EXPECT_EQ(r.data.id.size(), 32u);
    EXPECT_EQ(r.data.account, account);
    const Reply first = Send(r.text, r.data.id, Gems(300));
    ASSERT_TRUE(first.IsSuccess()) << first.Describe();
    EXPECT_FALSE(first.IsRepeat());
    EXPECT_EQ(Gem(), before + 300);
    // The same text, id and steps as before: the service answers with success and the repeat mark
    // instead of adding another 300.
    const Reply again = Send(r.text, r.data.id, Gems(300));
    EXPECT_TRUE(again.IsSuccess());
    EXPECT_TRUE(again.IsRepeat());
    EXPECT_EQ(Gem(), before + 300);
}

TEST_F(Redeem, AReplyLostIsResentAndAppliesOnce) {
    const std::int64_t before = Gem();
    const store::Receipt r = Bought("item_shop_dia_100");
    w.Service().LoseNext("RedeemReceipt", 1);
    // Status "0" means that no reply arrived, not that the write failed. The 100 gems are already
    // booked, which is why the resend comes back as a repeat.
    EXPECT_EQ(Send(r.text, r.data.id, Gems(100)).GetStatusCode(), "0");
    const Reply again = Send(r.text, r.data.id, Gems(100));
    EXPECT_TRUE(again.IsSuccess() && again.IsRepeat()) << again.Describe();
    EXPECT_EQ(Gem(), before + 100);
}

TEST_F(Redeem, ForgedAlteredOrMismatchedReceiptsAreRefusedAndApplyNothing) {
    const std::int64_t before = Gem();
    const store::Receipt r = Bought("item_shop_dia_300");
    // The data is the genuine purchase, signed with a fresh secret, so the signature alone has to
    // give it away.
    const std::string foreignTag =
        backend::SignReceipt(backend::NewSecret(), r.data);  // signed, but not by this install
    struct Case {
        const char* name;
        std::string text;
        std::string id;
        std::vector<WriteStep> steps;
    };
    // The altered rows keep the rest of the request consistent with the alteration: the 6000
    // product comes with 6000 gems, and the altered id is also the id sent. A check of goods or id
    // alone would let these pass, so the signature must be what refuses them. The last three rows
    // carry the genuine text and differ in the goods or in the id sent.
    const Case cases[] = {
        {"product altered", backend::AlteredReceipt(r.text, "product", "item_shop_dia_6000"),
         r.data.id, Gems(6000)},
        {"price altered", backend::AlteredReceipt(r.text, "price", "100"), r.data.id, Gems(300)},
        {"id altered", backend::AlteredReceipt(r.text, "id", std::string(32, 'a')),
         std::string(32, 'a'), Gems(300)},
        {"account altered", backend::AlteredReceipt(r.text, "account", "someone"), r.data.id,
         Gems(300)},
        {"made-up tag", r.text.substr(0, r.text.find('.')) + ".AAAAAAAA", r.data.id, Gems(300)},
        {"another install's tag", foreignTag, r.data.id, Gems(300)},
        {"an ID token", backend::IssueIdToken(w.Service().IdTokenSecret(), account), r.data.id,
         Gems(300)},
        {"more goods than the product's", r.text, r.data.id, Gems(3000)},
        {"goods of another kind",
         r.text,
         r.data.id,
         {WriteStep::Add("ResourceInform", resource, {{"Coin", 300}})}},
        {"another id than the receipt's", r.text, std::string(32, 'b'), Gems(300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Send(c.text, c.id, c.steps).GetStatusCode(), "400");
        // Checked inside the loop, so that the trace names the row that paid out.
        EXPECT_EQ(Gem(), before);
    }
    // the genuine receipt still redeems afterwards
    EXPECT_TRUE(Send(r.text, r.data.id, Gems(300)).IsSuccess());
    // Eight of the ten refused requests carried this very id, so a refusal must not mark the id as
    // used.
    EXPECT_EQ(Gem(), before + 300);
}

// One receipt is still unredeemed and the other already redeemed by its owner. Both must get 409
// from the second player, who must not receive the first reply of the used one as a repeat.
TEST_F(Redeem, AnotherPlayersReceiptIsRefusedUsedOrNot) {
    const store::Receipt mine = Bought("item_shop_dia_100");
    const store::Receipt used = Bought("item_shop_dia_200");
    ASSERT_TRUE(Send(used.text, used.data.id, Gems(200)).IsSuccess());
    // Switches the client to a second player; the rows read from here on are the second player's.
    ASSERT_TRUE(support::NewPlayer(w, "0087654321"));
    const std::string otherResource = backend::InDateOf(w.Rows("ResourceInform").at(0));
    const std::int64_t before = Gem();
    for (const store::Receipt* r : {&mine, &used}) {
        const Reply reply = w.Client().SendSync(Write::Redeem(
            r->text, r->data.id,
            {WriteStep::Add("ResourceInform", otherResource, {{"Gem", int(r->data.price)}})}));
        EXPECT_EQ(reply.GetStatusCode(), "409") << reply.Describe();
    }
    EXPECT_EQ(Gem(), before);
}

TEST_F(Redeem, AUsedIdWhoseFirstReplyIsGoneIsRefused) {
    const store::Receipt r = Bought("item_shop_dia_100");
    ASSERT_TRUE(Send(r.text, r.data.id, Gems(100)).IsSuccess());
    const std::int64_t before = Gem();
    // first replies are kept two days; the receipt's id for good
    w.Service().MoveClock(std::chrono::hours(24 * 5));
    // The callback writes to this local while the frames below run. The refresh must have
    // succeeded before the test goes on, so that the 409 is the answer to the receipt and not to
    // the session.
    bool refreshed = false;
    w.Client().RefreshToken(backend::NoOwner,
                            [&](const Reply& reply) { refreshed = reply.IsSuccess(); });
    w.Frames(3);
    ASSERT_TRUE(refreshed);
    ASSERT_TRUE(w.Client().InsertSync("GameLog", {{"Prune", 1}}).IsSuccess());
    // Five days are past the two for which replies are kept, so there is no first reply to repeat.
    // The kept id alone has to stop a second payment of 100 gems.
    EXPECT_EQ(Send(r.text, r.data.id, Gems(100)).GetStatusCode(), "409");
    EXPECT_EQ(Gem(), before);
}

// Three stores are opened one after the other on the same pending file and with the same secret.
// The inner scopes destroy one before the next opens, which plays the part of a restart.
TEST(TerminalStore, PricesAnswersAndPendingReceiptsAcrossRestarts) {
    support::World w;
    const auto catalogue = w.Content() / "Service" / "store.json";
    const auto file = w.DataFolder() / "store.pending";
    const backend::Secret secret = backend::NewSecret();
    std::vector<store::PurchaseResult> heard;
    std::string id;
    {
        store::TerminalStore s(catalogue, secret, file);
        s.SetListener({}, [&](const store::PurchaseResult& r) { heard.push_back(r); });
        EXPECT_EQ(s.PriceText("item_shop_dia_100"), "₩1,200");
        EXPECT_EQ(s.PriceText("item_premiumpackage"), "₩9,900");
        EXPECT_EQ(s.PriceText("no_such_product"), "");
        EXPECT_FALSE(s.Buy("no_such_product", "a"));
        EXPECT_FALSE(s.Approve());  // nothing waits
        ASSERT_TRUE(s.Buy("item_shop_dia_100", "a"));
        EXPECT_FALSE(s.Buy("item_shop_dia_200", "a"));  // one at a time
        // Ends the first purchase: the refused Buy() in between has neither replaced nor dropped
        // it.
        EXPECT_TRUE(s.Cancel());
        ASSERT_TRUE(s.Buy("item_shop_dia_200", "a"));
        EXPECT_TRUE(s.Fail());
        ASSERT_TRUE(s.Buy("item_shop_dia_300", "a"));
        EXPECT_TRUE(s.Approve());
        // Three purchases ended, three results. The unknown product, the second Buy() and the
        // Approve() with nothing waiting were refused by their return value and told the listener
        // nothing.
        ASSERT_EQ(heard.size(), 3u);
        EXPECT_EQ(heard[0].state, store::PurchaseState::Cancelled);
        EXPECT_EQ(heard[1].state, store::PurchaseState::Failed);
        // ASSERT, because the receipt read next exists for a completed purchase.
        ASSERT_EQ(heard[2].state, store::PurchaseState::Completed);
        id = heard[2].receipt->data.id;
        EXPECT_TRUE(backend::VerifyReceipt(secret, heard[2].receipt->text));
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode. What remains must be read and write for the
    // owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        // the next start finds the receipt, until the game finishes it
        store::TerminalStore s(catalogue, secret, file);
        ASSERT_EQ(s.Pending().size(), 1u);
        EXPECT_EQ(s.Pending()[0].data.id, id);
        s.Finish(id);
        EXPECT_TRUE(s.Pending().empty());
        // the test words: the finished one again, and an altered next one
        EXPECT_TRUE(s.Replay());
        // Replay() puts the finished receipt back among the pending ones under its old id, so it
        // has to be finished a second time.
        ASSERT_EQ(s.Pending().size(), 1u);
        EXPECT_EQ(s.Pending()[0].data.id, id);
        s.Finish(id);
        // Must come before Buy(), as it alters the next receipt. The price then reads 100 instead
        // of the catalogue's 3900, and the signature no longer matches.
        s.Tamper("price", "100");
        ASSERT_TRUE(s.Buy("item_shop_dia_300", "a"));
        ASSERT_TRUE(s.Approve());
        EXPECT_EQ(s.Pending()[0].data.price, 100);
        EXPECT_FALSE(backend::VerifyReceipt(secret, s.Pending()[0].text));
    }
    store::TerminalStore s(catalogue, secret, file);
    // The altered receipt was never finished, so it is the one left. The replayed one was finished
    // twice and must not come back.
    EXPECT_EQ(s.Pending().size(), 1u);
}

}  // namespace
