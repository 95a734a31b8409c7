#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backend.h"
#include "platform/backend/embedded_service.h"
#include "startup/title/PlayGamesPlatform.h"
#include "support/TempDir.h"

namespace {

TEST(PlayGamesPlatform, WithoutAProfileAuthenticationFailsOnTheMainThread) {
    support::TempDir dir{"bellu-games"};
    PlayGamesPlatform games(dir.path, backend::NewSecret());
    int calls = 0;
    bool result = true;
    games.Authenticate({}, [&](bool ok) {
        ++calls;
        result = ok;
    });
    EXPECT_EQ(calls, 0);  // never inside the call
    games.DeliverCompleted();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
    EXPECT_FALSE(games.IsAuthenticated());
    EXPECT_EQ(games.GetIdToken(), "");
}

TEST(PlayGamesPlatform, ItsIdTokenSignsInOnTheService) {
    support::TempDir dir{"bellu-games"};
    backend::EmbeddedService service(backend::ServiceOptions::ForTests());
    backend::Client client(service);
    PlayGamesPlatform games(dir.path, service.IdTokenSecret());
    ASSERT_TRUE(games.WriteProfile({"g-1001", "Producer"}));

    bool ok = false;
    games.Authenticate({}, [&](bool r) { ok = r; });
    games.DeliverCompleted();
    ASSERT_TRUE(ok);
    EXPECT_EQ(games.LocalUser().id, "g-1001");

    std::string status;
    client.FederationSignIn({}, games.GetIdToken(), "google", "gpgs",
                            [&](const backend::Reply& r) { status = r.GetStatusCode(); });
    client.DeliverDue();
    EXPECT_EQ(status, "200");

    // A token of another install's secret is refused.
    PlayGamesPlatform stranger(dir.path, backend::NewSecret());
    stranger.Authenticate({}, [](bool) {});
    stranger.DeliverCompleted();
    client.FederationSignIn({}, stranger.GetIdToken(), "google", "gpgs",
                            [&](const backend::Reply& r) { status = r.GetStatusCode(); });
    client.DeliverDue();
    EXPECT_EQ(status, "401");
}

TEST(PlayGamesPlatform, GoogleSignInResultsAndExpiredOwners) {
    support::TempDir dir{"bellu-games"};
    PlayGamesPlatform games(dir.path, backend::NewSecret());
    GoogleSignInResult r;
    games.GoogleSignIn({}, {"client", true, true}, [&](GoogleSignInResult x) { r = x; });
    games.DeliverCompleted();
    EXPECT_EQ(r.status, GoogleSignInResult::Status::Faulted);
    EXPECT_TRUE(r.hasSignInError);

    ASSERT_TRUE(games.WriteProfile({"g-7", "P"}));
    games.GoogleSignIn({}, {"client", true, true}, [&](GoogleSignInResult x) { r = x; });
    games.DeliverCompleted();
    EXPECT_EQ(r.status, GoogleSignInResult::Status::Succeeded);
    EXPECT_FALSE(r.idToken.empty());
    EXPECT_TRUE(games.IsAuthenticated());

    bool ran = false;
    auto owner = std::make_shared<char>();
    games.Authenticate(owner, [&](bool) { ran = true; });
    owner.reset();
    games.DeliverCompleted();
    EXPECT_FALSE(ran);
}

}  // namespace
