// A fresh embedded service (in memory) and a client signed in as a new player.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/backend/embedded_service.h"
#include "support/PgCluster.h"

namespace backend::test {

inline std::filesystem::path ContentDir() {
    const char* env = std::getenv("BELLU_CONTENT");
    return env ? std::filesystem::path(env) : std::filesystem::path("content");
}

inline std::chrono::system_clock::time_point At(const char* iso) { return *ParseUtc(iso); }

// With BELLU_TEST_PG_STATE (the state file of scripts/pg_cluster; the "hosted" run of these
// tests) the service keeps its state in a fresh schema of that cluster instead of an in-memory
// SQLite database; otherwise nothing changes.
inline ServiceOptions TestOptions(std::filesystem::path contentDir = ContentDir()) {
    ServiceOptions o = ServiceOptions::ForTests(std::move(contentDir));
    if (!support::PgClusterFolder().empty()) o.postgres = support::FreshPgSchema();
    return o;
}

inline bool OnPostgres() { return std::getenv("BELLU_TEST_PG_STATE") != nullptr; }

// The password of a test account (the service takes random secrets of 32 characters or more).
inline std::string PasswordOf(const std::string& id) {
    return "pw-" + id + "-for-the-backend-tests";
}

class BackendTest : public ::testing::Test {
  public:
    // Signs `c` up (and in) as a new guest `id`.
    static void SignIn(Client& c, const std::string& id) {
        std::optional<Reply> got;
        c.SignUp(NoOwner, id, PasswordOf(id), "qatester", [&](const Reply& r) { got = r; });
        c.DeliverDue();
        ASSERT_TRUE(got && got->IsSuccess()) << (got ? got->Describe() : "no reply");
    }

  protected:
    void SetUp() override {
        service = std::make_unique<EmbeddedService>(TestOptions());
        now = At("2026-12-26T08:00:00.000Z");
        service->SetClock([this] { return now; });
        client = std::make_unique<Client>(*service);
    }

    // Runs an asynchronous call and delivers it; the reply.
    template <typename F>
    Reply Await(F&& call) {
        std::optional<Reply> got;
        call([&](const Reply& r) { got = r; });
        for (int i = 0; i < 50 && !got; ++i) client->DeliverDue();
        EXPECT_TRUE(got.has_value());
        return got.value_or(Reply());
    }

    std::unique_ptr<EmbeddedService> service;
    std::unique_ptr<Client> client;
    std::chrono::system_clock::time_point now;
};

}  // namespace backend::test
