#pragma once
// A new player loaded into the shipped "Scene_Main" through the loading scene, with the quest
// manager, its panel and the producer stand-in that opens the panel; helpers set the player's
// rows on the service and in the mirror, as a player's earlier play would have left them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/rooms/ProduceServices.h"
#include "quests/QuestListManager.h"
#include "quests/QuestTBList.h"
#include "support/Accounts.h"
#include "support/ServiceCalls.h"
#include "support/World.h"

namespace quest_test {

class QuestWorld {
  public:
    QuestWorld() {
        support::WorldOptions o;
        o.frameTime = 1.0 / 32;
        world = std::make_unique<support::World>(o);
        EXPECT_TRUE(support::NewPlayer(*world));
        EXPECT_TRUE(support::LoadToHome(*world));
        Settle();
        manager = world->Find("QuestListManager")->Get<QuestListManager>();
        list = world->Find("Canvas/QuestListPanel/ListGroup/QuestList")->Get<QuestTBList>();
        support::ServiceCalls::Clear();
    }

    engine::LocalStore& Store() { return world->Store(); }
    backend::EmbeddedService& Service() { return world->Service(); }

    backend::Json Row(const std::string& table, const std::string& questId = "") {
        for (const auto& row : world->Rows(table))
            if (questId.empty() || backend::TextOf(row, "QuestID") == questId) return row;
        return {};
    }
    int Cell(const std::string& table, const std::string& column, const std::string& quest = "") {
        return int(backend::IntOf(Row(table, quest), column));
    }
    int Quest(const std::string& id, const std::string& column) {
        return Cell("QuestList", column, id);
    }

    // A quest row on the service and in the mirror.
    void SetQuest(const std::string& id, int count, int state = 1, int tier = 1,
                  bool mirror = true) {
        const std::string key = backend::InDateOf(Row("QuestList", id));
        ASSERT_TRUE(
            world->Client()
                .UpdateSync(
                    "QuestList", key,
                    {{"QuestCount", count}, {"QuestComplete", state}, {"QuestRepeatCount", tier}})
                .IsSuccess());
        if (!mirror) return;
        Store().SetInt("QuestCount" + id, count);
        Store().SetText("QuestComplete" + id, std::to_string(state));
        Store().SetInt("QuestRepeatCount" + id, tier);
    }
    void SetResource(const std::string& column, int value) {
        ASSERT_TRUE(world->Client()
                        .UpdateSync("ResourceInform", backend::InDateOf(Row("ResourceInform")),
                                    {{column, value}})
                        .IsSuccess());
        Store().SetInt(column, value);
    }

    void Open(const std::string& tab) {
        world->Find("ProduceEventManager")->Get<ProduceServices>()->QuestNotiCheck(tab);
        Settle();
    }
    std::string CellPath(const std::string& questId) {
        return "Canvas/QuestListPanel/ListGroup/QuestList/Content/Quest_" + questId;
    }
    // The shown cell of a quest, or none.
    QuestView* CellOf(const std::string& questId) {
        for (auto* slot : list->Cells()) {
            auto* cell = static_cast<QuestView*>(slot);
            if (cell->Object().ActiveInHierarchy() && cell->questKey == questId) return cell;
        }
        return nullptr;
    }
    std::string Caption(const std::string& questId) {
        QuestView* cell = CellOf(questId);
        return cell && cell->buttonTx ? std::string(cell->buttonTx->text) : "(no cell)";
    }
    // Taps in one frame, as a quick finger does before the popup shows.
    void TapTimes(const std::string& path, int taps) {
        for (int i = 0; i < taps; ++i)
            EXPECT_TRUE(world->Engine().Tap(path)) << world->Engine().InputError();
        world->Frames(1);
    }
    bool TapPopupConfirm() {
        return world->Tap("Canvas/PopupParent/QuestRewardPopUp/Window/ConfirmBu");
    }

    // Frames until nothing waits for a reply for ten frames in a row.
    void Settle() {
        int quiet = 0;
        for (int i = 0; i < 3000 && quiet < 10; ++i) {
            world->Frames(1);
            quiet = world->Client().PendingCallbacks() == 0 ? quiet + 1 : 0;
        }
    }

    std::unique_ptr<support::World> world;
    QuestListManager* manager = nullptr;
    QuestTBList* list = nullptr;
};

}  // namespace quest_test
