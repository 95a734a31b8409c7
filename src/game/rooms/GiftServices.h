#pragma once
// What other rooms call in the gifts room. Until it is built, GiftServicesStandIn records each
// call and applies only what its callers rely on.
#include "game/SharedKeys.h"
#include "platform/engine.h"
#include "ui/ServiceCalls.h"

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

class GiftServicesStandIn : public engine::Behaviour, public GiftServices {
  public:
    void LoadData() override { ui::ServiceCalls::Record("GiftTBList.LoadData"); }
    void GiftOpenPopUp() override { ui::ServiceCalls::Record("GiftOpenManager.GiftOpenPopUp"); }
    void OneOpenBu() override {
        // The tutorial relies on the fixed gift being taken.
        ui::ServiceCalls::Record("GiftOpenManager.OneOpenBu", {keys::GiftKeyData.Get()});
        keys::GiftKeyData.Delete();
    }
    void ConfirmCancel() override { ui::ServiceCalls::Record("GiftOpenManager.ConfirmCancel"); }
    void GiftGiveBu() override { ui::ServiceCalls::Record("MainGiftDraggable.GiftGiveBu"); }
    void Live2DSet() override { ui::ServiceCalls::Record("GiftLive2D.Live2DSet"); }
};
