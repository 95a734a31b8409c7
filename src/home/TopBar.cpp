/*
 * Builds the top of the home scene in code and binds it to two managers. AddTopBar looks up what
 * the scene already holds, creates the managers, then makes the widgets, storing their pointers in
 * manager fields and giving buttons handlers that call the managers. The managers come first
 * because those handlers capture them. The royalty and ads popups are not opened here: their
 * templates are stored in MainInformManager together with the parent to use. ConnectTopBar is a
 * separate step that hands over the room services, so those fields keep their defaults until it
 * has run.
 */
#include "home/TopBar.h"

#include "game/MainLive2D.h"
#include "game/SharedKeys.h"
#include "home/MainInformManager.h"
#include "home/MainPointManage.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/title/StartupPlatform.h"
#include "ui/CollectingEffectController.h"
#include "ui/UiKit.h"

namespace home {

namespace {

using engine::Vec2;

engine::Text& Label(engine::SceneObject& parent, const std::string& name, const std::string& text,
                    Vec2 pos, Vec2 size) {
    return ui::AddLabel(parent, name, text, pos, size);
}

engine::Button& Button(engine::SceneObject& parent, const std::string& name,
                       const std::string& caption, Vec2 pos, Vec2 size = {150, 60}) {
    return ui::AddButton(parent, name, caption.c_str(), pos, size);
}

// Reuses a Button already on the object, so a handler added through this joins those it has; a
// second Button component is not added.
engine::Button& ButtonOf(engine::SceneObject& o) {
    if (auto* b = o.Get<engine::Button>()) return *b;
    return o.Add<engine::Button>();
}

engine::SceneObject& Window(engine::SceneObject& root, Vec2 size) {
    engine::SceneObject& window = ui::AddPopupWindow(root);
    ui::RectOf(window).size = size;
    return window;
}

// One flying coin of the collect effect.
engine::Template CoinIconTemplate() {
    return {"CoinEffIcon", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{40, 40});
                // With raycasts off, a coin flying across the screen doesn't take a tap meant for
                // a button beneath it.
                root.Add<engine::Image>("Icon/Reward/Icon_Coin").raycastTarget = false;
                root.Add<CollectEffectAnimation>();
            }};
}

// The lambda keeps the sprite pointer, not a copy of the text, and runs when the template is
// instantiated. Callers must pass a string that lives as long as the template, such as a literal.
engine::Template FlyIconTemplate(const char* name, const char* sprite) {
    return {name, [sprite](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{40, 40});
                root.Add<engine::Image>(sprite).raycastTarget = false;
            }};
}

}  // namespace

engine::Template GoldPopupTemplate() {
    return {"GoldPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = Window(root, {600, 620});
                engine::SceneObject& sound = w.AddChild("ReadySource");
                auto& source = sound.Add<engine::AudioSource>();
                source.clip = engine::LoadAudioClip("Sound/Effect/Reward");
                // Texts in the order the manager reads them: 2 popularity, 4 payout,
                // 6 charges, 8 hourglasses.
                Label(w, "TitleTx", "로열티", {0, 260}, {560, 60});
                // Counting starts at 0 with TitleTx, so captions fall on the odd numbers and
                // values on the even ones. A label inserted before CountTx would move it from 6 to
                // 7, and the manager would then write the charges into the wrong text.
                Label(w, "PopularTitleTx", "총 인기도", {-140, 170}, {240, 50});
                Label(w, "PopularTx", "", {140, 170}, {240, 50});
                Label(w, "CoinTitleTx", "획득 코인", {-140, 100}, {240, 50});
                Label(w, "CoinUpTx", "", {140, 100}, {240, 50});
                Label(w, "CountTitleTx", "남은 횟수", {-140, 30}, {240, 50});
                Label(w, "CountTx", "", {140, 30}, {240, 50});
                Label(w, "SandTitleTx", "모래시계", {-140, -40}, {240, 50});
                Label(w, "SandTx", "", {140, -40}, {240, 50});
                // No handlers are attached here; the buttons are addressed by their order, so
                // CloseBu has to stay ahead of GoldUpBu.
                Button(w, "CloseBu", "닫기", {-130, -220}, {200, 80});
                Button(w, "GoldUpBu", "받기", {130, -220}, {200, 80});
            }};
}

