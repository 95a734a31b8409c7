// Charts, mail, notices, coupons, ranks, draws and server time, from the real content folder
// and from a small fixture folder.
#include <unistd.h>

#include <fstream>
#include <map>

#include "backend_fixture.h"
#include "platform/backend/hosted_service.h"
#include "platform/backend/service_content.h"

namespace backend::test {
namespace {

namespace fs = std::filesystem;

// A small content folder written by the test.
struct FixtureContent {
    // The process id and the running test's name keep this folder apart from those of other test
    // processes and other tests. current_test_info() is null outside a running test, so build a
    // FixtureContent inside a test body. Two alive at once in the same test would share one
    // folder.
    fs::path dir = fs::temp_directory_path() /
                   ("bellu_content_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Whatever a killed run left under the same name goes first, so a stale file cannot join the
    // content. The two subfolders are made here because an ofstream creates files but not
    // directories.
    FixtureContent() {
        fs::remove_all(dir);
        fs::create_directories(dir / "Service/Charts");
        fs::create_directories(dir / "Service/Probability");
    }
    // A service that reads this folder is declared after the fixture in these tests, so it is
    // destroyed first and the folder outlives it.
    ~FixtureContent() { fs::remove_all(dir); }
    // `rel` is relative to the Service folder. Binary mode keeps the bytes as given, which the
    // cases on \r, \r\n and the byte order mark depend on. The stream is a temporary, so the file
    // is flushed and closed when the statement ends, before a loader opens it.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / "Service" / rel, std::ios::binary) << text;
    }
};

// Tests here start with `client` signed in as player 4000000001 and the service clock standing at
// 08:00 UTC on 2026-12-26, until a test changes `now` or moves the clock.
class Content : public BackendTest {
  protected:
    // The base set-up has to run first: it creates the service and the client that SignIn uses.
    void SetUp() override {
        BackendTest::SetUp();
        SignIn(*client, "4000000001");
    }
};

TEST_F(Content, ServerTimeStatusVersionAndPolicyComeFromTheService) {
    EXPECT_EQ(client->GetServerTimeSync().GetBody()["utcTime"], "2026-12-26T08:00:00.000Z");
    // The move is added to the clock the fixture installed: 08:00 plus 3 hours reads 11:00.
    service->MoveClock(std::chrono::hours(3));
    EXPECT_EQ(client->GetServerTimeSync().GetBody()["utcTime"], "2026-12-26T11:00:00.000Z");
    // An absolute time replaces the reading outright. The 3 hours moved above do not show, or this
    // would read 03:00 on the first of January.
    service->SetTime(At("2027-01-01T00:00:00.000Z"));
    EXPECT_EQ(client->GetServerTimeSync().GetBody()["utcTime"], "2027-01-01T00:00:00.000Z");

    // The default of -1 matters: with 0 as the fallback, a reply lacking the field would pass for
    // an open server.
    EXPECT_EQ(IntOf(client->GetServerStatusSync().GetBody(), "serverStatus", -1), 0);
    service->SetServerStatus(2);
    EXPECT_EQ(IntOf(Await([&](Callback cb) { client->GetServerStatus(NoOwner, cb); }).GetBody(),
                    "serverStatus"),
              2);
    EXPECT_EQ(TextOf(Await([&](Callback cb) { client->GetLatestVersion(NoOwner, cb); }).GetBody(),
                     "version"),
              "1.0.0");
    service->SetLatestVersion("1.0.1");
    EXPECT_EQ(TextOf(Await([&](Callback cb) { client->GetLatestVersion(NoOwner, cb); }).GetBody(),
                     "version"),
              "1.0.1");
    Reply policy = Await([&](Callback cb) { client->GetPolicy(NoOwner, cb); });
    EXPECT_TRUE(policy.IsSuccess());
    EXPECT_FALSE(TextOf(policy.GetBody(), "terms").empty());
}

TEST_F(Content, ChartsLoadIntoTheCacheAndKeepTheirOrder) {
    // Charts are read from the client's own cache, which stays empty until a load call has
    // delivered its reply, so even a chart that exists is null here.
    EXPECT_EQ(client->GetChart("ContentTime"), nullptr);
    Reply r = Await([&](Callback cb) { client->LoadAllCharts(NoOwner, cb); });
    ASSERT_TRUE(r.IsSuccess());
    const Chart* chart = client->GetChart("ContentTime");
    ASSERT_NE(chart, nullptr);
    ASSERT_FALSE(chart->rows.empty());
    EXPECT_EQ(chart->columns.front(), "ContentType");
    EXPECT_EQ(chart->rows[0].Get("ContentType"), "CoinCalculate");
    // A column the chart lacks reads as empty text, while a chart that does not exist is a null
    // pointer. Callers have to check the second before they use it.
    EXPECT_EQ(chart->rows[0].Get("NoSuchColumn"), "");
    EXPECT_EQ(client->GetChart("NoSuchChart"), nullptr);
}

// A service over the wire: each reply travels in its wire form and back.
class WireService : public Service {
  public:
    explicit WireService(Service& inner) : inner_(inner) {}
    // Both conversions happen inside the call, so the client receives a reply rebuilt from its
    // wire form alone. Anything a reply carries only within the process, such as its pointer to
    // shared charts, is lost on the way.
    Reply Handle(const Request& request) override {
        return ReplyFromWire(ReplyToWire(inner_.Handle(request)));
    }

