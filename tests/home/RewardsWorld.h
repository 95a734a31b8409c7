#pragma once
// A signed-in new player on the shipped content, with the mirror keys a grant writes on (the row
// keys of `ResourceInform` and `ContentInform` and their counts), and an optional home scene.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "home/MainInformRewards.h"
#include "home/PostTBList.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "scenes/MainScene.h"
#include "support/Accounts.h"
#include "support/World.h"

namespace home_test {

class RewardsWorld {
  public:
    // `build` makes "Scene_Main"; none: the game's home scene.
    explicit RewardsWorld(std::function<void(engine::Scene&)> build = scenes::BuildMainScene) {
        support::WorldOptions wo;
        wo.scenes = [build](engine::Engine& e) {
            e.RegisterScene("Scene_Main", [build](engine::Scene& scene) {
                if (build) build(scene);
            });
            e.RegisterScene("LoginStart", [](engine::Scene&) {});
        };
        world = std::make_unique<support::World>(wo);
        ok = support::NewPlayer(*world);
        MirrorRow("ResourceInform", "ResourceIndate", true);
        MirrorRow("ContentInform", "ContentIndate", false);
        Store().SetInt("Heart", int(Int("ContentInform", "Heart")));
        Store().SetInt("StoryKeyCount", int(Int("ContentInform", "StoryKey")));
        // past the first-run tutorial, whose canvas would take every tap
        Store().SetInt("TutoStep", 8);
    }

    void Load() {
        world->Load("Scene_Main");
        world->Frames(1);
    }
    template <class T>
    T& Get() {
        for (std::size_t i = 0; i < world->Engine().CurrentScene().RootCount(); ++i)
            if (T* t = world->Engine().CurrentScene().Root(i).GetInChildren<T>()) return *t;
        throw std::logic_error("no such component in the scene");
    }
    MainInformRewards& Rewards() { return Get<MainInformRewards>(); }
    PostTBList& Mail() { return Get<PostTBList>(); }

    // An own mail row expiring `seconds` after the service's now.
    std::string OwnMail(const std::string& item, int count, int seconds) {
        const auto at = std::chrono::time_point_cast<std::chrono::milliseconds>(
            Service().Now() + std::chrono::seconds(seconds));
        backend::Reply r = world->Client().InsertSync(
            "PostInform", {{"TitleData", "선물"},
                           {"ItemID", item},
                           {"ItemTime", culture::FormatStamp(culture::FromUtc(at))},
                           {"Content", "선물입니다"},
                           {"Count", count}});
        return backend::ReadText(r.GetBody()["inDate"]).value_or("");
    }
    // Runs frames until no claim, grant or list read is pending.
    void Settle(int frames = 20) { world->Frames(frames); }
    support::World& W() { return *world; }
    engine::LocalStore& Store() { return world->Store(); }
    backend::EmbeddedService& Service() { return world->Service(); }

    // The first row's number cell of a table.
    std::int64_t Int(const std::string& table, const std::string& column) {
        auto rows = world->Rows(table);
        return rows.empty() ? -1 : backend::IntOf(rows[0], column, -1);
    }
    std::size_t Count(const std::string& table) { return world->Rows(table).size(); }
    std::size_t Logs(const std::string& type, const std::string& target = "") {
        std::size_t n = 0;
        for (const auto& row : Service().LogRows(type))
            if (target.empty() || backend::TextOf(row, "Target") == target) ++n;
        return n;
    }

    std::unique_ptr<support::World> world;
    bool ok = false;

  private:
    void MirrorRow(const std::string& table, const std::string& key, bool counts) {
        auto rows = world->Rows(table);
        if (rows.empty()) return;
        Store().SetText(key, backend::InDateOf(rows[0]));
        if (!counts) return;
        for (auto it = rows[0].begin(); it != rows[0].end(); ++it) {
            if (auto n = backend::ReadInt(it.value()); n && it.key() != "inDate")
                Store().SetInt(it.key(), int(*n));
        }
    }
};

}  // namespace home_test
