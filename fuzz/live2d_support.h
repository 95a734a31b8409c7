// The character runtime as the fuzz targets drive it: log lines counted, a fixed random source
// and a small model that motions and expressions play on.
#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/live2d.h"

namespace fuzz {

struct Live2DRun {
    int logLines = 0;
    std::string lastLog;

    Live2DRun() {
        live2d::Init();
        live2d::SetLogSink([this](std::string_view line) {
            ++logLines;
            lastLog = std::string(line);
        });
        live2d::SetRandomSource([] { return 0.5; });
    }
    ~Live2DRun() {
        live2d::SetLogSink(nullptr);
        live2d::SetRandomSource(nullptr);
    }
    Live2DRun(const Live2DRun&) = delete;
    Live2DRun& operator=(const Live2DRun&) = delete;
};

// A model with a few ranged parameters, as the shipped ones have.
inline std::unique_ptr<live2d::Model> StageModel() {
    auto model = live2d::Model::Load(R"({
        "name": "Stage", "canvas": {"width": 1000, "height": 1500},
        "textures": ["skin", "hair", "body"],
        "parameters": [
            {"id": "PARAM_ANGLE_X", "min": -30, "max": 30, "default": 0},
            {"id": "PARAM_EYE_L_OPEN", "min": 0, "max": 1, "default": 1},
            {"id": "PARAM_EYE_R_OPEN", "min": 0, "max": 1, "default": 1},
            {"id": "PARAM_MOUTH_OPEN_Y", "min": 0, "max": 1, "default": 0},
            {"id": "PARAM_BREATH", "min": 0, "max": 1, "default": 0}]})");
    Require(model != nullptr, "the stage model loads");
    return model;
}

// Plays a motion or an expression in a queue over a few frames, fades included.
inline void PlayOnStage(live2d::Model& model, const std::shared_ptr<live2d::AMotion>& motion) {
    live2d::MotionQueue queue;
    queue.StartMotion(motion);
    const std::int64_t length = motion->DurationMSec();
    std::int64_t times[] = {0, 1, 16, 150, length / 2, length - 1, length, length + 1000};
    std::sort(std::begin(times), std::end(times));  // the clock only moves forward
    for (std::int64_t t : times) {
        if (t < 0) continue;
        queue.UpdateParam(model, t);
        model.Update();
    }
    queue.StopAllMotions();
    Require(queue.IsFinished(), "a stopped queue is finished");
}

}  // namespace fuzz
