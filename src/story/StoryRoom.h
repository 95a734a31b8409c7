#pragma once
// What the scene's other rooms call in the story room: the mini stories and the note go to this
// room's managers; a full story goes to the story player.
#include <string>

#include "game/rooms/StoryServices.h"
#include "story/AlbumStoryManager.h"
#include "story/UlmoStoryManager.h"

class StoryRoom : public engine::Behaviour, public StoryServices {
  public:
    StoryServices* player = nullptr;  // the full story player
    AlbumStoryManager* mini = nullptr;
    UlmoStoryManager* note = nullptr;

    void UlmoNoteSet() override {
        if (note) note->UlmoNoteSet();
    }
    void SubStoryMini(std::string idKey) override {
        if (mini) mini->SubStoryMini(std::move(idKey));
    }
    void StartSet() override {
        if (player) player->StartSet();
    }
    void DelaySet(const std::string& storyKey) override {
        if (player) player->DelaySet(storyKey);
    }
};
