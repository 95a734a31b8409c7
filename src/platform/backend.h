// Backend client: what game code calls to reach the game service.
//
// Threads and frames
//   Everything here is called on the main thread. An asynchronous call is performed on the
//   client's call worker, one call after another in call order; its callback runs on the main
//   thread inside a later DeliverDue() (the engine's frame step calls it through a delivery hook),
//   never inside the call itself and never in the same frame. A reply delay of N frames from the
//   service's fault plan adds N more DeliverDue() passes. By default the call waits for the worker
//   to answer before it returns, so a run on simulated time sees every reply at the same frame;
//   with SetWaitForReplies(false) it returns at once and the reply is delivered in the first
//   frame after it arrived, so no frame waits for the service (a commit to disk, a network).
//   Synchronous calls (the *Sync names) block and return the reply; they first wait until the
//   asynchronous calls made before them were performed.
//
// Owners
//   Every asynchronous call takes an owner token as its FIRST parameter (a behaviour's Life()).
//   When the owner has expired by the time the callback is due, the callback is dropped, never
//   run. An empty token (`{}`, backend::NoOwner) means "no owner": the callback always runs.
//
// Replies
//   Reply::GetBody() is the service's JSON. Player rows come as {"rows": [row, ...]}; a row maps
//   column -> typed cell: {"S": "text"}, {"N": "12"} (numbers carried as text), {"M": {...}},
//   {"L": [...]}, {"BOOL": true}, {"NULL": true}; the row key is "inDate": {"S": key}.
//   Read cells with TextOf/IntOf/FloatOf (they never throw; a malformed cell gives the fallback).
//   Status codes are text: "200" success, "400" bad request, "401" not signed in / expired token /
//   wrong password, "403" busy, "404" not found, "409" conflict (id or nickname taken, coupon
//   used), "412" a transaction step's condition is unmet and nothing of the transaction was
//   written: nothing to do, never retry. "500" service failure. "503" the service is down (its
//   storage is damaged): no retry helps (IsServiceDown).
//   "0" transport failure: no reply reached the client. Error code "Timeout": the call's time-out
//   passed first (a reply arriving later is dropped); "ReplyLost": the service took the call and
//   may have applied it. Either way, re-send the same Write (its operation id makes it apply once).
//
// Writes that create, grant or spend
//   Insert, Update, UpdateAdd, Delete and transactions carry an operation id made by the client.
//   The service applies an id once per player and answers a repeat with the first reply (ids are
//   kept at least 48 hours of service time). The convenience calls build a Write with a fresh id;
//   a caller that may retry builds the Write itself, keeps it, and re-sends that same value with
//   Send / SendSync / QueueSend.
//
// Sessions
//   A call answered "401" while the client holds a session (not a sign-in call itself) renews the
//   session: one renewal at a time (calls that meet the same expired token wait for it), first
//   with the refresh token, then, when that is refused, by signing in again with the id and
//   password of the last custom sign-up or login (kept in memory only). Then the same request
//   goes again, with the same operation id. Only when both fail does the caller see the "401".
//
// Time-outs
//   Every asynchronous call has a time-out (Client::SetTimeout, 15 s by default) measured on the
//   client's clock (Client::SetClock: the embedding passes its real time). When it passes before
//   the reply, the callback gets status "0", error code "Timeout". A synchronous call whose reply
//   the service holds back (a delay in seconds) longer than the time-out returns the same failure.
//
// Reply bodies of the other calls
//   ServerStatus   {"serverStatus": 0}               (0 open, 2 maintenance, ...)
//   LatestVersion  {"version": "1.0.0"}
//   Policy         {"terms": "...", "privacy": "..."}
//   ServerTime     {"utcTime": "2026-12-26T08:00:00.000Z"}
//   Insert         {"inDate": "<new row key>"}
//   Transaction    {"inDates": [row key of each step, in order]}; a failure names the step
//   RankTop/MyRank {"rows": [{"rank": N, "score": N, "nickname": S (absent without one),
//                   "extraData": S (boards that define it), other board columns}], "totalCount": n}
//   PostList       {"fromAdmin": [{"title": S, "content": S, "expirationDate": S, "inDate": S,
//                   "item": {"M": {"Item_Type": S, "Item_ID": S}}, "itemCount": N}], "fromUser":
//                   []}
//   ReceivePost    {"item": {"M": {"Item_Type": S, "Item_ID": S, "Item_Count": S}}, "itemCount": N,
//                   "inDates": [row key of each grant step]}; "404" when the post is gone
//   ReceiveAllPosts {"items": [the same per received post], "inDates": [...]}
//   Notices        {"rows": [{"title": S, "content": S, "postingDate": S, "inDate": S,
//                   "imageKey": S (only when the notice has a picture)}]}
//   Coupon         {"items": {"Item_Type": S, "Item_ID": S}, "itemsCount": N, "inDate": the mail's
//                   row key}; "404" unknown or expired, "409" used already
//   ProbabilityList {"rows": [{"selectedProbabilityCardFile": {"M": {"uuid": S}},
//                   "probabilityName": S}]}
//   ProbabilityDraw {"element": {"Reward_ID": S, "Reward_Type": S, "Reward_Count": S}}
//
// ID tokens (federation)
//   The sign-in platform layer issues ID tokens with IssueIdToken(secret, subject, ...), signed
//   (HMAC, libsodium crypto_auth) with the per-install secret from LoadOrCreateInstallSecret(data
//   folder). The embedded service verifies them with the same secret; nothing else is accepted.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

