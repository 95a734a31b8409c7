/*
 * Parses text motions, one "id = v0, v1, ..." track per line with $ lines for settings, and plays
 * them back by time. Load always returns a motion: bad input is logged and gives an empty one, so
 * callers need no null check. Apply samples each track at a time and writes it to the model with a
 * weight. Playback does not change the motion; the index cache belongs to the caller, so one
 * motion can serve several players.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/live2d.h"

namespace live2d {
namespace {

std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n";
    std::size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

bool ParseFloat(std::string_view s, float& out) {
    s = Trim(s);
    if (s.empty()) return false;
    // std::from_chars does not accept a leading plus sign.
    if (s.front() == '+') s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole field must be used up, so "1.5x" fails. isfinite is needed because from_chars also
    // reads "inf" and "nan".
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

// "'text' tail"; built by appending (gcc 12 warns wrongly on a literal + string here).
std::string Quoted(std::string_view text, std::string_view tail) {
    std::string out;
    out.reserve(text.size() + tail.size() + 3);
    out += '\'';
    out.append(text);
    out += "' ";
    out.append(tail);
    return out;
}

bool IsParamId(std::string_view s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

}  // namespace

// Stops at the first bad line and drops the tracks read so far, because fail hands back a fresh
// motion. Text starting with '{' gives an empty motion without an error.
std::shared_ptr<Motion> Motion::Load(std::string_view bytes, std::string* error) {
    auto motion = std::make_shared<Motion>();
    std::string_view whole = Trim(bytes);
    if (!whole.empty() && whole.front() == '{') return motion;  // an expression file

    auto fail = [&](int lineNo, std::string why) {
        std::string text = "line " + std::to_string(lineNo) + ": " + why;
        if (lineNo == 0) text = why;
        Log("live2d: motion: " + text + " (loaded as an empty motion)");
        if (error) *error = text;
        return std::make_shared<Motion>();
    };
    if (whole.empty()) return fail(0, "no data");

    int lineNo = 0;
    std::size_t pos = 0;
    // A last line without a newline is still read: end becomes bytes.size(), and pos then steps
    // past it and ends the loop.
    while (pos <= bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = Trim(bytes.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so messages match the lines of the
        // text.
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;

        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return fail(lineNo, "no '=' in the line");
        std::string_view key = Trim(line.substr(0, eq));
        std::string_view value = line.substr(eq + 1);
        if (key.empty()) return fail(lineNo, "no parameter id before '='");

        if (key.front() == '$') {
            float number = 0;
            if (key == "$fps") {
                if (!ParseFloat(value, number) || number <= 0) {
                    return fail(lineNo, "$fps must be a positive number");
                }
                motion->fps_ = number;
            } else if (key == "$fadein" || key == "$fadeout") {
                // The upper limit keeps the value well inside int for the casts below, which drop
                // any fraction.
                if (!ParseFloat(value, number) || number < 0 || number > 3'600'000) {
                    return fail(lineNo,
                                std::string(key) + " must be a number of ms from 0 to 3600000");
                }
                if (key == "$fadein") {
                    motion->SetFadeIn(static_cast<int>(number));
                } else {
                    motion->SetFadeOut(static_cast<int>(number));
                }
            }
            continue;  // other settings are not ours
        }

        if (!IsParamId(key)) return fail(lineNo, Quoted(key, "is not a parameter id"));
        Track track;
        track.id = std::string(key);
        std::size_t vpos = 0;
        while (true) {
            std::size_t comma = value.find(',', vpos);
            std::string_view field = value.substr(
                vpos, comma == std::string_view::npos ? std::string_view::npos : comma - vpos);
            float v = 0;
            // An empty field fails here too, as in "1,,2" or "id=". Each stored track thus has at
            // least one value, which TrackValue relies on.
            if (!ParseFloat(field, v)) {
                return fail(lineNo, Quoted(Trim(field), "is not a number"));
            }
            track.values.push_back(v);
            if (comma == std::string_view::npos) break;
            vpos = comma + 1;
        }
        auto same = std::find_if(motion->tracks_.begin(), motion->tracks_.end(),
                                 [&](const Track& t) { return t.id == track.id; });
        // A repeated id replaces the earlier track but keeps its place in the list, so the last
        // line wins and no parameter is written twice per Apply.
        if (same != motion->tracks_.end()) {
            *same = std::move(track);
        } else {
            motion->tracks_.push_back(std::move(track));
        }
    }
    for (const Track& t : motion->tracks_) {
        motion->frameCount_ = std::max(motion->frameCount_, static_cast<int>(t.values.size()));
    }
    return motion;
}

// Each value lasts one frame: 45 values at 30 fps give 1500 ms, and the last one is held for the
// final frame.
std::int64_t Motion::DurationMSec() const {
    // Capped so that start + duration stays far inside the clock's range.
    const double ms = std::min(frameCount_ * 1000.0 / fps_, 1e12);
    return static_cast<std::int64_t>(std::llround(ms));
}

// Interpolates linearly between frames. At 30 fps, 50 ms is frame 1.5, halfway between v[1] and
// v[2]. Negative times use the first value and times past the end hold the last.
float Motion::TrackValue(const Track& track, std::int64_t timeMs) const {
    const std::vector<float>& v = track.values;
    const double frame = std::max<double>(0.0, static_cast<double>(timeMs) * fps_ / 1000.0);
    // This return also ensures that v[i + 1] exists below.
    if (frame >= static_cast<double>(v.size() - 1)) return v.back();
    const std::size_t i = static_cast<std::size_t>(frame);
    float t = static_cast<float>(frame - static_cast<double>(i));
    return v[i] + (v[i + 1] - v[i]) * t;
}

// An empty result means there is no such track, which a plain 0 could not show. No fade weight is
// applied.
std::optional<float> Motion::ValueAt(std::string_view id, std::int64_t timeMs) const {
    for (const Track& t : tracks_) {
        if (t.id == id) return TrackValue(t, timeMs);
    }
    return std::nullopt;
}

void Motion::Apply(Model& model, ParamCache& cache, std::int64_t timeMs, float weight) const {
    // cache.indices runs parallel to tracks_, so it is rebuilt when the model changes or the sizes
    // differ, as with a new, empty cache.
    if (cache.modelSerial != model.Serial() || cache.indices.size() != tracks_.size()) {
        cache.modelSerial = model.Serial();
        cache.indices.clear();
        for (const Track& t : tracks_) cache.indices.push_back(model.RequireParamIndex(t.id));
    }
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        model.SetParamFloat(cache.indices[i], TrackValue(tracks_[i], timeMs), weight);
    }
}

}  // namespace live2d
