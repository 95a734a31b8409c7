// The planner of one press of a level button, the costume bands and the detail's figures.
#include <gtest/gtest.h>

#include "collection/PhotoCardRules.h"

namespace {

using photocards::LevelUpInput;
using photocards::Outcome;
using photocards::PhotoCharts;

// Steps 1..199: coins 10 + level for grade 1 (twice that for grade 2 ...), material at the band
// levels and at 199; one album that costs 10 material to unlock.
PhotoCharts Charts() {
    PhotoCharts c;
    for (int lv = 1; lv <= 199; ++lv) {
        // Level 199 is added by hand because it costs material although it is no confirm level. A
        // ten-step press from 190 can therefore end on a material step without asking first.
        const bool material = photocards::IsConfirmLevel(lv) || lv == 199;
        // A coin step from level 14 costs 24, 48, 72 and 96 for grades 1 to 4. A material step
        // costs 3, 6, 9 and 12.
        const int coin = material ? 3 : 10 + lv;
        c.steps.push_back(
            {lv, material ? "Material" : "Coin", {coin, coin * 2, coin * 3, coin * 4}});
    }
    c.albums.push_back({"Album01", "Item_Album01", 10});
    return c;
}

// The grade 1 price of count coin steps. CoinSum(14, 10) adds 24 to 33 and gives 285. It ignores
// material steps, so a range that contains one has to add that price itself.
int CoinSum(int from, int count) {
    int s = 0;
    for (int l = from; l < from + count; ++l) s += 10 + l;
    return s;
}

TEST(PhotoCardPlanner, OnePressByLevelMultiplierHeldAndGrade) {
    const PhotoCharts charts = Charts();
    // One row is one press: the card's level, the button's multiplier, whether the player
    // confirmed, the grade and what is held, then the expected plan.
    struct Case {
        const char* what;
        int level, multiplier;
        bool confirmed;
        const char* grade;
        int coin, material;
        Outcome outcome;
        int to, price;
        const char* key;
    };
    // Ten steps are taken only if they do not pass a confirm level or 200: 14 reaches 24, but 15
    // would reach 25 and falls back to one step for 25 coins. From 190 the last step is paid in
    // material, so the whole price is, 1836 + 3 = 1839. With 45 coins at level 30 the ten steps
    // cost 445, so a single one for 40 is taken. Grade 5 has no price column and costs 0.
    const Case cases[] = {
        {"locked: ask", 0, 1, false, "1", 0, 50, Outcome::AskUnlock, 0, 0, ""},
        {"locked, confirmed: unlock for the album's material", 0, 10, true, "1", 0, 50,
         Outcome::LevelUp, 1, 10, "Item_Album01"},
        {"locked, confirmed, material short", 0, 1, true, "1", 0, 9, Outcome::Short, 0, 10,
         "Item_Album01"},
        {"14 ten steps", 14, 10, false, "1", 9999, 0, Outcome::LevelUp, 24, CoinSum(14, 10),
         "Coin"},
        {"15 ten steps would pass 24: one", 15, 10, false, "1", 9999, 0, Outcome::LevelUp, 16, 25,
         "Coin"},
        {"24 asks", 24, 10, false, "1", 9999, 99, Outcome::AskConfirm, 0, 0, ""},
        {"24 confirmed from the ten button: one step", 24, 10, true, "1", 0, 99, Outcome::LevelUp,
         25, 3, "Item_Album01"},
        {"24 confirmed from the one button", 24, 1, true, "1", 0, 99, Outcome::LevelUp, 25, 3,
         "Item_Album01"},
        {"190 ten steps end on material: all in material", 190, 10, false, "1", 0, 9999,
         Outcome::LevelUp, 200, CoinSum(190, 9) + 3, "Item_Album01"},
        {"191 ten steps would pass 200: one", 191, 10, false, "1", 9999, 0, Outcome::LevelUp, 192,
         201, "Coin"},
        {"200 is complete", 200, 1, false, "1", 9999, 9999, Outcome::Complete, 0, 0, ""},
        {"ten short, one affordable: one step", 30, 10, false, "1", 45, 0, Outcome::LevelUp, 31, 40,
         "Coin"},
        {"none affordable", 30, 10, false, "1", 39, 0, Outcome::Short, 0, 40, "Coin"},
        {"grade 2 pays its column", 30, 1, false, "2", 80, 0, Outcome::LevelUp, 31, 80, "Coin"},
        {"grade 5 pays nothing", 30, 1, false, "5", 0, 0, Outcome::LevelUp, 31, 0, "Coin"},
    };
    for (const Case& c : cases) {
        const auto p = photocards::PlanLevelUp(
            {"Album01_01_Midra", c.level, c.multiplier, c.confirmed, c.grade, c.coin, c.material},
            charts);
        EXPECT_EQ(p.outcome, c.outcome) << c.what;
        // The target level is compared only for a level-up. The zeros in the other rows are not
        // checked.
        if (c.outcome == Outcome::LevelUp) {
            EXPECT_EQ(p.to, c.to) << c.what;
        }
        // A short plan carries a price too: that of the single step which could not be paid, 40
        // coins at level 30.
        if (c.outcome == Outcome::LevelUp || c.outcome == Outcome::Short) {
            EXPECT_EQ(p.price, c.price) << c.what;
            EXPECT_EQ(p.priceKey, c.key) << c.what;
        }
    }
}

TEST(PhotoCardPlanner, TextsAndTheNextStep) {
    const PhotoCharts charts = Charts();
    // The card, grade 1 and 99 material stay fixed, so the calls differ only in level, multiplier,
    // confirmation and coins.
    auto plan = [&](int level, int mult, bool confirmed, int coin) {
        return photocards::PlanLevelUp({"Album01_01_Midra", level, mult, confirmed, "1", coin, 99},
                                       charts);
    };
    // Each outcome that does not raise the card has its own text: asking to unlock, asking to
    // confirm, complete, and short of the price.
    EXPECT_STREQ(plan(0, 1, false, 0).TextId(), "System_MSS_16");
    EXPECT_STREQ(plan(24, 1, false, 0).TextId(), "System_MSS_18");
    EXPECT_STREQ(plan(200, 1, false, 0).TextId(), "Complete_MSS_3");
    EXPECT_STREQ(plan(30, 1, false, 0).TextId(), "System_MSS_5");
    // the unlock shows the first step next; ten steps from 14 show the step from 24
    EXPECT_EQ(plan(0, 1, true, 0).nextPrice, 11);
    EXPECT_EQ(plan(0, 1, true, 0).nextType, "Coin");
    EXPECT_EQ(plan(14, 10, false, 9999).nextType, "Material");
    EXPECT_EQ(plan(14, 10, false, 9999).nextPrice, 3);
    // The step from 199 leads to 200, which has no step of its own, so the next type is empty.
    EXPECT_EQ(plan(199, 1, false, 9999).nextType, "");
}

// With empty charts the planner must still return a usable plan instead of failing on a lookup.
// The price falls back to 0 and the key to Coin, so the step succeeds with nothing held.
TEST(PhotoCardPlanner, WithoutAChartRowAStepIsFreeInCoins) {
    PhotoCharts none;
    const auto p = photocards::PlanLevelUp({"Album09_01_Midra", 5, 1, false, "1", 0, 0}, none);
    EXPECT_EQ(p.outcome, Outcome::LevelUp);
    EXPECT_EQ(p.price, 0);
    EXPECT_EQ(p.priceKey, "Coin");
    // a card of no album unlocks at price 0 with no album
    const auto u = photocards::PlanLevelUp({"Gem", 0, 1, true, "1", 0, 0}, none);
    EXPECT_EQ(u.outcome, Outcome::LevelUp);
    // "Gem" does not have the form of an album card's ID, so no album can be read from it and the
    // field stays empty.
    EXPECT_EQ(u.albumId, "");
}

// A band holds from its first level up to the next band: 75 to 124 is all Hair. The parts repeat
// from 125 while the reward slots run on to 6. The quests belong to single levels, so 50, 150 and
// 200 have one and 175 has none.
TEST(PhotoCardBands, PartAndRewardSlotByNewLevel) {
    struct Case {
        int level;
        const char* part;
        int slot;
        const char* quest;
    };
    const Case cases[] = {{24, "", 0, nullptr},      {25, "Body", 1, nullptr},
                          {49, "Body", 1, nullptr},  {50, "Skin", 2, "Achieve_CardLevel_50"},
                          {75, "Hair", 3, nullptr},  {124, "Hair", 3, nullptr},
                          {125, "Body", 4, nullptr}, {150, "Skin", 5, "Achieve_CardLevel_150"},
                          {175, "Hair", 6, nullptr}, {200, "Hair", 6, "Achieve_CardLevel_200"}};
    for (const Case& c : cases) {
        const auto band = photocards::BandOf(c.level);
        // Below level 25 there is no band. The result is tested before it is used, and its absence
        // is compared as an empty part and slot 0.
        EXPECT_EQ(band ? band->part : "", c.part) << c.level;
        EXPECT_EQ(band ? band->slot : 0, c.slot) << c.level;
        const char* q = photocards::LevelQuestOf(c.level);
        // A null quest is turned into an empty string first, because building a std::string from a
        // null pointer is undefined.
        EXPECT_EQ(q ? std::string(q) : "", c.quest ? std::string(c.quest) : "") << c.level;
    }
    // The bonus grows with the grade, 10 for grade 1 and 50 for grade 3, while 7 comes back
    // unchanged.
    EXPECT_EQ(photocards::CostumeGradeBonus(1), 10);
    EXPECT_EQ(photocards::CostumeGradeBonus(3), 50);
    EXPECT_EQ(photocards::CostumeGradeBonus(7), 7);
}

TEST(PhotoCardDetail, FillStarPopularityAndGain) {
    // The results 0, 0.5 and 1 are exact in a float, so plain equality is enough.
    EXPECT_EQ(photocards::StepFill(24), 0.0f);
    EXPECT_EQ(photocards::StepFill(25), 0.0f);
    EXPECT_EQ(photocards::StepFill(60), 0.5f);
    EXPECT_EQ(photocards::StepFill(90), 1.0f);
    EXPECT_EQ(photocards::StepFill(200), 1.0f);
    EXPECT_FALSE(photocards::ShowsStar(99));
    EXPECT_TRUE(photocards::ShowsStar(100));
    // grade values: 8 a level, 150 at the awakening level 100
    EXPECT_EQ(photocards::CardPopularity(99, 8, 150, 100), 792);
    // At the awakening level its bonus is added once: 100 * 8 + 150 = 950.
    EXPECT_EQ(photocards::CardPopularity(100, 8, 150, 100), 950);
    EXPECT_EQ(photocards::NextGain(98, 8, 150, 100), 8);
    // The gain is the difference between this level's popularity and the next one's: 950 - 792 =
    // 158 from level 99.
    EXPECT_EQ(photocards::NextGain(99, 8, 150, 100), 158);
    // sums saturate
    EXPECT_EQ(photocards::CardPopularity(200, 2000000000, 0, 100), 2147483647);
}

}  // namespace