using Json = nlohmann::json;
using Owner = std::weak_ptr<const void>;
inline const Owner NoOwner{};

// ---- Replies and cells ------------------------------------------------------------------------

// What a reply means to the game, read once from its status (and, for "0", its error code): the
// game switches on this, never on the status text.
enum class ReplyKind {
    Success,       // "2xx"
    Busy,          // "403"
    Refused,       // "412": a step's condition was unmet and nothing was written
    Conflict,      // "409"
    Unauthorized,  // "401"
    Transport,     // "0": no reply reached the client (the call may have been applied)
    Timeout,       // "0" with error code "Timeout": the call's time-out passed first
    Invalid,       // "400", "404": malformed, or its row or post is gone
    Failure,       // any other failure ("500", "503", ...)
};
ReplyKind KindOfStatus(std::string_view status, std::string_view errorCode = {});

struct Chart;

class Reply {
  public:
    Reply() = default;
    static Reply Success(Json body = Json::object(), std::string status = "200");
    // A body the service keeps and shares with every reply that carries it (it never changes).
    static Reply SuccessShared(std::shared_ptr<const Json> body, std::string status = "200");
    static Reply Failure(std::string status, std::string errorCode, std::string message);
    // The charts as a service in the same process holds them, handed over without a copy; the
    // body is made from them only when read (a service over the wire sends the body).
    static Reply SuccessCharts(std::shared_ptr<const std::vector<Chart>> charts,
                               std::function<Json(const std::vector<Chart>&)> makeBody);

    bool IsSuccess() const { return kind_ == ReplyKind::Success; }
    ReplyKind Kind() const { return kind_; }
    bool Is(ReplyKind kind) const { return kind_ == kind; }
    // No reply reached the client, or the time-out passed first: re-send the same write.
    bool Lost() const { return kind_ == ReplyKind::Transport || kind_ == ReplyKind::Timeout; }
    // The service answered and turned the request down itself (malformed, gone, a conflict, an
    // unmet condition): sending it again changes nothing.
    bool RefusedByService() const {
        return kind_ == ReplyKind::Invalid || kind_ == ReplyKind::Conflict ||
               kind_ == ReplyKind::Refused;
    }
    // The service answered a repeated operation id with the first reply ("repeat": true).
    bool IsRepeat() const;
    const std::string& GetStatusCode() const { return status_; }
    const std::string& GetErrorCode() const { return errorCode_; }
    const std::string& GetMessage() const { return message_; }
    // A reply is read on one thread at a time (the body of a chart reply is made on first read).
    const Json& GetBody() const;
    // The charts a service in the same process shares (null for any other reply).
    const std::shared_ptr<const std::vector<Chart>>& SharedCharts() const { return charts_; }
    // The "rows" array of the body, or an empty array when the body has none.
    const Json& Rows() const;
    // Short text for debug logs (status, error code, message). Never carries tokens.
    std::string Describe() const;