  private:
    Service& inner_;
};

// Two clients of one service are compared by pointer, then a third behind the wire is compared by
// value, since it has to build its own charts from the reply.
TEST_F(Content, ChartsAreSharedInProcessAndTheSameOverTheWire) {
    ASSERT_TRUE(client->LoadAllChartsSync().IsSuccess());
    Client other(*service);
    ASSERT_TRUE(other.LoadAllChartsSync().IsSuccess());
    ASSERT_NE(client->GetChart("ContentTime"), nullptr);
    // This compares addresses and not contents: both caches lead to the same Chart object, so a
    // change made through one would show in the other.
    EXPECT_EQ(client->GetChart("ContentTime"), other.GetChart("ContentTime"));  // one copy

    WireService wire(*service);
    Client far(wire);
    const Reply reply = far.LoadAllChartsSync();
    ASSERT_TRUE(reply.IsSuccess());
    EXPECT_EQ(reply.SharedCharts(), nullptr);
    // Without this check an empty list of names would let the loop below pass with nothing
    // compared.
    ASSERT_FALSE(client->ChartNames().empty());
    EXPECT_EQ(far.ChartNames(), client->ChartNames());
    for (const auto& name : client->ChartNames()) {
        SCOPED_TRACE(name);
        const Chart* near = client->GetChart(name);
        const Chart* got = far.GetChart(name);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->columns, near->columns);
        // The row counts must agree before the loop indexes both charts with the same `r`. A fatal
        // check ends the test here instead of reading past the end of the shorter one.
        ASSERT_EQ(got->rows.size(), near->rows.size());
        for (std::size_t r = 0; r < near->rows.size(); ++r)
            ASSERT_EQ(got->rows[r].cells, near->rows[r].cells) << "row " << r;
    }
    // the body of an in-process reply is the same wire form, made when read
    const Reply local = other.LoadAllChartsSync();
    // Being non-null proves this reply took the in-process path, so the body compared next is
    // really the one made from shared charts and not a second wire reply.
    ASSERT_NE(local.SharedCharts(), nullptr);
    EXPECT_EQ(local.GetBody(), reply.GetBody());
}

// One file of each format goes through the whole folder loader. The CSV packs in a byte order
// mark, a quoted comma, doubled quotes, an empty last cell, a blank line between rows and a line
// break inside quotes.
TEST(ChartFiles, CsvAndJsonChartsAreRead) {
    FixtureContent c;
    c.Write("Charts/Alpha.csv",
            "\xEF\xBB\xBFID,Name,Note\r\n1,\"Midra, the first\",\"say "
            "\"\"hi\"\"\"\r\n2,Tovel,\r\n\r\n3,\"two\nlines\",x\r\n");
    c.Write("Charts/Beta.json", R"([{"Key": "a", "Value": 1}, {"Key": "b", "Extra": "e"}])");
    ServiceContent content = LoadServiceContent(c.dir);
    std::map<std::string, Chart> byName;
    // Copied into a map by name, so the test does not depend on the order in which the loader
    // lists the files.
    for (const auto& ch : *content.charts) byName[ch.name] = ch;
    ASSERT_EQ(byName.size(), 2u);
    const Chart& alpha = byName["Alpha"];
    EXPECT_EQ(alpha.columns, (std::vector<std::string>{"ID", "Name", "Note"}));
    ASSERT_EQ(alpha.rows.size(), 3u);
    EXPECT_EQ(alpha.rows[0].Get("Name"), "Midra, the first");
    EXPECT_EQ(alpha.rows[0].Get("Note"), "say \"hi\"");
    EXPECT_EQ(alpha.rows[1].Get("Note"), "");
    EXPECT_EQ(alpha.rows[2].Get("Name"), "two\nlines");
    const Chart& beta = byName["Beta"];
    // JSON columns are the union of the entries' keys in order of first appearance: Key and Value
    // from the first entry, then Extra from the second.
    EXPECT_EQ(beta.columns, (std::vector<std::string>{"Key", "Value", "Extra"}));
    // Cells are text whatever the JSON type was, so the number 1 reads as "1". A key an entry
    // lacks reads as empty text, as for Value in the second entry.
    EXPECT_EQ(beta.rows[0].Get("Value"), "1");
    EXPECT_EQ(beta.rows[1].Get("Value"), "");
    EXPECT_EQ(beta.rows[1].Get("Extra"), "e");
}

// A content file the service cannot read as meant stops it at start, with the file and the line
// (or entry) named; nothing of it is used.
// Quoting, line breaks of every kind, blank lines and which fault a text is refused for.
TEST(ChartFiles, CsvTextsReadCellByCell) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        std::string text;
        Rows rows;                       // when it reads
        std::vector<std::size_t> lines;  // the line each row starts on
        std::string error = {};          // when it is refused
    };
    const Case cases[] = {
        {"A,B\r1,2\r3,4", {{"1", "2"}, {"3", "4"}}, {2, 3}},
        {"A,B\n\"x\"\"y\",\"p,q\"\n\"\"\"\",\"\"\n", {{"x\"y", "p,q"}, {"\"", ""}}, {2, 3}},
        {"A,B\n\"ab\"cd,e\n", {{"abcd", "e"}}, {2}},
        {"A\n\"\"\n2\n", {{"2"}}, {3}},
        {"A,B\n,\n", {{"", ""}}, {2}},
        {"\n\r\nA\n1", {{"1"}}, {4}},
        {"A,B\n1,2\n\"a\r\nb\",c\n5,6\n", {{"1", "2"}, {"a\r\nb", "c"}, {"5", "6"}}, {2, 3, 5}},
        {"\xEF\xBB\xBFName\n\xEB\xB2\xA8\xEB\xA3\xA8\n", {{"\xEB\xB2\xA8\xEB\xA3\xA8"}}, {2}},
        // a quoting fault further down is the one reported
        {"A,B\n1\n2,\"open\n", {}, {}, "line 3: a quoted cell is never closed"},
        {"A\n1,2\n3,\"x\"y\"\n", {}, {}, "line 3: a quote inside an unquoted cell"},
        {"A,B\n1,2\n3\n4,5,6\n", {}, {}, "line 3: 1 cells where the header has 2"},
        {"\nA,,C\n1,2,3\n", {}, {}, "line 2: empty column name in the header"},
        {"", {}, {}, "line 1: no header line"},
        {"\n\r\n\r", {}, {}, "line 1: no header line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Chart chart;
        std::string error;
        std::vector<std::size_t> lines;
        // The parser is called directly, without a folder, so its error holds just the line and
        // the fault. The file name that the start-up messages show in front is not part of it.
        const bool ok = ParseCsvChart(c.text, chart, error, &lines);
        // An expected error marks a refused case. The text is compared whole, so a case with two
        // faults also settles which one is reported, and the chart is not looked at.
        if (!c.error.empty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_TRUE(ok) << error;
        Rows rows;
        for (const auto& r : chart.rows) {
            auto& cells = rows.emplace_back();
            // A cell is a pair of column name and value. Cell i must carry the name of column i,
            // so the order of the header holds in every row.
            for (std::size_t i = 0; i < r.cells.size(); ++i) {
                EXPECT_EQ(r.cells[i].first, chart.columns[i]);
                cells.push_back(r.cells[i].second);
            }
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(lines, c.lines);
    }
}

// Each case starts a service on a folder holding one bad file, or two where a chart is checked
// against its declared columns. The start must throw a ServiceError that names the file and the
// place of the fault.
TEST(ServiceContentFiles, MalformedContentStopsTheServiceAtStart) {
    struct Case {
        const char* file;
        std::string text;
        // Matched as a part of the error, not the whole of it, so a case may stop early: the
        // accessTokenSeconds one ends at "from 1 to" and leaves the upper limit open.
        const char* message;
        const char* otherFile = nullptr;  // a second file the case needs
        std::string otherText = {};
    };
    // Becomes chart_columns.json, which maps a chart to its columns and their kinds. "integer or
    // empty" accepts the blank Bonus cells in the cases below, while a blank in a plain "integer"
    // column such as Base_Value is refused.
    const std::string columns =
        R"({"CharacterInform": {"CharacterID": "integer", "Growth_Value": "integer",
            "Base_Value": "integer", "Note": "text", "Bonus": "integer or empty"}})";
    const Case cases[] = {
        {"Charts/CharacterInform.csv", "ID,Name,Level,Point\n1,Midra,3,4\n1,twelve,100\n",
         "CharacterInform.csv: line 3: 3 cells where the header has 4"},
        {"Charts/Wide.csv", "A\n1\n1,2\n", "Wide.csv: line 3: 2 cells where the header has 1"},
        {"Charts/Broken.csv", "A,B\n1,2\n3,\"unterminated\n4,5\n",
         "Broken.csv: line 3: a quoted cell is never closed"},
        {"Charts/Stray.csv", "A,B\n1,2\"x\n", "Stray.csv: line 2: a quote inside an unquoted cell"},
        {"Charts/Bad.json", "[\n{\"A\": 1},\n{not json\n", "Bad.json: line 3: not valid JSON"},
        {"mail.json",
         "[{\"id\": \"welcome\", \"title\": \"t\", \"itemId\": \"Gem\", \"count\": 100,\n"
         "  \"expirationDate\": \"2099-12-31T00:00:00.000Z\"",
         "mail.json: line 2: not valid JSON"},
        {"coupons.json", R"([{"code": "A", "itemId": "Gem", "count": "lots"}])",
         "coupons.json: entry 1: \"count\" is \"lots\""},
        {"coupons.json",
         R"([{"code": "A", "itemId": "Gem", "count": 1}, {"code": "B", "count": 0}])",
         "coupons.json: entry 2: \"count\" is 0"},
        {"mail.json", R"([{"id": "m1", "itemId": "Gem", "count": 5, "expirationDate": "someday"}])",
         "mail.json: entry 1: \"expirationDate\" is \"someday\""},
        {"mail.json", R"([{"id": "m1", "itemId": "Gem", "count": 3000000000}])",
         "mail.json: entry 1: \"count\" is 3000000000"},
        {"settings.json", "[1, 2]", "settings.json: holds an object"},
        {"ranks.json", R"({"boards": [{"id": "NoTable"}]})",
         "ranks.json: a board needs \"id\", \"table\" and \"column\""},
        {"Probability/Bad.json", R"({"elements": [{"Reward_ID": "Coin", "weight": -1}]})",
         "Bad.json: every element needs"},
        // a number no number can hold is the file's error at its line, like any other
        {"mail.json", "[{\"id\": \"m1\", \"itemId\": \"Gem\",\n  \"count\": 1e400}]",
         "mail.json: line 2: not valid JSON"},
        {"Charts/Big.json", "[{\"A\": 1},\n\n{\"A\": -1e400}]", "Big.json: line 3: not valid JSON"},
        {"store.json", "{\"products\": [{\"id\": \"x\", \"price\": 1e400}]}",
         "store.json: line 1: not valid JSON"},
        // settings the service runs on stay within their ranges
        {"settings.json", R"({"accessTokenSeconds": 1e300})",
         "settings.json: \"accessTokenSeconds\" is 1e+300, not a whole number from 1 to"},
        {"settings.json", R"({"refreshTokenSeconds": 9223372036854775807})",
         "settings.json: \"refreshTokenSeconds\" is 9223372036854775807, not a whole number"},
        {"settings.json", R"({"accessTokenSeconds": 0})", "\"accessTokenSeconds\" is 0"},
        {"settings.json", R"({"defaultPageSize": 1000})", "\"defaultPageSize\" is 1000"},
        {"settings.json", R"({"serverStatus": "open"})", "\"serverStatus\" is \"open\""},
        {"settings.json", R"({"version": 2})", "\"version\" is 2, not a text"},
        // the charts the game reads: there, with their columns, numbers where numbers belong
        {"Charts/CharacterInform.csv",
         "CharacterID,Growth_Value,Base_Value,Note,Bonus\n1,12,100,a,\n2,twelve,100,b,3\n",
         "CharacterInform.csv: line 3, column Growth_Value: \"twelve\" is not a whole number",
         "chart_columns.json", columns},
        {"Charts/CharacterInform.csv",
         "CharacterID,Growth_Value,Base_Value,Note,Bonus\n1,12,100,a,\"4\n5\"\n2,11,,b,\n",
         "CharacterInform.csv: line 4, column Base_Value: \"\" is not a whole number",
         "chart_columns.json", columns},
        {"Charts/CharacterInform.csv",
         "CharacterID,Growth_Value,Base_Value,Note,Bonus\n1,12,99999999999,a,\n",
         "line 2, column Base_Value: \"99999999999\" is not a whole number", "chart_columns.json",
         columns},
        {"Charts/CharacterInform.json",
         R"([{"CharacterID": "1", "Growth_Value": "12", "Base_Value": "1.5", "Note": "", "Bonus": ""}])",
         "CharacterInform.json: row 1, column Base_Value: \"1.5\" is not a whole number",
         "chart_columns.json", columns},
        {"Charts/CharacterInform.csv", "CharacterID,Growth_Value,Note,Bonus\n1,12,a,\n",
         "CharacterInform.csv: line 1: no column Base_Value", "chart_columns.json", columns},
        {"Charts/Other.csv", "A\n1\n", "CharacterInform.csv: missing; the game reads the chart",
         "chart_columns.json", columns},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // All cases of this test use the same folder path, so the fixture must live inside the
        // loop: its destructor clears one case's files before the next case writes its own.
        FixtureContent fixture;
        fixture.Write(c.file, c.text);
        if (c.otherFile) fixture.Write(c.otherFile, c.otherText);
        try {
            // ForTests is used directly and not through TestOptions, so these starts take no
            // Postgres schema even when the rest of the suite runs on a cluster.
            EmbeddedService service(ServiceOptions::ForTests(fixture.dir));
            // Reached only if the constructor returned, which means the bad content was accepted.
            // The loop then goes on, so one run shows every case that fails this way.
            ADD_FAILURE() << "started on " << c.text;
        } catch (const ServiceError& e) {
            // Only a ServiceError is caught. Another exception type leaves the loop and fails the
            // test, so a raw parser error reaching the caller would not pass as a proper refusal.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("does not start"), std::string::npos);
        }
    }
}

