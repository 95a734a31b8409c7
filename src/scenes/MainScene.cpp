/*
 * Assembles the main scene in three passes: the home canvas, shared services and the panels the
 * view uses, then the rooms, and last the links between rooms, which need every room to exist. The
 * local wiring gathers shared objects as they appear and is handed to the later steps in its
 * current state, so moving a step up can leave it without something it reads. The buttons created
 * here call methods of the MainLive2D view. Popups are moved to the end of the canvas as the very
 * last step, so anything added to the canvas has to come before that.
 */
#include "scenes/MainScene.h"

#include <string>

#include "collection/CostumeScene.h"
#include "collection/PhotoCardScene.h"
#include "collection/PhotoCardTBList.h"
#include "fandom/FandomManager.h"
#include "fandom/FandomScene.h"
#include "game/CharacterChoisManager.h"
#include "game/CharacterDialogue.h"
#include "game/HomeCharacter.h"
#include "game/MainLive2D.h"
#include "game/rooms/CollectionServices.h"
#include "game/rooms/FandomServices.h"
#include "game/rooms/GiftServices.h"
#include "game/rooms/HomeInform.h"
#include "game/rooms/ProduceServices.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "game/rooms/StageServices.h"
#include "gifts/GiftLive2D.h"
#include "gifts/GiftScene.h"
#include "home/AlbumPackageOffer.h"
#include "home/HomeMenu.h"
#include "home/HomeScene.h"
#include "home/MainInformManager.h"
#include "home/MainInformRewards.h"
#include "home/MainPointManage.h"
#include "home/RewardPanels.h"
#include "home/TopBar.h"
#include "home/TopDecoManager.h"
#include "home/TutorialManager.h"
#include "produce/PDTaskManager.h"
#include "produce/ProduceEventManager.h"
#include "produce/ProduceScene.h"
#include "produce/TrainingManager.h"
#include "quests/QuestListManager.h"
#include "quests/QuestTBList.h"
#include "shop/PopUpShop.h"
#include "shop/ShopGroupManager.h"
#include "shop/ShopScene.h"
#include "stages/AlbumActivityManager.h"
#include "stages/AlbumStageManager.h"
#include "stages/AlbumStageStartManager.h"
#include "stages/StageScene.h"
#include "startup/guards/ResetGuards.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/retry/SystemDownManager.h"
#include "story/Live2DStorys.h"
#include "story/StoryRoom.h"
#include "story/StoryScene.h"
#include "story/StoryTypeManager.h"
#include "ui/ContentsLockManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/PopupTemplates.h"
#include "ui/UiKit.h"

