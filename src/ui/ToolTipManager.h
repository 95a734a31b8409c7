#pragma once
// The reward tooltip: names a reward, describes it and shows its icon in the frame of its grade.
#include <optional>
#include <string>

#include "platform/engine.h"
#include "ui/CSVReader.h"

class EffectSoundManager;

// Frames of a grade 0..3 (F, B, A, S); none for any other grade.
namespace ui {
std::optional<std::string> RewardPopUpFrame(int grade);
std::optional<std::string> RewardListFrame(int grade);
}  // namespace ui

// The reward display rule of "TableList/DT_Reward_Resource": a missing row gives empty texts and
// grade 0; a grade that is no integer gives none.
struct RewardDisplay {
    std::string name;
    std::string description;
    std::string icon;
    int grade = 0;
};
namespace ui {
std::optional<RewardDisplay> FindRewardDisplay(const CSVTable& rows, const std::string& rewardId);
}  // namespace ui

class ToolTipManager : public engine::Behaviour {
  public:
    engine::Template rewardPref;
    engine::SceneObject* rewardParent = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    engine::SceneObject* rewardObjView = nullptr;

    void Update() override;

    void ToolTipSet(const std::string& toolTipKey);
    void RewardPopUpCancel();

  private:
    CSVTable rewardResourcesData;
    CSVTable textUIData;
};
