#pragma once
// What other rooms call in the album-stage room (the schedule map). AlbumActivityManager is the
// real one.
#include "game/SharedKeys.h"
#include "platform/backend.h"
#include "platform/engine.h"

class StageServices {
  public:
    virtual ~StageServices() = default;
    // The map's counters, story buttons and stage map.
    virtual void StagePointCheck() = 0;
    virtual void StoryViewManager() = 0;
    virtual void StageViewManager() = 0;
    // Continues the tutorial at the stage step, given the player's ProducerInform rows.
    virtual void StageInformSetting(const backend::Reply& producerRows) = 0;
    // Stops the map's camera zoom-and-pan; the camera stays where it is.
    virtual void CorStop() = 0;
    // Stops the map's action-point countdown (the tutorial's way back home).
    virtual void ActionTimeCorStop() = 0;
    // Opens the popup of the first stage in the map's list.
    virtual void Stage1View() = 0;
    // Starts the chosen stage; a started stage leaves "ScTutoCheck" 1 for the tutorial.
    virtual void StageStartReady() = 0;
};