namespace scenes {

using namespace home;

namespace {

using engine::Vec2;

// A hidden full-width panel that takes the taps on it.
engine::SceneObject& Panel(engine::SceneObject& parent, const char* name, Vec2 pos, Vec2 size) {
    return ui::AddHiddenPanel(parent, name, pos, size);
}

// The caption may be null, as in the member status cells, which put their own label and dot on the
// button's object. No action is attached here; the caller adds it to OnClick.
engine::Button& ButtonIn(engine::SceneObject& parent, const char* name, const char* caption,
                         Vec2 pos, Vec2 size = {160, 70}) {
    return ui::AddButton(parent, name, caption, pos, size);
}

engine::Toggle& ToggleIn(engine::SceneObject& parent, const char* name, const char* caption,
                         Vec2 pos) {
    engine::SceneObject& o =
        ui::AddImage(parent, name, pos, {150, 60}, engine::Color::White(), true);
    ui::AddLabel(o, std::string(name) + "Tx", caption, {0, 0}, {140, 50});
    return o.Add<engine::Toggle>();
}

// Null stands for a child the menu does not have, so a caller has to test the result before using
// it, as bind does further down.
engine::Button* MenuButton(engine::SceneObject& menu, const char* name) {
    engine::SceneObject* o = menu.Find(name);
    return o ? o->Get<engine::Button>() : nullptr;
}

engine::Toggle* MenuToggle(engine::SceneObject& menu, const char* name) {
    engine::SceneObject* o = menu.Find(name);
    return o ? o->Get<engine::Toggle>() : nullptr;
}

}  // namespace

// Callbacks set up here outlive this function, which decides how they capture. A name such as v is
// a reference, so [&v] binds to the scene's object and stays valid after the return. Pointers such
// as points, and members of the locals top and rooms, are copied into the lambda instead, because
// capturing them by reference would leave the callback reading a dead stack variable.
void BuildMainScene(engine::Scene& scene) {
    Live2DStorys& player = story::CreatePlayer(scene);
    // Starts empty and is filled on the way down: canvas first, then view, exit and contentTime,
    // and rooms only near the end.
    ui::SceneWiring wiring;
    AddHomeCanvas(scene, wiring);
    ui::AddOptions(scene, wiring);
    // What the home controller asks of the top bar and the tutorial, once they are made.
    TopBarInform& homeInform = scene.CreateObject("TopBarInform").Add<TopBarInform>();
    // the story room's face: the mini stories and the note are its own, full stories the player's
    StoryRoom& storyRoom = story::AddStoryRoom(scene);
    storyRoom.player = &player;
    engine::SceneObject& canvas = *wiring.canvas;

    // Panels of other rooms the view and the dialogue picker look at.
    engine::SceneObject& training = Panel(canvas, "TrainingGroup", {0, -100}, {680, 700});
    // Both panels are made ahead of the rooms because the view needs them: training is already an
    // argument of AddHomeCharacter, and both become fields of the view.
    engine::SceneObject& task = Panel(canvas, "TaskGroup", {0, -100}, {680, 700});
    // No schedule object can be given yet, as the schedule group is looked up only after the top
    // bar has been made.
    HomeCharacter character = game::AddHomeCharacter(scene, {.canvas = wiring.canvas,
                                                             .optionManager = wiring.optionManager,
                                                             .trainingObj = &training,
                                                             .scheduleObj = nullptr});
    MainLive2D& v = *character.view;
    // From here on the steps that receive wiring can reach the view, so the character has to be
    // made before any step that uses wiring.view.
    wiring.view = &v;
    CharacterDialogue& dialogue = *character.dialogue;
    ui::AddEffectSounds(scene, wiring);
    NetworkReconnectManager& net = retry::AddRetry(scene, wiring);
    SystemDownManager& exitManager = retry::AddSystemDown(scene, wiring);
    wiring.exit = &exitManager;
    wiring.contentTime = guards::AddGuards(scene, wiring).contentTime;
    ui::AddSharedServices(scene, wiring);
    AddHomeMenu(scene, wiring);
    // top carries pointers to the bar's parts. inform and points may be null, so later code tests
    // them or passes the null on.
    const TopBar top = AddTopBar(scene, wiring);
    // the schedule map's room fills the top bar's schedule group
    AlbumActivityManager& map = stages::Create(scene, wiring);
    // homeInform was created empty so that others can hold a reference to it early. It gets its
    // inform and points here and its tutorial after AddTutorial.
    homeInform.inform = top.inform;
    homeInform.points = top.points;

    // AddHomeMenu has to have run, since HomeMenu must be on the canvas here. The menu and the
    // animator added to it are shared: the view, the photo cards and the story room are all given
    // these same two.
    engine::SceneObject& menu = *canvas.Find("HomeMenu");
    auto& animator = menu.Add<engine::Animator>();
    for (const char* state : {"Home", "Management", "Shop", "Character"})
        animator.AddClip(state, 0.3);

    // ---- The view's scene references.
    v.tabBarGroup = &menu;
    v.tabGroup = &menu;
    v.toGroupAnimator = &animator;
    v.homeTo = MenuToggle(menu, "MainTab");
    v.albumTo = MenuToggle(menu, "AlbumTab");
    v.storyTo = MenuToggle(menu, "StoryTab");
    v.shopTo = MenuToggle(menu, "ShopTo");
    v.produceTo = MenuToggle(menu, "ProduceTo");
    // Home is the tab the scene opens on. Setting it without notification keeps toggle listeners
    // from running while the rooms they might call are not built yet.
    if (v.homeTo) v.homeTo->SetIsOnWithoutNotify(true);
    v.chTabNoti = menu.Find("ChTab/ChTabNoti");
    v.speechTarget = canvas.Find("Live2DView/SpeechTarget");
    // The dialogue's own box is shared, not copied: the shop and the story room receive the same
    // object later, so hiding it in one place hides it for all of them.
    v.dialogueBackground = dialogue.dialogueBackground;
    v.trainingGroup = &training;
    v.taskGroup = &task;
    v.popupParent = wiring.popupParent;
    v.effectSoundManager = wiring.effectSoundManager;
    v.locks = wiring.locks;
    v.notiManager = wiring.noti;
    v.netReconnectManager = &net;
    v.inform = &homeInform;
    v.prefList = TouchEffectTemplates();
    v.confirmPref = CenterPopupTemplate();
    v.chLvUpPref = ChLvUpPopupTemplate();
    v.favorLvUpPref = FavorLvUpPopupTemplate();
    v.miniStoryPref = MiniStoryPopupTemplate();
    v.favorMiniStoryPref = FavorStoryPopupTemplate();
    engine::SceneObject& viewObj = v.Object();
    // Effects and music get a source each, on separate children, so stopping one does not touch
    // the other. The music source also goes to the shop and the story room, which therefore act on
    // the same source as the view.
    v.effAuSource = &viewObj.AddChild("EffectSource").Add<engine::AudioSource>();
    v.mainBackAuSource = &viewObj.AddChild("MusicSource").Add<engine::AudioSource>();
    v.RegisterRetry(net);

    // ---- Ticker and quest banner.
    engine::SceneObject& deco = canvas.AddChild("TopDeco");
    deco.Add<engine::Rect>(Vec2{0, 470}, Vec2{680, 50});
    auto& ticker = scene.CreateObject("TopDecoManager").Add<TopDecoManager>();
    // The manager is on an object of its own rather than on the strip, so deactivating the strip
    // leaves the manager's object active.
    ticker.chatTx = &ui::AddLabel(deco, "ChatTx", "", {0, 0}, {660, 44});
    engine::SceneObject& quest =
        ui::AddImage(canvas, "QuestObj", {0, 380}, {640, 60}, engine::Color::White(), false);
    ui::AddLabel(quest, "QuestTx", "", {0, 0}, {620, 50});
    v.questObj = &quest;

    // ---- Member switching.
    engine::SceneObject& toggleMenu = canvas.AddChild("ToggleMenuBar");
    toggleMenu.Add<engine::Rect>(Vec2{0, -520}, Vec2{720, 80});
    v.toggleMenuBar = &toggleMenu;
    ButtonIn(toggleMenu, "ChLeftBu", "◀", {-300, 0}, {90, 70}).OnClick().Add([&v] {
        v.ChChangeLeftBu();
    });
    ButtonIn(toggleMenu, "ChRightBu", "▶", {300, 0}, {90, 70}).OnClick().Add([&v] {
        v.ChChangeRightBu();
    });

    // ---- Member status group and character group.
    engine::SceneObject& status = Panel(canvas, "ChStatusGroup", {0, -60}, {680, 560});
    v.chStatusGroup = &status;
    // Members count from 1 while the lists count from 0, so member m is found at index m - 1, and
    // the cells have to be appended in this order. Rows step down by 90: member 1 sits at y 220,
    // member 2 at 130, member 3 at 40.
    for (int m = 1; m <= MainLive2D::kMembers; ++m) {
        auto& cell = ButtonIn(status, ("ChStatus" + std::to_string(m)).c_str(), nullptr,
                              {0, 220.0f - 90.0f * float(m - 1)}, {600, 80});
        // m is captured by value, because the loop variable changes and is gone before any tap
        // comes in.
        cell.OnClick().Add([&v, m] { v.ChoisCharacterUI(m); });
        v.chLvTxList.push_back(&ui::AddLabel(cell.Object(), "ChLvTx", "", {0, 0}, {200, 40}));
        v.chNotiList.push_back(&ui::AddDot(cell.Object(), "ChNoti"));
    }
    ButtonIn(status, "ChStatusDownBu", "닫기", {260, -250}, {120, 60}).OnClick().Add([&v] {
        v.ChStatusDown();
    });
    // The producer tab's member list: a strip under the menu that shows and takes no touch, so
    // every control of the tab stays in reach.
    engine::SceneObject& chGroup = canvas.AddChild("ChGroup");
    chGroup.Add<engine::Rect>(Vec2{0, -440}, Vec2{700, 130});
    chGroup.SetActive(false);
    for (int m = 1; m <= MainLive2D::kMembers; ++m) {
        engine::SceneObject& plate = chGroup.AddChild("ChPlate" + std::to_string(m));
        // Plates run left to right in steps of 140: member 1 at x -280, member 2 at -140, member 3
        // at 0. With a width of 130 that leaves a gap of 10 between neighbours.
        plate.Add<engine::Rect>(Vec2{-280.0f + 140.0f * float(m - 1), 0}, Vec2{130, 120});
        engine::SceneObject& icon = plate.AddChild("ChIcon");
        icon.Add<engine::Rect>(Vec2{0, 15}, Vec2{80, 80});
        engine::Image& iconImg = icon.Add<engine::Image>("");
        iconImg.raycastTarget = false;
        v.chPlayIconList.push_back(&iconImg);
        v.chPlayNameList.push_back(&ui::AddLabel(plate, "ChNameTx", "", {0, -45}, {130, 30}));
    }
    v.chGroup = &chGroup;

    // ---- Member information panel: the top bar's, with the centre button and the costume view.
    engine::SceneObject& inform = *canvas.Find("ProfilGroup");
    // The panel and its centre image come from the top bar, so both must be on the canvas before
    // these lookups.
    engine::SceneObject& centerObj = *inform.Find("CenterSelImg");
    v.centerBuImg = centerObj.Get<engine::Image>();
    // The button added next shares this image's object and needs the image to catch the tap; with
    // raycastTarget off the press would pass through.
    v.centerBuImg->raycastTarget = true;
    centerObj.Add<engine::Button>().OnClick().Add([&v] { v.CenterChBu(); });
    ButtonIn(inform, "ViewModeBu", "의상 정보", {100, 400}, {140, 60}).OnClick().Add([&v] {
        v.ViewMode();
    });
    v.choisInformPanel = &inform;
    // what the member panel hides comes back when it closes
    if (top.inform) {
        top.inform->informUIList.push_back(&menu);
        top.inform->informUIList.push_back(&toggleMenu);
    }
    auto& chois = scene.CreateObject("CharacterChoisManager").Add<CharacterChoisManager>();
    chois.speechTarget = v.speechTarget;
    chois.choisInformPanel = &inform;
    chois.mainInformManager = &homeInform;
    v.choisManager = &chois;

    // ---- Costume room.
    engine::SceneObject& listBar = Panel(canvas, "CostumeListBar", {0, -420}, {700, 360});
    engine::SceneObject& scrollObj = listBar.AddChild("CostumeScroll");
    scrollObj.Add<engine::Rect>(Vec2{0, -20}, Vec2{360, 260});
    auto& scroll = scrollObj.Add<engine::ScrollView>();
    engine::SceneObject& content = scrollObj.AddChild("Content");
    content.Add<engine::Rect>(Vec2{0, 0}, Vec2{340, 800});
    scroll.content = &content;
    v.costumeScrollContent = &content;
    v.costumeListBar = &listBar;
    // The three costume toggles share the row at y 140 and differ only in x. The returned pointer
    // refers to a component owned by its scene object, so the view must not free it.
    auto setToggle = [&listBar](const char* name, const char* caption, float x) {
        return &ToggleIn(listBar, name, caption, {x, 140});
    };
    v.exerciseToggle = setToggle("ExerciseToggle", "연습복", -200);
    v.dailyToggle = setToggle("DailyToggle", "일상복", 0);
    v.stageToggle = setToggle("StageToggle", "무대복", 200);
    // The new value is dropped, so each method runs when its toggle goes on and also when it goes
    // off, and has to read the toggle if it wants to tell the two apart.
    v.exerciseToggle->OnValueChanged().Add([&v](bool) { v.ExerciseToggle(); });
    v.dailyToggle->OnValueChanged().Add([&v](bool) { v.DailyToggle(); });
    v.stageToggle->OnValueChanged().Add([&v](bool) { v.StageToggle(); });
    ButtonIn(listBar, "CostumeBackBu", "돌아가기", {270, -140}, {140, 60}).OnClick().Add([&v] {
        v.CostumeBack();
    });
    v.costumeInfo = &Panel(canvas, "CostumeInfo", {0, 300}, {600, 120});
    ui::AddLabel(*v.costumeInfo, "CostumeInfoTx", "의상실", {0, 0}, {560, 60});
    auto arrow = [&canvas](const char* name, const char* caption, float x) {
        // Each button starts hidden at y 0. The full-view buttons would then lie on the right
        // arrow, also at x 310, so they are moved up to y 200 after creation.
        auto& b = ButtonIn(canvas, name, caption, {x, 0}, {90, 90});
        b.Object().SetActive(false);
        return &b;
    };
    arrow("CostumeLeftBu", "◀", -310)->OnClick().Add([&v] { v.CostumeLeftBu(); });
    arrow("CostumeRightBu", "▶", 310)->OnClick().Add([&v] { v.CostumeRightBu(); });
    arrow("FullViewBu", "전체", 310);
    // arrow returns the button component, but the view keeps the whole object, so each is looked
    // up again by name. This relies on Find also returning inactive objects, as these are already
    // hidden.
    v.costumeLeftBu = canvas.Find("CostumeLeftBu");
    v.costumeRightBu = canvas.Find("CostumeRightBu");
    v.fullViewBu = canvas.Find("FullViewBu");
    ui::RectOf(*v.fullViewBu).position = {310, 200};
    v.fullViewBu->Get<engine::Button>()->OnClick().Add([&v] { v.CostumeFullViewOn(); });
    arrow("FullViewOffBu", "닫기", 310);
    v.fullViewOffBu = canvas.Find("FullViewOffBu");
    // The same spot as the button that opens the full view, so the two can take each other's
    // place.
    ui::RectOf(*v.fullViewOffBu).position = {310, 200};
    v.fullViewOffBu->Get<engine::Button>()->OnClick().Add([&v] { v.CostumeFullViewOff(); });

    // ---- Gift lists with the favor bar, and the visit background.
    v.visitBG = &Panel(canvas, "VisitBG", {0, 0}, {720, 1280});
    engine::SceneObject& gifts = Panel(canvas, "GiftLists", {0, -380}, {700, 420});
    v.giftLists = &gifts;
    // The favor parts hang under the gift panel, so they appear and vanish with it, and their
    // positions are relative to this group, not to the canvas.
    engine::SceneObject& favor = gifts.AddChild("FavorGroup");
    favor.Add<engine::Rect>(Vec2{0, 150}, Vec2{660, 80});
    v.favorGroup = &favor;
    v.favorBar = ui::AddImage(favor, "FavorBar", {0, 0}, {400, 24}, engine::Color::White(), false)
                     .Get<engine::Image>();
    v.nextFavorBar =
        ui::AddImage(favor, "NextFavorBar", {0, -20}, {400, 10}, engine::Color::White(), false)
            .Get<engine::Image>();
    v.favorLvTx = &ui::AddLabel(favor, "FavorLvTx", "", {-260, 0}, {120, 40});
    v.favorPercentTx = &ui::AddLabel(favor, "FavorPercentTx", "", {260, 0}, {120, 40});
    v.favorTxImg =
        &ui::AddImage(favor, "FavorTxImg", {0, 30}, {200, 30}, engine::Color::White(), false);
    v.favorUpPointObject = &ui::AddImage(favor, "FavorUpPointObject", {200, 30}, {60, 30},
                                         engine::Color::White(), false);
    v.favorUpPointObject->SetActive(false);
    ButtonIn(gifts, "GiftBackBu", "돌아가기", {260, -160}, {140, 60}).OnClick().Add([&v] {
        v.GiftBack();
    });
    v.giftNoti = v.giftNotiIcon;

    // ---- Shop, ranking, costume book, gem popup.
    v.shopGroup = &Panel(canvas, "ShopGroup", {0, -60}, {700, 900});
    ui::AddLabel(*v.shopGroup, "ShopTitleTx", "상점", {0, 400}, {400, 60});
    // This name is also the first part of the path by which the view's ranking group is found
    // after the fandom room is created, so renaming it breaks that lookup.
    engine::SceneObject& rank = Panel(canvas, "RankManagerGroup", {0, -60}, {700, 900});
    ButtonIn(rank, "RankBackBu", "닫기", {260, 400}, {120, 60}).OnClick().Add([&v] {
        v.RankManagerBack();
    });
    v.rankManagerGroup = &rank;
    engine::SceneObject& book = Panel(canvas, "CollListObj", {0, -60}, {700, 900});
    // The book has two users: the view switches its category through the buttons below, and the
    // costume room later gets the same panel as its book.
    v.collTitleTx = &ui::AddLabel(book, "CollTitleTx", "", {0, 400}, {500, 60});
    ButtonIn(book, "NormalCollBu", "일반", {-220, 320}).OnClick().Add([&v] { v.NormalCollBu(); });
    ButtonIn(book, "AlbumCollBu", "앨범", {0, 320}).OnClick().Add([&v] { v.AlbumCollBu(); });
    ButtonIn(book, "EventCollBu", "이벤트", {220, 320}).OnClick().Add([&v] { v.EventCollBu(); });
    ButtonIn(book, "CollExitBu", "닫기", {260, -400}, {120, 60}).OnClick().Add([&v] {
        v.CollectionExit();
    });
    v.collListObj = &book;
    engine::SceneObject& dia = Panel(canvas, "DiaPopUp", {0, 0}, {640, 700});
    // Six price rows go down in steps of 80, from y 250 for the first to -150 for the sixth, which
    // leaves the close button at -300 clear. Index 0 of the list is Price1.
    for (int i = 1; i <= 6; ++i)
        v.diaPriceTxList.push_back(&ui::AddLabel(dia, "Price" + std::to_string(i), "",
                                                 {0, 250.0f - 80.0f * float(i - 1)}, {400, 50}));
    ButtonIn(dia, "DiaCloseBu", "닫기", {250, -300}, {120, 60}).OnClick().Add([&v] {
        v.DiaShopDown();
    });
    v.diaPopUp = &dia;

    // ---- Schedule group (the map's room fills it) and the producer group.
    // the top bar's schedule group, whose return also brings the home view back
    engine::SceneObject& schedule = *canvas.Find("ScheduleGroup");
    v.schOptionGroup = &schedule.AddChild("SchOptionGroup");
    v.schOptionGroup->Add<engine::Rect>(Vec2{0, 0}, Vec2{10, 10});
    // Add appends to the button's listeners, so whatever was attached to it before still runs next
    // to the view's HomeSceneMove.
    if (engine::SceneObject* home = schedule.Find("HomeBu"))
        home->Get<engine::Button>()->OnClick().Add([&v] { v.HomeSceneMove(); });
    v.scheduleGroup = &schedule;
    // shown by the tutorial with the producer tab's locks; it frames the tab and takes no touch
    v.producerGroup = &Panel(canvas, "ProducerGroup", {0, -60}, {700, 300});
    v.producerGroup->Get<engine::Image>()->raycastTarget = false;
    v.bgObj = &Panel(canvas, "BgObj", {0, 0}, {720, 1280});

    // ---- The story player, with the home scene's calls at a story's end.
    MainPointManage* points = top.points;
    // The player gets the addresses of the view's lists, not their contents, so entries added
    // later are visible to it, and the view has to live as long as the player uses them. The
    // returned group becomes the story room's playerGroup.
    v.storyGroup =
        &story::AddPlayer(player, wiring,
                          {.speechTarget = v.speechTarget,
                           .chatGroup = &deco,
                           .net = &net,
                           .home = {.models = &v.chTxAssetList,
                                    .skin = &v.skin2dList,
                                    .hair = &v.hair2dList,
                                    .body = &v.body2dList},
                           .rest = &storyRoom,
                           .nickNameTx = top.inform ? top.inform->nicknameTx : nullptr,
                           .tutoSetting = [&homeInform] { homeInform.TutoSetting(); },
                           .scheduleMapSceneMove =
                               [points] {
                                   // Tested when the call comes in, so without a points manager
                                   // the story's jump to the schedule map does nothing.
                                   if (points) points->ScheduleMapSceneMove();
                               },
                           .shopItemCheck =
                               [&scene] {
                                   // The package offer is made further down and does not exist
                                   // yet, so the lambda looks it up by name at the time of the
                                   // call. If the object or its component is missing, the check is
                                   // skipped.
                                   if (engine::SceneObject* o = scene.Find("AlbumPackageOffer"))
                                       if (AlbumPackageOffer* offer = o->Get<AlbumPackageOffer>())
                                           offer->ShopItemCheck();
                               },
                           .characterInform = [&chois] { chois.CharacterInform(); },
                           .chInformBu = [&homeInform] { homeInform.ChInformBu(); },
                           .chatSet = [&ticker] { ticker.ChatSet(); }});

    // ---- Headline of the centre's cooldown and the white fade.
    engine::SceneObject& headLine = ui::AddImage(canvas, "SystemHeadLineBG", {0, 420}, {640, 90},
                                                 engine::Color::White(), false);
    v.headLineTx = &ui::AddLabel(headLine, "SystemHeadLineTx", "", {0, 0}, {620, 80});
    headLine.SetActive(false);
    v.headLineBox = &headLine;
    engine::SceneObject& white =
        ui::AddImage(canvas, "WhiteBG", {0, 0}, {720, 1280}, engine::Color::White(), false);
    white.SetActive(false);
    v.whiteBG = white.Get<engine::Image>();

    // ---- The menu's controls.
    auto bind = [&menu](const char* name, std::function<void()> action) {
        // A control the menu lacks is skipped without a message, so a misspelt name shows up only
        // as a button that does nothing.
        if (engine::Button* b = MenuButton(menu, name)) b->OnClick().Add(std::move(action));
    };
    bind("ChTab", [&v] { v.CostumeToggleSetting(); });
    bind("CostumeBu", [&v] { v.CostumeListView(); });
    bind("CollectionBu", [&v] { v.CollectionViewBu(); });
    bind("DiaBu", [&v] { v.DiaShop(); });
    bind("GiftBu", [&v] { v.MainGiftBu(); });
    bind("RankGiftTab", [&v] { v.RankListView(); });
    // Comes after the toggles have been looked up and the shop panel made, since it works with
    // both.
    WireTabs(v, v.shopGroup);

    // ---- The album tab: its photo cards are the collection room's face, handing the costume
    // room's and the book's calls on.
    PhotoCardTBList& photos =
        photocards::Create(scene, wiring,
                           {.albumTo = v.albumTo,
                            .homeTo = v.homeTo,
                            .tabAnimator = &animator,
                            .tabBar = &menu,
                            .costumeGroup = nullptr,
                            .tutorialGroup = nullptr,  // the tutorial is added below
                            .net = &net,
                            .costumeListView = [&v] { v.CostumeListView(); },
                            .scheduleMapSceneMove =
                                [points = top.points] {
                                    if (points) points->ScheduleMapSceneMove();
                                },
                            .characterChange = [&v](int member) { v.CharacterChange(member); }});

    // The shop room.
    engine::SceneObject* mailNoti = nullptr;
    // The mail dot is optional: without a notification manager or an entry under this key the shop
    // is given null. find is used because operator[] on a map would add an empty entry to dots.
    if (wiring.noti != nullptr) {
        auto it = wiring.noti->dots.find("MailBoxNoti");
        if (it != wiring.noti->dots.end()) mailNoti = it->second;
    }
    // The shop works on what already exists: the view's panel, tab, gem popup and music source,
    // and the dialogue's box. Its actions come back to the view and the dialogue through the
    // callbacks.
    shop::ShopRoomServices& shopRoom =
        shop::Create(scene, wiring,
                     {.shopGroup = v.shopGroup,
                      .shopTo = v.shopTo,
                      .diaPopUp = v.diaPopUp,
                      .topGemTx = top.inform ? top.inform->gemTx : nullptr,
                      .topCoinTx = top.inform ? top.inform->coinTx : nullptr,
                      .postNoti = mailNoti,
                      .retry = &net,
                      .shopChois = [&v](const std::string& id) { v.ShopChois(id); },
                      .liveInformSetting = [&v] { v.LiveInformSetting(); },
                      .shopGiftSpeech = [&dialogue] { dialogue.ShopGiftSpeech(); },
                      .shopRightBu = [&v] { v.ShopRightBu(); },
                      .shopLeftBu = [&v] { v.ShopLeftBu(); },
                      .shopCostumeChange = [&v](int member) { v.ShopCostumeChange(member); },
                      .menuBar = &menu,
                      .dialogueBox = dialogue.dialogueBackground,
                      .musicSource = v.mainBackAuSource});
    AlbumPackageOffer& offer = AddRewardPanels(scene, wiring, net, character, top);

    QuestListManager& questManager = quests::Create(scene, wiring);
    GiftRoom& giftRoom = gifts::Create(scene, wiring,
                                       {.view = &v,
                                        .giftLists = v.giftLists,
                                        .homeMenu = &menu,
                                        .miniStoryPref = MiniStoryPopupTemplate()});
    // The costume room and the book in the home's panels.
    costumes::CollectionRoom& costumeRoom =
        costumes::Create(scene, wiring,
                         {.listBar = &listBar,
                          .book = &book,
                          .memberArrows = {v.costumeLeftBu->Get<engine::Button>(),
                                           v.costumeRightBu->Get<engine::Button>()},
                          .net = &net,
                          .costumeChois = [&v](const std::string& id) { v.CostumeChois(id); },
                          .shopChois = [&v](const std::string& id) { v.ShopChois(id); }});
    FandomManager& fandomManager = fandom::Create(scene, wiring);
    v.rankingGroup = canvas.Find("RankManagerGroup/RankingGroup");
    // a back press the view, the top bar or the refill popups answer (a popup, the costume room,
    // the gift lists, the ranking group, the member panel, the Gem offer) is not a press to quit
    auto homeAnswered = [&v, inform = top.inform, refill = shopRoom.refill] {
        // The checks short-circuit, so one press is answered once: if the view closes something,
        // the top bar and the refill popup are not asked. The lambda is copied into two handlers,
        // the exit manager's and the producer tab's, so both follow the same order.
        return v.BackAnswered() || (inform && inform->BackAnswered()) ||
               (refill && refill->BackAnswered());
    };
    // The old handler is copied into before while the lambda is being built, ahead of the
    // assignment, so the new one extends it rather than calling itself. It may be empty, and
    // calling an empty std::function throws, hence the test inside.
    exitManager.backAnsweredElsewhere = [homeAnswered, before = exitManager.backAnsweredElsewhere] {
        return (before && before()) || homeAnswered();
    };
    ProduceEventManager& produceHub = produce::Create(scene, wiring);
    produceHub.favorViewBack = [reaction = giftRoom.reaction] {
        // True is returned only after an open favor view has been closed, which tells the caller
        // the press is used up. With no reaction part or nothing shown, the press is left for
        // others.
        if (!reaction || !reaction->FavorShown()) return false;
        reaction->FavorViewDown();
        return true;
    };
    TutorialManager& tutorial = AddTutorial(scene, wiring,
                                            {.inform = top.inform,
                                             .view = &v,
                                             .points = top.points,
                                             .net = &net,
                                             .rankingBu = menu.Find("RankGiftTab")});
    // Closes a loop in the order of creation: the story player's callback was made before the
    // tutorial existed, so it goes through homeInform, which learns of the tutorial only here.
    homeInform.tutorial = &tutorial;

    // The story tab, its episodes, the mini stories and the hidden note.
    story::Create(scene, wiring, storyRoom,
                  {.player = &player,
                   .playerGroup = v.storyGroup,
                   .storyTo = v.storyTo,
                   .otherTabs = {v.homeTo, v.albumTo, v.shopTo, v.produceTo},
                   .tabAnimator = &animator,
                   .tabGroup = &menu,
                   .questObj = v.questObj,
                   .dialogueBackground = v.dialogueBackground,
                   .speechTarget = v.speechTarget,
                   .voice = v.auSource,
                   .music = v.mainBackAuSource,
                   .gemTx = top.inform ? top.inform->gemTx : nullptr,
                   .noteScreens = {canvas.Find("TaskGroup"), canvas.Find("DormitoryGroup"),
                                   canvas.Find("TvGroup"), canvas.Find("TrainingGroup"),
                                   canvas.Find("FanGroup")},
                   .decoGroup = {&deco}});

    // ---- Every room is made: each takes the faces of the rooms it calls.
    const ui::RoomServices rooms{.quests = &questManager,
                                 .produce = &produceHub,
                                 .stages = &map,
                                 .story = &storyRoom,
                                 .fandom = &fandomManager,
                                 .shop = &shopRoom,
                                 .gifts = &giftRoom,
                                 .collection = &photos};
    // This function fills wiring.rooms only now, after the Create calls, so the Connect calls
    // below are handed rooms directly. rooms has no entry for the costume room, which is why the
    // photo cards receive it separately.
    wiring.rooms = rooms;
    ConnectHome(v, top, offer, tutorial, rooms);
    // the album hands the costume room's and the book's calls on
    photos.costumeRoom = &costumeRoom;
    // the tutorial's back key opens no exit popup over the album
    photos.tutorialGroup = tutorial.tutoCanvas;
    // the map goes on with the tutorial after a stage
    map.tutoSetting = [&tutorial] { tutorial.TutoSetting(); };
    // a purchase in the shop checks the package offer again
    shopRoom.manager->reShopItemCheck = [&offer] { offer.ReShopItemCheck(); };
    // the quests' jumps open what the home screens show
    if (top.inform) questManager.goldPopUp = [inform = top.inform] { inform->GoldPopUp(); };
    // Without a points manager the quest callback is left as it was instead of being set to a
    // lambda that does nothing.
    if (top.points)
        questManager.scheduleMapSceneMove = [points = top.points] {
            points->ScheduleMapSceneMove();
        };
    questManager.costumeListView = [&v] { v.CostumeListView(); };
    questManager.chPlayList = [&v] { v.ChPlayList(); };
    // Each Connect gets the same set of pointers, and the rooms behind them are already built, so
    // two rooms may refer to each other without either having to be created first.
    quests::Connect(questManager, rooms);
    stages::Connect(map, rooms);
    photocards::Connect(photos, rooms);
    costumes::Connect(costumeRoom, rooms);
    gifts::Connect(giftRoom, rooms);
    fandom::Connect(scene, fandomManager, rooms);
    produce::Connect(produceHub, rooms);
    // the home view's panels and the ranking screen take the back key before the producer tab
    produceHub.backAnsweredAbove = [homeAnswered, fandom = rooms.fandom] {
        // The home panels are asked first and the ranking screen second; true means the press is
        // used up.
        return homeAnswered() || (fandom && fandom->BackAnswered());
    };
    if (PopUpShop* refill = shopRoom.refill)
        produceHub.popupAbove = [refill] { return refill->BackAnswered(); };
    // the screens the refill popup calls back
    if (PopUpShop* refill = shopRoom.refill) {
        // These managers stand behind the keys set below. A key enters callBack only if its
        // manager exists; the fandom and map entries need no test because both are held by
        // reference.
        PDTaskManager* task = produceHub.task;
        MainInformManager* inform = top.inform;
        if (task) {
            refill->callBack["PdTask"] = [task] { task->DefaultSet(); };
            refill->taskCheck = [task] { task->TaskCheck(); };
        }
        if (inform) refill->callBack["CoinCalculate"] = [inform] { inform->GoldPopUp(); };
        refill->callBack["PdFandom"] = [&fandomManager] { fandomManager.FandomSet(); };
        // Inside this statement the name training means the manager and hides the TrainingGroup
        // panel declared at the top of the function.
        if (TrainingManager* training = produceHub.training)
            refill->callBack["PdTraining"] = [training] { training->CorStopSet(); };
        refill->callBack["ActionPoint"] = [&map] { map.StagePointCheck(); };
        // The stage popup is lent, not moved: the refill popup gets a pointer to the map's own
        // object, and only if the map has a stage manager.
        if (AlbumStageManager* stage = map.albumStageManager)
            refill->stageDetailPopUp = stage->stagePopup;
    }

    // popups stay drawn over every panel
    if (wiring.popupParent && wiring.popupParent->Parent() == &canvas)
        wiring.popupParent->SetAsLastSibling();
}

}  // namespace scenes
