#pragma once
// What the rooms' builders hand each other while a scene is assembled: the scene builder is a list
// of `AddXxx(scene, wiring)` calls, each reading what earlier ones made and recording what it made.
#include "platform/engine.h"
#include "ui/RetryHooks.h"

class CharacterView;
class CollectionServices;
class ContentTimeManager;
class ContentsLockManager;
class DBListManager;
class FandomServices;
class GiftServices;
class NetworkReconnectManager;
class ProduceServices;
class QuestServices;
class ShopServices;
class StageServices;
class StoryServices;
class SystemDownManager;
class EffectSoundManager;
class NotiManager;
class OptionManager;
class ToolTipManager;

namespace ui {

// What the rooms of the scene offer one another: each room's face, once every room is made. The
// scene hands the table to each room's Connect step; a room's tests hand it doubles.
struct RoomServices {
    QuestServices* quests = nullptr;
    ProduceServices* produce = nullptr;
    StageServices* stages = nullptr;
    StoryServices* story = nullptr;
    FandomServices* fandom = nullptr;
    ShopServices* shop = nullptr;
    GiftServices* gifts = nullptr;
    CollectionServices* collection = nullptr;
};

struct SceneWiring {
    engine::SceneObject* canvas = nullptr;       // the scene's UI root (a Rect)
    engine::SceneObject* popupParent = nullptr;  // where popups go; none: the canvas
    engine::Template infoPopup;                  // two texts, two buttons (retry, expired token)
    engine::Template exitPopup;  // 4 texts, 2 cancel buttons, then OK (exit, insert failure)
    EffectSoundManager* effectSoundManager = nullptr;
    OptionManager* optionManager = nullptr;
    RetryHooks retry;  // the scene's retry scheme, once the retry room has joined
    NetworkReconnectManager* net = nullptr;     // the retry scheme's manager, with it
    SystemDownManager* exit = nullptr;          // the back key's exit popup
    ContentTimeManager* contentTime = nullptr;  // the day-turn guard of the open screens
    CharacterView* view = nullptr;              // the home's character view, once it is made
    NotiManager* noti = nullptr;
    ContentsLockManager* locks = nullptr;
    ToolTipManager* toolTip = nullptr;
    DBListManager* dbList = nullptr;
    RoomServices rooms;

    engine::SceneObject& PopupParent() const { return popupParent ? *popupParent : *canvas; }
};

// "EffectSoundManager" with the source it plays into.
EffectSoundManager& AddEffectSounds(engine::Scene& scene, SceneWiring& wiring);
// "OptionManager" with the three headline banners under the canvas ("HeadLineBG",
// "KeyHeadLineBG", "PopHeadLineBG", each with its text, hidden while idle).
OptionManager& AddOptions(engine::Scene& scene, SceneWiring& wiring);
// The managers of the object "SharedServices" (a scene root): badges, locks, reward tooltip and
// insert with audit. The badges take the retry hooks and offer their steps; the controls the
// badges and locks act on come from the scene's menu.
void AddSharedServices(engine::Scene& scene, SceneWiring& wiring);

}  // namespace ui