    // Frames the reply is held back by the service's fault plan (asynchronous calls only).
    int DelayFrames() const { return delayFrames_; }
    void SetDelayFrames(int frames) { delayFrames_ = frames; }
    // Seconds of the client's clock the reply is held back (a sync call past its time-out fails).
    double DelaySeconds() const { return delaySeconds_; }
    void SetDelaySeconds(double seconds) { delaySeconds_ = seconds; }

    // Session tokens of a sign-in reply. Kept out of the JSON body so that no log of a body can
    // carry them; the client takes them when it saves the tokens.
    struct Tokens {
        std::string access;
        std::string refresh;
    };
    const std::optional<Tokens>& SessionTokens() const { return tokens_; }
    void SetSessionTokens(Tokens tokens) { tokens_ = std::move(tokens); }

  private:
    std::string status_ = "500";
    ReplyKind kind_ = ReplyKind::Failure;
    std::string errorCode_;
    std::string message_;
    mutable std::shared_ptr<const Json> body_ = EmptyBody();
    static std::shared_ptr<const Json> EmptyBody();
    std::shared_ptr<const std::vector<Chart>> charts_;
    mutable std::function<Json(const std::vector<Chart>&)> makeBody_;
    int delayFrames_ = 0;
    double delaySeconds_ = 0;
    std::optional<Tokens> tokens_;
};

// Typed-cell readers. A value may be a typed cell ({"S": ..}, {"N": ..}, {"BOOL": ..}) or a plain
// JSON value; anything else yields nullopt.
std::optional<std::string> ReadText(const Json& cell);
std::optional<std::int64_t> ReadInt(const Json& cell);
std::optional<double> ReadFloat(const Json& cell);
// The column of a row, or nullptr when the row is no object or lacks the column.
const Json* Column(const Json& row, std::string_view name);
bool HasColumn(const Json& row, std::string_view name);
std::string TextOf(const Json& row, std::string_view name, std::string fallback = "");
std::int64_t IntOf(const Json& row, std::string_view name, std::int64_t fallback = 0);
double FloatOf(const Json& row, std::string_view name, double fallback = 0.0);
// The members of an "M" cell (an empty object when the column is missing or no map).
const Json& MapOf(const Json& row, std::string_view name);
// The row key of a row ("" when missing).
inline std::string InDateOf(const Json& row) { return TextOf(row, "inDate"); }

// ---- Charts -----------------------------------------------------------------------------------

struct ChartRow {
    std::vector<std::pair<std::string, std::string>> cells;  // in the chart's column order
    // The cell's text, or "" when the row has no such column.
    const std::string& Get(std::string_view column) const;
    bool Has(std::string_view column) const;
};

struct Chart {
    std::string name;
    std::vector<std::string> columns;
    std::vector<ChartRow> rows;  // in chart order
};

// ---- The service behind the client ------------------------------------------------------------

// One request as it would travel to a networked service: an operation name, the caller's access
// token (empty when not signed in) and its arguments.
struct Request {
    std::string op;
    std::string token;
    Json args = Json::object();
    // The caller's device clock (ms since the epoch) when it runs on simulated time; 0 when not.
    // Only a service whose database lets clients steer the clock reads it (test runs).
    std::int64_t deviceTimeMs = 0;
};

class Service {
  public:
    virtual ~Service() = default;
    // Thread-safe: the send queue calls it from its own thread.
    virtual Reply Handle(const Request& request) = 0;
};

// ---- The client -------------------------------------------------------------------------------

using Callback = std::function<void(const Reply&)>;

