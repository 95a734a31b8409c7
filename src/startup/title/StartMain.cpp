/*
 * Start finds the manager on its own object and launches the task that opens the gate Update tests
 * each frame.
 */
#include "startup/title/StartMain.h"

#include "startup/title/CGooglePlayerServiceManager.h"

void StartMain::Start() {
    manager_ = Object().Get<CGooglePlayerServiceManager>();
    viewCheck = false;
    RunTask(FirstImage());
}

engine::Task StartMain::FirstImage() {
    if (firstImage) firstImage->SetActive(true);
    co_await engine::WaitSeconds{1};
    co_await engine::WaitSeconds{1.5};
    viewCheck = true;
}

void StartMain::Update() {
    // The position is not looked at, so a press on a button counts too.
    if (viewCheck && manager_ && engine::Current().PointerPressedThisFrame())
        manager_->OnGooglePlayLoginButtonClick();
}
