/*
 * Works the options popup of the home scene through taps and typed input, and compares the result
 * with the local store, the audio sources and the rows held by the embedded service. Settings are
 * written to the store before the popup opens, because it takes its starting state from there. The
 * coupon and deletion tests arm faults on the service just before the confirming tap, then step
 * time so that replies, time-outs and repeats can play out before rows are counted. Each test, and
 * each case of the fault tables, builds its own RewardsWorld, so rows and armed faults do not
 * carry over.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/MainLive2D.h"
#include "home/GroupChange.h"
#include "home/RewardsWorld.h"
#include "platform/backend/embedded_service.h"
#include "platform/culture.h"

namespace {

using home_test::RewardsWorld;

// Ends in a slash so that a control's name can be appended directly.
const std::string kOptions = "Canvas/PopupParent/OptionPopUp/Window/";

class Options : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests need not check the
    // world again.
    void SetUp() override { ASSERT_TRUE(w.ok); }
    // Anything that the popup should show must be in the store before this call. A failed tap
    // returns from Open only; the test itself goes on.
    void Open() {
        w.Load();
        ASSERT_TRUE(w.W().Tap("Canvas/OptionButton"));
    }
    // The popup must be open: the lookup result is used without a null check, and so it is in
    // Toggle.
    engine::Slider& Slider(const char* name) {
        return *w.W().Find(kOptions + name)->Get<engine::Slider>();
    }
    engine::Toggle& Toggle(const char* name) {
        return *w.W().Find(kOptions + name)->Get<engine::Toggle>();
    }
    GroupChange& G() { return w.Get<GroupChange>(); }
    float Stored(const char* key) { return w.Store().GetFloat(key); }
    RewardsWorld w;
};

// Each slider has its own scale. The music slider opens at five times the stored value (0.1 gives
// 0.5) and stores a third of its position (0.6 gives 0.2), while the voice slider uses the value
// as it is both ways.
TEST_F(Options, SlidersOpenAtFiveTimesTheStoredValueAndStoreWhatTheyAreMovedTo) {
    w.Store().SetFloat("BGMValue", 0.1f);
    w.Store().SetFloat("EffectValue", 0.5f);
    w.Store().SetFloat("VoiceValue", 0.4f);
    Open();
    EXPECT_FLOAT_EQ(Slider("BGMSlider").Value(), 0.5f);
    EXPECT_FLOAT_EQ(Slider("EffectSlider").Value(), 1.0f);
    EXPECT_FLOAT_EQ(Slider("VoiceSlider").Value(), 0.4f);
    // If setting the slider on opening counted as a move, a third of 0.5, about 0.167, would be
    // stored here instead.
    EXPECT_FLOAT_EQ(Stored("BGMValue"), 0.1f);  // opening stores nothing

    struct Move {
        const char* slider;
        float to;
        const char* key;
        float stored;
    };
    // A slider at zero stores 0.001 rather than 0, for music as well as voice. Music appears
    // twice, and the order matters: its last move is the one that the volume checks after the loop
    // rely on.
    const Move moves[] = {{"BGMSlider", 0.6f, "BGMValue", 0.2f},
                          {"EffectSlider", 0.3f, "EffectValue", 0.3f},
                          {"VoiceSlider", 0.0f, "VoiceValue", 0.001f},
                          {"BGMSlider", 0.0f, "BGMValue", 0.001f}};
    for (const Move& m : moves) {
        SCOPED_TRACE(std::string(m.slider) + " " + std::to_string(m.to));
        Slider(m.slider).SetValue(m.to);
        EXPECT_FLOAT_EQ(Stored(m.key), m.stored);
    }
    // A move also reaches the audio source at once, so each volume equals the last value stored
    // for its key: 0.001 for music and voice, 0.3 for effects.
    EXPECT_FLOAT_EQ(G().bgmAu->volume, 0.001f);
    EXPECT_FLOAT_EQ(G().voiceAu->volume, 0.001f);
    EXPECT_FLOAT_EQ(G().effAu->volume, 0.3f);
    EXPECT_EQ(w.W().TextOf(kOptions + "TitleTx"), "설정");
    EXPECT_EQ(w.W().TextOf(kOptions + "VersionValueTx"), "1.0.0");
    EXPECT_EQ(w.W().TextOf(kOptions + "ServerTx"), "서버 : 0");
}

TEST_F(Options, MutesReplaceTheStoredSettingWithItsMinimum) {
    w.Store().SetFloat("BGMValue", 0.2f);
    w.Store().SetFloat("VoiceValue", 0.8f);
    Open();
    // the music the options mute is the one the home controller plays
    ASSERT_NE(G().bgmAu, nullptr);
    // Compares the pointers, not the settings: a second source with equal values would leave the
    // music audible after a mute.
    EXPECT_EQ(G().bgmAu, w.Get<MainLive2D>().mainBackAuSource);
    ASSERT_TRUE(w.W().Tap(kOptions + "BGMMuteToggle"));
    EXPECT_EQ(w.Store().GetText("BgmMute"), "true");
    EXPECT_TRUE(G().bgmAu->mute);
    // Muting drops the stored 0.2 and puts the minimum in its place, taken through the music
    // slider's division by three: 0.001 / 3, about 0.00033.
    EXPECT_FLOAT_EQ(Stored("BGMValue"), 0.001f / 3);
    ASSERT_TRUE(w.W().Tap(kOptions + "BGMMuteToggle"));
    EXPECT_EQ(w.Store().GetText("BgmMute"), "false");
    EXPECT_FALSE(G().bgmAu->mute);
    // Unmuting does not bring 0.2 back. The small value is divided by three once more, which gives
    // 0.001 / 9, about 0.00011.
    EXPECT_FLOAT_EQ(Stored("BGMValue"), 0.001f / 9);

    ASSERT_TRUE(w.W().Tap(kOptions + "VoiceMuteToggle"));
    // Voice has no such division, so its minimum is stored as plain 0.001 and stays there after
    // the second tap.
    EXPECT_FLOAT_EQ(Stored("VoiceValue"), 0.001f);
    EXPECT_TRUE(G().voiceAu->mute);
    ASSERT_TRUE(w.W().Tap(kOptions + "VoiceMuteToggle"));
    EXPECT_FALSE(G().voiceAu->mute);
    EXPECT_FLOAT_EQ(G().voiceAu->volume, 0.001f);
}

// No tap is made here: opening with a stored "true" must end in the same state as tapping the
// mute, down to the stored 0.001 / 3. This is the one kind of opening in these tests that does
// change the stored volume.
TEST_F(Options, StoredMuteSwitchesTheToggleOnAndMutes) {
    w.Store().SetText("BgmMute", "true");
    w.Store().SetFloat("BGMValue", 0.3f);
    Open();
    EXPECT_TRUE(Toggle("BGMMuteToggle").IsOn());
    EXPECT_TRUE(G().bgmAu->mute);
    EXPECT_FLOAT_EQ(Stored("BGMValue"), 0.001f / 3);
    // Nothing was stored for the effects, so a missing mute setting has to read as off.
    EXPECT_FALSE(Toggle("EffectMuteToggle").IsOn());
}

TEST_F(Options, HeldEscapeClosesThePopupThenAdvancesTheQuestQueue) {
    Open();
    // The reward queue lives in the store under numbered keys. It holds one entry, number 0, and
    // QtRewardNum stands at -1, one place before it, so a single advance reaches the five coins.
    w.Store().SetText("RewardTypeList0", "Normal");
    w.Store().SetText("RewardIDList0", "Coin");
    w.Store().SetInt("RewardCountList0", 5);
    w.Store().SetInt("RewardTotalCount", 1);
    w.Store().SetInt("QtRewardNum", -1);
    w.W().Find("Canvas/QuestPanel")->SetActive(true);
    // Read before either key press, so coins paid too early by the first one would also show in
    // the difference.
    const std::int64_t coin = w.Int("ResourceInform", "Coin");
    w.W().Back();
    // The first press goes to the popup alone. The popup is removed, not just hidden, and the
    // quest panel beneath stays open for the second press.
    EXPECT_EQ(w.W().Find("Canvas/PopupParent/OptionPopUp"), nullptr);
    EXPECT_TRUE(w.W().IsActive("Canvas/QuestPanel"));
    w.W().Back();
    EXPECT_FALSE(w.W().IsActive("Canvas/QuestPanel"));
    // The reward is booked through the service, so time has to pass before the row shows it.
    w.Settle(5);
    EXPECT_EQ(w.Int("ResourceInform", "Coin"), coin + 5);
}

TEST_F(Options, CouponBecomesOneMailForThreeDays) {
    w.Service().AddCoupon("WINTER2026", "Normal", "Gem", 500);
    Open();
    ASSERT_TRUE(w.W().Tap(kOptions + "CouponButton"));
    EXPECT_TRUE(w.W().IsActive("Canvas/CouponPopUp"));
    // The same code is entered twice: the first round must bring the mail, the second must be
    // refused and leave the row count at one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(w.W().Engine().Type("Canvas/CouponPopUp/CouponInput", "WINTER2026"));
        w.Settle(1);
        ASSERT_TRUE(w.W().Tap("Canvas/CouponPopUp/CouponConfirmButton"));
        w.Settle(5);
        // Only the first round is checked here; the refusal text of the second is checked after
        // the loop, where it is the last headline shown.
        if (attempt == 0) {
            EXPECT_EQ(w.W().TextOf("Canvas/HeadLineBG/HeadLineTx"),
                      "쿠폰 보상이 우편함으로 지급되었습니다.");
        }
    }
    const auto rows = w.W().Rows("PostInform");
    ASSERT_EQ(rows.size(), 1u);  // the second use is refused
    EXPECT_EQ(backend::TextOf(rows[0], "TitleData"), "쿠폰 보상");
    EXPECT_EQ(backend::TextOf(rows[0], "ItemID"), "Gem");
    EXPECT_EQ(backend::IntOf(rows[0], "Count"), 500);
    // The service's clock is used because the mail's expiry was worked out from it, and it is
    // converted so that both times are in the same local form before they are subtracted.
    const auto now = culture::FromUtc(
        std::chrono::time_point_cast<std::chrono::milliseconds>(w.Service().Now()));
    const auto until = culture::ParseDate(backend::TextOf(rows[0], "ItemTime"));
    ASSERT_TRUE(until);
    // Three days are 72 * 3600 = 259200 seconds. The few seconds of tolerance cover the time
    // stepped between writing the mail and reading the clock.
    EXPECT_NEAR(double(culture::SecondsBetween(now, *until)), 72 * 3600.0, 5);
    EXPECT_EQ(w.W().TextOf("Canvas/HeadLineBG/HeadLineTx"), "사용할 수 없는 쿠폰입니다.");
}

// Every failure of a redeem but the service's refusal takes the retry road: the coupon is spent
// once, with its one mail, and the refusal text never shows for it.
TEST(Coupon, RedeemLandsOnceThroughEveryFailure) {
    // Each case arms one kind of fault. The retryPopup flag tells whether the player has to
    // confirm a retry or the client gets through without asking.
    struct Case {
        const char* name;
        std::function<void(RewardsWorld&)> arm;
        bool retryPopup;
    };
    const Case cases[] = {
        {"reply lost", [](RewardsWorld& w) { w.Service().LoseNext("Coupon", 1); }, false},
        {"reply later than the time-out",
         [](RewardsWorld& w) {
             // Five seconds past the client's own limit, so the client gives up waiting although
             // the service has dealt with the redeem.
             w.Service().DelayNext(1, 0, w.W().Client().Timeout() + 5, "Coupon");
         },
         false},
        {"no reply", [](RewardsWorld& w) { w.Service().FailNext("Coupon", 1, "0"); }, false},
        {"three service failures",
         [](RewardsWorld& w) { w.Service().FailNext("Coupon", 3, "500"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsWorld w;
        ASSERT_TRUE(w.ok);
        w.Service().AddCoupon("LOSTREPLY", "Normal", "Coin", 5);
        w.Load();
        ASSERT_TRUE(w.W().Tap("Canvas/OptionButton"));
        ASSERT_TRUE(w.W().Tap(kOptions + "CouponButton"));
        ASSERT_TRUE(w.W().Engine().Type("Canvas/CouponPopUp/CouponInput", "LOSTREPLY"));
        // Armed after the scene has loaded and the code is typed, so that the fault meets the
        // redeem and not an earlier request.
        c.arm(w);
        ASSERT_TRUE(w.W().Tap("Canvas/CouponPopUp/CouponConfirmButton"));
        // Outlasts the longest armed delay, which is the time-out plus five seconds, and leaves
        // room for the repeated request.
        w.W().Seconds(w.W().Client().Timeout() + 10);
        // When the reply was lost the coupon is already spent, so a plain repeat would be answered
        // as a used coupon. The player must not see that refusal for their own first try.
        EXPECT_NE(w.W().TextOf("Canvas/HeadLineBG/HeadLineTx"), "사용할 수 없는 쿠폰입니다.");
        if (c.retryPopup) {
            // nothing was spent: the coupon waits for the retry
            EXPECT_EQ(w.Count("PostInform"), 0u);
            // Confirming the popup sends the redeem again, and by now the three armed failures are
            // used up.
            ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"));
            w.Settle();
        }
        // No coupon fault may be left waiting; otherwise the case would have passed without
        // meeting its failure.
        EXPECT_EQ(w.Service().DescribeFaults().find("Coupon"), std::string::npos);
        const auto rows = w.W().Rows("PostInform");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(backend::TextOf(rows[0], "ItemID"), "Coin");
        EXPECT_EQ(backend::IntOf(rows[0], "Count"), 5);
        EXPECT_NE(w.W().TextOf("Canvas/HeadLineBG/HeadLineTx"), "사용할 수 없는 쿠폰입니다.");
        // the code again: used, one mail still
        ASSERT_TRUE(w.W().Tap("Canvas/CouponPopUp/CouponConfirmButton"));
        w.Settle(5);
        EXPECT_EQ(w.W().TextOf("Canvas/HeadLineBG/HeadLineTx"), "사용할 수 없는 쿠폰입니다.");
        // The input still holds the code, so the confirm button alone sent it again, and this time
        // the refusal is the right answer.
        EXPECT_EQ(w.Count("PostInform"), 1u);
    }
}

// A gift coupon's mail names its gift, and claiming it gives the gift.
TEST(Coupon, GiftCouponMailIsClaimable) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    w.Service().AddCoupon("DOLL", "Gift", "Item_Gift_Doll_01", 2);
    w.Load();
    ASSERT_TRUE(w.W().Tap("Canvas/OptionButton"));
    ASSERT_TRUE(w.W().Tap(kOptions + "CouponButton"));
    ASSERT_TRUE(w.W().Engine().Type("Canvas/CouponPopUp/CouponInput", "DOLL"));
    ASSERT_TRUE(w.W().Tap("Canvas/CouponPopUp/CouponConfirmButton"));
    w.Settle(5);
    ASSERT_EQ(w.Count("PostInform"), 1u);
    EXPECT_EQ(backend::TextOf(w.W().Rows("PostInform")[0], "ItemType"), "Gift");
    ASSERT_TRUE(w.W().Tap("Canvas/CouponPopUp/CouponCloseButton"));
    ASSERT_TRUE(w.W().Tap("Canvas/HomeMenu/PostBu"));
    w.Settle(5);
    const auto& mails = w.Mail().tableData;
    // The mail's button is named after its index in the list, so the index is looked up by item
    // instead of assumed. If no mail carries the gift the string stays empty, and the test stops
    // before tapping a path that does not exist.
    std::string claim;
    for (std::size_t i = 0; i < mails.size(); ++i)
        if (mails[i].itemIDData == "Item_Gift_Doll_01") claim = "Post" + std::to_string(i);
    ASSERT_FALSE(claim.empty());
    ASSERT_TRUE(w.W().Tap(claim + "/ClaimButton"));
    w.Settle();
    // Claiming moves the item: the mail row goes and one gift row with the coupon's count of 2
    // takes its place.
    EXPECT_EQ(w.Count("PostInform"), 0u);
    const auto gifts = w.W().Rows("GiftList");
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(backend::TextOf(gifts[0], "GiftID"), "Item_Gift_Doll_01");
    EXPECT_EQ(backend::IntOf(gifts[0], "GiftCount"), 2);
    EXPECT_TRUE(w.W().IsActive("Canvas/PopupParent/RewardPopUp"));
}

TEST_F(Options, AccountDeletionAsksThenClearsEveryRow) {
    // Many rows in one table, so that removing just one row per table would be noticed.
    for (int i = 0; i < 13; ++i)
        w.W().Client().InsertSync("GiftList", {{"GiftID", "G" + std::to_string(i)}});
    // The sign-in has two halves, the ID in the store and the password kept under that ID, and the
    // deletion has to remove both.
    w.Store().SetText("LoginIDKey", "0012345678");
    w.W().StandIns().Credentials().Put("0012345678", "pw-for-tests");
    Open();
    ASSERT_TRUE(w.W().Tap(kOptions + "UserDeleteButton"));
    EXPECT_EQ(w.Count("GiftList"), 13u);  // nothing before the confirmation
    ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/DeleteConfirmPopUp/Window/OkButton"));
    w.Settle(2);
    EXPECT_EQ(w.W().SceneName(), "LoginStart");
    for (const char* table :
         {"ProducerInform", "character",      "CostumeInform",   "UserCostumeList",
          "SkillInform",    "AlbumInform",    "PhotoCardInform", "GiftList",
          "QuestList",      "LiveInform",     "SkillCardList",   "CollectionInform",
          "GameLog",        "RewardItemList", "InfinityStage",   "PostInform",
          "ContentInform",  "ResourceInform", "ShopInform",      "CharacterRankInform"})
        EXPECT_EQ(w.Count(table), 0u) << table;
    // The whole store has to be empty, not only the sign-in key, so nothing of the old player
    // reaches the next one on this device.
    EXPECT_TRUE(w.Store().Keys().empty());
    EXPECT_FALSE(w.W().StandIns().Credentials().Get("0012345678"));
}

// A deletion the service cannot finish removes nothing: the player keeps every table, the store
// and the sign-in, and is told. A reply lost after the service removed the rows is asked for
// again, so the player is not told of a failure that did not happen.
TEST(OptionsDeletion, AllTablesOrNone) {
    struct Case {
        const char* name;
        std::function<void(backend::EmbeddedService&)> fault;
        bool deleted;
    };
    // Two transport failures defeat the first request and its repeat, so the deletion fails. A
    // lost reply needs just one repeat, and ends as a deletion because the rows are already gone.
    const Case cases[] = {
        {"service failure", [](auto& s) { s.FailNext("DeletePlayerData", 1, "500"); }, false},
        {"busy", [](auto& s) { s.FailNext("DeletePlayerData", 1, "403"); }, false},
        {"two transport failures", [](auto& s) { s.FailNext("DeletePlayerData", 2, "0"); }, false},
        {"reply lost", [](auto& s) { s.LoseNext("DeletePlayerData", 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsWorld world;
        ASSERT_TRUE(world.ok);
        for (int i = 0; i < 3; ++i)
            world.W().Client().InsertSync("GiftList", {{"GiftID", "G" + std::to_string(i)}});
        world.Store().SetText("LoginIDKey", "0012345678");
        world.W().StandIns().Credentials().Put("0012345678", "pw-for-tests");
        world.Load();
        // Counted after loading, so rows that the scene itself adds on its way in belong to the
        // baseline.
        const std::size_t producer = world.Count("ProducerInform");
        const std::size_t members = world.Count("character");
        const std::size_t resource = world.Count("ResourceInform");
        // Without this, the comparisons for the failing cases could pass by finding zero rows both
        // before and after.
        ASSERT_GT(producer + members + resource, 0u);
        ASSERT_TRUE(world.W().Tap("Canvas/OptionButton"));
        // Armed last, once loading and opening the options are done, so only the deletion meets
        // it.
        c.fault(world.Service());
        ASSERT_TRUE(world.W().Tap(kOptions + "UserDeleteButton"));
        ASSERT_TRUE(world.W().Tap("Canvas/PopupParent/DeleteConfirmPopUp/Window/OkButton"));
        world.Settle(2);
        if (c.deleted) {
            EXPECT_EQ(world.W().SceneName(), "LoginStart");
            EXPECT_EQ(world.Count("GiftList") + world.Count("ProducerInform"), 0u);
            EXPECT_FALSE(world.W().StandIns().Credentials().Get("0012345678"));
            continue;
        }
        // A failed deletion leaves the player in the home scene; going to the login would suggest
        // that the account is gone.
        EXPECT_EQ(world.W().SceneName(), "Scene_Main");
        EXPECT_EQ(world.Count("GiftList"), 3u);
        EXPECT_EQ(world.Count("ProducerInform"), producer);
        EXPECT_EQ(world.Count("character"), members);
        EXPECT_EQ(world.Count("ResourceInform"), resource);
        EXPECT_EQ(world.Store().GetText("LoginIDKey"), "0012345678");
        EXPECT_TRUE(world.W().StandIns().Credentials().Get("0012345678"));
        EXPECT_EQ(world.W().TextOf("Canvas/HeadLineBG/HeadLineTx"),
                  "계정을 삭제하지 못했습니다. 잠시 뒤에 다시 시도해 주세요.");
    }
}

#ifdef BELLU_DEV_PANEL
// Exists only in builds that define BELLU_DEV_PANEL, as the panel's button is needed for it.
TEST_F(Options, DeveloperPanel) {
    w.Load();
    w.Store().SetInt("ChTestNum", 0);
    w.Store().SetInt("PlayUserLevel", 5);
    ASSERT_TRUE(w.W().Tap("Canvas/DevPanelButton"));
    EXPECT_TRUE(w.W().IsActive("Canvas/LoginPanel"));
    // Opening the panel counts up from the 0 set above.
    EXPECT_EQ(w.Store().GetInt("ChTestNum"), 1);

    struct Case {
        const char* setting;
        const char* input;
        const char* key;
        int expected;
    };
    // The rows run in order on one world and build on each other. Level 5 minus 10 is held at 1,
    // then 1 + 4 gives 5, text that is not a number leaves 5, and the member's level goes from 1
    // to 3.
    const Case cases[] = {{"UserLvButton", "-10", "PlayUserLevel", 1},
                          {"UserLvButton", "4", "PlayUserLevel", 5},
                          {"UserLvButton", "abc", "PlayUserLevel", 5},
                          {"ChLvButton", "2", "ChLvCh1", 3}};
    w.Store().SetInt("ChLvCh1", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.input);
        ASSERT_TRUE(w.W().Tap(std::string("Canvas/LoginPanel/") + c.setting));
        ASSERT_TRUE(w.W().Engine().Type("Canvas/LoginPanel/DevInput", c.input));
        w.Settle(1);
        ASSERT_TRUE(w.W().Tap("Canvas/LoginPanel/EnterButton"));
        EXPECT_EQ(w.Store().GetInt(c.key), c.expected);
    }
    // The coins are kept in the service row and in the store, and the two may start out different,
    // so each has its own baseline. Two taps of 1000 have to raise both by 2000.
    const std::int64_t coin = w.Int("ResourceInform", "Coin");
    const int localCoin = w.Store().GetInt("Coin");
    ASSERT_TRUE(w.W().Tap("Canvas/LoginPanel/GoldUpButton"));
    ASSERT_TRUE(w.W().Tap("Canvas/LoginPanel/GoldUpButton"));
    EXPECT_EQ(w.Int("ResourceInform", "Coin"), coin + 2000);
    EXPECT_EQ(w.Store().GetInt("Coin"), localCoin + 2000);
    // The panel shows the store's figure, not the one from the service row.
    EXPECT_EQ(w.W().TextOf("Canvas/LoginPanel/CoinTx"), std::to_string(localCoin + 2000));
}
#endif

}  // namespace
