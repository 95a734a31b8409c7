/*
 * Builds the character view of the home scene in code: a camera, one object carrying both the view
 * and its dialogue component, and, when a canvas is given, the on-screen labels, speech boxes and
 * tap target. The two components are linked to each other and to the caller's wiring by plain
 * pointers before any start hook is added. The boxes and the badge begin hidden.
 */
#include "game/HomeCharacter.h"

#include "game/CharacterDialogue.h"
#include "game/MainLive2D.h"

namespace {

using engine::Vec2;

// Runs the home scene's start of the view.
class HomeCharacterStart : public engine::Behaviour {
  public:
    explicit HomeCharacterStart(MainLive2D& view) : view_(view) {}
    void Start() override { view_.SceneStart(); }

  private:
    MainLive2D& view_;
};

// Labels ignore raycasts, so they don't take taps meant for the controls around them.
engine::Text& Label(engine::SceneObject& parent, const char* name, Vec2 pos, Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    auto& text = o.Add<engine::Text>("");
    text.raycastTarget = false;
    text.color = engine::Color::Black();
    return text;
}

// The box is returned inactive and must be activated before its labels can show. `image` may be
// null when the caller has no use for the background.
engine::SceneObject& Box(engine::SceneObject& parent, const char* name, Vec2 pos, Vec2 size,
                         engine::Image** image) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    auto& bg = o.Add<engine::Image>("Dialogue/TextBox_Dialogue_Belu");
    bg.raycastTarget = false;
    if (image) *image = &bg;
    o.SetActive(false);
    return o;
}

}  // namespace

namespace game {

HomeCharacter AddHomeCharacter(engine::Scene& scene, const HomeCharacterWiring& wiring) {
    engine::SceneObject& cameraObj = scene.CreateObject("LiveCamera");
    auto& camera = cameraObj.Add<engine::Camera>();
    camera.orthographicSize = 6.4f;
    camera.y = -26;

    engine::SceneObject& viewObj = scene.CreateObject("MainLive2D");
    auto& view = viewObj.Add<MainLive2D>();
    auto& dialogue = viewObj.Add<CharacterDialogue>();
    engine::SceneObject& voice = viewObj.AddChild("VoiceSource");
    view.auSource = &voice.Add<engine::AudioSource>();
    view.liveCamera = &camera;
    view.optionManager = wiring.optionManager;
    view.fandomGroup = wiring.fandomGroup;
    view.buttonPanel = wiring.buttonPanel;
    view.chStatusGroup = wiring.chStatusGroup;
    // The link goes both ways: the view reaches its dialogue here, and the dialogue reaches the
    // view through the next line.
    view.characterDialogue = &dialogue;
    dialogue.mainLive2D = &view;
    dialogue.trainingObj = wiring.trainingObj;
    dialogue.scheduleObj = wiring.scheduleObj;

    // Without a canvas the camera, view, dialogue and voice source still exist, but the pointers
    // set in this block keep their initial values, so code using them has to allow for that.
    if (engine::SceneObject* canvas = wiring.canvas) {
        engine::SceneObject& area = canvas->AddChild("Live2DView");
        view.live2dRect =
            &area.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});

        engine::SceneObject& target = area.AddChild("SpeechTarget");
        target.Add<engine::Rect>(Vec2{0, 40}, Vec2{360, 640});
        // The capture refers to the component itself, not to the local name, so it stays valid
        // after this function returns, for as long as the component lives.
        target.Add<engine::Button>().OnClick().Add([&dialogue] { dialogue.SpeechTargetSetting(); });

        view.statusTx = &Label(area, "Live2DStatus", Vec2{0, -600}, Vec2{700, 40});

        engine::SceneObject& small =
            Box(area, "DialogueBG", Vec2{0, -380}, Vec2{640, 160}, nullptr);
        dialogue.dialogueBackground = &small;
        dialogue.dialChNameTx = &Label(small, "ChNameTx", Vec2{-200, 55}, Vec2{200, 40});
        dialogue.dialogueText = &Label(small, "DialogueTx", Vec2{0, -15}, Vec2{600, 100});

        engine::SceneObject& big =
            Box(area, "BigDialogueBG", Vec2{0, -430}, Vec2{700, 300}, &dialogue.dialBG);
        dialogue.bigDialBgObj = &big;
        // View and dialogue share this one box, so activating or hiding it through either affects
        // both.
        view.bigDialObj = &big;
        dialogue.bigDialChNameTx = &Label(big, "BigChNameTx", Vec2{-220, 110}, Vec2{220, 44});
        dialogue.bigDialTx = &Label(big, "BigDialogueTx", Vec2{0, -20}, Vec2{660, 200});

        engine::SceneObject& badge = area.AddChild("GiftNotiIcon");
        badge.Add<engine::Rect>(Vec2{300, 560}, Vec2{30, 30});
        badge.Add<engine::Image>("").raycastTarget = false;
        badge.SetActive(false);
        view.giftNotiIcon = &badge;
    }

    // Added last, so the view is fully wired before SceneStart can run. When the flag is off,
    // nothing here calls SceneStart.
    if (wiring.sceneStart) viewObj.Add<HomeCharacterStart>(view);
    // The returned pointers don't own the components, which belong to the scene object created
    // above.
    return {&view, &dialogue};
}

}  // namespace game
