#include "app/GameRun.h"

#include <memory>

#include "app/GamesCommand.h"
#include "app/Scenes.h"
#include "app/ScriptChecks.h"
#include "platform/backend/embedded_service.h"
#include "startup/StartupPlatform.h"

namespace app {

namespace {

// One run's services; they outlive every scene and are torn down at exit.
struct GameServices {
  std::unique_ptr<backend::EmbeddedService> service;
  std::unique_ptr<backend::Client> client;
  std::unique_ptr<StartupStandIns> standIns;
  ~GameServices() {
    standIns.reset();
    backend::SetCurrent(nullptr);
    client.reset();
    service.reset();
  }
};

GameServices& Services() {
  static GameServices services;
  return services;
}

}  // namespace

void SetUpGame(engine::Engine& engine, Terminal& terminal, const ProgramOptions& options) {
  GameServices& g = Services();
  std::filesystem::path content = options.contentFolder;
  std::filesystem::path data = options.dataFolder;
  auto serviceOptions = backend::ServiceOptions::ForDataFolder(data, content);
  g.service = std::make_unique<backend::EmbeddedService>(serviceOptions);
  if (!options.script.empty()) {
    // Scripts run on simulated time: the service's clock is the engine's device clock.
    engine::Engine* e = &engine;
    g.service->SetClock([e] { return e->Time().DeviceNow(); });
  }
  g.client = std::make_unique<backend::Client>(*g.service);
  backend::SetCurrent(g.client.get());
  g.standIns = std::make_unique<StartupStandIns>(data, content, g.service->IdTokenSecret());

  backend::Client* client = g.client.get();
  StartupStandIns* standIns = g.standIns.get();
  engine.AddDeliveryHook([client, standIns] {
    client->DeliverDue();
    standIns->Pump();
  });

  RegisterGameScenes(engine);

  backend::EmbeddedService* service = g.service.get();
  terminal.AddCommand(
      "service", "service status N | version TEXT | clock ... | fail OP COUNT STATUS [TABLE] | delay FRAMES | ...",
      [service](const std::vector<std::string>& words, std::ostream& out) {
        if (words.empty()) return false;
        out << backend::RunServiceCommand(*service, words);
        return true;
      },
      -1);
  AddScriptChecks(terminal, engine, *g.client);
  AddGamesCommand(terminal, g.standIns->Games());
}

}  // namespace app
