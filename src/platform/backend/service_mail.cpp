// Admin mail, notices and coupons: from content at start and from operator commands.
#include "platform/backend/service_impl.h"

namespace backend {

// The stored text is in FormatUtc's one form whatever form the content used, because expiry dates
// are compared as text with FormatUtc(Now()) in OpenPosts and Coupon. A time that does not parse
// is logged and replaced by the fallback, so one bad date does not stop the rest of the content
// from loading.
std::string EmbeddedService::Impl::NormalTime(const Json& item, const char* column,
                                              const char* fallback) {
    auto t = ParseUtcMs(TextOf(item, column, fallback));
    if (!t) {
        Log(std::string("service content: bad time in \"") + column +
            "\": " + TextOf(item, column));
        // The result is dereferenced below without another check, so every caller must pass a
        // fallback that ParseUtcMs accepts.
        t = ParseUtcMs(fallback);
    }
    return FormatUtc(*t);
}

// Each start: a row already as the content has it is left as it is, so that a start with
// unchanged content writes nothing (and commits nothing to wait for).
void EmbeddedService::Impl::SyncContent() {
    // The "content:" prefix keeps these keys apart from the "posted:" keys of operator mail. The
    // id must stay the same between starts: a changed id makes a new post, which players who
    // received the old one can receive again.
    for (const auto& m : content.mail) {
        if (!m.is_object() || !m.contains("id")) continue;
        // On a conflict in_date is left out of the SET list, so an edited post keeps the inDate
        // that claims name it by, and its receipts, held by key, still count. IS DISTINCT FROM
        // treats NULL as an ordinary value, where <> would give NULL and miss a change.
        static const char* sql =
            "INSERT INTO admin_posts(key, in_date, title, content, item_type, item_id, "
            "item_count, expires) VALUES(?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(key) DO UPDATE SET "
            "title = excluded.title, content = excluded.content, item_type = excluded.item_type, "
            "item_id = excluded.item_id, item_count = excluded.item_count, "
            "expires = excluded.expires "
            "WHERE admin_posts.title IS DISTINCT FROM excluded.title OR "
            "admin_posts.content IS DISTINCT FROM excluded.content OR "
            "admin_posts.item_type IS DISTINCT FROM excluded.item_type OR "
            "admin_posts.item_id IS DISTINCT FROM excluded.item_id OR "
            "admin_posts.item_count IS DISTINCT FROM excluded.item_count OR "
            "admin_posts.expires IS DISTINCT FROM excluded.expires";
        // NewInDate runs before the conflict is known, so a sequence number is used up even for a
        // post that is already stored. Gaps in the numbers are normal.
        auto s = Q(sql);
        s.Bind(1, "content:" + TextOf(m, "id"))
            .Bind(2, NewInDate())
            .Bind(3, TextOf(m, "title"))
            .Bind(4, TextOf(m, "content"))
            .Bind(5, TextOf(m, "itemType", "Normal"))
            .Bind(6, TextOf(m, "itemId"))
            .Bind(7, IntOf(m, "count", 1))
            .Bind(8, NormalTime(m, "expirationDate", "2099-12-31T00:00:00.000Z"))
            .Run();
    }
    for (const auto& n : content.notices) {
        if (!n.is_object() || !n.contains("id")) continue;
        static const char* sql =
            "INSERT INTO notices(key, in_date, title, content, posting_date, image_key) "
            "VALUES(?, ?, ?, ?, COALESCE(?, ?), ?) ON CONFLICT(key) DO UPDATE SET "
            "title = excluded.title, content = excluded.content, "
            "posting_date = COALESCE(?, notices.posting_date), image_key = excluded.image_key "
            "WHERE notices.title IS DISTINCT FROM excluded.title OR "
            "notices.content IS DISTINCT FROM excluded.content OR "
            "notices.posting_date IS DISTINCT FROM COALESCE(?, notices.posting_date) OR "
            "notices.image_key IS DISTINCT FROM excluded.image_key";
        // A notice without a date of its own is dated by its first posting, not by each start.
        auto s = Q(sql);
        // Place 6 is the date of a first posting and matters only when place 5 is NULL.
        s.Bind(1, "content:" + TextOf(n, "id"))
            .Bind(2, NewInDate())
            .Bind(3, TextOf(n, "title"))
            .Bind(4, TextOf(n, "content"))
            .Bind(6, FormatUtc(Now()));
        // Plain "?" places (the PostgreSQL store numbers them in order): the notice's own date
        // fills places 5, 8 and 9.
        for (int place : {5, 8, 9}) {
            // Without a date, NULL in place 5 lets COALESCE take place 6 on insert. In place 8 it
            // keeps the stored posting_date on update, and in place 9 it compares that column with
            // itself, which is no difference. All three must be bound alike, or an undated notice
            // would be rewritten at each start.
            if (HasColumn(n, "postingDate"))
                s.Bind(place, TextOf(n, "postingDate"));
            else
                s.BindNull(place);
        }
        // NULL stands for "no image": Notices then leaves the column out of the row.
        if (HasColumn(n, "imageKey"))
            s.Bind(7, TextOf(n, "imageKey"));
        else
            s.BindNull(7);
        s.Run();
    }
    // Coupons are keyed by the bare code, with no prefix, so a code added by an operator and the
    // same code in the content share one row. The content's item and expiry replace the operator's
    // at the next sync.
    for (const auto& c : content.coupons) {
        if (!c.is_object() || TextOf(c, "code").empty()) continue;
        // Only the coupon's own row is written. The uses are kept in coupon_uses, so changing a
        // coupon's item does not let a player redeem the code a second time.
        static const char* sql =
            "INSERT INTO coupons(code, item_type, item_id, item_count, expires) "
            "VALUES(?, ?, ?, ?, ?) ON CONFLICT(code) DO UPDATE SET "
            "item_type = excluded.item_type, item_id = excluded.item_id, "
            "item_count = excluded.item_count, expires = excluded.expires "
            "WHERE coupons.item_type IS DISTINCT FROM excluded.item_type OR "
            "coupons.item_id IS DISTINCT FROM excluded.item_id OR "
            "coupons.item_count IS DISTINCT FROM excluded.item_count OR "
            "coupons.expires IS DISTINCT FROM excluded.expires";
        auto s = Q(sql);
        s.Bind(1, TextOf(c, "code"))
            .Bind(2, TextOf(c, "itemType", "Normal"))
            .Bind(3, TextOf(c, "itemId"))
            .Bind(4, IntOf(c, "count", 1));
        // NULL means the coupon does not expire. A date that is given but unreadable becomes the
        // end of 2099 through NormalTime instead.
        if (HasColumn(c, "expires"))
            s.Bind(5, NormalTime(c, "expires", "2099-12-31T00:00:00.000Z"));
        else
            s.BindNull(5);
        s.Run();
    }
}

// The post is open to every player until it expires, as receipts are kept per player. The returned
// inDate is the name a claim uses for it.
std::string EmbeddedService::PostAdminMail(const std::string& title, const std::string& content,
                                           const std::string& itemType, const std::string& itemId,
                                           int count,
                                           std::chrono::system_clock::time_point expires) {
    // Taken before NewKey, which may advance the plain counter nextSeq, and held until the row is
    // written.
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    static const char* sql =
        "INSERT INTO admin_posts(seq, key, in_date, title, content, item_type, item_id, "
        "item_count, "
        "expires) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const auto [seq, inDate] = d.NewKey();
    auto s = d.Q(sql);
    // The row's seq and the tail of its inDate come from the same NewKey call: seq 42 gives an
    // inDate ending in "-00000042". OpenPosts sorts by seq, so both orders agree. The number also
    // makes the key unique, which is why this insert has no conflict clause.
    s.Bind(1, seq)
        .Bind(2, "posted:" + inDate)
        .Bind(3, inDate)
        .Bind(4, title)
        .Bind(5, content)
        .Bind(6, itemType)
        .Bind(7, itemId)
        .Bind(8, static_cast<std::int64_t>(count))
        .Bind(9, FormatUtc(expires))
        .Run();
    return inDate;
}

// Unlike a notice from the content, this one is always dated by the service clock, including its
// offset. An empty imageKey is stored as NULL, so that Notices omits it.
void EmbeddedService::AddNotice(const std::string& title, const std::string& content,
                                const std::string& imageKey) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    static const char* sql =
        "INSERT INTO notices(seq, key, in_date, title, content, posting_date, image_key) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)";
    const auto [seq, inDate] = d.NewKey();
    auto s = d.Q(sql);
    s.Bind(1, seq).Bind(2, "posted:" + inDate).Bind(3, inDate).Bind(4, title).Bind(5, content);
    s.Bind(6, FormatUtc(d.Now()));
    if (imageKey.empty())
        s.BindNull(7);
    else
        s.Bind(7, imageKey);
    s.Run();
}

