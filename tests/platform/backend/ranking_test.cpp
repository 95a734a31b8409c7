// Boards read the scores kept beside the rows: every write to a scored row moves the player on
// the boards in the same transaction, and a database from before kept scores gets them at start.
#include <sqlite3.h>

#include <functional>

#include "backend_fixture.h"
#include "support/TempDir.h"

namespace backend::test {
namespace {

// A player with the five members' rows; Ch1's popularity is `midra`, the others' 10 each.
struct Ranked {
    // The pointer keeps the Client at one address while the struct itself is moved or returned.
    std::unique_ptr<Client> client;
    std::string producer;
    std::vector<std::string> members;  // row keys, Ch1 first
};

// Signs in as `id` and inserts the rows through the ordinary client calls. A new player therefore
// scores `midra` on MidraPopularity and `midra` + 40 on TotalPopularity: with 300 the sum is 300 +
// 4 * 10 = 340.
Ranked Join(Service& service, const std::string& id, int midra) {
    Ranked p{std::make_unique<Client>(service), "", {}};
    BackendTest::SignIn(*p.client, id);
    p.producer = TextOf(p.client->InsertSync("ProducerInform", {{"ServerInform", "N;1"}}).GetBody(),
                        "inDate");
    for (int n = 1; n <= 5; ++n)
        p.members.push_back(
            TextOf(p.client
                       ->InsertSync("character", {{"ChID", "Ch" + std::to_string(n)},
                                                  {"TotalUpPopularity", n == 1 ? midra : 10}})
                       .GetBody(),
                   "inDate"));
    return p;
}

// The board's scores from the top, as "score" texts.
std::vector<std::int64_t> Top(Client& c, const std::string& board) {
    std::vector<std::int64_t> scores;
    std::optional<Reply> got;
    // The callback writes to the local `got`, so DeliverDue has to run it before this function
    // returns.
    c.GetRankTop(NoOwner, board, 100, [&](const Reply& r) { got = r; });
    c.DeliverDue();
    // A lone -1 marks a failed or undelivered reply. An empty board gives an empty vector, so the
    // two cannot be confused.
    if (!got || !got->IsSuccess()) return {-1};
    for (const auto& row : got->Rows()) scores.push_back(IntOf(row, "score"));
    return scores;
}

// A player's rank ("404" as -1) and the board's player count.
std::pair<std::int64_t, std::int64_t> Mine(Client& c, const std::string& board) {
    std::optional<Reply> got;
    c.GetMyRank(NoOwner, board, [&](const Reply& r) { got = r; });
    c.DeliverDue();
    if (!got || !got->IsSuccess()) return {-1, -1};
    // The rank is a column of a row and goes through IntOf, while totalCount stands beside the
    // rows as a plain JSON number.
    return {IntOf(got->Rows()[0], "rank"), got->GetBody()["totalCount"].get<std::int64_t>()};
}

class Ranking : public BackendTest {};

// Compares both boards after each write. The steps build on one another: each expects the data
// left by the one before, so moving a step that writes changes the numbers expected after it.
TEST_F(Ranking, EveryWriteToAScoredRowMovesThePlayerOnTheBoards) {
    Ranked a = Join(*service, "4200000001", 300), b = Join(*service, "4200000002", 200),
           c = Join(*service, "4200000003", 100);
    struct Step {
        const char* what;
        std::function<void()> write;
        // A player without a score is left out, so the length of `midra` is also the player count
        // expected on that board.
        std::vector<std::int64_t> midra, total;  // the boards' scores from the top
        std::int64_t rankOfB;                    // on MidraPopularity; -1: not on it
    };
    const Step steps[] = {
        {"as joined", [] {}, {300, 200, 100}, {340, 240, 140}, 2},
        {"an update passes the first",
         [&] {
             // B's Ch1 goes from 200 to 350 and the sum to 350 + 40 = 390, ahead of A's 300 and
             // 340.
             b.client->UpdateSync("character", b.members[0], {{"TotalUpPopularity", 350}});
         },
         {350, 300, 100},
         {390, 340, 140},
         1},
        {"an addition to another member changes the sum alone",
         [&] {
             // C's second member goes from 10 to 510, so the sum becomes 100 + 510 + 30 = 640,
             // while the board that reads Ch1 stays as it was.
             c.client->UpdateAddSync("character", c.members[1], {{"TotalUpPopularity", 500}});
         },
         {350, 300, 100},
         {640, 390, 340},
         1},
        {"a transaction spends popularity",
         [&] {
             // B holds 350, which meets the condition of 50, and is left with 300. That ties with
             // A on both boards, the sums being 340 each.
             b.client->TransactionWriteSync(
                 {WriteStep::Add("character", b.members[0], {{"TotalUpPopularity", -50}})
                      .IfAtLeast("TotalUpPopularity", 50)});
         },
         {300, 300, 100},
         {640, 340, 340},
         2},  // a tie: the earlier account first
        {"a refused transaction moves nothing",
         [&] {
             b.client->TransactionWriteSync(
                 {WriteStep::Add("character", b.members[0], {{"TotalUpPopularity", -1000}})
                      .IfAtLeast("TotalUpPopularity", 1000)});
         },
         {300, 300, 100},
         {640, 340, 340},
         2},
        {"a refused step after one that applied moves nothing",
         [&] {
             // The first step alone would lift Ch1 to 1300. The second finds 10 where 1000 is
             // required, so the whole transaction is undone, the score with it.
             b.client->TransactionWriteSync(
                 {WriteStep::Add("character", b.members[0], {{"TotalUpPopularity", 1000}}),
                  WriteStep::Add("character", b.members[1], {{"TotalUpPopularity", -1000}})
                      .IfAtLeast("TotalUpPopularity", 1000)});
         },
         {300, 300, 100},
         {640, 340, 340},
         2},
        {"one transaction of several writes scores what it leaves",
         [&] {
             // Ch1 ends at 300 + 1000 - 900 = 400 and the second member at 15, which makes the sum
             // 400 + 15 + 30 = 445. The 1300 in between must not remain on a board.
             b.client->TransactionWriteSync(
                 {WriteStep::Add("character", b.members[0], {{"TotalUpPopularity", 1000}}),
                  WriteStep::Add("character", b.members[1], {{"TotalUpPopularity", 5}}),
                  WriteStep::Add("character", b.members[0], {{"TotalUpPopularity", -900}})});
         },
         {400, 300, 100},
         {640, 445, 340},
         1},
        {"a deleted row leaves the member's board",
         [&] { b.client->DeleteSync("character", b.members[0]); },
         {300, 100},
         {640, 340, 45},
         -1},
        {"a cell that is no number scores nothing",
         [&] {
             // Text in place of A's 300 takes A off the Ch1 board, and the sum keeps only the
             // other four members, 4 * 10 = 40.
             a.client->UpdateSync("character", a.members[0], {{"TotalUpPopularity", "many"}});
         },
         {100},
         {640, 45, 40},
         -1},
    };
    for (const Step& s : steps) {
        s.write();
        EXPECT_EQ(Top(*a.client, "MidraPopularity"), s.midra) << s.what;
        EXPECT_EQ(Top(*a.client, "TotalPopularity"), s.total) << s.what;
        const auto [rank, count] = Mine(*b.client, "MidraPopularity");
        EXPECT_EQ(rank, s.rankOfB) << s.what;
        // Off the board, Mine gives -1 for the count as well, so the count is compared only when B
        // has a rank.
        if (rank > 0) {
            EXPECT_EQ(count, static_cast<std::int64_t>(s.midra.size())) << s.what;
        }
    }
    // the operator's cell command moves the board too
    EXPECT_EQ(RunServiceCommand(*service, {"cell", "character", "TotalUpPopularity", "999"})
                  .rfind("set ", 0),
              0u);
    // 999 is above every score left by the steps, so the changed player has to come first.
    EXPECT_EQ(Top(*a.client, "MidraPopularity").front(), 999);
}

TEST(RankingFile, ADatabaseFromBeforeKeptScoresGetsThemAtStart) {
    support::TempDir dir;
    std::vector<std::int64_t> before;
    {
        // The inner scope ends the clients and the service before the file is edited below through
        // a separate SQLite connection.
        EmbeddedService service(ServiceOptions::ForDataFolder(dir.path, ContentDir()));
        Ranked a = Join(service, "4300000001", 120), b = Join(service, "4300000002", 480);
        before = Top(*a.client, "TotalPopularity");
        // The sums are 480 + 40 = 520 and 120 + 40 = 160. The test stops here if they are wrong,
        // because `before` is what the restarted service is measured against.
        ASSERT_EQ(before, (std::vector<std::int64_t>{520, 160}));
    }
    {
        // as a database of an older service: rows, but no kept scores
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path / "service.db").c_str(), &db), SQLITE_OK);
        // The index goes before the column, since SQLite refuses to drop a column that an index
        // still uses. The settings row goes too, so that no record of kept boards remains beside
        // the missing table.
        ASSERT_EQ(sqlite3_exec(db,
                               "DROP TABLE board_scores; DROP INDEX tokens_by_issued; DELETE FROM "
                               "settings WHERE key = "
                               "'boardsKept'; ALTER TABLE tokens DROP COLUMN issued;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    EmbeddedService service(ServiceOptions::ForDataFolder(dir.path, ContentDir()));
    Client client(service);
    std::optional<Reply> in;
    // The account already exists in the reopened database, so this is a plain login with the same
    // id and password.
    client.Login(NoOwner, "4300000002", PasswordOf("4300000002"), [&](const Reply& r) { in = r; });
    client.DeliverDue();
    ASSERT_TRUE(in && in->IsSuccess());
    EXPECT_EQ(Top(client, "TotalPopularity"), before);
    // The second player has 520 against 160, hence rank 1 of 2. No scored row was written since
    // the restart, so these scores come from the start itself.
    EXPECT_EQ(Mine(client, "TotalPopularity"), std::make_pair(std::int64_t{1}, std::int64_t{2}));
    // the session numbering came back too: the signed-in player is the one who signed in last
    EXPECT_EQ(RunServiceCommand(service, {"cell", "character", "TotalUpPopularity", "1"})
                  .rfind("set ", 0),
              0u);
}

}  // namespace
}  // namespace backend::test
