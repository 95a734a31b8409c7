/*
 * Checks that the content folder named by an environment variable fills five settings, and that
 * malformed JSON yields empty values.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "startup/title/BuildSettings.h"

TEST(BuildSettings, ContentSuppliesEveryAddressTheTitleOpens) {
    const char* content = std::getenv("BELLU_CONTENT");
    // Asserted because Load is handed this pointer next.
    ASSERT_NE(content, nullptr);
    auto s = BuildSettings::Load(content);
    for (auto key : {BuildSettings::TermsPage, BuildSettings::PrivacyPage, BuildSettings::StorePage,
                     BuildSettings::SignInWebClientId, BuildSettings::PlayGamesAppId}) {
        EXPECT_FALSE(s.Get(key).empty()) << key;
    }
}

TEST(BuildSettings, MalformedFileReadsAsEmpty) {
    auto s = BuildSettings::FromJson("[1, 2");
    EXPECT_EQ(s.Get(BuildSettings::StorePage), "");
    // A JSON number is read back as its text.
    EXPECT_EQ(BuildSettings::FromJson(R"({"A": "x", "B": 3})").Get("B"), "3");
}
