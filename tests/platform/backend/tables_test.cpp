/*
 * Tests the table operations of the backend service through real clients: inserts, reads, updates,
 * additions, deletes, transactions and the deletion of a whole player. Most tests write through a
 * client and then read the rows back, because the reply alone does not show what was stored. The
 * row key that an insert returns as inDate is what later writes use to name the row. Refused
 * requests are followed by a read that shows the old data still in place. The last test uses a
 * database file of its own, so that a second SQLite connection can make one delete fail.
 */
#include <sqlite3.h>
#include <unistd.h>

#include <limits>
#include <set>
#include <thread>

#include "backend_fixture.h"

namespace backend::test {
namespace {

class Tables : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        SignIn(*client, "1000000001");
    }
    // Returns the key of the new row. The check is not fatal because gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    std::string InsertRow(const std::string& table, Json columns) {
        Reply r = client->InsertSync(table, std::move(columns));
        EXPECT_TRUE(r.IsSuccess()) << r.Describe();
        return TextOf(r.GetBody(), "inDate");
    }
};

TEST_F(Tables, ReadReplyHasTheServiceShape) {
    std::string key = InsertRow(
        "ProducerInform",
        {{"Account_Lv", 1}, {"UserNickName", "N"}, {"CenterCoolTime", "0"}, {"Ratio", 0.5}});
    Reply r = Await([&](Callback cb) { client->GetRows(NoOwner, "ProducerInform", cb); });
    ASSERT_TRUE(r.IsSuccess());
    EXPECT_EQ(r.GetStatusCode(), "200");
    ASSERT_EQ(r.Rows().size(), 1u);
    const Json& row = r.Rows()[0];
    // Cells are compared whole, since both the type key and the number written as text belong to
    // the format that clients read.
    EXPECT_EQ(row["Account_Lv"], Json({{"N", "1"}}));
    EXPECT_EQ(row["UserNickName"], Json({{"S", "N"}}));
    EXPECT_EQ(row["CenterCoolTime"], Json({{"S", "0"}}));  // a number held as text stays text
    EXPECT_EQ(row["Ratio"], Json({{"N", "0.5"}}));
    EXPECT_EQ(row["inDate"], Json({{"S", key}}));
    EXPECT_TRUE(client->GetRowsSync("GiftList").Rows().empty());
    // A table without rows still answers with an array, not with null or a missing member.
    EXPECT_TRUE(client->GetRowsSync("GiftList").GetBody()["rows"].is_array());
}

TEST_F(Tables, RowsComeInInsertionOrderOnePageAtATime) {
    std::vector<std::string> keys;
    // 46 rows are more than the default page of 10 and fewer than the 100 asked for below, so both
    // a cut page and a complete one are seen.
    for (int i = 0; i < 46; ++i)
        keys.push_back(InsertRow("QuestList", {{"QuestID", "Q" + std::to_string(i)}}));
    std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size());
    // The keys sort as text in the order of insertion, even for inserts that follow each other at
    // once.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));  // time-ordered keys

    Reply page = client->GetRowsSync("QuestList");
    ASSERT_EQ(page.Rows().size(), 10u);  // the default page
    Reply all = client->GetRowsSync("QuestList", 100);
    ASSERT_EQ(all.Rows().size(), 46u);
    for (int i = 0; i < 46; ++i)
        EXPECT_EQ(TextOf(all.Rows()[i], "QuestID"), "Q" + std::to_string(i));
    EXPECT_EQ(client->GetRowsSync("QuestList", 500).Rows().size(), 46u);
    EXPECT_EQ(client->GetRowsSync("QuestList", 5).Rows().size(), 5u);
}

