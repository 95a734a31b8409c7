// Costume rewards by level band, on the embedded service through the album's buttons.
#include <gtest/gtest.h>

#include "collection/PhotoWorld.h"

namespace {

using photo_test::kFirst;
using photo_test::PhotoWorld;

// Puts the first card of member 1 at a chosen level and raises it with the album's own buttons, so
// that a test can start one level below a band and watch the step across it. The tests then
// compare the service rows and the local store with what they held before the step.
struct BandWorld : PhotoWorld {
    // `level` is where the card stands before the first Step: At(24) followed by one Step reaches
    // 25. The large balances keep the price from stopping a step, and the card is selected last,
    // when level and balances are set.
    void At(int level) {
        Open();
        SetFirstLevel(level);
        SetRow("ResourceInform", {{"Coin", 90000}, {"Item_Album01", 90}});
        Select(1, 1);
    }
    // One step; a confirmation level asks first.
    void Step() {
        ASSERT_TRUE(TapDetail("LevelUpBu1"));
        // The popup is looked for after every tap, so the same Step serves levels that ask and
        // levels that do not.
        if (W().Find("Canvas/PopupParent/PhotoConfirmPopUp")) {
            ASSERT_TRUE(W().Tap("Canvas/PopupParent/PhotoConfirmPopUp/Window/OkButton"));
            Settle();
        }
    }
    // Returns the rows of all members for that costume, so a size of 1 also proves that no second
    // row was added.
    std::vector<backend::Json> Costumes(const std::string& id) {
        std::vector<backend::Json> out;
        for (const auto& r : W().Rows("UserCostumeList"))
            if (backend::TextOf(r, "CostumeID") == id) out.push_back(r);
        return out;
    }
};

TEST(PhotoCardBands, TheFirstBodyIsTheMembersAlone) {
    BandWorld t;
    t.At(24);
    // Taken before the step, since the player may own costumes already; the checks below are on
    // the change of one.
    const int owned = t.Store().GetInt("CostumeTotalCount");
    const int checks = t.QuestCount("Achieve_CostumeCheck");
    t.Step();
    const auto rows = t.Costumes("CC_Midra_Body_Album01_1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(backend::TextOf(rows[0], "Parts"), "Body");
    // Member 1 gets the single Y and the other four an explicit N.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(backend::TextOf(rows[0], "ChLock" + std::to_string(n)), n == 1 ? "Y" : "N");
    EXPECT_EQ(t.Store().GetInt("CostumeTotalCount"), owned + 1);
    EXPECT_EQ(t.Store().GetText("CostumeLock1CC_Midra_Body_Album01_1"), "Y");
    EXPECT_EQ(t.QuestCount("Achieve_CostumeCheck"), checks + 1);
    EXPECT_EQ(t.Text("Canvas/PopupParent/CostumeRewardPopUp/Window/CountTx"), "1");
    // the next level of the same band grants nothing
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/CostumeRewardPopUp/Window/OkButton"));
    t.Step();
    EXPECT_EQ(t.Costumes("CC_Midra_Body_Album01_1").size(), 1u);
    EXPECT_EQ(t.Store().GetInt("CostumeTotalCount"), owned + 1);
    EXPECT_EQ(t.QuestCount("Achieve_CostumeCheck"), checks + 1);
    EXPECT_EQ(t.W().Find("Canvas/PopupParent/CostumeRewardPopUp"), nullptr);
}

TEST(PhotoCardBands, ReportsAndCostumesByLevel) {
    struct Case {
        int from;
        const char* costume;  // granted, or none
        const char* quest;    // reported once, or none
    };
    // `from` is one below the level under test: 49 steps to 50, which grants the first Skin and
    // reports its quest. The steps to 75 and 125 grant a costume without a quest to check, hence
    // the null.
    const Case cases[] = {
        {49, "CC_Midra_Skin_Album01_1", "Achieve_CardLevel_50"},
        {74, "CC_Midra_Hair_Album01_1", nullptr},
        {124, "CC_Midra_Body_Album01_2", nullptr},
        {149, "CC_Midra_Skin_Album01_2", "Achieve_CardLevel_150"},
        {199, "CC_Midra_Hair_Album01_2", "Achieve_CardLevel_200"},
    };
    for (const Case& c : cases) {
        // Each case starts in its own world, so a costume or quest count of an earlier band cannot
        // help a later one.
        BandWorld t;
        t.At(c.from);
        const int before = c.quest ? t.QuestCount(c.quest) : 0;
        t.Step();
        EXPECT_EQ(backend::IntOf(t.CardRow(kFirst), "PhotoCardLv"), c.from + 1) << c.from;
        const auto rows = t.Costumes(c.costume);
        ASSERT_EQ(rows.size(), 1u) << c.from;
        // a Skin or Hair is the member's: no lock columns set
        if (std::string(c.costume).find("_Body_") == std::string::npos) {
            EXPECT_NE(backend::TextOf(rows[0], "ChLock1"), "Y") << c.from;
        }
        if (c.quest) {
            EXPECT_EQ(t.QuestCount(c.quest), before + 1) << c.from;
        }
    }
}

TEST(PhotoCardBands, TheAwakeningShowsTheAwakenedCardAndPaysNoCostume) {
    BandWorld t;
    t.At(99);
    const std::int64_t popularity = t.MemberCell(1, "TotalPopularity");
    // Counts the rows of every costume, because the step to 100 must add none, whatever its id.
    const std::size_t costumes = t.W().Rows("UserCostumeList").size();
    const int awakened = t.QuestCount("Achieve_CardLevel_100");
    t.Step();
    EXPECT_EQ(backend::IntOf(t.CardRow(kFirst), "PhotoCardLv"), 100);
    // one write: the level's 2 and the awakening's 20
    EXPECT_EQ(t.MemberCell(1, "TotalPopularity"), popularity + 22);
    EXPECT_EQ(t.W().Rows("UserCostumeList").size(), costumes);
    EXPECT_EQ(t.QuestCount("Achieve_CardLevel_100"), awakened + 1);
    EXPECT_TRUE(t.W().IsActive("Canvas/AlbumGroup/CardGetGroup"));
    EXPECT_EQ(t.W().Find("Canvas/AlbumGroup/CardGetGroup/CardGetImg")->Get<engine::Image>()->sprite,
              "PhotoCard/Card/Album01/Album01_01_Midra_Aw");
    // the refresh shows the card again, awakened
    EXPECT_EQ(t.W().Find("Canvas/AlbumGroup/DetailPanel/DetailImg")->Get<engine::Image>()->sprite,
              "PhotoCard/Card/Album01/Album01_01_Midra_Aw");
    EXPECT_TRUE(t.W().IsActive("Canvas/AlbumGroup/DetailPanel/Star"));
}

TEST(PhotoCardBands, ABodyOwnedByAnotherMemberIsUnlockedForThisOne) {
    BandWorld t;
    // The card already stands at 25 while member 1 does not hold the Body, so the unlock has to
    // happen on a step inside the band, from 25 to 26, and not just on reaching it.
    t.At(25);
    // member 2 owns this card's Body
    const std::string costume = "CC_Midra_Body_Album01_1";
    ASSERT_TRUE(t.W()
                    .Client()
                    .InsertSync("UserCostumeList", {{"CostumeID", costume},
                                                    {"Parts", "Body"},
                                                    {"Character_ID", 2},
                                                    {"ChLock1", "N"},
                                                    {"ChLock2", "Y"},
                                                    {"ChLock3", "N"},
                                                    {"ChLock4", "N"},
                                                    {"ChLock5", "N"}})
                    .IsSuccess());
    // Mirrors the inserted row in the local list of owned costumes: the ids are numbered from 0,
    // so the current count is the next free index, and the count is raised after it is filled.
    const int count = t.Store().GetInt("CostumeTotalCount");
    t.Store().SetText("CostumeID" + std::to_string(count), costume);
    t.Store().SetInt("CostumeTotalCount", count + 1);
    const std::int64_t grade = t.MemberCell(1, "GradePercent");
    t.Step();
    // Still one row: the unlock turns `ChLock1` to Y in member 2's row instead of adding another.
    // The grade rises by 10, but no reward popup is shown.
    ASSERT_EQ(t.Costumes(costume).size(), 1u);
    EXPECT_EQ(backend::TextOf(t.Costumes(costume)[0], "ChLock1"), "Y");
    EXPECT_EQ(t.MemberCell(1, "GradePercent"), grade + 10);
    EXPECT_EQ(t.Store().GetText("CostumeLock1" + costume), "Y");
    EXPECT_EQ(t.W().Find("Canvas/PopupParent/CostumeRewardPopUp"), nullptr);
    // unlocked already: the next step changes nothing
    t.Step();
    EXPECT_EQ(t.MemberCell(1, "GradePercent"), grade + 10);
}

TEST(PhotoCardBands, ASkinOfEverySetIsWornInTheFirst) {
    BandWorld t;
    t.At(49);
    t.Step();
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/CostumeRewardPopUp/Window/WearButton"));
    t.Settle();
    // The digits are member 1 and set 1, and `CostumeIndate11` leads to the service row of that
    // pair, which must name the same skin.
    EXPECT_EQ(t.Store().GetText("Skin11"), "CC_Midra_Skin_Album01_1");
    EXPECT_EQ(t.Store().GetInt("SetNum"), 1);
    EXPECT_EQ(t.Store().GetText("PartKey"), "Skin");
    EXPECT_EQ(t.CellOf("CostumeInform", t.Store().GetText("CostumeIndate11"), "SkinTxId"),
              "CC_Midra_Skin_Album01_1");
    // Wearing from the album also moves the player: the costume room opens with set 1 and the Skin
    // part chosen, and the album closes.
    EXPECT_TRUE(t.W().IsActive("Canvas/CostumeListBar"));
    EXPECT_TRUE(t.View().homeTo->IsOn());
    EXPECT_FALSE(t.W().IsActive("Canvas/AlbumGroup"));
}

}  // namespace