// Far dates of content read right: a mail that expires at the end of 9999 is listed.
TEST(ServiceContentFiles, MailExpiringAtTheEndOfTimeIsListed) {
    // A 64-bit count of nanoseconds, which system_clock uses on some platforms, ends in the year
    // 2262. A date in 9999 pushed through it would wrap into the past and the mail would look
    // expired.
    FixtureContent c;
    c.Write("mail.json", R"([{"id": "forever", "title": "t", "itemId": "Gem", "count": 3,
                              "expirationDate": "9999-12-31T23:59:59.999Z"}])");
    EmbeddedService service(ServiceOptions::ForTests(c.dir));
    service.SetClock([] { return At("2026-12-26T08:00:00.000Z"); });
    Client client(service);
    BackendTest::SignIn(client, "4000000009");
    Reply mail = client.GetPostListSync();
    ASSERT_EQ(mail.GetBody()["fromAdmin"].size(), 1u);
    // The date comes back to the millisecond as the file gave it, neither clamped nor rounded.
    EXPECT_EQ(TextOf(mail.GetBody()["fromAdmin"][0], "expirationDate"), "9999-12-31T23:59:59.999Z");
    EXPECT_EQ(IntOf(mail.GetBody()["fromAdmin"][0], "itemCount"), 3);
}

