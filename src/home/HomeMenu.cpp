#include "home/HomeMenu.h"

#include <map>
#include <string>

#include "ui/ContentsLockManager.h"
#include "ui/DBListManager.h"
#include "ui/NotiManager.h"
#include "ui/ToolTipManager.h"

namespace {

using engine::Vec2;

engine::SceneObject& AddImage(engine::SceneObject& parent, const std::string& name, Vec2 pos,
                              Vec2 size, engine::Color colour, bool takesHits) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    auto& image = o.Add<engine::Image>();
    image.color = colour;
    image.raycastTarget = takesHits;
    return o;
}

engine::Text& AddLabel(engine::SceneObject& parent, const std::string& name,
                       const std::string& text, Vec2 pos, Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    auto& t = o.Add<engine::Text>(text);
    t.color = engine::Color::Black();
    t.raycastTarget = false;
    return t;
}

// a red dot in the top right corner of its control, hidden until a rule shows it
engine::SceneObject& AddDot(engine::SceneObject& control, const std::string& name) {
    const Vec2 size = control.Get<engine::Rect>()->size;
    engine::SceneObject& dot =
        AddImage(control, name, {size.x / 2 - 10, size.y / 2 - 10}, {20, 20}, {1, 0, 0, 1}, false);
    AddLabel(dot, name + "Tx", "●", {0, 0}, {20, 20}).color = {1, 0, 0, 1};
    dot.SetActive(false);
    return dot;
}

}  // namespace

