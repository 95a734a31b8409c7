/*
 * Builds the story screens in code and connects them: the full story player, the mini stories, the
 * hidden note, the story tab with its three lists, and the episode panel. CreatePlayer and
 * AddStoryRoom make bare components first, and AddPlayer and Create fill in their pointers
 * afterwards. Popups, choices and list cells are templates whose lambdas build a fresh object tree
 * on each instantiation. Later siblings lie above earlier ones, so the order of creation also
 * decides what covers what. Click handlers hold references to the components, which must live as
 * long as the objects that call them.
 */
#include "story/StoryScene.h"

#include <string>

#include "startup/retry/NetworkReconnectManager.h"
#include "story/AlbumStoryManager.h"
#include "story/StageList.h"
#include "story/StageTBList.h"
#include "story/StageView.h"
#include "story/StoryCommentTBList.h"
#include "story/StoryGroupLists.h"
#include "story/StoryRoom.h"
#include "story/StoryTypeManager.h"
#include "story/UlmoStoryManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace story {

namespace {

using engine::Vec2;

engine::SceneObject& Group(engine::SceneObject& parent, const char* name, Vec2 pos, Vec2 size) {
    return ui::AddHiddenPanel(parent, name, pos, size);
}

// A scrolling list area with its content; the list component goes on the returned object.
engine::SceneObject& ListArea(engine::SceneObject& parent, const char* name, Vec2 pos, Vec2 size,
                              engine::ScrollView*& scroll) {
    // The scroll view comes back through the reference parameter, because the caller needs both:
    // the returned object for its list component and scroll->content as the parent of its cells.
    engine::SceneObject& listObj = parent.AddChild(name);
    listObj.Add<engine::Rect>(pos, size).raycastTarget = true;
    // Cuts off the cells that scroll beyond the area.
    listObj.Add<engine::Mask>();
    scroll = &listObj.Add<engine::ScrollView>();
    engine::SceneObject& content = listObj.AddChild("Content");
    auto& contentRect = content.Add<engine::Rect>(Vec2{0, 0}, size);
    scroll->content = &content;
    // Keeps the content's starting position with the scroll view, so there is a position to return
    // to after scrolling.
    scroll->contentOrigin = contentRect.position;
    return listObj;
}

// What a group cell needs from its surroundings. The pointers are not owned and are copied into
// the template, so the objects must outlive the cells made from it.
struct GroupCellRefs {
    StoryTab tab;
    engine::ScrollView* scroll = nullptr;
    engine::SceneObject* storyGroup = nullptr;
    StoryTypeManager* manager = nullptr;
};

engine::Template GroupCellTemplate(GroupCellRefs refs) {
    // Each tab has its own row height: 625 for Main, 300 for Favor, 250 for Event. The background
    // of the smaller cells is 20 lower than the row, so a Favor picture is 280 high and leaves a
    // gap of 20 to the next.
    const float height = refs.tab == StoryTab::Main ? 625 : refs.tab == StoryTab::Favor ? 300 : 250;
    return {
        "GroupCell", [refs, height](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{640, height}).raycastTarget = true;
            auto& view = root.Add<StoryGroupView>();
            view.tab = refs.tab;
            if (refs.tab == StoryTab::Main) {
                // Main cells collect their parts under one child, which the view knows as
                // mainGroup; cells of the other tabs leave that pointer unset and have just a
                // background and a name.
                engine::SceneObject& main = root.AddChild("MainGroup");
                main.Add<engine::Rect>(Vec2{0, 0}, Vec2{640, height});
                view.mainGroup = &main;
                view.borderLine = &ui::AddPicture(main, "BorderLine", "", {0, 0}, {640, height});
                view.mainBGImg = &ui::AddPicture(main, "MainBG", "", {0, 60}, {600, 440});
                view.mainNameTx = &ui::AddLabel(main, "NameTx", "", {0, -200}, {560, 60});
                view.mainNumberTx = &ui::AddLabel(main, "NumberTx", "", {-220, 250}, {160, 50});
                view.mainOptTx = &ui::AddLabel(main, "OptTx", "", {0, -260}, {560, 50});
            } else {
                view.subBGImg = &ui::AddPicture(root, "SubBG", "", {0, 0}, {620, height - 20});
                // The name label uses the same field in both layouts, so code that sets the name
                // needn't ask which tab the cell belongs to.
                view.mainNameTx = &ui::AddLabel(root, "NameTx", "", {0, 0}, {560, 60});
            }
            auto& touch = root.Add<StoryGroupDraggable>();
            touch.view = &view;
            touch.scrollBar = refs.scroll;
            touch.storyGroup = refs.storyGroup;
            touch.storyTypeManager = refs.manager;
            // Event cells leave scrollObject at its default, although scrollBar is set for cells
            // of all three tabs.
            if (refs.tab != StoryTab::Event) touch.scrollObject = refs.scroll;
        }};
}

