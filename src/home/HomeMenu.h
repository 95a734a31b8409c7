#pragma once
// Adds the shared UI services to a scene: the badge dots, the lock overlays over the controls
// they lock, the lock banner, and the managers (badges, locks, reward tooltip, insert with audit).
//
// Objects made under the canvas (names are what taps and tests use):
//   "HomeMenu" with the controls "ProduceTo", "ShopTo" (toggles), "PostBu", "MissionBu", "TaskBu",
//   "DormitoryBu", "FandomBu", "TvBu", "CfBu", "GiftShopBu", "GiftBu", "ConcertBu", "RepackageBu";
//   over each control lies its lock overlay ("ProduceLock", "ShopLock", "PostLock", "MissionLock",
//   "PdTaskLock", "PdDormitoryLock", "PdFandomLock", "PdTvLock", "PdCfLock", "GiftShopLock",
//   "GiftLock", "ConcertLock", "RepackageLock"; later children of "HomeMenu"), whose tap shows the
//   lock message; inside the controls the dots (a red "●") "GiftNoti", "GiftBuNoti", "MainTabNoti",
//   "QuestNoti", "AlbumTabNoti", "MailBoxNoti", "CoinNoti", "ScheNoti", "TaskNoti", "TrainingNoti",
//   "TvNoti", "DormitoryNoti", "FandomNoti", "PdTabNoti", "EventStoryNoti", "StoryTabNoti",
//   "RankGiftNoti", "RankGiftBuNoti"; "LockHeadLineBG" with its text "LockHeadLineTx" (the lock
//   banner, hidden while idle).
// The managers sit on the object "SharedServices" (a scene root).
#include "platform/engine.h"

class EffectSoundManager;
class NotiManager;
class ContentsLockManager;
class ToolTipManager;
class DBListManager;

struct SharedServicesWiring {
    engine::SceneObject* canvas = nullptr;       // the scene's UI root (a Rect)
    engine::SceneObject* popupParent = nullptr;  // where popups go; none: the canvas
    EffectSoundManager* effectSoundManager = nullptr;
    engine::Template exitPref;  // the insert-failure popup: 4 texts, 2 cancel buttons, then OK
};

struct SharedServices {
    NotiManager* noti = nullptr;
    ContentsLockManager* locks = nullptr;
    ToolTipManager* toolTip = nullptr;
    DBListManager* dbList = nullptr;
};

SharedServices AddSharedServices(engine::Scene& scene, const SharedServicesWiring& wiring);

// The reward tooltip: texts name, second line, description, title, button label; images
// background, icon back, grade frame, icon; buttons close (the whole back) and OK.
engine::Template RewardToolTipTemplate();
