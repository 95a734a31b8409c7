/*
 * Reads the settings file into a flat map of texts that Get and Has look up. A missing file, or
 * content that is not a JSON object, is reported on stderr and gives an empty set, so callers need
 * no error path.
 */
#include "startup/title/BuildSettings.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

BuildSettings BuildSettings::FromJson(std::string_view text) {
    BuildSettings s;
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        std::fprintf(stderr, "settings: not a JSON object, using none\n");
        return s;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.value().is_string()) {
            s.values_[it.key()] = it.value().get<std::string>();
        } else if (it.value().is_number() || it.value().is_boolean()) {
            // Numbers and booleans are kept as their JSON text: 30 reads as "30" and true as
            // "true". Nulls, arrays and nested objects are left out, so Has answers false for
            // them.
            s.values_[it.key()] = it.value().dump();
        }
    }
    return s;
}

BuildSettings BuildSettings::Load(const std::filesystem::path& contentDir) {
    const auto path = contentDir / "Settings" / "BuildSettings.json";
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "settings: %s missing\n", path.c_str());
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return FromJson(ss.str());
}

std::string BuildSettings::Get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

bool BuildSettings::Has(std::string_view key) const { return values_.find(key) != values_.end(); }
