#pragma once
// What other rooms call in the gifts room; the room's GiftRoom implements it.
#include "game/SharedKeys.h"
#include "platform/engine.h"

class GiftServices {
  public:
    virtual ~GiftServices() = default;
    // Reloads the gift inventory list and the daily give count (after a gift result).
    virtual void LoadData() = 0;
    // Opens the gift box popup.
    virtual void GiftOpenPopUp() = 0;
    // Opens one gift box; a gift ID in "GiftKeyData" is what the box yields (then deleted).
    virtual void OneOpenBu() = 0;
    // Closes the box result.
    virtual void ConfirmCancel() = 0;
    // Gives the selected gift to the current member without dragging.
    virtual void GiftGiveBu() = 0;
    // Plays the started producer task's reaction of member "TaskChNum"; at its end the task
    // panel shows again and is set up anew.
    virtual void Live2DSet() = 0;
};