SharedServices AddSharedServices(engine::Scene& scene, const SharedServicesWiring& wiring) {
    SharedServices out;
    engine::SceneObject& canvas = *wiring.canvas;
    engine::SceneObject* popupParent = wiring.popupParent != nullptr ? wiring.popupParent : &canvas;

    engine::SceneObject& services = scene.CreateObject("SharedServices");
    NotiManager& noti = services.Add<NotiManager>();
    ContentsLockManager& locks = services.Add<ContentsLockManager>();
    ToolTipManager& toolTip = services.Add<ToolTipManager>();
    DBListManager& dbList = services.Add<DBListManager>();
    out = {&noti, &locks, &toolTip, &dbList};

    // the home menu: controls in a grid of four columns, 150 x 80 each
    engine::SceneObject& menu = canvas.AddChild("HomeMenu");
    menu.Add<engine::Rect>(Vec2{0, 0}, Vec2{720, 560});
    int slot = 0;
    auto place = [&slot]() {
        const int col = slot % 4, row = slot / 4;
        ++slot;
        return Vec2{-270.0f + 180.0f * float(col), 230.0f - 100.0f * float(row)};
    };
    std::map<std::string, engine::SceneObject*> controls;
    auto addControl = [&](const std::string& name,
                          const std::string& label) -> engine::SceneObject& {
        engine::SceneObject& o =
            AddImage(menu, name, place(), {150, 80}, engine::Color::White(), true);
        AddLabel(o, name + "Tx", label, {0, 0}, {140, 60});
        controls[name] = &o;
        return o;
    };
    // the overlay over a control: shown while locked, its tap shows the lock message
    auto addLock = [&](const std::string& control, const std::string& name,
                       void (ContentsLockManager::*view)()) {
        // a sibling drawn over its control, so a tap on the control lands on the overlay
        const engine::SceneObject& over = *controls.at(control);
        engine::SceneObject& lock = AddImage(menu, name, over.Get<engine::Rect>()->position,
                                             {150, 80}, {0.2f, 0.2f, 0.2f, 0.8f}, true);
        AddLabel(lock, name + "Tx", "잠김", {0, 0}, {140, 60}).color = engine::Color::White();
        lock.Add<engine::Button>().OnClick().Add([&locks, view] { (locks.*view)(); });
        lock.SetActive(false);
        return &lock;
    };

    // the controls a content lock covers, in menu order: the two tabs are toggles, the rest buttons
    struct Lockable {
        const char* control;
        const char* label;
        engine::Toggle* ContentsLockManager::*toggle;
        engine::Button* ContentsLockManager::*button;
        const char* lock;
        engine::SceneObject* ContentsLockManager::*overlay;
        void (ContentsLockManager::*view)();
    };
    using L = ContentsLockManager;
    const Lockable lockables[] = {
        {"ProduceTo", "프로듀스", &L::produceTo, nullptr, "ProduceLock", &L::produceLock,
         &L::ProduceLockView},
        {"ShopTo", "상점", &L::shopTo, nullptr, "ShopLock", &L::shopLock, &L::ShopLockView},
        {"PostBu", "우편함", nullptr, &L::postBu, "PostLock", &L::postLock, &L::PostLockView},
        {"MissionBu", "미션", nullptr, &L::missionBu, "MissionLock", &L::missionLock,
         &L::MissionLockView},
        {"TaskBu", "업무", nullptr, &L::taskBu, "PdTaskLock", &L::pdTaskLock, &L::TaskLockView},
        {"DormitoryBu", "숙소", nullptr, &L::dormitoryBu, "PdDormitoryLock", &L::pdDormitoryLock,
         &L::DormitoryLockView},
        {"FandomBu", "팬덤", nullptr, &L::fandomBu, "PdFandomLock", &L::pdFandomLock,
         &L::FandomLockView},
        {"TvBu", "TV 스케줄", nullptr, &L::tvBu, "PdTvLock", &L::pdTvLock, &L::TvLockView},
        {"CfBu", "CF", nullptr, &L::cfBu, "PdCfLock", &L::pdCfLock, &L::CfLockView},
        {"GiftShopBu", "선물 상자", nullptr, &L::giftShopBu, "GiftShopLock", &L::giftShopLock,
         &L::GiftShopLockView},
        {"GiftBu", "선물하기", nullptr, &L::giftBu, "GiftLock", &L::giftLock, &L::GiftLockView},
        {"ConcertBu", "콘서트", nullptr, &L::concertBu, "ConcertLock", &L::concertLock,
         &L::ConcertLockView},
        {"RepackageBu", "리패키지", nullptr, &L::repackageBu, "RepackageLock", &L::repackageLock,
         &L::RepackageLockView},
    };
    for (const Lockable& l : lockables) {
        engine::SceneObject& control = addControl(l.control, l.label);
        if (l.toggle != nullptr) {
            locks.*l.toggle = &control.Add<engine::Toggle>();
        } else {
            locks.*l.button = &control.Add<engine::Button>();
        }
    }
    for (const char* name : {"MainTab", "AlbumTab", "StoryTab", "CoinBu", "ScheBu", "TrainingBu",
                             "EventStoryBu", "RankGiftTab", "RankGiftBu"}) {
        static const std::map<std::string, std::string> labels = {
            {"MainTab", "홈"},          {"AlbumTab", "앨범"},    {"StoryTab", "스토리"},
            {"CoinBu", "로열티"},       {"ScheBu", "스케줄"},    {"TrainingBu", "트레이닝"},
            {"EventStoryBu", "이벤트"}, {"RankGiftTab", "랭킹"}, {"RankGiftBu", "랭킹 선물"}};
        addControl(name, labels.at(name));
    }
    for (const Lockable& l : lockables) locks.*l.overlay = addLock(l.control, l.lock, l.view);

    const std::pair<const char*, engine::SceneObject**> dots[] = {
        {"GiftBu", &noti.giftNoti},
        {"GiftShopBu", &noti.giftBuNoti},
        {"MainTab", &noti.mainTabNoti},
        {"MissionBu", &noti.questNoti},
        {"AlbumTab", &noti.albumTabNoti},
        {"PostBu", &noti.mailBoxNoti},
        {"CoinBu", &noti.coinNoti},
        {"ScheBu", &noti.scheNoti},
        {"TaskBu", &noti.taskNoti},
        {"TrainingBu", &noti.trainingNoti},
        {"TvBu", &noti.tvNoti},
        {"DormitoryBu", &noti.dormitoryNoti},
        {"FandomBu", &noti.fandomNoti},
        {"ProduceTo", &noti.pdTabNoti},
        {"EventStoryBu", &noti.eventStoryNoti},
        {"StoryTab", &noti.storyTabNoti},
        {"RankGiftTab", &noti.rankGiftNoti},
        {"RankGiftBu", &noti.rankGiftBuNoti}};
    const char* const dotNames[] = {
        "GiftNoti",     "GiftBuNoti",    "MainTabNoti",   "QuestNoti", "AlbumTabNoti",
        "MailBoxNoti",  "CoinNoti",      "ScheNoti",      "TaskNoti",  "TrainingNoti",
        "TvNoti",       "DormitoryNoti", "FandomNoti",    "PdTabNoti", "EventStoryNoti",
        "StoryTabNoti", "RankGiftNoti",  "RankGiftBuNoti"};
    for (std::size_t i = 0; i < std::size(dots); ++i) {
        *dots[i].second = &AddDot(*controls.at(dots[i].first), dotNames[i]);
    }

    // the lock banner near the top of the screen
    engine::SceneObject& banner =
        AddImage(canvas, "LockHeadLineBG", {0, 520}, {640, 70}, engine::Color::White(), false);
    locks.headLineBG = &banner;
    locks.headLineTx = &AddLabel(banner, "LockHeadLineTx", "", {0, 0}, {620, 60});
    banner.SetActive(false);

    // popups stay drawn over the menu and the banner
    if (popupParent != &canvas && popupParent->Parent() == &canvas) popupParent->SetAsLastSibling();

    toolTip.rewardPref = RewardToolTipTemplate();
    toolTip.rewardParent = popupParent;
    toolTip.effectSoundManager = wiring.effectSoundManager;
    dbList.exitPref = wiring.exitPref;
    dbList.exitParent = popupParent;
    dbList.effectSoundManager = wiring.effectSoundManager;
    return out;
}

engine::Template RewardToolTipTemplate() {
    return {
        "RewardToolTip", [](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
            root.Add<engine::Image>().color = {0, 0, 0, 0.5f};
            root.Add<engine::Button>();  // a tap beside the panel closes it too
            engine::SceneObject& panel = root.AddChild("Panel");
            panel.Add<engine::Rect>(Vec2{0, 0}, Vec2{520, 460});
            AddImage(panel, "IconBack", {-150, 60}, {140, 140}, engine::Color::White(), false);
            AddImage(panel, "Frame", {-150, 60}, {140, 140}, engine::Color::White(), false);
            AddImage(panel, "Icon", {-150, 60}, {110, 110}, engine::Color::White(), false);
            AddLabel(panel, "NameTx", "", {80, 100}, {300, 50});
            AddLabel(panel, "SubTx", "", {80, 50}, {300, 40});
            AddLabel(panel, "DescTx", "", {0, -70}, {460, 120});
            AddLabel(panel, "TitleTx", "", {0, 200}, {460, 50});
            engine::SceneObject& ok =
                AddImage(panel, "OkButton", {0, -180}, {200, 70}, engine::Color::White(), true);
            ok.Add<engine::Button>();
            AddLabel(ok, "OkTx", "", {0, 0}, {180, 60});
        }};
}
