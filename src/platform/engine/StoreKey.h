// Typed keys of the local store. A key is declared once, by the code that owns it, with the type
// its value is stored as; every declaration is recorded in one catalogue, so a data test can see
// that no spelling has two owners or two types.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/LocalStore.h"

namespace engine {

enum class StoreType { Int, Float, Text };

struct StoreKeyEntry {
    std::string spelling;  // the whole key, or the fixed start of a built key
    StoreType type;
    bool built;         // a family of keys: the start followed by a member, an id, ...
    std::string owner;  // the file that declares it
};

// Every key and key family declared so far, in declaration order.
inline std::vector<StoreKeyEntry>& StoreKeyCatalogue() {
    static std::vector<StoreKeyEntry> entries;
    return entries;
}

template <class T>
constexpr StoreType StoreTypeOf();
template <>
constexpr StoreType StoreTypeOf<std::int32_t>() {
    return StoreType::Int;
}
template <>
constexpr StoreType StoreTypeOf<float>() {
    return StoreType::Float;
}
template <>
constexpr StoreType StoreTypeOf<std::string>() {
    return StoreType::Text;
}

template <class T>
class StoreKeyFamily;

template <class T>
class StoreKey {
  public:
    // __builtin_FILE, not std::source_location: clang 14 has none with this standard library
    explicit StoreKey(std::string name, const char* declaredIn = __builtin_FILE())
        : name_(std::move(name)) {
        StoreKeyCatalogue().push_back({name_, StoreTypeOf<T>(), false, declaredIn});
    }

    const std::string& Name() const { return name_; }

    // A missing key, or one stored with another type, reads `def`.
    T Get(const T& def = T{}) const {
        if constexpr (std::same_as<T, std::int32_t>)
            return Store().GetInt(name_, def);
        else if constexpr (std::same_as<T, float>)
            return Store().GetFloat(name_, def);
        else
            return Store().GetText(name_, def);
    }
    void Set(T v) const {
        if constexpr (std::same_as<T, std::int32_t>)
            Store().SetInt(name_, v);
        else if constexpr (std::same_as<T, float>)
            Store().SetFloat(name_, v);
        else
            Store().SetText(name_, std::move(v));
    }
    bool Has() const { return Store().HasKey(name_); }
    void Delete() const { Store().DeleteKey(name_); }

  private:
    friend class StoreKeyFamily<T>;
    struct Built {};
    StoreKey(Built, std::string name) : name_(std::move(name)) {}
    std::string name_;
};

// Keys built from a fixed start and a member number, an id or a part name ("ChFavorLvCh" + "3").
template <class T>
class StoreKeyFamily {
  public:
    explicit StoreKeyFamily(std::string start, const char* declaredIn = __builtin_FILE())
        : start_(std::move(start)) {
        StoreKeyCatalogue().push_back({start_, StoreTypeOf<T>(), true, declaredIn});
    }

    const std::string& Start() const { return start_; }
    StoreKey<T> operator()(const std::string& rest) const {
        return StoreKey<T>(typename StoreKey<T>::Built{}, start_ + rest);
    }
    template <std::integral N>
    StoreKey<T> operator()(N n) const {
        return (*this)(std::to_string(n));
    }

  private:
    std::string start_;
};

using IntKey = StoreKey<std::int32_t>;
using FloatKey = StoreKey<float>;
using TextKey = StoreKey<std::string>;
using IntKeys = StoreKeyFamily<std::int32_t>;
using FloatKeys = StoreKeyFamily<float>;
using TextKeys = StoreKeyFamily<std::string>;

}  // namespace engine
