/*
 * Turns text charts into typed tables and works out from them what a level-up press on a photo
 * card leads to: a question, a refusal, or a plan with price and step count. PhotoCharts::Read
 * fills the tables, PlanLevelUp looks up rows in them, and the small functions at the end map a
 * level to reward bands, quests, fill and popularity. Nothing here spends currency or raises a
 * level; the plan is handed back to the caller. A question is answered by planning again with
 * confirmed set.
 */
#include "collection/PhotoCardRules.h"

#include <algorithm>
#include <limits>

#include "game/PopularityRules.h"
#include "ui/ContentNumber.h"
#include "ui/UiKit.h"

namespace photocards {

namespace {

// Text that does not parse as a number reads as 0.
int Num(const std::string& text) { return ui::ContentNumber<int>(text).value_or(0); }

const backend::Chart* ChartOf(const backend::Client& client, std::string_view name) {
    return client.GetChart(name);
}

}  // namespace

// The sum is formed in 64 bits so that two large 32-bit values cannot wrap before the result is
// narrowed.
std::int32_t SatAdd(std::int64_t a, std::int64_t b) { return ui::Saturate(a + b); }

// An absent chart leaves its list empty. Row order is kept and matters for steps, because
// PlanLevelUp takes the following row as the next price.
PhotoCharts PhotoCharts::Read(const backend::Client& client) {
    PhotoCharts c;
    if (const backend::Chart* steps = ChartOf(client, "PhotoCardMaxValue")) {
        for (const backend::ChartRow& r : steps->rows) {
            StepRow s{Num(r.Get("CardLvID")), r.Get("Require_Type"), {}};
            // Columns count from 1 and the array from 0, so price[2] holds Require_Coin_3; PriceOf
            // relies on the same shift.
            for (int g = 0; g < 4; ++g)
                s.price[g] = Num(r.Get("Require_Coin_" + std::to_string(g + 1)));
            c.steps.push_back(std::move(s));
        }
    }
    if (const backend::Chart* albums = ChartOf(client, "AlbumInform"))
        for (const backend::ChartRow& r : albums->rows)
            c.albums.push_back(
                {r.Get("Album_ID"), r.Get("Album_Material"), Num(r.Get("Consume_Album_Material"))});
    if (const backend::Chart* cards = ChartOf(client, "PhotoCardInform")) {
        for (const backend::ChartRow& r : cards->rows) {
            CardRow card{r.Get("PhotoCard_ID"), r.Get("Card_Grade"), {}};
            for (int k = 0; k < 6; ++k)
                card.costumes[k] = r.Get("Reward_Costume_ID_" + std::to_string(k + 1));
            c.cards.push_back(std::move(card));
        }
    }
    if (const backend::Chart* grades = ChartOf(client, "PhotoCardGradeInform")) {
        for (const backend::ChartRow& r : grades->rows) {
            GradeRow g{r.Get("CardGradeID"),
                       Num(r.Get("Level_Value")),
                       Num(r.Get("Awaken_Value")),
                       Num(r.Get("Awaken_Level")),
                       {}};
            for (int k = 0; k < 6; ++k)
                g.labels[k] = r.Get("Costume_Reward_Level_" + std::to_string(k + 1));
            c.grades.push_back(std::move(g));
        }
    }
    return c;
}

// Gives a position instead of a pointer so that the caller can move on to the following row. With
// duplicate levels the first row wins.
std::optional<std::size_t> PhotoCharts::StepIndex(int level) const {
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].level == level) return i;
    return std::nullopt;
}

// Matches by prefix, first row first. Rows with an empty id are skipped because every card id
// starts with the empty string.
const AlbumRow* PhotoCharts::AlbumOf(std::string_view cardId) const {
    for (const AlbumRow& a : albums)
        if (!a.id.empty() && cardId.starts_with(a.id)) return &a;
    return nullptr;
}

