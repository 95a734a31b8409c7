// The loading mirror writes each key with the type the key's owner declares, so what the mirror
// stores is what the rooms read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/CollectionKeys.h"
#include "fandom/FandomKeys.h"
#include "game/SharedKeys.h"
#include "gifts/GiftKeys.h"
#include "home/HomeKeys.h"
#include "produce/ProduceKeys.h"
#include "quests/QuestKeys.h"
#include "shop/ShopKeys.h"
#include "stages/StageKeys.h"
#include "startup/loading/LoadingKeys.h"
#include "startup/loading/Mirror.h"
#include "startup/title/TitleKeys.h"
#include "story/StoryKeys.h"
#include "ui/UiKeys.h"

namespace {

using engine::StoreType;

ReplyCell Text(std::string v) { return {'S', std::move(v), {}}; }
ReplyCell Number(std::string v) { return {'N', std::move(v), {}}; }

// The declared entry a stored key falls under: the whole key, else the longest family start.
const engine::StoreKeyEntry* Declared(const std::string& key) {
    const engine::StoreKeyEntry* best = nullptr;
    for (const auto& e : engine::StoreKeyCatalogue()) {
        if (!e.built && e.spelling == key) return &e;
        if (e.built && key.starts_with(e.spelling) && key.size() > e.spelling.size() &&
            (!best || e.spelling.size() > best->spelling.size()))
            best = &e;
    }
    return best;
}

TEST(MirrorKeys, EveryMirroredKeyIsWrittenAsItsOwnerDeclares) {
    const MirrorStamps stamps{[] { return std::optional<std::string>("2026/12/26 오전 05:00:00"); },
                              [] { return std::optional<std::string>("2026/12/27 05:00:00"); }};
    const ReplyRow plain = {{"inDate", Text("r1")}};
    const std::vector<resets::CostumeTableRow> costumes = {
        {"CC_Midra_Skin_Basic_01", "Skin", 1, "1"}};
    // Rows that hold only what a row cannot do without: every other column takes its default,
    // and so every column of a table is written.
    const std::vector<MirrorResult> mirrored = {
        loading::MirrorProducerInform({plain}, stamps),
        loading::MirrorResourceInform({plain}),
        loading::MirrorContentInform({plain}, stamps),
        loading::MirrorCharacter({{{"ChID", Text("Ch1")}, {"inDate", Text("r1")}}}),
        loading::MirrorQuestList({{{"QuestID", Text("Quest_1")}, {"inDate", Text("r1")}}}),
        loading::MirrorCostumeInform(
            {{{"ChNum", Number("1")}, {"SetNum", Number("1")}, {"inDate", Text("r1")}}}),
        loading::MirrorUserCostumeList({}, costumes),
    };
    std::size_t checked = 0;
    for (const MirrorResult& r : mirrored) {
        ASSERT_TRUE(r.ok) << r.error;
        for (const StoreWrite& w : r.writes) {
            if (w.kind == StoreWrite::Kind::Delete) continue;
            const engine::StoreKeyEntry* e = Declared(w.key);
            if (!e) continue;  // a key no room reads by its own spelling
            const StoreType written = w.kind == StoreWrite::Kind::Int     ? StoreType::Int
                                      : w.kind == StoreWrite::Kind::Float ? StoreType::Float
                                                                          : StoreType::Text;
            EXPECT_EQ(int(written), int(e->type))
                << '"' << w.key << "\" is mirrored with another type than \"" << e->spelling
                << "\" declares (0 int, 1 float, 2 text)";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u);
}

}  // namespace
