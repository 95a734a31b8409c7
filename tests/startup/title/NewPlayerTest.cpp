// A new guest from the title to the loading scene: the creation chain, its failures and the wipe.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/backend.h"
#include "startup/title/TitleFixture.h"
#include "support/Accounts.h"
#include "support/TempDir.h"

namespace {

bool Contains(const std::string& hay, const std::string& needle) {
    return hay.find(needle) != std::string::npos;
}
// Searching backwards from position 0 can match at the very start and nowhere else, so the rest of
// the string is not scanned.
bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

TEST_F(TitleTest, NewGuestReachesLoadingWithExactlyTheNewPlayersRows) {
    // Collected from before the title starts, so the password search below also covers the lines
    // logged during sign-up.
    std::vector<std::string> backendLog;
    backend::SetLog([&](const std::string& line) { backendLog.push_back(line); });
    Start();
    EXPECT_TRUE(W().IsActive("Canvas/PolicyGroup"));
    Consent();
    EXPECT_FALSE(W().IsActive("Canvas/PolicyGroup"));
    EXPECT_EQ(Store().GetInt("PolicyCheck"), 1);
    TouchTitle();
    ASSERT_TRUE(W().IsActive("Canvas/LoginChois"));
    TapGuest();
    ASSERT_TRUE(ReachLoading());
    backend::SetLog(nullptr);

    EXPECT_EQ(RowCounts(), NewPlayerCounts());
    EXPECT_EQ(Store().GetInt("FirstLogin"), 1);
    EXPECT_FLOAT_EQ(Store().GetFloat("VoiceValue"), 1.0f);
    EXPECT_EQ(Store().GetText("VoiceMute"), "false");
    // No failure count may remain in the store after a run without failures.
    EXPECT_FALSE(Store().HasKey("ConnectCount"));
    const std::string id = Store().GetText("LoginIDKey");
    ASSERT_EQ(id.size(), 10u);

    auto producer = W().Rows("ProducerInform").at(0);
    EXPECT_EQ(backend::IntOf(producer, "AllTableCheck"), 1);
    EXPECT_EQ(support::Cell(producer, "UserNickName"), "N");
    // The prefix stops after the minute, because the seconds depend on how long the road took.
    EXPECT_TRUE(StartsWith(support::Cell(producer, "FirstSignTime"), "2026/12/26 오전 10:00:"));
    // The clock starts at 10:00 on the 26th, when that day's 05:00 has passed, so the reset falls
    // on the 27th.
    EXPECT_EQ(support::Cell(producer, "QuestResetTime"), "2026/12/27 05:00:00");
    EXPECT_EQ(support::Cell(W().Rows("ContentInform").at(0), "AdsCountTime"),
              "2026/12/26 12:00:00");
    EXPECT_EQ(backend::IntOf(W().Rows("ResourceInform").at(0), "Coin"), 100);

    // The password lives in the owner-only credential file and nowhere else.
    const std::string password = StandIns().Credentials().Get(id).value_or("");
    // A missing credential reads as an empty string and must stop the test here: an empty needle
    // is found in any text, so the searches below would all report a leak.
    ASSERT_EQ(password.size(), 32u);
    struct stat st {};
    ASSERT_EQ(::stat(StandIns().Credentials().File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Key names are searched as well as values, as either could carry the password.
    for (const std::string& key : Store().Keys()) {
        EXPECT_FALSE(Contains(key, password) || Contains(Store().GetText(key), password))
            << "store key " << key;
    }
    for (const std::string& line : W().Engine().Logs())
        EXPECT_FALSE(Contains(line, password)) << "an engine log line";
    for (const std::string& line : backendLog)
        EXPECT_FALSE(Contains(line, password)) << "a backend log line";
    // The whole row is dumped to text, so the password would be found in whichever column held it.
    for (const auto& row : W().Service().LogRows())
        EXPECT_FALSE(Contains(row.dump(), password)) << "an audit row";
}

TEST_F(TitleTest, ReturningGuestGoesStraightToLoadingWithNothingCreatedTwice) {
    Start();
    Consent();
    TouchTitle();
    TapGuest();
    ASSERT_TRUE(ReachLoading());
    const std::string id = Store().GetText("LoginIDKey");

    // With two spaces in front and one behind, the sign-in still has to find the credential filed
    // under the bare id, and the store must hold the bare id again afterwards.
    Store().SetText("LoginIDKey", "  " + id + " ");  // read trimmed
    Start();
    EXPECT_FALSE(W().IsActive("Canvas/PolicyGroup"));
    TouchTitle();
    EXPECT_FALSE(W().IsActive("Canvas/LoginChois"));
    ASSERT_TRUE(ReachLoading());
    EXPECT_EQ(Store().GetText("LoginIDKey"), id);
    // Counts equal to a new player's show that the second visit added no rows.
    EXPECT_EQ(RowCounts(), NewPlayerCounts());
}

// Creation steps failing: twice is silent, three times opens the retry popup whose second button
// resumes the chain at the same step.
TEST_F(TitleTest, FailingCreationStepsRetryAndTheChainCompletesOnce) {
    // Two failures are retried silently and the third opens the popup, so the cases 2 and 3 sit on
    // either side of that limit.
    struct Case {
        int failures;
        bool popup;
    };
    for (Case c : {Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.failures);
        // A fresh world for each case, so that rows and store keys of the previous one cannot
        // satisfy the checks.
        Make({});
        Store().SetInt("PolicyCheck", 1);
        Start();
        TouchTitle();
        TapGuest();
        // Waits until the first costume rows exist, so the failures hit a transaction in the
        // middle of the chain and a restart from the beginning would show up as surplus rows.
        ASSERT_TRUE(W().RunUntil([&] { return !W().Rows("CostumeInform").empty(); }, 300));
        W().Service().FailNext("Transaction", c.failures, "500");
        if (c.popup) {
            ASSERT_TRUE(
                W().RunUntil([&] { return W().IsActive("Canvas/PopupParent/InfoPopUp"); }, 300));
            EXPECT_NE(RetryPopupText(), "");
            // The count is already cleared while the popup is open, so the button starts a new
            // round of attempts.
            EXPECT_FALSE(Store().HasKey("ConnectCount"));
            // Time passing must not move the road on while the popup waits for its button.
            W().Frames(10);
            EXPECT_EQ(W().SceneName(), "LoginStart");
            ASSERT_TRUE(W().Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"));
        }
        ASSERT_TRUE(ReachLoading());
        EXPECT_EQ(W().FindAll("InfoPopUp").size(), 0u);
        EXPECT_EQ(RowCounts(), NewPlayerCounts());
        EXPECT_FALSE(Store().HasKey("ConnectCount"));
    }
}

// A failed read of the service's time is the last step's failure: no stamps from nothing, the
// step runs again and only it.
TEST_F(TitleTest, ServerTimeFailureIsTheLastStepsFailure) {
    Store().SetInt("PolicyCheck", 1);
    Start();
    TouchTitle();
    // A single failure: the read made by the re-run step succeeds.
    W().Service().FailNext("ServerTime", 1, "500");
    TapGuest();
    ASSERT_TRUE(ReachLoading());
    // The key outlives the successful retry, so it still names the step that failed last.
    EXPECT_EQ(Store().GetText("ConnectKey"), "ProduIns1");
    EXPECT_EQ(RowCounts(), NewPlayerCounts());
    EXPECT_TRUE(StartsWith(support::Cell(W().Rows("ProducerInform").at(0), "LastLoginTime"),
                           "2026/12/26 오전 10:00:"));
}

// Rows an earlier visit left: an incomplete account (a producer row without the mark) and a chain
// cut short (rows but no producer row). Both are cleared and created afresh, once.
TEST_F(TitleTest, LeftoverRowsAreWipedBeforeTheAccountIsCreated) {
    // One kind of leftover account: with or without a producer row, and with a number of deletes
    // made to fail during the wipe.
    struct Case {
        bool producerRow;
        int failedDeletes;  // a delete that fails is the wipe step's failure, retried
    };
    for (Case k : {Case{true, 0}, Case{false, 0}, Case{true, 1}}) {
        const bool producerRow = k.producerRow;
        SCOPED_TRACE(testing::Message() << producerRow << " " << k.failedDeletes);
        Make({});
        // Signs in directly through the client, so the rows inserted below belong to the account
        // that the title later finds by its stored id and password.
        ASSERT_TRUE(support::SignIn(W(), "0000000042", "old-password-0123456789abcdef0123"));
        auto& c = W().Client();
        // Twelve rows over five values repeat them: 1 and 2 occur three times, 3 to 5 twice. The
        // wipe therefore has to clear several rows per value.
        for (int i = 0; i < 12; ++i) {
            ASSERT_TRUE(
                c.InsertSync("CostumeInform", PlayerTables::CostumeRow(1 + i % 5, 1)).IsSuccess());
        }
        ASSERT_TRUE(c.InsertSync("QuestList", PlayerTables::QuestRow(PlayerTables::NewQuests()[0]))
                        .IsSuccess());
        ASSERT_TRUE(c.InsertSync("ResourceInform", PlayerTables::ResourceRow()).IsSuccess());
        ASSERT_TRUE(
            c.InsertSync("GiftList", backend::Json{{"GiftID", "DefaultGift"}, {"GiftCount", 2}})
                .IsSuccess());
        if (producerRow) {
            // The mark 0 makes the account incomplete, and level 3 makes this row recognisable:
            // the level 1 expected at the end can come only from a newly created row.
            ASSERT_TRUE(c.InsertSync("ProducerInform",
                                     backend::Json{{"Account_Lv", 3}, {"AllTableCheck", 0}})
                            .IsSuccess());
        }
        Store().SetText("LoginIDKey", "0000000042");
        ASSERT_TRUE(
            StandIns().Credentials().Put("0000000042", "old-password-0123456789abcdef0123"));
        Store().SetInt("PolicyCheck", 1);
        // The failure is limited to deletes on QuestList, so the stored retry key must name that
        // table's wipe step, QuestCor.
        if (k.failedDeletes > 0)
            W().Service().FailNext("Delete", k.failedDeletes, "500", "QuestList");
        Start();
        TouchTitle();
        ASSERT_TRUE(ReachLoading());
        if (k.failedDeletes > 0) {
            EXPECT_EQ(Store().GetText("ConnectKey"), "QuestCor");
        }
        // The wipe clears the rows but keeps the account, which goes on under the same id.
        EXPECT_EQ(Store().GetText("LoginIDKey"), "0000000042");
        EXPECT_EQ(RowCounts(), NewPlayerCounts());
        EXPECT_EQ(backend::IntOf(W().Rows("ProducerInform").at(0), "Account_Lv"), 1);
    }
}

// A completion mark that is no number is a bad reply: the account check fails and retries,
// and the account is never wiped for it.
TEST_F(TitleTest, BadCompletionMarkNeverWipesTheAccount) {
    // Starts from a complete account, so the mark changed below is the one thing wrong with it.
    ASSERT_TRUE(support::NewPlayer(W(), "0000000043"));
    auto producer = W().Rows("ProducerInform").at(0);
    // The mark becomes the text "1" where the number 1 belongs. Reading it leniently would pass
    // the check, and reading it as unset would start the wipe; both would miss the popup expected
    // below.
    ASSERT_TRUE(W().Client()
                    .UpdateSync("ProducerInform", backend::InDateOf(producer),
                                backend::Json{{"AllTableCheck", "1"}})
                    .IsSuccess());
    Store().SetText("LoginIDKey", "0000000043");
    ASSERT_TRUE(StandIns().Credentials().Put("0000000043", "pw-for-tests-0123456789abcdef0123"));
    Store().SetInt("PolicyCheck", 1);
    Start();
    TouchTitle();
    ASSERT_TRUE(W().RunUntil([&] { return W().IsActive("Canvas/PopupParent/InfoPopUp"); }, 300));
    EXPECT_EQ(Store().GetText("ConnectKey"), "LoginCheck");
    EXPECT_EQ(W().SceneName(), "LoginStart");
    // Unchanged counts show that the failed checks neither deleted nor added rows.
    EXPECT_EQ(RowCounts(), NewPlayerCounts());
}

// The members' gift stamp takes the morning designator of 05:00 even when made after noon.
TEST_F(TitleTest, GiftStampMadeAfterNoonStillMeansFiveInTheMorning) {
    // Six hours after the default 10:00 the clock reads 16:00. In a morning run the current
    // designator and that of 05:00 are the same, so a mix-up could not be seen; here it would give
    // "오후 05:00:00".
    support::WorldOptions options;
    options.start =
        support::WorldOptions::DefaultStart() + std::chrono::hours(6);  // 16:00 in Korea
    Make(options);
    Store().SetInt("PolicyCheck", 1);
    Start();
    TouchTitle();
    TapGuest();
    ASSERT_TRUE(ReachLoading());
    auto members = W().Rows("character");
    ASSERT_EQ(members.size(), 5u);
    for (const auto& m : members)
        EXPECT_EQ(support::Cell(m, "GiftNextTime"), "2026/12/27 오전 05:00:00");
    // The login stamp does follow the clock and reads "오후 04:00", which confirms that the run took
    // place in the afternoon.
    EXPECT_TRUE(StartsWith(support::Cell(W().Rows("ProducerInform").at(0), "LastLoginTime"),
                           "2026/12/26 오후 04:00:"));
}

}  // namespace

// A producer row the check cannot read (its stored text cut by one byte, or its mark gone) is the
// account check's failure: retried, then the retry popup, and the account is never wiped.
TEST_F(TitleTest, UnreadableProducerRowNeverWipesTheAccount) {
    // The first statement cuts off the end of the stored JSON, so it no longer parses; the second
    // leaves valid JSON without the mark. Both must end the same way.
    const char* damages[] = {
        "UPDATE rows SET doc = substr(doc, 1, length(doc) - 1) WHERE tbl = 'ProducerInform'",
        "UPDATE rows SET doc = json_remove(doc, '$.AllTableCheck') WHERE tbl = 'ProducerInform'",
    };
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        support::TempDir dir;
        support::WorldOptions options;
        // A database on disk lets the second SQLite connection below reach the rows the service
        // has stored.
        options.databasePath = dir.path / "service.db";
        Make(options);
        ASSERT_TRUE(support::NewPlayer(W(), "0000000044"));
        // Read before the damage, while the row can still be parsed; the log check at the end
        // needs it.
        const std::string key = backend::InDateOf(W().Rows("ProducerInform").at(0));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(options.databasePath.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, damage, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        Store().SetText("LoginIDKey", "0000000044");
        ASSERT_TRUE(
            StandIns().Credentials().Put("0000000044", "pw-for-tests-0123456789abcdef0123"));
        Store().SetInt("PolicyCheck", 1);
        Start();
        TouchTitle();
        ASSERT_TRUE(
            W().RunUntil([&] { return W().IsActive("Canvas/PopupParent/InfoPopUp"); }, 300));
        EXPECT_EQ(Store().GetText("ConnectKey"), "LoginCheck");
        EXPECT_EQ(W().SceneName(), "LoginStart");
        // A completed creation sets FirstLogin to 1, so its absence shows that the title did not
        // create the account anew.
        EXPECT_FALSE(Store().HasKey("FirstLogin"));
        auto counts = RowCounts();
        // The damaged row still counts as a row, so the totals must stay those of a complete
        // player.
        EXPECT_EQ(counts, NewPlayerCounts());
        const auto& logs = W().Engine().Logs();
        // The log has to name the table, the row and the column, so that the damaged record can be
        // found from it.
        EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&](const std::string& l) {
            return Contains(l, "ProducerInform row " + key + " column AllTableCheck");
        }));
    }
}