TEST_F(Tables, UpdateMayAddColumnsAndDeleteRemovesTheRow) {
    std::string key = InsertRow("character", {{"ChID", "Ch1"}, {"ChLv", 1}});
    // The update names one existing column and one new one. ChID is not mentioned and has to
    // survive, so an update merges into the row and does not replace it.
    EXPECT_TRUE(
        client->UpdateSync("character", key, {{"ChLv", 2}, {"FeverTurnCount", 3}}).IsSuccess());
    Json row = client->GetRowsSync("character").Rows()[0];
    EXPECT_EQ(IntOf(row, "ChLv"), 2);
    EXPECT_EQ(IntOf(row, "FeverTurnCount"), 3);
    EXPECT_EQ(TextOf(row, "ChID"), "Ch1");
    // A text column written with a number becomes a number: the cell type follows the value.
    EXPECT_TRUE(client->UpdateSync("character", key, {{"ChID", 5}}).IsSuccess());
    EXPECT_EQ(client->GetRowsSync("character").Rows()[0]["ChID"], Json({{"N", "5"}}));

    Reply del = Await([&](Callback cb) { client->Delete(NoOwner, "character", key, cb); });
    EXPECT_TRUE(del.IsSuccess());
    EXPECT_TRUE(client->GetRowsSync("character").Rows().empty());
    // Deleting twice is reported as 404 and not as a silent success, and an update does not bring
    // the row back.
    EXPECT_EQ(client->DeleteSync("character", key).GetStatusCode(), "404");
    EXPECT_EQ(client->UpdateSync("character", key, {{"ChLv", 3}}).GetStatusCode(), "404");
}