// The pointer refers into the cards vector, so it must not outlive this object or a change to that
// vector.
const CardRow* PhotoCharts::Card(std::string_view cardId) const {
    for (const CardRow& c : cards)
        if (c.id == cardId) return &c;
    return nullptr;
}

const GradeRow* PhotoCharts::Grade(std::string_view grade) const {
    for (const GradeRow& g : grades)
        if (g.id == grade) return &g;
    return nullptr;
}

// Grade "3" reads price[2]. The length test comes first, so an empty grade is never indexed; "0",
// "5" or "12" cost 0.
int PriceOf(const StepRow& row, std::string_view grade) {
    if (grade.size() != 1 || grade[0] < '1' || grade[0] > '4') return 0;
    return row.price[std::size_t(grade[0] - '1')];
}

// A card id starting with Album03 gives Item_Album03. With no match the key is empty, which
// PlanLevelUp counts as holding none of the material.
std::string MaterialKeyOf(std::string_view cardId) {
    for (int a = 1; a <= 6; ++a) {
        const std::string album = "Album0" + std::to_string(a);
        if (cardId.starts_with(album)) return "Item_Album0" + std::to_string(a);
    }
    return "";
}

bool IsConfirmLevel(int level) {
    return std::find(kConfirmLevels.begin(), kConfirmLevels.end(), level) != kConfirmLevels.end();
}

const char* LevelUpPlan::TextId() const {
    switch (outcome) {
        case Outcome::AskUnlock:
            return "System_MSS_16";
        case Outcome::AskConfirm:
            return "System_MSS_18";
        case Outcome::Complete:
            return "Complete_MSS_3";
        case Outcome::Short:
            return "System_MSS_5";
        case Outcome::LevelUp:
            return "";
    }
    return "";
}

// The order of the checks matters: top level, unlock question, confirm question, then price. The
// early returns leave before any price is worked out.
LevelUpPlan PlanLevelUp(const LevelUpInput& in, const PhotoCharts& charts) {
    LevelUpPlan p;
    p.from = in.level;
    if (in.level >= kMaxLevel) {
        p.outcome = Outcome::Complete;
        return p;
    }
    const bool unlock = in.level <= 0;
    if (unlock && !in.confirmed) {
        p.outcome = Outcome::AskUnlock;
        return p;
    }
    const bool confirmLevel = !unlock && IsConfirmLevel(in.level);
    if (confirmLevel && !in.confirmed) {
        p.outcome = Outcome::AskConfirm;
        return p;
    }
    // a confirmed step is a single step, whichever button asked
    int s = (unlock || confirmLevel || in.multiplier != 10) ? 1 : 10;
    // Ten steps fall back to one if they would pass the top level or jump over a confirm level. If
    // 50 were such a level, 45 would drop to one step, while 40 keeps ten because it lands exactly
    // on 50.
    if (s == 10) {
        if (in.level + 10 > kMaxLevel) s = 1;
        for (int x : kConfirmLevels)
            if (in.level < x && in.level + 10 > x) s = 1;
    }
    // Next means the following chart row, not level + 1. On the last row, or for a level without a
    // row, the price is 0 and the type empty.
    auto stepAfter = [&](int level, int& price, std::string& type) {
        price = 0;
        type.clear();
        const auto i = charts.StepIndex(level);
        if (i && *i + 1 < charts.steps.size()) {
            price = PriceOf(charts.steps[*i + 1], in.grade);
            type = charts.steps[*i + 1].type;
        }
    };
    // Unlocking is paid in album material, so the first step row is not charged yet and serves as
    // the next price.
    if (unlock) {
        const AlbumRow* album = charts.AlbumOf(in.cardId);
        p.price = album ? album->consume : 0;
        p.albumId = album ? album->id : "";
        p.priceType = "Material";
        if (!charts.steps.empty()) {
            p.nextPrice = PriceOf(charts.steps.front(), in.grade);
            p.nextType = charts.steps.front().type;
        }
    } else if (s == 1) {
        if (const auto i = charts.StepIndex(in.level)) {
            p.price = PriceOf(charts.steps[*i], in.grade);
            p.priceType = charts.steps[*i].type;
            stepAfter(in.level, p.nextPrice, p.nextType);
        }
    } else {
        // Each row prices the step away from its level: going from 10 to 20 adds rows 10 to 19,
        // and the next price comes from the row after 19.
        std::int64_t sum = 0;
        for (int l = in.level; l < in.level + 10; ++l)
            if (const auto i = charts.StepIndex(l)) sum += PriceOf(charts.steps[*i], in.grade);
        p.price = SatAdd(sum, 0);
        if (const auto i = charts.StepIndex(in.level + 9)) p.priceType = charts.steps[*i].type;
        stepAfter(in.level + 9, p.nextPrice, p.nextType);
    }
    const bool material = p.priceType == "Material";
    p.priceKey = material ? MaterialKeyOf(in.cardId) : "Coin";
    p.owned = material ? (p.priceKey.empty() ? 0 : in.heldMaterial) : in.heldCoin;
    // Holding exactly the price is enough. A ten-step that is too dear is planned again as a
    // single step: at 100 each with 500 held, 1000 fails but 100 passes. Multiplier 1 forces one
    // step, so this recurses once at most.
    if (p.owned < p.price) {
        if (s == 10) {
            LevelUpInput one = in;
            one.multiplier = 1;
            return PlanLevelUp(one, charts);
        }
        p.outcome = Outcome::Short;
        return p;
    }
    p.outcome = Outcome::LevelUp;
    p.steps = s;
    p.to = in.level + s;
    return p;
}

