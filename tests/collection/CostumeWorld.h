#pragma once
// The costume room and the book of the game's own home scene for a new player the real loading
// brought there, with helpers to find a costume's slot and to read the player's owned rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "collection/CollectionTBList.h"
#include "collection/CostumeTBList.h"
#include "collection/PhotoWorld.h"
#include "ui/UiKit.h"

namespace costume_test {

inline constexpr const char* kBar = "Canvas/CostumeListBar/";
inline constexpr const char* kBuy = "Canvas/PopupParent/CostumeBuyPopUp/Window/";

class CostumeWorld : public photo_test::PhotoWorld {
  public:
    CostumeTBList* room = nullptr;
    CollectionTBList* book = nullptr;

    // Loads the home scene as member `member` and opens the costume room (or stays home).
    void OpenRoom(int member = 1, bool enter = true) {
        ASSERT_TRUE(Load());
        Settle();
        room = world->Find("Canvas/CostumeListBar/CostumeScroll")->Get<CostumeTBList>();
        book = world->Find("Canvas/CollListObj/CollList")->Get<CollectionTBList>();
        ASSERT_NE(room, nullptr);
        ASSERT_NE(book, nullptr);
        Store().SetInt("CurrentCharacter", member);
        if (!enter) return;
        ASSERT_TRUE(world->Tap("Canvas/HomeMenu/CostumeBu"));
        Settle();
    }

    // The cell and slot (0..3) that show a costume, scrolled into view; none when not listed.
    std::pair<CostumeView*, int> Slot(const std::string& costume) {
        ScrollTo(costume);
        for (auto* c : room->Cells()) {
            auto* cell = static_cast<CostumeView*>(c);
            if (!cell->Object().ActiveSelf()) continue;
            for (int k = 0; k < costumes::kSlots; ++k)
                if (cell->costumeID[std::size_t(k)] == costume &&
                    cell->slots[std::size_t(k)].root->ActiveSelf())
                    return {cell, k};
        }
        return {nullptr, 0};
    }
    // Scrolls the costume's row to the top of the list.
    void ScrollTo(const std::string& costume) {
        for (std::size_t i = 0; i < room->tableData.size(); ++i)
            for (const std::string& id : room->tableData[i].costumeIDKey) {
                if (id != costume) continue;
                engine::ScrollView* scroll = room->Object().Get<engine::ScrollView>();
                const float range = scroll->Range().y;
                const float y = range > 0 ? std::min(1.0f, 226.0f * float(i) / range) : 0.0f;
                scroll->SetNormalizedPosition({0, 1 - y});
                world->Frames(1);
                return;
            }
    }
    // Taps the costume's slot through the pointer dispatch.
    bool TapCostume(const std::string& costume) {
        auto [cell, k] = Slot(costume);
        if (!cell) return false;
        const bool ok =
            world->Tap(std::string(kBar) + "CostumeScroll/Content/" + cell->Object().Name() +
                       "/CostumeBuyCheck" + std::to_string(k + 1));
        Settle();
        return ok;
    }
    bool Confirm() {
        const bool ok = world->Tap(std::string(kBuy) + "CostumeConfirmBu");
        Settle();
        return ok;
    }
    // The player's `UserCostumeList` rows of a costume.
    std::vector<backend::Json> Owned(const std::string& costume) {
        std::vector<backend::Json> out;
        for (const auto& r : world->Rows("UserCostumeList"))
            if (backend::TextOf(r, "CostumeID") == costume) out.push_back(r);
        return out;
    }
    // Opens the book on a tab ("Normal", "Album", "Event").
    void OpenBook(const std::string& tab = "Normal") {
        ASSERT_TRUE(world->Tap("Canvas/HomeMenu/CollectionBu"));
        Settle();
        if (tab == "Album") {
            ASSERT_TRUE(world->Tap("Canvas/CollListObj/AlbumCollBu"));
        }
        if (tab == "Event") {
            ASSERT_TRUE(world->Tap("Canvas/CollListObj/EventCollBu"));
        }
        Settle();
    }
    // The book's cell of an entry, scrolled to the top of the list; none when not listed.
    CollectionView* Entry(const std::string& collID) {
        for (std::size_t i = 0; i < book->tableData.size(); ++i) {
            if (book->tableData[i].collID != collID) continue;
            engine::ScrollView* scroll = book->Object().Get<engine::ScrollView>();
            const float range = scroll->Range().y;
            const float y = range > 0 ? std::min(1.0f, 260.0f * float(i) / range) : 0.0f;
            scroll->SetNormalizedPosition({0, 1 - y});
            world->Frames(1);
            for (auto* c : book->Cells()) {
                auto* cell = static_cast<CollectionView*>(c);
                if (cell->Object().ActiveSelf() && cell->collID == collID) return cell;
            }
        }
        return nullptr;
    }
    // Presses an entry's state button.
    bool Press(const std::string& collID) {
        CollectionView* cell = Entry(collID);
        if (!cell) return false;
        const bool ok = world->Tap("Canvas/CollListObj/CollList/Content/" + cell->Object().Name() +
                                   "/CollectoinComplete");
        Settle();
        return ok;
    }
    std::string State(const std::string& collID) {
        CollectionView* cell = Entry(collID);
        return cell && cell->stateTx ? cell->stateTx->text : std::string();
    }
    std::string Count(const std::string& collID) {
        CollectionView* cell = Entry(collID);
        return cell && cell->countTx ? cell->countTx->text : std::string();
    }
    // The entry's `CollectionInform` rows.
    std::vector<backend::Json> EntryRows(const std::string& collID) {
        std::vector<backend::Json> out;
        for (const auto& r : world->Rows("CollectionInform"))
            if (backend::TextOf(r, "CollID") == collID) out.push_back(r);
        return out;
    }
    std::string Headline() { return Text("Canvas/HeadLineBG/HeadLineTx"); }
};

}  // namespace costume_test
