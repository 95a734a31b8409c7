#pragma once
// The hidden daily note: from stage 8 on, a small note icon waits once a game day on one of the
// five producer screens (a spot drawn at random and kept until the note is read). Finding it
// counts the note once on the service, marks today's note found until the next 05:00 and offers
// the note whose unlock level is the new count; the note view plays its voice and music.
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class EffectSoundManager;
class NetworkReconnectManager;

class UlmoStoryManager : public engine::Behaviour {
  public:
    // Spot keys, by draw.
    static constexpr const char* kSpots[5] = {"UlmoSpawner_PdTask", "UlmoSpawner_PdDormitory",
                                              "UlmoSpawner_PdSchedule", "UlmoSpawner_PdTraining",
                                              "UlmoSpawner_PdFandom"};

    // Scene references.
    std::vector<engine::SceneObject*> ulmoList;  // the five spawners, in draw order
    engine::Template ulmoPref, miniStoryPref, ulmoStoryPref;
    engine::SceneObject* prefParent = nullptr;
    engine::AudioSource* auSource = nullptr;     // the note's voice
    engine::AudioSource* bgmAuSource = nullptr;  // the scene's music
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* net = nullptr;

    engine::Handle<engine::SceneObject> ulmoPopObj, miniStoryObj, ulmoStoryObj;

    void RegisterRetries(NetworkReconnectManager& retry);

    void UlmoNoteSet();
    void UlmoNotePlay();
    void MiniStoryBu();
    void MiniStoryEnd();
    void UlmoNotManager(const backend::Reply& reply);
    void Update() override;

  private:
    void ShowIcon();
    void SendFound(backend::Write write);
    void Offer(int count);
    void PlayHomeTrack();
    int DrawSpot();

    std::optional<std::mt19937_64> spotRng_;
    CSVTable storyData_, noteData_, soundData_;
};
