#pragma once
// What other rooms call in the collection room: the album, the costume room and the book.
#include <string>

#include "game/SharedKeys.h"
#include "platform/engine.h"

class CollectionServices {
  public:
    virtual ~CollectionServices() = default;
    // Rebuilds the costume room's list for "CurrentCharacter", "PartKey" and "SetNum".
    virtual void CostumeIni() = 0;
    // Rebuilds the costume book for "CurrentCharacter" and "CollType".
    virtual void LoadData() = 0;
    // Opens the photo-card album tab.
    virtual void PhotoIni() = 0;
    // Levels up the selected card ("TargetPhotoID") by 1 or 10 levels.
    virtual void LevelUpBu(int lvTypeCount) = 0;
    // Closes the fan-level-up view.
    virtual void FanUpDown() = 0;
};
