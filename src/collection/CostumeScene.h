#pragma once
// The costume room and the collection book in "Scene_Main", built into the home's own panels.
//
// Under the home's "CostumeListBar": "TabMenu1".."TabMenu3" (Body, Skin, Hair),
// "PopularityTitleTx",
//   "BonusTx", "OwnedCountTx", "TicketIcon", "TicketTx" and the list "CostumeScroll/Content" of
//   "CostumeCell" rows, each "CostumeBuyCheck1".."CostumeBuyCheck4" (buttons with "IconImg",
//   "FrameImg", "NameTx", "PriceGroup" ("CostIcon", "PriceTx"), "Lock", "UnlockGroup"
//   ("UnlockTx"), "Outline", "Mark").
// Under the popup parent: "CostumeBuyPopUp" ("Window": "NameTx", "CostumeFrame", "CostumeIcon",
//   "CostIcon", "HeldTx", "ConsumeIcon", "PriceTx", "CostumePopUpCancel", "CostumeConfirmBu").
// Under the home's "CollListObj": "CollNoti", "CollTotalTx" and the list "CollList/Content" of
//   "CollectionCell" rows ("TitleTx", "CountTx", "Slot1".."Slot5" with "Lock", and the state
//   button "CollectoinComplete" with "StateTx").
#include <functional>
#include <string>
#include <vector>

#include "game/rooms/CollectionServices.h"
#include "platform/engine.h"
#include "ui/SceneWiring.h"

class CollectionTBList;
class CostumeTBList;
class NetworkReconnectManager;
class QuestServices;

namespace costumes {

struct CostumeRoomWiring {
    engine::SceneObject* listBar = nullptr;  // the home's costume list bar with "CostumeScroll"
    engine::SceneObject* book = nullptr;     // the home's book panel with its three tab buttons
    // the home's member arrows of the room: the list follows the member they show
    std::vector<engine::Button*> memberArrows;
    QuestServices* quests = nullptr;
    NetworkReconnectManager* net = nullptr;
    std::function<void(const std::string&)> costumeChois, shopChois;
};

// What the other rooms call of the costume room and the book; the album's own calls go to the
// photo-card list, which hands these on.
class CollectionRoom : public engine::Behaviour, public CollectionServices {
  public:
    CostumeTBList* room = nullptr;
    CollectionTBList* book = nullptr;
    void CostumeIni() override;
    void LoadData() override;
    void PhotoIni() override {}
    void LevelUpBu(int) override {}
    void FanUpDown() override {}
};

CollectionRoom& Create(engine::Scene& scene, ui::SceneWiring& wiring,
                       const CostumeRoomWiring& room);
// The rooms the costume room calls (the quests).
void Connect(CollectionRoom& room, const ui::RoomServices& rooms);

engine::Template CostumeCellTemplate(CostumeTBList* list);
engine::Template CollectionCellTemplate(CollectionTBList* list);

}  // namespace costumes