// One episode row. The list pointer is stored in each cell, so the list must outlive its cells.
// The label texts are left empty here, and the new mark and the lock start hidden.
engine::Template EpisodeCellTemplate(StageTBList* list) {
    return {
        "EpisodeCell", [list](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{640, 144}).raycastTarget = true;
            auto& cell = root.Add<StageView>();
            auto& tap = root.Add<engine::Button>();
            // The view and the button sit on the same object, so the captured reference lasts as
            // long as the button that uses it.
            tap.OnClick().Add([&cell] { cell.StageChoisMove(); });
            cell.stageTBList = list;
            cell.leftBarImg = &ui::AddPicture(root, "LeftBar", "", {-300, 0}, {30, 130});
            cell.titleText = &ui::AddLabel(root, "TitleTx", "", {-20, 0}, {460, 60});
            cell.newIconImg = &ui::AddPanel(root, "NewIconImg", {250, 40}, {60, 30}, "");
            cell.newIcon =
                &ui::AddPanel(root, "NewIcon", {250, 40}, {60, 30}, "Stage/Icon_Story_New");
            ui::AddLabel(*cell.newIcon, "NewTx", "NEW", {0, 0}, {60, 30});
            cell.storyKeyObj =
                &ui::AddPanel(root, "StoryKeyObj", {250, -20}, {100, 50}, "Stage/Icon_Story_Key");
            cell.storyKeyTx = &ui::AddLabel(*cell.storyKeyObj, "StoryKeyTx", "", {0, 0}, {90, 40});
            // The lock panel has the full size of the row and is added last, so when shown it lies
            // over the title, the mark and the key badge.
            cell.unlockObj = &ui::AddPanel(root, "UnlockObj", {0, 0}, {640, 144},
                                           "Stage/Panel_StoryPart_List_Lock");
            cell.lockTxData = &ui::AddLabel(*cell.unlockObj, "LockTx", "", {0, 0}, {600, 60});
            cell.newIcon->SetActive(false);
            cell.unlockObj->SetActive(false);
        }};
}

// Confirmation popup with empty texts, to be filled by whoever opens it. Keep the parts in the
// order of the list below when changing it. The close button gets nullptr rather than "" as its
// caption and is not among the four texts.
engine::Template KeyPopupTemplate() {
    // texts: title, message, cancel caption, OK caption; buttons: close, cancel, OK
    return {"StoryKeyPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "TitleTx", "", {0, 160}, {560, 60});
                ui::AddLabel(w, "MessageTx", "", {0, 40}, {560, 160});
                ui::AddButton(w, "CloseButton", nullptr, {260, 170}, {60, 60});
                ui::AddButton(w, "CancelButton", "", {-130, -140});
                ui::AddButton(w, "OkButton", "", {130, -140});
            }};
}

// Popup that offers a story to watch, used with different headings for the hidden note and for a
// newly opened mini story. The lambda keeps the heading as a bare pointer, so it must be a literal
// or something else that outlives the template.
engine::Template OfferTemplate(const char* name, const char* heading) {
    // texts: heading, title; buttons: play
    return {name, [heading](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "HeadTx", heading, {0, 140}, {560, 60});
                ui::AddLabel(w, "TitleTx", "", {0, 40}, {560, 80});
                ui::AddButton(w, "PlayButton", "보기", {0, -140});
            }};
}

engine::Template RewardTemplate() {
    // images: dim, window, grade frame, icon; texts: name, count, description, title, OK caption;
    // buttons: close, OK
    return {"StoryRewardPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                // The frame comes before the icon so that the 120 wide icon lies on top of the 140
                // wide frame, leaving a border of 10 on each side.
                ui::AddPicture(w, "Frame", "Icon/ItemBorder/ITemBox_Common_PopUp_F", {0, 80},
                               {140, 140});
                ui::AddPicture(w, "Icon", "", {0, 80}, {120, 120});
                ui::AddLabel(w, "NameTx", "", {0, -20}, {500, 50});
                ui::AddLabel(w, "CountTx", "", {0, -60}, {300, 40});
                ui::AddLabel(w, "DescTx", "", {0, -100}, {500, 40});
                ui::AddLabel(w, "TitleTx", "", {0, 170}, {400, 50});
                ui::AddButton(w, "CloseButton", nullptr, {260, 170}, {60, 60});
                // The button is made without a caption and gets a named label of its own, which
                // comes last among the texts.
                engine::Button& ok = ui::AddButton(w, "OkButton", nullptr, {0, -160});
                ui::AddLabel(ok.Object(), "OkTx", "확인", {0, 0}, {200, 60});
            }};
}

// A choice button of the mini stories. The height is built into the template: at 60 and -60 the
// centres are 120 apart, and with buttons 90 high a gap of 30 remains.
engine::Template ChoiceTemplate(const char* name, float y) {
    return {name, [y](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, y}, Vec2{560, 90});
                root.Add<engine::Image>("UI/Common/Button_Select");
                root.Add<engine::Button>();
                ui::AddLabel(root, "LabelTx", "", {0, 0}, {540, 70});
            }};
}

