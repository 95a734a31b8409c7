// Accounts and sessions: sign-up, login, federation, tokens, nicknames, push tokens.
#include <regex>

#include "platform/backend/service_impl.h"
#include "platform/culture.h"

namespace backend {

// Returns 32 raw bytes, not text: they may include zeros, so the hash is bound as a blob with its
// size. The same token gives the same hash, which is how a token is found although the table holds
// only hashes.
std::string EmbeddedService::Impl::HashToken(const std::string& token) {
    unsigned char h[32];
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return std::string(reinterpret_cast<char*>(h), sizeof h);
}

// 32 random bytes become 43 URL-safe characters, well under the 512 that TokenAccount accepts. The
// encoded length counts the closing zero, so the array converts to a string as it is.
std::string EmbeddedService::Impl::RandomToken() {
    unsigned char b[32];
    randombytes_buf(b, sizeof b);
    char out[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(out, sizeof out, b, sizeof b, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return out;
}

// Kind 1 is an access token and kind 2 a refresh token, as SignedIn issues them. Each write takes
// an issue number one above the highest in the table, 1 if it is empty, so OperatorPlayer can tell
// the latest session even when two fall in the same millisecond.
void EmbeddedService::Impl::StoreToken(const std::string& token, std::int64_t account, int kind,
                                       std::int64_t expires) {
    static const char* sql =
        "INSERT INTO tokens(hash, account_id, kind, expires_ms, issued) VALUES(?, ?, ?, ?, "
        "(SELECT COALESCE(MAX(issued), 0) + 1 FROM tokens)) ON CONFLICT(hash) DO UPDATE SET "
        "account_id = excluded.account_id, kind = excluded.kind, expires_ms = excluded.expires_ms, "
        "issued = excluded.issued";
    const std::string h = HashToken(token);
    auto s = Q(sql);
    s.BindBlob(1, h.data(), static_cast<int>(h.size()))
        .Bind(2, account)
        .Bind(3, kind)
        .Bind(4, expires);
    s.Run();
    if (kind == 1 && !store->Shared()) sessions[h] = {account, expires};
}

// An empty refresh asks for a new refresh token, as at sign-up and login. A given one is handed
// back unchanged and keeps its stored expiry, so renewing the access token doesn't prolong it.
// Lifetimes are in seconds and stored times in milliseconds, hence the factor 1000.
Reply EmbeddedService::Impl::SignedIn(std::int64_t account, std::string refresh) {
    const std::int64_t now = ToMs(Now());
    {
        static const char* sql = "DELETE FROM tokens WHERE account_id = ? AND expires_ms <= ?";
        auto s = Q(sql);
        s.Bind(1, account).Bind(2, now).Run();
    }
    std::string access = RandomToken();
    StoreToken(access, account, 1, now + accessSeconds * 1000);
    if (refresh.empty()) {
        refresh = RandomToken();
        StoreToken(refresh, account, 2, now + refreshSeconds * 1000);
    }
    Reply r = Reply::Success();
    r.SetSessionTokens({std::move(access), std::move(refresh)});
    return r;
}

// The account of a valid token of `kind`, or nothing.
std::optional<std::int64_t> EmbeddedService::Impl::TokenAccount(const std::string& token,
                                                                int kind) {
    if (token.empty() || token.size() > 512) return std::nullopt;
    // A client sends the same access token call after call: its hash is kept with it (compared
    // in constant time) instead of being made afresh.
    bool same = kind == 1 && token.size() == lastAccessToken.size();
    if (same) {
        unsigned char diff = 0;  // no early exit: the time tells nothing of where they differ
        for (std::size_t i = 0; i < token.size(); ++i)
            diff |= static_cast<unsigned char>(token[i] ^ lastAccessToken[i]);
        same = diff == 0;
    }
    std::string fresh;
    if (!same) fresh = HashToken(token);
    const std::string& h = same ? lastAccessHash : fresh;
    if (kind == 1 && !same) {
        // Kept before the token is known to be valid: the pair records only which hash belongs to
        // which text, and account and expiry are still looked up below on each call.
        lastAccessToken = token;
        lastAccessHash = fresh;
    }
    const std::int64_t now = ToMs(Now());
    if (kind == 1 && !store->Shared()) {
        auto it = sessions.find(h);
        if (it != sessions.end()) {
            // An entry in the map decides alone, even when expired; the table is asked only for
            // hashes the map lacks.
            if (it->second.second > now) return it->second.first;
            return std::nullopt;
        }
    }
    static const char* sql =
        "SELECT account_id, expires_ms FROM tokens WHERE hash = ? AND kind = ?";
    auto s = Q(sql);
    s.BindBlob(1, h.data(), static_cast<int>(h.size())).Bind(2, kind);
    if (!s.Step()) return std::nullopt;
    std::int64_t account = s.Int(0), expires = s.Int(1);
    // Kept even if expired, since the map lookup checks the time itself. The expiry must lie
    // strictly ahead: a token that expires at 5000 is refused at 5000.
    if (kind == 1 && !store->Shared()) sessions[h] = {account, expires};
    if (expires <= now) return std::nullopt;
    return account;
}

std::string EmbeddedService::SignedInNickname() {
    std::lock_guard lock(impl_->mutex);
    auto player = impl_->OperatorPlayer();
    if (!player) return {};
    return impl_->Nickname(*player).value_or("");
}

void EmbeddedService::SetOperatorSession(const std::string& accessToken) {
    std::lock_guard lock(impl_->mutex);
    impl_->operatorToken = accessToken.size() <= 512 ? accessToken : std::string();
}

// Prefers the player of the operator's own session. When no token is set or its row is gone, the
// access token with the highest issue number decides; with no access token in the table there is
// no player.
std::optional<std::int64_t> EmbeddedService::Impl::OperatorPlayer() {
    if (!operatorToken.empty()) {
        const std::string h = HashToken(operatorToken);
        auto s = Q("SELECT account_id FROM tokens WHERE hash = ? AND kind = 1");
        s.BindBlob(1, h.data(), static_cast<int>(h.size()));
        if (s.Step()) return s.Int(0);
    }
    auto s = Q("SELECT account_id FROM tokens WHERE kind = 1 ORDER BY issued DESC LIMIT 1");
    if (!s.Step()) return std::nullopt;
    return s.Int(0);
}

std::optional<std::string> EmbeddedService::Impl::Nickname(std::int64_t account) {
    static const char* sql = "SELECT nickname FROM accounts WHERE id = ?";
    auto s = Q(sql);
    s.Bind(1, account);
    if (!s.Step() || s.IsNull(0)) return std::nullopt;
    return s.Text(0);
}

// Accounts: "b2s$" and the hex of a BLAKE2b hash keyed with the service's own key (a password is
// a random secret of 128 bits or more, so a slow hash adds nothing). Older versions keyed the
// same hash with the install secret ("b2k$") or used argon2id ("$argon2id$..."); both still sign
// in, and are hashed afresh at that login.
namespace {
constexpr std::string_view kServicePrefix = "b2s$";
constexpr std::string_view kInstallPrefix = "b2k$";

// The prefix records which key was used: 32 hashed bytes give 64 hex digits, so with its four
// characters the result has 68. The same password and key give the same text, which lets
// PasswordMatches compare whole strings.
std::string KeyedHash(std::string_view prefix, const Secret& key, const std::string& password) {
    unsigned char h[crypto_generichash_BYTES];
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(password.data()),
                       password.size(), key.data(), key.size());
    char hex[sizeof h * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    sodium_memzero(h, sizeof h);
    return std::string(prefix) + hex;
}

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Hex(const Secret& key) {
    std::string hex(key.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
    hex.pop_back();
    return hex;
}

// Undoes Hex and gives nothing for text that isn't a usable key: empty, an odd number of digits,
// other characters, or a length BLAKE2b doesn't take as a key. n must equal the size set
// beforehand, so a key is never returned partly filled.
std::optional<Secret> FromHex(const std::string& hex) {
    Secret key(hex.size() / 2);
    std::size_t n = 0;
    if (hex.empty() ||
        sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &n, nullptr) != 0 ||
        n != key.size() || n < crypto_generichash_KEYBYTES_MIN ||
        n > crypto_generichash_KEYBYTES_MAX)
        return std::nullopt;
    return key;
}
}  // namespace

std::string EmbeddedService::Impl::PasswordHash(const std::string& password) const {
    return KeyedHash(kServicePrefix, passwordKey, password);
}

// The prefix of the stored text picks the method, so accounts of all three forms can sign in side
// by side. Without a kept older key, the install secret serves for the b2k$ form.
bool EmbeddedService::Impl::PasswordMatches(const std::string& stored,
                                            const std::string& password) const {
    if (stored.rfind(kServicePrefix, 0) == 0)
        return SameText(KeyedHash(kServicePrefix, passwordKey, password), stored);
    if (stored.rfind(kInstallPrefix, 0) == 0) {
        const Secret& key = legacyPasswordKey.empty() ? *secret : legacyPasswordKey;
        return SameText(KeyedHash(kInstallPrefix, key, password), stored);
    }
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

bool EmbeddedService::Impl::OlderHash(const std::string& stored) {
    return stored.rfind(kServicePrefix, 0) != 0;
}

// Must run before PasswordHash or PasswordMatches, which use passwordKey. The first run makes a
// random key and stores it; even then the key is read back from the settings, so the one in use is
// the one the next start will find.
void EmbeddedService::Impl::LoadPasswordKeys() {
    if (!HasSetting("passwordKey")) {
        Secret key(crypto_generichash_KEYBYTES);
        randombytes_buf(key.data(), key.size());
        PutSetting("passwordKey", Hex(key));
        // Accounts of older versions were keyed with the install secret: the service keeps that
        // key itself from now on, so a lost install secret file locks nobody out.
        auto s = Q("SELECT 1 FROM accounts WHERE pw_hash LIKE 'b2k$%' LIMIT 1");
        // Looked for only when the service key is first made: new hashes carry the service prefix
        // from then on, so no further b2k$ accounts appear.
        if (s.Step()) PutSetting("legacyPasswordKey", Hex(*secret));
    }
    auto key = FromHex(Setting("passwordKey"));
    if (!key) throw ServiceError("database: the password key in settings is damaged");
    passwordKey = std::move(*key);
    legacyPasswordKey.clear();
    if (HasSetting("legacyPasswordKey")) {
        auto legacy = FromHex(Setting("legacyPasswordKey"));
        if (!legacy) throw ServiceError("database: the older password key in settings is damaged");
        legacyPasswordKey = std::move(*legacy);
    }
}

namespace {

bool ValidLoginId(const std::string& id) {
    static const std::regex rule("^[A-Za-z0-9_.@-]{1,64}$");
    return std::regex_match(id, rule);
}

// The game's name rule, with the up to three digits the game adds to a name already taken.
bool ValidNickname(const std::string& name) { return culture::IsNickname(name, 3); }

// Refuses bad input before touching the database, hashes the password only once the id proves
// free, and ends signed in, so the client needs no separate login.
Reply SignUp(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    std::string id = ArgText(a, "id"), pw = ArgText(a, "password");
    if (!ValidLoginId(id)) return Bad("BadId", "the id must be 1 to 64 letters or digits");
    if (pw.size() < kMinPasswordBytes || pw.size() > 256)
        return Bad("BadPassword", "a password is 32 to 256 characters");
    auto s = d.Q("SELECT 1 FROM accounts WHERE login_id = ?");
    s.Bind(1, id);
    if (s.Step()) return Reply::Failure("409", "DuplicatedId", "the id is taken");
    const std::string hash = d.PasswordHash(pw);
    std::int64_t account = 0;
    {
        auto ins =
            d.Q("INSERT INTO accounts(login_id, pw_hash, extra, created) VALUES(?, ?, ?, ?) "
                "RETURNING id");
        ins.Bind(1, id).Bind(2, hash).Bind(3, ArgText(a, "extra"));
        ins.Bind(4, FormatUtc(d.Now()));
        if (ins.Step()) account = ins.Int(0);
        ins.Run();
    }
    return d.SignedIn(account);
}

Reply Login(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    std::string id = ArgText(a, "id"), pw = ArgText(a, "password");
    auto s = d.Q("SELECT id, pw_hash FROM accounts WHERE login_id = ?");
    s.Bind(1, id);
    // An account made through Federation has no pw_hash, so the null test keeps it from being
    // entered with a password. Unknown id, missing hash and wrong password all give the same
    // reply.
    if (!s.Step() || s.IsNull(1) || pw.size() > 256)
        return Reply::Failure("401", "BadCredentials", "unknown id or wrong password");
    const std::int64_t account = s.Int(0);
    const std::string stored = s.Text(1);
    if (!d.PasswordMatches(stored, pw))
        return Reply::Failure("401", "BadCredentials", "unknown id or wrong password");
    // The plain password is at hand only during a login, so an older hash is replaced here. The
    // update comes before the search for remaining b2k$ rows, or this account's own old hash would
    // still count; once none is left, the older key is dropped from settings and memory.
    if (EmbeddedService::Impl::OlderHash(stored)) {
        auto u = d.Q("UPDATE accounts SET pw_hash = ? WHERE id = ?");
        u.Bind(1, d.PasswordHash(pw)).Bind(2, account).Run();
        auto left = d.Q("SELECT 1 FROM accounts WHERE pw_hash LIKE 'b2k$%' LIMIT 1");
        if (!left.Step()) {
            auto drop = d.Q("DELETE FROM settings WHERE key = 'legacyPasswordKey'");
            drop.Run();
            d.legacyPasswordKey.clear();
        }
    }
    return d.SignedIn(account);
}

Reply Federation(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    std::string type = ArgText(a, "federationType");
    if (!IsIdentifier(type)) return Bad("BadFederation", "bad federation type");
    auto subject = VerifyIdToken(*d.secret, ArgText(a, "idToken"));
    if (!subject) return Reply::Failure("401", "BadIdToken", "the ID token was not accepted");
    // The type is part of the key, so subject 42 under types a and b gives a:42 and b:42, two
    // separate accounts.
    std::string key = type + ":" + *subject;
    std::int64_t account = 0;
    {
        auto s = d.Q("SELECT id FROM accounts WHERE federation = ?");
        s.Bind(1, key);
        if (s.Step()) account = s.Int(0);
    }
    if (!account) {
        auto ins =
            d.Q("INSERT INTO accounts(federation, extra, created) VALUES(?, ?, ?) RETURNING id");
        ins.Bind(1, key).Bind(2, ArgText(a, "extra")).Bind(3, FormatUtc(d.Now()));
        if (ins.Step()) account = ins.Int(0);
        ins.Run();
    }
    return d.SignedIn(account);
}

// The token must be of kind 2, so an access token can't renew a session. It is passed on to
// SignedIn and therefore stays the same until it expires.
Reply RefreshToken(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    std::string refresh = ArgText(a, "refreshToken");
    auto account = d.TokenAccount(refresh, 2);
    if (!account) return Reply::Failure("401", "BadRefreshToken", "sign in again");
    return d.SignedIn(*account, refresh);
}

Reply Signed(EmbeddedService::Impl&, const Call&) { return Reply::Success(); }

Reply Nickname(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    std::string name = ArgText(a, "nickname");
    if (!ValidNickname(name)) return Bad("BadNickname", "bad nickname");
    {
        auto s = d.Q("SELECT id FROM accounts WHERE nickname = ?");
        s.Bind(1, name);
        if (s.Step()) {
            // Setting one's own current name again succeeds, so a client may repeat the call; the
            // name counts as taken only when another account holds it.
            if (s.Int(0) == c.player) return Reply::Success();
            return Reply::Failure("409", "DuplicatedNickname", "the nickname is taken");
        }
    }
    auto u = d.Q("UPDATE accounts SET nickname = ? WHERE id = ?");
    u.Bind(1, name).Bind(2, c.player).Run();
    return Reply::Success();
}

Reply PushToken(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    std::string token = ArgText(a, "pushToken");
    if (token.empty() || token.size() > 4096) return Bad("BadPushToken", "bad push token");
    auto u = d.Q("UPDATE accounts SET push_token = ? WHERE id = ?");
    u.Bind(1, token).Bind(2, c.player).Run();
    return Reply::Success();
}

// A sign-in writes its account, the pruning of expired sessions and its new ones in one
// transaction: all of them or none (an account left without its sessions would refuse the
// sign-up's retry as a taken id), and one commit to wait for instead of one a statement.
template <Handler handle>
Reply Whole(EmbeddedService::Impl& d, const Call& c) {
    return d.InTransaction([&] { return handle(d, c); });
}

}  // namespace

// The four calls that create or renew a session are open, as their callers may have no valid
// access token, and each runs in a transaction. Creating and updating a nickname share a handler,
// so creating one over an existing name replaces it.
void AddAccountOperations(Operations& ops) {
    ops["SignUp"] = {Whole<SignUp>, Operation::Access::Open};
    ops["Login"] = {Whole<Login>, Operation::Access::Open};
    ops["Federation"] = {Whole<Federation>, Operation::Access::Open};
    ops["RefreshToken"] = {Whole<RefreshToken>, Operation::Access::Open};
    ops["TokenLogin"] = {Signed, Operation::Access::Player};
    ops["TokenCheck"] = {Signed, Operation::Access::Player};
    ops["CreateNickname"] = {Nickname, Operation::Access::Player};
    ops["UpdateNickname"] = {Nickname, Operation::Access::Player};
    ops["PushToken"] = {PushToken, Operation::Access::Player};
}

}  // namespace backend
