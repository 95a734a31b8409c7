/*
 * Opens the reward popup for a key and closes it again. ToolTipSet finds the reward's row, makes
 * the popup from its template, fills texts and images by their position in it, and wires the
 * buttons to RewardPopUpCancel. rewardObjView links the steps: it holds the open popup, Update
 * watches the back key only while it is set, and cancelling clears it.
 */
#include "ui/ToolTipManager.h"

#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKit.h"

namespace ui {

std::optional<std::string> RewardPopUpFrame(int grade) {
    static const char* const frames[] = {
        "Icon/ItemBorder/ITemBox_Common_PopUp_F", "Icon/ItemBorder/ITemBox_Common_PopUp_B",
        "Icon/ItemBorder/ITemBox_Common_PopUp_A", "Icon/ItemBorder/ITemBox_Common_PopUp_S"};
    // The check comes first because grade is table data and indexes an array of four.
    if (grade < 0 || grade > 3) return std::nullopt;
    return frames[grade];
}

std::optional<std::string> RewardListFrame(int grade) {
    static const char* const frames[] = {
        "Icon/ItemBorder/ITemBox_Common_List_F", "Icon/ItemBorder/ITemBox_Common_List_B",
        "Icon/ItemBorder/ITemBox_Common_List_A", "Icon/ItemBorder/ITemBox_Common_List_S"};
    if (grade < 0 || grade > 3) return std::nullopt;
    return frames[grade];
}

std::optional<RewardDisplay> FindRewardDisplay(const CSVTable& rows, const std::string& rewardId) {
    RewardDisplay display;
    const CSVRow* row = CSVReader::Find(rows, "Reward_ID", rewardId);
    // A missing row is no failure: the default display goes back, so the popup still opens, with
    // empty texts and the frame of grade 0.
    if (row == nullptr) return display;
    const auto grade = (*row)["Reward_Grade"].TryInt();
    if (!grade) return std::nullopt;
    display.name = row->Text("Reward_Name_Text");
    display.description = row->Text("Reward_Desc_Text");
    display.icon = row->Text("Reward_Icon");
    display.grade = *grade;
    return display;
}

}  // namespace ui

void ToolTipManager::ToolTipSet(const std::string& toolTipKey) {
    // Both tables are read at first use and kept in the component; later calls reuse them unless
    // they came out empty.
    if (rewardResourcesData.empty())
        rewardResourcesData = CSVReader::Read("TableList/DT_Reward_Resource");
    const std::optional<RewardDisplay> display =
        ui::FindRewardDisplay(rewardResourcesData, toolTipKey);
    if (!display) {
        engine::Log("ToolTipManager: reward " + toolTipKey + " has a grade that is no integer");
        return;
    }
    if (textUIData.empty()) textUIData = CSVReader::Read("TableList/DT_Text_UI");
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("RewardPopUp");

    rewardObjView = ui::MakePopup(rewardPref, rewardParent);
    if (rewardObjView == nullptr) return;
    const auto texts = ui::TextsOf(rewardObjView);
    // A template with fewer texts is filled as far as it goes; the rest is skipped.
    auto setText = [&texts](std::size_t i, const std::string& text) {
        if (i < texts.size()) texts[i]->text = text;
    };
    setText(0, std::string(ui::Trim(display->name, ui::Spaces::Unicode)));
    setText(1, "");
    setText(2, std::string(ui::Trim(display->description, ui::Spaces::Unicode)));
    // Without such a row the template's own title stays, and likewise the button caption below.
    if (auto title = TextLookup::Find(textUIData, "RewardPopUp_Common_Title_Text"))
        setText(3, *title);
    if (auto ok = TextLookup::Find(textUIData, "RewardPopUp_Common_BtnOK_Text")) setText(4, *ok);

    const auto images = ui::ImagesOf(rewardObjView);
    // Grade 4, say, has no frame, so the third image keeps the sprite of the template.
    if (auto frame = ui::RewardPopUpFrame(display->grade); frame && images.size() > 2) {
        images[2]->sprite = *frame;
    }
    if (images.size() > 3) {
        // a missing icon shows none (the resource layer logs it)
        const bool found = !display->icon.empty() && engine::Resources().HasSprite(display->icon);
        images[3]->sprite = found ? display->icon : std::string();
    }

    const auto buttons = ui::ButtonsOf(rewardObjView);
    for (std::size_t i = 0; i < buttons.size() && i < 2; ++i) {
        buttons[i]->OnClick().Add([this] { RewardPopUpCancel(); });
    }
}

void ToolTipManager::RewardPopUpCancel() {
    // Clearing the pointer after Destroy lets a second call pass without effect and stops Update
    // from reacting to the back key.
    if (rewardObjView != nullptr) rewardObjView->Destroy();
    rewardObjView = nullptr;
}

void ToolTipManager::Update() {
    if (rewardObjView != nullptr && ui::BackOrBackspacePressed()) RewardPopUpCancel();
}
