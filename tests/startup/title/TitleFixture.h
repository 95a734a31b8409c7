#pragma once
// A world with the title scene's stand-ins (credential storage and Play Games profile in a fresh
// data folder) and the moves a player makes on the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "game/PlayerTables.h"
#include "startup/title/StartupPlatform.h"
#include "support/World.h"

class TitleTest : public ::testing::Test {
  protected:
    void SetUp() override { Make({}); }
    void TearDown() override { world_.reset(); }

    void Make(support::WorldOptions options) {
        world_.reset();
        world_ = std::make_unique<support::World>(std::move(options));
    }

    support::World& W() { return *world_; }
    StartupStandIns& StandIns() { return world_->StandIns(); }
    engine::LocalStore& Store() { return world_->Store(); }

    // The title up to its page (status check, consent panel when needed).
    void Start() {
        W().Load("LoginStart");
        W().Frames(5);
    }
    void Consent() {
        EXPECT_TRUE(W().Tap("Canvas/PolicyGroup/AllAgreeButton"));
        EXPECT_TRUE(W().Tap("Canvas/PolicyGroup/AgreeButton"));
    }
    // A tap on the title page: the version check, then the stored guest or the login choice.
    void TouchTitle() {
        EXPECT_TRUE(W().Tap("Canvas/TouchStart"));
        W().Frames(4);
    }
    void TapGuest() { EXPECT_TRUE(W().Tap("Canvas/LoginChois/GuestButton")); }
    bool ReachLoading() { return W().RunUntilScene("LoadingScene", 2000); }

    // Rows per player table of the signed-in account.
    std::map<std::string, int> RowCounts() {
        std::map<std::string, int> counts;
        for (const auto& t : PlayerTables::All()) {
            if (t.columns.empty()) continue;
            counts[std::string(t.name)] = static_cast<int>(W().Rows(std::string(t.name)).size());
        }
        return counts;
    }
    static std::map<std::string, int> NewPlayerCounts() {
        std::map<std::string, int> counts;
        for (const auto& t : PlayerTables::All()) {
            if (!t.columns.empty()) counts[std::string(t.name)] = t.newPlayerRows;
        }
        return counts;
    }

    std::string RetryPopupText() {
        return W().TextOf("Canvas/PopupParent/InfoPopUp/Window/MessageTx");
    }

  private:
    std::unique_ptr<support::World> world_;
};
