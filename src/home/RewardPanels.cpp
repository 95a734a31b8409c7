#include "home/RewardPanels.h"

#include "home/MainInformRewards.h"
#include "home/PostTBList.h"

namespace home_panels {

using engine::Vec2;

engine::Text& Label(engine::SceneObject& parent, const char* name, const char* text, Vec2 pos,
                    Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    auto& t = o.Add<engine::Text>(text);
    t.color = engine::Color::Black();
    t.raycastTarget = false;
    return t;
}

engine::Image& Picture(engine::SceneObject& parent, const char* name, const char* sprite, Vec2 pos,
                       Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    auto& image = o.Add<engine::Image>(sprite);
    image.raycastTarget = false;
    return image;
}

// A button with an image and, when given, a caption (a text after the image).
engine::Button& Control(engine::SceneObject& parent, const char* name, const char* caption,
                        Vec2 pos, Vec2 size = {220, 90}) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    o.Add<engine::Image>("UI/Common/Btn_Common");
    auto& b = o.Add<engine::Button>();
    if (caption != nullptr) Label(o, "Caption", caption, {0, 0}, {size.x - 20, size.y - 10});
    return b;
}

// A dimmed full-screen backdrop that keeps taps from what lies beneath (image 0), and a window
// on it (image 1).
engine::SceneObject& Window(engine::SceneObject& root, Vec2 size, bool backdropCloses) {
    root.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    root.Add<engine::Image>("").color = engine::Color::Black(0.6f);
    if (backdropCloses) root.Add<engine::Button>();
    engine::SceneObject& window = root.AddChild("Window");
    window.Add<engine::Rect>(Vec2{0, 0}, size);
    window.Add<engine::Image>("UI/Common/PopUp_BG");
    return window;
}

}  // namespace home_panels

using namespace home_panels;
using engine::Vec2;

engine::Template RewardPopupTemplate() {
    // images 2 frame, 3 icon; texts 0 name, 1 count, 2 description, 3 title, 4 OK caption;
    // buttons 0 the backdrop, 1 OK
    return {"RewardPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = Window(root, {560, 560}, true);
                Picture(w, "Frame", "Icon/ItemBorder/ITemBox_Common_PopUp_F", {0, 110}, {170, 170});
                Picture(w, "Icon", "", {0, 110}, {130, 130});
                Label(w, "NameTx", "", {0, -10}, {500, 50});
                Label(w, "CountTx", "", {60, 40}, {120, 40});
                Label(w, "DescTx", "", {0, -90}, {500, 90});
                Label(w, "TitleTx", "", {0, 240}, {500, 50});
                Control(w, "OkButton", "", {0, -210});
            }};
}

namespace {

engine::Template PostCellTemplate() {
    return {"PostCell", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{620, 140});
                root.Add<engine::Image>("UI/Common/List_BG").raycastTarget = false;
                auto& cell = root.Add<PostView>();
                cell.postRewardBGIcon = &Picture(
                    root, "Frame", "Icon/ItemBorder/ITemBox_Common_PopUp_F", {-240, 0}, {110, 110});
                cell.postRewardIcon = &Picture(root, "Icon", "", {-240, 0}, {90, 90});
                cell.itemCountTx = &Label(root, "CountTx", "", {-200, -40}, {80, 30});
                cell.postTitleTx = &Label(root, "TitleTx", "", {0, 25}, {300, 40});
                cell.postTimeTx = &Label(root, "TimeTx", "", {0, -25}, {300, 40});
                Control(root, "ClaimButton", "받기", {220, 0}, {140, 80}).OnClick().Add([&cell] {
                    cell.PostDetailView();
                });
            }};
}

// A vertical list on its scroll view inside `parent`: viewport = its own Rect.
template <class List>
List& AddList(engine::SceneObject& parent, const char* name, Vec2 pos, Vec2 size,
              engine::Template cell) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size).raycastTarget = true;
    o.Add<engine::Mask>();
    auto& scroll = o.Add<engine::ScrollView>();
    engine::SceneObject& content = o.AddChild("Content");
    auto& contentRect = content.Add<engine::Rect>(Vec2{0, 0}, size);
    scroll.content = &content;
    scroll.contentOrigin = contentRect.position;
    List& list = o.Add<List>();
    list.cellTemplate = std::move(cell);
    list.cellBase = &engine::Instantiate(list.cellTemplate, &content);
    list.cellBase->SetActive(false);
    return list;
}

}  // namespace

MainInformRewards& AddMailBox(engine::Scene& scene, RewardsWiring& wiring) {
    engine::SceneObject& canvas = *wiring.canvas;
    auto& rewards = scene.CreateObject("MainInformRewards").Add<MainInformRewards>();
    rewards.rewardPref = RewardPopupTemplate();
    rewards.rewardParent = &wiring.PopupParent();
    rewards.giftNoti = wiring.giftNoti;
    rewards.tabChNotiObj = wiring.tabChNotiObj;
    rewards.gemTx = wiring.gemTx;
    rewards.effectSoundManager = wiring.effectSoundManager;
    if (wiring.retry != nullptr) rewards.RegisterRetry(*wiring.retry);

    engine::SceneObject& group = canvas.AddChild("PostGroupList");
    group.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    group.Add<engine::Image>("").color = engine::Color::Black(0.6f);
    Label(group, "PostTitleTx", "우편함", {0, 520}, {400, 60});
    auto& count = Label(group, "PostCountTx", "", {220, 520}, {200, 50});
    auto& list = AddList<PostTBList>(group, "PostList", {0, 0}, {640, 900}, PostCellTemplate());
    list.Object().Add<engine::Animator>().AddClip("Open", 0.25);
    list.postCountTx = &count;
    list.mainInformManager = &rewards;
    Control(group, "ReceiveAllButton", "모두 받기", {-130, -540}).OnClick().Add([&list] {
        list.PostAllReceive();
    });
    Control(group, "PostCloseButton", "닫기", {130, -540}).OnClick().Add([&rewards] {
        rewards.PostListDown();
    });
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
    rewards.questPanel = &quest;

    // the home menu's mail button opens the box
    if (engine::SceneObject* mail = canvas.Find("HomeMenu/PostBu")) {
        if (auto* button = mail->Get<engine::Button>())
            button->OnClick().Add([&rewards] { rewards.PostListView(); });
    }
    wiring.rewards = &rewards;
    wiring.postList = &list;
    return rewards;
}
