/*
 * Builds the title scene in code: first the visible objects under one canvas, then the managers on
 * scene objects of their own, and last the button handlers. The managers receive plain pointers to
 * the objects and to each other, so an object has to exist before the manager that uses it and
 * must stay alive as long as that manager. LoginManager is the centre: it holds the title,
 * spinner, choice, consent and update panels, and each button wired here calls one of its methods.
 * Panels that are not needed at the start are built complete and then switched off.
 */
#include "app/LoginStartScene.h"

#include "app/PopupTemplates.h"
#include "startup/LoginManager.h"
#include "startup/NetworkReconnectManager.h"
#include "startup/SystemDownManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"

namespace {

using engine::Vec2;

// The picture ignores taps by default; a panel that must hold them back turns raycastTarget on
// again after this call.
engine::SceneObject& Panel(engine::SceneObject& parent, const char* name, Vec2 pos, Vec2 size, const char* sprite) {
  engine::SceneObject& o = parent.AddChild(name);
  o.Add<engine::Rect>(pos, size);
  o.Add<engine::Image>(sprite).raycastTarget = false;
  return o;
}

// Text takes no taps either, so a caption does not get in the way of the button it lies on.
engine::Text& Label(engine::SceneObject& parent, const char* name, const char* text, Vec2 pos, Vec2 size) {
  engine::SceneObject& o = parent.AddChild(name);
  o.Add<engine::Rect>(pos, size);
  auto& t = o.Add<engine::Text>(text);
  t.color = engine::Color::Black();
  t.raycastTarget = false;
  return t;
}

// A null caption leaves the label out. The caption is 20 narrower and 10 lower than the button, so
// the default 260 by 90 gives it 240 by 80.
engine::Button& ButtonAt(engine::SceneObject& parent, const char* name, const char* caption, Vec2 pos,
                         Vec2 size = {260, 90}) {
  engine::SceneObject& o = parent.AddChild(name);
  o.Add<engine::Rect>(pos, size);
  o.Add<engine::Image>("UI/Common/Btn_Common");
  auto& b = o.Add<engine::Button>();
  if (caption != nullptr) Label(o, "Caption", caption, {0, 0}, {size.x - 20, size.y - 10});
  return b;
}

engine::Toggle& ToggleAt(engine::SceneObject& parent, const char* name, const char* caption, Vec2 pos) {
  engine::SceneObject& o = parent.AddChild(name);
  o.Add<engine::Rect>(pos, Vec2{80, 80});
  o.Add<engine::Image>("UI/Common/Toggle_Box");
  auto& t = o.Add<engine::Toggle>();
  Label(o, "Caption", caption, {250, 0}, {400, 80});
  return t;
}

}  // namespace

// Nothing is built here: the function returns a name and a recipe that fills whatever root it is
// later given. The recipe captures nothing, so it does not depend on this scene's locals.
engine::Template GameOutPopupTemplate() {
  return {"GameOutPopUp", [](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
            root.Add<engine::Image>("").color = engine::Color::Black(0.6f);
            engine::SceneObject& w = root.AddChild("Window");
            w.Add<engine::Rect>(Vec2{0, 0}, Vec2{600, 420});
            w.Add<engine::Image>("UI/Common/PopUp_BG");
            Label(w, "TitleTx", "서버 점검", {0, 160}, {560, 60});
            Label(w, "MessageTx", "서버 점검 중입니다.<br>잠시 후 다시 접속해 주세요.", {0, 40}, {560, 160});
            ButtonAt(w, "ReloadButton", "다시 연결", {0, -140}, {220, 90});
          }};
}

