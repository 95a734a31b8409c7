/*
 * Plays motions on a model with cross-fades. StartMotion only marks the running entries for
 * fade-out; UpdateParam, which knows the time, sets their start and end times, applies them in
 * start order and removes the finished ones. Newer motions therefore blend over older ones.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/live2d.h"

namespace live2d {
namespace {

// Sine ease of a fade: 0 at the start, 1 at the end.
float Ease(double t) {
    if (t <= 0) return 0.0f;
    if (t >= 1) return 1.0f;
    return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * t));
}

}  // namespace

int MotionQueue::StartMotion(std::shared_ptr<AMotion> motion) {
    // A null motion is refused before the running entries are touched, so every entry has a
    // motion.
    if (!motion) return -1;
    for (Entry& e : entries_) {
        if (e.finished) continue;
        if (e.motion->FadeOutMSec() <= 0) {
            e.finished = true;
        } else {
            e.fadeOutRequested = true;
        }
    }
    Entry entry;
    entry.id = nextId_++;
    entry.motion = std::move(motion);
    entries_.push_back(std::move(entry));
    return entries_.back().id;
}

// Also true for an empty queue.
bool MotionQueue::IsFinished() const {
    return std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.finished; });
}

void MotionQueue::StopAllMotions() { entries_.clear(); }

bool MotionQueue::UpdateParam(Model& model, std::int64_t nowMs) {
    bool applied = false;
    for (Entry& e : entries_) {
        if (e.finished) continue;
        const AMotion& m = *e.motion;
        const std::int64_t duration = m.DurationMSec();
        if (e.startMs < 0) {
            e.startMs = nowMs;
            // A looping motion gets no end time, so it runs until a fade-out is requested.
            if (!m.IsLoop() && duration >= 0) e.endMs = nowMs + duration;
        }
        if (e.fadeOutRequested) {
            e.fadeOutRequested = false;
            std::int64_t end = nowMs + m.FadeOutMSec();
            // A fade-out can bring the end forward but never delays it.
            if (e.endMs < 0 || end < e.endMs) e.endMs = end;
        }

        const std::int64_t elapsed = std::max<std::int64_t>(0, nowMs - e.startMs);
        float weight = 1.0f;
        if (m.FadeInMSec() > 0) weight *= Ease(static_cast<double>(elapsed) / m.FadeInMSec());
        if (m.FadeOutMSec() > 0 && e.endMs >= 0) {
            // With an end at 1000 and a 200 ms fade-out, time 900 gives Ease(0.5) = 0.5.
            weight *= Ease(static_cast<double>(e.endMs - nowMs) / m.FadeOutMSec());
        }
        std::int64_t local = elapsed;
        if (duration >= 0)
            local = m.IsLoop() && duration > 0 ? elapsed % duration : std::min(elapsed, duration);
        if (weight > 0.0f) {
            m.Apply(model, e.cache, local, weight);
            applied = true;
        }
        // Tested after Apply, so a motion without a fade-out still writes its final pose.
        if (e.endMs >= 0 && nowMs >= e.endMs) e.finished = true;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.finished; });
    return applied;
}

}  // namespace live2d