TEST_F(Content, AdminMailIsListedReceivedOnceAndExpires) {
    Reply list = client->GetPostListSync();
    ASSERT_TRUE(list.IsSuccess());
    ASSERT_EQ(list.GetBody()["fromAdmin"].size(), 1u);  // the sample welcome mail
    EXPECT_TRUE(list.GetBody()["fromUser"].empty());
    // Used only up to the next assignment to `list`. The key of this mail is looked up again from
    // the newer list further down.
    const Json& welcome = list.GetBody()["fromAdmin"][0];
    EXPECT_EQ(TextOf(MapOf(welcome, "item"), "Item_ID"), "Gem");
    EXPECT_EQ(TextOf(MapOf(welcome, "item"), "Item_Type"), "Normal");
    EXPECT_EQ(IntOf(welcome, "itemCount"), 100);
    EXPECT_FALSE(TextOf(welcome, "title").empty());

    // The gift outlasts the test's clock changes, while the Coin mail below expires at 09:00, one
    // hour after the start. Both go behind the welcome mail, which gives the positions used later:
    // 0 welcome, 1 gift, 2 Coin.
    service->PostAdminMail("이벤트 보상", "보상입니다", "Gift", "Item_Gift_01", 2,
                           now + std::chrono::hours(48));
    service->PostAdminMail("지난 보상", "보상입니다", "Normal", "Coin", 5,
                           now + std::chrono::hours(1));
    list = client->GetPostListSync();
    ASSERT_EQ(list.GetBody()["fromAdmin"].size(), 3u);
    // A post's inDate is its key: a claim names the post by it.
    const std::string gift = TextOf(list.GetBody()["fromAdmin"][1], "inDate");

    // The claim carries the writes that hand the item over, here one new GiftList row. The service
    // applies them together with taking the post.
    const std::vector<WriteStep> grant = {
        WriteStep::Insert("GiftList", {{"GiftID", "Item_Gift_01"}, {"GiftCount", 2}})};
    auto receive = [&](const Write& w) {
        return Await([&](Callback cb) { client->Send(NoOwner, w, cb); });
    };
    // Write::ReceivePost is called anew for each claim, so the second one below is a separate
    // write and not a resend. It finds the post taken and gets 404, and GiftList still has one
    // row.
    Reply got = receive(Write::ReceivePost(gift, grant));
    ASSERT_TRUE(got.IsSuccess()) << got.Describe();
    EXPECT_EQ(TextOf(MapOf(got.GetBody(), "item"), "Item_ID"), "Item_Gift_01");
    EXPECT_EQ(IntOf(got.GetBody(), "itemCount"), 2);
    ASSERT_EQ(got.GetBody()["inDates"].size(), 1u);  // the grant's new gift row
    EXPECT_EQ(client->GetRowsSync("GiftList").Rows().size(), 1u);
    EXPECT_EQ(receive(Write::ReceivePost(gift, grant)).GetStatusCode(), "404");
    EXPECT_EQ(client->GetRowsSync("GiftList").Rows().size(), 1u);

    // The service clock set by the fixture reads `now` on each call, so changing the member moves
    // the service's time: 10:00, one hour past the end of the Coin mail.
    now += std::chrono::hours(2);  // the Coin mail has expired
    const std::string welcomeKey = TextOf(list.GetBody()["fromAdmin"][0], "inDate");
    const std::string coinKey = TextOf(list.GetBody()["fromAdmin"][2], "inDate");
    const std::vector<WriteStep> gems = {WriteStep::Insert("ResourceInform", {{"Gem", 100}})};
    // One expired post refuses the whole claim. The welcome mail named beside it stays unreceived,
    // which the list of one on the next line confirms: the gift is taken and the Coin mail has
    // expired.
    EXPECT_EQ(receive(Write::ReceivePosts({welcomeKey, coinKey}, gems)).GetStatusCode(), "404");
    EXPECT_EQ(client->GetPostListSync().GetBody()["fromAdmin"].size(), 1u);  // nothing received
    Reply all = receive(Write::ReceivePosts({welcomeKey}, gems));
    ASSERT_TRUE(all.IsSuccess()) << all.Describe();
    ASSERT_EQ(all.GetBody()["items"].size(), 1u);
    // Item_Count inside the item is text, unlike the itemCount number beside the item in a single
    // claim's reply.
    EXPECT_EQ(TextOf(MapOf(all.GetBody()["items"][0], "item"), "Item_Count"), "100");
    EXPECT_TRUE(client->GetPostListSync().GetBody()["fromAdmin"].empty());

    // Another player still has the posts.
    Client other(*service);
    SignIn(other, "4000000002");
    // Receipts are kept per player: this one still sees the welcome mail and the gift the first
    // player took. The Coin mail is missing because its expiry counts for everyone.
    EXPECT_EQ(other.GetPostListSync().GetBody()["fromAdmin"].size(), 2u);
}