// One step of a transaction write.
struct WriteStep {
    enum class Kind { Insert, Update, Delete, Add };
    // A test of the row's current value of a column, made before the step applies. A missing
    // column counts 0 for AtLeast and Below, and equals only null. Unmet: nothing of the
    // transaction is written and the reply is "412".
    struct Condition {
        enum class Test { Equal, AtLeast, Below };
        std::string column;
        Test test = Test::Equal;
        Json value;
    };
    Kind kind = Kind::Insert;
    std::string table;
    std::string inDate;                 // Update, Add and Delete
    Json columns = Json::object();      // Insert and Update: column -> plain value; Add: amounts
    std::vector<Condition> conditions;  // Update, Add and Delete
    static WriteStep Insert(std::string table, Json columns);
    static WriteStep Update(std::string table, std::string inDate, Json columns);
    static WriteStep Delete(std::string table, std::string inDate);
    // Adds each amount to the stored number (a missing column counts 0), atomically.
    static WriteStep Add(std::string table, std::string inDate, Json amounts);
    WriteStep& IfEqual(std::string column, Json value);
    WriteStep& IfAtLeast(std::string column, Json value);
    WriteStep& IfBelow(std::string column, Json value);
    // Add only: the row is deleted when this column reads 0 or less after the addition.
    std::string deleteAtZero;
    WriteStep& DeleteAtZero(std::string column);
};

// A write that creates, grants or spends, as a value that can be sent again unchanged: the
// operation (the service's name), its arguments and the operation id the service applies once.
struct Write {
    std::string op;
    Json args = Json::object();
    std::string operationId;
    // Each builder gives the write a fresh operation id.
    static Write Insert(std::string table, Json columns);
    static Write Update(std::string table, std::string inDate, Json columns);
    static Write UpdateAdd(std::string table, std::string inDate, Json amounts);
    static Write Delete(std::string table, std::string inDate);
    static Write Transaction(const std::vector<WriteStep>& steps);
    // Removes every row of the signed-in player in every player table, in one transaction: all
    // of them or, on any failure, none. The reply's "deleted" counts the rows removed.
    static Write DeletePlayerData();
    // Redeems a store receipt: the service checks it and applies the steps as one transaction
    // whose operation id is the receipt's id (see RedeemReceipt below).
    static Write Redeem(const std::string& receipt, const std::string& receiptId,
                        const std::vector<WriteStep>& steps);
    // Receives the admin post `inDate` and applies the steps that grant its item, as one
    // transaction: the post is handed over only with its grant.
    static Write ReceivePost(std::string inDate, const std::vector<WriteStep>& steps);
    // The same for several posts at once ("404" and nothing written when one of them is gone).
    static Write ReceivePosts(const std::vector<std::string>& inDates,
                              const std::vector<WriteStep>& steps);
    // Redeems a coupon into a mail of the player's, as one transaction: `mail` holds the mail's
    // own columns ("TitleData", "Content", "ItemTime"); the service adds "ItemID", "ItemType" and
    // "Count" of the coupon.
    static Write Coupon(std::string code, Json mail);
    // The request arguments with the operation id.
    Json RequestArgs() const;
};

class Client {
  public:
    // The service must outlive the client.
    explicit Client(Service& service);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Runs, on the calling thread, every callback that is due (see the top of this file). Also
    // hands back completed send-queue writes and the send queue's exceptions.
    void DeliverDue();
    // Callbacks waiting to be delivered (tests), queued writes not yet performed included.
    std::size_t PendingCallbacks() const;

    // Time-outs: the clock (seconds, any origin; a steady clock until set) and the time-out of
    // every asynchronous call (seconds, above 0; 15 by default). Set on the main thread.
    void SetClock(std::function<double()> seconds);
    void SetTimeout(double seconds);
    // Under simulated time every delivery first waits until the send queue has performed what
    // was queued before it, so a queued write answers in the same frame on every run.
    void SetSimulatedTime(bool on) { simulated_ = on; }
    // Whether an asynchronous call waits for its reply before it returns (see the top of this
    // file; on by default). Set before the first call.
    void SetWaitForReplies(bool on) { waitForReplies_ = on; }
    double Timeout() const { return timeout_; }

