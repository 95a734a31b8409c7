#pragma once
// The shipped "Scene_Main" for a player past the tutorial, with the producer room's managers at
// hand and helpers that set the player's rows on the service and in the mirror.
#include <gtest/gtest.h>

#include <string>

#include "home/HomeSceneWorld.h"
#include "produce/PDTaskManager.h"
#include "produce/PdTaskTBList.h"
#include "produce/ProduceEventManager.h"
#include "produce/ProduceLive2DManager.h"

namespace produce_test {

class ProduceWorld : public home_test::HomeScene {
  public:
    ProduceWorld() : HomeScene(home_test::SceneOptions{.tutoStep = 8}) {}

    bool Start() {
        if (!Load()) return false;
        support::ServiceCalls::Clear();
        return true;
    }

    PDTaskManager& Task() { return *W().Find("PDTaskManager")->Get<PDTaskManager>(); }
    ProduceEventManager& Hub() {
        return *W().Find("ProduceEventManager")->Get<ProduceEventManager>();
    }
    ProduceLive2DManager& Live() {
        return *W().Find("ProduceLive2DManager")->Get<ProduceLive2DManager>();
    }

    backend::Json Row(const std::string& table) {
        const auto rows = W().Rows(table);
        return rows.empty() ? backend::Json{} : rows[0];
    }
    std::string Cell(const std::string& table, const std::string& column) {
        return support::Cell(Row(table), column);
    }
    // A cell of the player's first row of a table, on the service and in the mirror.
    void Set(const std::string& table, const std::string& column, backend::Json value) {
        ASSERT_TRUE(W().Client()
                        .UpdateSync(table, backend::InDateOf(Row(table)), {{column, value}})
                        .IsSuccess());
        if (value.is_number_integer())
            Store().SetInt(column, value.get<int>());
        else if (value.is_string())
            Store().SetText(column, value.get<std::string>());
    }
    // Member n's `character` row (in row order) and a cell of it on the service.
    backend::Json Ch(int n) { return W().Rows("character")[std::size_t(n - 1)]; }
    std::string ChCell(int n, const char* column) { return support::Cell(Ch(n), column); }
    void SetCh(int n, const char* column, backend::Json v) {
        ASSERT_TRUE(W().Client()
                        .UpdateSync("character", backend::InDateOf(Ch(n)), {{column, v}})
                        .IsSuccess());
    }
    // The pair on offer before the panel opens.
    void Offer(const std::string& first, const std::string& second) {
        Set("ContentInform", "TaskID1", first);
        Set("ContentInform", "TaskID2", second);
    }

    void OpenTask() {
        Hub().PDTaskEventBu();
        Settle();
    }

    // Frames until nothing waits for a reply for ten frames in a row.
    void Settle() {
        int quiet = 0;
        for (int i = 0; i < 3000 && quiet < 10; ++i) {
            W().Frames(1);
            quiet = W().Client().PendingCallbacks() == 0 ? quiet + 1 : 0;
        }
    }
};

}  // namespace produce_test