// A new code gets no expiry. For a code that exists already only the item and count change: its
// stored expiry stays, since the update does not name that column.
void EmbeddedService::AddCoupon(const std::string& code, const std::string& itemType,
                                const std::string& itemId, int count) {
    std::lock_guard lock(impl_->mutex);
    static const char* sql =
        "INSERT INTO coupons(code, item_type, item_id, item_count, expires) VALUES(?, ?, ?, ?, "
        "NULL) "
        "ON CONFLICT(code) DO UPDATE SET item_type = excluded.item_type, "
        "item_id = excluded.item_id, item_count = excluded.item_count";
    auto s = impl_->Q(sql);
    s.Bind(1, code)
        .Bind(2, itemType)
        .Bind(3, itemId)
        .Bind(4, static_cast<std::int64_t>(count))
        .Run();
}

namespace {

// Two names for one post: inDate is what the game sends in a claim, key is what post_receipts
// stores. The field order matters, because OpenPosts fills the struct by position.
struct Post {
    std::string key, inDate, title, content, type, id, expires;
    std::int64_t count;
};

// The admin posts the player may still receive, oldest first.
std::vector<Post> OpenPosts(EmbeddedService::Impl& d, std::int64_t player) {
    std::vector<Post> posts;
    // Expiry is a text comparison, valid because both sides were written by FormatUtc. It is
    // strict: a post whose expiry equals the current time is closed already.
    auto s =
        d.Q("SELECT key, in_date, title, content, item_type, item_id, "
            "item_count, expires "
            "FROM admin_posts p WHERE expires > ? AND NOT EXISTS (SELECT 1 "
            "FROM post_receipts r "
            "WHERE r.player = ? AND r.post_key = p.key) ORDER BY seq");
    s.Bind(1, FormatUtc(d.Now())).Bind(2, player);
    // Column 7 (expires) is read before column 6 (item_count) because count is the last field of
    // Post.
    while (s.Step())
        posts.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5),
                         s.Text(7), s.Int(6)});
    return posts;
}

