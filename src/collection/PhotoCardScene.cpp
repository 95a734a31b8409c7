/*
 * Builds the album tab in code and ties it to one PhotoCardTBList. Create makes the album group
 * with its list, detail panel, card-get group and full picture, stores pointers to the parts in
 * the list, and gives the buttons handlers that call back into it. The template functions only
 * describe a cell or a popup; their builders run later, when the list makes one. PhotoAlbumTab
 * stands outside the group, so it can show and hide the group and still drive the list each frame.
 * Connect can replace the produce and quest services after Create.
 */
#include "collection/PhotoCardScene.h"

#include <string>

#include "collection/PhotoCardTBList.h"
#include "collection/PhotoCardUi.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/OptionManager.h"
#include "ui/PopupTemplates.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKit.h"

namespace photocards {

namespace {

using engine::Vec2;
using photocards::Group;
using photocards::Picture;

// A button that shows a sprite (the level buttons change theirs).
engine::Button& SpriteButton(engine::SceneObject& parent, const std::string& name,
                             const char* caption, Vec2 pos, Vec2 size) {
    engine::Button& b = ui::AddButton(parent, name, caption, pos, size);
    // The starting sprite goes on the button's own Image; a button without one is returned
    // unchanged.
    if (engine::Image* i = b.Object().Get<engine::Image>()) i->sprite = PhotoCardTBList::kLevelOn;
    return b;
}

// Keeps the album group shown while the album tab is on and runs the screen's per-frame handler;
// the list's own object is hidden with the group.
class PhotoAlbumTab : public engine::Behaviour {
  public:
    // Both pointers are filled by Create right after the component is added; with no list, Update
    // does nothing.
    PhotoCardTBList* list = nullptr;
    engine::SceneObject* group = nullptr;
    void Update() override {
        if (!list) return;
        // A missing album toggle counts as off, which keeps the group hidden.
        const bool on = list->albumTo && list->albumTo->IsOn();
        if (group && group->ActiveSelf() != on) group->SetActive(on);
        // Runs with the tab off as well: Frame still has to close an open exit popup on the back
        // key and act on the level and costume flags.
        list->Frame();
    }
};

}  // namespace

// One cell is one album row: the album picture and its button on the left, five card slots on the
// right. The builder keeps the list pointer and writes it into each cell it makes, so the list has
// to outlive the template and its cells.
engine::Template PhotoCardCellTemplate(PhotoCardTBList* list) {
    return {
        "PhotoCardCell", [list](engine::SceneObject& root) {
            // CellHeightAtIndex reports 226 for a row, 6 more than the height given here; change
            // the two together.
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{700, 220});
            auto& cell = root.Add<PhotoCardCell>();
            cell.list = list;
            cell.albumImg = Picture(root, "AlbumImg", {-290, 0}, {110, 200});
            // The handlers run long after this builder has returned, so they hold the cell's
            // address by value.
            PhotoCardCell* self = &cell;
            ui::AddButton(root, "AlbumBu", "앨범", {-290, -80}, {100, 50}).OnClick().Add([self] {
                self->AlbumInfoPop();
                // The list pointer is looked up at the tap, not when the cell is built, and the
                // cell's own step comes before the list's.
                if (self->list) self->list->AlbumInfoPopSet();
            });
            for (int k = 0; k < 5; ++k) {
                PhotoCardCell::Slot& s = cell.slots[std::size_t(k)];
                // Slot centres run from -170 (k = 0) to 270 (k = 4) in steps of 110; with a width
                // of 104 that leaves 6 between neighbours. Object names count from 1, while the
                // slot index counts from 0.
                engine::Button& b = ui::AddButton(root, "Card" + std::to_string(k + 1), nullptr,
                                                  {-170.0f + 110.0f * float(k), 0}, {104, 200});
                engine::SceneObject& o = b.Object();
                s.root = &o;
                s.icon = Picture(o, "IconImg", {0, 10}, {96, 150});
                s.frame = Picture(o, "FrameImg", {0, 10}, {100, 156});
                s.levelBox = &Group(o, "LevelBox", {0, -80}, {96, 36});
                // The text is a child of the box, so hiding LevelBox takes the level text with it.
                s.levelTx = &ui::AddLabel(*s.levelBox, "LevelTx", "", {0, 0}, {96, 36});
                s.lock1 =
                    &ui::AddPanel(o, "Lock1", {0, 40}, {60, 60}, "PhotoCard/UI/Icon_LockShort");
                s.lock2 = &ui::AddPanel(o, "Lock2", {0, 10}, {96, 150}, "PhotoCard/UI/Icon_Lock");
                s.noti = &ui::AddDot(o, "Noti");
                s.mark = &ui::AddPanel(o, "Mark", {0, -100}, {96, 8}, "PhotoCard/UI/Icon_Star");
                s.mark->SetActive(false);
                // k is captured by value, so each button keeps its own index 0 to 4; a reference
                // would point at a loop variable that is gone by the time of the tap.
                b.OnClick().Add([self, k] { self->PhotoDetailView(k); });
            }
        }};
}

