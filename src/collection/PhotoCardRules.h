#pragma once
// The photo-card rules that need no screen: the four charts as the album reads them, the plan of
// one press of a level button, the costume bands and the figures of the card detail.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace photocards {

inline constexpr int kMaxLevel = 200;
inline constexpr std::array<int, 7> kConfirmLevels = {24, 49, 74, 99, 124, 149, 174};

struct StepRow {
    int level = 0;
    std::string type;  // "Material" or "Coin"
    std::array<int, 4> price{};
};
struct AlbumRow {
    std::string id, material;
    int consume = 0;
};
struct CardRow {
    std::string id, grade;
    std::array<std::string, 6> costumes;
};
struct GradeRow {
    std::string id;
    int levelValue = 0, awakeValue = 0, awakenLevel = 0;
    std::array<std::string, 6> labels;
};

// The charts `PhotoCardMaxValue`, `AlbumInform`, `PhotoCardInform` and `PhotoCardGradeInform`.
struct PhotoCharts {
    std::vector<StepRow> steps;  // chart order
    std::vector<AlbumRow> albums;
    std::vector<CardRow> cards;
    std::vector<GradeRow> grades;

    // From the client's chart cache; a chart not loaded gives no rows.
    static PhotoCharts Read(const backend::Client& client);
    // Index of the step row whose level is `level`, or none.
    std::optional<std::size_t> StepIndex(int level) const;
    // The first album whose ID begins the card ID.
    const AlbumRow* AlbumOf(std::string_view cardId) const;
    const CardRow* Card(std::string_view cardId) const;
    const GradeRow* Grade(std::string_view grade) const;
};

// The price of a step row for a grade: "1".."4"; other grades pay 0.
int PriceOf(const StepRow& row, std::string_view grade);
// "Item_Album01".."Item_Album06" for a card ID beginning with "Album01".."Album06", else empty.
std::string MaterialKeyOf(std::string_view cardId);
bool IsConfirmLevel(int level);

enum class Outcome {
    LevelUp,     // go: steps, price and next step below
    AskUnlock,   // confirmation "System_MSS_16"
    AskConfirm,  // confirmation "System_MSS_18"
    Complete,    // headline "Complete_MSS_3"
    Short,       // headline "System_MSS_5"
};

struct LevelUpInput {
    std::string cardId;
    int level = 0;
    int multiplier = 1;
    bool confirmed = false;
    std::string grade;  // the card's grade ("PCGrade" + id, or the card table's at the unlock)
    int heldCoin = 0;
    int heldMaterial = 0;  // the card's album material
};

struct LevelUpPlan {
    Outcome outcome = Outcome::Short;
    int steps = 0;
    int from = 0, to = 0;
    int price = 0;
    std::string priceType;  // "Material" or the coin type of the row ("Coin", or empty)
    std::string priceKey;   // the resource paid: "Coin" or the album material
    int owned = 0;
    std::string albumId;  // the unlock's album
    int nextPrice = 0;
    std::string nextType;

    const char* TextId() const;
};

LevelUpPlan PlanLevelUp(const LevelUpInput& in, const PhotoCharts& charts);

// The costume band of a new level: part and reward slot (1..6), or none.
struct Band {
    std::string part;
    int slot = 0;
};
std::optional<Band> BandOf(int level);
// The quest a new level reports besides the band's costume ("Achieve_CardLevel_50", ...), or none.
const char* LevelQuestOf(int level);
// Costume_Grade 1, 2, 3 give 10, 20, 50; any other value counts as itself (the loading's rule).
int CostumeGradeBonus(int costumeGrade);

// The figures of the detail panel.
float StepFill(int level);
bool ShowsStar(int level);
std::int32_t CardPopularity(int level, int levelValue, int awakeValue, int awakenLevel);
std::int32_t NextGain(int level, int levelValue, int awakeValue, int awakenLevel);

// Sums that saturate at 32 bits.
std::int32_t SatAdd(std::int64_t a, std::int64_t b);

}  // namespace photocards
