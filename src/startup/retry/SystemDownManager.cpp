/*
 * Update watches for the back key and opens or closes the exit popup. messageCheck marks the popup
 * as open and exitPopUp refers to the object itself; cancelling resets both, and confirming quits
 * the application. AddSystemDown creates the component and takes its template, parent and sound
 * player from the scene's wiring.
 */
#include "startup/retry/SystemDownManager.h"

#include "ui/CSVReader.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKit.h"

void SystemDownManager::Update() {
    if (!engine::BackPressedThisFrame()) return;
    if (backAnsweredElsewhere && backAnsweredElsewhere()) return;
    if (PopupOpen()) {
        PopUpCancel();
        return;
    }
    messageCheck = true;
    // Reached with a popup only when PopupOpen looks at messageCheck alone, as in
    // StartSystemDownManager. The leftover is destroyed first so that two popups never stack.
    if (exitPopUp) {
        engine::Destroy(exitPopUp);
        exitPopUp = nullptr;
    }
    ExitConfirm();
}

void SystemDownManager::ExitConfirm() {
    if (!exitPref || !exitParent) return;
    // Read afresh for every popup: nothing is kept between popups.
    CSVTable rows = CSVReader::Parse(ui::LoadTextAsset("TableList/DT_Text_UI"));
    exitPopUp = &engine::Instantiate(exitPref, exitParent);
    ui::ShowPopup(*exitPopUp);
    // The position in this list is the index of the text element it fills. An id without a row
    // leaves the template's text.
    const char* ids[] = {"ConfirmPopUp_Common_Title_Text", "System_MSS_6",
                         "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    for (int i = 0; i < 4; ++i)
        if (const CSVRow* row = CSVReader::Find(rows, "ID", ids[i]))
            ui::SetNthText(exitPopUp, i, row->Text("Lang_Ko"));
    // Buttons 0 and 1 both cancel and button 2 quits, so the template has to keep its buttons in
    // this order.
    ui::AddNthButtonAction(exitPopUp, 0, [this] { PopUpCancel(); });
    ui::AddNthButtonAction(exitPopUp, 1, [this] { PopUpCancel(); });
    ui::AddNthButtonAction(exitPopUp, 2, [this] { PopUpConfirm(); });
}

void SystemDownManager::PopUpCancel() {
    PlaySound("CancelPopUp");
    messageCheck = false;
    if (exitPopUp) {
        engine::Destroy(exitPopUp);
        exitPopUp = nullptr;
    }
}

void SystemDownManager::PopUpConfirm() {
    PlaySound("ConfirmPopUp");
    messageCheck = false;
    engine::Quit();
}

void SystemDownManager::PlaySound(const char* id) {
    if (effectSoundManager) effectSoundManager->SoundCheck(id);
}

namespace retry {

SystemDownManager& AddSystemDown(engine::Scene& scene, const ui::SceneWiring& wiring) {
    auto& exit = scene.CreateObject("SystemDownManager").Add<SystemDownManager>();
    exit.exitPref = wiring.exitPopup;
    exit.exitParent = &wiring.PopupParent();
    exit.effectSoundManager = wiring.effectSoundManager;
    return exit;
}

}  // namespace retry