engine::Template AdsPopupTemplate() {
    return {"AdsPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = Window(root, {600, 400});
                Label(w, "TitleTx", "광고 보고 로열티 충전", {0, 130}, {560, 60});
                Label(w, "MessageTx", "광고를 끝까지 보면 로열티가 5회로 충전됩니다.", {0, 30},
                      {560, 100});
                Button(w, "WatchBu", "광고 보기", {-130, -130}, {200, 80});
                Button(w, "CancelBu", "취소", {130, -130}, {200, 80});
            }};
}

// The canvas must be set, since it is dereferenced at once. The retry manager, the character view
// and the speech target may be missing and are then stored as null. The menu and the Live2D view
// have to be in the scene before this call, because they are looked up here and not again.
TopBar AddTopBar(engine::Scene& scene, ui::SceneWiring& wiring) {
    engine::SceneObject& canvas = *wiring.canvas;
    engine::SceneObject* popups = &wiring.PopupParent();
    auto found = [&scene](const char* path) -> engine::SceneObject* { return scene.Find(path); };
    NetworkReconnectManager* net = wiring.net;
    MainLive2D* view = nullptr;
    if (engine::SceneObject* o = found("MainLive2D")) view = o->Get<MainLive2D>();
    engine::SceneObject* speechTarget = canvas.Find("Live2DView/SpeechTarget");

    engine::SceneObject& managers = scene.CreateObject("MainInformManager");
    auto& inform = managers.Add<MainInformManager>();
    engine::SceneObject& pointObj = scene.CreateObject("MainPointManage");
    // The handlers below capture inform and points by reference. Both names are references to the
    // components themselves, so the captures stay valid after this function returns, for as long
    // as those components exist.
    auto& points = pointObj.Add<MainPointManage>();

    // ---- The top bar.
    engine::SceneObject& bar = canvas.AddChild("TopBar");
    bar.Add<engine::Rect>(Vec2{0, 570}, Vec2{720, 140});
    inform.nicknameTx = &Label(bar, "NicknameTx", "", {-250, 40}, {200, 40});
    inform.playUserLvText = &Label(bar, "UserLvTx", "", {-330, 0}, {50, 40});
    inform.playUserExpImg =
        &ui::AddPicture(bar, "UserExpBar", "UI/Common/Bar_Exp", {-230, 0}, {140, 20});
    inform.expProgressTx = &Label(bar, "UserExpTx", "", {-230, 0}, {140, 30});
    engine::SceneObject& levels = bar.AddChild("ChLvList");
    levels.Add<engine::Rect>(Vec2{0, -45}, Vec2{700, 40});
    // Five labels spread evenly about the centre, 140 apart: n = 1 lies at -280, n = 3 at 0 and n
    // = 5 at 280. They are pushed in order, so index 0 of chLvList is ChLv1.
    for (int n = 1; n <= 5; ++n)
        inform.chLvList.push_back(&Label(levels, "ChLv" + std::to_string(n), "",
                                         {-280.0f + 140.0f * float(n - 1), 0}, {120, 36}));
    inform.pdTotalPopularTx = &Label(bar, "TotalPopularTx", "", {-60, 40}, {140, 40});
    inform.coinStatusImg =
        &ui::AddPicture(bar, "CoinIcon", "Icon/Icon_Coin_On", {60, 40}, {36, 36});
    inform.coinTx = &Label(bar, "CoinTx", "", {140, 40}, {120, 40});
    inform.gemTx = &Label(bar, "GemTx", "", {280, 40}, {120, 40});
    // Both managers hold the same label, here and for the action count below, so a change made
    // through either is seen at once and there is no second text to keep in step.
    points.gemTx = inform.gemTx;
    inform.actionCountTx = &Label(bar, "ActionCountTx", "", {-60, 0}, {140, 40});
    points.actionCountTx = inform.actionCountTx;
    inform.royaltyImg =
        &ui::AddPicture(bar, "RoyaltyImg", "MainMenu/TextBox_Royalty_On", {80, 0}, {100, 36});
    inform.coinTimeCountTx = &Label(bar, "CoinTimeCountTx", "", {180, 0}, {120, 40});
    engine::SceneObject& goldUp = bar.AddChild("GoldUpObj");
    goldUp.Add<engine::Rect>(Vec2{140, 80}, Vec2{140, 36});
    inform.goldUpObj = &goldUp;
    inform.goldUpTx = &Label(goldUp, "GoldUpTx", "", {0, 0}, {140, 36});
    // The collect targets are the counter labels' own objects, so these two lines must come after
    // coinTx and gemTx have been made.
    inform.targetEndCoinObj = &inform.coinTx->Object();
    inform.targetEndCDObj = &inform.gemTx->Object();

    Button(bar, "ProfilBu", "멤버", {300, -5}, {100, 40}).OnClick().Add([&inform] {
        if (!inform.profilGroup) return;
        inform.profilGroup->SetActive(true);
        // The speech target is assigned further down, after this handler is made. That works
        // because the handler reads the field at the moment of the tap.
        if (inform.speechTarget) inform.speechTarget->SetActive(false);
        int num = keys::CurrentCharacter.Get();
        // The panel has entries for characters 1 to 5; any other stored number falls back to 1, so
        // a stored 0 opens the first character. The texts are filled before ChInformBu selects the
        // info tab.
        inform.ChInformUI(num >= 1 && num <= 5 ? num : 1);
        inform.ChInformBu();
    });
    Button(bar, "AdsBu", "광고", {-330, 40}, {50, 40}).OnClick().Add([&inform] {
        inform.AdsOffer();
    });
    Button(bar, "RankBu", "랭킹", {-330, -5}, {50, 36}).OnClick().Add([&inform] {
        inform.RankingView();
    });
    // When the menu exists, its own royalty button gets the handler and the bar makes none.
    // Otherwise a button is added to the bar and found again by name, so the handler is attached
    // in one place for both cases. The schedule button below works the same way.
    engine::SceneObject* royalty = canvas.Find("HomeMenu/CoinBu");
    if (!royalty) {
        Button(bar, "RoyaltyBu", "로열티", {240, 0}, {70, 36});
        royalty = bar.Find("RoyaltyBu");
    }
    ButtonOf(*royalty).OnClick().Add([&inform] { inform.GoldPopUp(); });
    engine::SceneObject* schedule = canvas.Find("HomeMenu/ScheBu");
    if (!schedule) {
        Button(bar, "ScheduleBu", "스케줄", {-160, 0}, {70, 36});
        schedule = bar.Find("ScheduleBu");
    }
    ButtonOf(*schedule).OnClick().Add([&points] { points.ScheduleMapSceneMove(); });
    // Stays null when the menu is absent, because the substitute button in the bar has no badge.
    inform.coinNoti = canvas.Find("HomeMenu/CoinBu/CoinNoti");

    // ---- The member panel.
    engine::SceneObject& panel = canvas.AddChild("ProfilGroup");
    panel.Add<engine::Rect>(Vec2{0, -40}, Vec2{680, 900});
    panel.Add<engine::Image>("UI/Common/PopUp_BG");
    inform.profilGroup = &panel;
    inform.chBlueSprite = "Character/Btn_Tab_Blue";
    inform.chGraySprite = "Character/Btn_Tab_Gray";
    auto& infoBu = Button(panel, "ChInformBu", "정보", {-200, 400}, {160, 60});
    inform.chInformBuImg = infoBu.Object().Get<engine::Image>();
    infoBu.OnClick().Add([&inform] { inform.ChInformBu(); });
    auto& profilBu = Button(panel, "ChProfilBu", "프로필", {-30, 400}, {160, 60});
    inform.chProfilBuImg = profilBu.Object().Get<engine::Image>();
    profilBu.OnClick().Add([&inform] { inform.ChProfilBu(); });
    Button(panel, "ProfilDownBu", "닫기", {270, 400}, {100, 60}).OnClick().Add([&inform] {
        inform.ProfilDown();
    });
    inform.profilIcon = &ui::AddPicture(panel, "ProfilIcon", "", {-220, 250}, {160, 160});
    inform.chNameTx = &Label(panel, "ChNameTx", "", {0, 300}, {260, 50});
    inform.centerSelImg = &ui::AddPicture(panel, "CenterSelImg", "Character/Btn_CharacterUI_Center",
                                          {220, 300}, {80, 80});
    engine::SceneObject& centreNoti = panel.AddChild("CenterNoti");
    centreNoti.Add<engine::Rect>(Vec2{250, 330}, Vec2{20, 20});
    // The dot is a red text character, so it needs no sprite; its holder is hidden until something
    // turns it on.
    Label(centreNoti, "CenterNotiTx", "●", {0, 0}, {20, 20}).color = {1, 0, 0, 1};
    centreNoti.SetActive(false);
    inform.centerNoti = &centreNoti;

    engine::SceneObject& info = panel.AddChild("ChInformGroup");
    info.Add<engine::Rect>(Vec2{0, -100}, Vec2{640, 560});
    inform.chInformGroup = &info;
    float y = 240;
    // Captures y by reference and lowers it by 52 after each row, so the order of the calls is the
    // layout: ChLvTx lands at 240 and ChExpTx at 188. Swapping two calls swaps the rows on screen.
    auto row = [&info, &y](const char* name) {
        engine::Text& t = Label(info, name, "", {0, y}, {600, 44});
        y -= 52;
        return &t;
    };
    inform.chLvTx = row("ChLvTx");
    // Takes y without lowering it, so the bar shares the row of ChExpTx at 188. It is added before
    // that text and therefore drawn behind it.
    inform.chExpProgress =
        &ui::AddPicture(info, "ChExpBar", "UI/Common/Bar_Exp", {0, y}, {500, 20});
    inform.chExpTx = row("ChExpTx");
    inform.chTotalExpTx = row("ChTotalExpTx");
    inform.chPopularityTx = row("ChPopularityTx");
    inform.chFavorLvTx = row("ChFavorLvTx");
    // Shares a row in the same way: five rows have been placed by now, so y is -20 for both this
    // bar and ChFavorExpTx.
    inform.chFavorProgress =
        &ui::AddPicture(info, "ChFavorBar", "UI/Common/Bar_Favor", {0, y}, {500, 20});
    inform.chFavorExpTx = row("ChFavorExpTx");
    inform.chLvPopuValueTx = row("ChLvPopuValueTx");
    inform.chAlbumValueTx = row("ChAlbumValueTx");
    inform.chFanValueTx = row("ChFanValueTx");
    inform.chCostumeValueTx = row("ChCostumeValueTx");

    engine::SceneObject& profile = panel.AddChild("ChProfilGroup");
    profile.Add<engine::Rect>(Vec2{0, -100}, Vec2{640, 560});
    // Seven lines, 60 apart, from 240 down to -120. Index 0 of chProfilList is ChProfil1.
    for (int i = 1; i <= 7; ++i)
        inform.chProfilList.push_back(&Label(profile, "ChProfil" + std::to_string(i), "",
                                             {0, 240.0f - 60.0f * float(i - 1)}, {600, 50}));
    // The two groups overlap in the same rectangle, so one must start hidden; the panel as a whole
    // then starts closed with the info group in front.
    profile.SetActive(false);
    panel.SetActive(false);
    inform.speechTarget = speechTarget;
    inform.informUIList.push_back(&bar);

    // ---- Ranking group and schedule group.
    engine::SceneObject& rank = canvas.AddChild("RankGroup");
    rank.Add<engine::Rect>(Vec2{0, 0}, Vec2{680, 900});
    rank.Add<engine::Image>("UI/Common/PopUp_BG");
    Label(rank, "RankTitleTx", "랭킹", {0, 400}, {400, 60});
    Button(rank, "RankDownBu", "닫기", {270, 400}, {100, 60}).OnClick().Add([&inform] {
        inform.RankViewDown();
    });
    rank.SetActive(false);
    inform.rankGroup = &rank;

    engine::SceneObject& map = canvas.AddChild("ScheduleGroup");
    map.Add<engine::Rect>(Vec2{0, -60}, Vec2{720, 1000});
    map.Add<engine::Image>("UI/Common/PopUp_BG");
    Label(map, "ScheduleTitleTx", "스케줄 맵", {0, 420}, {400, 60});
    // The view is captured by value because it is a local pointer; a reference to it would dangle
    // once this function returns. The points reference names the component and has no such limit.
    Button(map, "HomeBu", "홈으로", {0, -420}, {200, 70}).OnClick().Add([&points, view] {
        // Back to the home view: the home objects again, the character and the points.
        points.scheduleGroup->SetActive(false);
        // The list is put together at each tap from the current fields, so an object assigned
        // after this function, such as questObj, is covered too. Those that are null are skipped.
        for (engine::SceneObject* o :
             {points.dialObj, points.tabGroup, points.speechTargetObj, points.questObj})
            if (o) o->SetActive(true);
        if (view) view->UpdateCostume();
        points.PointIniCheck();
    });
    map.SetActive(false);
    points.scheduleGroup = &map;
    points.dialObj = canvas.Find("Live2DView/DialogueBG");
    points.tabGroup = canvas.Find("HomeMenu");
    points.speechTargetObj = speechTarget;

    engine::SceneObject& rewardParent = canvas.AddChild("RewardParent");
    rewardParent.Add<engine::Rect>(Vec2{0, 0}, Vec2{100, 100});
    inform.rewardParent = &rewardParent;
    inform.effCoinIcon = FlyIconTemplate("EffCoinIcon", "Icon/Reward/Icon_Coin");
    inform.effCDIcon = FlyIconTemplate("EffCDIcon", "Icon/Reward/Icon_AlbumCD");

    // ---- Royalty popup, collect effect, ads offer.
    inform.goldPref = GoldPopupTemplate();
    // Both popups go under the popup parent. When that is a separate child of the canvas, the end
    // of this function moves it above the bar and the panels just added; when it is the canvas
    // itself, there is nothing to move.
    inform.coinParent = popups;
    inform.adsPref = AdsPopupTemplate();
    inform.adsParent = popups;
    engine::SceneObject& effectObj = scene.CreateObject("CollectingEffectController");
    auto& effect = effectObj.Add<CollectingEffectController>();
    auto& effectSound = effectObj.Add<engine::AudioSource>();
    effectSound.clip = engine::LoadAudioClip("Sound/Effect/Note_Icon");
    // The effect is given the coin counter as its displayer and RewardParent, at the centre of the
    // canvas, as its pop position, so both objects must exist by now.
    effect._itemDisplayer = &inform.coinTx->Object();
    effect._popPosition = &rewardParent;
    effect._itemPrefab = CoinIconTemplate();
    effect.effCount = 5;
    inform.collectingEffect = &effect;

    // ---- Managers.
    inform.netReconnectManager = net;
    inform.optionManager = wiring.optionManager;
    inform.mainLive2D = view;
    // Current() is asked for just when a platform has been set; without one the ads id keeps its
    // default.
    if (startup_platform::HasCurrent())
        inform.adsGameId = startup_platform::Current().settings.Get("AdsGameId");
    points.netReconnectManager = net;
    points.mainLive2D = view;
    // Retries can be registered once the managers hold their pointers, and are left out when the
    // scene has no retry manager.
    if (net) {
        inform.RegisterRetries(*net);
        points.RegisterRetries(*net);
    }

    // popups stay drawn over the top bar and its panels
    if (popups != &canvas && popups->Parent() == &canvas) popups->SetAsLastSibling();
    return {&inform, &points};
}

// Either manager may be null and is then skipped. The pointers are copied as they are, so a null
// room overwrites whatever was set before. The produce room goes to both managers, the stages room
// to the points manager alone.
void ConnectTopBar(const TopBar& top, const ui::RoomServices& rooms) {
    if (MainInformManager* inform = top.inform) {
        inform->questServices = rooms.quests;
        inform->produceServices = rooms.produce;
        inform->shopServices = rooms.shop;
        inform->storyServices = rooms.story;
        inform->fandomServices = rooms.fandom;
    }
    if (MainPointManage* points = top.points) {
        points->produceEventManager = rooms.produce;
        points->albumActManager = rooms.stages;
    }
}

}  // namespace home
