#pragma once
// The game's own "Scene_Main" on the shipped content for a player the loading scene brought
// there: a new player's rows on the embedded service, mirrored by the real loading, on frames of
// 1/32 s so that game times add up exactly. The player has a name (no prologue) and is past the
// tutorial's first steps unless the options say otherwise.

#include <filesystem>
#include <memory>
#include <string>

#include "game/CharacterDialogue.h"
#include "game/MainLive2D.h"
#include "support/Accounts.h"
#include "support/ServiceCalls.h"
#include "support/World.h"

namespace home_test {

struct SceneOptions {
    std::string nickname = "테스터";  // empty: the new player's "N", so the prologue plays
    int tutoStep = 4;
    bool firstLogin = false;
    int lastStageCount = -1;  // the player's cleared stages; below 0: a new player's
};

class HomeScene {
  public:
    static constexpr double kFrame = 1.0 / 32;

    // `content`: a content folder of the test's own (empty: the shipped one).
    explicit HomeScene(SceneOptions options = {}, std::filesystem::path content = {})
        : options_(std::move(options)) {
        support::WorldOptions wo;
        wo.frameTime = kFrame;
        wo.content = std::move(content);
        world = std::make_unique<support::World>(wo);
        support::ServiceCalls::Clear();
    }

    // Creates the player, sets the producer row up and runs the loading into the home scene.
    bool Load() {
        support::World& w = *world;
        if (!support::NewPlayer(w)) return false;
        const auto rows = w.Rows("ProducerInform");
        if (rows.empty()) return false;
        backend::Json columns = {{"TutoStep", options_.tutoStep}};
        if (!options_.nickname.empty()) columns["UserNickName"] = options_.nickname;
        if (!w.Client()
                 .UpdateSync("ProducerInform", backend::InDateOf(rows[0]), columns)
                 .IsSuccess())
            return false;
        if (options_.lastStageCount >= 0) {
            const auto content = w.Rows("ContentInform");
            if (content.empty() || !w.Client()
                                        .UpdateSync("ContentInform", backend::InDateOf(content[0]),
                                                    {{"LastStageCount", options_.lastStageCount}})
                                        .IsSuccess())
                return false;
        }
        if (options_.firstLogin) w.Store().SetInt("FirstLogin", 1);
        if (!support::LoadToHome(w)) return false;
        w.Frames(2);
        return true;
    }

    support::World& W() { return *world; }
    engine::LocalStore& Store() { return world->Store(); }
    MainLive2D& View() { return *world->Find("MainLive2D")->Get<MainLive2D>(); }
    CharacterDialogue& Dialogue() { return *world->Find("MainLive2D")->Get<CharacterDialogue>(); }
    bool Active(const std::string& path) { return world->IsActive(path); }
    std::string Text(const std::string& path) { return world->TextOf(path); }
    // A row cell of the player's table as text.
    std::string CellOf(const std::string& table, const std::string& inDate,
                       const std::string& column) {
        for (const auto& row : world->Rows(table))
            if (backend::InDateOf(row) == inDate) return support::Cell(row, column);
        return "<no row>";
    }
    // Sounds played on a source whose path ends with `source`, in order.
    std::vector<engine::PlayedSound> SoundsOn(const std::string& source) {
        std::vector<engine::PlayedSound> out;
        for (const auto& s : world->Engine().Sounds())
            if (s.source.ends_with(source)) out.push_back(s);
        return out;
    }

    std::unique_ptr<support::World> world;

  private:
    SceneOptions options_;
};

}  // namespace home_test
