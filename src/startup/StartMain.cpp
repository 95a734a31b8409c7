/*
 * Shows the title image and passes a press on to the login only once 2.5 seconds have gone by.
 */
#include "startup/StartMain.h"

#include "startup/CGooglePlayerServiceManager.h"

void StartMain::Start() {
    manager_ = Object().Get<CGooglePlayerServiceManager>();
    viewCheck = false;
    StartTask(FirstImage());
}

engine::Task StartMain::FirstImage() {
    if (firstImage) firstImage->SetActive(true);
    co_await engine::WaitSeconds{1};
    co_await engine::WaitSeconds{1.5};
    viewCheck = true;
}

void StartMain::Update() {
    const bool down = engine::Current().PointerPressedThisFrame();
    // Earlier presses are dropped, not remembered.
    if (down && viewCheck && manager_) manager_->OnGooglePlayLoginButtonClick();
    wasDown_ = down;
}
