/*
 * Tests how PlayGamesPlatform signs a player in from a profile file kept under a temporary
 * directory. A request is started with Authenticate or GoogleSignIn, and its callback runs later,
 * on the thread that calls DeliverCompleted. The tests that keep real time poll DeliverCompleted
 * in a loop, while those that switch simulated time on need a single delivery for what was started
 * before it. The profile tests check that a refused or failed write leaves the old profile
 * readable.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/backend.h"
#include "platform/backend/embedded_service.h"
#include "startup/title/PlayGamesPlatform.h"
#include "support/TempDir.h"

namespace {

// Threads of this process.
std::size_t Threads() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// Puts text on disk without the checks of WriteProfile. The parent directories come first because
// a file stream does not create them.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(PlayGamesPlatform, WithoutAProfileAuthenticationFailsOnTheMainThread) {
    support::TempDir dir{"bellu-games"};
    PlayGamesPlatform games(dir.path, backend::NewSecret());
    int calls = 0;
    bool result = true;
    std::thread::id ranOn;
    games.Authenticate({}, [&](bool ok) {
        ++calls;
        result = ok;
        ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(calls, 0);  // never inside the call
    while (calls == 0) games.DeliverCompleted();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(result);
    EXPECT_FALSE(games.IsAuthenticated());
    EXPECT_EQ(games.GetIdToken(), "");
}

// The worker is held inside its first read by a pipe standing where the profile should be.
TEST(PlayGamesPlatform, OneWorkerInCallOrderThatTheMainThreadPollsWithoutWaiting) {
    support::TempDir dir{"bellu-games"};
    PlayGamesPlatform games(dir.path, backend::NewSecret());
    std::filesystem::create_directories(games.ProfileFile().parent_path());
    // Opening a FIFO for reading blocks until something opens it for writing, which keeps the
    // worker inside its first read for as long as the test needs.
    ASSERT_EQ(::mkfifo(games.ProfileFile().c_str(), 0600), 0);
    const std::size_t before = Threads();

    std::vector<std::string> order;
    games.Authenticate({}, [&](bool ok) {
        order.push_back(ok ? "first " + games.LocalUser().id : "first failed");
    });
    // Only the last of the twenty callbacks leaves an entry, so the final list has two entries,
    // and their order shows that the first call was delivered before the last.
    for (int i = 0; i < 20; ++i)
        games.GoogleSignIn({}, {"client", true, true}, [&, i](GoogleSignInResult r) {
            if (i == 19)
                order.push_back(r.status == GoogleSignInResult::Status::Succeeded
                                    ? "last " + games.LocalUser().id
                                    : "last failed");
        });
    // A delivery that waited for the worker would hang here, since the writing end is opened only
    // further down.
    games.DeliverCompleted();  // returns at once, with nothing
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(Threads(), before);  // no thread per call

    // The pipe's reader is the worker: open the writing end, replace the pipe by a real profile
    // for the later calls, then let the first read finish.
    int pipe;
    // A non-blocking open for writing fails with ENXIO while the FIFO has no reader, so success
    // proves that the worker has opened it. Any other error also ends the loop and is caught by
    // the assertion after it.
    while ((pipe = ::open(games.ProfileFile().c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
           errno == ENXIO)
        std::this_thread::yield();  // the worker has not opened it yet
    ASSERT_GE(pipe, 0);
    // The worker already has the pipe open, so a new file under the same name changes only what
    // later reads find: g-1 for the first call, g-2 for the last.
    ASSERT_TRUE(games.WriteProfile({"g-2", "Q"}));
    const std::string first = R"({"id":"g-1","name":"P"})";
    // The 23 bytes fit in the pipe's buffer, so the write does not block. Closing the pipe
    // afterwards gives the worker its end of file.
    ASSERT_EQ(::write(pipe, first.data(), first.size()), ssize_t(first.size()));
    ::close(pipe);

    while (order.size() < 2) games.DeliverCompleted();
    EXPECT_EQ(order, (std::vector<std::string>{"first g-1", "last g-2"}));
}

TEST(PlayGamesPlatform, OnSimulatedTimeOneDeliveryTakesWhatWasStarted) {
    support::TempDir dir{"bellu-games"};
    PlayGamesPlatform games(dir.path, backend::NewSecret());
    games.SetSimulatedTime(true);
    ASSERT_TRUE(games.WriteProfile({"g-3", "P"}));
    int delivered = 0;
    for (int i = 0; i < 5; ++i) games.Authenticate({}, [&](bool ok) { delivered += ok; });
    games.DeliverCompleted();
    EXPECT_EQ(delivered, 5);
}

TEST(PlayGamesPlatform, NoCallbackAfterItsOwnerOrThePlatformIsGone) {
    support::TempDir dir{"bellu-games"};
    bool ran = false;
    {
        PlayGamesPlatform games(dir.path, backend::NewSecret());
        games.SetSimulatedTime(true);
        // Serves only as a lifetime marker; its char is never read. Dropping this reference must
        // suppress the callback, whereas the empty owner {} used elsewhere does not suppress it.
        auto owner = std::make_shared<char>();
        games.Authenticate(owner, [&](bool) { ran = true; });
        owner.reset();
        games.DeliverCompleted();
        EXPECT_FALSE(ran);

        // Started and never delivered: the platform goes first.
        for (int i = 0; i < 10; ++i) games.Authenticate({}, [&](bool) { ran = true; });
    }
    EXPECT_FALSE(ran);
}

TEST(PlayGamesPlatform, ItsIdTokenSignsInOnTheService) {
    support::TempDir dir{"bellu-games"};
    backend::EmbeddedService service(backend::ServiceOptions::ForTests());
    backend::Client client(service);
    PlayGamesPlatform games(dir.path, service.IdTokenSecret());
    games.SetSimulatedTime(true);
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
    // This platform reads the same profile from the same directory, so the secret is the only
    // difference and the 401 must come from it.
    stranger.SetSimulatedTime(true);
    stranger.Authenticate({}, [](bool) {});
    stranger.DeliverCompleted();
    client.FederationSignIn({}, stranger.GetIdToken(), "google", "gpgs",
                            [&](const backend::Reply& r) { status = r.GetStatusCode(); });
    client.DeliverDue();
    EXPECT_EQ(status, "401");
}

TEST(PlayGamesPlatform, GoogleSignInResults) {
    support::TempDir dir{"bellu-games"};
    PlayGamesPlatform games(dir.path, backend::NewSecret());
    games.SetSimulatedTime(true);
    GoogleSignInResult r;
    games.GoogleSignIn({}, {"client", true, true}, [&](GoogleSignInResult x) { r = x; });
    games.DeliverCompleted();
    EXPECT_EQ(r.status, GoogleSignInResult::Status::Faulted);
    EXPECT_TRUE(r.hasSignInError);
    EXPECT_EQ(r.errorStatus, 4);

    ASSERT_TRUE(games.WriteProfile({"g-7", "P"}));
    // The profile is now in place, so the empty client string alone leads to error 10.
    games.GoogleSignIn({}, {"", true, true}, [&](GoogleSignInResult x) { r = x; });
    games.DeliverCompleted();
    EXPECT_EQ(r.errorStatus, 10);
    games.GoogleSignIn({}, {"client", true, true}, [&](GoogleSignInResult x) { r = x; });
    games.DeliverCompleted();
    EXPECT_EQ(r.status, GoogleSignInResult::Status::Succeeded);
    EXPECT_FALSE(r.idToken.empty());
    // Authenticate was never called in this test: a successful GoogleSignIn is enough to count as
    // authenticated.
    EXPECT_TRUE(games.IsAuthenticated());
}

TEST(PlayGamesPlatform, IdsAndNamesAreUtf8OfAtMost128Characters) {
    const std::string korean128 = [] {
        std::string s;
        for (int i = 0; i < 128; ++i) s += "벨";
        return s;
    }();
    // The limit counts characters, not bytes: 128 Korean characters take 128 * 3 = 384 bytes and
    // pass, while one more "a" makes 129 and is refused. Among the malformed rows, EB B2 lacks its
    // third byte, C0 AF spells "/" in two bytes, ED A0 80 would be U+D800 and F4 90 80 80 would be
    // U+110000.
    struct Case {
        const char* name;
        PlayGamesUser user;
        const char* problem;  // empty: accepted
    } cases[] = {
        {"128 characters", {std::string(128, 'a'), std::string(128, 'b')}, ""},
        {"128 Korean characters", {korean128, korean128}, ""},
        {"no name", {"g-1", ""}, ""},
        {"four-byte character", {"g-\xF0\x9F\x8E\xA4", "P"}, ""},
        {"129-character ID", {std::string(129, 'a'), "P"}, "the ID is longer than 128 characters"},
        {"3000-character ID",
         {std::string(3000, '1'), "P"},
         "the ID is longer than 128 characters"},
        {"129-character name", {"g-1", korean128 + "a"}, "the name is longer than 128 characters"},
        {"empty ID", {"", "P"}, "the ID is empty"},
        {"stray byte", {"g-\xFF", "P"}, "the ID is not valid UTF-8"},
        {"cut sequence", {"g-\xEB\xB2", "P"}, "the ID is not valid UTF-8"},
        {"overlong slash", {"g-\xC0\xAF", "P"}, "the ID is not valid UTF-8"},
        {"surrogate", {"g-\xED\xA0\x80", "P"}, "the ID is not valid UTF-8"},
        {"past U+10FFFF", {"g-\xF4\x90\x80\x80", "P"}, "the ID is not valid UTF-8"},
        {"bad name", {"g-1", "P\x80"}, "the name is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        support::TempDir dir{"bellu-games"};
        PlayGamesPlatform games(dir.path, backend::NewSecret());
        ASSERT_TRUE(games.WriteProfile({"g-old", "Old"}));
        std::string error;
        const bool ok = games.WriteProfile(c.user, &error);
        EXPECT_EQ(PlayGamesPlatform::ProfileProblem(c.user), c.problem) << c.name;
        EXPECT_EQ(error, c.problem) << c.name;
        EXPECT_EQ(ok, std::string(c.problem).empty()) << c.name;
        const auto profile = games.Profile();
        ASSERT_TRUE(profile) << c.name;
        EXPECT_EQ(profile->id, ok ? c.user.id : "g-old") << c.name;  // a refusal changes nothing
    }
}

TEST(PlayGamesPlatform, AnOverlongProfileOnDiskSignsNothingIn) {
    support::TempDir dir{"bellu-games"};
    PlayGamesPlatform games(dir.path, backend::NewSecret());
    games.SetSimulatedTime(true);
    // Written around WriteProfile, which refuses this ID. The JSON is well formed, so only the
    // length check made on reading can reject it.
    WriteFile(games.ProfileFile(), R"({"id":")" + std::string(3000, '7') + R"(","name":"P"})");

    bool ok = true;
    games.Authenticate({}, [&](bool r) { ok = r; });
    GoogleSignInResult r;
    games.GoogleSignIn({}, {"client", true, true}, [&](GoogleSignInResult x) { r = x; });
    games.DeliverCompleted();
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.status, GoogleSignInResult::Status::Faulted);
    EXPECT_EQ(r.errorMessage,
              "the Play Games profile cannot be used: the ID is longer than 128 characters");
    EXPECT_EQ(r.idToken, "");
    EXPECT_FALSE(games.IsAuthenticated());
    EXPECT_EQ(games.GetIdToken(), "");
}

TEST(PlayGamesPlatform, AWriteThatFailsKeepsThePreviousProfile) {
    support::TempDir dir{"bellu-games"};
    PlayGamesPlatform games(dir.path, backend::NewSecret());
    ASSERT_TRUE(games.WriteProfile({"g-1", "P"}));

    // Files of this process may hold no more than a few bytes: the new profile cannot be written
    // whole.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Crossing the file size limit raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write fails with an error instead, so this must come before the limit is
    // lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit goes down; an unprivileged process can raise it back as long as the hard
    // limit is untouched.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool ok = games.WriteProfile({"g-2", std::string(100, 'n')}, &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler apply to the whole process, so both are restored before the first
    // expectation, whose output may itself go to a file.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "the profile could not be written");
    const auto profile = games.Profile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->id, "g-1");
    EXPECT_EQ(profile->name, "P");
    for (const auto& e : std::filesystem::directory_iterator(games.ProfileFile().parent_path()))
        EXPECT_EQ(e.path(), games.ProfileFile()) << "left behind";
}

}  // namespace