// A claim hands its post over only with its grant, and a claim sent again gets its first reply.
TEST_F(Content, AClaimAndItsGrantLandTogetherOnce) {
    // The row starts at 0 gems, so `gem()` counts what the grants added. Its inDate is the key the
    // Add step needs, as Add changes an existing row.
    const std::string resource =
        TextOf(client->InsertSync("ResourceInform", {{"Gem", 0}}).GetBody(), "inDate");
    const std::string welcome =
        TextOf(client->GetPostListSync().GetBody()["fromAdmin"][0], "inDate");
    const std::vector<WriteStep> gems = {
        WriteStep::Add("ResourceInform", resource, {{"Gem", 100}})};
    auto send = [&](const Write& w) {
        return Await([&](Callback cb) { client->Send(NoOwner, w, cb); });
    };
    auto gem = [&] { return IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Gem"); };
    auto listed = [&] { return client->GetPostListSync().GetBody()["fromAdmin"].size(); };

    // refused as it stands: the post stays and nothing is written
    struct Refusal {
        const char* name;
        Write write;
        const char* status;
    };
    // The second case shows the two halves are tied: the post is valid, but its grant fails on a
    // missing row, so the post is not taken either. Naming a post twice refuses the claim instead
    // of paying once or twice.
    const Refusal refusals[] = {
        {"no grant", Write::ReceivePost(welcome, {}), "400"},
        {"a grant on a row that is gone",
         Write::ReceivePost(welcome,
                            {WriteStep::Add("ResourceInform", "no-such-row", {{"Gem", 1}})}),
         "404"},
        {"no post", Write::ReceivePosts({}, gems), "400"},
        {"a post named twice", Write::ReceivePosts({welcome, welcome}, gems), "404"},
    };
    // The cases share one player and one post, so the checks after each also guard the next: a
    // refusal that took the post would make later ones fail for the wrong reason.
    for (const Refusal& r : refusals) {
        EXPECT_EQ(send(r.write).GetStatusCode(), r.status) << r.name;
        EXPECT_EQ(listed(), 1u) << r.name;
        EXPECT_EQ(gem(), 0) << r.name;
    }

    // a failure before it applied, then a lost reply after: the same write again lands once
    const Write claim = Write::ReceivePost(welcome, gems);
    // FailNext answers before the write is applied, so after the 500 the post is still listed and
    // the same claim can be sent again.
    service->FailNext("ReceivePost", 1, "500");
    EXPECT_EQ(send(claim).GetStatusCode(), "500");
    EXPECT_EQ(listed(), 1u);
    // LoseNext lets the write apply and drops the reply. The client sees ReplyLost, yet the post
    // is gone and the gems are there, so the error alone does not tell whether a write landed.
    service->LoseNext("ReceivePost", 1);
    EXPECT_EQ(send(claim).GetErrorCode(), "ReplyLost");
    EXPECT_EQ(listed(), 0u);
    EXPECT_EQ(gem(), 100);
    // Sending the same Write object keeps its identity, and the service answers with the stored
    // first reply, marked as a repeat. Gems stay at 100; a second run of the Add would give 200.
    Reply again = send(claim);
    ASSERT_TRUE(again.IsSuccess()) << again.Describe();
    EXPECT_TRUE(again.IsRepeat());
    EXPECT_EQ(TextOf(MapOf(again.GetBody(), "item"), "Item_ID"), "Gem");
    EXPECT_EQ(gem(), 100);
    // another id for the same post finds it gone
    EXPECT_EQ(send(Write::ReceivePost(welcome, gems)).GetStatusCode(), "404");
    EXPECT_EQ(gem(), 100);
}

// A coupon is spent only with its mail, and a redeem sent again gets its first reply.
TEST_F(Content, ACouponAndItsMailLandTogetherOnce) {
    service->AddCoupon("DOLL", "Gift", "Item_Gift_Doll_01", 2);
    // The player's side supplies the mail's display columns. ItemID, ItemType and Count are filled
    // in by the service from the coupon, as the row checks below show.
    const Json mail = {{"TitleData", "쿠폰 보상"}, {"ItemTime", "2026/12/29 오후 05:00:00"}};
    auto send = [&](const Write& w) {
        return Await([&](Callback cb) { client->Send(NoOwner, w, cb); });
    };
    auto mails = [&] { return client->GetRowsSync("PostInform").Rows(); };

    // a mail the service cannot write spends nothing
    EXPECT_EQ(send(Write::Coupon("DOLL", Json::array())).GetStatusCode(), "400");
    // inDate is the row key the service assigns, so a mail that brings its own is refused. The
    // code stays unspent, or the redeem below could not succeed.
    EXPECT_EQ(send(Write::Coupon("DOLL", {{"inDate", "mine"}})).GetStatusCode(), "400");
    EXPECT_TRUE(mails().empty());

    const Write redeem = Write::Coupon("DOLL", mail);
    service->LoseNext("Coupon", 1);
    EXPECT_EQ(send(redeem).GetErrorCode(), "ReplyLost");
    ASSERT_EQ(mails().size(), 1u);
    Reply again = send(redeem);
    ASSERT_TRUE(again.IsSuccess()) << again.Describe();
    EXPECT_TRUE(again.IsRepeat());
    // The repeated reply names the row written by the first attempt, whose reply was lost, so the
    // client can still find its mail.
    EXPECT_EQ(TextOf(again.GetBody(), "inDate"), InDateOf(mails()[0]));
    EXPECT_EQ(TextOf(again.GetBody()["items"], "Item_Type"), "Gift");
    // Copied by value because `mails()` returns a temporary that is gone at the end of the
    // statement.
    const Json row = mails()[0];
    EXPECT_EQ(TextOf(row, "ItemID"), "Item_Gift_Doll_01");
    EXPECT_EQ(TextOf(row, "ItemType"), "Gift");
    EXPECT_EQ(IntOf(row, "Count"), 2);
    EXPECT_EQ(TextOf(row, "ItemTime"), "2026/12/29 오후 05:00:00");
    // a new redeem of the same code is refused: one mail per player
    EXPECT_EQ(send(Write::Coupon("DOLL", mail)).GetStatusCode(), "409");
    EXPECT_EQ(mails().size(), 1u);
}

TEST_F(Content, NoticesListTheirFieldsAndAnImageKeyOnlyWhenGiven) {
    service->AddNotice("점검 안내", "점검이 있습니다", "notice/maint.png");
    Reply r = client->GetNoticesSync();
    // the shipped notices (the first without a picture), then the one added
    ASSERT_GE(r.Rows().size(), 2u);
    // Notices added at run time come after those from the content folder, so the last row is the
    // one added above.
    const Json& added = r.Rows().back();
    // Without a picture the column is absent, not present and empty, so a reader has to test for
    // it.
    EXPECT_FALSE(HasColumn(r.Rows()[0], "imageKey"));
    EXPECT_EQ(TextOf(r.Rows()[0], "postingDate"), "2026-12-20T03:00:00.000Z");
    EXPECT_EQ(TextOf(added, "title"), "점검 안내");
    EXPECT_EQ(TextOf(added, "content"), "점검이 있습니다");
    EXPECT_EQ(TextOf(added, "imageKey"), "notice/maint.png");
    // An added notice is dated by the service clock, here the fixture's 08:00. One from the folder
    // keeps the date written in its file.
    EXPECT_EQ(TextOf(added, "postingDate"), "2026-12-26T08:00:00.000Z");
}

TEST_F(Content, CouponsGiveTheirItemOncePerPlayer) {
    service->AddCoupon("WINTER", "Normal", "Coin", 500);
    struct Case {
        const char* code;
        const char* status;
    };
    // The order counts: the second BELLUWELCOME gets 409 because the first succeeded. An already
    // used code and an unknown one have different statuses, and codes are case-sensitive, so
    // "winter" is unknown although WINTER exists.
    const Case cases[] = {{"BELLUWELCOME", "200"},
                          {"BELLUWELCOME", "409"},
                          {"WINTER", "200"},
                          {"winter", "404"},
                          {"", "404"},
                          {"NOPE", "404"}};
    const Json mail = {{"TitleData", "쿠폰 보상"}, {"Content", "쿠폰 보상"}};
    for (const auto& c : cases) {
        Reply r =
            Await([&](Callback cb) { client->Send(NoOwner, Write::Coupon(c.code, mail), cb); });
        EXPECT_EQ(r.GetStatusCode(), c.status) << c.code;
    }
    // Six tries, two accepted: the refused ones leave no mail behind.
    EXPECT_EQ(client->GetRowsSync("PostInform").Rows().size(), 2u);  // a mail per redeem
    Client other(*service);
    SignIn(other, "4000000003");
    std::optional<Reply> r;
    // Sent without Await, which pumps only the fixture's own client. This one has to deliver its
    // replies itself.
    other.Send(NoOwner, Write::Coupon("WINTER", mail), [&](const Reply& x) { r = x; });
    other.DeliverDue();
    ASSERT_TRUE(r && r->IsSuccess());
    EXPECT_EQ(TextOf(r->GetBody()["items"], "Item_ID"), "Coin");
    EXPECT_EQ(IntOf(r->GetBody(), "itemsCount"), 500);
    const Json rows = other.GetRowsSync("PostInform").Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(InDateOf(rows[0]), TextOf(r->GetBody(), "inDate"));
    EXPECT_EQ(TextOf(rows[0], "TitleData"), "쿠폰 보상");
    EXPECT_EQ(TextOf(rows[0], "ItemID"), "Coin");
    EXPECT_EQ(TextOf(rows[0], "ItemType"), "Normal");
    EXPECT_EQ(IntOf(rows[0], "Count"), 500);
}

TEST_F(Content, ProbabilityDrawsFollowTheirFile) {
    Reply list = Await([&](Callback cb) { client->GetProbabilityCardList(NoOwner, cb); });
    ASSERT_EQ(list.Rows().size(), 1u);
    const std::string uuid = TextOf(MapOf(list.Rows()[0], "selectedProbabilityCardFile"), "uuid");
    EXPECT_EQ(uuid, "GiftBox");
    // A fixed seed makes the 300 draws the same on every run, so the comparison of counts below
    // cannot fail by chance now and then.
    service->SeedDraws(7);
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; ++i) {
        Reply d = Await([&](Callback cb) { client->DrawProbability(NoOwner, uuid, cb); });
        ASSERT_TRUE(d.IsSuccess());
        const Json& e = d.GetBody()["element"];
        // The key joins id, type and count, so two elements giving the same item in different
        // amounts would be counted apart.
        ++seen[TextOf(e, "Reward_ID") + "/" + TextOf(e, "Reward_Type") + "/" +
               TextOf(e, "Reward_Count")];
    }
    EXPECT_EQ(seen.size(), 3u);
    // Compares the order of the counts and not exact shares: the element with the greater weight
    // must come up more often.
    EXPECT_GT(seen["Item_Gift_Body_Shop_01/Gift/1"], seen["Gem/Normal/20"]);
    EXPECT_EQ(
        Await([&](Callback cb) { client->DrawProbability(NoOwner, "Nope", cb); }).GetStatusCode(),
        "404");
}

