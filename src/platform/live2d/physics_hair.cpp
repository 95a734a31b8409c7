/*
 * Simulates a strand of hair as a pendulum: a bob on a rigid rod below a moving base. Update sums
 * the source parameters into a base x and a gravity angle, advances the bob in small steps, and
 * writes the rod's angle to the target parameters. Setup clears all links, so sources and targets
 * have to be added after it. The state carries over between calls, and the first Update after
 * Setup places the bob at rest.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/live2d.h"

namespace live2d {
namespace {

constexpr float kGravity = 9.8f;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr double kMaxStepSeconds = 0.1;  // a longer gap (a hitch, a hidden view) counts as this
// Longest step of the integration; Update divides each frame into steps no longer than this.
constexpr double kSubStepSeconds = 1.0 / 120.0;

// A link of the same kind and parameter is replaced, so the last setting of a pair wins.
template <class Link>
void Upsert(std::vector<Link>& links, Link link) {
    auto same = std::find_if(links.begin(), links.end(),
                             [&](const Link& l) { return l.kind == link.kind && l.id == link.id; });
    if (same != links.end()) {
        *same = std::move(link);
    } else {
        links.push_back(std::move(link));
    }
}

}  // namespace

PhysicsHair::PhysicsHair(float length, float airResistance, float mass) {
    Setup(length, airResistance, mass);
}

// Length and mass below or at zero become 0.01, because drag divides by the mass and the rod needs
// some length.
void PhysicsHair::Setup(float length, float airResistance, float mass) {
    length_ = length > 0 ? length : 0.01f;
    airResistance_ = std::max(0.0f, airResistance);
    mass_ = mass > 0 ? mass : 0.01f;
    srcs_.clear();
    targets_.clear();
    srcIndex_.clear();
    targetIndex_.clear();
    // No loaded model has serial 0, so the next Update looks the indices up again. Adding a link
    // resets it for the same reason.
    modelSerial_ = 0;
    started_ = false;
}

void PhysicsHair::AddSrcParam(Src kind, std::string id, float scale, float weight) {
    Upsert(srcs_, Link{static_cast<int>(kind), std::move(id), scale, weight});
    modelSerial_ = 0;
}

void PhysicsHair::AddTargetParam(Target kind, std::string id, float scale, float weight) {
    Upsert(targets_, Link{static_cast<int>(kind), std::move(id), scale, weight});
    modelSerial_ = 0;
}

// Fills srcIndex_ and targetIndex_ in the order of srcs_ and targets_. It must run before either
// is indexed.
void PhysicsHair::Resolve(Model& model) {
    if (modelSerial_ == model.Serial()) return;
    modelSerial_ = model.Serial();
    srcIndex_.clear();
    targetIndex_.clear();
    for (const Link& l : srcs_) srcIndex_.push_back(model.RequireParamIndex(l.id));
    for (const Link& l : targets_) targetIndex_.push_back(model.RequireParamIndex(l.id));
}

// Zero when the bob hangs straight down, positive towards +x, and 90 when it is level with the
// base on that side.
float PhysicsHair::AngleDeg() const {
    return std::atan2(bobX_ - baseX_, -(bobY_ - baseY_)) / kDegToRad;
}

void PhysicsHair::WriteTargets(Model& model) const {
    const float angle = AngleDeg();
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        model.SetParamFloat(targetIndex_[i], angle * targets_[i].scale, targets_[i].weight);
    }
}

void PhysicsHair::Update(Model& model, std::int64_t nowMs) {
    Resolve(model);
    float baseX = 0, gravityDeg = 0;
    for (std::size_t i = 0; i < srcs_.size(); ++i) {
        const Link& l = srcs_[i];
        // Reads what the model holds at this moment, so values written later in the frame take
        // effect at the next Update.
        const float v = model.GetParamFloat(srcIndex_[i]) * l.scale * l.weight;
        if (l.kind == static_cast<int>(Src::X)) {
            baseX += v;
        } else {
            gravityDeg += v;
        }
    }

    if (!started_) {
        // At rest: hanging along gravity below the base.
        started_ = true;
        lastMs_ = nowMs;
        baseX_ = baseX;
        baseY_ = 0;
        gravityDeg_ = gravityDeg;
        bobX_ = baseX + length_ * std::sin(gravityDeg * kDegToRad);
        bobY_ = -length_ * std::cos(gravityDeg * kDegToRad);
        velX_ = velY_ = 0;
        WriteTargets(model);
        return;
    }

    // A clock that stands still or runs backwards gives no step, but the targets are still
    // written.
    double seconds = std::min(kMaxStepSeconds, (nowMs - lastMs_) / 1000.0);
    lastMs_ = nowMs;
    if (seconds > 0) {
        // A 16 ms frame is 1.92 sub-steps, rounded up to 2 of 8 ms each.
        const int steps = std::max(1, static_cast<int>(std::ceil(seconds / kSubStepSeconds)));
        const float h = static_cast<float>(seconds / steps);
        const float drag = airResistance_ / mass_;
        const float fromX = baseX_, fromG = gravityDeg_;
        for (int s = 1; s <= steps; ++s) {
            // The base and gravity move evenly across the frame.
            const float k = static_cast<float>(s) / static_cast<float>(steps);
            baseX_ = fromX + (baseX - fromX) * k;
            gravityDeg_ = fromG + (gravityDeg - fromG) * k;
            const float g = gravityDeg_ * kDegToRad;
            const float ax = kGravity * std::sin(g) - drag * velX_;
            const float ay = -kGravity * std::cos(g) - drag * velY_;
            velX_ += ax * h;
            velY_ += ay * h;
            // Uses the velocity just updated, which keeps a swing steadier than using the old one.
            float nx = bobX_ + velX_ * h;
            float ny = bobY_ + velY_ * h;
            // Keep the rod's length; the velocity follows what the rod allowed.
            float dx = nx - baseX_, dy = ny - baseY_;
            float len = std::sqrt(dx * dx + dy * dy);
            // Too close to the base there is no usable direction and the division would blow up,
            // so the bob is put straight below.
            if (len > 1e-6f) {
                nx = baseX_ + dx * (length_ / len);
                ny = baseY_ + dy * (length_ / len);
            } else {
                nx = baseX_;
                ny = baseY_ - length_;
            }
            // Taking the velocity from the real movement drops the part along the rod that the
            // length correction cancelled; otherwise it would build up.
            velX_ = (nx - bobX_) / h;
            velY_ = (ny - bobY_) / h;
            bobX_ = nx;
            bobY_ = ny;
        }
    }
    WriteTargets(model);
}

}  // namespace live2d
