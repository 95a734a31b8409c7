/*
 * Checks a model from loading to drawing: its defaults and texture slots, parameter writes within
 * a frame, the matrix that places the canvas, the draw hook and the refusal of malformed files.
 * Most tests load a member's real model through LoadMember, so their numbers rest on the content
 * files. A frame consists of parameter writes followed by Update, and the layer test depends on
 * that order. Log lines are captured by the fixture and serve as evidence of both silence and
 * refusal.
 */
#include <gmock/gmock.h>

#include "live2d_fixture.h"

namespace live2d::testing {
namespace {

using ::testing::HasSubstr;

class ModelTest : public Live2DTest {};

TEST_F(ModelTest, MemberModelLoadsWithDefaultsAndSlots) {
    auto model = LoadMember(1);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Name(), "Midra");
    EXPECT_FLOAT_EQ(model->CanvasWidth(), 1000);
    EXPECT_FLOAT_EQ(model->CanvasHeight(), 1500);
    // A default other than 0 shows that the value was taken from the model file and not just
    // zero-filled.
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_EYE_L_OPEN"), 1.0f);
    EXPECT_FLOAT_EQ(model->GetParamFloat(kMouthOpenY), 0.0f);
    ASSERT_EQ(model->TextureSlotCount(), 3);
    EXPECT_EQ(model->TextureSlotName(0), "skin");
    EXPECT_EQ(model->TextureSlotName(1), "hair");
    EXPECT_EQ(model->TextureSlotName(2), "body");
    EXPECT_TRUE(logs.empty());
}

TEST_F(ModelTest, TexturesBySlotMaySayEmpty) {
    auto model = LoadMember(3);
    ASSERT_NE(model, nullptr);
    model->SetTexture(0, "Character/Texture/Peyra/CC_Peyra_Skin_Basic_01");
    model->SetTexture(2, "Character/Texture/Common/CC_Common_Body_Basic_03");
    EXPECT_EQ(model->TexturePath(0), "Character/Texture/Peyra/CC_Peyra_Skin_Basic_01");
    // Slot 1 was never set, and a slot starts out empty.
    EXPECT_FALSE(model->HasTexture(1));
    EXPECT_TRUE(model->HasTexture(2));
    model->SetTexture(2, "");
    EXPECT_FALSE(model->HasTexture(2));

    // Slots run from 0 to 2, so 3 is one past the end: the write is dropped and logged. Reading
    // slot 3 gives an empty path without a log line of its own, which is why one line is still the
    // count after it.
    model->SetTexture(3, "Character/Texture/Peyra/CC_Peyra_Hair_Basic_01");  // no such slot
    EXPECT_EQ(model->TexturePath(3), "");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_THAT(logs[0], HasSubstr("no texture slot 3"));
}

TEST_F(ModelTest, ParametersClampToRangeAndUnknownIdsJoin) {
    auto model = LoadMember(2);
    ASSERT_NE(model, nullptr);
    // The clamped value is what gets stored. The weighted write below therefore starts at 30 and
    // gives 30 + (10 - 30) x 0.5 = 20; starting from 45 it would give 27.5.
    model->SetParamFloat("PARAM_ANGLE_X", 45);
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_ANGLE_X"), 30);
    model->SetParamFloat("PARAM_ANGLE_X", 10, 0.5f);  // halfway from 30
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_ANGLE_X"), 20);

    // Reading an unknown id gives 0 and does not add it, as the index of -1 afterwards shows. Only
    // the write below makes it join, and 123 is kept unclamped.
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_TAIL"), 0);
    EXPECT_EQ(model->ParamIndex("PARAM_TAIL"), -1);
    model->SetParamFloat("PARAM_TAIL", 123);
    EXPECT_GE(model->ParamIndex("PARAM_TAIL"), 0);
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_TAIL"), 123);
}

// Relative writes act on the frame's own values and do not pile up over frames.
TEST_F(ModelTest, AddAndMultiplyAreLayersOfTheFrame) {
    auto model = LoadMember(1);
    ASSERT_NE(model, nullptr);
    // Three rounds expose any layer that leaks into the base. The eye and the cheek are not set in
    // the loop, so a leak would make the eye read 0.5, 0.25, 0.125 and the cheek 0.2, 0.4, 0.6.
    for (int frame = 0; frame < 3; ++frame) {
        model->SetParamFloat("PARAM_BROW_L_Y", 0.2f);
        model->AddToParamFloat("PARAM_BROW_L_Y", 0.3f);
        model->MultParamFloat("PARAM_EYE_L_OPEN", 0.5f);
        // The last argument is the weight: 0.4 x 0.5 adds 0.2.
        model->AddToParamFloat("PARAM_CHEEK", 0.4f, 0.5f);
        // Update closes the frame, yet the layered values can still be read after it. They are
        // dropped before the next frame's relative writes take effect.
        model->Update();
        EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_BROW_L_Y"), 0.5f) << frame;
        EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_EYE_L_OPEN"), 0.5f) << frame;
        EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_CHEEK"), 0.2f) << frame;
    }
    // A set of no weight changes nothing, layers included.
    model->MultParamFloat("PARAM_EYE_L_OPEN", 0.5f);
    // A set that carries weight replaces the layers, as the 0.9 below does, so weight 0 is a case
    // of its own: the eye keeps 1 x 0.5.
    model->SetParamFloat("PARAM_EYE_L_OPEN", 0.1f, 0.0f);
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_EYE_L_OPEN"), 0.5f);
    model->Update();
    // A later set in the same frame wins over the layers.
    model->MultParamFloat("PARAM_EYE_L_OPEN", 0.5f);
    model->SetParamFloat("PARAM_EYE_L_OPEN", 0.9f);
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_EYE_L_OPEN"), 0.9f);
    // A frame without the layer writes shows the base again.
    model->Update();
    model->SetParamFloat("PARAM_ANGLE_X", 1);
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_CHEEK"), 0.0f);
    // The loop set 0.2 as the base and added 0.3 as a layer, so only the 0.2 is left.
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_BROW_L_Y"), 0.2f);
}

// The home view: canvas W x H, scale 2/W x 3.7 (y flipped), centre at (0, -27).
TEST_F(ModelTest, ModelMatrixPlacesTheCanvasCentre) {
    auto model = LoadMember(1);
    ASSERT_NE(model, nullptr);
    const float w = model->CanvasWidth(), h = model->CanvasHeight();
    ModelMatrix mmat(w, h);
    // For a canvas 1000 wide the scale is 2 / 1000 x 3.7 = 0.0074.
    mmat.Scale(2 / w * 3.7f, -(2 / w * 3.7f));
    mmat.SetCenterPosition(0, -27);
    model->SetMatrix(mmat);

    const ModelMatrix& m = model->Matrix();
    EXPECT_NEAR(m.ScaleX(), 0.0074f, 1e-7);
    EXPECT_NEAR(m.ScaleY(), -0.0074f, 1e-7);
    // Centring moves the origin back by half the scaled canvas, so the translation depends on the
    // scale set before it: 0 - 500 x 0.0074 = -3.7. In y the scale is negative, which turns the
    // shift into +5.55.
    EXPECT_NEAR(m.TranslateX(), -3.7f, 1e-5);
    EXPECT_NEAR(m.TranslateY(), -21.45f, 1e-4);  // -27 + 1500 x 0.0074 / 2
    EXPECT_NEAR(m.TransformX(w / 2), 0.0f, 1e-5);
    EXPECT_NEAR(m.TransformY(h / 2), -27.0f, 1e-4);
    EXPECT_NEAR(m.TransformX(0), -3.7f, 1e-5);
    EXPECT_NEAR(m.TransformX(w), 3.7f, 1e-5);
    // The array is a 4x4 matrix stored by columns: index 0 holds the x scale and index 13 the y
    // translation.
    EXPECT_FLOAT_EQ(m.Array()[0], m.ScaleX());
    EXPECT_FLOAT_EQ(m.Array()[13], m.TranslateY());

    // The acting view's multiplier 50 gives half the home size, around (-40, y).
    ModelMatrix half(w, h);
    half.Scale(0.5f * 3.7f * 2 / w, -0.5f * 3.7f * 2 / w);
    half.SetCenterPosition(-40, -30);
    EXPECT_NEAR(half.ScaleX(), 0.0037f, 1e-7);
    EXPECT_NEAR(half.TransformX(w / 2), -40.0f, 1e-4);
    EXPECT_NEAR(half.TransformY(h / 2), -30.0f, 1e-4);
}

TEST_F(ModelTest, DrawIsANoOpUnlessHookedAndDumpShowsState) {
    auto model = LoadMember(4);
    ASSERT_NE(model, nullptr);
    model->Draw();
    // A draw counts even when no hook is set.
    EXPECT_EQ(model->DrawCount(), 1);

    std::vector<std::string> drawn;
    // The hook refers to the local vector, so it must not be called after this test. The fixture's
    // TearDown removes it.
    SetDrawHook([&](const Model& m) { drawn.push_back(m.Name()); });
    model->SetTexture(1, "Character/Texture/Osku/CC_Osku_Hair_Basic_01");
    model->SetParamFloat("PARAM_ANGLE_Z", -12.5f);
    model->Update();
    model->Draw();
    // One entry only, because the first Draw ran before the hook was set.
    EXPECT_EQ(drawn, std::vector<std::string>{"Osku"});

    std::string dump = model->DumpState();
    EXPECT_THAT(dump, HasSubstr("model Osku canvas 1000x1500"));
    EXPECT_THAT(dump, HasSubstr("texture 1 hair: Character/Texture/Osku/CC_Osku_Hair_Basic_01"));
    EXPECT_THAT(dump, HasSubstr("texture 0 skin: (empty)"));
    EXPECT_THAT(dump, HasSubstr("PARAM_ANGLE_Z"));
    EXPECT_THAT(dump, HasSubstr("-12.5000"));
}

TEST_F(ModelTest, MalformedModelFailsClearly) {
    // Each document is complete up to the part under test, so the expected reason is the first one
    // met. An empty texture list is accepted and leads on to the parameter checks, while a missing
    // list is refused. The minimum of -1e300 is valid JSON but does not fit a float, so it is
    // refused like a missing number.
    const BadInput cases[] = {
        {"", "not a JSON document"},
        {"{\"canvas\": {\"width\": 10", "not a JSON document"},
        {"[1, 2]", "not an object"},
        {"{\"textures\": [], \"parameters\": []}", "no canvas"},
        {"{\"canvas\": {\"width\": 0, \"height\": 10}, \"textures\": [], \"parameters\": []}",
         "canvas width and height must be positive"},
        {"{\"canvas\": {\"width\": \"wide\", \"height\": 10}, \"textures\": [], \"parameters\": "
         "[]}",
         "canvas width and height must be positive"},
        {"{\"canvas\": {\"width\": 10, \"height\": 10}, \"parameters\": []}", "no texture slots"},
        {"{\"canvas\": {\"width\": 10, \"height\": 10}, \"textures\": [1], \"parameters\": []}",
         "texture slot name is not text"},
        {"{\"canvas\": {\"width\": 10, \"height\": 10}, \"textures\": []}", "no parameters"},
        {"{\"canvas\": {\"width\": 10, \"height\": 10}, \"textures\": [], \"parameters\": [{}]}",
         "has no id"},
        {"{\"canvas\": {\"width\": 10, \"height\": 10}, \"textures\": [], \"parameters\": "
         "[{\"id\": \"A\", \"min\": 0, \"max\": 1}]}",
         "parameter A needs numbers"},
        {"{\"canvas\": {\"width\": 10, \"height\": 10}, \"textures\": [], \"parameters\": "
         "[{\"id\": \"A\", \"min\": -1e300, \"max\": 1, \"default\": 0}]}",
         "parameter A needs numbers"},
        {"{\"canvas\": {\"width\": 10, \"height\": 10}, \"textures\": [], \"parameters\": "
         "[{\"id\": \"A\", \"min\": 0, \"max\": 1, \"default\": 2}]}",
         "default outside"},
        {"{\"canvas\": {\"width\": 10, \"height\": 10}, \"textures\": [], \"parameters\": "
         "[{\"id\": \"A\", \"min\": 0, \"max\": 1, \"default\": 0}, "
         "{\"id\": \"A\", \"min\": 0, \"max\": 1, \"default\": 0}]}",
         "listed twice"},
    };
    // The lambda checks only for the null result; ExpectEachRefused compares the reason and
    // requires exactly one log line per document.
    ExpectEachRefused(cases, "live2d: model: ", [](const char* bytes, std::string& error) {
        EXPECT_EQ(Model::Load(bytes, &error), nullptr);
    });
}

}  // namespace
}  // namespace live2d::testing
