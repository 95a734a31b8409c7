// Motion loader: any bytes give a motion; malformed ones an empty motion and exactly one log
// line; what loads plays in a queue without trouble.
#include <cmath>

#include "live2d_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    static auto model = fuzz::StageModel();
    fuzz::Live2DRun run;
    std::string error;
    auto motion = live2d::Motion::Load(fuzz::Bytes(data, size), &error);
    Require(motion != nullptr, "a motion always loads");
    Require(run.logLines <= 1, "at most one log line per file");
    Require(error.empty() == (run.logLines == 0), "a refusal is logged exactly once");
    if (!error.empty()) Require(motion->IsEmpty(), "malformed bytes give an empty motion");
    Require(motion->DurationMSec() >= 0, "a motion's length is not negative");
    Require(std::isfinite(motion->Fps()) && motion->Fps() > 0, "the frame rate is positive");

    for (std::int64_t t : {std::int64_t{0}, motion->DurationMSec() / 3, motion->DurationMSec()}) {
        for (const char* id : {"PARAM_ANGLE_X", "PARAM_BREATH"}) {
            if (auto v = motion->ValueAt(id, t)) Require(std::isfinite(*v), "values are finite");
        }
    }
    fuzz::PlayOnStage(*model, motion);
    motion->SetLoop(true);
    fuzz::PlayOnStage(*model, motion);
    return 0;
}