// Only the title and the button captions are fixed here. CountTx, NameTx and DescTx start blank
// and the two pictures get no sprite path, so the opener has to fill them. No pointers are handed
// out: the parts are reached through the finished popup, which makes their names and order part of
// the contract.
engine::Template CostumeRewardPopupTemplate() {
    return {"CostumeRewardPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "TitleTx", "의상 보상", {0, 180}, {500, 50});
                Picture(w, "FrameImg", {0, 60}, {150, 150});
                Picture(w, "IconImg", {0, 60}, {120, 120});
                ui::AddLabel(w, "CountTx", "", {60, 0}, {60, 40});
                ui::AddLabel(w, "NameTx", "", {0, -40}, {500, 50});
                ui::AddLabel(w, "DescTx", "", {0, -90}, {560, 60});
                ui::AddButton(w, "CloseButton", nullptr, {260, 180}, {60, 60});
                ui::AddButton(w, "OkButton", "확인", {-130, -170});
                ui::AddButton(w, "WearButton", "바로 착용", {130, -170});
            }};
}

engine::Template RewardListPopupTemplate() {
    return {
        "RewardListPopUp", [](engine::SceneObject& root) {
            engine::SceneObject& w = ui::AddPopupWindow(root);
            ui::AddLabel(w, "TitleTx", "의상 보상 목록", {0, 180}, {500, 50});
            Picture(w, "MarkerImg", {-230, 180}, {50, 50});
            ui::AddButton(w, "CloseButton", "닫기", {0, -180});
            for (int k = 0; k < 3; ++k) {
                // The three columns stand at x = -190, 0 and 190; at a width of 170 they are 20
                // apart.
                const float x = -190.0f + 190.0f * float(k);
                engine::SceneObject& r =
                    Group(w, "Reward" + std::to_string(k + 1), {x, 20}, {170, 260});
                Picture(r, "FrameImg", {0, 40}, {140, 140});
                Picture(r, "IconImg", {0, 40}, {110, 110});
                ui::AddLabel(r, "NameTx", "", {0, -60}, {170, 40});
                ui::AddLabel(r, "LevelTx", "", {0, -100}, {170, 40});
                // The tooltip button belongs to the window, not to the reward group, so its
                // position is the group's y of 20 plus the frame's 40, giving 60, and it covers
                // the 140 by 140 frame exactly. Hiding a reward group does not hide its button.
                ui::AddButton(w, "ToolTip" + std::to_string(k + 1), nullptr, {x, 60}, {140, 140});
            }
        }};
}

engine::Template AlbumStoryPopupTemplate() {
    return {"AlbumStoryPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                Picture(w, "BgImg", {0, 0}, {600, 420});
                ui::AddLabel(w, "AlbumNameTx", "", {0, 170}, {500, 50});
                ui::AddLabel(w, "CardNameTx", "", {0, 120}, {500, 50});
                ui::AddLabel(w, "StoryTx", "", {0, 0}, {560, 180});
                ui::AddButton(w, "CloseButton", nullptr, {260, 180}, {60, 60});
                ui::AddButton(w, "OkButton", "닫기", {0, -170});
            }};
}