TEST_F(Content, RankBoardsRankPlayersWithTotalsAndOwnPlace) {
    struct P {
        const char* id;
        const char* nick;  // nullptr: none
        // The total the boards must arrive at. The rows written below split it among five members.
        int score;
        const char* server;
    };
    // Expected order is 500, 300, 100. The PopularRankPoint cell is written as 99999 minus the
    // score, giving 99699, 99499 and 99899, so a board that trusted it would list the players the
    // other way round.
    const P players[] = {{"4100000001", "미드라팬", 300, "N;1"},
                         {"4100000002", nullptr, 500, "N;2"},
                         {"4100000003", "라보팬", 100, "N;1"}};
    std::vector<std::unique_ptr<Client>> clients;
    for (const auto& p : players) {
        auto c = std::make_unique<Client>(*service);
        SignIn(*c, p.id);
        if (p.nick) {
            std::optional<Reply> n;
            c->CreateNickname(NoOwner, p.nick, [&](const Reply& r) { n = r; });
            c->DeliverDue();
            ASSERT_TRUE(n && n->IsSuccess());
        }
        // the boards rank the members' cells, whatever score the client wrote
        ASSERT_TRUE(c->InsertSync("ProducerInform", {{"PopularRankPoint", 99999 - p.score},
                                                     {"ServerInform", p.server},
                                                     {"UserNickName", p.nick ? p.nick : "N"}})
                        .IsSuccess());
        // The first member gets the score less 40 and the other four get 10 each, so the sum is
        // the score again: 300 is 260 + 4 * 10.
        for (int n = 1; n <= 5; ++n)
            ASSERT_TRUE(
                c->InsertSync("character", {{"ChID", "Ch" + std::to_string(n)},
                                            {"TotalUpPopularity", n == 1 ? p.score - 40 : 10}})
                    .IsSuccess());
        // The clients stay signed in past the loop, as the third one asks for its own place below.
        clients.push_back(std::move(c));
    }
    Reply top =
        Await([&](Callback cb) { client->GetRankTop(NoOwner, "TotalPopularity", 100, cb); });
    ASSERT_TRUE(top.IsSuccess()) << top.Describe();
    EXPECT_EQ(top.GetBody()["totalCount"], 3);
    ASSERT_EQ(top.Rows().size(), 3u);
    EXPECT_EQ(IntOf(top.Rows()[0], "rank"), 1);
    EXPECT_EQ(IntOf(top.Rows()[0], "score"), 500);
    // A player without a nickname has no nickname column in the row, rather than an empty one.
    EXPECT_FALSE(HasColumn(top.Rows()[0], "nickname"));
    EXPECT_EQ(TextOf(top.Rows()[1], "nickname"), "미드라팬");
    // Shows the stored form of a number cell: an object with the key N and the digits as text.
    // IntOf unwraps it for the other checks.
    EXPECT_EQ(top.Rows()[1]["score"], Json({{"N", "300"}}));
    EXPECT_EQ(Await([&](Callback cb) { client->GetRankTop(NoOwner, "TotalPopularity", 1, cb); })
                  .Rows()
                  .size(),
              1u);

    Reply server =
        Await([&](Callback cb) { client->GetRankTop(NoOwner, "ServerRanking", 100, cb); });
    // This board's extra text is the ServerInform cell with the part before the semicolon replaced
    // by the nickname. "N;2" without a nickname becomes ";2", and "N;1" becomes the nickname
    // followed by ";1".
    EXPECT_EQ(TextOf(server.Rows()[0], "extraData"), ";2");
    EXPECT_EQ(TextOf(server.Rows()[1], "extraData"), "미드라팬;1");
    Reply header = Await([&](Callback cb) { client->GetRankTop(NoOwner, "RankingHeader", 1, cb); });
    // Here the extra column is the UserNickName cell as the client wrote it, "N" for the top
    // player, not the nickname held by the service.
    EXPECT_EQ(TextOf(header.Rows()[0], "UserNickName"), "N");
    // a member's board ranks that member's cell alone
    Reply midra =
        Await([&](Callback cb) { client->GetRankTop(NoOwner, "MidraPopularity", 100, cb); });
    ASSERT_EQ(midra.Rows().size(), 3u);
    // Only the first member's cell counts: 500 - 40 = 460 at the top and 100 - 40 = 60 at the
    // bottom.
    EXPECT_EQ(IntOf(midra.Rows()[0], "score"), 460);
    EXPECT_EQ(IntOf(midra.Rows()[2], "score"), 60);

    std::optional<Reply> mine;
    clients[2]->GetMyRank(NoOwner, "TotalPopularity", [&](const Reply& r) { mine = r; });
    clients[2]->DeliverDue();
    ASSERT_TRUE(mine && mine->IsSuccess());
    EXPECT_EQ(IntOf(mine->Rows()[0], "rank"), 3);
    EXPECT_EQ(TextOf(mine->Rows()[0], "nickname"), "라보팬");
    EXPECT_EQ(mine->GetBody()["totalCount"], 3);
    // Not on the board, or no such board.
    EXPECT_EQ(Await([&](Callback cb) {
                  // The fixture's client is signed in but has written no rows, so it has no place
                  // on the board and gets 404, the same status as for an unknown board.
                  client->GetMyRank(NoOwner, "TotalPopularity", cb);
              }).GetStatusCode(),
              "404");
    EXPECT_EQ(
        Await([&](Callback cb) { client->GetRankTop(NoOwner, "Nope", 10, cb); }).GetStatusCode(),
        "404");
}

