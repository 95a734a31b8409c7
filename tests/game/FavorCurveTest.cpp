// The favor curve and the gains: level-ups along the chart, a level without a need, the reaction
// scene's two-level rule, and the gain of a gift with its preview.
#include <gtest/gtest.h>

#include "game/FavorCurve.h"

namespace {

// Levels 3 and 4 need 100, 5 needs 200; level 7 has no need.
backend::Chart Chart() {
    backend::Chart c;
    c.name = "LevelGrowth";
    for (auto [lv, exp] :
         {std::pair{"3", "100"}, {"4", "100"}, {"5", "200"}, {"6", "50"}, {"7", ""}})
        c.rows.push_back({{{"Lv", lv}, {"FavorableExp", exp}}});
    return c;
}

TEST(FavorCurve, GainsClimbTheChartAndAnEmptyNeedNeverPasses) {
    const backend::Chart chart = Chart();
    struct Case {
        int level;
        std::int64_t exp, gain;
        int toLevel;
        std::int64_t toExp;
        int ups;
        float fill;
    } cases[] = {
        {3, 90, 120, 5, 10, 2, 0.05f},   // 210 passes 3 and 4, 10 of 200 left
        {3, 10, 20, 3, 30, 0, 0.3f},     // below the need: the bar fills
        {3, 0, 100, 4, 0, 1, 0.0f},      // exactly the need passes
        {7, 0, 5000, 7, 5000, 0, 0.0f},  // no need at level 7: the gain stays, the bar is empty
        {9, 0, 50, 9, 50, 0, 0.0f},      // no row at all
    };
    for (const Case& c : cases) {
        const gifts::FavorStep s = gifts::FavorCurve(&chart, c.level, c.exp, c.gain);
        EXPECT_EQ(s.level, c.toLevel) << c.level << "+" << c.gain;
        EXPECT_EQ(s.exp, c.toExp) << c.level << "+" << c.gain;
        EXPECT_EQ(s.levelUps, c.ups) << c.level << "+" << c.gain;
        EXPECT_FLOAT_EQ(s.fill, c.fill) << c.level << "+" << c.gain;
    }
}

TEST(FavorCurve, TheReactionSceneStopsAtTwoLevelsAndAtTheLastRow) {
    const backend::Chart chart = Chart();
    // three levels' worth: two taken, the rest stays as experience
    gifts::FavorStep s = gifts::FavorCurveTwoLevels(&chart, 3, 0, 1000);
    EXPECT_EQ(s.level, 5);
    EXPECT_EQ(s.exp, 800);
    EXPECT_EQ(s.levelUps, 2);
    // one row left after level 6: one level-up at most
    s = gifts::FavorCurveTwoLevels(&chart, 6, 0, 1000);
    EXPECT_EQ(s.level, 7);
    EXPECT_EQ(s.exp, 950);
    // the last row: nothing to climb to
    s = gifts::FavorCurveTwoLevels(&chart, 7, 0, 1000);
    EXPECT_EQ(s.level, 7);
    EXPECT_EQ(s.levelUps, 0);
}

TEST(FavorGain, TheGrantHasNoCapAndNothingCountsAHundred) {
    EXPECT_EQ(gifts::FavorGain(30, 2), 60);
    EXPECT_EQ(gifts::FavorGain(80, 2), 160);
    EXPECT_EQ(gifts::FavorGain(80, 0), 100);
    EXPECT_DOUBLE_EQ(gifts::PreviewGain(30, 2), 60);
    EXPECT_DOUBLE_EQ(gifts::PreviewGain(80, 2), 100);
    EXPECT_DOUBLE_EQ(gifts::PreviewGain(80, 0), 100);
    EXPECT_EQ(gifts::FavorQuestKey(5), "Achieve_FavorCheck_Lavo");
    EXPECT_EQ(gifts::FavorQuestKey(6), "");
}

}  // namespace
