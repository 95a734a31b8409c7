// The terminal's Play Games word on a real platform layer and its profile file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DemoScene.h"
#include "app/GamesCommand.h"
#include "platform/backend.h"
#include "startup/title/PlayGamesPlatform.h"
#include "support/TempDir.h"

namespace {

using ::testing::HasSubstr;

// Feeds refused and accepted account lines through a whole program run, then asks the same
// PlayGamesPlatform what it stored.
TEST(GamesCommand, RefusesOverlongOrMalformedAccountsWithAClearMessage) {
    support::TempDir dir{"bellu-games-cmd"};
    // Made outside the setup and captured by reference, so it outlives RunProgram and its profile
    // can still be read afterwards.
    PlayGamesPlatform games(dir.path / "games", backend::NewSecret());
    // The plain "games" line after the three refusals shows that no profile exists yet; the second
    // one follows the valid account and prints it. The bytes FF FE can never occur in UTF-8.
    const std::string script = "games account " + std::string(3000, '1') + " Kim\n" +
                               "games account g-\xFF\xFE Kim\n" + "games account g-1 " +
                               std::string(129, 'k') + "\n" + "games\n" +
                               "games account g-2 Producer Kim\n" + "games\n" + "quit\n";
    const auto file = dir.path / "script.txt";
    std::ofstream(file, std::ios::binary) << script;
    std::ostringstream out, err;
    auto setup = [&](engine::Engine& e, app::Terminal& t, const app::ProgramOptions&) {
        e.RegisterScene("Demo", demo::BuildDemoScene);
        app::AddGamesCommand(t, games);
    };
    app::RunProgram({"bellu", "--script", file.string(), "--data", (dir.path / "data").string(),
                     "--scene", "Demo"},
                    setup, out, err);
    const std::string o = out.str();
    EXPECT_THAT(o, HasSubstr("games: the ID is longer than 128 characters\n"));
    // the terminal refuses text that is not UTF-8 before any word sees it
    EXPECT_THAT(o, HasSubstr("this line is not valid UTF-8 text; nothing was done\n"));
    // 129 letters is one past the limit, while the 3000-digit ID lies far beyond it.
    EXPECT_THAT(o, HasSubstr("games: the name is longer than 128 characters\n"));
    EXPECT_THAT(o, HasSubstr("no Play Games account\n"));  // the refusals wrote nothing
    // The name runs to the end of the line, so its space is kept.
    EXPECT_THAT(o, HasSubstr("Play Games account g-2 (Producer Kim)\n"));
    // Stops the test here if there is no profile, because the next line dereferences it.
    ASSERT_TRUE(games.Profile());
    EXPECT_EQ(games.Profile()->id, "g-2");
}

}  // namespace
