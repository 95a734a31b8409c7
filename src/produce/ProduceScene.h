#pragma once
// The producer room's part of the home scene: the tab hub, the task panel with its cards and
// popups, the task event list, the fan group and the producer panels' character view.
#include "platform/engine.h"
#include "ui/SceneWiring.h"

class ProduceEventManager;
class ProduceTVManager;
class ProduceTrainingManager;
class ShopServices;

namespace produce {

engine::Template TaskCardTemplate();
engine::Template NoCountCardTemplate();
engine::Template TaskRewardPopupTemplate();
engine::Template RankUpPopupTemplate();

// The TV schedule panel and its manager, reached through the hub.
ProduceTVManager& AddTv(engine::Scene& scene, ui::SceneWiring& wiring, ProduceEventManager& hub);

// The training room and one member's training on the hub's training panel.
ProduceTrainingManager& AddTraining(engine::Scene& scene, ui::SceneWiring& wiring,
                                    ProduceEventManager& hub);

// Adds the room after the home view and the top bar (it takes over panels they made); the hub is
// the room's face and the character view's producer.
ProduceEventManager& Create(engine::Scene& scene, ui::SceneWiring& wiring);
// The rooms the hub and its panels call.
void Connect(ProduceEventManager& hub, const ui::RoomServices& rooms);

}  // namespace produce
