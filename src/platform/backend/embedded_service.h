// The embedded game service: the default behind backend::Client. One SQLite database (a file in
// the data folder, or in memory under tests); content (charts, probability files, coupons,
// notices, admin mail, ranking boards, settings) from files under content/Service/ (see
// content_loader.cpp for the layout).
//
// Operation names (Request::op, also the names the fault plan takes; the table of operations is
// in embedded_service.cpp, the handlers by concern in service_*.cpp):
//   Initialize ServerStatus LatestVersion Policy ServerTime
//   SignUp Login Federation TokenLogin RefreshToken TokenCheck CreateNickname UpdateNickname
//   PushToken GetRows Insert Update UpdateAdd Delete Transaction InsertLog Charts RankTop MyRank
//   PostList ReceivePost ReceiveAllPosts Notices Coupon ProbabilityList ProbabilityDraw
//   RedeemReceipt DeletePlayerData
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"

struct sqlite3;

namespace backend {

struct ServiceOptions {
    // ":memory:" for an in-memory database.
    std::string databasePath = ":memory:";
    // content/ (the loader reads content/Service/...); empty: no content.
    std::filesystem::path contentDir;
    // Verifies federation ID tokens and store receipts. Empty: a fresh random secret (see
    // IdTokenSecret()). Password hashes are keyed with the service's own key, kept in its
    // database.
    Secret idTokenSecret;
    // A PostgreSQL connection string; when set, the service keeps its state there instead of
    // in `databasePath`, and several processes may serve the same database.
    std::string postgres;
    static ServiceOptions ForTests(std::filesystem::path contentDir = {});
    // The file service of a data folder: "<dataDir>/service.db", secret from the data folder.
    static ServiceOptions ForDataFolder(const std::filesystem::path& dataDir,
                                        std::filesystem::path contentDir);
};

// Thrown when the database cannot be opened (the message names the path); nothing is overwritten.
struct ServiceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class EmbeddedService : public Service {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit EmbeddedService(ServiceOptions options);
    ~EmbeddedService() override;
    EmbeddedService(const EmbeddedService&) = delete;
    EmbeddedService& operator=(const EmbeddedService&) = delete;
    // For a process that ends next, with no caller left: the databases are closed (their logs
    // folded into the files, as a destructor does) and the memory is left for the process's end.
    static void CloseAndLeave(std::unique_ptr<EmbeddedService> service);

    Reply Handle(const Request& request) override;

    // ---- Clock: base clock (real time unless injected) plus a stored offset.
    void SetClock(Clock clock);  // tests: a fixed or stepped clock; not stored
    void SetTime(std::chrono::system_clock::time_point t);  // now reads t (the offset is stored)
    void MoveClock(std::chrono::milliseconds by);           // stored
    std::chrono::system_clock::time_point Now() const;
    // Test runs of a hosted service: the service clock follows each request's device time
    // (plus the stored offset) instead of its own. Stored in the database.
    void SetClockFromClient(bool on);
    // The device time operator commands of the next calls run on (when the clock follows it).
    void SetRequestClock(std::int64_t deviceTimeMs);

    // ---- Settings (stored in the database; they override content/Service/settings.json).
    void SetServerStatus(int status);
    int ServerStatus() const;
    void SetLatestVersion(const std::string& version);
    std::string LatestVersion() const;

    // ---- Operator content added at run time (stored in the database).
    // Returns the new post's row key.
    std::string PostAdminMail(const std::string& title, const std::string& content,
                              const std::string& itemType, const std::string& itemId, int count,
                              std::chrono::system_clock::time_point expires);
    void AddNotice(const std::string& title, const std::string& content,
                   const std::string& imageKey = "");
    void AddCoupon(const std::string& code, const std::string& itemType, const std::string& itemId,
                   int count);

    // Sets one cell of the signed-in player's row of `table` (the row with key `row`, or the
    // player's first row of the table) to `value`, typed like the cell it replaces: a number
    // stays a number, true/false a flag, anything else text. "The signed-in player" is the one
    // whose session began last, or the operator session's (see SetOperatorSession). Returns
    // what it did or why it did nothing.
    std::string SetCell(const std::string& table, const std::string& column,
                        const std::string& value, const std::string& row = "");

