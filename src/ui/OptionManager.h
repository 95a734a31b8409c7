// Headline banners of a scene: a text by ID, the story-key notice and the popularity figure.
// Each fades out over two seconds of game time; a new message restarts its banner.
#pragma once

#include <string>

#include "platform/engine.h"
#include "ui/CSVReader.h"

class NotiManager;

class OptionManager : public engine::Behaviour {
  public:
    // Wired by the scene builder.
    engine::SceneObject* headLineBG = nullptr;
    engine::SceneObject* keyHeadLineBG = nullptr;
    engine::SceneObject* popHeadLineBG = nullptr;
    engine::Text* headLineTx = nullptr;
    engine::Text* keyHeadLineTx = nullptr;
    engine::Text* popHeadLineTx = nullptr;
    engine::Image* decoImg = nullptr;
    NotiManager* notiManager = nullptr;

    // Read on the first message, kept for the manager's life.
    CSVTable textUIData;

    engine::TaskHandle systemCor;
    engine::TaskHandle keySystemCor;
    engine::TaskHandle popSystemCor;

    // Shows the text of a text ID in the message banner; an ID without a row keeps the banner's
    // previous text and still shows it.
    void HeadLineSet(const std::string& headLineKey);
    // Shows "스토리 열쇠 <StoryKeyCount>(+1)획득" and refreshes the story badges.
    void KeyHeadLineSet();
    // Shows the local "LockPopPoint" in digit groups.
    void PopHeadLineSet();

    engine::Task SystemMss();
    engine::Task KeySystemMss();
    engine::Task PopSystemMss();

  private:
    engine::Task Fade(engine::SceneObject* banner, engine::Text* text, engine::Color textColor,
                      engine::Image* deco);
};