// The small icon that stands for a hidden note. Its position is relative to the spawner it is
// placed under.
engine::Template NoteIconTemplate() {
    return {"UlmoNoteIcon", [](engine::SceneObject& root) {
                // at the upper left, clear of the producer screens' controls
                root.Add<engine::Rect>(Vec2{-310, 300}, Vec2{70, 70});
                ui::AddButton(root, "NoteBu", nullptr, {0, 0}, {70, 70});
                ui::AddPicture(root, "NoteImg", "Icon/Story/Icon_UlmoNote", {0, 0}, {60, 60});
            }};
}

engine::Template NoteViewTemplate() {
    // texts: title, note; buttons: close
    return {"UlmoStoryPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                // The window is made larger than the shared popup default to hold a whole note.
                // The text reaches from -240 to 280, which leaves room for the title above it and
                // the close button at -320 below.
                ui::RectOf(w).size = {620, 760};
                ui::AddLabel(w, "TitleTx", "", {0, 320}, {560, 60});
                ui::AddLabel(w, "NoteTx", "", {0, 20}, {560, 520});
                ui::AddButton(w, "CloseButton", "닫기", {0, -320});
            }};
}

// Returns the same object, so a panel can be created and hidden in one expression.
engine::SceneObject& Hidden(engine::SceneObject& o) {
    o.SetActive(false);
    return o;
}

// the player's choice buttons
engine::Template PlayerChoiceTemplate(const char* name) {
    return {name, [](engine::SceneObject& root) {
                // Unlike ChoiceTemplate, both player choices are built at the same position; the
                // template itself does not space them.
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{560, 90});
                root.Add<engine::Image>("Dialogue/TextBox_Dialogue_PD");
                root.Add<engine::Button>();
                ui::AddLabel(root, "SelTx", "", {0, 0}, {520, 70});
            }};
}

}  // namespace

// Makes only the component, without any screen objects, so that other parts can already hold a
// reference to the player. AddPlayer has to fill in its pointers before a story is shown.
Live2DStorys& CreatePlayer(engine::Scene& scene) {
    return scene.CreateObject("Live2DStorys").Add<Live2DStorys>();
}

