#include "story/StoryScene.h"

#include "startup/retry/NetworkReconnectManager.h"
#include "story/StoryCommentTBList.h"
#include "ui/UiKit.h"

namespace story {

namespace {

using engine::Vec2;

engine::SceneObject& Hidden(engine::SceneObject& o) {
    o.SetActive(false);
    return o;
}

}  // namespace

Live2DStorys& CreatePlayer(engine::Scene& scene) {
    return scene.CreateObject("Live2DStorys").Add<Live2DStorys>();
}

engine::Template ChoiceTemplate(const char* name) {
    return {name, [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{560, 90});
                root.Add<engine::Image>("Dialogue/TextBox_Dialogue_PD");
                root.Add<engine::Button>();
                ui::AddLabel(root, "SelTx", "", {0, 0}, {520, 70});
            }};
}

engine::SceneObject& AddStory(Live2DStorys& p, ui::SceneWiring& wiring, StoryParts parts) {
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

    engine::SceneObject& cg = Hidden(group.AddChild("CgObj"));
    cg.Add<engine::Rect>(Vec2{0, 100}, Vec2{640, 480});
    p.cgObject = &cg;
    p.cgImg = &ui::AddPicture(cg, "CgImg", "", {0, 0}, {640, 480});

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
    p.nameBGImg = &plate;
    p.dialChBG = plate.Get<engine::Image>();
    p.characterName = &ui::AddLabel(plate, "ChNameTx", "", {0, 0}, {220, 50});
    engine::SceneObject& textBox =
        ui::AddPanel(box, "TextBG", {0, -20}, {680, 200}, "Dialogue/TextBox_Dialogue_Belu");
    p.dialTxBG = textBox.Get<engine::Image>();
    p.storyTx = &ui::AddLabel(textBox, "StoryTx", "", {0, 0}, {640, 180});
    engine::SceneObject& box2 = Hidden(group.AddChild("DialogueBox2"));
    box2.Add<engine::Rect>(Vec2{0, -420}, Vec2{680, 300});
    p.storysBackground = {&box, &box2};
    engine::SceneObject& only = Hidden(group.AddChild("OnlyStoryObj"));
    only.Add<engine::Rect>(Vec2{0, 0}, Vec2{680, 400});
    p.onlyStoryObject = &only;
    p.onlyStoryTx = &ui::AddLabel(only, "OnlyStoryTx", "", {0, 0}, {640, 360});

    engine::SceneObject& sel = Hidden(group.AddChild("SelGroup"));
    sel.Add<engine::Rect>(Vec2{0, 60}, Vec2{600, 300});
    p.selGroup = &sel;
    p.selPrefList = {ChoiceTemplate("SelA"), ChoiceTemplate("SelB")};

    engine::Button& skip = ui::AddButton(group, "SkipBu", "건너뛰기", {270, 580}, {160, 70});
    skip.OnClick().Add([&p] { p.SkipBu(); });
    skip.Object().SetActive(false);
    p.skipBu = &skip.Object();

    // the cover is shown for the first story, whose opening fade uncovers the screen
    engine::SceneObject& shadow =
        ui::AddImage(group, "ShadowImg", {0, 0}, {engine::kScreenWidth, engine::kScreenHeight},
                     engine::Color::Black(), false);
    p.shadowImg = shadow.Get<engine::Image>();

    engine::SceneObject& nick =
        Hidden(ui::AddPanel(group, "NickNamePopUp", {0, 0}, {600, 420}, "UI/Common/PopUp_BG"));
    nick.Get<engine::Image>()->raycastTarget = true;  // the story beneath takes no tap
    ui::AddLabel(nick, "NickNameTitleTx", "프로듀서님의 이름을 알려 주세요.", {0, 150}, {560, 60});
    engine::SceneObject& input =
        ui::AddImage(nick, "NickNameInput", {0, 50}, {400, 70}, engine::Color::White(), true);
    auto& field = input.Add<engine::InputField>();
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
    scroll.Add<engine::ScrollView>().content = &content;
    list.scrollContent = &content;
    ui::AddButton(comment, "ExitBu", "닫기", {0, -380}, {200, 80}).OnClick().Add([&list] {
        list.ExitBu();
    });
    list.storyNextStep = [&p] { p.StoryNextStep(); };
    p.comments = &list;

    engine::SceneObject& loading = Hidden(
        ui::AddImage(group, "LoadingCover", {0, 0}, {engine::kScreenWidth, engine::kScreenHeight},
                     engine::Color::Black(), true));
    p.loadingCover = &loading;
    p.loadingMark = &ui::RectOf(
        ui::AddPanel(loading, "LoadingMark", {0, 0}, {120, 120}, "Prefabs/Touch_Eff_0"));

    engine::SceneObject& sources = group.AddChild("Sources");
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
    p.tutoSetting = std::move(parts.tutoSetting);
    p.scheduleMapSceneMove = std::move(parts.scheduleMapSceneMove);
    p.shopItemCheck = std::move(parts.shopItemCheck);
    p.characterInform = std::move(parts.characterInform);
    p.chInformBu = std::move(parts.chInformBu);
    p.chatSet = std::move(parts.chatSet);
    if (parts.net) p.RegisterRetry(*parts.net);
    return group;
}

}  // namespace story
