#include "startup/title/LoginStartScene.h"

#include "startup/retry/NetworkReconnectManager.h"
#include "startup/retry/SystemDownManager.h"
#include "startup/title/LoginManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/PopupTemplates.h"
#include "ui/UiKit.h"

namespace title {

namespace {

using engine::Vec2;

engine::Toggle& ToggleAt(engine::SceneObject& parent, const char* name, const char* caption,
                         Vec2 pos) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, Vec2{80, 80});
    o.Add<engine::Image>("UI/Common/Toggle_Box");
    auto& t = o.Add<engine::Toggle>();
    ui::AddLabel(o, "Caption", caption, {250, 0}, {400, 80});
    return t;
}

}  // namespace

void BuildLoginStartScene(engine::Scene& scene) {
    engine::SceneObject& canvas = ui::AddCanvas(scene);
    const Vec2 full{engine::kScreenWidth, engine::kScreenHeight};

    // Title page: the image fades in, the call-to-touch text blinks; a tap starts the version
    // check.
    engine::SceneObject& main =
        ui::AddPanel(canvas, "MainImg", {0, 0}, full, "UI/Title/Title_Main");
    auto& mainImg = *main.Get<engine::Image>();
    mainImg.color = engine::Color::White(0);
    engine::SceneObject& touch = canvas.AddChild("TouchStart");
    touch.Add<engine::Rect>(Vec2{0, 0}, full);
    auto& touchButton = touch.Add<engine::Button>();
    auto& touchTx = ui::AddLabel(touch, "TouchTx", "화면을 터치해 주세요", {0, -420}, {600, 60});
    touchTx.color = engine::Color::Black(0);

    // Spinner and status line.
    engine::SceneObject& lodingBG =
        ui::AddPanel(canvas, "LodingBG", {0, 0}, full, "UI/Title/Loding_BG");
    lodingBG.Get<engine::Image>()->color = engine::Color::Black(0.4f);
    lodingBG.Get<engine::Image>()->raycastTarget = true;  // keeps taps off the title while it turns
    engine::SceneObject& lodingDeco =
        ui::AddPanel(lodingBG, "LodingDeco", {0, 0}, {120, 120}, "UI/Title/Loding_Deco");
    auto& lodingTx = ui::AddLabel(lodingBG, "LodingTx", "", {0, -120}, {600, 60});
    lodingBG.SetActive(false);

    // Login choice.
    engine::SceneObject& choice =
        ui::AddPanel(canvas, "LoginChois", {0, -300}, {640, 300}, "UI/Title/LoginChois_BG");
    auto& guestButton = ui::AddButton(choice, "GuestButton", "게스트 로그인", {0, 60}, {260, 90});
    auto& googleButton =
        ui::AddButton(choice, "GoogleButton", "Google 로그인", {0, -60}, {260, 90});
    choice.SetActive(false);

    // Consent panel.
    engine::SceneObject& policy =
        ui::AddPanel(canvas, "PolicyGroup", {0, 0}, {680, 900}, "UI/Title/Policy_BG");
    policy.Get<engine::Image>()->raycastTarget = true;
    ui::AddLabel(policy, "TitleTx", "서비스 이용 동의", {0, 380}, {600, 60});
    auto& policyTo1 = ToggleAt(policy, "PolicyToggle1", "이용약관 동의", {-250, 160});
    auto& terms = ui::AddButton(policy, "TermsButton", "보기", {250, 160}, {120, 70});
    auto& policyTo2 = ToggleAt(policy, "PolicyToggle2", "개인정보 처리방침 동의", {-250, 40});
    auto& privacy = ui::AddButton(policy, "PrivacyButton", "보기", {250, 40}, {120, 70});
    auto& allAgree = ui::AddButton(policy, "AllAgreeButton", "모두 동의", {0, -140}, {260, 90});
    auto& agree = ui::AddButton(policy, "AgreeButton", "확인", {0, -300}, {260, 90});
    policy.SetActive(false);

    // Update popup.
    engine::SceneObject& version =
        ui::AddPanel(canvas, "VersionCheck", {0, 0}, {600, 420}, "UI/Common/PopUp_BG");
    version.Get<engine::Image>()->raycastTarget = true;
    ui::AddLabel(version, "TitleTx", "업데이트", {0, 160}, {560, 60});
    ui::AddLabel(version, "MessageTx", "새 버전이 있습니다.<br>업데이트 후 이용해 주세요.", {0, 40},
                 {560, 160});
    auto& updateButton = ui::AddButton(version, "UpdateButton", "업데이트", {130, -140});
    auto& quitButton = ui::AddButton(version, "QuitButton", "종료", {-130, -140});
    version.SetActive(false);

    engine::SceneObject& gameOutParent = ui::AddPopupParent(canvas, "GameOutParent");
    engine::SceneObject& popups = ui::AddPopupParent(canvas);

    // Headline banner.
    engine::SceneObject& headLine =
        ui::AddPanel(canvas, "HeadLineBG", {0, 420}, {640, 90}, "UI/Common/HeadLine_BG");
    auto& headLineTx = ui::AddLabel(headLine, "HeadLineTx", "", {0, 0}, {620, 80});
    headLine.SetActive(false);

    // Managers.
    auto& option = scene.CreateObject("OptionManager").Add<OptionManager>();
    option.headLineBG = &headLine;
    option.headLineTx = &headLineTx;

    engine::SceneObject& sounds = scene.CreateObject("EffectSoundManager");
    auto& effect = sounds.Add<EffectSoundManager>();
    effect.effAudio = &sounds.Add<engine::AudioSource>();

    auto& net = retry::AddReconnectManager(scene, popups);

    auto& exit = scene.CreateObject("StartSystemDownManager").Add<StartSystemDownManager>();
    exit.exitPref = ui::ExitPopupTemplate();
    exit.exitParent = &popups;
    exit.effectSoundManager = &effect;

    auto& login = scene.CreateObject("LoginManager").Add<LoginManager>();
    login.mainImg = &mainImg;
    login.touchTx = &touchTx;
    login.lodingTx = &lodingTx;
    login.versionCheckObj = &version;
    login.gameOutPref = ui::GameOutPopupTemplate();
    login.gameOutParent = &gameOutParent;
    login.lodingBG = &lodingBG;
    login.lodingDeco = &lodingDeco;
    login.loginChoisObj = &choice;
    login.policyGroup = &policy;
    login.infoPref = ui::InfoPopupTemplate();
    login.prefParent = &popups;
    login.auSource = &scene.CreateObject("TitleMusic").Add<engine::AudioSource>();
    login.policyTo1 = &policyTo1;
    login.policyTo2 = &policyTo2;
    login.optionManager = &option;
    login.netReconnectManager = &net;
    login.effectSoundManager = &effect;
    login.RegisterRetrySteps(net);

    LoginManager* lm = &login;
    touchButton.OnClick().Add([lm] { lm->VersionCheckManager(); });
    guestButton.OnClick().Add([lm] { lm->LoginChois(); });
    googleButton.OnClick().Add([lm] { lm->StartMainBu(); });
    terms.OnClick().Add([lm] { lm->PolicyBu1(); });
    privacy.OnClick().Add([lm] { lm->PolicyBu2(); });
    allAgree.OnClick().Add([lm] { lm->AllAgreeBu(); });
    agree.OnClick().Add([lm] { lm->AgreeBu(); });
    updateButton.OnClick().Add([lm] { lm->VersionCheckConfirm(); });
    quitButton.OnClick().Add([lm] { lm->GameStop(); });
}

}  // namespace title