// Builds the player's whole panel under the canvas and stores the pieces in p. The panel starts
// hidden and is returned, so the caller can hand it on as the object to show with an episode. The
// parts are taken by value because their callbacks are moved into the player at the end.
engine::SceneObject& AddPlayer(Live2DStorys& p, ui::SceneWiring& wiring, StoryParts parts) {
    engine::SceneObject& canvas = *wiring.canvas;
    engine::SceneObject& group = Hidden(canvas.AddChild("StoryGroup"));
    group.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    p.storyGroup = &group;
    p.backgroundImg = &ui::AddPicture(group, "Background", "", {0, 0},
                                      {engine::kScreenWidth, engine::kScreenHeight});
    // the whole screen advances the story; what lies above it lets taps through
    engine::SceneObject& touch =
        ui::AddImage(group, "StoryTouch", {0, 0}, {engine::kScreenWidth, engine::kScreenHeight},
                     engine::Color::Clear(), true);
    touch.Add<engine::Button>().OnClick().Add([&p] { p.StoryNextStep(); });

    // The illustration starts inactive; CgFadeIn activates the outer object and fades the image
    // inside it.
    engine::SceneObject& cg = Hidden(group.AddChild("CgObj"));
    cg.Add<engine::Rect>(Vec2{0, 100}, Vec2{640, 480});
    p.cgObject = &cg;
    p.cgImg = &ui::AddPicture(cg, "CgImg", "", {0, 0}, {640, 480});

    // Builds one icon slot and returns its frame, while the icon image goes out through the
    // reference. The player needs both, since NpcSlot fades the frame and the icon together but
    // changes only the icon's sprite.
    auto npc = [&group](const char* name, float x, engine::Image*& icon) {
        engine::SceneObject& slot = Hidden(
            ui::AddPanel(group, name, {x, 380}, {140, 140}, "Dialogue/TextBox_Dialogue_NPC"));
        icon = &ui::AddPicture(slot, "Icon", "", {0, 0}, {120, 120});
        return &slot;
    };
    p.npc1Object = npc("Npc1", -240, p.npcIconImg1);
    p.npc2Object = npc("Npc2", 240, p.npcIconImg2);

    engine::SceneObject& box = Hidden(group.AddChild("DialogueBox"));
    box.Add<engine::Rect>(Vec2{0, -420}, Vec2{680, 300});
    engine::SceneObject& plate =
        ui::AddPanel(box, "NameBG", {-200, 110}, {240, 60}, "Dialogue/TextBox_Dialogue_NameBelu");
    // The plate is kept twice: as an object, to hide it together with the name label when a line
    // has no speaker, and as an image, to change its sprite.
    p.nameBGImg = &plate;
    p.dialChBG = plate.Get<engine::Image>();
    p.characterName = &ui::AddLabel(plate, "ChNameTx", "", {0, 0}, {220, 50});
    engine::SceneObject& textBox =
        ui::AddPanel(box, "TextBG", {0, -20}, {680, 200}, "Dialogue/TextBox_Dialogue_Belu");
    p.dialTxBG = textBox.Get<engine::Image>();
    p.storyTx = &ui::AddLabel(textBox, "StoryTx", "", {0, 0}, {640, 180});
    engine::SceneObject& box2 = Hidden(group.AddChild("DialogueBox2"));
    box2.Add<engine::Rect>(Vec2{0, -420}, Vec2{680, 300});
    // The order matters: ShowText shows entry 0, which holds the dialogue text, and hides entry 1.
    // Narration hides both.
    p.storysBackground = {&box, &box2};
    // The narration text lies beside the dialogue boxes and not inside one, so it stays visible
    // while they are hidden.
    engine::SceneObject& only = Hidden(group.AddChild("OnlyStoryObj"));
    only.Add<engine::Rect>(Vec2{0, 0}, Vec2{680, 400});
    p.onlyStoryObject = &only;
    p.onlyStoryTx = &ui::AddLabel(only, "OnlyStoryTx", "", {0, 0}, {640, 360});

    engine::SceneObject& sel = Hidden(group.AddChild("SelGroup"));
    sel.Add<engine::Rect>(Vec2{0, 60}, Vec2{600, 300});
    p.selGroup = &sel;
    // The two choice templates are kept in order, A before B.
    p.selPrefList = {PlayerChoiceTemplate("SelA"), PlayerChoiceTemplate("SelB")};

    engine::Button& skip = ui::AddButton(group, "SkipBu", "건너뛰기", {270, 580}, {160, 70});
    skip.OnClick().Add([&p] { p.SkipBu(); });
    // Hidden on its own, so showing the story panel does not yet show the skip button.
    skip.Object().SetActive(false);
    p.skipBu = &skip.Object();

    // the cover is shown for the first story, whose opening fade uncovers the screen
    engine::SceneObject& shadow =
        ui::AddImage(group, "ShadowImg", {0, 0}, {engine::kScreenWidth, engine::kScreenHeight},
                     engine::Color::Black(), false);
    // The cover is created after the story parts and so lies over them, but it takes no taps, so a
    // touch still reaches StoryTouch underneath. The popups below are added later and appear above
    // it.
    p.shadowImg = shadow.Get<engine::Image>();

    engine::SceneObject& nick =
        Hidden(ui::AddPanel(group, "NickNamePopUp", {0, 0}, {600, 420}, "UI/Common/PopUp_BG"));
    nick.Get<engine::Image>()->raycastTarget = true;  // the story beneath takes no tap
    ui::AddLabel(nick, "NickNameTitleTx", "프로듀서님의 이름을 알려 주세요.", {0, 150}, {560, 60});
    engine::SceneObject& input =
        ui::AddImage(nick, "NickNameInput", {0, 50}, {400, 70}, engine::Color::White(), true);
    auto& field = input.Add<engine::InputField>();
    // Limits the nickname to 12 characters while typing, before InputNickNameSetting gets to see
    // it.
    field.characterLimit = 12;
    field.textComponent = &ui::AddLabel(input, "NickNameInputTx", "", {0, 0}, {380, 60});
    p.idKeyTx = &field;
    p.nickNameCheckTx = &ui::AddLabel(nick, "NickNameCheckTx", "", {0, -40}, {560, 50});
    ui::AddButton(nick, "NickNameConfirmBu", "확인", {0, -140}, {200, 80}).OnClick().Add([&p] {
        p.InputNickNameSetting();
    });
    p.nickNamePopUp = &nick;

    engine::SceneObject& comment =
        Hidden(ui::AddPanel(group, "CommentPopUp", {0, 0}, {640, 900}, "UI/Common/PopUp_BG"));
    // As with the nickname popup, the background catches taps, so touching between the comments
    // doesn't advance the story behind them.
    comment.Get<engine::Image>()->raycastTarget = true;
    auto& list = comment.Add<StoryCommentTBList>();
    list.storyCommentObj = &comment;
    list.titleTx = &ui::AddLabel(comment, "TitleTx", "", {0, 400}, {560, 60});
    list.popularTx = &ui::AddLabel(comment, "PopularTx", "", {0, 330}, {560, 50});
    list.goodTx = &ui::AddLabel(comment, "GoodTx", "", {-150, 270}, {240, 50});
    list.badTx = &ui::AddLabel(comment, "BadTx", "", {150, 270}, {240, 50});
    engine::SceneObject& scroll = comment.AddChild("CommentScroll");
    scroll.Add<engine::Rect>(Vec2{0, -20}, Vec2{600, 560});
    scroll.Add<engine::Mask>();
    engine::SceneObject& content = scroll.AddChild("Content");
    content.Add<engine::Rect>(Vec2{0, 0}, Vec2{600, 560});
    // The scroll view moves this content object, and the comment list is given the same one to put
    // its entries in.
    scroll.Add<engine::ScrollView>().content = &content;
    list.scrollContent = &content;
    ui::AddButton(comment, "ExitBu", "닫기", {0, -380}, {200, 80}).OnClick().Add([&list] {
        list.ExitBu();
    });
    // Lets the comment list carry the story on through a callback, without having to know the
    // player's type.
    list.storyNextStep = [&p] { p.StoryNextStep(); };
    p.comments = &list;

    engine::SceneObject& loading = Hidden(
        ui::AddImage(group, "LoadingCover", {0, 0}, {engine::kScreenWidth, engine::kScreenHeight},
                     engine::Color::Black(), true));
    // Added after the other visible parts, so it covers the popups too, and it takes taps, so
    // nothing beneath can be pressed while it is shown.
    p.loadingCover = &loading;
    p.loadingMark = &ui::RectOf(
        ui::AddPanel(loading, "LoadingMark", {0, 0}, {120, 120}, "Prefabs/Touch_Eff_0"));

    engine::SceneObject& sources = group.AddChild("Sources");
    // Music, voice and effects each have a source of their own, so a voice clip can start without
    // cutting off the music and each can have its own volume.
    p.backAuSound = &sources.AddChild("MusicSource").Add<engine::AudioSource>();
    p.auSource = &sources.AddChild("VoiceSource").Add<engine::AudioSource>();
    p.effAuSource = &sources.AddChild("EffectSource").Add<engine::AudioSource>();

    p.confirmPref = wiring.exitPopup;
    p.confirmParent = &wiring.PopupParent();
    p.effectSoundManager = wiring.effectSoundManager;
    p.speechTarget = parts.speechTarget;
    p.chatGroup = parts.chatGroup;
    p.home = parts.home;
    p.rest = parts.rest;
    p.nickNameTx = parts.nickNameTx;
    // The callbacks are moved, not copied, so they must not be read from parts after this; the
    // plain pointers, including net, remain usable.
    p.tutoSetting = std::move(parts.tutoSetting);
    p.scheduleMapSceneMove = std::move(parts.scheduleMapSceneMove);
    p.shopItemCheck = std::move(parts.shopItemCheck);
    p.characterInform = std::move(parts.characterInform);
    p.chInformBu = std::move(parts.chInformBu);
    p.chatSet = std::move(parts.chatSet);
    // Registration comes last, when the player's fields are already set. Without a network manager
    // the step is left out.
    if (parts.net) p.RegisterRetry(*parts.net);
    return group;
}

