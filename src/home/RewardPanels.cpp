/*
 * Builds the mail box, notice board, options, coupon and album offer objects in code and connects
 * them through RewardsWiring. The Add functions take the canvas, managers and popup parent from
 * the wiring and store what they built back into it. AddOptionsPopup reads the rewards and notices
 * stored there, so AddMailBox and AddNotices have to run before it. Popups are not built here but
 * described as templates, whose users find texts, images and buttons by position, so the order in
 * which a template adds its parts is a contract. Functions that add groups to the canvas finish
 * with PopupsOnTop.
 */
#include "home/RewardPanels.h"

#include <functional>

#include "home/AlbumPackageOffer.h"
#include "home/GroupChange.h"
#include "home/MainInformRewards.h"
#include "home/NoticeTBList.h"
#include "home/PostTBList.h"
#include "startup/retry/SystemDownManager.h"
#include "startup/title/StartupPlatform.h"
#include "ui/UiKit.h"

namespace home {
namespace {

using engine::Vec2;

// Labels take no touches, so a caption lying over its button leaves the tap to the button.
engine::Text& Label(engine::SceneObject& parent, const char* name, const char* text, Vec2 pos,
                    Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    auto& t = o.Add<engine::Text>(text);
    t.color = engine::Color::Black();
    t.raycastTarget = false;
    return t;
}

// A button with an image and, when given, a caption (a text after the image).
engine::Button& Control(engine::SceneObject& parent, const char* name, const char* caption,
                        Vec2 pos, Vec2 size = {220, 90}) {
    // Inside a popup template each control adds one image and one button to the counted positions.
    // A null caption adds no text, while an empty one adds a blank text that takes a position and
    // can be filled later; swapping the two shifts the texts that follow.
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    o.Add<engine::Image>("UI/Common/Btn_Common");
    auto& b = o.Add<engine::Button>();
    // The caption is inset from the button by 10 on the left and right and 5 above and below: the
    // default 220 by 90 leaves 200 by 80.
    if (caption != nullptr) Label(o, "Caption", caption, {0, 0}, {size.x - 20, size.y - 10});
    return b;
}

// A dimmed full-screen backdrop that keeps taps from what lies beneath (image 0), and a window
// on it (image 1).
engine::SceneObject& Window(engine::SceneObject& root, Vec2 size, bool backdropCloses) {
    // The backdrop's parts go on the root before the window child is added, which is what makes
    // them image 0 and, if asked for, button 0.
    root.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    root.Add<engine::Image>("").color = engine::Color::Black(0.6f);
    // The button gets no handler here; whoever opens the popup attaches one, as NoticeCor does for
    // the first two buttons. Without it the popup's own first control becomes the first button.
    if (backdropCloses) root.Add<engine::Button>();
    engine::SceneObject& window = root.AddChild("Window");
    window.Add<engine::Rect>(Vec2{0, 0}, size);
    window.Add<engine::Image>("UI/Common/PopUp_BG");
    return window;
}

}  // namespace

namespace {
// popups stay drawn over the groups the panels add to the canvas
void PopupsOnTop(RewardsWiring& wiring) {
    // A popup parent that is missing or is not a direct child of the canvas is left where it is. A
    // group added after this call would again be drawn over the popups, so the call belongs after
    // the last AddChild on the canvas.
    engine::SceneObject* popups = wiring.popupParent;
    if (popups != nullptr && popups->Parent() == wiring.canvas) popups->SetAsLastSibling();
}
}  // namespace

// Window supplies images 0 and 1, so the first picture added becomes image 2 and the second image
// 3. The four labels take texts 0 to 3 in the order they are added.
engine::Template RewardPopupTemplate() {
    // images 2 frame, 3 icon; texts 0 name, 1 count, 2 description, 3 title, 4 OK caption;
    // buttons 0 the backdrop, 1 OK
    return {"RewardPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = Window(root, {560, 560}, true);
                ui::AddPicture(w, "Frame", "Icon/ItemBorder/ITemBox_Common_PopUp_F", {0, 110},
                               {170, 170});
                ui::AddPicture(w, "Icon", "", {0, 110}, {130, 130});
                Label(w, "NameTx", "", {0, -10}, {500, 50});
                Label(w, "CountTx", "", {60, 40}, {120, 40});
                Label(w, "DescTx", "", {0, -90}, {500, 90});
                Label(w, "TitleTx", "", {0, 240}, {500, 50});
                // The caption is empty rather than null so that text 4 exists for the popup's user
                // to fill.
                Control(w, "OkButton", "", {0, -210});
            }};
}

