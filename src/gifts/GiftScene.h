#pragma once
// The gifts room in the home scene: the gift panel inside the home view's gift lists, the give,
// and what the other rooms call through GiftServices.
#include "game/rooms/GiftServices.h"
#include "platform/engine.h"
#include "ui/SceneWiring.h"

class GiftLive2D;
class GiftOpenManager;
class GiftTBList;
class MainGiftDraggable;
class CharacterView;

// The room's face to the other rooms.
class GiftRoom : public engine::Behaviour, public GiftServices {
  public:
    GiftTBList* panel = nullptr;
    MainGiftDraggable* giver = nullptr;
    GiftOpenManager* boxes = nullptr;
    GiftLive2D* reaction = nullptr;

    void LoadData() override;
    void GiftOpenPopUp() override;
    void OneOpenBu() override;
    void ConfirmCancel() override;
    void GiftGiveBu() override;
    void Live2DSet() override;
};

namespace gifts {

struct GiftsWiring {
    CharacterView* view = nullptr;
    engine::SceneObject* giftLists = nullptr;  // the view's gift panel
    engine::SceneObject* homeMenu = nullptr;
    engine::Template miniStoryPref;  // the mini-story offer
};

GiftRoom& Create(engine::Scene& scene, ui::SceneWiring& wiring, const GiftsWiring& parts);
// The rooms the gifts call (the quests, the story player, the producer hub).
void Connect(GiftRoom& room, const ui::RoomServices& rooms);

}  // namespace gifts
