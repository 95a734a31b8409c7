// The one character-file loader: the shipped model, motion, expression and texture load; an
// empty path and a missing file yield none, and so does a file that is no model or expression
// (the runtime reads an unreadable motion as an empty one).
#include <gtest/gtest.h>

#include "game/CharacterAssets.h"
#include "support/ContentFolder.h"
#include "support/World.h"

namespace {

TEST(CharacterAssets, ShippedFilesLoad) {
    support::World world;
    auto model = game::LoadModel("Character/Model/Midra.moc");
    ASSERT_NE(model, nullptr);
    EXPECT_GT(model->CanvasWidth(), 0);
    EXPECT_NE(game::LoadMotion("Character/Motion/Auto_Breath.mtn"), nullptr);
    EXPECT_NE(game::LoadExpression("Character/Motion/Face/Normal.exp"), nullptr);
}

TEST(CharacterAssets, NothingLoadsFromNothing) {
    support::WorldOptions o;
    o.content = support::TestsFolder() / "game" / "fixtures";
    support::World world(o);
    for (const char* path : {"", "Character/Missing.mtn"})
        EXPECT_EQ(game::LoadMotion(path), nullptr) << path;
    for (const char* path : {"", "Character/Missing.exp", "Character/Broken.exp"})
        EXPECT_EQ(game::LoadExpression(path), nullptr) << path;
    for (const char* path : {"", "Character/Missing.moc", "Character/Broken.moc"})
        EXPECT_EQ(game::LoadModel(path), nullptr) << path;
    for (const char* path : {"", "Character/Missing"})
        EXPECT_TRUE(game::LoadTexture(path).path.empty()) << path;
}

}  // namespace