    // Start-up. The callback runs before Initialize returns; calling it again is harmless.
    void Initialize(const Callback& done);
    bool IsInitialized() const { return initialized_; }
    // The service said it is down ("503": its storage is damaged or gone) in its last failure,
    // and nothing has succeeded since: a retry cannot help, the player is told.
    bool IsServiceDown() const;
    void GetServerStatus(Owner owner, Callback cb);
    Reply GetServerStatusSync();
    void GetLatestVersion(Owner owner, Callback cb);
    void GetPolicy(Owner owner, Callback cb);

    // Accounts. Sign-up, login and federation sign-in also save the session tokens.
    void SignUp(Owner owner, std::string id, std::string password, std::string extra, Callback cb);
    void Login(Owner owner, std::string id, std::string password, Callback cb);
    void FederationSignIn(Owner owner, std::string idToken, std::string federationType,
                          std::string extra, Callback cb);
    // Saves the tokens carried by a sign-in reply; fails ("400") when it carries none.
    Reply SaveTokens(const Reply& signInReply);
    void TokenLogin(Owner owner, Callback cb);    // login with the saved token
    void RefreshToken(Owner owner, Callback cb);  // new access token from the refresh token
    void CheckToken(Owner owner, Callback cb);    // "401" when expired or unknown
    bool IsSignedIn() const;
    void SignOut();
    void CreateNickname(Owner owner, std::string name, Callback cb);  // "409" when taken
    void UpdateNickname(Owner owner, std::string name, Callback cb);
    Reply RegisterPushToken(std::string pushToken);

    // Player tables. limit 0 reads the service's default page; a limit reads up to that many rows
    // (at most 100). Columns are plain JSON values; the cell type follows the value.
    void GetRows(Owner owner, std::string table, Callback cb);
    void GetRows(Owner owner, std::string table, int limit, Callback cb);
    Reply GetRowsSync(std::string table, int limit = 0);
    void Insert(Owner owner, std::string table, Json columns, Callback cb);
    Reply InsertSync(std::string table, Json columns);
    void Update(Owner owner, std::string table, std::string inDate, Json columns, Callback cb);
    Reply UpdateSync(std::string table, std::string inDate, Json columns);
    // Adds each amount to the stored number, atomically on the service (a missing column counts 0).
    void UpdateAdd(Owner owner, std::string table, std::string inDate, Json amounts, Callback cb);
    Reply UpdateAddSync(std::string table, std::string inDate, Json amounts);
    void Delete(Owner owner, std::string table, std::string inDate, Callback cb);
    Reply DeleteSync(std::string table, std::string inDate);
    // All steps or none.
    void TransactionWrite(Owner owner, std::vector<WriteStep> steps, Callback cb);
    Reply TransactionWriteSync(std::vector<WriteStep> steps);
    // A fresh operation id (128 random bits as 32 hex characters).
    static std::string NewOperationId();
    // Sends a write as it stands (a re-send keeps its operation id, so it applies once).
    void Send(Owner owner, const Write& write, Callback cb);
    Reply SendSync(const Write& write);
    void InsertLog(Owner owner, std::string logType, Json columns, Callback cb);
    // A store receipt and the transaction of its goods (Write::Redeem). The service checks the
    // receipt's tag, that its account is the signed-in player's, its product and price, and that
    // the goods are exactly the product's; then applies the steps once, recording the receipt id
    // for good. Forged or altered: "400"; another player's: "409"; a used id of this player whose
    // first reply is gone: "409" with error code "AlreadyGranted" (the goods are this account's);
    // the same player's re-send: the first reply, marked as a repeat.
    void RedeemReceipt(Owner owner, const Write& redeem, Callback cb) {
        Send(std::move(owner), redeem, std::move(cb));
    }