namespace {

// Builds one mail row: the view component goes on the root first, and its pointers are set as the
// parts appear. UpdateContent tests each of these pointers before use, so a part left out here is
// skipped there.
engine::Template PostCellTemplate() {
    return {"PostCell", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{620, 140});
                root.Add<engine::Image>("UI/Common/List_BG").raycastTarget = false;
                auto& cell = root.Add<PostView>();
                cell.postRewardBGIcon = &ui::AddPicture(
                    root, "Frame", "Icon/ItemBorder/ITemBox_Common_PopUp_F", {-240, 0}, {110, 110});
                // Added after the frame so that it is drawn over it. At 90 against 110 it leaves
                // 10 of the frame visible on each side.
                cell.postRewardIcon = &ui::AddPicture(root, "Icon", "", {-240, 0}, {90, 90});
                cell.itemCountTx = &Label(root, "CountTx", "", {-200, -40}, {80, 30});
                cell.postTitleTx = &Label(root, "TitleTx", "", {0, 25}, {300, 40});
                cell.postTimeTx = &Label(root, "TimeTx", "", {0, -25}, {300, 40});
                // The handler refers to the view on the row's root, and the button is a child of
                // that root, so both belong to the same row.
                Control(root, "ClaimButton", "받기", {220, 0}, {140, 80}).OnClick().Add([&cell] {
                    cell.PostDetailView();
                });
            }};
}

}  // namespace

// Needs wiring.canvas, which is used unchecked, and a home menu already built if its mail button
// is to open the box. Creates the reward manager first because the list, the buttons and the back
// key handler all refer to it.
MainInformRewards& AddMailBox(engine::Scene& scene, RewardsWiring& wiring) {
    engine::SceneObject& canvas = *wiring.canvas;
    auto& rewards = scene.CreateObject("MainInformRewards").Add<MainInformRewards>();
    rewards.rewardPref = RewardPopupTemplate();
    rewards.rewardParent = &wiring.PopupParent();
    rewards.giftNoti = wiring.giftNoti;
    rewards.tabChNotiObj = wiring.tabChNotiObj;
    rewards.gemTx = wiring.gemTx;
    rewards.coinTx = wiring.coinTx;
    rewards.effectSoundManager = wiring.effectSoundManager;
    // The retry manager is optional here; without one the panel is built just the same.
    if (wiring.retry != nullptr) rewards.RegisterRetry(*wiring.retry);

    engine::SceneObject& group = canvas.AddChild("PostGroupList");
    group.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    group.Add<engine::Image>("").color = engine::Color::Black(0.6f);
    Label(group, "PostTitleTx", "우편함", {0, 520}, {400, 60});
    auto& count = Label(group, "PostCountTx", "", {220, 520}, {200, 50});
    auto& list = ui::AddList<PostTBList>(group, "PostList", {0, 0}, {640, 900}, PostCellTemplate());
    list.Object().Add<engine::Animator>().AddClip("Open", 0.25);
    list.postCountTx = &count;
    // Rows pick the manager up from the list when they are first filled, so it is set before
    // anything loads mail.
    list.mainInformManager = &rewards;
    Control(group, "ReceiveAllButton", "모두 받기", {-130, -540}).OnClick().Add([&list] {
        list.PostAllReceive();
    });
    Control(group, "PostCloseButton", "닫기", {130, -540}).OnClick().Add([&rewards] {
        rewards.PostListDown();
    });
    // The box is built complete and then hidden, so its pointers can be handed to the manager now,
    // before it is first shown.
    group.SetActive(false);
    rewards.postGroupList = &group;
    rewards.postList = &list.Object();
    rewards.postTBList = &list;

    // the quest reward panel the quest view shows; closing it grants the next queued reward
    engine::SceneObject& quest = canvas.AddChild("QuestPanel");
    quest.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    quest.Add<engine::Image>("").color = engine::Color::Black(0.6f);
    Label(quest, "QuestPanelTx", "미션 보상", {0, 100}, {400, 60});
    Control(quest, "QuestCloseButton", "받기", {0, -100}).OnClick().Add([&rewards] {
        rewards.QuestClose();
    });
    quest.SetActive(false);
    // AddOptionsPopup later reads this pointer through wiring.rewards, so both managers work with
    // the same quest panel.
    rewards.questPanel = &quest;

    // the home menu's mail button opens the box
    if (engine::SceneObject* mail = canvas.Find("HomeMenu/PostBu")) {
        // If the menu object or its button component is absent, no handler is attached and the
        // rest of the box is still built.
        if (auto* button = mail->Get<engine::Button>())
            button->OnClick().Add([&rewards] { rewards.PostListView(); });
    }
    // the back key closes the reward popup or the box, and opens no exit popup with it
    if (auto* exit = wiring.exit)
        exit->backAnsweredElsewhere = [&rewards, before = exit->backAnsweredElsewhere] {
            // The handler that was set before is kept as a copy and asked first. If it answers,
            // AnswersBack is not called, so one key press is not handled twice. The copy may be
            // empty, hence the test before calling it.
            return (before && before()) || rewards.AnswersBack();
        };
    wiring.rewards = &rewards;
    wiring.postList = &list;
    // Runs after both the mail group and the quest panel are on the canvas, so the popups end up
    // over both.
    PopupsOnTop(wiring);
    return rewards;
}

