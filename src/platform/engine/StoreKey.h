// Typed keys of the local store. A key is declared once, by the code that owns it, with the type
// its value is stored as; in a build with tests every declaration is recorded in one catalogue,
// so a data test can see that no spelling has two owners or two types.
//
// Elsewhere a declaration is a constant and records nothing: the hundreds of keys that each file
// sees through the keys headers then cost it no code run at start-up.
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

// Every key and key family declared so far, in declaration order (empty without the catalogue).
inline std::vector<StoreKeyEntry>& StoreKeyCatalogue() {
    static std::vector<StoreKeyEntry> entries;
    return entries;
}

#ifdef BELLU_KEY_CATALOGUE
inline void RecordStoreKey(const char* spelling, StoreType type, bool built,
                           const char* declaredIn) {
    StoreKeyCatalogue().push_back({spelling, type, built, declaredIn});
}
#define BELLU_KEY_CONSTEXPR
#else
constexpr void RecordStoreKey(const char*, StoreType, bool, const char*) {}
#define BELLU_KEY_CONSTEXPR constexpr
#endif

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

namespace store_key {

// A missing key, or one stored with another type, reads `def`.
template <class T>
T Get(const std::string& name, const T& def) {
    if constexpr (std::same_as<T, std::int32_t>)
        return Store().GetInt(name, def);
    else if constexpr (std::same_as<T, float>)
        return Store().GetFloat(name, def);
    else
        return Store().GetText(name, def);
}
template <class T>
void Set(const std::string& name, T v) {
    if constexpr (std::same_as<T, std::int32_t>)
        Store().SetInt(name, v);
    else if constexpr (std::same_as<T, float>)
        Store().SetFloat(name, v);
    else
        Store().SetText(name, std::move(v));
}

// What a key does with its value, for any key that can say its spelling (`Spelling()`).
template <class Key, class T>
class KeyAccess {
  public:
    // A missing key, or one stored with another type, reads `def`.
    T Get(const T& def = T{}) const { return store_key::Get<T>(Self().Spelling(), def); }
    void Set(T v) const { store_key::Set<T>(Self().Spelling(), std::move(v)); }
    bool Has() const { return Store().HasKey(Self().Spelling()); }
    void Delete() const { Store().DeleteKey(Self().Spelling()); }

  private:
    const Key& Self() const { return static_cast<const Key&>(*this); }
};

}  // namespace store_key

// A declared key: nothing but its spelling, so a declaration needs no code to make or to end.
template <class T>
class StoreKey : public store_key::KeyAccess<StoreKey<T>, T> {
  public:
    // __builtin_FILE, not std::source_location: clang 14 has none with this standard library
    explicit BELLU_KEY_CONSTEXPR StoreKey(const char* name,
                                          const char* declaredIn = __builtin_FILE())
        : name_(name) {
        RecordStoreKey(name, StoreTypeOf<T>(), false, declaredIn);
    }

    std::string Name() const { return name_; }

  private:
    friend class store_key::KeyAccess<StoreKey<T>, T>;
    const char* Spelling() const { return name_; }
    const char* name_;
};

// A key a family built: its start and the rest ("ChFavorLvCh" + "3").
template <class T>
class BuiltStoreKey : public store_key::KeyAccess<BuiltStoreKey<T>, T> {
  public:
    explicit BuiltStoreKey(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

  private:
    friend class store_key::KeyAccess<BuiltStoreKey<T>, T>;
    const std::string& Spelling() const { return name_; }
    std::string name_;
};

// Keys built from a fixed start and a member number, an id or a part name ("ChFavorLvCh" + "3").
template <class T>
class StoreKeyFamily {
  public:
    explicit BELLU_KEY_CONSTEXPR StoreKeyFamily(const char* start,
                                                const char* declaredIn = __builtin_FILE())
        : start_(start) {
        RecordStoreKey(start, StoreTypeOf<T>(), true, declaredIn);
    }

    std::string Start() const { return start_; }
    BuiltStoreKey<T> operator()(const std::string& rest) const {
        return BuiltStoreKey<T>(start_ + rest);
    }
    template <std::integral N>
    BuiltStoreKey<T> operator()(N n) const {
        return (*this)(std::to_string(n));
    }

  private:
    const char* start_;
};

using IntKey = StoreKey<std::int32_t>;
using FloatKey = StoreKey<float>;
using TextKey = StoreKey<std::string>;
using IntKeys = StoreKeyFamily<std::int32_t>;
using FloatKeys = StoreKeyFamily<float>;
using TextKeys = StoreKeyFamily<std::string>;

}  // namespace engine
