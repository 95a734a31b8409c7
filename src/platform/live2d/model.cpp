/*
 * Loads a model description from JSON and holds its live parameter values, texture paths and frame
 * counters. Each parameter has a base value plus an add and a multiply layer, which Compose merges
 * into the value that readers see. Writers go through BeginWrite, and Update closes the frame, so
 * the first write afterwards starts with neutral layers while the base values carry over.
 * Parameters are only ever appended, so an index stays valid for the life of its model and callers
 * can cache it against the serial.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/live2d.h"

namespace live2d {
namespace {

// Starts at 1, so 0 is free to mean "no model" in a cache.
std::atomic<std::uint64_t> nextSerial{1};

// Leaves out untouched on failure. The range is checked before the cast because converting a
// double beyond float's range is undefined.
bool ReadNumber(const nlohmann::json& obj, const char* key, float& out) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return false;
    double v = it->get<double>();
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return true;
}

std::unique_ptr<Model> Fail(std::string* error, const std::string& why) {
    Log("live2d: model: " + why);
    if (error) *error = why;
    return nullptr;
}

}  // namespace

// Returns null on the first problem, with the reason logged and, if error is given, stored there.
// The half-built model is freed by its unique_ptr.
std::unique_ptr<Model> Model::Load(std::string_view bytes, std::string* error) {
    // The last argument turns exceptions off, so bad input comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) return Fail(error, "not a JSON document");
    if (!doc.is_object()) return Fail(error, "the document is not an object");

    std::unique_ptr<Model> model(new Model());
    if (auto it = doc.find("name"); it != doc.end() && it->is_string()) {
        model->name_ = it->get<std::string>();
    }

    auto canvas = doc.find("canvas");
    if (canvas == doc.end() || !canvas->is_object()) {
        return Fail(error, "no canvas");
    }
    if (!ReadNumber(*canvas, "width", model->canvasWidth_) || model->canvasWidth_ <= 0 ||
        !ReadNumber(*canvas, "height", model->canvasHeight_) || model->canvasHeight_ <= 0) {
        return Fail(error, "canvas width and height must be positive numbers");
    }

    auto textures = doc.find("textures");
    if (textures == doc.end() || !textures->is_array()) {
        return Fail(error, "no texture slots");
    }
    for (const auto& t : *textures) {
        if (!t.is_string()) return Fail(error, "a texture slot name is not text");
        model->textureSlots_.push_back({t.get<std::string>(), {}});
    }

    auto params = doc.find("parameters");
    if (params == doc.end() || !params->is_array()) {
        return Fail(error, "no parameters");
    }
    for (const auto& p : *params) {
        auto id = p.is_object() ? p.find("id") : p.end();
        if (!p.is_object() || id == p.end() || !id->is_string() || id->get<std::string>().empty()) {
            return Fail(error, "a parameter has no id");
        }
        ParameterInfo info;
        info.id = id->get<std::string>();
        if (!ReadNumber(p, "min", info.min) || !ReadNumber(p, "max", info.max) ||
            !ReadNumber(p, "default", info.defaultValue)) {
            return Fail(error, "parameter " + info.id + " needs numbers min, max and default");
        }
        // Equal min and max pass, which pins the parameter to one value. Compose needs min <= max,
        // since std::clamp is undefined otherwise.
        if (info.min > info.max || info.defaultValue < info.min || info.defaultValue > info.max) {
            return Fail(error, "parameter " + info.id + " has its default outside min..max");
        }
        if (model->ParamIndex(info.id) >= 0) {
            return Fail(error, "parameter " + info.id + " is listed twice");
        }
        model->AddParam(std::move(info));
    }
    // Numbered only after everything has passed, and no two loaded models share a serial, so an
    // index cache can tell a new model from an old one.
    model->serial_ = nextSerial++;
    return model;
}

// Keeps params_, base_, add_, mult_ and index_ in step: one index addresses them all. The id and
// default are read before info is moved away.
int Model::AddParam(ParameterInfo info) {
    int index = static_cast<int>(params_.size());
    index_.emplace(info.id, index);
    base_.push_back(info.defaultValue);
    add_.push_back(0.0f);
    mult_.push_back(1.0f);
    params_.push_back(std::move(info));
    return index;
}

int Model::ParamIndex(std::string_view id) const {
    auto it = index_.find(id);
    return it == index_.end() ? -1 : it->second;
}

// Unlike ParamIndex, this never returns -1: an unknown id is added with the default ParameterInfo
// range. Motions and physics can therefore name parameters the model does not list.
int Model::RequireParamIndex(std::string_view id) {
    int index = ParamIndex(id);
    if (index >= 0) return index;
    ParameterInfo info;
    info.id = std::string(id);
    return AddParam(std::move(info));
}

// Clears the layers at the first write of a new frame rather than in Update, so the finished frame
// can still be read after Update. layersUsed_ skips the two fills when nobody touched a layer.
void Model::BeginWrite() {
    if (!frameClosed_) return;
    frameClosed_ = false;
    if (layersUsed_) {
        std::fill(add_.begin(), add_.end(), 0.0f);
        std::fill(mult_.begin(), mult_.end(), 1.0f);
        layersUsed_ = false;
    }
}

// Base 10, add 5 and mult 0.5 give 7.5 before the clamp. The index must be valid; the public
// callers check it.
float Model::Compose(int index) const {
    const ParameterInfo& info = params_[index];
    float v = (base_[index] + add_[index]) * mult_[index];
    return std::clamp(v, info.min, info.max);
}

// Reading an unknown id gives 0 and does not create the parameter, unlike the writers that take an
// id.
float Model::GetParamFloat(std::string_view id) const {
    int index = ParamIndex(id);
    return index < 0 ? 0.0f : Compose(index);
}

float Model::GetParamFloat(int index) const {
    if (index < 0 || index >= ParamCount()) return 0.0f;
    return Compose(index);
}

void Model::SetParamFloat(std::string_view id, float value, float weight) {
    SetParamFloat(RequireParamIndex(id), value, weight);
}

void Model::SetParamFloat(int index, float value, float weight) {
    // Written as !(weight > 0) so that a NaN weight is refused too.
    if (index < 0 || index >= ParamCount() || !(weight > 0.0f)) return;
    BeginWrite();
    // Blends from the composed value, so earlier adds and multiplies are folded into the base, and
    // the layers are then reset to avoid counting them twice. Example: current 10, value 20 and
    // weight 0.25 store 12.5.
    float current = Compose(index);
    base_[index] = weight >= 1.0f ? value : current * (1.0f - weight) + value * weight;
    add_[index] = 0.0f;
    mult_[index] = 1.0f;
}

void Model::AddToParamFloat(std::string_view id, float value, float weight) {
    AddToParamFloat(RequireParamIndex(id), value, weight);
}

void Model::AddToParamFloat(int index, float value, float weight) {
    if (index < 0 || index >= ParamCount()) return;
    BeginWrite();
    add_[index] += value * weight;
    layersUsed_ = true;
}

void Model::MultParamFloat(std::string_view id, float value, float weight) {
    MultParamFloat(RequireParamIndex(id), value, weight);
}

void Model::MultParamFloat(int index, float value, float weight) {
    if (index < 0 || index >= ParamCount()) return;
    BeginWrite();
    // The weight pulls the factor towards 1: value 0.5 at weight 0.5 multiplies by 0.75, and
    // weight 0 changes nothing.
    mult_[index] *= 1.0f + (value - 1.0f) * weight;
    layersUsed_ = true;
}

void Model::SetTexture(int slot, std::string path) {
    if (slot < 0 || slot >= TextureSlotCount()) {
        Log("live2d: model " + name_ + ": no texture slot " + std::to_string(slot));
        return;
    }
    textureSlots_[slot].path = std::move(path);
}

const std::string& Model::TexturePath(int slot) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    if (slot < 0 || slot >= TextureSlotCount()) return empty;
    return textureSlots_[slot].path;
}

void Model::Update() {
    frameClosed_ = true;
    ++updateCount_;
}

std::string Model::DumpState() const {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "model %s canvas %gx%g updates %d draws %d\n", name_.c_str(),
                  canvasWidth_, canvasHeight_, updateCount_, drawCount_);
    out += line;
    std::snprintf(line, sizeof line, "matrix scale (%g, %g) translate (%g, %g)\n", matrix_.ScaleX(),
                  matrix_.ScaleY(), matrix_.TranslateX(), matrix_.TranslateY());
    out += line;
    for (int i = 0; i < TextureSlotCount(); ++i) {
        const Slot& s = textureSlots_[i];
        out += "texture " + std::to_string(i) + " " + s.name + ": " +
               (s.path.empty() ? "(empty)" : s.path) + "\n";
    }
    for (int i = 0; i < ParamCount(); ++i) {
        std::snprintf(line, sizeof line, "%-22s %9.4f\n", params_[i].id.c_str(), Compose(i));
        out += line;
    }
    return out;
}

}  // namespace live2d