void BuildLoginStartScene(engine::Scene& scene) {
  engine::SceneObject& canvas = AddCanvas(scene);
  const Vec2 full{engine::kScreenWidth, engine::kScreenHeight};

  // Title page: the image fades in, the call-to-touch text blinks; a tap starts the version check.
  engine::SceneObject& main = Panel(canvas, "MainImg", {0, 0}, full, "UI/Title/Title_Main");
  auto& mainImg = *main.Get<engine::Image>();
  // Alpha 0 hides the image at first, as it does the touch text below; LoginManager gets pointers
  // to both.
  mainImg.color = engine::Color::White(0);
  engine::SceneObject& touch = canvas.AddChild("TouchStart");
  touch.Add<engine::Rect>(Vec2{0, 0}, full);
  // The button's rectangle covers the full screen, so the tap need not hit the text.
  auto& touchButton = touch.Add<engine::Button>();
  auto& touchTx = Label(touch, "TouchTx", "화면을 터치해 주세요", {0, -420}, {600, 60});
  touchTx.color = engine::Color::Black(0);

  // Spinner and status line.
  engine::SceneObject& lodingBG = Panel(canvas, "LodingBG", {0, 0}, full, "UI/Title/Loding_BG");
  lodingBG.Get<engine::Image>()->color = engine::Color::Black(0.4f);
  lodingBG.Get<engine::Image>()->raycastTarget = true;  // keeps taps off the title while it turns
  engine::SceneObject& lodingDeco = Panel(lodingBG, "LodingDeco", {0, 0}, {120, 120}, "UI/Title/Loding_Deco");
  auto& lodingTx = Label(lodingBG, "LodingTx", "", {0, -120}, {600, 60});
  lodingBG.SetActive(false);

  // Login choice.
  engine::SceneObject& choice = Panel(canvas, "LoginChois", {0, -300}, {640, 300}, "UI/Title/LoginChois_BG");
  // The two buttons stand 120 apart and are 90 high, which leaves a gap of 30.
  auto& guestButton = ButtonAt(choice, "GuestButton", "게스트 로그인", {0, 60});
  auto& googleButton = ButtonAt(choice, "GoogleButton", "Google 로그인", {0, -60});
  choice.SetActive(false);

  // Consent panel.
  engine::SceneObject& policy = Panel(canvas, "PolicyGroup", {0, 0}, {680, 900}, "UI/Title/Policy_BG");
  // Panel turned this off; it is on again so that a tap beside the toggles does not reach the
  // title's full-screen button.
  policy.Get<engine::Image>()->raycastTarget = true;
  Label(policy, "TitleTx", "서비스 이용 동의", {0, 380}, {600, 60});
  // The caption sits 250 right of its box, so a toggle at -250 has it at the panel's middle, with
  // the view button at 250 on the other side.
  auto& policyTo1 = ToggleAt(policy, "PolicyToggle1", "이용약관 동의", {-250, 160});
  auto& terms = ButtonAt(policy, "TermsButton", "보기", {250, 160}, {120, 70});
  auto& policyTo2 = ToggleAt(policy, "PolicyToggle2", "개인정보 처리방침 동의", {-250, 40});
  auto& privacy = ButtonAt(policy, "PrivacyButton", "보기", {250, 40}, {120, 70});
  auto& allAgree = ButtonAt(policy, "AllAgreeButton", "모두 동의", {0, -140});
  auto& agree = ButtonAt(policy, "AgreeButton", "확인", {0, -300});
  policy.SetActive(false);

  // Update popup.
  engine::SceneObject& version = Panel(canvas, "VersionCheck", {0, 0}, {600, 420}, "UI/Common/PopUp_BG");
  version.Get<engine::Image>()->raycastTarget = true;
  Label(version, "TitleTx", "업데이트", {0, 160}, {560, 60});
  Label(version, "MessageTx", "새 버전이 있습니다.<br>업데이트 후 이용해 주세요.", {0, 40}, {560, 160});
  // At 130 and -130 with a width of 220, the two buttons keep 40 between them.
  auto& updateButton = ButtonAt(version, "UpdateButton", "업데이트", {130, -140}, {220, 90});
  auto& quitButton = ButtonAt(version, "QuitButton", "종료", {-130, -140}, {220, 90});
  version.SetActive(false);

  engine::SceneObject& gameOutParent = canvas.AddChild("GameOutParent");
  gameOutParent.Add<engine::Rect>(Vec2{0, 0}, full);
  // Shared by the reconnect, exit and login info popups; the server-check popup has the separate
  // parent above.
  engine::SceneObject& popups = canvas.AddChild("PopupParent");
  popups.Add<engine::Rect>(Vec2{0, 0}, full);

  // Headline banner.
  engine::SceneObject& headLine = Panel(canvas, "HeadLineBG", {0, 420}, {640, 90}, "UI/Common/HeadLine_BG");
  auto& headLineTx = Label(headLine, "HeadLineTx", "", {0, 0}, {620, 80});
  headLine.SetActive(false);

  // Managers.
  auto& option = scene.CreateObject("OptionManager").Add<OptionManager>();
  option.headLineBG = &headLine;
  option.headLineTx = &headLineTx;

  engine::SceneObject& sounds = scene.CreateObject("EffectSoundManager");
  auto& effect = sounds.Add<EffectSoundManager>();
  effect.effAudio = &sounds.Add<engine::AudioSource>();

  auto& net = scene.CreateObject("NetworkReconnectManager").Add<NetworkReconnectManager>();
  net.infoPref = InfoPopupTemplate();
  net.prefParent = &popups;

  auto& exit = scene.CreateObject("StartSystemDownManager").Add<StartSystemDownManager>();
  exit.exitPref = ExitPopupTemplate();
  exit.exitParent = &popups;
  // This is why the sound manager is created before the exit manager.
  exit.effectSoundManager = &effect;

  auto& login = scene.CreateObject("LoginManager").Add<LoginManager>();
  login.mainImg = &mainImg;
  login.touchTx = &touchTx;
  login.lodingTx = &lodingTx;
  login.versionCheckObj = &version;
  login.gameOutPref = GameOutPopupTemplate();
  login.gameOutParent = &gameOutParent;
  login.lodingBG = &lodingBG;
  login.lodingDeco = &lodingDeco;
  login.loginChoisObj = &choice;
  login.policyGroup = &policy;
  login.infoPref = InfoPopupTemplate();
  login.prefParent = &popups;
  login.auSource = &scene.CreateObject("TitleMusic").Add<engine::AudioSource>();
  login.policyTo1 = &policyTo1;
  login.policyTo2 = &policyTo2;
  login.optionManager = &option;
  login.netReconnectManager = &net;
  login.effectSoundManager = &effect;
  // Comes after the assignments above, so the steps are registered on a manager whose pointers,
  // net among them, are already set.
  login.RegisterRetrySteps(net);

  // Each handler copies this pointer, because the local names are gone once the function returns.
  LoginManager* lm = &login;
  touchButton.OnClick().Add([lm] { lm->VersionCheckManager(); });
  // The method names do not tell the two logins apart: guest goes to LoginChois, Google to
  // StartMainBu.
  guestButton.OnClick().Add([lm] { lm->LoginChois(); });
  googleButton.OnClick().Add([lm] { lm->StartMainBu(); });
  // The numbers follow the toggles: PolicyBu1 belongs to the terms beside policyTo1, PolicyBu2 to
  // the privacy policy beside policyTo2.
  terms.OnClick().Add([lm] { lm->PolicyBu1(); });
  privacy.OnClick().Add([lm] { lm->PolicyBu2(); });
  allAgree.OnClick().Add([lm] { lm->AllAgreeBu(); });
  agree.OnClick().Add([lm] { lm->AgreeBu(); });
  updateButton.OnClick().Add([lm] { lm->VersionCheckConfirm(); });
  quitButton.OnClick().Add([lm] { lm->GameStop(); });
}