// NoticeCor fills this by position: the five labels below become texts 0 to 4, with the fixed
// captions at 1 and 3. A label inserted before ContentTx would send the notice text into the wrong
// place. The close button's caption comes after them as text 5 and keeps its wording.
engine::Template NoticePopupTemplate() {
    // image 2 the picture (hidden until one arrives); texts 0 title, 2 time, 4 text; buttons 0
    // the backdrop, 1 close
    return {"NoticePopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = Window(root, {640, 1000}, true);
                // The backdrop and the window are images 0 and 1, so this is image 2. NoticeCor
                // shows it once a picture has been accepted and replaces the 600 by 400 size with
                // the picture's own width and height.
                ui::AddPicture(w, "Picture", "", {0, 150}, {600, 400}).Object().SetActive(false);
                Label(w, "TitleTx", "", {0, 440}, {580, 60});
                Label(w, "TimeCaptionTx", "게시일", {-220, 390}, {120, 40});
                Label(w, "TimeTx", "", {60, 390}, {420, 40});
                Label(w, "ContentCaptionTx", "내용", {-220, -100}, {120, 40});
                Label(w, "ContentTx", "", {0, -250}, {580, 260});
                Control(w, "NoticeOkButton", "닫기", {0, -440});
            }};
}

// Builds the notice group hidden and gives each row what its detail popup needs: the template, the
// parent and the image base.
NoticeTBList& AddNotices(engine::Scene&, RewardsWiring& wiring) {
    engine::SceneObject& canvas = *wiring.canvas;
    engine::SceneObject& group = canvas.AddChild("NoticeGroup");
    group.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    group.Add<engine::Image>("").color = engine::Color::Black(0.6f);
    Label(group, "NoticeTitleTx", "공지사항", {0, 520}, {400, 60});
    // Stays empty when no platform is set up. NoticeImageAddress then refuses any key, and notices
    // open without pictures.
    std::string base;
    if (startup_platform::HasCurrent())
        base = startup_platform::Current().settings.Get("NoticeImageBaseAddress");
    engine::SceneObject* parent = &wiring.PopupParent();
    // The row builder holds its own copies of base and parent, because it can run after this
    // function has returned and its locals are gone.
    engine::Template cell = {
        "NoticeCell", [base, parent](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{620, 92});
            root.Add<engine::Image>("UI/Common/List_BG").raycastTarget = false;
            auto& view = root.Add<NoticeView>();
            view.noticePref = NoticePopupTemplate();
            view.noticeParent = parent;
            view.imageBase = base;
            view.noticeTitleTx = &Label(root, "TitleTx", "", {-60, 18}, {440, 40});
            view.noticeTimeTx = &Label(root, "TimeTx", "", {-60, -22}, {440, 36});
            Control(root, "DetailButton", "보기", {230, 0}, {120, 70}).OnClick().Add([&view] {
                view.NoticeDetailBu();
            });
        }};
    auto& list =
        ui::AddList<NoticeTBList>(group, "NoticeList", {0, 0}, {640, 900}, std::move(cell));
    // No handler is attached here. AddOptionsPopup finds this button by its name and connects it
    // to NoticeDown, so the name must stay the same in both places.
    Control(group, "NoticeCloseButton", "닫기", {0, -540});
    group.SetActive(false);
    // Stored for AddOptionsPopup, which reaches the whole group through this list's parent.
    wiring.notices = &list;
    PopupsOnTop(wiring);
    return list;
}