// Builds the typed cells the game reads: "S" for text, "N" for a number, "M" for a map. Numbers
// travel as decimal text, and the count appears twice: 5 becomes {"S":"5"} inside the item and
// {"N":"5"} beside it.
Json ItemOf(const Post& p) {
    return Json{{"item",
                 {{"M",
                   {{"Item_Type", {{"S", p.type}}},
                    {"Item_ID", {{"S", p.id}}},
                    {"Item_Count", {{"S", std::to_string(p.count)}}}}}}},
                {"itemCount", {{"N", std::to_string(p.count)}}}};
}

Reply PostList(EmbeddedService::Impl& d, const Call& c) {
    Json list = Json::array();
    for (const auto& p : OpenPosts(d, c.player)) {
        Json j = ItemOf(p);
        j["title"] = {{"S", p.title}};
        j["content"] = {{"S", p.content}};
        j["expirationDate"] = {{"S", p.expires}};
        j["inDate"] = {{"S", p.inDate}};
        list.push_back(std::move(j));
    }
    // fromUser is always an empty list, so the reply keeps both fields.
    return Reply::Success({{"fromAdmin", std::move(list)}, {"fromUser", Json::array()}});
}

// A claim hands the posts over together with the steps that grant their items: the receipts and
// the steps are one transaction under the claim's operation id, so a post is never received
// without its grant, and a claim sent again gets its first reply.
Reply ReceivePosts(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    // Both claim operations run through here. They differ in where the post names come from and in
    // the shape of the reply.
    const bool all = c.req.op == "ReceiveAllPosts";
    std::vector<std::string> keys;
    // A missing inDate gives "", which still counts as one name. It passes the size check and is
    // refused later as "NoSuchPost".
    if (!all) {
        keys.push_back(ArgText(a, "inDate"));
    } else if (a.contains("posts") && a["posts"].is_array()) {
        // An entry that is not text becomes "" instead of being skipped, so the whole claim is
        // refused rather than partly carried out.
        for (const auto& k : a["posts"]) keys.push_back(k.is_string() ? k.get<std::string>() : "");
    }
    // An absent or malformed "posts" leaves keys empty and ends here too. These checks come before
    // Once, so a malformed claim opens no transaction.
    if (keys.empty() || keys.size() > kMaxSteps)
        return Bad("BadPosts", "a claim names 1 to 100 posts");
    if (!a.contains("steps") || !a["steps"].is_array() || a["steps"].empty())
        return Bad("BadSteps", "a claim needs the steps that grant its posts");
    if (a["steps"].size() > kMaxSteps) return Bad("TooManySteps", "too many steps");
    return Once(d, c.player, a, [&]() -> Reply {
        std::vector<Post> open = OpenPosts(d, c.player);
        Json items = Json::array();
        for (const std::string& key : keys) {
            auto it = std::find_if(open.begin(), open.end(),
                                   [&](const Post& p) { return p.inDate == key; });
            // gone, expired, received already or named twice: nothing is handed over
            if (it == open.end())
                return Reply::Failure("404", "NoSuchPost", "no such post to receive");
            // The receipt is what closes the post for this player: OpenPosts leaves out every post
            // that has one.
            auto s = d.Q("INSERT INTO post_receipts(player, post_key) VALUES(?, ?)");
            s.Bind(1, c.player).Bind(2, it->key).Run();
            items.push_back(ItemOf(*it));
            // Erased so that a post named twice is not found the second time: for A, A the first
            // pass writes a receipt, the second returns 404, and that failure rolls the receipt
            // back. The item is copied out first because erase invalidates the iterator.
            open.erase(it);
        }
        // The steps come from the game and run in the same transaction. Returning a failed step's
        // reply undoes the receipts written above.
        Reply steps = ApplySteps(d, c.player, a["steps"]);
        if (!steps.IsSuccess()) return steps;
        // A single claim replies with the item's own fields at the top level, a claim of all with
        // an "items" list. items[0] exists because keys was not empty and each key added one item
        // or returned.
        Json body = all ? Json{{"items", std::move(items)}} : std::move(items[0]);
        body["inDates"] = steps.GetBody()["inDates"];
        return Reply::Success(std::move(body));
    });
}