    // Charts: load every chart into the cache (kept for the client's life), then read by name.
    void LoadAllCharts(Owner owner, Callback cb);
    Reply LoadAllChartsSync();
    const Chart* GetChart(std::string_view name) const;  // nullptr when not loaded
    std::vector<std::string> ChartNames() const;

    // Ranks.
    void GetRankTop(Owner owner, std::string board, int limit, Callback cb);
    void GetMyRank(Owner owner, std::string board, Callback cb);

    // Mail, notices, coupons, probability draws, server time.
    void GetPostList(Owner owner, Callback cb);
    Reply GetPostListSync();
    // Claims and coupons are writes (Write::ReceivePost, ReceivePosts, Coupon), sent with Send.
    void GetNotices(Owner owner, Callback cb);
    Reply GetNoticesSync();
    void GetProbabilityCardList(Owner owner, Callback cb);
    void DrawProbability(Owner owner, std::string fileId, Callback cb);
    void GetServerTime(Owner owner, Callback cb);
    Reply GetServerTimeSync();

    // Send queue: writes performed in order on one background thread of its own; callbacks come
    // back through DeliverDue. StartSendQueue does nothing when the queue already runs.
    using ExceptionHandler = std::function<void(const std::string& message)>;
    void StartSendQueue(bool logging, ExceptionHandler onException);
    bool IsSendQueueRunning() const;
    void QueueUpdate(Owner owner, std::string table, std::string inDate, Json columns, Callback cb);
    void QueueUpdateAdd(Owner owner, std::string table, std::string inDate, Json amounts,
                        Callback cb);
    void QueueInsert(Owner owner, std::string table, Json columns, Callback cb);
    void QueueDelete(Owner owner, std::string table, std::string inDate, Callback cb);
    void QueueSend(Owner owner, const Write& write, Callback cb);
    // Queued writes not yet performed.
    std::size_t UnprocessedCount() const;
    // Performs what is still queued, then joins the thread. The destructor calls it.
    void StopSendQueue();

  private:
    struct Pending;
    struct QueueState;
    Reply Call(const std::string& op, Json args);
    // One request with the current session; an expired session is renewed once and the same
    // request (same arguments, same operation id) sent again. Thread-safe.
    Reply Perform(const std::string& op, Json args);
    Reply HandleWith(const std::string& op, const std::string& token, const Json& args);
    bool Renew(std::uint64_t seenGeneration);
    Reply CallSync(const std::string& op, Json args);
    // `performed` runs on the call worker right after the reply (the session's tokens);
    // `arrived` on the main thread when the reply is handed over, before any callback is due.
    using Performed = std::function<void(const Reply&)>;
    void Async(Owner owner, const std::string& op, Json args, Callback cb, Performed performed = {},
               Performed arrived = {});
    // Waits until the call worker has performed every call handed to it.
    void WaitForCalls();
    // Hands the completed jobs of `worker` to their waiting calls (main thread).
    void TakeArrivals(QueueState& worker, double now);
    void Enqueue(Owner owner, const std::string& op, Json args, Callback cb);
    double Now() const;
    // Keeps the tokens of a successful sign-in; `id` and `password` are what a custom sign-in
    // used (kept in memory to sign in again when the refresh token is refused), empty otherwise.
    void TakeTokens(const Reply& reply, std::string id = {}, std::string password = {});
    void FillChartCache(const Reply& reply);

    Service& service_;
    bool initialized_ = false;
    struct Session;
    std::unique_ptr<Session> session_;
    std::uint64_t frame_ = 0;
    std::uint64_t nextPending_ = 1;
    std::function<double()> clock_;
    double timeout_ = 15.0;
    bool delivering_ = false;
    bool simulated_ = false;
    bool waitForReplies_ = true;
    std::vector<std::unique_ptr<Pending>> pending_;
    std::shared_ptr<const std::vector<Chart>> charts_;  // null until loaded
    std::unique_ptr<QueueState> queue_;
    std::unique_ptr<QueueState> calls_;  // the call worker (started by the first call)
};