#ifdef BELLU_DEV_PANEL
namespace {

// The developer panel (test builds): a number input, value texts and its buttons.
void AddDeveloperPanel(engine::SceneObject& canvas, GroupChange& groups) {
    // The opening button sits on the canvas itself, not in the panel, so it remains when the panel
    // is hidden.
    Control(canvas, "DevPanelButton", "개발", {0, -600}, {140, 70}).OnClick().Add([&groups] {
        groups.UserChange();
    });
    engine::SceneObject& panel = canvas.AddChild("LoginPanel");
    panel.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    panel.Add<engine::Image>("").color = engine::Color::White(0.95f);
    engine::SceneObject& input = panel.AddChild("DevInput");
    // The field has no image of its own, so its rectangle is made to take the touches.
    input.Add<engine::Rect>(Vec2{0, 480}, Vec2{400, 70}).raycastTarget = true;
    groups.inputField = &input.Add<engine::InputField>();
    groups.inputField->textComponent = &Label(input, "DevInputTx", "", {0, 0}, {380, 60});
    groups.userLvTx = &Label(panel, "UserLvTx", "", {-200, 400}, {200, 50});
    groups.rankLvTx = &Label(panel, "RankLvTx", "", {0, 400}, {200, 50});
    groups.chLvTx = &Label(panel, "ChLvTx", "", {200, 400}, {200, 50});
    groups.chFavorTx = &Label(panel, "ChFavorTx", "", {-200, 340}, {200, 50});
    groups.coinTx = &Label(panel, "CoinTx", "", {0, 340}, {200, 50});
    groups.gemTx = &Label(panel, "GemTx", "", {200, 340}, {200, 50});
    struct B {
        const char* name;
        const char* caption;
        std::function<void()> action;
    };
    GroupChange* g = &groups;
    // A button's place in this array also decides its place in the grid below, so inserting an
    // entry moves those after it.
    const B buttons[] = {
        {"UserLvButton", "계정 레벨", [g] { g->UserLvSetting(); }},
        {"RankLvButton", "랭크 레벨", [g] { g->RankLvSetting(); }},
        {"ChLvButton", "멤버 레벨", [g] { g->ChLvSetting(); }},
        {"ChFavorButton", "호감 레벨", [g] { g->ChFavorSetting(); }},
        {"EnterButton", "적용", [g] { g->EnterSubMit(); }},
        {"GoldUpButton", "코인 +1000", [g] { g->GoldUp(); }},
        {"GemUpButton", "다이아 +1000", [g] { g->GemUp(); }},
        {"LogOutButton", "레벨 초기화", [g] { g->LogOutBu(); }},
        {"QuestButton", "퀘스트 완료", [g] { g->QuestSetting(); }},
        {"SkillButton", "스킬 초기화", [g] { g->SkillSetting(); }},
        {"AlbumButton", "포토카드 삭제", [g] { g->AlbumSetting(); }},
        {"Ch1Button", "1", [g] { g->ChBu(1); }},
        {"Ch2Button", "2", [g] { g->ChBu(2); }},
        {"Ch3Button", "3", [g] { g->ChBu(3); }},
        {"Ch4Button", "4", [g] { g->ChBu(4); }},
        {"Ch5Button", "5", [g] { g->ChBu(5); }},
        {"SettingDownButton", "닫기", [g] { g->SettingDown(); }},
    };
    int i = 0;
    for (const B& b : buttons) {
        // Three columns 240 apart and rows 90 apart, filled left to right. Entry 4 has column 1
        // and row 1, which is (0, 150); the last, entry 16, has column 1 and row 5, which is (0,
        // -210). The row number has to be an integer division, or the buttons would step down
        // within a row.
        const Vec2 at{-240.0f + 240.0f * float(i % 3), 240.0f - 90.0f * float(i / 3)};
        // The handler receives a copy of the action, so it outlives the local array.
        Control(panel, b.name, b.caption, at, {220, 80}).OnClick().Add(b.action);
        ++i;
    }
    panel.SetActive(false);
    groups.loginPanel = &panel;
}

}  // namespace
#endif

