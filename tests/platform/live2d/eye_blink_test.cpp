#include "live2d_fixture.h"

namespace live2d::testing {
namespace {

class EyeBlinkTest : public Live2DTest {};

// The first call picks the next blink: now + r x (2 x interval - 1). r = 0.25 and the views'
// 2000 ms interval put it 999 ms ahead; closing 100 ms, closed 50 ms, opening 150 ms.
TEST_F(EyeBlinkTest, ClosesAndOpensAtTheInterval) {
    auto model = LoadMember(5);
    ASSERT_NE(model, nullptr);
    EyeBlink blink([] { return 0.25; });
    blink.SetInterval(2000);

    struct Step {
        std::int64_t ms;
        float open;
        EyeBlink::State state;
    };
    const Step steps[] = {
        {1000, 1.0f, EyeBlink::State::Interval},  // next blink at 1999
        {1999, 1.0f, EyeBlink::State::Interval},  // not yet
        {2000, 1.0f, EyeBlink::State::Closing},   // due: closing starts here
        {2050, 0.5f, EyeBlink::State::Closing},
        {2100, 0.0f, EyeBlink::State::Closed},
        {2149, 0.0f, EyeBlink::State::Closed},
        {2150, 0.0f, EyeBlink::State::Opening},
        {2225, 0.5f, EyeBlink::State::Opening},
        {2300, 1.0f, EyeBlink::State::Interval},  // open again, next at 2300 + 999
        {3299, 1.0f, EyeBlink::State::Interval},
        {3300, 1.0f, EyeBlink::State::Closing},
    };
    for (const Step& s : steps) {
        blink.SetInterval(2000);
        blink.SetParam(*model, s.ms);
        model->Update();
        EXPECT_NEAR(model->GetParamFloat(EyeBlink::kEyeL), s.open, 1e-5) << s.ms;
        EXPECT_NEAR(model->GetParamFloat(EyeBlink::kEyeR), s.open, 1e-5) << s.ms;
        EXPECT_EQ(blink.CurrentState(), s.state) << s.ms;
    }
}

TEST_F(EyeBlinkTest, NoBlinkWithoutAGeneratorAndSeededRuntimeSource) {
    auto model = LoadMember(1);
    ASSERT_NE(model, nullptr);
    // A view without an eye blink: the eyes stay as they are.
    for (std::int64_t t = 0; t < 5000; t += 16) model->Update();
    EXPECT_FLOAT_EQ(model->GetParamFloat(EyeBlink::kEyeL), 1.0f);

    // Blinks made without a source draw from the runtime's source.
    std::vector<double> draws = {0.5, 0.0};
    std::size_t next = 0;
    SetRandomSource([&] { return draws[next++ % draws.size()]; });
    EyeBlink blink;
    blink.SetInterval(2000);
    blink.SetParam(*model, 0);
    EXPECT_EQ(blink.NextBlinkMSec(), 1999);  // 0.5 x 3999
    int closedFrames = 0;
    std::int64_t firstClosed = -1;
    for (std::int64_t t = 0; t <= 4000; t += 10) {
        blink.SetParam(*model, t);
        model->Update();
        if (model->GetParamFloat(EyeBlink::kEyeL) == 0.0f) {
            ++closedFrames;
            if (firstClosed < 0) firstClosed = t;
        }
    }
    EXPECT_EQ(firstClosed, 2100);  // closing 2000..2100
    EXPECT_GT(closedFrames, 0);
    EXPECT_EQ(next, 3u);  // second pick (0.0) blinks again right after opening
}

}  // namespace
}  // namespace live2d::testing
