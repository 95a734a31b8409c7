/*
 * Parses an expression document into a list of parameter changes and replays that list onto a
 * model. Loading stops at the first bad value and returns null, so a caller never gets a half-read
 * expression. Playing sends each entry to the model's add, multiply or set write with the weight
 * passed in. Parameter indices stay in the caller's cache rather than in the expression, which
 * lets several queues share one object.
 */
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/live2d.h"

namespace live2d {
namespace {

std::shared_ptr<Expression> Fail(std::string* error, const std::string& why) {
    Log("live2d: expression: " + why);
    if (error) *error = why;
    return nullptr;
}

// The range test comes before the narrowing to float: 1e39 is a finite double but exceeds the
// float maximum of about 3.4e38, so it is refused.
bool IsFloat(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max();
}

// An absent key succeeds and leaves `out` alone, so the caller's 0 stands; false means the key is
// there with a bad value.
bool ReadFade(const nlohmann::json& doc, const char* key, int& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    // The type test must come first, because get<double>() throws on a string. The upper bound
    // keeps the cast to int in range; 250.9 becomes 250.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 ||
        it->get<double>() > 3'600'000) {
        return false;
    }
    out = static_cast<int>(it->get<double>());
    return true;
}

}  // namespace

std::shared_ptr<Expression> Expression::Load(std::string_view bytes, std::string* error) {
    // The final false turns parse exceptions off; bad syntax gives a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) return Fail(error, "not a JSON document");
    if (!doc.is_object()) return Fail(error, "the document is not an object");

    auto expression = std::make_shared<Expression>();
    int fadeIn = 0, fadeOut = 0;
    if (!ReadFade(doc, "fade_in", fadeIn) || !ReadFade(doc, "fade_out", fadeOut)) {
        return Fail(error, "fade_in and fade_out must be numbers of ms from 0 to 3600000");
    }
    expression->SetFadeIn(fadeIn);
    expression->SetFadeOut(fadeOut);

    auto params = doc.find("params");
    if (params == doc.end()) return expression;  // a neutral expression
    if (!params->is_array()) return Fail(error, "params is not a list");
    for (const auto& p : *params) {
        if (!p.is_object()) return Fail(error, "a param is not an object");
        auto id = p.find("id");
        if (id == p.end() || !id->is_string() || id->get<std::string>().empty()) {
            return Fail(error, "a param has no id");
        }
        Entry entry;
        entry.id = id->get<std::string>();
        auto val = p.find("val");
        if (val == p.end() || !IsFloat(*val)) {
            return Fail(error, "param " + entry.id + " has no number val");
        }
        entry.value = static_cast<float>(val->get<double>());
        if (auto calc = p.find("calc"); calc != p.end()) {
            // A calc that is not a string becomes empty text, matches no name and fails like an
            // unknown word.
            std::string c = calc->is_string() ? calc->get<std::string>() : std::string();
            if (c == "add") {
                entry.blend = Blend::Add;
            } else if (c == "mult" || c == "multiply") {
                entry.blend = Blend::Multiply;
            } else if (c == "set") {
                entry.blend = Blend::Set;
            } else {
                return Fail(error, "param " + entry.id + " has an unknown calc (add, mult, set)");
            }
        }
        expression->entries_.push_back(std::move(entry));
    }
    return expression;
}

void Expression::Apply(Model& model, ParamCache& cache, std::int64_t, float weight) const {
    // Indices hold for one model only, so another serial or a different entry count resolves them
    // again.
    if (cache.modelSerial != model.Serial() || cache.indices.size() != entries_.size()) {
        cache.modelSerial = model.Serial();
        cache.indices.clear();
        for (const Entry& e : entries_) cache.indices.push_back(model.RequireParamIndex(e.id));
    }
    // File order matters when an id repeats: a set listed after an add overrides it.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        switch (e.blend) {
            case Blend::Add:
                model.AddToParamFloat(cache.indices[i], e.value, weight);
                break;
            case Blend::Multiply:
                model.MultParamFloat(cache.indices[i], e.value, weight);
                break;
            case Blend::Set:
                model.SetParamFloat(cache.indices[i], e.value, weight);
                break;
        }
    }
}

}  // namespace live2d