// The process-wide client that game code uses. Throws std::logic_error when none is installed.
Client& Current();
bool HasCurrent();
// Installs (or with nullptr removes) the current client; the caller keeps ownership.
void SetCurrent(Client* client);
// Installs a client for a scope and restores the previous one after.
class ScopedCurrent {
  public:
    explicit ScopedCurrent(Client& client);
    ~ScopedCurrent();
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;

  private:
    Client* previous_;
};

// Debug log of the backend layer (no-op until set). Never receives passwords or tokens.
void SetLog(std::function<void(const std::string&)> sink);
void Log(const std::string& line);

// ---- ID tokens of the sign-in platform layer --------------------------------------------------

using Secret = std::vector<unsigned char>;
// Reads the per-install secret from "<dataDir>/signin.secret", creating it (random, owner-only
// permissions) when absent. Throws std::runtime_error naming the path when it is unreadable.
Secret LoadOrCreateInstallSecret(const std::filesystem::path& dataDir);
Secret NewSecret();
std::string IssueIdToken(
    const Secret& secret, const std::string& subject,
    std::chrono::system_clock::time_point issuedAt = std::chrono::system_clock::now(),
    std::chrono::seconds lifetime = std::chrono::hours(1));
// The subject when the token was signed with the secret and has not expired at `now`.
std::optional<std::string> VerifyIdToken(
    const Secret& secret, const std::string& token,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// ---- Store receipts --------------------------------------------------------------------------

// What a completed store purchase hands the game: product, price, time (FormatUtc), a unique id
// (128 random bits, 32 hex characters) and the account the game named. The receipt text is
// "<payload>.<tag>", both base64url; the payload is JSON with the kind word "receipt" (an ID
// token's payload has none, so neither passes as the other) and the tag is the ID tokens' MAC
// under the per-install secret.
struct ReceiptData {
    std::string product;
    std::int64_t price = 0;
    std::string time;
    std::string id;
    std::string account;
};
std::string SignReceipt(const Secret& secret, const ReceiptData& data);
// The receipt's data when its tag holds under the secret and its payload is a receipt.
std::optional<ReceiptData> VerifyReceipt(const Secret& secret, const std::string& receipt);
// The payload as it stands, tag unchecked (for the game's own bookkeeping and the test words).
std::optional<ReceiptData> ReadReceipt(const std::string& receipt);
// The receipt with one payload field replaced and the old tag kept (the store's test word).
std::string AlteredReceipt(const std::string& receipt, const std::string& field,
                           const std::string& value);

// The store's catalogue, content/Service/store.json, read by the store and the service alike:
// {"products": [{"id": "item_shop_dia_100", "price": 1200, "goods": {"ResourceInform.Gem": 100,
// "GiftList.<gift ID>": 1, "ContentInform.<count>": 2, "PostInform.<item ID>": 100}}]}. Ids are
// the lower-case product ids; the goods are every addition the product's grant makes.
struct StoreProduct {
    std::string id;
    std::int64_t price = 0;
    std::vector<std::pair<std::string, std::int64_t>> goods;  // sorted by key
};
// Throws std::runtime_error naming the file when it is malformed; a missing file gives none.
std::vector<StoreProduct> ReadStoreCatalogue(const std::filesystem::path& file);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF. JSON text can hold only such text.
bool IsUtf8(std::string_view text);

// "2026-12-26T08:00:00.000Z". Times read and written are UTC, years 0001 to 9999; text of any
// other shape or year, or a day the month does not have, reads as nothing.
using UtcMs = std::chrono::sys_time<std::chrono::milliseconds>;
std::string FormatUtc(std::chrono::system_clock::time_point t);
std::string FormatUtc(UtcMs t);
std::optional<UtcMs> ParseUtcMs(std::string_view text);
// The same as a clock time; nothing as well outside what the clock holds (about 1678 to 2261).
std::optional<std::chrono::system_clock::time_point> ParseUtc(std::string_view text);
bool FitsClock(UtcMs t);

}  // namespace backend
