#pragma once
// What the home controller asks of the top bar's information and point components and of the
// tutorial. The home scene wires the real components in once they join it; until then the
// stand-in records each call in the one call log.
#include <string>

#include "game/SharedKeys.h"
#include "platform/engine.h"
#include "ui/ServiceCalls.h"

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

class HomeInformStandIn : public engine::Behaviour, public HomeInform {
  public:
    void ChInformUI(int num) override {
        ui::ServiceCalls::Record("MainInformManager.ChInformUI", {std::to_string(num)});
    }
    void ChInformBu() override { ui::ServiceCalls::Record("MainInformManager.ChInformBu"); }
    void ProfilView(int num) override {
        ui::ServiceCalls::Record("MainInformManager.ProfilView", {std::to_string(num)});
    }
    void ProfilDown() override { ui::ServiceCalls::Record("MainInformManager.ProfilDown"); }
    void UserInformUIManager() override {
        ui::ServiceCalls::Record("MainInformManager.UserInformUIManager");
    }
    void ResourcesSetting() override {
        ui::ServiceCalls::Record("MainPointManage.ResourcesSetting");
    }
    void PointIniCheck() override { ui::ServiceCalls::Record("MainPointManage.PointIniCheck"); }
    void TutoSetting() override {
        ui::ServiceCalls::Record("TutorialManager.TutoSetting",
                                 {std::to_string(keys::TutoStep.Get())});
    }
};