// Both ends are inclusive and the bands do not overlap: 74 is Skin slot 2, 75 is Hair slot 3.
// Parts repeat, so the slot tells them apart. Below 25 or above 200 there is no band.
std::optional<Band> BandOf(int level) {
    struct Row {
        int from, to;
        const char* part;
        int slot;
    };
    static constexpr Row kBands[] = {{25, 49, "Body", 1},   {50, 74, "Skin", 2},
                                     {75, 124, "Hair", 3},  {125, 149, "Body", 4},
                                     {150, 174, "Skin", 5}, {175, 200, "Hair", 6}};
    for (const Row& r : kBands)
        if (level >= r.from && level <= r.to) return Band{r.part, r.slot};
    return std::nullopt;
}

// Matches the exact level, so 51 gives nullptr.
const char* LevelQuestOf(int level) {
    switch (level) {
        case 50:
            return "Achieve_CardLevel_50";
        case 150:
            return "Achieve_CardLevel_150";
        case 200:
            return "Achieve_CardLevel_200";
        default:
            return nullptr;
    }
}

int CostumeGradeBonus(int costumeGrade) { return resets::CostumeGradeValue(costumeGrade); }

// Level 60 gives 0.5, and 90 or more gives 1. The cast to float avoids integer division.
float StepFill(int level) {
    if (level < 25) return 0.0f;
    return std::clamp(float(level - 30) / 60.0f, 0.0f, 1.0f);
}

bool ShowsStar(int level) { return level > 99; }

// The awaken bonus is added once, from awakenLevel on. With 5 per level and a bonus of 30 at level
// 10, level 9 gives 45 and level 10 gives 80.
std::int32_t CardPopularity(int level, int levelValue, int awakeValue, int awakenLevel) {
    std::int64_t p = std::int64_t(levelValue) * level;
    if (level >= awakenLevel) p += awakeValue;
    return SatAdd(p, 0);
}

// Must stay in step with CardPopularity, being its growth from level to level + 1. In the same
// example level 9 gains 5 + 30 = 35, which is 80 - 45.
std::int32_t NextGain(int level, int levelValue, int awakeValue, int awakenLevel) {
    return SatAdd(levelValue, level == awakenLevel - 1 ? awakeValue : 0);
}

}  // namespace photocards
