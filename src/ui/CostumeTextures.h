#pragma once
// The textures a member wears, from "TableList/DT_CharacterCostume": the skin and hair of the
// member's own rows, the body of any row (body costumes are shared).
#include <array>
#include <string>

#include "ui/CSVReader.h"

namespace ui {

// Skin, hair and body texture paths of the given costume IDs, in the model's texture slots; an ID
// with no row gives an empty path. Each path found is also stored as "SkinTTPath", "HairTTPath"
// or "BodyTTPath".
std::array<std::string, 3> WornTextures(const CSVTable& costumes, int member,
                                        const std::string& skinId, const std::string& hairId,
                                        const std::string& bodyId);

}  // namespace ui
