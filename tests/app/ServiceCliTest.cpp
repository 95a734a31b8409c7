/*
 * Runs service command lines against a data folder and checks which lines count as service
 * commands at all. RunServiceCli gets the whole argument list, program name first, and its result
 * is an exit status, or false when the line is not its concern. Separate calls share nothing but
 * the folder, so a later reader must find there what they changed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/ServiceCli.h"
#include "platform/backend/embedded_service.h"
#include "support/TempDir.h"

namespace {

TEST(ServiceCli, ServiceCommandsWorkOnTheDataFolder) {
    support::TempDir dir{"bellu-svc"};
    const std::string data = (dir.path / "data").string();
    std::ostringstream out, err;
    EXPECT_EQ(app::RunServiceCli({"bellu", "--data", data, "service", "status", "2"}, out, err), 0);
    EXPECT_EQ(app::RunServiceCli({"bellu", "--data", data, "service", "clock", "+1d"}, out, err),
              0);
    // An unknown service word gives status 1.
    EXPECT_EQ(app::RunServiceCli({"bellu", "--data", data, "service", "dance"}, out, err), 1);
    EXPECT_NE(out.str().find("server status is now 2"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("service clock moved to"), std::string::npos) << out.str();
    // The next run on the folder sees what the commands stored.
    backend::EmbeddedService service(backend::ServiceOptions::ForDataFolder(data, {}));
    EXPECT_EQ(service.ServerStatus(), 2);
    // The clock was moved by 24 hours; the bound of 23 leaves slack.
    EXPECT_GT(service.Now() - std::chrono::system_clock::now(), std::chrono::hours(23));
}

TEST(ServiceCli, OtherCommandLinesAreNoServiceCommand) {
    std::ostringstream out, err;
    EXPECT_FALSE(app::RunServiceCli({"bellu"}, out, err));
    EXPECT_FALSE(app::RunServiceCli({"bellu", "--data", "/nowhere"}, out, err));
    // Here "service" is the value of --scene, not a command.
    EXPECT_FALSE(app::RunServiceCli({"bellu", "--scene", "service"}, out, err));
    EXPECT_EQ(app::RunServiceCli({"bellu", "--bogus", "x", "service", "status"}, out, err), 2);
}

}  // namespace
