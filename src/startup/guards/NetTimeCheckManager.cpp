/*
 * Counts five minutes down in one-second waits, then asks the service for its status. A failed or
 * unreadable answer and a status of 0 each start a new countdown, while another value leads to the
 * popup and ends the polling. The popup's first button and the back key both load the title scene.
 */
#include "startup/guards/NetTimeCheckManager.h"

#include "platform/backend.h"
#include "startup/loading/LodingState.h"
#include "ui/UiKit.h"

void NetTimeCheckManager::Start() { countdown_ = StartTask(NetStatusManager(5, 0)); }

engine::Task NetTimeCheckManager::NetStatusManager(int minValue, int secValue) {
    co_await engine::NextFrame{};
    for (;;) {
        secValue -= 1;
        // Borrows a minute: 5:00 becomes 4:59 on the first pass. The pass after 0:00 reaches
        // minute -1, so the check runs after 300 waits.
        if (secValue == -1) {
            secValue = 59;
            minValue -= 1;
        }
        if (minValue == -1) {
            // The check itself decides whether a new countdown starts; this task ends either way.
            NetPipeCheck();
            co_return;
        }
        co_await engine::WaitSeconds{1};
    }
}

void NetTimeCheckManager::NetPipeCheck() {
    ++queries_;
    const backend::Reply reply = backend::Current().GetServerStatusSync();
    engine::Log("server status: ", reply.Describe(), " ", reply.GetBody().dump());
    const backend::Json* cell = backend::Column(reply.GetBody(), "serverStatus");
    const std::optional<std::int64_t> status = cell ? backend::ReadInt(*cell) : std::nullopt;
    if (!reply.IsSuccess() || !status) {
        // No answer is not a report of trouble: keep watching.
        countdown_ = StartTask(NetStatusManager(5, 0));
        return;
    }
    if (*status == 0) {
        countdown_ = StartTask(NetStatusManager(5, 0));
        return;
    }
    if (!gameOutPref || gameOutObjPopUp) return;
    engine::SceneObject& popup = engine::Instantiate(gameOutPref, gameOutParent);
    ui::ShowPopup(popup);
    gameOutObjPopUp = &popup;
    const auto buttons = popup.GetAllInChildren<engine::Button>();
    if (!buttons.empty()) buttons[0]->OnClick().Add([this] { OutReSetting(); });
}

void NetTimeCheckManager::Update() {
    // The engine's back key stands for both Escape and Backspace.
    if (gameOutObjPopUp && engine::BackPressedThisFrame()) OutReSetting();
}

void NetTimeCheckManager::OutReSetting() { LodingState::LoadScene("LoginStart"); }
