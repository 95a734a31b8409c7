// The dialogue line picker: chooses a member's line for the situation in "SpeechType" and
// "SpeechActionType" from "TableList/DT_Dialogue_Interaction", shows it with her name in the small
// or the large dialogue box, and hands its body motion, face and voice paths to the character
// view through "BodyKey", "FaceKey" and "VoiceKey".
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "ui/CSVReader.h"

class MainLive2D;

class CharacterDialogue : public engine::Behaviour {
  public:
    // Read on first need, then kept.
    CSVTable animSetData, chInformData, speechData;
    // The candidate lines of the last pick.
    std::vector<std::string> chTxData, faceAniData, bodyAniData, voiceAniData;

    // Wired by the scene builder; panels of other rooms may be absent (absent is hidden).
    engine::Text* dialogueText = nullptr;
    engine::Text* dialChNameTx = nullptr;
    engine::Text* bigDialTx = nullptr;
    engine::Text* bigDialChNameTx = nullptr;
    engine::SceneObject* dialogueBackground = nullptr;
    engine::SceneObject* bigDialBgObj = nullptr;
    engine::SceneObject* trainingObj = nullptr;
    engine::SceneObject* scheduleObj = nullptr;
    engine::Image* dialBG = nullptr;
    MainLive2D* mainLive2D = nullptr;

    bool coolCheck = false;
    float timeVal = 0;

    void IniSetting();
    void IniSetting2();
    void FandomIniSetting(int chNum);
    void SpeechTargetSetting();
    void ShopGiftSpeech();

    engine::Task CoolTime();
    engine::Task DialEff();
    engine::Task DialEff2();

  private:
    enum class Picker { Home, Result, Fandom };
    void ReadTables();
    void Pick(Picker picker, int chNum);
    engine::Task Fade(engine::Text* text);

    bool tablesRead_ = false;
};
