/*
 * Checks the value types that backend replies are made of, mostly with tables of inputs and
 * expected results and without a running service. Replies are built through their factories and
 * asked for their kind, and cells are parsed from JSON and read through the typed readers and the
 * row helpers. Time texts go through parsing and back through formatting, which has to give one
 * fixed form. Id tokens are issued and verified against a secret and a time passed in by the test,
 * and the install secret is created, reloaded and damaged in a temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/backend.h"

namespace backend {
namespace {

// A reply's kind is fixed by how it was made; "0" is a time-out only with that error code.
TEST(ReplyKinds, EachFactoryReadsItsStatusOnce) {
    struct Case {
        // Each reply is built while the table is filled, so the loop below only reads finished
        // replies.
        Reply reply;
        ReplyKind kind;
    };
    // The status alone does not always settle the kind: "0" is a Timeout with the code "Timeout"
    // but a Transport failure with "ReplyLost". The factory's name does not settle it either, as
    // Success with status "500" is a Failure. A default Reply counts as a Failure, so an unset one
    // cannot pass for success.
    const Case cases[] = {
        {Reply::Success(), ReplyKind::Success},
        {Reply::Success(Json::object(), "201"), ReplyKind::Success},
        {Reply::Success(Json::object(), "500"), ReplyKind::Failure},
        {Reply::SuccessShared(nullptr), ReplyKind::Success},
        {Reply::Failure("401", "BadToken", ""), ReplyKind::Unauthorized},
        {Reply::Failure("0", "Timeout", ""), ReplyKind::Timeout},
        {Reply::Failure("0", "ReplyLost", ""), ReplyKind::Transport},
        {Reply::Failure("", "", ""), ReplyKind::Failure},
        {Reply(), ReplyKind::Failure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.Describe());
        EXPECT_EQ(c.reply.Kind(), c.kind);
        EXPECT_EQ(c.reply.IsSuccess(), c.kind == ReplyKind::Success);
    }
}

// A typed cell is an object with exactly one type key whose value is text, apart from BOOL. The
// readers return an empty optional for anything they cannot read whole, so a caller can tell a
// missing number from 0.
TEST(ReplyCells, ReadersTakeTypedCellsAndPlainValuesAndNeverThrow) {
    struct Case {
        const char* cell;
        std::optional<std::string> text;
        std::optional<std::int64_t> integer;
        std::optional<double> real;
    };
    // Text that holds a whole number reads as a number under "S" as well as "N", while "12abc" is
    // refused rather than cut to 12. The last case is beyond the 64-bit range, about 9.2e18, so it
    // has no integer but still reads as the floating value 1e20.
    const Case cases[] = {
        {R"({"S": "abc"})", "abc", std::nullopt, std::nullopt},
        {R"({"S": "12"})", "12", 12, 12.0},
        {R"({"N": "42"})", "42", 42, 42.0},
        {R"({"N": "-7"})", "-7", -7, -7.0},
        {R"({"N": "2.5"})", "2.5", std::nullopt, 2.5},
        {R"({"N": ""})", "", std::nullopt, std::nullopt},
        {R"({"N": "12abc"})", "12abc", std::nullopt, std::nullopt},
        {R"({"N": 12})", std::nullopt, std::nullopt, std::nullopt},  // numbers come as text
        {R"({"BOOL": true})", "true", std::nullopt, std::nullopt},
        {R"({"M": {"a": {"S": "x"}}})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"S": "a", "N": "1"})", std::nullopt, std::nullopt, std::nullopt},
        {R"(null)", std::nullopt, std::nullopt, std::nullopt},
        {R"([1, 2])", std::nullopt, std::nullopt, std::nullopt},
        {R"("plain")", "plain", std::nullopt, std::nullopt},
        {R"(5)", "5", 5, 5.0},
        {R"({"N": "99999999999999999999"})", "99999999999999999999", std::nullopt, 1e20},
    };
    for (const auto& c : cases) {
        // The same cell goes through all three readers, because one that suits the text reader may
        // have to be refused by the others, as "2.5" is by the integer reader.
        Json cell = Json::parse(c.cell);
        EXPECT_EQ(ReadText(cell), c.text) << c.cell;
        EXPECT_EQ(ReadInt(cell), c.integer) << c.cell;
        EXPECT_EQ(ReadFloat(cell), c.real) << c.cell;
    }
}

// The helpers take a whole row and return the caller's fallback where the optional would be empty.
// The fallbacks differ from call to call, so a wrong default cannot pass by chance.
TEST(ReplyCells, RowHelpersFallBackOnMissingOrMalformedColumns) {
    Json row = Json::parse(R"({"Coin": {"N": "100"}, "Name": {"S": "벨루"}, "Bad": {"N": "x"},
                              "item": {"M": {"Item_ID": {"S": "Gem"}}}, "inDate": {"S": "k1"}})");
    EXPECT_EQ(IntOf(row, "Coin"), 100);
    EXPECT_EQ(IntOf(row, "Bad", -1), -1);
    EXPECT_EQ(IntOf(row, "Missing", -2), -2);
    EXPECT_EQ(TextOf(row, "Name"), "벨루");
    EXPECT_EQ(TextOf(row, "Missing", "none"), "none");
    // MapOf unwraps the "M" cell, and its result is again a row that TextOf can read.
    EXPECT_EQ(TextOf(MapOf(row, "item"), "Item_ID"), "Gem");
    // A number column is no map, so the result is empty and lookups in it fall back as usual.
    EXPECT_TRUE(MapOf(row, "Coin").empty());
    EXPECT_EQ(InDateOf(row), "k1");
    // A value that is not an object behaves like a row without columns.
    EXPECT_EQ(IntOf(Json("not a row"), "Coin", 3), 3);
    // An array as the body has no "rows" member, and Rows still gives something that can be sized
    // and walked.
    EXPECT_EQ(Reply::Success(Json::array()).Rows().size(), 0u);
}

TEST(ReplyCells, StatusTextDecidesSuccess) {
    EXPECT_TRUE(Reply::Success().IsSuccess());
    EXPECT_TRUE(Reply::Success({}, "204").IsSuccess());
    // The empty status is part of the list, so a reply without any status counts as failed.
    for (const char* s : {"400", "401", "403", "404", "409", "500", ""})
        EXPECT_FALSE(Reply::Failure(s, "E", "m").IsSuccess()) << s;
    EXPECT_FALSE(Reply().IsSuccess());
}

TEST(UtcTime, FormatAndParseRoundTrip) {
    auto t = ParseUtc("2026-12-26T08:00:00.000Z");
    ASSERT_TRUE(t);
    EXPECT_EQ(FormatUtc(*t), "2026-12-26T08:00:00.000Z");
    // The digits after the point are a decimal fraction of a second, so .5 becomes 500
    // milliseconds and not 5.
    EXPECT_EQ(FormatUtc(*ParseUtc("2027-01-01T23:59:59.5Z")), "2027-01-01T23:59:59.500Z");
    // A text without the final Z is still read as UTC.
    EXPECT_EQ(FormatUtc(*ParseUtc("2027-01-01T00:00:00")), "2027-01-01T00:00:00.000Z");
    // An offset such as +09 is refused rather than ignored, which would shift the time by nine
    // hours.
    for (const char* bad :
         {"", "2026-13-01T00:00:00Z", "2026/12/26 08:00:00", "2026-12-26T08:00:00+09"})
        EXPECT_FALSE(ParseUtc(bad)) << bad;
}

// Years 0001 to 9999 read and write right; the clock form refuses what the clock cannot hold.
TEST(UtcTime, FarDatesReadRightAndOthersAreRefused) {
    struct Case {
        const char* text;
        const char* formatted;  // nullptr: refused
        bool clock;             // also a clock time
    };
    // The clock column turns true between 1677 and 1678 and false again between 2261 and 2263.
    // This fits a clock that counts 64-bit nanoseconds from 1970, which reaches about 292 years
    // either way. The refused texts include days that do not exist, such as 29 February in 2023,
    // fields of the wrong width, and a point with no digits after it.
    const Case cases[] = {
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z", false},
        {"1000-01-01T00:00:00Z", "1000-01-01T00:00:00.000Z", false},
        {"1677-01-01T00:00:00Z", "1677-01-01T00:00:00.000Z", false},
        {"1678-01-01T00:00:00Z", "1678-01-01T00:00:00.000Z", true},
        {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z", true},
        {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00.000Z", true},
        {"2261-12-31T23:59:59Z", "2261-12-31T23:59:59.000Z", true},
        {"2263-01-01T00:00:00Z", "2263-01-01T00:00:00.000Z", false},
        {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z", false},
        {"0000-12-31T00:00:00Z", nullptr, false},
        {"10000-01-01T00:00:00Z", nullptr, false},
        {"-001-01-01T00:00:00Z", nullptr, false},
        {"2023-02-29T00:00:00Z", nullptr, false},
        {"2026-04-31T00:00:00Z", nullptr, false},
        {"2026-1-01T00:00:00Z", nullptr, false},
        {"2026-01-01T24:00:00Z", nullptr, false},
        {"2026-01-01T00:00:60Z", nullptr, false},
        {"2026-01-01T00:00:00.Z", nullptr, false},
    };
    for (const auto& c : cases) {
        auto ms = ParseUtcMs(c.text);
        // Fatal, so that `formatted` is never compared while it is null.
        ASSERT_EQ(ms.has_value(), c.formatted != nullptr) << c.text;
        if (ms) {
            EXPECT_EQ(FormatUtc(*ms), c.formatted);
        }
        // ParseUtc may refuse a date that ParseUtcMs accepts, so each has its own expectation;
        // where both accept, both must format to the same text.
        auto t = ParseUtc(c.text);
        EXPECT_EQ(t.has_value(), c.clock) << c.text;
        if (t) {
            EXPECT_EQ(FormatUtc(*t), c.formatted);
        }
    }
}

// The time is an argument of both calls, so expiry is tested without waiting.
TEST(IdToken, AcceptedOnlyWithTheSecretAndBeforeExpiry) {
    Secret secret = NewSecret();
    auto t0 = std::chrono::system_clock::now();
    std::string token = IssueIdToken(secret, "player-7", t0, std::chrono::seconds(60));
    EXPECT_EQ(VerifyIdToken(secret, token, t0), "player-7");
    // The end is exclusive: a token issued for 60 seconds is already refused at exactly t0 + 60 s.
    EXPECT_FALSE(VerifyIdToken(secret, token, t0 + std::chrono::seconds(60)));
    EXPECT_FALSE(VerifyIdToken(NewSecret(), token, t0));
    std::string tampered = token;
    // Picks a letter that differs from the one present, so the token is changed whatever it held
    // there.
    tampered[3] = tampered[3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(VerifyIdToken(secret, tampered, t0));
    EXPECT_FALSE(VerifyIdToken(secret, "", t0));
    EXPECT_FALSE(VerifyIdToken(secret, "abc.def", t0));
}

TEST(IdToken, InstallSecretIsKeptInTheDataFolder) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    auto dir =
        std::filesystem::temp_directory_path() / ("bellu_secret_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Secret a = LoadOrCreateInstallSecret(dir);
    // The second call must read the stored secret. A new one would make tokens issued earlier
    // fail, as the test above shows for a different secret.
    Secret b = LoadOrCreateInstallSecret(dir);
    EXPECT_EQ(a, b);
    auto perms = std::filesystem::status(dir / "signin.secret").permissions();
    EXPECT_EQ(perms & std::filesystem::perms::group_all, std::filesystem::perms::none);
    EXPECT_EQ(perms & std::filesystem::perms::others_all, std::filesystem::perms::none);
    // Found readable by others: owner-only again, the same secret.
    std::filesystem::permissions(dir / "signin.secret", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write |
                                                            std::filesystem::perms::group_read |
                                                            std::filesystem::perms::others_read);
    EXPECT_EQ(LoadOrCreateInstallSecret(dir), a);
    EXPECT_EQ(std::filesystem::status(dir / "signin.secret").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    { std::ofstream(dir / "signin.secret") << "not hex"; }
    // An unreadable secret file stops the start with an exception instead of being replaced by a
    // new secret.
    EXPECT_THROW(LoadOrCreateInstallSecret(dir), std::runtime_error);
    // A temporary file left by an interrupted start does not stop the next one.
    std::filesystem::remove(dir / "signin.secret");
    { std::ofstream(dir / "signin.secret.tmp") << "half"; }
    Secret c = LoadOrCreateInstallSecret(dir);
    // Loading once more shows that the new secret reached its final file and was not only
    // returned.
    EXPECT_EQ(LoadOrCreateInstallSecret(dir), c);
    EXPECT_FALSE(std::filesystem::exists(dir / "signin.secret.tmp"));
    EXPECT_EQ(std::filesystem::status(dir / "signin.secret").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace backend
