#pragma once
// What other rooms call in the story room. Until it is built, StoryServicesStandIn records each
// call and plays the one story the home scene cannot do without: the prologue of a new player,
// reduced to its nickname input.
#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "ui/ServiceCalls.h"
#include "ui/UiKit.h"

class StoryServices {
  public:
    virtual ~StoryServices() = default;
    // The hidden daily note's set-up at the home scene's start.
    virtual void UlmoNoteSet() = 0;
    // Plays the mini story whose row IDs start with idKey (table at "StoryTableKey").
    virtual void SubStoryMini(std::string idKey) = 0;
    // Starts the full story player from "StoryKey", "StoryTableKey", "SkipCheck", "ReCallCheck".
    virtual void StartSet() = 0;
    // Plays the story under `storyKey`; at its end the player returns where "ReCallCheck" says.
    virtual void DelaySet(const std::string& storyKey) = 0;
};

class StoryServicesStandIn : public engine::Behaviour, public StoryServices {
  public:
    static constexpr const char* kPrologue = "Dialogue_P01_S000";

    // The prologue's screen, wired by the home scene: the story group with its nickname input,
    // its message line, and the touch target it covers.
    engine::SceneObject* storyGroup = nullptr;
    engine::SceneObject* speechTarget = nullptr;
    engine::InputField* nicknameInput = nullptr;
    engine::Text* messageTx = nullptr;
    // What the end of the prologue calls, in order: the member panel, its information tab, the
    // chat ticker, the tutorial.
    std::function<void()> characterInform, chInformBu, chatSet, tutoSetting;
    // The "Stage" return: back to the schedule map (set by the scene).
    std::function<void()> stageReturn;

    void UlmoNoteSet() override { ui::ServiceCalls::Record("UlmoStoryManager.UlmoNoteSet"); }
    void SubStoryMini(std::string idKey) override {
        ui::ServiceCalls::Record("AlbumStoryManager.SubStoryMini", {std::move(idKey)});
    }
    // Records the call; a frame later the story ends with its return.
    void StartSet() override {
        ui::ServiceCalls::Record("Live2DStorys.StartSet", {engine::Store().GetText("StoryKey")});
        StartTask(EndNextFrame());
    }
    // Records the call; a frame later the story ends with its return.
    void DelaySet(const std::string& storyKey) override {
        ui::ServiceCalls::Record("Live2DStorys.DelaySet", {storyKey});
        StartTask(EndNextFrame());
    }

    // Runs before the home view's start, which deletes "StoryKey" with its first reaction. The
    // prologue plays where the scene gave it its screen.
    void Start() override {
        if (!storyGroup || engine::Store().GetText("StoryKey") != kPrologue) return;
        StartSet();
        playing_ = true;
        ui::SetActive(storyGroup, true);
        ui::SetActive(speechTarget, false);
    }

    bool ProloguePlaying() const { return playing_; }

    // The confirm of the nickname input: two characters at least, then the prologue ends.
    void NicknameConfirm() {
        if (!playing_) return;
        const std::string name =
            nicknameInput ? ui::TrimCopy(nicknameInput->Text(), ui::Spaces::Unicode) : "";
        if (culture::CodePointLength(name) < 2) {
            if (messageTx) messageTx->text = "닉네임은 두 글자 이상 입력해 주세요.";
            return;
        }
        engine::LocalStore& store = engine::Store();
        store.SetText("UserNickName", name);
        const std::string indate = store.GetText("PlayUserIndate");
        if (!indate.empty() && backend::HasCurrent()) {
            backend::Current().Send(
                Life(), backend::Write::Update("ProducerInform", indate, {{"UserNickName", name}}),
                [](const backend::Reply& reply) {
                    if (!reply.IsSuccess())
                        engine::Log("prologue: the nickname was not saved: ", reply.Describe());
                });
        }
        store.DeleteKey("FirstLogin");
        store.DeleteKey("StoryKey");
        playing_ = false;
        ui::SetActive(storyGroup, false);
        ui::ServiceCalls::Record("Live2DStorys.PrologueEnd", {name});
        for (const auto* call : {&characterInform, &chInformBu, &chatSet, &tutoSetting})
            if (*call) (*call)();
    }

  private:
    engine::Task EndNextFrame() {
        co_await engine::NextFrame();
        if (engine::Store().GetText("ReCallCheck") != "Stage") co_return;
        engine::Store().DeleteKey("ReCallCheck");
        if (stageReturn) stageReturn();
    }

    bool playing_ = false;
};