engine::Template AlbumInfoPopupTemplate() {
    return {"AlbumInfoPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                Picture(w, "AlbumImg", {0, 80}, {300, 200});
                Picture(w, "MaterialIcon", {-150, -60}, {60, 60});
                ui::AddLabel(w, "MaterialTx", "", {-60, -60}, {120, 50});
                ui::AddLabel(w, "PopularityLabelTx", "앨범 인기도", {80, -60}, {160, 50});
                ui::AddLabel(w, "PopularityTx", "", {200, -60}, {120, 50});
                ui::AddButton(w, "CloseButton", "닫기", {-130, -170});
                ui::AddButton(w, "PlayButton", "스테이지로", {130, -170});
            }};
}

// Built on a bare rect instead of a popup window and without any button, so the player cannot
// close it; the code that shows it has to remove it.
engine::Template PopularityPopupTemplate() {
    return {"PopularityPopUp", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 250}, Vec2{460, 160});
                // four pictures that fade; the popup never stands in the way of a tap
                for (const char* name : {"Back", "NameBack", "TotalBack", "GainBack"})
                    Picture(root, name, {0, 0}, {460, 160}, "UI/Common/PopUp_BG");
                ui::AddLabel(root, "NameTx", "", {0, 50}, {400, 40});
                ui::AddLabel(root, "TotalTx", "", {0, 0}, {400, 40});
                ui::AddLabel(root, "GainTx", "", {0, -50}, {400, 40});
            }};
}

