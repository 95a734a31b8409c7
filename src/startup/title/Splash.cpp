/*
 * Builds the splash scene in code: one canvas holds the image, buttons, nickname popup, version
 * text and popup parent, and separate objects carry the components that act on them. The
 * components get raw pointers to those scene objects, and the button handlers capture components
 * and objects by reference, so each must live as long as the buttons that use it. StartMain and
 * CGooglePlayerServiceManager sit on the same object because StartMain looks the manager up on its
 * own object when it starts.
 */
#include "startup/title/Splash.h"

#include <string>

#include "startup/title/BuildSettings.h"
#include "startup/title/CGooglePlayerServiceManager.h"
#include "startup/title/CVersionCheckMgr.h"
#include "startup/title/PlayGamesPlatform.h"
#include "startup/title/PlayGamesRecords.h"
#include "startup/title/StartMain.h"

using engine::SceneObject;
using engine::Vec2;

namespace {

SceneObject& AddButton(SceneObject& parent, const std::string& name, Vec2 at,
                       const std::string& label) {
    SceneObject& b = parent.AddChild(name);
    b.Add<engine::Rect>(at, Vec2{240, 80});
    b.Add<engine::Image>();
    b.Add<engine::Button>();
    // The label does not take raycasts, so a press on the text is left to the button itself.
    b.AddChild("Label").Add<engine::Text>(label).raycastTarget = false;
    return b;
}

// Returns a recipe, not an object: the lambda fills the root it is given, so every popup made from
// it has its own confirm handler.
engine::Template UpdatePopup() {
    return {"VersionUpdatePopup", [](SceneObject& root) {
                root.SetName("VersionUpdatePopup");
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{720, 1280});
                root.Add<engine::Image>();
                root.AddChild("Message").Add<engine::Text>(
                    "새 버전이 나왔습니다. 스토어에서 업데이트해 주세요.");
                SceneObject& ok = AddButton(root, "ConfirmButton", Vec2{0, -300}, "확인");
                // Holding root by reference works because the button is a descendant of the popup
                // it destroys.
                ok.Get<engine::Button>()->OnClick().Add([&root] { root.Destroy(); });
            }};
}

}  // namespace

namespace title {

void BuildSplash(engine::Scene& scene, PlayGamesPlatform* games, PlayGamesRecords* records,
                 const BuildSettings& settings) {
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.Add<engine::Rect>(Vec2{360, 640}, Vec2{720, 1280});

    SceneObject& image = canvas.AddChild("SplashImage");
    image.Add<engine::Rect>(Vec2{0, 200}, Vec2{600, 400});
    image.Add<engine::Image>("UI/Splash").raycastTarget = false;
    // Starts hidden; StartMain shows it through firstImage.
    image.SetActive(false);

    SceneObject& splash = scene.CreateObject("Splash");
    auto& start = splash.Add<StartMain>();
    start.firstImage = &image;
    auto& demo = splash.Add<CGooglePlayerServiceManager>();
    demo.platform = games;
    demo.records = records;
    // Setting names count from 1 and the array from 0: index 0 takes PlayGamesAchievement1 and
    // index 4 takes PlayGamesAchievement5.
    for (int i = 0; i < 5; ++i)
        demo.achievementIds[i] = settings.Get("PlayGamesAchievement" + std::to_string(i + 1));
    demo.leaderboardId = settings.Get("PlayGamesLeaderboard");

    AddButton(canvas, "ClickButton", Vec2{0, -100}, "클릭")
        .Get<engine::Button>()
        ->OnClick()
        .Add([&demo] { demo.OnClickButtonClick(); });
    AddButton(canvas, "AchievementButton", Vec2{-130, -220}, "업적")
        .Get<engine::Button>()
        ->OnClick()
        .Add([&demo] { demo.OnGooglePlayAchievementUI(); });
    AddButton(canvas, "LeaderboardButton", Vec2{130, -220}, "순위표")
        .Get<engine::Button>()
        ->OnClick()
        .Add([&demo] { demo.OnGooglePlayLeaderBoardUI(); });

    SceneObject& nick = canvas.AddChild("NickNamePopup");
    nick.Add<engine::Rect>(Vec2{0, 380}, Vec2{600, 300});
    nick.Add<engine::Image>();
    nick.AddChild("Message").Add<engine::Text>("닉네임을 정해 주세요.");
    AddButton(nick, "CloseButton", Vec2{0, -100}, "닫기")
        .Get<engine::Button>()
        ->OnClick()
        .Add([&nick] { nick.SetActive(false); });
    // Starts hidden. The close button hides the popup and does not destroy it, so the pointer
    // given to demo stays valid after a close.
    nick.SetActive(false);
    demo.popUpNickName = &nick;

    SceneObject& versionText = canvas.AddChild("VersionText");
    versionText.Add<engine::Rect>(Vec2{0, -450}, Vec2{600, 60});
    auto& text = versionText.Add<engine::Text>();
    text.raycastTarget = false;
    SceneObject& popups = canvas.AddChild("PopupParent");
    popups.Add<engine::Rect>(Vec2{0, 0}, Vec2{720, 1280});

    auto& check = scene.CreateObject("VersionCheckManager").Add<CVersionCheckMgr>();
    check.url = settings.Get(BuildSettings::StorePage);
    check.pageFile = settings.Get("StorePageFile");
    check._textVersion = &text;
    check._transformPopup = &popups;
    check._popupVersionCheckerPrefab = UpdatePopup();
    AddButton(canvas, "VersionCheckButton", Vec2{0, -340}, "버전 확인")
        .Get<engine::Button>()
        ->OnClick()
        .Add([&check] { check.Call_PlayStoreVersionCheck(); });
}

}  // namespace title
