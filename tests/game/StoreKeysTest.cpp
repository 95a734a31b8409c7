// The catalogue of local-store keys: every owner's header declares its keys once, with one type,
// and the game reaches the store only through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "collection/CollectionKeys.h"
#include "fandom/FandomKeys.h"
#include "game/SharedKeys.h"
#include "gifts/GiftKeys.h"
#include "home/HomeKeys.h"
#include "produce/ProduceKeys.h"
#include "quests/QuestKeys.h"
#include "shop/ShopKeys.h"
#include "stages/StageKeys.h"
#include "startup/loading/LoadingKeys.h"
#include "startup/retry/RetryCatalog.h"
#include "startup/title/TitleKeys.h"
#include "story/StoryKeys.h"
#include "support/ContentFolder.h"
#include "support/World.h"
#include "ui/RetryKeys.h"
#include "ui/UiKeys.h"

namespace {

namespace fs = std::filesystem;
using engine::StoreKeyCatalogue;
using engine::StoreType;

fs::path SourceFolder() { return support::TestsFolder().parent_path() / "src"; }

std::string Relative(const fs::path& p) { return fs::relative(p, SourceFolder()).generic_string(); }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The game's own files: everything under src/ but the platform layers and the service program.
std::vector<fs::path> GameFiles() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(SourceFolder())) {
        if (!e.is_regular_file()) continue;
        const std::string rel = Relative(e.path());
        if (rel.starts_with("platform/") || rel.starts_with("server/")) continue;
        if (e.path().extension() == ".cpp" || e.path().extension() == ".h") out.push_back(e.path());
    }
    return out;
}

// The declaring file as the compiler named it, from src/ on.
std::string OwnerOf(const engine::StoreKeyEntry& e) {
    const std::string& f = e.owner;
    const auto at = f.rfind("src/");
    return at == std::string::npos ? f : f.substr(at + 4);
}

const char* TypeName(StoreType t) {
    switch (t) {
        case StoreType::Int:
            return "int";
        case StoreType::Float:
            return "float";
        case StoreType::Text:
            return "text";
    }
    return "?";
}

TEST(StoreKeys, EverySpellingHasOneOwnerAndOneType) {
    std::map<std::string, std::vector<const engine::StoreKeyEntry*>> bySpelling;
    for (const auto& e : StoreKeyCatalogue()) bySpelling[e.spelling].push_back(&e);
    ASSERT_FALSE(bySpelling.empty());
    for (const auto& [spelling, entries] : bySpelling) {
        if (entries.size() == 1) continue;
        std::string where;
        for (const auto* e : entries)
            where += " " + OwnerOf(*e) + " (" + TypeName(e->type) + (e->built ? ", built)" : ")");
        ADD_FAILURE() << '"' << spelling << "\" is declared " << entries.size()
                      << " times:" << where;
    }
    // A whole key that a family also builds ("PCID" + "1" beside "PCID1") is one stored value
    // with two declarations.
    for (const auto& fixed : StoreKeyCatalogue()) {
        if (fixed.built) continue;
        for (const auto& family : StoreKeyCatalogue()) {
            if (!family.built || family.spelling.size() >= fixed.spelling.size()) continue;
            if (!fixed.spelling.starts_with(family.spelling)) continue;
            const std::string rest = fixed.spelling.substr(family.spelling.size());
            if (std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
                ADD_FAILURE() << '"' << fixed.spelling << "\" (" << OwnerOf(fixed)
                              << ") is also built by \"" << family.spelling << "\" + n ("
                              << OwnerOf(family) << ")";
        }
    }
}

TEST(StoreKeys, EveryKeysHeaderIsInTheCatalogueAndKeepsItsKeysToItself) {
    std::set<std::string> owners;
    for (const auto& e : StoreKeyCatalogue()) owners.insert(OwnerOf(e));
    std::set<std::string> headers;
    for (const fs::path& p : GameFiles())
        if (p.filename().string().ends_with("Keys.h")) headers.insert(Relative(p));
    EXPECT_EQ(headers, owners) << "a keys header this test does not include, or a key declared "
                                  "outside a keys header";
    // Nothing but key declarations in a keys header: a key made anywhere else has no owner.
    const std::regex decl("^inline const engine::(Int|Float|Text)Keys? (\\w+)\\{\"(\\w+)\"\\};$");
    for (const std::string& h : headers) {
        std::istringstream in(ReadFile(SourceFolder() / h));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.starts_with("inline")) continue;
            std::smatch m;
            EXPECT_TRUE(std::regex_match(line, m, decl)) << h << ": " << line;
            if (!m.empty()) {
                EXPECT_EQ(m[2], m[3]) << h << ": a key is named as it is spelled";
            }
        }
    }
}

// A call on the local store whose key is written out in the call: "Key" or "Start" + id.
TEST(StoreKeys, NoGameFileCallsTheStoreWithALiteralKey) {
    const std::string ops = "(?:GetInt|GetFloat|GetText|SetInt|SetFloat|SetText|DeleteKey|HasKey)";
    const std::regex alias(
        R"((?:engine::LocalStore|auto)\s*&\s*(\w+)\s*=\s*(?:engine::|ui::|\w+\.)?Store\(\)\s*;)");
    std::vector<std::string> found;
    for (const fs::path& p : GameFiles()) {
        const std::string text = ReadFile(p);
        std::set<std::string> receivers = {R"(Store\(\))"};
        for (std::sregex_iterator it(text.begin(), text.end(), alias), end; it != end; ++it)
            receivers.insert(std::string(R"((?:^|[^\w.>]))") + (*it)[1].str());
        for (const std::string& r : receivers) {
            const std::regex call(r + R"(\s*\.\s*)" + ops + R"(\(\s*"(\w+)\")");
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                const std::string key = (*it)[1].str();
                const auto line = std::count(text.begin(), text.begin() + it->position(), '\n') + 1;
                found.push_back(Relative(p) + ":" + std::to_string(line) + " \"" + key + "\"");
            }
        }
    }
    std::string list;
    for (const auto& f : found) list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "store calls with a literal key:" << list;
}

