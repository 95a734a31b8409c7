/*
 * Builds two scenes in code, a page of plain controls and a play page of drags, a list, covers and
 * popups. Each builder makes the canvas, adds a manager behaviour to the page, then hangs labels
 * and buttons on it and fills the manager's pointers, which its updates, tasks and button
 * callbacks use. Many results are kept as integer counters in the local store; the play manager
 * polls one of them there instead of being called by the dragged object. kPlayLabels is a CSV text
 * that refers to objects and sprites of the play scene by name.
 */
#include "DemoScene.h"

#include <cmath>
#include <string>

namespace demo {

namespace {
using namespace engine;

// Hits pass through the text, so a caption leaves its button clickable. The Rect is 600 by 60
// whatever the text; callers that need less resize it through Object().
Text& Label(SceneObject& parent, const char* name, std::string text, Vec2 pos) {
    auto& o = parent.AddChild(name);
    o.Add<Rect>(pos, Vec2{600, 60});
    auto& t = o.Add<Text>(std::move(text));
    t.raycastTarget = false;
    return t;
}

// A null caption makes a button without any words, as PanelBu is.
SceneObject& ButtonAt(SceneObject& parent, const char* name, const char* caption, Vec2 pos) {
    auto& o = parent.AddChild(name);
    o.Add<Rect>(pos, Vec2{240, 80});
    o.Add<Image>("UI/Btn");
    o.Add<Button>();
    if (caption) Label(o, "Caption", caption, {0, 0});
    return o;
}

// The second member is a builder that fills the root of a new popup. OpenBu looks the button up by
// the name OkButton, so the two must agree.
Template PopupTemplate() {
    return {"NoticePopUp", [](SceneObject& root) {
                root.Add<Rect>(Vec2{0, 0}, Vec2{kScreenWidth, kScreenHeight});
                root.Add<Image>().color = Color::Black(0.5f);
                Label(root, "Message", "공지\n뒤로 가기로 닫습니다", {0, 100});
                ButtonAt(root, "OkButton", "확인", {0, -100});
            }};
}

// The scene's controller: wires the controls and closes the popup on the back key.
class DemoManager : public Behaviour {
  public:
    Text* countTx = nullptr;
    Text* timerTx = nullptr;
    SceneObject* canvas = nullptr;
    Handle<SceneObject> popup;

    void Start() override { RunTask(ReadyCor()); }
    void Update() override {
        // The handle is tested first, so the back key does nothing while no popup is open; Reset
        // after Destroy makes OpenBu willing to open the next one.
        if (BackPressedThisFrame() && popup) {
            popup->Destroy();
            popup.Reset();
        }
    }
    Text* lockTx = nullptr;
    Text* burstTx = nullptr;
    void MailBu() { Store().SetInt("MailCount", Store().GetInt("MailCount") + 1); }
    void LockBu() { lockTx->text = "우편은 잠겨 있습니다"; }
    void BurstBu() { RunTask(BurstCor()); }
    void CountBu() {
        // The number lives in the store, not in the manager, so a scene built later can show it
        // again.
        int n = Store().GetInt("DemoCount") + 1;
        Store().SetInt("DemoCount", n);
        countTx->text = "눌린 횟수 " + std::to_string(n);
    }
    void OpenBu() {
        // One popup at a time: a second press while it is open is ignored.
        if (popup) return;
        SceneObject& p = Instantiate(PopupTemplate(), canvas);
        // The callback goes through the member popup when clicked, not through the local p, so it
        // can be wired before the member is set below.
        p.Find("OkButton")->Get<Button>()->OnClick().Add([this] {
            popup->Destroy();
            popup.Reset();
        });
        popup = &p;
    }