TEST_F(Content, BoardScoresStayWithin32BitsAndAboveZero) {
    struct Case {
        const char* id;
        std::vector<std::int64_t> cells;  // the five members' popularity
        std::int64_t total, first;
    };
    // First case: 2147483647 + 5 would pass the 32-bit maximum, so the total stops at 2147483647.
    // Second case: the cell of -50 counts as 0 before the sum, so the total is 7 and not -43, and
    // the first member's own board shows 0.
    const Case cases[] = {
        {"4100000011", {2147483647, 5, 0, 0, 0}, 2147483647, 2147483647},
        {"4100000012", {-50, 7, 0, 0, 0}, 7, 0},
    };
    for (const Case& c : cases) {
        Client player(*service);
        SignIn(player, c.id);
        ASSERT_TRUE(player.InsertSync("ProducerInform", {{"ServerInform", "N;1"}}).IsSuccess());
        // Members are numbered from 1 and `cells` from 0. Ch1 gets cells[0], the cell that
        // MidraPopularity ranks and `first` expects.
        for (int n = 1; n <= 5; ++n)
            ASSERT_TRUE(player
                            .InsertSync("character", {{"ChID", "Ch" + std::to_string(n)},
                                                      {"TotalUpPopularity", c.cells[n - 1]}})
                            .IsSuccess());
        std::optional<Reply> total, first;
        // Each player reads its own row, so the scores of the two cases do not mix although both
        // players end up on the same boards.
        player.GetMyRank(NoOwner, "TotalPopularity", [&](const Reply& r) { total = r; });
        player.GetMyRank(NoOwner, "MidraPopularity", [&](const Reply& r) { first = r; });
        player.DeliverDue();
        ASSERT_TRUE(total && total->IsSuccess() && first && first->IsSuccess()) << c.id;
        EXPECT_EQ(IntOf(total->Rows()[0], "score"), c.total) << c.id;
        EXPECT_EQ(IntOf(first->Rows()[0], "score"), c.first) << c.id;
    }
}

}  // namespace
}  // namespace backend::test
