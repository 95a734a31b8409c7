#pragma once
// The episode panel's header: the opened group's title, picture and part number.
#include <string>

#include "platform/engine.h"
#include "ui/CSVReader.h"

class StageTBList;

class StageList : public engine::Behaviour {
  public:
    engine::SceneObject* titleBGObj = nullptr;
    engine::Image* stageTitleImg = nullptr;
    engine::SceneObject* decoImg = nullptr;
    engine::Text* stageTitle = nullptr;
    engine::Text* partNum = nullptr;
    StageTBList* stageTBList = nullptr;  // the list on the same panel

    CSVTable stageGroupData;
    std::string titleText, backgroundImg, subTitleText;

    void Start() override;
    // The header again, then the list: run each time a group is opened.
    void DataSetting();

  private:
    void Header();
};
