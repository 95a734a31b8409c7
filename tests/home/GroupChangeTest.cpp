#include <gtest/gtest.h>

#include "home/GroupChange.h"
#include "home/MainLive2D.h"
#include "home/RewardsWorld.h"
#include "platform/culture.h"

namespace {

using home_test::RewardsWorld;

const std::string kOptions = "Canvas/PopupParent/OptionPopUp/Window/";

class Options : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(w.ok); }
    void Open() {
        w.Load();
        ASSERT_TRUE(w.W().Tap("Canvas/OptionButton"));
    }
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

TEST_F(Options, SlidersOpenAtFiveTimesTheStoredValueAndStoreWhatTheyAreMovedTo) {
    w.Store().SetFloat("BGMValue", 0.1f);
    w.Store().SetFloat("EffectValue", 0.5f);
    w.Store().SetFloat("VoiceValue", 0.4f);
    Open();
    EXPECT_FLOAT_EQ(Slider("BGMSlider").Value(), 0.5f);
    EXPECT_FLOAT_EQ(Slider("EffectSlider").Value(), 1.0f);
    EXPECT_FLOAT_EQ(Slider("VoiceSlider").Value(), 0.4f);
    EXPECT_FLOAT_EQ(Stored("BGMValue"), 0.1f);  // opening stores nothing

    struct Move {
        const char* slider;
        float to;
        const char* key;
        float stored;
    };
    const Move moves[] = {{"BGMSlider", 0.6f, "BGMValue", 0.2f},
                          {"EffectSlider", 0.3f, "EffectValue", 0.3f},
                          {"VoiceSlider", 0.0f, "VoiceValue", 0.001f},
                          {"BGMSlider", 0.0f, "BGMValue", 0.001f}};
    for (const Move& m : moves) {
        SCOPED_TRACE(std::string(m.slider) + " " + std::to_string(m.to));
        Slider(m.slider).SetValue(m.to);
        EXPECT_FLOAT_EQ(Stored(m.key), m.stored);
    }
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
    EXPECT_EQ(G().bgmAu, w.Get<MainLive2D>().mainBackAuSource);
    ASSERT_TRUE(w.W().Tap(kOptions + "BGMMuteToggle"));
    EXPECT_EQ(w.Store().GetText("BgmMute"), "true");
    EXPECT_TRUE(G().bgmAu->mute);
    EXPECT_FLOAT_EQ(Stored("BGMValue"), 0.001f / 3);
    ASSERT_TRUE(w.W().Tap(kOptions + "BGMMuteToggle"));
    EXPECT_EQ(w.Store().GetText("BgmMute"), "false");
    EXPECT_FALSE(G().bgmAu->mute);
    EXPECT_FLOAT_EQ(Stored("BGMValue"), 0.001f / 9);

    ASSERT_TRUE(w.W().Tap(kOptions + "VoiceMuteToggle"));
    EXPECT_FLOAT_EQ(Stored("VoiceValue"), 0.001f);
    EXPECT_TRUE(G().voiceAu->mute);
    ASSERT_TRUE(w.W().Tap(kOptions + "VoiceMuteToggle"));
    EXPECT_FALSE(G().voiceAu->mute);
    EXPECT_FLOAT_EQ(G().voiceAu->volume, 0.001f);
}

TEST_F(Options, StoredMuteSwitchesTheToggleOnAndMutes) {
    w.Store().SetText("BgmMute", "true");
    w.Store().SetFloat("BGMValue", 0.3f);
    Open();
    EXPECT_TRUE(Toggle("BGMMuteToggle").IsOn());
    EXPECT_TRUE(G().bgmAu->mute);
    EXPECT_FLOAT_EQ(Stored("BGMValue"), 0.001f / 3);
    EXPECT_FALSE(Toggle("EffectMuteToggle").IsOn());
}

TEST_F(Options, HeldEscapeClosesThePopupThenAdvancesTheQuestQueue) {
    Open();
    w.Store().SetText("RewardTypeList0", "Normal");
    w.Store().SetText("RewardIDList0", "Coin");
    w.Store().SetInt("RewardCountList0", 5);
    w.Store().SetInt("RewardTotalCount", 1);
    w.Store().SetInt("QtRewardNum", -1);
    w.W().Find("Canvas/QuestPanel")->SetActive(true);
    const std::int64_t coin = w.Int("ResourceInform", "Coin");
    w.W().Back();
    EXPECT_EQ(w.W().Find("Canvas/PopupParent/OptionPopUp"), nullptr);
    EXPECT_TRUE(w.W().IsActive("Canvas/QuestPanel"));
    w.W().Back();
    EXPECT_FALSE(w.W().IsActive("Canvas/QuestPanel"));
    w.Settle(5);
    EXPECT_EQ(w.Int("ResourceInform", "Coin"), coin + 5);
}