// One layout serves the exit, account deletion and shop confirmations; the name is what sets them
// apart here. The positions in the comment below count from 1, unlike those of the reward and
// notice popups, which count from 0.
engine::Template ConfirmPopupTemplate(const char* name) {
    // texts 1 title, 2 message, 3 cancel caption, 4 OK caption; buttons 1 close, 2 cancel, 3 OK
    return {name, [](engine::SceneObject& root) {
                // Without a backdrop button a tap beside the window closes nothing, and the close
                // button is the first one counted.
                engine::SceneObject& w = Window(root, {600, 420}, false);
                Label(w, "TitleTx", "", {0, 160}, {560, 60});
                Label(w, "MessageTx", "", {0, 40}, {560, 160});
                // The null caption keeps the cancel caption at text 3; an empty caption here would
                // take that position and push cancel and OK to 4 and 5.
                Control(w, "CloseButton", nullptr, {260, 170}, {60, 60});
                Control(w, "CancelButton", "", {-130, -140});
                Control(w, "OkButton", "", {130, -140});
            }};
}

// Sliders, toggles, texts and buttons are each counted from 1 in the order they are added, so
// parts may be moved on screen but not reordered in the code.
engine::Template OptionPopupTemplate() {
    // sliders 1 music, 2 effects, 3 voice; toggles 1..3 their mutes; texts 1..15; buttons 1 close,
    // 2 cafe, 3 coupon, 4 notices, 5 account deletion, 6 help, 7 close
    return {
        "OptionPopUp", [](engine::SceneObject& root) {
            engine::SceneObject& w = Window(root, {640, 1100}, false);
            const char* const sliders[] = {"BGMSlider", "EffectSlider", "VoiceSlider"};
            const char* const toggles[] = {"BGMMuteToggle", "EffectMuteToggle", "VoiceMuteToggle"};
            for (int i = 0; i < 3; ++i) {
                engine::SceneObject& s = w.AddChild(sliders[i]);
                // The rows sit at y 380, 290 and 200 for i of 0, 1 and 2, the same heights as the
                // BGMTx, EffectTx and VoiceTx labels. The toggle loop repeats the formula, so the
                // three have to change together.
                s.Add<engine::Rect>(Vec2{40, 380.0f - 90 * i}, Vec2{360, 40}).raycastTarget = true;
                s.Add<engine::Slider>(0.0f, 1.0f, 1.0f);
            }
            for (int i = 0; i < 3; ++i) {
                engine::SceneObject& t = w.AddChild(toggles[i]);
                t.Add<engine::Rect>(Vec2{270, 380.0f - 90 * i}, Vec2{60, 60}).raycastTarget = true;
                t.Add<engine::Image>("UI/Common/Toggle_BG");
                t.Add<engine::Toggle>(false);
            }
            struct At {
                const char* name;
                Vec2 pos;
            };
            // The order of this table is the numbering: TitleTx is text 1, VersionValueTx text 6
            // and ServerTx text 15.
            const At texts[] = {{"TitleTx", {0, 500}},        {"BGMTx", {-240, 380}},
                                {"EffectTx", {-240, 290}},    {"VoiceTx", {-240, 200}},
                                {"VersionTx", {-200, 100}},   {"VersionValueTx", {100, 100}},
                                {"UserNumberTx", {-200, 40}}, {"UserNumberValueTx", {100, 40}},
                                {"SupportTx", {0, -20}},      {"CouponTx", {-150, -120}},
                                {"CafeTx", {150, -120}},      {"UserDeleteTx", {-150, -220}},
                                {"HelpTx", {150, -220}},      {"NoticeTx", {0, -320}},
                                {"ServerTx", {0, -400}}};
            // All labels go in before the first button, so the captions of the notice and OK
            // buttons count as texts 16 and 17 and leave 1 to 15 alone.
            for (const At& t : texts) Label(w, t.name, "", t.pos, {260, 50});
            Control(w, "CloseButton", nullptr, {280, 500}, {60, 60});
            Control(w, "CafeButton", nullptr, {150, -120}, {260, 80});
            Control(w, "CouponButton", nullptr, {-150, -120}, {260, 80});
            Control(w, "NoticeButton", "공지사항", {0, -320}, {260, 80});
            Control(w, "UserDeleteButton", nullptr, {-150, -220}, {260, 80});
            Control(w, "HelpButton", nullptr, {150, -220}, {260, 80});
            Control(w, "OkButton", "닫기", {0, -480});
        }};
}

