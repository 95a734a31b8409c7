// `--service URL`: what travels to a hosted service (passwords, session tokens, the operator key)
// goes in the clear only to this machine; any other host is reached over https.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/Terminal.h"

namespace {

using ::testing::HasSubstr;

TEST(ServiceOption, PlainHttpReachesThisMachineOnlyAndBadAddressesAreRefused) {
    const struct {
        const char* url;
        const char* message;  // empty: taken
    } cases[] = {
        {"https://game.example:8443", ""},
        {"https://203.0.113.7", ""},
        {"http://127.0.0.1:8080", ""},
        {"http://localhost:8080", ""},
        {"http://game.example:8080", "plain http to this machine only"},
        {"http://203.0.113.7", "plain http to this machine only"},
        {"http://127.example.com", "plain http to this machine only"},
        {"ftp://127.0.0.1", "needs an address"},
        {"https://game.example/v1/call", "needs an address"},
        {"not an address", "needs an address"},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        auto o = app::ParseProgramOptions({"bellu", "--data", "/tmp/x", "--service", c.url}, err);
        if (!*c.message) {
            ASSERT_TRUE(o) << c.url << ": " << err.str();
            EXPECT_EQ(o->serviceUrl, c.url);
        } else {
            EXPECT_FALSE(o) << c.url;
            EXPECT_THAT(err.str(), HasSubstr(c.message)) << c.url;
        }
    }
}

}  // namespace
