#pragma once
// A small world for the reset, guard and countdown tests: the engine on simulated time over the
// content folder, the embedded service in memory whose clock runs with the engine's real time from
// a chosen Korean wall-clock moment, and the client delivering into the frames.

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/backend/embedded_service.h"
#include "platform/engine.h"
#include "support/ContentFolder.h"

class ResetsWorld {
  public:
    static constexpr double kFrame = 1.0 / 30;

    ResetsWorld()
        : e(Options()),
          svc(backend::ServiceOptions::ForTests(Content())),
          client(svc),
          current(client) {
        e.AddDeliveryHook([this] { client.DeliverDue(); });
        client.SetClock([this] { return e.Time().RealTime(); });
        svc.SetClock([this] {
            return base_ +
                   std::chrono::milliseconds(static_cast<long long>(e.Time().RealTime() * 1000));
        });
    }

    static std::filesystem::path Content() { return support::ContentFolder(); }
    static engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.contentFolder = Content();
        o.logToStderr = false;
        return o;
    }

    // The service's clock reads this Korean wall-clock moment now, then runs with real time (a
    // half second in hand keeps whole-second readings clear of frame rounding).
    void SetServerTime(int y, int mo, int d, int h, int mi = 0, int s = 0, int ms = 0) {
        const auto kst = std::chrono::sys_days{std::chrono::year{y} / mo / d} +
                         std::chrono::hours{h} + std::chrono::minutes{mi} +
                         std::chrono::seconds{s} + std::chrono::milliseconds{ms};
        base_ = std::chrono::system_clock::time_point(kst - std::chrono::hours{9}) -
                std::chrono::milliseconds(static_cast<long long>(e.Time().RealTime() * 1000));
    }

    void Frames(int n) { e.Frames(n, kFrame); }
    // Whole frames covering `seconds` of real time.
    void Seconds(double seconds) { e.Frames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }

    // Signs a player up (the session's tokens are then saved).
    void SignUp(const std::string& id = "tester") {
        client.SignUp(backend::NoOwner, id, "pw-for-tests-1", "", [](const backend::Reply&) {});
        Frames(2);
    }

    engine::Engine e;
    backend::EmbeddedService svc;
    backend::Client client;
    backend::ScopedCurrent current;

  private:
    std::chrono::system_clock::time_point base_ = std::chrono::system_clock::now();
};
