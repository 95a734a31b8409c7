#pragma once
// The game's own "Scene_Main" for a new player whose rows are on the embedded service and whose
// mirror keys the top bar reads are in the local store, on frames of 1/32 s.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "home/MainInformManager.h"
#include "home/MainPointManage.h"
#include "platform/backend/embedded_service.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "support/Accounts.h"
#include "support/ServiceCalls.h"
#include "support/World.h"

namespace topbar_test {

inline constexpr double kFrame = 1.0 / 32;

class TopBarWorld {
  public:
    explicit TopBarWorld(std::filesystem::path content = {}) {
        support::WorldOptions o;
        o.frameTime = kFrame;
        o.content = std::move(content);
        world = std::make_unique<support::World>(o);
        EXPECT_TRUE(support::NewPlayer(*world));
        EXPECT_TRUE(world->Client().LoadAllChartsSync().IsSuccess());
        content_ = world->Rows("ContentInform").at(0);
        resource_ = world->Rows("ResourceInform").at(0);
        engine::LocalStore& s = Store();
        s.SetText("ContentIndate", backend::InDateOf(content_));
        s.SetText("ResourceIndate", backend::InDateOf(resource_));
        s.SetInt("Coin", 100);
        s.SetInt("Gem", 0);
        s.SetInt("CoinCountCheck", 5);
        s.SetInt("ActionPointCount", 24);
        s.SetInt("PlayUserLevel", 1);
        s.SetText("UserNickName", " 프로듀서 ");
        for (int n = 1; n <= 5; ++n) {
            s.SetInt("ChLvCh" + std::to_string(n), 1);
            s.SetInt("ChTotalUpPopularityCh" + std::to_string(n), 124);  // T = 620
        }
        support::ServiceCalls::Clear();
    }

    // Sets columns of the player's ContentInform row (and mirrors the counts).
    void SetContent(const backend::Json& columns) {
        ASSERT_TRUE(world->Client()
                        .UpdateSync("ContentInform", backend::InDateOf(content_), columns)
                        .IsSuccess());
        for (const char* key : {"CoinCountCheck", "ActionPointCount"})
            if (columns.contains(key)) Store().SetInt(key, columns[key].get<int>());
    }
    std::string StampAgo(std::chrono::seconds ago) {
        auto now = culture::FromUtc(
            std::chrono::time_point_cast<std::chrono::milliseconds>(world->Service().Now()));
        return culture::FormatStamp(culture::AddDuration(now, -ago));
    }

    // The service's count of a quest row.
    int QuestCount(const std::string& questId) {
        for (const auto& row : world->Rows("QuestList"))
            if (backend::TextOf(row, "QuestID") == questId)
                return int(backend::IntOf(row, "QuestCount"));
        return -1;
    }

    // Loads the scene and lets its start and its first reads answer.
    void Load() {
        // past the tutorial's first step, whose member panel would cover the home view
        if (!Store().HasKey("TutoStep")) Store().SetInt("TutoStep", 4);
        world->Load("Scene_Main");
        world->Frames(6);
        Settle();
        inform = world->Find("MainInformManager")->Get<MainInformManager>();
        points = world->Find("MainPointManage")->Get<MainPointManage>();
        net = world->Find("NetworkReconnectManager")->Get<NetworkReconnectManager>();
    }

    // Runs frames until nothing has been waiting for a reply for ten frames in a row (re-runs one
    // frame after a failure included); the send queue's thread gets its moment while it works.
    void Settle() {
        int quiet = 0;
        for (int i = 0; i < 2000 && quiet < 10; ++i) {
            if (world->Client().PendingCallbacks() > 0) {
                quiet = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                ++quiet;
            }
            world->Frames(1);
        }
    }

    backend::Json Content() { return world->Rows("ContentInform").at(0); }
    backend::Json Resource() { return world->Rows("ResourceInform").at(0); }
    std::int64_t ContentInt(const char* c) { return backend::IntOf(Content(), c); }
    std::int64_t Coin() { return backend::IntOf(Resource(), "Coin"); }
    engine::LocalStore& Store() { return world->Store(); }
    std::string Text(const std::string& path) { return world->TextOf(path); }

    std::unique_ptr<support::World> world;
    MainInformManager* inform = nullptr;
    MainPointManage* points = nullptr;
    NetworkReconnectManager* net = nullptr;

  private:
    backend::Json content_, resource_;
};

}  // namespace topbar_test