  private:
    // a text that changes on four frames running, as a reply and its follow-ups do
    Task BurstCor() {
        // Shows steps 1 to 4, one in each frame, giving way to the engine after each text.
        for (int i = 1; i <= 4; ++i) {
            burstTx->text = "단계 " + std::to_string(i);
            co_await NextFrame();
        }
    }
    Task ReadyCor() {
        co_await WaitSeconds(1.0);
        timerTx->text = "준비 완료";
    }
};
// Adds one to a stored counter. The key is the only link between the control that counts and
// whoever reads the result.
void Count(const char* key) { Store().SetInt(key, Store().GetInt(key) + 1); }

// Given when lifted above the middle of the screen; a sideways move does nothing.
class Gift : public Behaviour, public DragBeginHandler, public DragHandler, public DragEndHandler {
  public:
    bool lifting = false;
    void OnDragBegin(const PointerEvent& e) override {
        // Decided once, when the drag begins: vertical travel must exceed sideways travel. From
        // (100, 100) to (105, 112) is 12 against 5 and lifts; equal travel doesn't.
        lifting =
            std::abs(e.position.y - e.pressPosition.y) > std::abs(e.position.x - e.pressPosition.x);
    }
    void OnDrag(const PointerEvent&) override {}
    void OnDragEnd(const PointerEvent& e) override {
        // Both conditions count at release: a lift let go at exactly half the height, or a
        // sideways drag that ends higher up, gives nothing.
        if (lifting && e.position.y > kScreenHeight / 2) Count("Given");
    }
};

class Basket : public Behaviour, public DropHandler {
  public:
    void OnDrop(const PointerEvent& e) override {
        // The gift is known by its object name, so renaming that object in BuildPlayScene would
        // stop the drops from counting. A drop without a dragged object is ignored.
        if (e.dragged && e.dragged->Name() == "Gift") Count("Dropped");
    }
};

// A swipe pad: it takes drags, and counts each one that ends.
class Pad : public Behaviour, public DragHandler, public DragEndHandler {
  public:
    void OnDrag(const PointerEvent&) override {}
    void OnDragEnd(const PointerEvent&) override { Count("Released"); }
};

// After the gift, a reaction that goes on at the next touch anywhere (no control takes it).
class PlayManager : public Behaviour {
  public:
    Text* tickerTx = nullptr;
    Text* toastTx = nullptr;
    Text* reactionTx = nullptr;
    SceneObject* panel = nullptr;
    int ticks = 0;
    void Start() override { RunTask(TickCor()); }
    void Update() override {
        // The touch is tested before a new gift is looked for, and a press in the frame noted in
        // armed_ doesn't clear the reaction. Emptying the text lets each reaction count one touch
        // at most.
        if (!reactionTx->text.empty() && Current().PointerPressedThisFrame() &&
            Time().FrameCount() != armed_) {
            reactionTx->text = "";
            Count("Touched");
        }
        // given_ is the last count seen, so several gifts between two updates give a single
        // reaction.
        if (Store().GetInt("Given") != given_) {
            given_ = Store().GetInt("Given");
            reactionTx->text = "고마워요!";
            armed_ = Time().FrameCount();
        }
    }
    void Toast() { RunTask(ToastCor()); }