// Builds the panel for mini stories and its message bar, and connects both to a new manager. The
// panel starts hidden and stays reachable through miniStoryGroup, which Create uses to pass it to
// the episode list.
AlbumStoryManager& AddMiniStories(engine::Scene& scene, engine::SceneObject& canvas,
                                  engine::SceneObject& popups, EffectSoundManager* sounds) {
    engine::SceneObject& miniPanel = canvas.AddChild("MiniStoryGroup");
    miniPanel.Add<engine::Rect>(Vec2{0, 0}, Vec2{720, 1280}).raycastTarget = true;
    // A black layer at 30 percent dims the screen behind the mini story without hiding it.
    miniPanel.Add<engine::Image>("").color = engine::Color::Black(0.3f);
    miniPanel.SetActive(false);
    auto& mini = scene.CreateObject("AlbumStoryManager").Add<AlbumStoryManager>();
    // The panel itself is the button, so a tap on any free spot moves the mini story on.
    miniPanel.Add<engine::Button>().OnClick().Add([&mini] { mini.StoryStepManager(); });
    mini.miniStoryGroup = &miniPanel;
    mini.dialTxBG =
        &ui::AddPicture(miniPanel, "DialBG", "UI/Story/TextBox_Member", {0, -420}, {680, 280});
    // Three box sprites for the speaker kinds; the box starts with the first of them.
    mini.dialUIImg1 = "UI/Story/TextBox_Member";
    mini.dialUIImg2 = "UI/Story/TextBox_Producer";
    mini.dialUIImg3 = "UI/Story/TextBox_NPC";
    mini.dialChNameTx = &ui::AddLabel(miniPanel, "DialChNameTx", "", {-180, -300}, {280, 50});
    mini.dialTx = &ui::AddLabel(miniPanel, "DialTx", "", {0, -440}, {640, 200});
    mini.chObjList = {
        &ui::AddPanel(miniPanel, "ChIconFrame", {-250, -230}, {130, 130}, "UI/Story/Icon_Frame"),
        &ui::AddPanel(miniPanel, "ChIconBack", {-250, -230}, {120, 120}, "UI/Story/Icon_Back"),
        &ui::AddPanel(miniPanel, "ChIcon", {-250, -230}, {110, 110}, "")};
    // Depends on the order of the list above: entry 2 is the icon, after the frame and the back.
    // Inserting something before it would make the manager change the wrong image.
    mini.chIconImg = mini.chObjList[2]->Get<engine::Image>();
    for (engine::SceneObject* o : mini.chObjList) o->SetActive(false);
    engine::SceneObject& sel = miniPanel.AddChild("SelGroup");
    sel.Add<engine::Rect>(Vec2{0, 260}, Vec2{600, 300});
    sel.SetActive(false);
    mini.selGroup = &sel;
    mini.selPrefList = {ChoiceTemplate("SelA", 60), ChoiceTemplate("SelB", -60)};
    ui::AddButton(miniPanel, "SkipBu", "건너뛰기", {270, 580}, {160, 70}).OnClick().Add([&mini] {
        mini.SkipBu();
    });
    // The message bar hangs on the canvas and not on the mini story panel, so it can be shown
    // while that panel is hidden.
    engine::SceneObject& headLine =
        ui::AddImage(canvas, "MiniHeadLineBG", {0, 300}, {640, 90}, engine::Color::White(), false);
    mini.headLineTx = &ui::AddLabel(headLine, "MiniHeadLineTx", "", {0, 0}, {620, 80});
    headLine.SetActive(false);
    mini.headLineBG = &headLine;
    mini.rewardPref = RewardTemplate();
    mini.fanUpViewParent = &popups;
    mini.effectSoundManager = sounds;

    return mini;
}

