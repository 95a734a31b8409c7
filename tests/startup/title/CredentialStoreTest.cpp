/*
 * Exercises the credential file through reopening, removal, wrong permissions and unparsable
 * content, then samples generated guest ids and passwords for their format.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include "startup/title/CredentialStore.h"
#include "support/TempDir.h"

namespace {

// Keeps the nine permission bits, so the result compares directly with an octal mode such as 0600.
mode_t ModeOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(CredentialStore, KeepsSecretsInAnOwnerOnlyFile) {
    support::TempDir dir{"bellu-cred"};
    const auto file = dir.path / "data" / "credentials";
    {
        // This store's life ends with the block, so what the second one returns must have come
        // from the file.
        CredentialStore store(file);
        EXPECT_FALSE(store.Get("0123456789").has_value());
        ASSERT_TRUE(store.Put("0123456789", "secret-a"));
        ASSERT_TRUE(store.Put("1111111111", "secret-b"));
    }
    EXPECT_EQ(ModeOf(file), 0600u);
    CredentialStore again(file);
    EXPECT_EQ(again.Get("0123456789").value_or(""), "secret-a");
    ASSERT_TRUE(again.Remove("0123456789"));
    EXPECT_FALSE(again.Get("0123456789").has_value());
    EXPECT_EQ(again.Get("1111111111").value_or(""), "secret-b");
}

TEST(CredentialStore, TightensAWiderFileAndSurvivesGarbage) {
    support::TempDir dir{"bellu-cred"};
    const auto file = dir.path / "credentials";
    { std::ofstream(file) << "not json"; }
    ::chmod(file.c_str(), 0644);
    CredentialStore store(file);
    EXPECT_FALSE(store.Get("x").has_value());
    // Merely opening and reading has to narrow 0644 to 0600; no Put has run yet.
    EXPECT_EQ(ModeOf(file), 0600u);
    ASSERT_TRUE(store.Put("x", "y"));
    EXPECT_EQ(store.Get("x").value_or(""), "y");
}

TEST(GuestCredentials, IdIsTenDigitsAndPasswordSixteenRandomBytes) {
    std::set<std::string> ids;
    bool leadingZero = false;
    for (int i = 0; i < 200; ++i) {
        auto id = GuestCredentials::NewId();
        auto pw = GuestCredentials::NewPassword();
        ASSERT_EQ(id.size(), 10u);
        for (char c : id) ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(c)));
        // Sixteen bytes written as two lowercase hex digits each give 32 characters.
        ASSERT_EQ(pw.size(), 32u);
        for (char c : pw)
            ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'));
        ASSERT_NE(id, pw);
        leadingZero = leadingZero || id[0] == '0';
        ids.insert(id);
    }
    // Tolerates a few repeated ids among the 200 draws, while a generator stuck on a few values
    // fails.
    EXPECT_GT(ids.size(), 190u);
    EXPECT_TRUE(leadingZero);  // about 1 - 0.9^200: the first digit may be 0
}

}  // namespace
