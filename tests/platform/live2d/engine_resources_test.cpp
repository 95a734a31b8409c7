// The views read the character files through the engine's resources: every path the tables and
// the views name resolves there and loads in the runtime.
#include "live2d_fixture.h"
#include "platform/engine/Resources.h"

namespace live2d::testing {
namespace {

// Reads tables, models, motions and expressions through an engine::ResourceFolder set on the
// content root, and passes the text to the same loaders the views use. Text records a failure for
// a path that does not resolve and returns an empty string, so the test carries on and reports the
// remaining paths as well. Textures are only looked up, not decoded.
class EngineResourcesTest : public Live2DTest {
  protected:
    engine::ResourceFolder folder{ContentRoot()};

    std::string Text(const std::string& path) {
        auto bytes = folder.LoadText(path);
        EXPECT_TRUE(bytes.has_value()) << path;
        return bytes.value_or("");
    }
};

TEST_F(EngineResourcesTest, MembersMotionsAndTexturesResolve) {
    // The table is named without ".csv", which ReadTable has to add itself; here the folder
    // resolves the bare name.
    auto members = CSVReader::Parse(Text("TableList/DT_Character"));
    ASSERT_EQ(members.size(), 5u);
    for (const CSVRow& row : members) {
        EXPECT_NE(Model::Load(Text(row.Text("Moc_Path"))), nullptr) << row.Text("Moc_Path");
        EXPECT_FALSE(Motion::Load(Text(row.Text("Character_Idle_Ani")))->IsEmpty());
    }
    for (const CSVRow& row : CSVReader::Parse(Text("TableList/DT_CharacterAnimationSet"))) {
        const std::string path = row.Text("Path");
        if (path.ends_with(".exp")) {
            // Null marks a refused expression, while a refused motion is an empty object, hence
            // the two different checks.
            EXPECT_NE(Expression::Load(Text(path)), nullptr) << path;
        } else {
            EXPECT_FALSE(Motion::Load(Text(path))->IsEmpty()) << path;
        }
    }
    EXPECT_FALSE(Motion::Load(Text("Character/Motion/Auto_Breath.mtn"))->IsEmpty());
    EXPECT_NE(Expression::Load(Text("Character/Motion/Face/Normal.exp")), nullptr);
    EXPECT_FALSE(Motion::Load(Text("Character/Motion/Rip/Ani_Common_Talk2_M.mtn"))->IsEmpty());

    for (const CSVRow& row : CSVReader::Parse(Text("TableList/DT_CharacterCostume"))) {
        for (const char* column : {"Skin_Texture", "Hair_Texture", "Body_Texture"}) {
            const std::string path = row.Text(column);
            if (!path.empty()) {
                // The path goes in as the table gives it, without ".png".
                EXPECT_TRUE(folder.HasSprite(path)) << path;
            }
        }
    }
    EXPECT_TRUE(logs.empty());
}

}  // namespace
}  // namespace live2d::testing