// The list is the same for every player and has no expiry: each stored notice is returned, in seq
// order.
Reply Notices(EmbeddedService::Impl& d, const Call&) {
    Json rows = Json::array();
    auto s =
        d.Q("SELECT in_date, title, content, posting_date, image_key FROM notices "
            "ORDER BY seq");
    while (s.Step()) {
        Json row = {{"inDate", {{"S", s.Text(0)}}},
                    {"title", {{"S", s.Text(1)}}},
                    {"content", {{"S", s.Text(2)}}},
                    {"postingDate", {{"S", s.Text(3)}}}};
        if (!s.IsNull(4)) row["imageKey"] = {{"S", s.Text(4)}};
        rows.push_back(std::move(row));
    }
    return Reply::Success({{"rows", std::move(rows)}});
}

// A coupon is redeemed into a mail of the player's, in one transaction under the redeem's
// operation id: the game sends the mail's own columns, the service adds the coupon's item.
Reply Coupon(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    std::string code = ArgText(a, "code");
    // A code that cannot be valid gets the same reply as an unknown one.
    if (code.empty() || code.size() > 64)
        return Reply::Failure("404", "NoSuchCoupon", "no such coupon");
    if (!a.contains("mail") || !a["mail"].is_object())
        return Bad("NoMail", "a coupon is redeemed into a mail: give its columns");
    return Once(d, c.player, a, [&]() -> Reply {
        std::string type, id, expires;
        std::int64_t count = 0;
        {
            // The values are copied into locals, so the statement can end with this block before
            // the writes below begin. A NULL expiry leaves expires empty, which the next check
            // reads as no limit.
            auto s =
                d.Q("SELECT item_type, item_id, item_count, expires FROM coupons WHERE "
                    "code = ?");
            s.Bind(1, code);
            if (!s.Step()) return Reply::Failure("404", "NoSuchCoupon", "no such coupon");
            type = s.Text(0);
            id = s.Text(1);
            count = s.Int(2);
            if (!s.IsNull(3)) expires = s.Text(3);
        }
        if (!expires.empty() && expires <= FormatUtc(d.Now()))
            return Reply::Failure("404", "CouponExpired", "the coupon has expired");
        // The use is claimed by the insert itself rather than by a SELECT first: a second use
        // conflicts, inserts nothing and leaves Changes() at 0. Changes() must be read before any
        // other write.
        auto ins = d.Q("INSERT INTO coupon_uses(code, player) VALUES(?, ?) ON CONFLICT DO NOTHING");
        ins.Bind(1, code).Bind(2, c.player).Run();
        if (d.store->Changes() == 0)
            return Reply::Failure("409", "CouponUsed", "the coupon was used already");
        // A copy, as the arguments are const. The coupon's three columns are set last, so they
        // replace columns of the same name sent by the game.
        Json mail = a["mail"];
        mail["ItemID"] = id;
        mail["ItemType"] = type;
        mail["Count"] = count;
        Reply made = d.Insert(c.player, "PostInform", mail);
        // A refused mail also rolls back the row in coupon_uses, so the player can redeem the code
        // again.
        if (!made.IsSuccess()) return made;
        return Reply::Success({{"items", {{"Item_Type", {{"S", type}}}, {"Item_ID", {{"S", id}}}}},
                               {"itemsCount", {{"N", std::to_string(count)}}},
                               {"inDate", made.GetBody()["inDate"]}});
    });
}

}  // namespace

// The keys are string_views, so the names must outlive the table, as these literals do. The
// handlers use c.player without checking it and therefore need Access::Player.
void AddMailOperations(Operations& ops) {
    ops["PostList"] = {PostList, Operation::Access::Player};
    ops["ReceivePost"] = {ReceivePosts, Operation::Access::Player};
    ops["ReceiveAllPosts"] = {ReceivePosts, Operation::Access::Player};
    ops["Notices"] = {Notices, Operation::Access::Player};
    ops["Coupon"] = {Coupon, Operation::Access::Player};
}

}  // namespace backend