TEST_F(Options, CouponBecomesOneMailForThreeDays) {
    w.Service().AddCoupon("WINTER2026", "Normal", "Gem", 500);
    Open();
    ASSERT_TRUE(w.W().Tap(kOptions + "CouponButton"));
    EXPECT_TRUE(w.W().IsActive("Canvas/CouponPopUp"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(w.W().Engine().Type("Canvas/CouponPopUp/CouponInput", "WINTER2026"));
        w.Settle(1);
        ASSERT_TRUE(w.W().Tap("Canvas/CouponPopUp/CouponConfirmButton"));
        w.Settle(5);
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
    const auto now = culture::FromUtc(
        std::chrono::time_point_cast<std::chrono::milliseconds>(w.Service().Now()));
    const auto until = culture::ParseDate(backend::TextOf(rows[0], "ItemTime"));
    ASSERT_TRUE(until);
    EXPECT_NEAR(double(culture::SecondsBetween(now, *until)), 72 * 3600.0, 5);
    EXPECT_EQ(w.W().TextOf("Canvas/HeadLineBG/HeadLineTx"), "사용할 수 없는 쿠폰입니다.");
}

TEST_F(Options, LostCouponMailReplyInsertsOnce) {
    w.Service().AddCoupon("LOSTREPLY", "Normal", "Coin", 5);
    Open();
    G().couponKey = "LOSTREPLY";
    w.Service().LoseNext("Insert", 1, "PostInform");
    G().CouponConfirm();
    w.Settle(5);
    ASSERT_NE(w.W().Find("Canvas/PopupParent/ExitPopUp"), nullptr);  // the insert's failure popup
    ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/ExitPopUp/Window/CancelButton"));
    w.Settle(5);
    EXPECT_EQ(w.Count("PostInform"), 1u);
}

TEST_F(Options, AccountDeletionAsksThenClearsEveryRow) {
    for (int i = 0; i < 13; ++i)
        w.W().Client().InsertSync("GiftList", {{"GiftID", "G" + std::to_string(i)}});
    w.Store().SetText("LoginIDKey", "0012345678");
    w.W().StandIns().Credentials().Put("0012345678", "pw-for-tests");
    Open();
    ASSERT_TRUE(w.W().Tap(kOptions + "UserDeleteButton"));
    EXPECT_EQ(w.Count("GiftList"), 13u);  // nothing before the confirmation
    ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/DeleteConfirmPopUp/Window/OkButton"));
    w.Settle(2);
    EXPECT_EQ(w.W().SceneName(), "LoginStart");
    for (const char* table : GroupChange::DeletedTables()) EXPECT_EQ(w.Count(table), 0u) << table;
    EXPECT_TRUE(w.Store().Keys().empty());
    EXPECT_FALSE(w.W().StandIns().Credentials().Get("0012345678"));
}

TEST_F(Options, FailedDeletionKeepsRowsAndStore) {
    for (int i = 0; i < 3; ++i)
        w.W().Client().InsertSync("GiftList", {{"GiftID", "G" + std::to_string(i)}});
    w.Store().SetText("LoginIDKey", "0012345678");
    Open();
    w.Service().FailNext("Delete", 1, "500", "GiftList");
    ASSERT_TRUE(w.W().Tap(kOptions + "UserDeleteButton"));
    ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/DeleteConfirmPopUp/Window/OkButton"));
    w.Settle(2);
    EXPECT_EQ(w.W().SceneName(), "Scene_Main");
    EXPECT_EQ(w.Count("GiftList"), 3u);
    EXPECT_EQ(w.Store().GetText("LoginIDKey"), "0012345678");
    EXPECT_EQ(w.W().TextOf("Canvas/HeadLineBG/HeadLineTx"),
              "계정을 삭제하지 못했습니다. 잠시 뒤에 다시 시도해 주세요.");
}

#ifdef BELLU_DEV_PANEL
TEST_F(Options, DeveloperPanel) {
    w.Load();
    w.Store().SetInt("ChTestNum", 0);
    w.Store().SetInt("PlayUserLevel", 5);
    ASSERT_TRUE(w.W().Tap("Canvas/DevPanelButton"));
    EXPECT_TRUE(w.W().IsActive("Canvas/LoginPanel"));
    EXPECT_EQ(w.Store().GetInt("ChTestNum"), 1);

    struct Case {
        const char* setting;
        const char* input;
        const char* key;
        int expected;
    };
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
    const std::int64_t coin = w.Int("ResourceInform", "Coin");
    const int localCoin = w.Store().GetInt("Coin");
    ASSERT_TRUE(w.W().Tap("Canvas/LoginPanel/GoldUpButton"));
    ASSERT_TRUE(w.W().Tap("Canvas/LoginPanel/GoldUpButton"));
    EXPECT_EQ(w.Int("ResourceInform", "Coin"), coin + 2000);
    EXPECT_EQ(w.Store().GetInt("Coin"), localCoin + 2000);
    EXPECT_EQ(w.W().TextOf("Canvas/LoginPanel/CoinTx"), std::to_string(localCoin + 2000));
}
#endif

}  // namespace