    // The service nickname of the signed-in player (as SetCell names it); empty without one.
    std::string SignedInNickname();
    // Operator commands that name the signed-in player act on the player of this access token
    // (a hosted service has many players signed in at once; an expired token still names its
    // player); empty, or a token the service never gave: the player whose session began last.
    void SetOperatorSession(const std::string& accessToken);

    // ---- Fault plan (kept in memory for this process).
    // The next `count` calls of `op` (only those naming `table`, when given) fail with `status`.
    void FailNext(const std::string& op, int count, const std::string& status,
                  const std::string& table = "");
    // The next `count` calls of `op` (only those naming `table`, when given) are applied, then
    // their reply is lost: the client gets a transport failure ("0", "ReplyLost").
    void LoseNext(const std::string& op, int count, const std::string& table = "");
    // The replies of the next `count` calls (of `op` only, when given; naming `table` only, when
    // given) are held back by `frames` frames and `seconds` of the client's clock.
    void DelayNext(int count, int frames, double seconds = 0, const std::string& op = "",
                   const std::string& table = "");
    // Every asynchronous reply from now on is held back by `frames` more frames (0 clears).
    void SetReplyDelay(int frames);
    // Ends every hold-back: the reply delay and the planned delays.
    void ClearDelays();
    int ReplyDelay() const;
    void ClearFaults();
    std::string DescribeFaults() const;
    // The `nth` write call from now (of any operation) and the next `count` - 1 calls of its
    // operation: `kind` "fail" with `status`, "lose", or "delay" by `seconds`.
    void FaultNthWrite(int nth, const std::string& kind, int count, const std::string& status = "",
                       double seconds = 0);
    // From now on the write calls made are recorded (the list starts empty) and listed.
    void RecordWrites();
    std::string DescribeWrites();
    // Every player's rows as JSON, by player and table, oldest first; row keys and times left
    // out, so two runs of one session compare equal when they left the same data. With
    // `beforeWrite`: the rows as they stood before that recorded write call.
    std::string DumpPlayerRows(int beforeWrite = 0);

    // Audit rows of every player, oldest first, with their typed cells and "logType" (tests).
    // An empty type gives every row.
    std::vector<Json> LogRows(const std::string& logType = "") const;

    // Seeds the probability draws (tests).
    void SeedDraws(std::uint64_t seed);
    const Secret& IdTokenSecret() const { return secret_; }
    const std::string& DatabasePath() const { return options_.databasePath; }

    // The service's state, shared by its files (service_impl.h).
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    ServiceOptions options_;
    Secret secret_;
};

// Runs one operator command on the service and returns what it printed. `words` may start with
// "service". Commands: status N | version TEXT | clock [+-SECONDS[s|m|h|d] | set ISO] |
// mail ITEM_ID COUNT [Normal|Gift] [DAYS] TITLE... | notice TITLE... [-- TEXT...] |
// cell TABLE COLUMN VALUE [ROW] |
// coupon CODE ITEM_ID COUNT [Normal|Gift] | fail OP COUNT STATUS [TABLE] | lose OP COUNT [TABLE] |
// delay FRAMES|SECONDSs [COUNT] [OP [TABLE]] | seed N | faults | clear | help
std::string RunServiceCommand(EmbeddedService& service, const std::vector<std::string>& words);
// What `service help` prints.
std::string ServiceCommandHelp();

// `bellu service ...`: opens the file service of the data folder, runs one command and writes
// what it printed (or why the database could not be opened) to `out`. Returns the exit code:
// 0 done, 1 usage or unknown command, 2 the database could not be opened.
int RunServiceCommandLine(const std::filesystem::path& dataDir,
                          const std::filesystem::path& contentDir,
                          const std::vector<std::string>& words, std::ostream& out);

}  // namespace backend