// Run this after AddMailBox and AddNotices: it copies wiring.rewards and wiring.notices as they
// stand, and one that is still null is neither connected now nor picked up later.
GroupChange& AddOptionsPopup(engine::Scene& scene, RewardsWiring& wiring) {
    engine::SceneObject& canvas = *wiring.canvas;
    auto& groups = scene.CreateObject("GroupChange").Add<GroupChange>();
    groups.optionPref = OptionPopupTemplate();
    groups.optionParent = &wiring.PopupParent();
    groups.exitPref = ConfirmPopupTemplate("ExitPopUp");
    groups.deletePref = ConfirmPopupTemplate("DeleteConfirmPopUp");
    groups.exitParent = &wiring.PopupParent();
    groups.voiceAu = wiring.voiceAu;
    groups.bgmAu = wiring.bgmAu;
    groups.effAu = wiring.effAu;
    groups.mainInformManager = wiring.rewards;
    groups.noticeTBList = wiring.notices;
    groups.effectSoundManager = wiring.effectSoundManager;
    groups.optionManager = wiring.optionManager;
    groups.dbList = wiring.dbList;
    if (wiring.retry != nullptr) groups.RegisterRetry(*wiring.retry);
    if (wiring.rewards != nullptr) groups.questPanel = wiring.rewards->questPanel;
    if (wiring.notices != nullptr) {
        // The list was added to the notice group, so its parent is the group to show and hide, and
        // the close button is looked up there.
        groups.noticeGroup = wiring.notices->Object().Parent();
        if (auto* close = groups.noticeGroup->Find("NoticeCloseButton"))
            close->Get<engine::Button>()->OnClick().Add([&groups] { groups.NoticeDown(); });
    }

    Control(canvas, "OptionButton", "설정", {280, -600}, {140, 70}).OnClick().Add([&groups] {
        groups.OptionBu();
    });
    Control(canvas, "ExitButton", "종료", {-280, -600}, {140, 70}).OnClick().Add([&groups] {
        groups.ExitConfirm();
    });

    // The coupon entry is a group on the canvas, not a template: it is built once, hidden, and
    // reused.
    engine::SceneObject& coupon = canvas.AddChild("CouponPopUp");
    coupon.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    coupon.Add<engine::Image>("").color = engine::Color::Black(0.6f);
    Label(coupon, "CouponTitleTx", "쿠폰 입력", {0, 160}, {400, 60});
    engine::SceneObject& input = coupon.AddChild("CouponInput");
    input.Add<engine::Rect>(Vec2{0, 40}, Vec2{480, 80}).raycastTarget = true;
    auto& field = input.Add<engine::InputField>();
    // Input is capped at 64 characters.
    field.characterLimit = 64;
    field.textComponent = &Label(input, "CouponInputTx", "", {0, 0}, {460, 70});
    // The text is passed on at each change, which is why CouponConfirm needs no argument: the
    // manager has been given the current entry by then.
    field.OnValueChanged().Add(
        [&groups](const std::string& text) { groups.InputNickNameSetting(text); });
    Control(coupon, "CouponConfirmButton", "확인", {-130, -100}).OnClick().Add([&groups] {
        groups.CouponConfirm();
    });
    Control(coupon, "CouponCloseButton", "닫기", {130, -100}).OnClick().Add([&groups] {
        groups.CouponDown();
    });
    coupon.SetActive(false);
    groups.couponPopUp = &coupon;

#ifdef BELLU_DEV_PANEL
    // Added before PopupsOnTop, so popups are drawn over the developer panel as well.
    AddDeveloperPanel(canvas, groups);
#endif
    // Recorded in the wiring as the other Add functions do with theirs, for parts built later.
    wiring.groupChange = &groups;
    PopupsOnTop(wiring);
    return groups;
}

