#pragma once
// What the home controller asks of the top bar's information and point components and of the
// tutorial; the home room's TopBarInform implements it.
#include <string>

#include "game/SharedKeys.h"
#include "platform/engine.h"

class HomeInform {
  public:
    virtual ~HomeInform() = default;
    // Member panel: its texts for a member, its information tab, the profile, closing it.
    virtual void ChInformUI(int num) = 0;
    virtual void ChInformBu() = 0;
    virtual void ProfilView(int num) = 0;
    virtual void ProfilDown() = 0;
    // Top bar counters, the gem count, the action points.
    virtual void UserInformUIManager() = 0;
    virtual void ResourcesSetting() = 0;
    virtual void PointIniCheck() = 0;
    // The tutorial at the stored "TutoStep".
    virtual void TutoSetting() = 0;
};
