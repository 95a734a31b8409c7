/*
 * Builds the home menu from one constant table, in two passes. The first makes a control for each
 * row, registers its dot with the badge manager and collects a lock record if the row has a lock
 * ID. The second lays an overlay over each lockable control and completes its record. The finished
 * records and the banner then go to the lock manager, and the popup parent is moved back on top.
 */
#include "home/HomeMenu.h"

#include "ui/ContentsLockManager.h"
#include "ui/NotiManager.h"
#include "ui/UiKit.h"

namespace home {

namespace {

using engine::Vec2;
using K = ControlKind;

// Lockable controls first: the two tabs that lock are toggles, the rest buttons.
constexpr MenuRow kRows[] = {
    {"ProduceTo", "프로듀스", K::Toggle, "PdTap", "ProduceLock", "PdTabNoti", "produce"},
    {"ShopTo", "상점", K::Toggle, "ShopTap", "ShopLock", nullptr, "shop"},
    {"PostBu", "우편함", K::Button, "MailBox", "PostLock", "MailBoxNoti", "home"},
    {"MissionBu", "미션", K::Button, "Mission", "MissionLock", "QuestNoti", "quests"},
    {"TaskBu", "업무", K::Button, "PdTask", "PdTaskLock", "TaskNoti", "produce"},
    {"DormitoryBu", "숙소", K::Button, "PdDormitory", "PdDormitoryLock", "DormitoryNoti",
     "produce"},
    {"FandomBu", "팬덤", K::Button, "PdFandom", "PdFandomLock", "FandomNoti", "fandom"},
    {"TvBu", "TV 스케줄", K::Button, "PdTV", "PdTvLock", "TvNoti", "produce"},
    {"CfBu", "CF", K::Button, "PdCF", "PdCfLock", nullptr, "produce"},
    {"GiftShopBu", "선물 상자", K::Button, "GiftShop", "GiftShopLock", "GiftBuNoti", "gifts"},
    {"GiftBu", "선물하기", K::Button, "Gift", "GiftLock", "GiftNoti", "gifts"},
    {"ConcertBu", "콘서트", K::Button, "Concert", "ConcertLock", nullptr, "stages"},
    {"RepackageBu", "리패키지", K::Button, "Repackage", "RepackageLock", nullptr, "stages"},
    {"MainTab", "홈", K::Toggle, nullptr, nullptr, "MainTabNoti", "home"},
    {"AlbumTab", "앨범", K::Toggle, nullptr, nullptr, "AlbumTabNoti", "collection"},
    {"StoryTab", "스토리", K::Toggle, nullptr, nullptr, "StoryTabNoti", "story"},
    {"CoinBu", "로열티", K::Button, nullptr, nullptr, "CoinNoti", "home"},
    {"ScheBu", "스케줄", K::Button, nullptr, nullptr, "ScheNoti", "stages"},
    {"TrainingBu", "트레이닝", K::Plain, nullptr, nullptr, "TrainingNoti", "produce"},
    {"EventStoryBu", "이벤트", K::Plain, nullptr, nullptr, "EventStoryNoti", "story"},
    {"RankGiftTab", "랭킹", K::Button, nullptr, nullptr, "RankGiftNoti", "fandom"},
    {"RankGiftBu", "랭킹 선물", K::Plain, nullptr, nullptr, "RankGiftBuNoti", "fandom"},
    {"ChTab", "캐릭터", K::Button, nullptr, nullptr, "ChTabNoti", "home"},
    {"CostumeBu", "의상실", K::Button, nullptr, nullptr, nullptr, "home"},
    {"CollectionBu", "의상 도감", K::Button, nullptr, nullptr, nullptr, "collection"},
    {"DiaBu", "젬 상점", K::Button, nullptr, nullptr, nullptr, "shop"},
};

// Controls in a grid of four columns, 150 x 80 each.
Vec2 Slot(int slot) {
    // Slots fill left to right, then down, with steps of 180 and 100 that leave gaps of 30 and 20
    // around a 150 x 80 control. Slot 5 gives column 1, row 1, so its centre is (-90, 130).
    const int col = slot % 4, row = slot / 4;
    return Vec2{-270.0f + 180.0f * float(col), 230.0f - 100.0f * float(row)};
}

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const MenuRow> HomeMenuRows() { return kRows; }

// Needs wiring.canvas to be set, as it is dereferenced at once. The lock and badge managers may be
// null: the same objects are still made, but nothing is registered with them.
void AddHomeMenu(engine::Scene& /*scene*/, ui::SceneWiring& wiring) {
    engine::SceneObject& canvas = *wiring.canvas;
    ContentsLockManager* locks = wiring.locks;
    NotiManager* noti = wiring.noti;

    engine::SceneObject& menu = canvas.AddChild("HomeMenu");
    menu.Add<engine::Rect>(Vec2{0, 0}, Vec2{720, 560});
    std::vector<ContentsLockManager::Lockable> lockables;
    int slot = 0;
    for (const MenuRow& row : kRows) {
        engine::SceneObject& control =
            ui::AddImage(menu, row.control, Slot(slot++), {150, 80}, engine::Color::White(), true);
        ui::AddLabel(control, std::string(row.control) + "Tx", row.label, {0, 0}, {140, 60});
        // A Plain row gets neither a Toggle nor a Button, so neither pointer is assigned for it.
        ContentsLockManager::Lockable lock;
        if (row.kind == K::Toggle) lock.toggle = &control.Add<engine::Toggle>();
        if (row.kind == K::Button) lock.button = &control.Add<engine::Button>();
        if (row.dot != nullptr) {
            engine::SceneObject& dot = ui::AddDot(control, row.dot);
            // Keyed by the dot's object name. AddRewardPanels later looks up "GiftNoti" and
            // "MainTabNoti" in this map, so renaming those rows' dots means changing it there too.
            if (noti != nullptr) noti->dots[row.dot] = &dot;
        }
        if (row.lockId != nullptr) {
            lock.id = row.lockId;
            lockables.push_back(lock);
        }
    }
    // a sibling drawn over its control, so a tap on the control lands on the overlay
    std::size_t n = 0;
    // A separate pass, so that overlays come after all the controls among the menu's children. It
    // skips the same rows as the first pass, which keeps n in step with lockables: ProduceTo is 0,
    // ShopTo 1, PostBu 2. Find relies on control names being unique in the table.
    for (const MenuRow& row : kRows) {
        if (row.lockId == nullptr) continue;
        const engine::SceneObject& over = *menu.Find(row.control);
        engine::SceneObject& overlay =
            ui::AddImage(menu, row.overlay, over.Get<engine::Rect>()->position, {150, 80},
                         {0.2f, 0.2f, 0.2f, 0.8f}, true);
        ui::AddLabel(overlay, std::string(row.overlay) + "Tx", "잠김", {0, 0}, {140, 60}).color =
            engine::Color::White();
        // The handler outlives this loop, so it keeps its own copy of the ID and of the manager
        // pointer; the manager must live as long as the overlay can be tapped.
        const std::string id = row.lockId;
        overlay.Add<engine::Button>().OnClick().Add([locks, id] {
            if (locks != nullptr) locks->LockViewSet(id);
        });
        // Starts hidden, and nothing in this function shows it; without a lock manager the control
        // is simply left uncovered.
        overlay.SetActive(false);
        lockables[n++].overlay = &overlay;
    }

    // the lock banner near the top of the screen
    engine::SceneObject& banner =
        ui::AddImage(canvas, "LockHeadLineBG", {0, 520}, {640, 70}, engine::Color::White(), false);
    engine::Text& bannerTx = ui::AddLabel(banner, "LockHeadLineTx", "", {0, 0}, {620, 60});
    banner.SetActive(false);
    if (locks != nullptr) {
        // Moved only now, when each record has its overlay pointer; the local vector is not used
        // afterwards.
        locks->lockables = std::move(lockables);
        locks->headLineBG = &banner;
        locks->headLineTx = &bannerTx;
    }

    // popups stay drawn over the menu and the banner
    engine::SceneObject* popupParent = wiring.popupParent;
    // Sibling order counts only among children of one parent, so the move is made just when the
    // popup parent lies directly under the canvas. AddHomeCanvas makes it before the menu exists,
    // which would otherwise leave it underneath.
    if (popupParent != nullptr && popupParent != &canvas && popupParent->Parent() == &canvas)
        popupParent->SetAsLastSibling();
}

}  // namespace home
