#pragma once
// The album tab of the game's own home scene for a new player the real loading brought there,
// with helpers to set a card's level and the player's coins on the service and in the mirror.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "collection/PhotoCardTBList.h"
#include "home/HomeSceneWorld.h"
#include "support/World.h"

namespace photo_test {

inline constexpr const char* kFirst = "Album01_01_Midra";
inline constexpr const char* kList = "Canvas/AlbumGroup/PhotoList/Content/";
inline constexpr const char* kDetail = "Canvas/AlbumGroup/DetailPanel/";

class PhotoWorld : public home_test::HomeScene {
  public:
    PhotoCardTBList* list = nullptr;

    // Loads the home scene and opens the album tab.
    void Open() {
        ASSERT_TRUE(Load());
        Settle();
        list = world->Find("Canvas/AlbumGroup/PhotoList")->Get<PhotoCardTBList>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(world->Tap("Canvas/HomeMenu/AlbumTab"));
        Settle();
    }

    // Frames until nothing has waited for a reply for ten frames in a row.
    void Settle() {
        int quiet = 0;
        for (int i = 0; i < 3000 && quiet < 10; ++i) {
            if (world->Client().PendingCallbacks() > 0) {
                quiet = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                ++quiet;
            }
            world->Frames(1);
        }
    }

    backend::Json Row(const std::string& table, std::size_t i = 0) {
        return world->Rows(table).at(i);
    }
    std::int64_t Int(const std::string& table, const std::string& column, std::size_t i = 0) {
        return backend::IntOf(Row(table, i), column);
    }
    // The card row of a card ID (none: null).
    backend::Json CardRow(const std::string& id) {
        for (const auto& r : world->Rows("PhotoCardInform"))
            if (backend::TextOf(r, "PhotoCardID") == id) return r;
        return nullptr;
    }
    int CardRows(const std::string& id) {
        int n = 0;
        for (const auto& r : world->Rows("PhotoCardInform"))
            n += backend::TextOf(r, "PhotoCardID") == id;
        return n;
    }
    // Sets columns of the player's first row of a table on the service (and mirrors resources).
    void SetRow(const std::string& table, const backend::Json& columns, std::size_t i = 0) {
        ASSERT_TRUE(world->Client()
                        .UpdateSync(table, backend::InDateOf(Row(table, i)), columns)
                        .IsSuccess());
        if (table == "ResourceInform")
            for (auto it = columns.begin(); it != columns.end(); ++it)
                Store().SetInt(it.key(), it.value().get<int>());
    }
    // The first card at `level` on the service and in the mirror.
    void SetFirstLevel(int level) {
        const backend::Json row = CardRow(kFirst);
        ASSERT_TRUE(
            world->Client()
                .UpdateSync("PhotoCardInform", backend::InDateOf(row), {{"PhotoCardLv", level}})
                .IsSuccess());
        Store().SetInt(std::string("PCLv") + kFirst, level);
        if (list) list->LoadDataSetting();  // the rows draw the new level
    }
    // Taps card k (1..5) of album row n (1..).
    void Select(int row, int k) {
        ASSERT_TRUE(world->Tap(std::string(kList) + "AlbumRow" + std::to_string(row) + "/Card" +
                               std::to_string(k)));
        Settle();
    }
    bool TapDetail(const std::string& button) {
        const bool ok = world->Tap(std::string(kDetail) + button);
        Settle();
        return ok;
    }
    std::string Detail(const std::string& element) { return Text(std::string(kDetail) + element); }
    int QuestCount(const std::string& questId) {
        for (const auto& row : world->Rows("QuestList"))
            if (backend::TextOf(row, "QuestID") == questId)
                return int(backend::IntOf(row, "QuestCount"));
        return -1;
    }
    std::int64_t MemberCell(int member, const std::string& column) {
        const std::string key = Store().GetText("ChIndateCh" + std::to_string(member));
        for (const auto& r : world->Rows("character"))
            if (backend::InDateOf(r) == key) return backend::IntOf(r, column);
        return -1;
    }
};

}  // namespace photo_test
