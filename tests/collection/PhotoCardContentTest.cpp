// The album's shipped content: the card chart and the card table list the same cards and costumes,
// every reward costume has its costume and reward rows, the steps cover levels 1 to 199 and a new
// player's coins pay the first step.
#include <gtest/gtest.h>

#include <set>

#include "collection/PhotoCardRules.h"
#include "support/World.h"
#include "ui/CSVReader.h"

namespace {

// Both sides are compared by position, so the chart must keep the table's row order as well as its
// content. Each card's ID, grade and costumes are then traced on into the costume and reward
// tables.
TEST(PhotoCardContent, ChartAndTableListTheSameCardsAndCostumes) {
    support::World w(support::SignedIn());
    const photocards::PhotoCharts charts = photocards::PhotoCharts::Read(w.Client());
    const CSVTable table = CSVReader::Read("TableList/DT_PhotoCard");
    // Both sizes are asserted before the loop because charts.cards is indexed with the table's row
    // number. With unequal lists the loop would read past the end of the shorter one.
    ASSERT_EQ(table.size(), 25u);
    ASSERT_EQ(charts.cards.size(), table.size());
    const CSVTable costumes = CSVReader::Read("TableList/DT_CharacterCostume");
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    std::set<std::string> members, grades;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CSVRow& row = table[i];
        const std::string id = row.Text("PhotoCard_ID");
        EXPECT_EQ(charts.cards[i].id, id);
        EXPECT_EQ(charts.cards[i].grade, row.Text("Card_Grade")) << id;
        EXPECT_NE(charts.AlbumOf(id), nullptr) << id;
        EXPECT_NE(charts.Grade(row.Text("Card_Grade")), nullptr) << id;
        members.insert(row.Text("Character"));
        grades.insert(row.Text("Card_Grade"));
        // The reward columns are numbered 1 to 6 while the chart's costumes start at 0, so column
        // k is compared with costumes[k - 1].
        for (int k = 1; k <= 6; ++k) {
            const std::string c = row.Text("Reward_Costume_ID_" + std::to_string(k));
            EXPECT_EQ(charts.cards[i].costumes[std::size_t(k - 1)], c) << id << " " << k;
            const CSVRow* costume = CSVReader::Find(costumes, "CostumeID", c);
            ASSERT_NE(costume, nullptr) << c;
            EXPECT_EQ(costume->Text("Character_ID"), row.Text("Character")) << c;
            // Each reward slot is turned into the level at which its band begins. Slot 4 belongs
            // to 125, not 100, as no new band begins there. The costume's part must be the part of
            // that band.
            EXPECT_EQ(costume->Text("Part"), photocards::BandOf(k == 1   ? 25
                                                                : k == 2 ? 50
                                                                : k == 3 ? 75
                                                                : k == 4 ? 125
                                                                : k == 5 ? 150
                                                                         : 175)
                                                 ->part)
                << c;
            EXPECT_NE(CSVReader::Find(rewards, "Reward_ID", c), nullptr) << c;
        }
    }
    // The sets drop duplicates, so this compares the distinct values over the whole table: each of
    // the five members and four grades occurs on at least one card, and no other value occurs.
    EXPECT_EQ(members, (std::set<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(grades, (std::set<std::string>{"1", "2", "3", "4"}));
    for (const auto& g : charts.grades) EXPECT_EQ(g.awakenLevel, 100) << g.id;
}

TEST(PhotoCardContent, StepsFromOneTo199AndTheFirstIsAffordable) {
    support::World w(support::SignedIn());
    const photocards::PhotoCharts charts = photocards::PhotoCharts::Read(w.Client());
    // A step is the move up from its level, so 199 steps lead from level 1 to the complete level
    // 200.
    ASSERT_EQ(charts.steps.size(), 199u);
    for (std::size_t i = 0; i < charts.steps.size(); ++i) {
        // The steps have no gaps and are in order: index 0 holds level 1 and index 198 holds level
        // 199.
        EXPECT_EQ(charts.steps[i].level, int(i) + 1);
        EXPECT_TRUE(charts.steps[i].type == "Coin" || charts.steps[i].type == "Material");
    }
    // the tutorial's first step is paid from a new player's 100 coins
    const auto p = photocards::PlanLevelUp({"Album01_01_Midra", 1, 1, false, "1", 100, 0}, charts);
    EXPECT_EQ(p.outcome, photocards::Outcome::LevelUp);
    EXPECT_EQ(p.priceKey, "Coin");
}

}  // namespace