// wiring.canvas must be set, as it is used unchecked. The pointers in photo may be null, and photo
// itself is not kept: what is needed later is copied. The list returned is a component of
// PhotoList and belongs to the scene, not to the caller.
PhotoCardTBList& Create(engine::Scene& scene, ui::SceneWiring& wiring,
                        const PhotoCardWiring& photo) {
    engine::SceneObject& canvas = *wiring.canvas;
    engine::SceneObject& group = Group(canvas, "AlbumGroup", {0, 0}, {720, 1280});
    // the tab toggles of the menu stay tappable through the album's free places
    group.Add<engine::Image>("UI/Common/PopUp_BG").raycastTarget = false;
    ui::AddLabel(group, "TitleTx", "포토카드 앨범", {-150, 610}, {300, 50});
    engine::Text& coinTx = ui::AddLabel(group, "CoinTx", "", {150, 610}, {140, 50});
    engine::Text& gemTx = ui::AddLabel(group, "GemTx", "", {290, 610}, {120, 50});
    // back to the home tab (the tab bar lies under the album)
    engine::Toggle* homeTo = photo.homeTo;
    // Leaving goes through the home toggle rather than by hiding the group here; PhotoAlbumTab
    // hides the group once the album toggle is off.
    ui::AddButton(group, "AlbumBackBu", "홈으로", {-300, 560}, {110, 50}).OnClick().Add([homeTo] {
        if (homeTo) homeTo->SetIsOn(true);
    });

    // ---- The list.
    engine::SceneObject& listObj = Group(group, "PhotoList", {0, -390}, {700, 480});
    // The list area takes touches itself, also in the gaps where no card button lies.
    ui::RectOf(listObj).raycastTarget = true;
    listObj.Add<engine::Mask>();
    auto& scroll = listObj.Add<engine::ScrollView>();
    scroll.vertical = true;
    scroll.horizontal = false;
    engine::SceneObject& content = Group(listObj, "Content", {0, 0}, {700, 480});
    scroll.content = &content;
    // Read before anything can scroll the content, so the origin is its rest position {0, 0}.
    scroll.contentOrigin = ui::RectOf(content).position;
    auto& list = listObj.Add<PhotoCardTBList>();
    // The template needs the list's address, so it can only be made once the component exists.
    list.cellTemplate = PhotoCardCellTemplate(&list);
    // The pattern cell sits inside the content and is switched off below, otherwise it would show
    // as an empty album row. Its presence also matters to LoadDataSetting, which updates the list
    // only when cellBase is set.
    list.cellBase = &engine::Instantiate(list.cellTemplate, &content);
    list.cellBase->SetActive(false);

    // ---- The detail panel.
    engine::SceneObject& d = Group(group, "DetailPanel", {0, 420}, {700, 300});
    list.detailImg = Picture(d, "DetailImg", {-230, 0}, {150, 260});
    // The picture has to take touches for the button added to it next to receive the tap.
    list.detailImg->raycastTarget = true;
    d.Find("DetailImg")->Add<engine::Button>().OnClick().Add([&list] { list.PhotoViewBu(); });
    list.detailFrame = Picture(d, "DetailFrame", {-230, 0}, {156, 266});
    list.star = &ui::AddPanel(d, "Star", {-290, 110}, {40, 40}, "PhotoCard/UI/Icon_Star");
    list.star->SetActive(false);
    list.detailLvTx = &ui::AddLabel(d, "DetailLvTx", "", {60, 130}, {200, 40});
    list.detailNameTx = &ui::AddLabel(d, "DetailNameTx", "", {120, 95}, {400, 40});
    ui::AddLabel(d, "PopularityLabelTx", "인기도", {0, 55}, {120, 40});
    list.popularityTx = &ui::AddLabel(d, "PopularityTx", "", {120, 55}, {120, 40});
    list.gainTx = &ui::AddLabel(d, "GainTx", "", {230, 55}, {100, 40});
    list.bodyIcon = Picture(d, "BodyIcon", {0, 15}, {40, 40}, "Icon/Icon_CardInfo_Body_Off");
    list.skinIcon = Picture(d, "SkinIcon", {80, 15}, {40, 40}, "Icon/Icon_CardInfo_Skin_Off");
    list.hairIcon = Picture(d, "HairIcon", {160, 15}, {40, 40}, "Icon/Icon_CardInfo_Hair_Off");
    list.stepBar = Picture(d, "StepBar", {80, -15}, {240, 12}, "UI/Common/Bar_Exp");
    list.stepBar->fillAmount = 0;
    list.costIcon = Picture(d, "CostIcon", {0, -50}, {40, 40}, PhotoCardTBList::kCoinIcon);
    list.costTx = &ui::AddLabel(d, "CostTx", "", {110, -50}, {160, 40});
    engine::Button& up1 = SpriteButton(d, "LevelUpBu1", nullptr, {0, -110}, {150, 60});
    // The button gets no caption of its own; this separate label is kept in the list so that the
    // wording can be changed later.
    list.buttonTx = &ui::AddLabel(up1.Object(), "ButtonTx", "레벨 증가", {0, 0}, {140, 50});
    list.levelBu1 = up1.Object().Get<engine::Image>();
    // All three level buttons lead to LevelUpBu: this one and the unlock button pass 1, the "+10"
    // button passes 10.
    up1.OnClick().Add([&list] { list.LevelUpBu(1); });
    engine::Button& up10 = SpriteButton(d, "LevelUpBu10", "+10", {170, -110}, {130, 60});
    list.levelBu10 = up10.Object().Get<engine::Image>();
    up10.OnClick().Add([&list] { list.LevelUpBu(10); });
    // Spans x from -65 to 235, over the two level buttons that reach from -75 to 235, so it starts
    // hidden and must not be shown together with them.
    engine::Button& unlock = ui::AddButton(d, "UnlockBu", "잠금 해제", {85, -110}, {300, 60});
    unlock.OnClick().Add([&list] { list.LevelUpBu(1); });
    unlock.Object().SetActive(false);
    list.unlockBu = &unlock.Object();
    ui::AddButton(d, "VoiceBu", "목소리", {-250, -270}, {130, 40}).OnClick().Add([&list] {
        list.photoVoiceBu();
    });
    ui::AddButton(d, "StoryBu", "이야기", {-110, -270}, {130, 40}).OnClick().Add([&list] {
        list.PhotoStoryView();
    });
    ui::AddButton(d, "RewardListBu", "의상 보상", {60, -270}, {160, 40}).OnClick().Add([&list] {
        list.RewardListView();
    });

    // ---- Card-get group and the full picture.
    engine::SceneObject& get = Group(group, "CardGetGroup", {0, 0}, {720, 1280});
    // Unlike the album's own background, this one takes touches, so nothing beneath can be tapped
    // until the group is closed.
    get.Add<engine::Image>("UI/Common/PopUp_BG").raycastTarget = true;
    list.cardGetImg = Picture(get, "CardGetImg", {0, 160}, {320, 500});
    list.cardGetFrame = Picture(get, "CardGetFrame", {0, 160}, {330, 510});
    list.cardGetNameTx = &ui::AddLabel(get, "CardGetNameTx", "", {0, -140}, {600, 50});
    list.cardGetDescTx = &ui::AddLabel(get, "CardGetDescTx", "", {0, -200}, {600, 60});
    ui::AddButton(get, "CardGetCloseBu", "확인", {0, -320}).OnClick().Add([&list] {
        list.PhotoGetDown();
    });
    // This source lives under the card-get group and is inactive whenever the group is.
    list.cardGetVoice = &get.AddChild("CardGetVoice").Add<engine::AudioSource>();
    get.SetActive(false);
    list.cardGetGroup = &get;
    engine::SceneObject& view = Group(group, "PhotoView", {0, 0}, {720, 1280});
    view.Add<engine::Image>("UI/Common/PopUp_BG").raycastTarget = true;
    list.photoViewImg = Picture(view, "PhotoViewImg", {0, 60}, {560, 860});
    ui::AddButton(view, "PhotoViewDownBu", "닫기", {260, 480}, {140, 60}).OnClick().Add([&list] {
        list.PhotoViewDown();
    });
    view.SetActive(false);
    list.photoView = &view;

    // These two sources hang on an object of their own outside the album group, so hiding the
    // album does not deactivate them.
    engine::SceneObject& sources = scene.CreateObject("PhotoCardSources");
    list.voiceSource = &sources.AddChild("VoiceSource").Add<engine::AudioSource>();
    list.musicSource = &sources.AddChild("MusicSource").Add<engine::AudioSource>();

    // ---- Wiring.
    list.albumTo = photo.albumTo;
    list.homeTo = photo.homeTo;
    list.tabAnimator = photo.tabAnimator;
    list.tabBar = photo.tabBar;
    list.costumeGroup = photo.costumeGroup;
    list.tutorialGroup = photo.tutorialGroup;
    list.popupParent = &wiring.PopupParent();
    // The exit popup and the confirmation share one template: the scene's, or the common one if
    // the scene gives none. ExitConfirm fills its texts and buttons by position, so a replacement
    // needs the same order.
    list.confirmPref = wiring.exitPopup ? wiring.exitPopup : ui::ExitPopupTemplate();
    list.exitPref = list.confirmPref;
    list.rewardPref = CostumeRewardPopupTemplate();
    list.rewardListPref = RewardListPopupTemplate();
    list.storyPref = AlbumStoryPopupTemplate();
    list.albumInfoPref = AlbumInfoPopupTemplate();
    list.popularityPref = PopularityPopupTemplate();
    list.coinTx = &coinTx;
    list.gemTx = &gemTx;
    list.produce = photo.produce;
    list.quests = photo.quests;
    list.costumeRoom = photo.costumeRoom;
    list.net = photo.net;
    list.options = wiring.optionManager;
    list.noti = wiring.noti;
    list.sounds = wiring.effectSoundManager;
    list.toolTip = wiring.toolTip;
    list.costumeListView = photo.costumeListView;
    list.scheduleMapSceneMove = photo.scheduleMapSceneMove;
    list.characterChange = photo.characterChange;
    // The retry handlers hold the list's address, so the list must still exist whenever the
    // manager runs one. Without a manager no retry is registered.
    if (photo.net) list.RegisterRetry(*photo.net);

    // Must not be placed under the group: it would be switched off along with it and could never
    // show the album again.
    auto& tab = scene.CreateObject("PhotoAlbumTab").Add<PhotoAlbumTab>();
    tab.list = &list;
    tab.group = &group;
    // Sets the right state at once instead of leaving it to the first Update.
    group.SetActive(photo.albumTo && photo.albumTo->IsOn());
    if (photo.albumTo) {
        PhotoCardTBList* l = &list;
        engine::SceneObject* g = &group;
        // Only a change to on is handled here; switching off is left to PhotoAlbumTab. The group
        // is shown before PhotoIni, so the list is already active when its reading starts.
        photo.albumTo->OnValueChanged().Add([l, g](bool on) {
            if (!on) return;
            g->SetActive(true);
            l->PhotoIni();
        });
    }
    return list;
}

// Both pointers are overwritten unconditionally, so a null in rooms also clears what Create had
// set.
void Connect(PhotoCardTBList& list, const ui::RoomServices& rooms) {
    list.produce = rooms.produce;
    list.quests = rooms.quests;
}

}  // namespace photocards
