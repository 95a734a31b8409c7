#include "DemoScene.h"

#include <string>

namespace demo {

namespace {
using namespace engine;

Text& Label(SceneObject& parent, const char* name, std::string text, Vec2 pos) {
    auto& o = parent.AddChild(name);
    o.Add<Rect>(pos, Vec2{600, 60});
    auto& t = o.Add<Text>(std::move(text));
    t.raycastTarget = false;
    return t;
}

SceneObject& ButtonAt(SceneObject& parent, const char* name, const char* caption, Vec2 pos) {
    auto& o = parent.AddChild(name);
    o.Add<Rect>(pos, Vec2{240, 80});
    o.Add<Image>("UI/Btn");
    o.Add<Button>();
    Label(o, "Caption", caption, {0, 0});
    return o;
}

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

    void Start() override { StartTask(ReadyCor()); }
    void Update() override {
        if (BackPressedThisFrame() && popup) {
            popup->Destroy();
            popup.Reset();
        }
    }
    Text* lockTx = nullptr;
    Text* burstTx = nullptr;
    void MailBu() { Store().SetInt("MailCount", Store().GetInt("MailCount") + 1); }
    void LockBu() { lockTx->text = "우편은 잠겨 있습니다"; }
    void BurstBu() { StartTask(BurstCor()); }
    void CountBu() {
        int n = Store().GetInt("DemoCount") + 1;
        Store().SetInt("DemoCount", n);
        countTx->text = "눌린 횟수 " + std::to_string(n);
    }
    void OpenBu() {
        if (popup) return;
        SceneObject& p = Instantiate(PopupTemplate(), canvas);
        p.Find("OkButton")->Get<Button>()->OnClick().Add([this] {
            popup->Destroy();
            popup.Reset();
        });
        popup = &p;
    }

  private:
    // a text that changes on four frames running, as a reply and its follow-ups do
    Task BurstCor() {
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
}  // namespace

void BuildDemoScene(Scene& scene) {
    auto& canvas = scene.CreateObject("Canvas");
    canvas.Add<Rect>(Vec2{kScreenWidth / 2, kScreenHeight / 2}, Vec2{kScreenWidth, kScreenHeight});
    canvas.Add<Canvas>();
    auto& page = canvas.AddChild("Page");
    page.Add<Rect>(Vec2{0, 0}, Vec2{kScreenWidth, kScreenHeight});
    auto& m = page.Add<DemoManager>();
    m.canvas = &canvas;
    Label(page, "TitleTx", "벨루 데모", {0, 500});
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
    dot.Add<Rect>(Vec2{110, 30}, Vec2{20, 20});
    dot.Add<Text>("●").raycastTarget = false;
    auto& lock = page.AddChild("MailLock");
    lock.Add<Rect>(Vec2{-200, -300}, Vec2{240, 80});
    lock.Add<Image>().color = Color::Black(0.8f);
    lock.Add<Button>().OnClick().Add([&m] { m.LockBu(); });
    Label(lock, "Caption", "잠김", {0, 0});
    m.lockTx = &Label(page, "LockTx", "", {0, -580});

    // two controls with one label, rich text, and a text that changes on frames running
    ButtonAt(page, "ShowA", "보기", {200, -300});
    ButtonAt(page, "ShowB", "보기", {200, -400});
    Label(page, "NoticeTx", "<color=#ff6060>알림</color><br>오늘은 <size=28>공연</size> 날",
          {0, 580});
    ButtonAt(page, "BurstButton", "연속", {-200, -400}).Get<Button>()->OnClick().Add([&m] {
        m.BurstBu();
    });
    m.burstTx = &Label(page, "BurstTx", "", {0, -480});
}

}  // namespace demo