// The declaration of a whole key or of a family's start.
const engine::StoreKeyEntry* Declared(const std::string& spelling) {
    for (const auto& e : StoreKeyCatalogue())
        if (e.spelling == spelling) return &e;
    return nullptr;
}

// A key read or written with another type than it is declared with reads its default: a value
// one room writes as a number another room reads as 0.
TEST(StoreKeys, EveryKeyIsReadAndWrittenWithItsDeclaredType) {
    const std::map<std::string, StoreType> opType = {
        {"GetInt", StoreType::Int},     {"SetInt", StoreType::Int},
        {"GetFloat", StoreType::Float}, {"SetFloat", StoreType::Float},
        {"GetText", StoreType::Text},   {"SetText", StoreType::Text}};
    const std::regex byName(
        R"(\b(GetInt|GetFloat|GetText|SetInt|SetFloat|SetText)\(\s*keys::(\w+))");
    // the loading mirror's columns: the store key and the type it writes
    const std::regex column(R"re(\{"(\w+)",\s*"\w+",\s*T::(Int|Float|Text)\b)re");
    const std::map<std::string, StoreType> columnType = {
        {"Int", StoreType::Int}, {"Float", StoreType::Float}, {"Text", StoreType::Text}};
    std::vector<std::string> found;
    auto check = [&](const fs::path& p, const std::string& text, std::ptrdiff_t at,
                     const std::string& key, StoreType used) {
        const engine::StoreKeyEntry* d = Declared(key);
        if (!d || d->type == used) return;
        const auto line = std::count(text.begin(), text.begin() + at, '\n') + 1;
        found.push_back(Relative(p) + ":" + std::to_string(line) + " \"" + key + "\" as " +
                        TypeName(used) + ", declared " + TypeName(d->type) + " in " + OwnerOf(*d));
    };
    bool sawMirror = false;
    for (const fs::path& p : GameFiles()) {
        const std::string text = ReadFile(p);
        for (std::sregex_iterator it(text.begin(), text.end(), byName), end; it != end; ++it)
            check(p, text, it->position(), (*it)[2].str(), opType.at((*it)[1].str()));
        if (Relative(p) != "startup/loading/Mirror.cpp") continue;
        for (std::sregex_iterator it(text.begin(), text.end(), column), end; it != end; ++it) {
            sawMirror = true;
            check(p, text, it->position(), (*it)[1].str(), columnType.at((*it)[2].str()));
        }
    }
    EXPECT_TRUE(sawMirror) << "the mirror's column tables moved: point this test at them";
    std::string list;
    for (const auto& f : found) list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "keys used with two types:" << list;
}

// A retry reads its step's arguments back by the types its row gives: the failing step stores
// each through its declared key, so the two types have to agree (a date is stored as text). An
// argument no key declares is stored by nobody (no store call spells a key): its step re-sends
// the write it holds instead.
TEST(StoreKeys, EveryStoredRetryArgumentIsDeclaredWithTheTypeItIsReadAs) {
    std::vector<std::string> found;
    for (const RetryRow& row : retry::RetryCatalog()) {
        for (const RetryArg& a : row.args) {
            const StoreType read =
                a.type == RetryArgType::Integer ? StoreType::Int : StoreType::Text;
            const engine::StoreKeyEntry* d = Declared(a.key);
            if (d && d->type != read)
                found.push_back(std::string(row.key) + ": \"" + a.key + "\" is read as " +
                                TypeName(read) + ", declared " + TypeName(d->type) + " in " +
                                OwnerOf(*d));
        }
    }
    std::string list;
    for (const auto& f : found) list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "retry arguments:" << list;
}

// The accessors keep the stored spelling and type: what a build of the game before them wrote
// still reads back, and a value written through them reads back under the old spelling.
TEST(StoreKeys, AccessorsReadAndWriteTheStoredSpellings) {
    support::World w;
    engine::LocalStore& s = w.Store();
    s.SetInt("CurrentCharacter", 4);
    s.SetText("ChFavorLvCh3", "7");
    s.SetFloat("PlayUserExp", 12.5f);
    EXPECT_EQ(keys::CurrentCharacter.Get(), 4);
    EXPECT_EQ(keys::ChFavorLvCh(3).Get(), "7");
    EXPECT_EQ(keys::ChFavorLvCh(std::string("3")).Get(), "7");
    EXPECT_FLOAT_EQ(keys::PlayUserExp.Get(), 12.5f);

    keys::ChFavorLvCh(5).Set("2");
    keys::CurrentCharacter.Set(2);
    EXPECT_EQ(s.GetText("ChFavorLvCh5"), "2");
    EXPECT_EQ(s.GetInt("CurrentCharacter"), 2);
    EXPECT_TRUE(keys::ChFavorLvCh(5).Has());
    keys::ChFavorLvCh(5).Delete();
    EXPECT_FALSE(s.HasKey("ChFavorLvCh5"));
    EXPECT_EQ(keys::ChFavorLvCh(5).Get("1"), "1") << "a missing key reads the default";
}

}  // namespace
