/*
 * Walks the data tables and the views' fixed paths, and loads the files they name straight from
 * the content folder with the runtime's own loaders. Rows come from ReadTable and bytes from
 * ReadContent, which returns an empty string for a missing file, so a bad path shows up as a
 * refused load. Where the runtime loaders are used, the test ends by requiring that the fixture
 * captured no log line. The costume test does not load its textures and checks only their first
 * bytes.
 */
#include <gmock/gmock.h>

#include "live2d_fixture.h"

namespace live2d::testing {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

class ContentTest : public Live2DTest {};

TEST_F(ContentTest, EveryMemberRowHasAModelAndAnIdleMotion) {
    auto rows = ReadTable("DT_Character");
    // Fatal on purpose: the loop indexes rows 0 to 4, so a shorter table would be read out of
    // range.
    ASSERT_EQ(rows.size(), 5u);
    const char* names[] = {"미드라", "토벨", "페이라", "오스쿠", "라보"};
    for (int member = 1; member <= 5; ++member) {
        const auto& row = rows[member - 1];
        SCOPED_TRACE(member);
        // Ties row order to CharacterID, since LoadMember picks rows by position: LoadMember(3)
        // takes rows[2], whose id must be "3".
        EXPECT_EQ(row.Text("CharacterID"), std::to_string(member));
        EXPECT_EQ(row.Text("Name_Text"), names[member - 1]);
        for (const char* column :
             {"Character_Icon", "CharacterOutLine_Icon", "ChProfile_Icon", "ChProfile_Text_1",
              "ChProfile_Text_7", "Base_Value", "Growth_Value"}) {
            EXPECT_FALSE(row.Text(column).empty()) << column;
        }
        std::string error;
        auto model = Model::Load(ReadContent(row.Text("Moc_Path")), &error);
        ASSERT_NE(model, nullptr) << error;
        for (const char* id :
             {"PARAM_ANGLE_X", "PARAM_ANGLE_Z", "PARAM_EYE_L_OPEN", "PARAM_EYE_R_OPEN",
              "PARAM_MOUTH_OPEN_Y", "PARAM_HAIR_FRONT", "PARAM_HAIR_BACK", "PARAM_BREATH"}) {
            // An unknown id gives -1 here. A write would simply add the parameter, so a misspelt
            // id in a model file shows only through this lookup.
            EXPECT_GE(model->ParamIndex(id), 0) << id;
        }
        EXPECT_EQ(model->TextureSlotCount(), 3);
        auto idle = Motion::Load(ReadContent(row.Text("Character_Idle_Ani")));
        // A motion that cannot be read comes back empty, not null, so emptiness is the thing to
        // check.
        EXPECT_FALSE(idle->IsEmpty());
    }
    EXPECT_TRUE(logs.empty());
}

TEST_F(ContentTest, AnimationSetRowsNameMotionsAndExpressions) {
    auto rows = ReadTable("DT_CharacterAnimationSet");
    ASSERT_FALSE(rows.empty());
    int bodies = 0, faces = 0;
    for (const auto& row : rows) {
        const std::string path = row.Text("Path");
        SCOPED_TRACE(path);
        ASSERT_TRUE(ContentExists(path));
        if (path.ends_with(".mtn")) {
            EXPECT_FALSE(Motion::Load(ReadContent(path))->IsEmpty());
            ++bodies;
        } else {
            EXPECT_THAT(path, EndsWith(".exp"));
            EXPECT_NE(Expression::Load(ReadContent(path)), nullptr);
            ++faces;
        }
    }
    // Keeps the loop from passing on a table that has lost one of the two kinds.
    EXPECT_GE(bodies, 4);
    EXPECT_GE(faces, 4);
    EXPECT_TRUE(logs.empty());
}

TEST_F(ContentTest, FixedPathsOfTheViewsLoad) {
    auto breath = Motion::Load(ReadContent("Character/Motion/Auto_Breath.mtn"));
    EXPECT_FALSE(breath->IsEmpty());
    EXPECT_NE(Expression::Load(ReadContent("Character/Motion/Face/Normal.exp")), nullptr);
    // The story view's talk motions: k 1 to 3, size S, M, L; longer text, longer talk.
    for (int k = 1; k <= 3; ++k) {
        // Starts over for each k, so lengths are compared within one talk only: S above 0, M above
        // S, L above M.
        std::int64_t previous = 0;
        for (const char* size : {"S", "M", "L"}) {
            const std::string path =
                "Character/Motion/Rip/Ani_Common_Talk" + std::to_string(k) + "_" + size + ".mtn";
            SCOPED_TRACE(path);
            auto talk = Motion::Load(ReadContent(path));
            ASSERT_FALSE(talk->IsEmpty());
            // ValueAt has no value when the motion lacks a track for the id, so this proves that
            // the talk moves the mouth.
            EXPECT_TRUE(talk->ValueAt("PARAM_MOUTH_OPEN_Y", 0).has_value());
            EXPECT_GT(talk->DurationMSec(), previous);
            previous = talk->DurationMSec();
        }
    }
    EXPECT_TRUE(logs.empty());
}

// Every costume names texture paths that exist as small images, the new player's among them.
TEST_F(ContentTest, CostumeTexturesExist) {
    auto rows = ReadTable("DT_CharacterCostume");
    int textures = 0;
    for (const CSVRow& row : rows) {
        for (const char* column : {"Skin_Texture", "Hair_Texture", "Body_Texture"}) {
            const std::string path = row.Text(column);
            // A costume may leave a part blank. Such a cell is neither checked nor counted.
            if (path.empty()) continue;
            // The table gives texture paths without their extension.
            const std::string bytes = ReadContent(path + ".png");
            EXPECT_THAT(bytes, StartsWith("\x89PNG\r\n\x1a\n")) << path;
            ++textures;
        }
    }
    EXPECT_GE(textures, 16);
    for (const char* id : {"CC_Midra_Skin_Basic_01", "CC_Fenfen_Hair_Basic_01",
                           "CC_Common_Body_Basic_05", "CC_Common_Body_SchoolC_01"}) {
        EXPECT_NE(CSVReader::Find(rows, "CostumeID", id), nullptr) << id;
    }
}

}  // namespace
}  // namespace live2d::testing