// Makes an empty room that others can already refer to. Until Create sets its pointers, calls to
// it do nothing, because each of its methods checks its target first.
StoryRoom& AddStoryRoom(engine::Scene& scene) {
    return scene.CreateObject("StoryRoom").Add<StoryRoom>();
}

// Builds everything but the player's panel. The mini stories come first, since the episode list
// needs their manager and panel, and the note comes before the episode list for the same reason.
// The toggle handlers and retries follow once the lists exist.
StoryTypeManager& Create(engine::Scene& scene, ui::SceneWiring& wiring, StoryRoom& room,
                         const StoryWiring& w) {
    engine::SceneObject& canvas = *wiring.canvas;
    engine::SceneObject& popups = wiring.PopupParent();
    auto* net = wiring.net;
    room.player = w.player;

    AlbumStoryManager& mini = AddMiniStories(scene, canvas, popups, wiring.effectSoundManager);
    room.mini = &mini;
    engine::SceneObject& miniPanel = *mini.miniStoryGroup;

    // ---- the hidden note: a spawner on each producer screen
    auto& note = scene.CreateObject("UlmoStoryManager").Add<UlmoStoryManager>();
    room.note = &note;
    // Created only if a producer screen is absent, and then shared by all the absent ones.
    engine::SceneObject* holder = nullptr;
    for (std::size_t i = 0; i < 5; ++i) {
        engine::SceneObject* screen = i < w.noteScreens.size() ? w.noteScreens[i] : nullptr;
        if (!screen) {
            // a screen not in this scene: its notes wait where no one sees them
            if (!holder) {
                holder = &canvas.AddChild("UlmoSpawners");
                holder->Add<engine::Rect>(Vec2{0, 0}, Vec2{720, 1280});
                holder->SetActive(false);
            }
            screen = holder;
        }
        engine::SceneObject& spawner = screen->AddChild(UlmoStoryManager::kSpots[i]);
        spawner.Add<engine::Rect>(Vec2{0, 0}, Vec2{10, 10});
        // A spawner is added for each of the five spots, even without a real screen, so entry i in
        // ulmoList matches kSpots[i]. Skipping an absent screen would shift the later ones.
        note.ulmoList.push_back(&spawner);
    }
    note.ulmoPref = NoteIconTemplate();
    note.miniStoryPref = OfferTemplate("UlmoMiniPopUp", "숨겨진 쪽지를 찾았어요!");
    note.ulmoStoryPref = NoteViewTemplate();
    note.prefParent = &popups;
    note.auSource = w.voice;
    note.bgmAuSource = w.music;
    note.effectSoundManager = wiring.effectSoundManager;
    note.net = net;

    // ---- the story tab and its three lists
    engine::SceneObject& tab = Group(canvas, "StoryTabGroup", {0, -20}, {700, 1000});
    engine::SceneObject& stage = Group(canvas, "StageGroup", {0, -20}, {700, 1100});
    auto& manager = scene.CreateObject("StoryTypeManager").Add<StoryTypeManager>();
    manager.tabCanvas = &tab;
    manager.storyGroup = &stage;
    manager.tabGroup = w.tabGroup;
    manager.questObj = w.questObj;
    manager.decoGroup = w.decoGroup;
    manager.dialogueBackground = w.dialogueBackground;
    manager.speechTarget = w.speechTarget;
    manager.storyTo = w.storyTo;
    manager.toGroupAnimator = w.tabAnimator;
    manager.auSource = w.voice;
    manager.netReconnectManager = net;
    // back to the home tab: the lists lie over the menu's tab toggles
    engine::Toggle* homeTo = w.otherTabs.empty() ? nullptr : w.otherTabs.front();
    // Only switches the home toggle on; the handler added to the other tabs further down is what
    // hides the lists. The first entry of otherTabs has to be the home tab, and without one the
    // button does nothing.
    ui::AddButton(tab, "StoryBackBu", "홈으로", {-290, 460}, {110, 50}).OnClick().Add([homeTo] {
        if (homeTo) homeTo->SetIsOn(true);
    });
    ui::AddPicture(tab, "StoryKeyIcon", "Stage/Icon_Story_Key", {200, 460}, {50, 50});
    manager.storyCountTx = &ui::AddLabel(tab, "StoryCountTx", "", {280, 460}, {100, 50});
    // Shows the stored number of keys from the start. The episode list gets the same label further
    // down, so both work on a single display.
    manager.storyCountTx->text = std::to_string(keys::StoryKeyCount.Get());
    engine::SceneObject& marker =
        ui::AddImage(tab, "MainBottomBar", {-220, 350}, {200, 8}, engine::Color::Black(), false);
    engine::SceneObject* grayBars[3];
    // The bars are numbered in a different order from the lists: bar 0 belongs to Favor in the
    // middle, bar 1 to Main on the left. The list table below therefore gives Main grayBars[1] and
    // Favor grayBars[0].
    const float xs[3] = {0, -220, 220};  // Favor, Main, Event
    for (int i = 0; i < 3; ++i) {
        const std::string name = "GrayBar" + std::to_string(i + 1);
        grayBars[i] =
            &ui::AddImage(tab, name, {xs[i], 350}, {200, 8}, engine::Color::White(0.5f), false);
    }
    engine::Rect* sizes[3];
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& o = tab.AddChild("Size" + std::to_string(i));
        // These objects draw nothing and only carry a size: 1100 high for Main, 1000 for Favor and
        // 900 for Event.
        sizes[i] = &o.Add<engine::Rect>(Vec2{0, 0}, Vec2{700.0f, 1100.0f - 100.0f * float(i)});
    }
    manager.mainTransform = sizes[0];
    manager.chTransform = sizes[1];
    manager.eventTransform = sizes[2];
    // The episode panel's own rectangle, handed over next to the three sizes.
    manager.copyTransform = stage.Get<engine::Rect>();

    struct TabList {
        const char* name;
        StoryTab tab;
        engine::SceneObject* gray;
    };
    const TabList lists[3] = {{"MainStoryList", StoryTab::Main, grayBars[1]},
                              {"FavorStoryList", StoryTab::Favor, grayBars[0]},
                              {"EventStoryList", StoryTab::Event, grayBars[2]}};
    // Filled in the order of the table above: 0 Main, 1 Favor, 2 Event. The casts further down
    // rely on it, so reordering the table means changing them too.
    StoryGroupTBList* made[3] = {};
    for (int i = 0; i < 3; ++i) {
        engine::ScrollView* scroll = nullptr;
        engine::SceneObject& area = ListArea(tab, lists[i].name, {0, -100}, {660, 860}, scroll);
        // Just one of the three tests matches, so the list is set before it is used. A new tab
        // would need a line of its own here, or the pointer would stay null.
        StoryGroupTBList* list = nullptr;
        if (lists[i].tab == StoryTab::Main) list = &area.Add<HomeStoryTBList>();
        if (lists[i].tab == StoryTab::Favor) list = &area.Add<FavorStoryTBList>();
        if (lists[i].tab == StoryTab::Event) list = &area.Add<AlbumStoryTBList>();
        list->scrollObject = scroll;
        list->mainBottomBar = &marker;
        list->grayBar = lists[i].gray;
        list->cellTemplate = GroupCellTemplate({lists[i].tab, scroll, &stage, &manager});
        // The template must be assigned before this line. The instance made from it is switched
        // off at once, so it doesn't show up as an empty row.
        list->cellBase = &engine::Instantiate(list->cellTemplate, scroll->content);
        list->cellBase->SetActive(false);
        made[i] = list;
    }
    manager.mainTBObj = &made[0]->Object();
    manager.chTBObj = &made[1]->Object();
    manager.albumTBObj = &made[2]->Object();
    // Starts with the scroll view of the Main list, the tab that the story toggle opens.
    manager.scrollObject = made[0]->scrollObject;
    // The casts are unchecked; they hold because the loop put exactly these types at these
    // positions.
    auto* home = static_cast<HomeStoryTBList*>(made[0]);
    auto* favor = static_cast<FavorStoryTBList*>(made[1]);
    auto* event = static_cast<AlbumStoryTBList*>(made[2]);
    manager.homeStoryTBList = home;
    manager.favorStoryTBList = favor;
    manager.albumStoryTBList = event;
    // The three tab buttons follow the same order: the manager switches the view, the list sets
    // its tab, and then the table is filled.
    ui::AddButton(tab, "MainStoryBu", "메인", {-220, 400}, {200, 70})
        .OnClick()
        .Add([&manager, home] {
            manager.MainStoryView();
            home->MainStoryTab();
            home->TableIni();
        });
    ui::AddButton(tab, "FavorStoryBu", "캐릭터", {0, 400}, {200, 70})
        .OnClick()
        .Add([&manager, favor] {
            manager.FavorStoryView();
            favor->FavorStoryTab();
            favor->TableIni();
        });
    ui::AddButton(tab, "EventStoryBu", "이벤트", {220, 400}, {200, 70})
        .OnClick()
        .Add([&manager, event] {
            manager.AlbumStoryView();
            event->EventStoryTab();
            event->TableIni();
        });

    // ---- the episode panel
    auto& header = stage.Add<StageList>();
    // The manager reaches the panel's header through this pointer, and the header reaches the rows
    // through stageTBList.
    manager.stageList = &header;
    header.titleBGObj =
        &ui::AddPanel(stage, "StageTitleBG", {0, 420}, {660, 180}, "Stage/Panel_StoryPart_Title");
    header.stageTitleImg = &ui::AddPicture(stage, "StageTitleImg", "", {0, 420}, {640, 160});
    header.decoImg = &ui::AddPanel(stage, "DecoImg", {-280, 470}, {60, 60}, "Stage/Deco_StoryPart");
    header.stageTitle = &ui::AddLabel(stage, "StageTitleTx", "", {0, 400}, {500, 60});
    header.partNum = &ui::AddLabel(stage, "PartNumTx", "", {0, 460}, {300, 40});
    engine::ScrollView* stageScroll = nullptr;
    engine::SceneObject& stageArea =
        ListArea(stage, "StageList", {0, -120}, {660, 780}, stageScroll);
    auto& episodes = stageArea.Add<StageTBList>();
    header.stageTBList = &episodes;
    // Rows go under the scrolling content and not under the area itself, otherwise they would stay
    // put while scrolling.
    episodes.scrollContent = stageScroll->content;
    episodes.titleTx = &ui::AddLabel(stage, "StageTitleTx2", "", {0, 530}, {400, 50});
    episodes.notiManager = wiring.noti;
    // the story player's panel opens with the episode
    episodes.storyGroup = w.playerGroup;
    episodes.live2dStory = w.player;
    episodes.ulmoStoryManager = &note;
    episodes.albumStoryManager = &mini;
    episodes.optionManager = wiring.optionManager;
    episodes.effectSoundManager = wiring.effectSoundManager;
    episodes.netReconnectManager = net;
    episodes.confirmPref = KeyPopupTemplate();
    episodes.miniStoryPref = OfferTemplate("StoryMiniPopUp", "새로운 이야기가 열렸어요!");
    episodes.prefParent = &popups;
    episodes.miniStoryGroup = &miniPanel;
    // Shared with the manager, so a key spent in the episode list shows on the story tab too.
    episodes.storyCountTx = manager.storyCountTx;
    episodes.gemTx = w.gemTx;
    // The template keeps the address of this list for its rows, so it can only be made once the
    // component exists.
    episodes.cellTemplate = EpisodeCellTemplate(&episodes);
    episodes.cellBase = &engine::Instantiate(episodes.cellTemplate, stageScroll->content);
    episodes.cellBase->SetActive(false);
    ui::AddButton(stage, "StageBackBu", "돌아가기", {260, 530}, {160, 60})
        .OnClick()
        .Add([&manager] { manager.StoryListView(); });
    ui::AddButton(stage, "StageTopBu", "맨 위로", {260, -520}, {160, 60})
        .OnClick()
        .Add([&episodes] { episodes.BarMove(); });

    // ---- the story toggle opens the tab on its Main list; any other tab closes it
    if (w.storyTo) {
        // Reacts only to being switched on. The episode panel is hidden first, so the tab opens on
        // its lists even if an episode group was left open, and the Main list is filled anew each
        // time.
        w.storyTo->OnValueChanged().Add([&manager, home, &tab, &stage](bool on) {
            if (!on) return;
            ui::SetActive(&stage, false);
            ui::SetActive(&tab, true);
            manager.StoryToggle();
            home->TableIni();
        });
    }
    for (engine::Toggle* other : w.otherTabs) {
        if (!other) continue;
        // The decorations are copied into each handler, because the wiring is only borrowed for
        // this call and may be gone when a tab is pressed. They are shown again here when another
        // tab takes over.
        other->OnValueChanged().Add([&tab, &stage, deco = w.decoGroup](bool on) {
            if (!on) return;
            ui::SetActive(&tab, false);
            ui::SetActive(&stage, false);
            for (engine::SceneObject* o : deco) ui::SetActive(o, true);
        });
    }

    // the mini stories and their message are shown over the tab and the episode panel
    miniPanel.SetAsLastSibling();
    // Raised after the mini story panel, so the message bar ends up above it.
    if (mini.headLineBG) mini.headLineBG->SetAsLastSibling();

    // Done last, when the three components have their pointers, so a retry can't find them half
    // connected. Without a network manager nothing is registered.
    if (net) {
        manager.RegisterRetries(*net);
        episodes.RegisterRetries(*net);
        note.RegisterRetries(*net);
    }
    return manager;
}

}  // namespace story
