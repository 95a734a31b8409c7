// The chat ticker at the top of the home screen: a line drawn at random every five seconds of
// game time from the "TableList/DT_ScheduleChat" lines that suit the player's story progress.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "ui/CSVReader.h"

class TopDecoManager : public engine::Behaviour {
  public:
    engine::Text* chatTx = nullptr;
    CSVTable chatData;
    std::vector<std::string> chatTextData;
    engine::TaskHandle chatCor;

    // Rebuilds the line pool for "StoryCount" and restarts the rotation.
    void ChatSet();
    engine::Task ChatCor();

    void Start() override { ChatSet(); }
};