  private:
    std::uint64_t armed_ = 0;
    int given_ = 0;
    Task TickCor() {
        while (true) {
            co_await WaitSeconds(2.0);
            // Incremented before it is shown: the label reads 0 as built, and 1 after the first
            // two seconds.
            tickerTx->text = "소식 " + std::to_string(++ticks);
        }
    }
    Task ToastCor() {
        // The text stays for two frames and is then emptied, so whoever wants to see it must look
        // in that time.
        toastTx->text = "저장했어요";
        co_await NextFrame();
        co_await NextFrame();
        toastTx->text = "";
    }
};

}  // namespace

// Adjacent literals join into one string, so each row needs its own line end or it would run into
// the next. Rows have three fields, the last often empty. GoldTx stands both bare and under
// TopBar, as two separate rows.
const char* const kPlayLabels =
    "Name,Label,Kind\n"
    "Icon/Coin,코인,sprite\n"
    "Icon/Lock,잠김,mark\n"
    "GuideHand,,pointer\n"
    "ItemList,항목 목록,\n"
    "Gift/CountTx,×{},\n"
    "Pad,놓는 곳,\n"
    "Basket,바구니,\n"
    "PanelBu,{PanelNameTx|판넬},\n"
    "GoldTx,금,\n"
    "TopBar/GoldTx,골드,\n"
    "TopBar/StarTx,별,\n"
    "PickBu,{TitleTx},prefix\n"
    "WeekBu,주간 순위,prefix\n"
    "Icon/Pass,성장 패스,sprite\n";

void BuildPlayScene(Scene& scene) {
    auto& canvas = scene.CreateObject("Canvas");
    canvas.Add<Rect>(Vec2{kScreenWidth / 2, kScreenHeight / 2}, Vec2{kScreenWidth, kScreenHeight});
    canvas.Add<Canvas>();
    auto& page = canvas.AddChild("Page");
    page.Add<Rect>(Vec2{0, 0}, Vec2{kScreenWidth, kScreenHeight});
    // The manager's Update reads reactionTx and its ticker task writes tickerTx without a test, so
    // both are set right away.
    auto& m = page.Add<PlayManager>();
    m.tickerTx = &Label(page, "TickerTx", "소식 0", {0, 580});
    m.reactionTx = &Label(page, "ReactionTx", "", {0, 520});

    // a list of eight, four rows in view
    auto& list = page.AddChild("ItemList");
    list.Add<Rect>(Vec2{-200, 200}, Vec2{240, 280}).raycastTarget = true;
    list.Add<Mask>();
    auto& content = list.AddChild("Content");
    // The content is 840 high in a view of 280. Centred at -280 its top lies at -280 + 420 = 140,
    // the top edge of the view. Row 1 at 385 then shows at 105 and row 4 at 175 shows at -105,
    // while row 5 falls to -175, out of view.
    content.Add<Rect>(Vec2{0, -280}, Vec2{240, 840});
    for (int i = 1; i <= 8; ++i)
        ButtonAt(content, ("Item" + std::to_string(i)).c_str(),
                 ("항목 " + std::to_string(i)).c_str(), {0, 455.0f - 70 * i})
            .Get<Button>()
            ->OnClick()
            .Add([] { Count("Picked"); });
    // ButtonAt makes buttons 80 high, which would overlap at a step of 70; at 60 they leave a gap
    // of 10.
    for (int i = 1; i <= 8; ++i) content.Child(i - 1).Get<Rect>()->size = {220, 60};
    auto& sv = list.Add<ScrollView>();
    sv.content = &content;
    // The same offset as the content's Rect above; the two must change together.
    sv.contentOrigin = {0, -280};
    sv.SetNormalizedPositionWithoutNotify({0, 1});

    auto& gift = page.AddChild("Gift");
    gift.Add<Rect>(Vec2{200, -300}, Vec2{140, 140}).raycastTarget = true;
    gift.Add<Gift>();
    // Cut down from the default 600 by 60, so that the label stays inside the gift of 140 by 140.
    Label(gift, "NameTx", "꽃다발", {0, 30}).Object().Get<Rect>()->size = {120, 40};
    Label(gift, "CountTx", "3", {0, -30}).Object().Get<Rect>()->size = {120, 40};
    auto& basket = page.AddChild("Basket");
    // The basket covers 120 to 280 above the middle of the page, so a lifted gift released in it
    // also meets the height condition of Gift.
    basket.Add<Rect>(Vec2{200, 200}, Vec2{160, 160}).raycastTarget = true;
    basket.Add<Basket>();
    auto& pad = page.AddChild("Pad");
    pad.Add<Rect>(Vec2{-200, -300}, Vec2{140, 140}).raycastTarget = true;
    pad.Add<Pad>();
    // a pad under a cover: not the topmost anywhere, so not listed
    auto& hidden = page.AddChild("HiddenPad");
    hidden.Add<Rect>(Vec2{-200, -500}, Vec2{100, 100}).raycastTarget = true;
    hidden.Add<Pad>();
    auto& cover = page.AddChild("Cover");
    // Same centre as HiddenPad and 10 larger on each side, and added after it, so no edge of the
    // pad shows.
    cover.Add<Rect>(Vec2{-200, -500}, Vec2{120, 120});
    cover.Add<Image>("Icon/Cover");

    // a price, a button with a locked picture and no words, a guide's hand on a button
    auto& bar = page.AddChild("TopBar");
    bar.Add<Rect>(Vec2{0, 460}, Vec2{kScreenWidth, 60});
    auto& icon = bar.AddChild("CoinIcon");
    icon.Add<Rect>(Vec2{-300, 0}, Vec2{40, 40});
    icon.Add<Image>("Icon/Coin").raycastTarget = false;
    Label(bar, "PriceTx", "1,200", {-200, 0}).Object().Get<Rect>()->size = {100, 40};
    Label(bar, "GoldTx", "5", {0, 0}).Object().Get<Rect>()->size = {100, 40};
    Label(bar, "StarTx", "7", {100, 0}).Object().Get<Rect>()->size = {100, 40};
    auto& mystery = page.AddChild("MysteryBu");
    mystery.Add<Rect>(Vec2{-200, 0}, Vec2{100, 60});
    mystery.Add<Button>();
    auto& lock = mystery.AddChild("LockImg");
    lock.Add<Rect>(Vec2{0, 0}, Vec2{40, 40});
    lock.Add<Image>("Icon/Lock").raycastTarget = false;
    auto& guide = ButtonAt(page, "GuideBu", "안내", {200, 0});
    auto& hand = guide.AddChild("GuideHand");
    hand.Add<Rect>(Vec2{0, 0}, Vec2{30, 30});
    // The hand lies over the middle of GuideBu, so it must let hits through for the button to be
    // pressed.
    hand.Add<Image>().raycastTarget = false;
    // the guide asks, in a popup over a page that has an OK button of its own
    ButtonAt(page, "ConfirmBu", "확인", {-200, -120}).Get<Button>()->OnClick().Add([] {
        Count("PageOk");
    });
    auto& ask = canvas.AddChild("AskPopUp");
    ask.Add<Rect>(Vec2{0, 0}, Vec2{kScreenWidth, kScreenHeight});
    ask.Add<Image>().color = Color::Black(0.6f);
    // ask is itself a reference, so the capture refers to the scene object, which stays after this
    // function returns.
    ButtonAt(ask, "AskOk", "확인", {0, 0}).Get<Button>()->OnClick().Add([&ask] {
        Count("AskOk");
        ask.SetActive(false);
    });
    // Hidden only after its contents are built; GuideBu opens it and AskOk closes it again.
    ask.SetActive(false);
    guide.Get<Button>()->OnClick().Add([&ask] { ask.SetActive(true); });
    ButtonAt(page, "ToastBu", "저장", {200, -120}).Get<Button>()->OnClick().Add([&m] {
        m.Toast();
    });
    // Set after ToastBu is wired, which is fine as the callback reads the pointer only when
    // clicked.
    m.toastTx = &Label(page, "ToastTx", "", {0, -580});

    // a full-screen panel: what lies under it is not seen
    auto& panel = canvas.AddChild("Panel");
    // Added to the canvas after the page and of full size, so it covers the page once PanelBu
    // activates it.
    panel.Add<Rect>(Vec2{0, 0}, Vec2{kScreenWidth, kScreenHeight});
    panel.Add<Image>("UI/Panel");
    Label(panel, "PanelNameTx", "보관함", {0, 500});
    ButtonAt(panel, "PanelClose", "닫기", {0, -500}).Get<Button>()->OnClick().Add([&panel] {
        panel.SetActive(false);
    });
    panel.SetActive(false);
    m.panel = &panel;
    ButtonAt(page, "PanelBu", nullptr, {200, -200}).Get<Button>()->OnClick().Add([&panel] {
        panel.SetActive(true);
    });

    // two cards whose buttons share a caption, each named by its card's title
    int card = 0;
    for (const char* title : {"장미", "백합"}) {
        const std::string name = "Card" + std::to_string(++card);
        auto& c = page.AddChild(name);
        // The first card lies at -220 - 80 = -300 and the second at -380; at a height of 60 they
        // keep 20 apart.
        c.Add<Rect>(Vec2{0, -220.0f - 80.0f * float(card)}, Vec2{200, 60});
        Label(c, "TitleTx", title, {0, 0}).Object().Get<Rect>()->size = {10, 10};
        auto& pick = ButtonAt(c, "PickBu", "고르기", {0, 0});
        pick.Get<Rect>()->size = {200, 60};
        // name is copied because it is local to this turn of the loop. The counters become
        // PickedCard1 and PickedCard2.
        pick.Get<Button>()->OnClick().Add([name] { Count(("Picked" + name).c_str()); });
    }
    // a caption its label already says; a banner named by its picture; an amount after an icon
    // with the reward's name between them
    auto& week = ButtonAt(page, "WeekBu", "순위", {0, -460});
    week.Get<Rect>()->size = {200, 60};
    week.Get<Button>()->OnClick().Add([] { Count("Week"); });
    auto& pass = ButtonAt(page, "PassCell", "스테이지를 깨면 쌓이는 성장 패스", {60, 380});
    pass.Get<Rect>()->size = {200, 60};
    // Replaces the common button sprite with the one kPlayLabels lists, which ties the cell to its
    // label row.
    pass.Get<Image>()->sprite = "Icon/Pass";
    pass.Get<Button>()->OnClick().Add([] { Count("Pass"); });
    auto& reward = page.AddChild("Reward");
    reward.Add<Rect>(Vec2{0, -540}, Vec2{200, 40});
    auto& rewardIcon = reward.AddChild("Icon");
    rewardIcon.Add<Rect>(Vec2{-60, 0}, Vec2{30, 30});
    // The same sprite as the coin in TopBar, so one label row serves both pictures.
    rewardIcon.Add<Image>("Icon/Coin").raycastTarget = false;
    Label(reward, "NameTx", "상자", {0, 0}).Object().Get<Rect>()->size = {60, 30};
    Label(reward, "CountTx", "300", {60, 0}).Object().Get<Rect>()->size = {60, 30};
}

void BuildDemoScene(Scene& scene) {
    auto& canvas = scene.CreateObject("Canvas");
    canvas.Add<Rect>(Vec2{kScreenWidth / 2, kScreenHeight / 2}, Vec2{kScreenWidth, kScreenHeight});
    canvas.Add<Canvas>();
    auto& page = canvas.AddChild("Page");
    page.Add<Rect>(Vec2{0, 0}, Vec2{kScreenWidth, kScreenHeight});
    auto& m = page.Add<DemoManager>();
    m.canvas = &canvas;
    Label(page, "TitleTx", "벨루 데모", {0, 500});
    // Starts from the stored number, in the same wording CountBu uses, so the label reads alike
    // before and after a press.
    m.countTx = &Label(page, "CountTx", "눌린 횟수 " + std::to_string(Store().GetInt("DemoCount")),
                       {0, 400});
    m.timerTx = &Label(page, "TimerTx", "기다리는 중", {0, 300});
    ButtonAt(page, "CountButton", "누르기", {0, 200}).Get<Button>()->OnClick().Add([&m] {
        m.CountBu();
    });
    ButtonAt(page, "OpenButton", "공지 열기", {0, 100}).Get<Button>()->OnClick().Add([&m] {
        m.OpenBu();
    });
    ButtonAt(page, "QuitButton", "종료", {0, -500}).Get<Button>()->OnClick().Add([] { Quit(); });
    auto& t = page.AddChild("SoundToggle");
    t.Add<Rect>(Vec2{0, 0}, Vec2{80, 80});
    t.Add<Toggle>(true);
    Label(t, "Caption", "소리", {200, 0});
    auto& s = page.AddChild("BgmSlider");
    s.Add<Rect>(Vec2{0, -100}, Vec2{400, 40});
    s.Add<Slider>(0.0f, 1.0f, 1.0f);
    auto& in = page.AddChild("NickInput");
    in.Add<Rect>(Vec2{0, -200}, Vec2{400, 60});
    in.Add<InputField>().characterLimit = 8;

    // a menu button with a badge dot, and the lock overlay drawn over it
    auto& mail = ButtonAt(page, "MailButton", "우편", {-200, -300});
    mail.Get<Button>()->OnClick().Add([&m] { m.MailBu(); });
    auto& dot = mail.AddChild("MailNoti");
    // The button is 240 by 80, so a dot of 20 centred at (110, 30) fills its top right corner up
    // to (120, 40).
    dot.Add<Rect>(Vec2{110, 30}, Vec2{20, 20});
    dot.Add<Text>("●").raycastTarget = false;
    auto& lock = page.AddChild("MailLock");
    // Position and size repeat those of MailButton, and the overlay is added later, so a press
    // there reaches LockBu instead of MailBu. Moving one means moving the other.
    lock.Add<Rect>(Vec2{-200, -300}, Vec2{240, 80});
    lock.Add<Image>().color = Color::Black(0.8f);
    lock.Add<Button>().OnClick().Add([&m] { m.LockBu(); });
    Label(lock, "Caption", "잠김", {0, 0});
    m.lockTx = &Label(page, "LockTx", "", {0, -580});

    // two controls with one label, rich text, and a text that changes on frames running
    ButtonAt(page, "ShowA", "보기", {200, -300});
    // Told apart from ShowA by object name and position only, as the captions are equal; neither
    // has an action.
    ButtonAt(page, "ShowB", "보기", {200, -400});
    // Colour, size and break tags stand in the raw text, so a reader of this label meets markup
    // among the words.
    Label(page, "NoticeTx", "<color=#ff6060>알림</color><br>오늘은 <size=28>공연</size> 날",
          {0, 580});
    ButtonAt(page, "BurstButton", "연속", {-200, -400}).Get<Button>()->OnClick().Add([&m] {
        m.BurstBu();
    });
    // Empty until BurstButton is pressed; it then keeps the text of step 4.
    m.burstTx = &Label(page, "BurstTx", "", {0, -480});
}

}  // namespace demo
