/*
 * Runs Preview on a model with a body motion, a face motion and breath, and checks the text it
 * returns together with the error string. One test splits that text back into its "t=" lines, so
 * that parameter values can be checked by sample index. The other passes model bytes without a
 * canvas and expects no text and the reason in the error.
 */
#include <gmock/gmock.h>

#include "live2d_fixture.h"

namespace live2d::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class PreviewTest : public Live2DTest {};

TEST_F(PreviewTest, PrintsTheModelThenParametersOverTime) {
    PreviewRequest request;
    request.modelBytes = ReadContent("Character/Model/Peyra.moc");
    request.bodyBytes = ReadContent("Character/Motion/Body/Ani_Body_Nod_01.mtn");
    request.faceBytes = ReadContent("Character/Motion/Face/Smile.exp");
    request.breathBytes = ReadContent("Character/Motion/Auto_Breath.mtn");
    request.textures = {"Character/Texture/Peyra/CC_Peyra_Skin_Basic_01"};
    request.seconds = 1.5;
    request.stepMs = 250;
    request.params = {"PARAM_ANGLE_Y", "PARAM_EYE_L_SMILE"};
    std::string error;
    const std::string out = Preview(request, &error);
    EXPECT_EQ(error, "");
    EXPECT_THAT(out, StartsWith("model Peyra canvas 1100x1600"));
    EXPECT_THAT(out, HasSubstr("texture 0 skin: Character/Texture/Peyra/CC_Peyra_Skin_Basic_01"));

    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("t=")) lines.push_back(line);
    }
    // 1500 ms in steps of 250 ms are 6 steps, and the sample at 0 makes seven. Index i stands for
    // i x 0.25 s, so lines[2] is 0.5 s and lines[6] is the last sample.
    ASSERT_EQ(lines.size(), 7u);  // 0, 0.25 .. 1.5
    EXPECT_EQ(lines[0], "t=0.000 PARAM_ANGLE_Y=0.000 PARAM_EYE_L_SMILE=0.000");
    EXPECT_THAT(lines[2], StartsWith("t=0.500 PARAM_ANGLE_Y=-"));                // nodding
    EXPECT_THAT(lines[2], HasSubstr("PARAM_EYE_L_SMILE=1.000"));                 // smiling
    EXPECT_THAT(lines[6], HasSubstr("PARAM_EYE_L_SMILE=0.000 (motion ended)"));  // face cut
    EXPECT_TRUE(logs.empty());
}

TEST_F(PreviewTest, ModelThatDoesNotLoadIsReported) {
    PreviewRequest request;
    request.modelBytes = "{}";
    std::string error;
    EXPECT_EQ(Preview(request, &error), "");
    EXPECT_EQ(error, "the model does not load: no canvas");
}

}  // namespace
}  // namespace live2d::testing
