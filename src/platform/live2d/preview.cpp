/*
 * Plays a model with its motions, hair physics and blinking on a simulated clock and returns a
 * text report of parameter values. Time starts at 0 and moves in fixed frames, and blinking uses a
 * constant random value, so no wall clock is involved. Each frame runs physics, body, face, breath
 * and blink in that order, then closes the frame, draws and perhaps reports.
 */
#include <algorithm>
#include <cstdio>

#include "platform/live2d.h"

namespace live2d {

std::string Preview(const PreviewRequest& request, std::string* error) {
    std::string why;
    auto model = Model::Load(request.modelBytes, &why);
    if (!model) {
        // Reports the reason only if the caller asked for it; the result is then an empty string.
        if (error) *error = "the model does not load: " + why;
        return {};
    }
    for (std::size_t slot = 0; slot < request.textures.size(); ++slot) {
        model->SetTexture(static_cast<int>(slot), request.textures[slot]);
    }
    const float w = model->CanvasWidth(), h = model->CanvasHeight();
    ModelMatrix mmat(w, h);
    // Both axes use the width, which keeps the proportions, and the minus sign flips y. The scaled
    // width is 7.4 for any canvas, so centring on 0 puts the x translation at -3.7.
    mmat.Scale(2 / w * 3.7f, -(2 / w * 3.7f));
    mmat.SetCenterPosition(0, -27);
    model->SetMatrix(mmat);

    PhysicsHair front(0.17f, 0.5f, 0.1f), back(0.34f, 0.5f, 0.2f);
    for (PhysicsHair* hair : {&front, &back}) {
        hair->AddSrcParam(PhysicsHair::Src::X, "PARAM_ANGLE_X", 0.005f, 1);
        // An angle of 30 tilts gravity by 24 degrees; hair at rest there writes 24 * 0.025 = 0.6
        // to its target.
        hair->AddSrcParam(PhysicsHair::Src::GravityAngle, "PARAM_ANGLE_Z", 0.8f, 1);
    }
    front.AddTargetParam(PhysicsHair::Target::Angle, "PARAM_HAIR_FRONT", 0.025f, 1);
    back.AddTargetParam(PhysicsHair::Target::Angle, "PARAM_HAIR_BACK", 0.025f, 1);

    MotionQueue body, face, breathQueue;
    body.StartMotion(Motion::Load(request.bodyBytes));
    if (!request.faceBytes.empty()) face.StartMotion(Expression::Load(request.faceBytes));
    if (!request.breathBytes.empty()) {
        auto breath = Motion::Load(request.breathBytes);
        breath->SetLoop(true);
        breathQueue.StartMotion(breath);
    }
    EyeBlink blink([] { return 0.5; });

    std::vector<std::string> params = request.params;
    if (params.empty()) {
        params = {"PARAM_ANGLE_X",    "PARAM_ANGLE_Y",    "PARAM_ANGLE_Z",
                  "PARAM_EYE_L_OPEN", "PARAM_MOUTH_FORM", "PARAM_MOUTH_OPEN_Y",
                  "PARAM_BREATH",     "PARAM_HAIR_FRONT", "PARAM_HAIR_BACK"};
    }

    std::string out = model->DumpState();
    const int frameMs = request.frameMs > 0 ? request.frameMs : 16;
    const int stepMs = request.stepMs > 0 ? request.stepMs : 100;
    const auto endMs = static_cast<std::int64_t>(request.seconds * 1000);
    std::int64_t nextReport = 0;
    char cell[96];
    for (std::int64_t ms = 0;;) {
        // Physics runs before the motions, so hair follows the angles left by the previous frame.
        front.Update(*model, ms);
        back.Update(*model, ms);
        body.UpdateParam(*model, ms);
        face.UpdateParam(*model, ms);
        breathQueue.UpdateParam(*model, ms);
        // The face lasts only as long as the body motion and is cut without a fade.
        if (body.IsFinished()) face.StopAllMotions();
        blink.SetInterval(2000);
        blink.SetParam(*model, ms);
        model->Update();
        model->Draw();
        if (ms >= nextReport) {
            std::snprintf(cell, sizeof cell, "t=%.3f", static_cast<double>(ms) / 1000);
            out += cell;
            for (const std::string& id : params) {
                std::snprintf(cell, sizeof cell, " %s=%.3f", id.c_str(), model->GetParamFloat(id));
                out += cell;
            }
            out += body.IsFinished() ? " (motion ended)\n" : "\n";
            nextReport += stepMs;
        }
        if (ms >= endMs) break;
        // With 16 ms frames and 100 ms reports the clock goes 96, 100, 116. It always advances,
        // since nextReport has just moved past ms and endMs is still ahead.
        ms = std::min({ms + frameMs, nextReport, endMs});  // frames land on every report time
    }
    return out;
}

}  // namespace live2d