// Positions count from 1. The window supplies images 1 and 2, the package icon is 3, the two bars
// are 4 and 5 and the three slots 6 to 8, so the first reward frame is 9.
engine::Template ShopAlbumPopupTemplate() {
    // texts 1 group name, 2 group description, 3 package description, 4 price, 5..7 reward counts;
    // images 3 package icon, 9/10, 11/12, 13/14 frame and icon of rewards 1..3; buttons 1 close,
    // 2 buy, 3 close, 4..6 reward tooltips
    return {"ShopAlbumPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = Window(root, {640, 900}, false);
                ui::AddPicture(w, "PackageIcon", "", {0, 200}, {200, 200});
                ui::AddPicture(w, "TitleBar", "UI/Common/Title_BG", {0, 380}, {600, 70});
                ui::AddPicture(w, "DescBG", "UI/Common/Desc_BG", {0, 60}, {600, 80});
                // The three slots are added together, ahead of the frames and icons. Moving a slot
                // into the reward loop would break the pairs that start at image 9.
                ui::AddPicture(w, "RewardBG1", "UI/Common/Slot_BG", {-190, -120}, {150, 150});
                ui::AddPicture(w, "RewardBG2", "UI/Common/Slot_BG", {0, -120}, {150, 150});
                ui::AddPicture(w, "RewardBG3", "UI/Common/Slot_BG", {190, -120}, {150, 150});
                // Adding frame and icon in turn gives reward i the images 9 + 2i and 10 + 2i: for
                // the third reward, i = 2, these are 13 and 14.
                for (int i = 0; i < 3; ++i) {
                    // Gives -190, 0 and 190, the centres of the slots above.
                    const float x = -190.0f + 190.0f * float(i);
                    const std::string n = std::to_string(i + 1);
                    ui::AddPicture(w, ("Reward" + n + "Frame").c_str(),
                                   "Icon/ItemBorder/ITemBox_Common_PopUp_F", {x, -120}, {130, 130});
                    ui::AddPicture(w, ("Reward" + n + "Icon").c_str(), "", {x, -120}, {100, 100});
                }
                Label(w, "GroupNameTx", "", {0, 380}, {560, 60});
                Label(w, "GroupDescTx", "", {0, 320}, {560, 50});
                Label(w, "PackageDescTx", "", {0, 60}, {560, 70});
                Label(w, "PriceTx", "", {0, -330}, {300, 50});
                // Each count sits 40 right of and 60 below its slot's centre: -190 + 40 is -150,
                // and -120 - 60 is -180.
                Label(w, "Reward1CountTx", "", {-150, -180}, {70, 40});
                Label(w, "Reward2CountTx", "", {40, -180}, {70, 40});
                Label(w, "Reward3CountTx", "", {230, -180}, {70, 40});
                Control(w, "CloseButton", nullptr, {280, 400}, {60, 60});
                // Its caption follows the seven labels as text 8, so the wording set here does not
                // disturb the reward counts.
                Control(w, "BuyButton", "구매", {0, -400});
                Control(w, "BackButton", nullptr, {-280, 400}, {60, 60});
                // Added last, these become buttons 4 to 6, and their images come after the reward
                // pairs. They have the slots' position and size, so the whole slot responds to a
                // tap.
                for (int i = 0; i < 3; ++i) {
                    Control(w, ("Reward" + std::to_string(i + 1) + "TipButton").c_str(), nullptr,
                            {-190.0f + 190.0f * float(i), -120}, {150, 150});
                }
            }};
}

// Independent of the other Add functions: it reads no wiring field that they fill. It puts nothing
// on the canvas, so there is no group to order and PopupsOnTop is not called.
AlbumPackageOffer& AddAlbumPackageOffer(engine::Scene& scene, RewardsWiring& wiring) {
    auto& offer = scene.CreateObject("AlbumPackageOffer").Add<AlbumPackageOffer>();
    offer.shopAlbumPref = ShopAlbumPopupTemplate();
    // The same layout as the exit and deletion popups, so the positions listed at
    // ConfirmPopupTemplate hold for the shop confirmation too.
    offer.confirmPref = ConfirmPopupTemplate("ShopConfirmPopUp");
    offer.alarmParent = &wiring.PopupParent();
    offer.effectSoundManager = wiring.effectSoundManager;
    offer.optionManager = wiring.optionManager;
    offer.toolTipManager = wiring.toolTip;
    offer.dbList = wiring.dbList;
    offer.shop = wiring.shop;
    if (wiring.retry != nullptr) offer.RegisterRetry(*wiring.retry);
    wiring.albumOffer = &offer;
    return offer;
}

}  // namespace home