TEST_F(Tables, OnePlayerCannotReadOrChangeAnothersRows) {
    std::string mine = InsertRow("ResourceInform", {{"Coin", 100}});
    Client other(*service);
    SignIn(other, "1000000002");
    EXPECT_TRUE(other.GetRowsSync("ResourceInform").Rows().empty());
    // Another player's row gives the same 404 as a row that does not exist. The caller learns
    // nothing about it, and the row stays as it is.
    EXPECT_EQ(other.UpdateSync("ResourceInform", mine, {{"Coin", 0}}).GetStatusCode(), "404");
    EXPECT_EQ(other.UpdateAddSync("ResourceInform", mine, {{"Coin", 5}}).GetStatusCode(), "404");
    EXPECT_EQ(other.DeleteSync("ResourceInform", mine).GetStatusCode(), "404");
    EXPECT_EQ(
        other.TransactionWriteSync({WriteStep::Delete("ResourceInform", mine)}).GetStatusCode(),
        "404");
    // A row key of another table of the same player is no row either.
    EXPECT_EQ(client->UpdateSync("ContentInform", mine, {{"Coin", 0}}).GetStatusCode(), "404");
    EXPECT_EQ(IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Coin"), 100);

    Client signedOut(*service);
    // The four requests are all made while the list is built, before the first check runs. Without
    // a sign-in the answer is 401 even where the row key is real.
    for (const Reply& r : {signedOut.GetRowsSync("ResourceInform"),
                           signedOut.InsertSync("ResourceInform", {{"Coin", 1}}),
                           signedOut.UpdateSync("ResourceInform", mine, {{"Coin", 1}}),
                           signedOut.DeleteSync("ResourceInform", mine)})
        EXPECT_EQ(r.GetStatusCode(), "401");
    EXPECT_EQ(IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Coin"), 100);
}

TEST_F(Tables, MalformedRequestsFailClearlyAndChangeNothing) {
    std::string key = InsertRow("ResourceInform", {{"Coin", 100}, {"Note", "text"}});
    const std::string huge(20000, 'x');
    struct Case {
        const char* what;
        Reply reply;
    };
    // Every request is sent while this table is filled, one after the other, so the reads after
    // the loop see the state that all of them left. The oversized case also carries a valid Coin
    // of 1, which must not be stored on its own.
    const Case cases[] = {
        {"unknown table", client->InsertSync("Players; DROP TABLE rows", {{"Coin", 1}})},
        {"unknown table read", client->GetRowsSync("sqlite_master")},
        {"bad column name", client->UpdateSync("ResourceInform", key, {{"Coin\"", 1}})},
        {"column with a space", client->InsertSync("ResourceInform", {{"Coin Count", 1}})},
        {"row key as column", client->UpdateSync("ResourceInform", key, {{"inDate", "x"}})},
        {"columns not an object", client->UpdateSync("ResourceInform", key, Json::array({1, 2}))},
        {"oversized value",
         client->UpdateSync("ResourceInform", key, {{"Coin", 1}, {"Big", huge}})},
        {"addition to text", client->UpdateAddSync("ResourceInform", key, {{"Note", 1}})},
        {"text amount", client->UpdateAddSync("ResourceInform", key, {{"Coin", "5"}})},
        {"no row key", client->UpdateSync("ResourceInform", "", {{"Coin", 1}})},
        {"bad log type",
         [&] {
             std::optional<Reply> r;
             client->InsertLog(NoOwner, "Buy Inform", {{"Action", "Get"}},
                               [&](const Reply& x) { r = x; });
             client->DeliverDue();
             // InsertLog answers through a callback, so the lambda delivers it on the spot. If no
             // reply came, the default Reply stands in and the checks below judge that.
             return r.value_or(Reply());
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.reply.GetStatusCode(), "400") << c.what << ": " << c.reply.Describe();
        EXPECT_FALSE(c.reply.GetMessage().empty()) << c.what;
    }
    Reply rows = client->GetRowsSync("ResourceInform");
    ASSERT_EQ(rows.Rows().size(), 1u);
    // A count of three shows that no refused request left a column behind, not even the valid part
    // of one.
    EXPECT_EQ(rows.Rows()[0].size(), 3u);  // Coin, Note, inDate
    EXPECT_EQ(IntOf(rows.Rows()[0], "Coin"), 100);
}

TEST_F(Tables, TransactionWithOneBadStepWritesNothing) {
    std::string res = InsertRow("ResourceInform", {{"Coin", 100}});
    Reply bad = Await([&](Callback cb) {
        // The first three steps are valid and would insert a row, set Coin to 0 and delete the
        // row. Only the fourth has a bad column name, so everything before it has to be undone.
        client->TransactionWrite(NoOwner,
                                 {WriteStep::Insert("character", {{"ChID", "Ch1"}}),
                                  WriteStep::Update("ResourceInform", res, {{"Coin", 0}}),
                                  WriteStep::Delete("ResourceInform", res),
                                  WriteStep::Insert("QuestList", {{"bad name", 1}})},
                                 cb);
    });
    EXPECT_EQ(bad.GetStatusCode(), "400");
    // Steps are counted from 1 in the message, so the last of the four is "step 4".
    EXPECT_NE(bad.GetMessage().find("step 4"), std::string::npos) << bad.GetMessage();
    EXPECT_TRUE(client->GetRowsSync("character").Rows().empty());
    ASSERT_EQ(client->GetRowsSync("ResourceInform").Rows().size(), 1u);
    EXPECT_EQ(IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Coin"), 100);

    Reply good =
        client->TransactionWriteSync({WriteStep::Insert("character", {{"ChID", "Ch1"}}),
                                      WriteStep::Insert("character", {{"ChID", "Ch2"}}),
                                      WriteStep::Update("ResourceInform", res, {{"Coin", 7}})});
    ASSERT_TRUE(good.IsSuccess()) << good.Describe();
    // The reply has one entry for each step, two inserts and one update, and not only for the
    // inserts.
    EXPECT_EQ(good.GetBody()["inDates"].size(), 3u);
    Reply chars = client->GetRowsSync("character");
    ASSERT_EQ(chars.Rows().size(), 2u);
    EXPECT_EQ(TextOf(chars.Rows()[1], "ChID"), "Ch2");
    EXPECT_EQ(IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Coin"), 7);
    // Keys handed out inside a failed transaction are not reused in a way that collides.
    std::string after = InsertRow("character", {{"ChID", "Ch3"}});
    EXPECT_EQ(client->GetRowsSync("character").Rows().size(), 3u);
    EXPECT_FALSE(after.empty());
    // A transaction without steps is refused as malformed rather than answered as an empty
    // success.
    EXPECT_EQ(client->TransactionWriteSync({}).GetStatusCode(), "400");
}

// Three sources add to the same cell. If an addition were a read followed by a separate write, two
// of them could start from the same value and one amount would be lost, leaving Gem below 900.
TEST_F(Tables, UpdateByAdditionIsAtomicUnderInterleaving) {
    std::string key = InsertRow("ResourceInform", {{"Gem", 0}, {"Coin", 10}});
    // Two clients of the same player and the send queue all add at once.
    Client second(*service);
    std::optional<Reply> login;
    second.Login(NoOwner, "1000000001", PasswordOf("1000000001"),
                 [&](const Reply& r) { login = r; });
    second.DeliverDue();
    ASSERT_TRUE(login && login->IsSuccess());
    client->StartSendQueue(false, nullptr);
    // Only this thread uses `second` until the join; the main thread keeps to `client`. The
    // additions therefore meet in the service and not inside one client object.
    std::thread t([&] {
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(second.UpdateAddSync("ResourceInform", key, {{"Gem", 1}}).IsSuccess());
    });
    for (int i = 0; i < 200; ++i)
        client->QueueUpdateAdd(NoOwner, "ResourceInform", key, {{"Gem", 2}}, nullptr);
    // Each request changes two columns. Coin loses 1 a hundred times and goes from 10 to -90, so
    // additions may cross zero.
    for (int i = 0; i < 100; ++i)
        client->UpdateAdd(NoOwner, "ResourceInform", key, {{"Gem", 3}, {"Coin", -1}}, nullptr);
    t.join();
    // The stop performs what is still queued, so the row is read only after the last addition.
    client->StopSendQueue();
    Json row = client->GetRowsSync("ResourceInform").Rows()[0];
    // 200 additions of 1, 200 of 2 and 100 of 3 give 900.
    EXPECT_EQ(IntOf(row, "Gem"), 200 + 400 + 300);
    EXPECT_EQ(IntOf(row, "Coin"), 10 - 100);
    // A missing column counts as 0; fractions stay numbers.
    EXPECT_TRUE(client->UpdateAddSync("ResourceInform", key, {{"SandGlass", 4}}).IsSuccess());
    // The column holds the whole number 4 by now, and adding 0.5 turns it into 4.5 without
    // rounding.
    EXPECT_TRUE(client->UpdateAddSync("ResourceInform", key, {{"SandGlass", 0.5}}).IsSuccess());
    EXPECT_DOUBLE_EQ(FloatOf(client->GetRowsSync("ResourceInform").Rows()[0], "SandGlass"), 4.5);
}

// The game keeps its counts in 32 bits: an addition stops at the ends of that range, alone or
// as a transaction step (a mail of 2147483647 coins claimed with 100 coins held).
TEST_F(Tables, AdditionsStopAtTheEndsOf32Bits) {
    struct Case {
        Json start;
        Json amount;
        // The text expected in the "N" cell, compared exactly so that no rounding through a
        // floating type goes unnoticed.
        const char* stored;
    };
    // The first case would be 2147483747 and stops at 2147483647; the third would be -2147483657
    // and stops at -2147483648. The 64-bit cases matter because the limit has to hold even where
    // the plain sum, or the amount itself, does not fit a signed 64-bit integer. The last case
    // shows that sums inside the range are left alone.
    const Case cases[] = {
        {100, 2147483647, "2147483647"},
        {2147483647, 1, "2147483647"},
        {-2147483647, -10, "-2147483648"},
        {5, Json(std::numeric_limits<std::uint64_t>::max()), "2147483647"},
        {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
         "2147483647"},
        {2147483747, 1, "2147483647"},  // a count stored past the range comes back into it
        {10, -3, "7"},
    };
    // Both ways of adding run through the same cases, so the limit cannot hold for one and not for
    // the other.
    for (bool inTransaction : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.start.dump() + " + " + c.amount.dump());
            const std::string key = InsertRow("ResourceInform", {{"Coin", c.start}});
            const Json add = {{"Coin", c.amount}};
            Reply r =
                inTransaction
                    ? client->TransactionWriteSync({WriteStep::Add("ResourceInform", key, add)})
                    : client->UpdateAddSync("ResourceInform", key, add);
            ASSERT_TRUE(r.IsSuccess()) << r.Describe();
            // Every case inserts a row of its own and reads the newest from the end. Two passes
            // over seven cases make 14 rows, more than the default page of 10, hence the size of
            // 100.
            const Json rows = client->GetRowsSync("ResourceInform", 100).Rows();
            EXPECT_EQ(rows.back()["Coin"], Json({{"N", c.stored}}));
        }
    }
    const std::string key = InsertRow("ResourceInform", {{"Exp", 0.5}});
    // A fractional value obeys the same limit: 0.5 + 1e300 stops at 2147483647.
    ASSERT_TRUE(client->UpdateAddSync("ResourceInform", key, {{"Exp", 1e300}}).IsSuccess());
    EXPECT_DOUBLE_EQ(FloatOf(client->GetRowsSync("ResourceInform", 100).Rows().back(), "Exp"),
                     2147483647.0);
}

TEST_F(Tables, InsertLogIsWrittenAndNeverRead) {
    Reply r = Await([&](Callback cb) {
        client->InsertLog(NoOwner, "BuyInform",
                          {{"Action", "Get"}, {"Target", "Gem"}, {"Count", "100"}}, cb);
    });
    EXPECT_TRUE(r.IsSuccess()) << r.Describe();
    // Log entries are accepted but do not come back as rows of a table that the player can read.
    EXPECT_TRUE(client->GetRowsSync("GameLog").Rows().empty());
}

}  // namespace
}  // namespace backend::test

namespace backend::test {
namespace {

// Reads after changes of every kind see exactly the stored rows; a reply already given keeps the
// rows it was given.
TEST_F(Tables, ReadsAfterChangesSeeTheStoredRowsAndHeldRepliesKeepTheirs) {
    // Keys are only ever appended, also after a row is deleted. keys[0] therefore names a row that
    // is gone from the delete step on, and the inserted row is keys[4].
    std::vector<std::string> keys;
    for (int i = 0; i < 4; ++i) keys.push_back(InsertRow("QuestList", {{"Count", i}}));
    // The fallback of -1 makes a row without a readable Count stand out, as no step stores a
    // negative number.
    auto counts = [](const Reply& r) {
        std::vector<std::int64_t> out;
        for (const auto& row : r.Rows()) out.push_back(IntOf(row, "Count", -1));
        return out;
    };
    // Taken before any change and checked again at the very end, when the stored rows have long
    // moved on.
    Reply held = client->GetRowsSync("QuestList");
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::int64_t> rows;
    };
    // The steps run in this order on the same rows, and each expectation includes the changes
    // before it. The lambdas capture `keys` by reference, so keys[4] is looked up only when its
    // step runs, after the insert has added it.
    const Step steps[] = {
        {"update",
         [&] {
             client->UpdateSync("QuestList", keys[1], {{"Count", 10}});
         },
         {0, 10, 2, 3}},
        {"addition",
         [&] {
             client->UpdateAddSync("QuestList", keys[3], {{"Count", 5}});
         },
         {0, 10, 2, 8}},
        {"nothing", [] {}, {0, 10, 2, 8}},
        {"delete", [&] { client->DeleteSync("QuestList", keys[0]); }, {10, 2, 8}},
        {"insert",
         [&] {
             keys.push_back(InsertRow("QuestList", {{"Count", 7}}));
         },
         {10, 2, 8, 7}},
        {"failed transaction",
         [&] {
             // The update to 99 is valid and comes first. The addition then requires a Count below
             // 0 and finds 8, so the transaction fails and the 99 must not show in the next read.
             client->TransactionWriteSync(
                 {WriteStep::Update("QuestList", keys[2], {{"Count", 99}}),
                  WriteStep::Add("QuestList", keys[3], {{"Count", 1}}).IfBelow("Count", 0)});
         },
         {10, 2, 8, 7}},
        {"transaction",
         [&] {
             // Sets the row that held 2 to 1 and raises the inserted 7 to 8, which gives 10, 1, 8,
             // 8.
             client->TransactionWriteSync({WriteStep::Update("QuestList", keys[2], {{"Count", 1}}),
                                           WriteStep::Add("QuestList", keys[4], {{"Count", 1}})});
         },
         {10, 1, 8, 8}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(counts(client->GetRowsSync("QuestList")), s.rows);
        // The same read with no change in between, so a repeated read has to match the first one.
        EXPECT_EQ(counts(client->GetRowsSync("QuestList")), s.rows);  // served again
    }
    EXPECT_EQ(counts(held), (std::vector<std::int64_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace backend::test

namespace backend::test {
namespace {

// Account deletion is one operation: every row of the player in every table goes (more than one
// page of them too), another player's rows stay, and a failure half-way removes nothing.
TEST(PlayerDeletion, EveryTableOfThePlayerOrNothing) {
    // The test needs a real file, because the trigger below is created through a second connection
    // to the same database.
    const auto dir =
        std::filesystem::temp_directory_path() / ("bellu_delete_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto opts = ServiceOptions::ForTests();
    opts.databasePath = (dir / "service.db").string();
    EmbeddedService service(opts);
    Client player(service), other(service);
    BackendTest::SignIn(player, "5000000001");
    BackendTest::SignIn(other, "5000000002");
    const char* const tables[] = {"ProducerInform", "character",      "GiftList",
                                  "QuestList",      "ResourceInform", "PostInform"};
    for (const char* table : tables) {
        // The other player has one row in each table, so a deletion that missed the player
        // condition would show in any of them.
        ASSERT_TRUE(other.InsertSync(table, {{"Mine", 1}}).IsSuccess());
        // 130 rows in QuestList are more than the largest page read here, 100, so a deletion that
        // handled only one page would leave rows behind.
        for (int i = 0; i < (std::string(table) == "QuestList" ? 130 : 2); ++i)
            ASSERT_TRUE(player.InsertSync(table, {{"N", i}}).IsSuccess());
    }
    auto count = [](Client& c, const char* table) {
        return c.GetRowsSync(table, 100).Rows().size();
    };

    // One table's delete fails in the database: the transaction is rolled back whole.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(opts.databasePath.c_str(), &db), SQLITE_OK);
        // The trigger aborts the delete of any ResourceInform row. Rows of the other tables can
        // still be deleted, so the failure may come after part of the work is done.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE DELETE ON rows WHEN "
                               "old.tbl = 'ResourceInform' BEGIN SELECT RAISE(ABORT, 'disk "
                               "trouble'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    Reply failed = player.SendSync(Write::DeletePlayerData());
    EXPECT_EQ(failed.GetStatusCode(), "500") << failed.Describe();
    // `count` asks for at most 100 rows, so QuestList shows 100 although all 130 are still there.
    for (const char* table : tables)
        EXPECT_EQ(count(player, table), std::string(table) == "QuestList" ? 100u : 2u) << table;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(opts.databasePath.c_str(), &db), SQLITE_OK);
        // With the trigger gone, the next deletion runs on the same running service, which also
        // shows that the failed attempt left it usable.
        ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Kept in a variable because the same Write object is sent twice: the service has to recognise
    // the second sending as the same request.
    const Write deletion = Write::DeletePlayerData();
    Reply done = player.SendSync(deletion);
    ASSERT_TRUE(done.IsSuccess()) << done.Describe();
    // Five tables with 2 rows each and QuestList with 130 make 140. The other player's rows are
    // not counted.
    EXPECT_EQ(IntOf(done.GetBody(), "deleted"), 5 * 2 + 130);
    for (const char* table : tables) {
        EXPECT_EQ(count(player, table), 0u) << table;
        EXPECT_EQ(count(other, table), 1u) << table;
    }
    // A re-send of the same deletion (its reply was lost) answers as the first did.
    Reply again = player.SendSync(deletion);
    EXPECT_TRUE(again.IsRepeat());
    // Nothing is left to delete by now, so a deletion carried out anew would report 0. The 140
    // shows that the first answer is given again.
    EXPECT_EQ(IntOf(again.GetBody(), "deleted"), 5 * 2 + 130);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace backend::test
