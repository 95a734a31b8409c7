// Player tables: rows, writes applied once per operation id, transactions with conditions, logs.
#include <charconv>
#include <limits>

#include "platform/backend/service_impl.h"
#include "platform/culture.h"

namespace backend {

// A plain value written by the game -> the service's typed cell.
std::optional<Json> ToCell(const Json& v, int depth, std::string& error) {
    // A column's own value is at depth 0 and each enclosing map or list adds one. Depth kMaxDepth
    // itself still passes; the test bounds the recursion on input the client nests.
    if (depth > kMaxDepth) {
        error = "value nested too deeply";
        return std::nullopt;
    }
    if (v.is_string()) {
        if (v.get_ref<const std::string&>().size() > kMaxTextBytes) {
            error = "text value too large";
            return std::nullopt;
        }
        return Json{{"S", v}};
    }
    // Numbers are kept as text, 12 as {"N":"12"}, so a 64-bit whole number keeps all its digits.
    if (v.is_number_integer() || v.is_number_unsigned()) return Json{{"N", v.dump()}};
    if (v.is_number_float()) {
        // The JSON library dumps infinity and NaN as null, which would end up as the text of a
        // number cell.
        if (!std::isfinite(v.get<double>())) {
            error = "number is not finite";
            return std::nullopt;
        }
        return Json{{"N", v.dump()}};
    }
    if (v.is_boolean()) return Json{{"BOOL", v}};
    if (v.is_null()) return Json{{"NULL", true}};
    if (v.is_object()) {
        Json m = Json::object();
        for (auto it = v.begin(); it != v.end(); ++it) {
            // Keys inside a map are held to a looser rule than column names: any text of 1 to 64
            // bytes, not necessarily an identifier.
            if (it.key().empty() || it.key().size() > 64) {
                error = "bad map key";
                return std::nullopt;
            }
            auto c = ToCell(it.value(), depth + 1, error);
            if (!c) return std::nullopt;
            m[it.key()] = std::move(*c);
        }
        // The whole value is typed from the inside out: {"a":[1,true]} becomes
        // {"M":{"a":{"L":[{"N":"1"},{"BOOL":true}]}}}. A failure at any level drops everything
        // built so far and passes up the innermost error text.
        return Json{{"M", std::move(m)}};
    }
    if (v.is_array()) {
        Json l = Json::array();
        for (const auto& e : v) {
            auto c = ToCell(e, depth + 1, error);
            if (!c) return std::nullopt;
            l.push_back(std::move(*c));
        }
        return Json{{"L", std::move(l)}};
    }
    error = "unsupported value";
    return std::nullopt;
}

// Validates the columns of a write and turns them into typed cells.
std::optional<Reply> TypedColumns(const Json& columns, Json& out) {
    // A null is refused here, an empty object is not: RowOperation passes an empty object for
    // absent columns, InsertLog passes null.
    if (!columns.is_object()) return Bad("BadColumns", "columns must be an object");
    if (columns.size() > kMaxColumns) return Bad("TooManyColumns", "too many columns");
    // After a refusal this may hold the columns typed before the bad one, so callers use it only
    // when nullopt comes back.
    out = Json::object();
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        if (!IsIdentifier(it.key()))
            return Bad("BadColumnName", "bad column name \"" + it.key().substr(0, 64) + "\"");
        // RememberRow writes "inDate" into each decoded row, so a stored column of that name would
        // be hidden by it.
        if (it.key() == "inDate")
            return Bad("BadColumnName", "\"inDate\" is the service's row key");
        std::string error;
        auto cell = ToCell(it.value(), 0, error);
        if (!cell) return Bad("BadValue", "column " + it.key() + ": " + error);
        out[it.key()] = std::move(*cell);
    }
    return std::nullopt;
}

// The query runs on every call and the cache saves the decoding, not the read. The stored text
// therefore decides what is served, even when a cached page was patched by a write that did not
// last.
Reply EmbeddedService::Impl::GetRows(std::int64_t player, const std::string& table, int limit) {
    static const char* sql =
        "SELECT seq, in_date, doc FROM rows WHERE player = ? AND tbl = ? ORDER BY seq LIMIT ?";
    // RowOperation sends 0 for an absent or unusable limit, which selects the default page size.
    if (limit <= 0) limit = pageSize;
    limit = std::min(limit, kMaxLimit);
    // the key is made in a string kept for it (a read then allocates nothing for its key)
    std::string& pageKey = pageKeyScratch;
    pageKey.clear();
    pageKey.append(std::to_string(player)).append(1, '/').append(table).append(1, '/');
    // The limit goes in after defaulting and capping, so a request without a limit and one that
    // spells out the default share a page, for example "12/GiftList/50".
    pageKey.append(std::to_string(limit));
    auto found = pageCache.find(pageKey);
    if (found == pageCache.end()) {
        if (pageCache.size() >= 1024) pageCache.clear();  // a bound, not an LRU
        // Clearing the map invalidates the iterator, so it is taken anew from the insertion. The
        // map keeps its own copy of the key, which leaves the scratch string free for the next
        // read.
        found = pageCache.emplace(pageKey, CachedPage{}).first;
    }
    CachedPage& page = found->second;
    // The page served last time is served again while every row still has its stored text; a
    // row whose text changed is patched in; rows added, removed or moved rebuild the page.
    try {
        // A page just created has no body yet and is built even when the player has no rows,
        // giving an empty list.
        bool rebuild = !page.body;
        std::vector<std::size_t> changed;
        std::size_t n = 0;
        {
            auto s = Q(sql);
            s.Bind(1, player).Bind(2, table).Bind(3, limit);
            for (; s.Step(); ++n) {
                const std::string_view inDate = s.TextView(1), text = s.TextView(2);
                // a row key is never reused nor moved to another row: the same key is the same
                // row (and sequence number)
                if (n < page.stamps.size() && page.stamps[n].inDate == inDate) {
                    if (page.stamps[n].text != text) {
                        page.stamps[n].text = text;
                        changed.push_back(n);
                    }
                    continue;
                }
                // Any key that differs at its position lands here. With A, B, C stored and A
                // deleted, position 0 now yields B, so all the stamps are rewritten and the page
                // is built again.
                rebuild = true;
                RowStamp stamp{s.Int(0), std::string(inDate), std::string(text)};
                if (n < page.stamps.size())
                    page.stamps[n] = std::move(stamp);
                else
                    page.stamps.push_back(std::move(stamp));
            }
        }
        // Catches rows missing at the end: when the last of three is deleted, the first two stamps
        // still match and the loop alone would see no difference.
        if (n != page.stamps.size()) {
            rebuild = true;
            page.stamps.resize(n);
        }
        if (rebuild) {
            Json rows = Json::array();
            for (const auto& st : page.stamps)
                rows.push_back(DecodedRow(st.seq, st.inDate, st.text));
            page.body = std::make_shared<Json>(Json{{"rows", std::move(rows)}});
        } else if (!changed.empty()) {
            // Replies still held keep the page they were given.
            if (page.body.use_count() > 1) page.body = std::make_shared<Json>(*page.body);
            Json& rows = (*page.body)["rows"];
            // Without a rebuild no row has moved, so an index into the stamps is the same index
            // into the body's rows.
            for (std::size_t i : changed) {
                const RowStamp& st = page.stamps[i];
                rows[i] = TakeRow(st.seq, st.inDate, st.text);
            }
        }
        return Reply::SuccessShared(page.body);
    } catch (...) {
        // The stamps are updated before the body. If something throws in between, they would claim
        // texts the body does not show, and later reads would serve stale rows; dropping the page
        // makes the next read build it.
        pageCache.erase(found);
        throw;
    }
}

Json EmbeddedService::Impl::DecodedRow(std::int64_t seq, std::string_view inDate,
                                       std::string_view text) {
    auto it = rowCache.find(seq);
    // Comparing the text, not just the sequence number, is what makes a leftover entry harmless,
    // whether from an older version of the row or from a write that was rolled back.
    if (it != rowCache.end() && it->second.text == text && it->second.inDate == inDate)
        return it->second.row;
    // Parsing is told not to throw. Text that is no JSON object yields a row holding nothing but
    // its "inDate".
    Json row = Json::parse(text, nullptr, false);
    if (!row.is_object()) row = Json::object();
    row["inDate"] = Json{{"S", inDate}};
    RememberRow(seq, inDate, text, row);
    return row;
}

void EmbeddedService::Impl::RememberRow(std::int64_t seq, std::string_view inDate,
                                        std::string_view text, Json row) {
    // Replacing an entry does not grow the cache, so a known row never triggers the clearing, even
    // at the bound.
    if (rowCache.size() >= 4096 && !rowCache.count(seq))
        rowCache.clear();  // a bound, not an LRU: reads refill it
    CachedRow& c = rowCache[seq];
    c.text = text;
    c.inDate = inDate;
    c.row = std::move(row);
    // Insert and StoreRow hand over the document as stored, which has no "inDate", whereas readers
    // expect the key in the row. The kept text stays the stored one, since that is what later
    // lookups compare.
    c.row["inDate"] = Json{{"S", inDate}};
}

// Like DecodedRow, but on a hit it moves the row out instead of copying it. The entry is erased
// along with it, as otherwise its matching text would vouch for an emptied row.
Json EmbeddedService::Impl::TakeRow(std::int64_t seq, std::string_view inDate,
                                    std::string_view text) {
    auto it = rowCache.find(seq);
    if (it == rowCache.end() || it->second.text != text || it->second.inDate != inDate)
        return DecodedRow(seq, inDate, text);
    Json row = std::move(it->second.row);
    rowCache.erase(it);
    return row;
}

Reply EmbeddedService::Impl::Insert(std::int64_t player, const std::string& table,
                                    const Json& columns) {
    Json doc;
    if (auto bad = TypedColumns(columns, doc)) return *bad;
    // The text is made before the document is moved into the row cache, and it is this serialized
    // size, type tags included, that the row limit measures.
    std::string text = doc.dump();
    if (text.size() > kMaxRowBytes) return Bad("RowTooLarge", "row too large");
    static const char* sql =
        "INSERT INTO rows(seq, player, tbl, in_date, doc) VALUES(?, ?, ?, ?, ?)";
    const auto [seq, inDate] = NewKey();
    auto s = Q(sql);
    s.Bind(1, seq).Bind(2, player).Bind(3, table).Bind(4, inDate).Bind(5, text).Run();
    RememberRow(seq, inDate, text, std::move(doc));
    // Insert, Update, UpdateAdd and Delete each do this once their own SQL has run, for tables
    // that FeedsBoard accepts. Another way of writing such rows needs the same call.
    if (FeedsBoard(table)) Rescore(player, table);
    return Reply::Success(Json{{"inDate", inDate}});
}

// Loads a player's row; nullopt when it is not the player's or does not exist.
std::optional<std::pair<std::int64_t, Json>> EmbeddedService::Impl::LoadRow(
    std::int64_t player, const std::string& table, const std::string& inDate) {
    // The player is part of the match, so another player's key finds nothing. The document comes
    // from the database and not from the row cache: it sees what earlier steps of a transaction
    // wrote, and it carries no "inDate", which callers would otherwise store back as a column.
    static const char* sql =
        "SELECT seq, doc FROM rows WHERE player = ? AND tbl = ? AND in_date = ?";
    auto s = Q(sql);
    s.Bind(1, player).Bind(2, table).Bind(3, inDate);
    if (!s.Step()) return std::nullopt;
    Json doc = Json::parse(s.TextView(1), nullptr, false);
    // Unreadable text is treated as a row without columns, so the caller still gets the row and
    // not a "not found".
    if (!doc.is_object()) doc = Json::object();
    return std::make_pair(s.Int(0), std::move(doc));
}

std::optional<Reply> EmbeddedService::Impl::StoreRow(std::int64_t seq, const std::string& inDate,
                                                     Json doc) {
    // Replaces the whole document, so the caller passes the merged row and not just its changes.
    // The UPDATE matches on the sequence number alone; that the row belongs to the player must
    // already be settled, as Update and UpdateAdd do through LoadRow.
    std::string text = doc.dump();
    if (text.size() > kMaxRowBytes) return Bad("RowTooLarge", "row too large");
    // TypedColumns counts only the columns being written; this counts the merged row, which can
    // pass the limit through many small writes.
    if (doc.size() > kMaxColumns) return Bad("TooManyColumns", "too many columns");
    static const char* sql = "UPDATE rows SET doc = ? WHERE seq = ?";
    auto s = Q(sql);
    s.Bind(1, text).Bind(2, seq).Run();
    // The next read finds the row decoded (a write rolled back fails the text check there).
    RememberRow(seq, inDate, text, std::move(doc));
    // Comes after RememberRow, because the patching looks for the freshly decoded row in the row
    // cache under this text.
    PatchPages(seq, text);
    return std::nullopt;
}

// The cached pages that show a row take its new form at the write, which waits for its commit
// anyway: the read right after serves the page as it stands instead of replacing the row (and
// freeing the old one) itself. A page that a reply still holds is left to the read, which copies
// it first; the read checks every row's stored text all the same.
void EmbeddedService::Impl::PatchPages(std::int64_t seq, const std::string& text) {
    bool taken = false;  // the first page takes the decoded row out of the row cache
    for (auto& entry : pageCache) {
        CachedPage& page = entry.second;
        // A use count of 1 means the cache is the sole holder and the body may be changed in
        // place.
        if (!page.body || page.body.use_count() > 1) continue;
        Json& rows = (*page.body)["rows"];
        for (std::size_t i = 0; i < page.stamps.size() && i < rows.size(); ++i) {
            RowStamp& st = page.stamps[i];
            if (st.seq != seq) continue;
            if (st.text != text) {
                // If a row shows in a page of 50 and a page of 100, the first takes the cached row
                // by move. The entry is then gone, so the second goes through DecodedRow, which
                // parses the text and caches it again for further pages.
                rows[i] = taken ? DecodedRow(seq, st.inDate, text) : TakeRow(seq, st.inDate, text);
                taken = true;
                // Set together with the row, so the next read finds equal texts and changes
                // nothing. After a rollback the database has the old text again, the read sees the
                // difference and patches the row back.
                st.text = text;
            }
            break;
        }
    }
}

Reply EmbeddedService::Impl::NotFound(const std::string& table, const std::string& inDate) {
    // Callers give the same answer for a row that does not exist and for one of another player.
    return Reply::Failure("404", "NotFound",
                          "no row " + inDate.substr(0, 64) + " of the player in " + table);
}

Reply EmbeddedService::Impl::Update(std::int64_t player, const std::string& table,
                                    const std::string& inDate, const Json& columns) {
    Json cells;
    if (auto bad = TypedColumns(columns, cells)) return *bad;
    // the producer's nickname obeys the game's name rule whoever sends it
    if (table == "ProducerInform" && columns.is_object() && columns.contains("UserNickName")) {
        const Json& name = columns["UserNickName"];
        // Tested on the plain value as sent; any type but a string is refused, null included.
        if (!name.is_string() || !culture::IsNickname(name.get<std::string>()))
            return Bad("BadNickname", "a nickname is 2 to 10 letters, digits or Hangul syllables");
    }
    auto row = LoadRow(player, table, inDate);
    if (!row) return NotFound(table, inDate);
    // Merges: columns that are not sent keep their cells. Sending null does not remove a column
    // but stores the cell {"NULL":true}.
    for (auto it = cells.begin(); it != cells.end(); ++it) row->second[it.key()] = it.value();
    if (auto bad = StoreRow(row->first, inDate, std::move(row->second))) return *bad;
    if (FeedsBoard(table)) Rescore(player, table);
    return Reply::Success();
}

Reply EmbeddedService::Impl::UpdateAdd(std::int64_t player, const std::string& table,
                                       const std::string& inDate, const Json& amounts) {
    // Unlike Update, which accepts an empty object, an addition must name at least one column.
    if (!amounts.is_object() || amounts.empty())
        return Bad("BadColumns", "amounts must be a non-empty object");
    for (auto it = amounts.begin(); it != amounts.end(); ++it) {
        if (!IsIdentifier(it.key()) || it.key() == "inDate")
            return Bad("BadColumnName", "bad column name \"" + it.key().substr(0, 64) + "\"");
        if (!it.value().is_number() ||
            (it.value().is_number_float() && !std::isfinite(it.value().get<double>())))
            return Bad("BadValue", "column " + it.key() + ": an amount must be a number");
    }
    auto row = LoadRow(player, table, inDate);
    if (!row) return NotFound(table, inDate);
    Json& doc = row->second;
    for (auto it = amounts.begin(); it != amounts.end(); ++it) {
        // A column the row does not have yet counts from 0, so adding 3 creates it as "3".
        Json current = Json{{"N", "0"}};
        if (doc.contains(it.key())) current = doc[it.key()];
        if (!current.is_object() || !current.contains("N"))
            return Bad("WrongCellType", "column " + it.key() + " holds no number");
        // The game reads its counts as 32-bit numbers: a sum stops at the ends of that range.
        auto asInt = ReadInt(current);
        const Json& amount = it.value();
        // Whole plus whole stays in integer arithmetic: "5" plus 3 is written as "8". The library
        // reports unsigned values as integers too, which is why they get their own test below.
        if (asInt && amount.is_number_integer()) {
            std::int64_t result = 0;
            // An unsigned amount beyond the signed 64-bit range can't be converted to it without
            // changing its value, so it goes straight to the upper end.
            if (amount.is_number_unsigned() &&
                amount.get<std::uint64_t>() >
                    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                result = kCountMax;
            else if (__builtin_add_overflow(*asInt, amount.get<std::int64_t>(), &result))
                result = amount.get<std::int64_t>() > 0 ? kCountMax : kCountMin;
            result = std::clamp(result, kCountMin, kCountMax);
            doc[it.key()] = Json{{"N", std::to_string(result)}};
        } else {
            // Taken when either side is a decimal: "2" plus 0.5 gives "2.5". The result is written
            // as a decimal even if it comes out whole, so "3" plus 2.0 gives "5.0".
            auto asFloat = ReadFloat(current);
            if (!asFloat) return Bad("WrongCellType", "column " + it.key() + " holds no number");
            const double sum =
                std::clamp(*asFloat + amount.get<double>(), double(kCountMin), double(kCountMax));
            doc[it.key()] = Json{{"N", Json(sum).dump()}};
        }
    }
    // All sums are made in the loaded document and stored once; a column refused on the way leaves
    // the row as it was.
    if (auto bad = StoreRow(row->first, inDate, std::move(doc))) return *bad;
    if (FeedsBoard(table)) Rescore(player, table);
    return Reply::Success();
}

Reply EmbeddedService::Impl::Delete(std::int64_t player, const std::string& table,
                                    const std::string& inDate) {
    static const char* sql = "DELETE FROM rows WHERE player = ? AND tbl = ? AND in_date = ?";
    {
        auto s = Q(sql);
        s.Bind(1, player).Bind(2, table).Bind(3, inDate).Run();
    }
    // The change count is that of the DELETE, so it must be read before Rescore can run SQL of its
    // own. The caches need no care here: the next GetRows finds the keys shifted or missing and
    // rebuilds.
    if (store->Changes() == 0) return NotFound(table, inDate);
    if (FeedsBoard(table)) Rescore(player, table);
    return Reply::Success();
}

std::optional<Reply> EmbeddedService::Impl::RecordedReply(std::int64_t player,
                                                          const std::string& id) {
    static const char* sql = "SELECT reply FROM operations WHERE player = ? AND op_id = ?";
    auto s = Q(sql);
    s.Bind(1, player).Bind(2, id);
    if (!s.Step()) return std::nullopt;
    Json stored = Json::parse(s.TextView(0), nullptr, false);
    // That the row exists already proves the operation was applied, so an unreadable reply is
    // still answered as a success and the operation does not run twice.
    if (!stored.is_object()) return Reply::Success({{"repeat", true}});
    Json body =
        stored.contains("body") && stored["body"].is_object() ? stored["body"] : Json::object();
    // Marks the answer so the caller can tell a replay from a first application. Replies are
    // always successes here, because Once and RedeemReceipt record nothing else.
    body["repeat"] = true;
    return Reply::Success(std::move(body), TextOf(stored, "status", "200"));
}

void EmbeddedService::Impl::RecordReply(std::int64_t player, const std::string& id,
                                        const Reply& reply) {
    const std::int64_t now = ToMs(Now());
    // Pruning runs on the first call, then at most once an hour (3600 * 1000 ms), and also when
    // the clock has gone backwards, which would otherwise put it off until the old time is reached
    // again. It covers the operations of all players.
    if (!lastPruneMs || now < *lastPruneMs || now - *lastPruneMs >= 3600 * 1000) {
        static const char* prune = "DELETE FROM operations WHERE created_ms < ?";
        auto p = Q(prune);
        // Once a reply is pruned, its id counts as new. Operations that must stay single for
        // longer need a record of their own, as the receipts have.
        p.Bind(1, now - kOperationKeepMs).Run();
        lastPruneMs = now;
    }
    static const char* sql =
        "INSERT INTO operations(player, op_id, reply, created_ms) VALUES(?, ?, ?, ?) "
        "ON CONFLICT(player, op_id) DO UPDATE SET reply = excluded.reply, "
        "created_ms = excluded.created_ms";
    const std::string text =
        Json{{"status", reply.GetStatusCode()}, {"body", reply.GetBody()}}.dump();
    auto s = Q(sql);
    s.Bind(1, player).Bind(2, id).Bind(3, text).Bind(4, now).Run();
}

// nullopt when every condition of the step holds on the row; else the reply that refuses the
// transaction ("412" unmet, "400" malformed).
std::optional<Reply> EmbeddedService::EmbeddedService::Impl::Unmet(const Json& doc,
                                                                   const Json& conditions) {
    if (!conditions.is_array()) return Bad("BadCondition", "conditions must be a list");
    for (const auto& c : conditions) {
        const std::string column = TextOf(c, "column"), test = TextOf(c, "test");
        if (!c.is_object() || !IsIdentifier(column) || !c.contains("value"))
            return Bad("BadCondition", "a condition needs a column, a test and a value");
        const Json& want = c["value"];
        const Json* cell = doc.contains(column) ? &doc[column] : nullptr;
        if (test == "equal") {
            bool equal = false;
            if (!cell) {
                // A wanted null matches an absent column here, and a stored {"NULL":true} through
                // the typed comparison below. A wanted 0 does not match an absent column, though
                // "atLeast" and "below" count one as 0.
                equal = want.is_null();
            } else if (want.is_number()) {
                // Numbers are compared by value and not as cells, whose text may differ for the
                // same number: "5.0" equals a wanted 5.
                auto have = ReadFloat(*cell);
                auto haveInt = ReadInt(*cell);
                // Whole numbers are compared as integers, since doubles merge neighbours above
                // 2^53: 9007199254740993 would equal 9007199254740992.
                if (haveInt && want.is_number_integer())
                    equal = *haveInt == want.get<std::int64_t>();
                else
                    equal = have && *have == want.get<double>();
            } else {
                std::string error;
                // Other types are typed the way a write would type them, then compared as cells:
                // true is matched against {"BOOL":true}, and maps and lists as a whole.
                auto typed = ToCell(want, 0, error);
                equal = typed && *typed == *cell;
            }
            if (!equal)
                return Reply::Failure("412", "ConditionUnmet",
                                      column + " does not equal " + want.dump());
            continue;
        }
        if (test != "atLeast" && test != "below")
            return Bad("BadCondition", "unknown condition test \"" + test.substr(0, 16) + "\"");
        if (!want.is_number())
            return Bad("BadCondition", "column " + column + ": compare with a number");
        // An absent column counts as 0, as it does in UpdateAdd: "atLeast" 1 is unmet on it and
        // "below" 1 holds.
        const Json zero = Json{{"N", "0"}};
        const Json& current = cell ? *cell : zero;
        if (!current.is_object() || !current.contains("N"))
            return Bad("WrongCellType", "column " + column + " holds no number");
        bool holds = false;
        auto haveInt = ReadInt(current);
        if (haveInt && want.is_number_integer()) {
            const std::int64_t w = want.get<std::int64_t>();
            holds = test == "atLeast" ? *haveInt >= w : *haveInt < w;
        } else {
            auto have = ReadFloat(current);
            if (!have) return Bad("WrongCellType", "column " + column + " holds no number");
            const double w = want.get<double>();
            holds = test == "atLeast" ? *have >= w : *have < w;
        }
        if (!holds)
            return Reply::Failure(
                "412", "ConditionUnmet",
                column + (test == "atLeast" ? " is below " : " is not below ") + want.dump());
    }
    return std::nullopt;
}

Reply Once(EmbeddedService::Impl& d, std::int64_t player, const Json& args,
           const std::function<Reply()>& apply) {
    // Without an operation id this stays empty: the work still runs in a transaction, but a
    // repeated call is applied again.
    std::string id;
    if (args.is_object() && args.contains("operationId")) {
        const Json& v = args["operationId"];
        // The type test has to come first, because get_ref throws on a value that is no string.
        const bool ok = v.is_string() && !v.get_ref<const std::string&>().empty() &&
                        v.get_ref<const std::string&>().size() <= 64 &&
                        std::all_of(v.get_ref<const std::string&>().begin(),
                                    v.get_ref<const std::string&>().end(), [](char c) {
                                        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                                               (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
                                    });
        if (!ok)
            return Bad("BadOperationId", "an operation id is 1 to 64 letters, digits, '-' or '_'");
        id = v.get<std::string>();
    }
    return d.InTransaction([&]() -> Reply {
        if (!id.empty())
            if (auto first = d.RecordedReply(player, id)) return *first;
        Reply r = apply();
        // Failures are not recorded, so a refused operation can be sent again under the same id
        // and gets a fresh try.
        if (r.IsSuccess() && !id.empty()) d.RecordReply(player, id, r);
        return r;
    });
}

// Opens no transaction itself. When step 3 fails, steps 1 and 2 are already written, so it must
// run inside InTransaction, where Once and RedeemReceipt put it; the "nothing was written" of its
// message depends on that.
Reply ApplySteps(EmbeddedService::Impl& d, std::int64_t player, const Json& steps) {
    Json inDates = Json::array();
    std::size_t n = 0;
    for (const auto& step : steps) {
        ++n;
        const std::string kind = ArgText(step, "kind"), table = ArgText(step, "table"),
                          inDate = ArgText(step, "inDate");
        const Json& columns = step.contains("columns") ? step["columns"] : Json::object();
        Reply r = Reply::Success();
        // Insert, Update, UpdateAdd and Delete do not check the table name, so it is checked here,
        // as RowOperation does for single writes.
        if (!IsTable(table)) {
            r = Bad("UnknownTable", "unknown table \"" + table.substr(0, 64) + "\"");
        } else if (step.contains("conditions")) {
            if (kind == "insert") {
                r = Bad("BadCondition", "an insert step has no row to test");
            } else if (auto row = d.LoadRow(player, table, inDate)) {
                if (auto unmet = EmbeddedService::Impl::Unmet(row->second, step["conditions"]))
                    r = *unmet;
            } else {
                r = d.NotFound(table, inDate);
            }
        }
        // A step that failed its table or condition check falls through the empty branch to the
        // error reply, without writing.
        if (!r.IsSuccess()) {
        } else if (kind == "insert") {
            r = d.Insert(player, table, columns);
            // Each successful step adds one key, so the list lines up with the steps: its second
            // entry belongs to step 2. Inserts contribute the key they were just given.
            if (r.IsSuccess()) inDates.push_back(r.GetBody()["inDate"]);
        } else if (kind == "update") {
            r = d.Update(player, table, inDate, columns);
            if (r.IsSuccess()) inDates.push_back(inDate);
        } else if (kind == "add") {
            r = d.UpdateAdd(player, table, inDate, columns);
            if (r.IsSuccess()) inDates.push_back(inDate);
            // Names the column that empties the row: adding -3 to a count of 3 leaves 0, and the
            // row is deleted in the same step. An absent or non-numeric column keeps the row. The
            // key stays in the reply's list either way.
            const std::string atZero = ArgText(step, "deleteAtZero");
            if (r.IsSuccess() && !atZero.empty())
                if (auto row = d.LoadRow(player, table, inDate);
                    row && row->second.contains(atZero) && ReadFloat(row->second[atZero]) &&
                    *ReadFloat(row->second[atZero]) <= 0)
                    r = d.Delete(player, table, inDate);
        } else if (kind == "delete") {
            r = d.Delete(player, table, inDate);
            if (r.IsSuccess()) inDates.push_back(inDate);
        } else {
            r = Bad("BadStep", "unknown step kind");
        }
        if (!r.IsSuccess())
            return Reply::Failure(
                r.GetStatusCode(), r.GetErrorCode(),
                "step " + std::to_string(n) + ": " + r.GetMessage() + "; nothing was written");
    }
    return Reply::Success({{"inDates", std::move(inDates)}});
}

namespace {

Reply RowOperation(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    const std::string& op = c.req.op;
    {
        std::string table = ArgText(a, "table");
        if (!IsTable(table))
            return Bad("UnknownTable", "unknown table \"" + table.substr(0, 64) + "\"");
        if (op == "GetRows") {
            int limit = 0;
            if (auto it = a.find("limit"); it != a.end() && it->is_number_integer())
                limit = static_cast<int>(
                    std::clamp<std::int64_t>(it->get<std::int64_t>(), 0, kMaxLimit));
            return d.GetRows(c.player, table, limit);
        }
        // Needs a name: both arms of the choice below are then references, and the lambda uses the
        // chosen one without a copy.
        const Json empty = Json::object();
        const Json& columns = a.contains("columns") ? a["columns"] : empty;
        return Once(d, c.player, a, [&]() -> Reply {
            if (op == "Insert") return d.Insert(c.player, table, columns);
            std::string inDate = ArgText(a, "inDate");
            // Checked inside Once, so an operation already recorded is answered first. Insert has
            // returned by then, since it makes its own key.
            if (inDate.empty()) return Bad("NoRowKey", "the row key \"inDate\" is missing");
            if (op == "Delete") return d.Delete(c.player, table, inDate);
            // Any operation not named before ends as UpdateAdd, so another one registered with
            // this handler needs its own branch above.
            return op == "Update" ? d.Update(c.player, table, inDate, columns)
                                  : d.UpdateAdd(c.player, table, inDate, columns);
        });
    }
}

Reply Transaction(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    if (!a.contains("steps") || !a["steps"].is_array() || a["steps"].empty())
        return Bad("BadSteps", "a transaction needs a list of steps");
    // Both limits on the list are tested before a transaction is opened.
    if (a["steps"].size() > kMaxSteps) return Bad("TooManySteps", "too many steps");
    return Once(d, c.player, a, [&]() -> Reply { return ApplySteps(d, c.player, a["steps"]); });
}

// Account deletion: every row of the player, all in one transaction or none.
Reply DeletePlayerData(EmbeddedService::Impl& d, const Call& c) {
    return Once(d, c.player, c.args, [&]() -> Reply {
        static const char* sql = "DELETE FROM rows WHERE player = ?";
        static const char* scores = "DELETE FROM board_scores WHERE player = ?";
        d.Q(sql).Bind(1, c.player).Run();
        // Read before the second DELETE, whose count would replace it. With an operation id a
        // repeated request returns this first count from the record instead of 0.
        const std::int64_t deleted = d.store->Changes();
        d.Q(scores).Bind(1, c.player).Run();
        return Reply::Success({{"deleted", deleted}});
    });
}

// Does not go through Once, so an operation id has no effect and each accepted call adds a row.
Reply InsertLog(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    std::string type = ArgText(a, "logType");
    // A failed sign-in has no player yet: its "LoginFail" audit row is kept without one.
    if (!c.signedIn && type != "LoginFail")
        return Reply::Failure("401", "NotSignedIn", "no valid session");
    if (!IsIdentifier(type)) return Bad("BadLogType", "bad log type");
    Json doc;
    // Absent columns become null and are refused; a log without data has to send an empty object.
    if (auto bad = TypedColumns(a.contains("columns") ? a["columns"] : Json(), doc)) return *bad;
    std::string text = doc.dump();
    if (text.size() > kMaxRowBytes) return Bad("RowTooLarge", "log row too large");
    const auto [seq, inDate] = d.NewKey();
    auto s =
        d.Q("INSERT INTO logs(seq, player, log_type, in_date, doc) VALUES(?, ?, ?, "
            "?, ?)");
    s.Bind(1, seq).Bind(2, c.player).Bind(3, type).Bind(4, inDate).Bind(5, text).Run();
    return Reply::Success({{"inDate", inDate}});
}

}  // namespace

void AddTableOperations(Operations& ops) {
    ops["GetRows"] = {RowOperation, Operation::Access::Player};
    ops["Insert"] = {RowOperation, Operation::Access::Player};
    ops["Update"] = {RowOperation, Operation::Access::Player};
    ops["UpdateAdd"] = {RowOperation, Operation::Access::Player};
    ops["Delete"] = {RowOperation, Operation::Access::Player};
    ops["Transaction"] = {Transaction, Operation::Access::Player};
    ops["DeletePlayerData"] = {DeletePlayerData, Operation::Access::Player};
    // The optional level lets a call without a session reach the handler, which then decides by
    // log type. The other operations here use c.player without testing c.signedIn.
    ops["InsertLog"] = {InsertLog, Operation::Access::OptionalPlayer};
}

}  // namespace backend

namespace backend {

// Changes one existing cell of the signed-in player and reports the outcome as text, starting with
// "set" or "refused:". The cell keeps its type, so the value is read according to what the column
// holds now. An empty row key selects the player's first row in the table.
std::string EmbeddedService::SetCell(const std::string& table, const std::string& column,
                                     const std::string& value, const std::string& row) {
    // Held to the end, so that the row read below is the one written back.
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    if (!IsTable(table)) return "refused: unknown table \"" + table.substr(0, 64) + "\"";
    if (!IsIdentifier(column) || column == "inDate")
        return "refused: bad column name \"" + column.substr(0, 64) + "\"";
    // Serializing a JSON string that is not valid UTF-8 throws, so such a value has to stop here.
    if (!IsUtf8(value) || value.size() > kMaxTextBytes) return "refused: bad value";
    // The operator session's player, else the one whose session began last (also when another
    // process signed them in).
    const auto signedIn = d.OperatorPlayer();
    if (!signedIn) return "refused: no player has signed in";
    const std::int64_t player = *signedIn;
    std::int64_t seq = 0;
    std::string inDate, text;
    {
        static const char* byKey =
            "SELECT seq, in_date, doc FROM rows WHERE player = ? AND tbl = ? AND in_date = ?";
        static const char* first =
            "SELECT seq, in_date, doc FROM rows WHERE player = ? AND tbl = ? ORDER BY seq LIMIT 1";
        auto s = d.Q(row.empty() ? first : byKey);
        s.Bind(1, player).Bind(2, table);
        // The third parameter exists only in the query by key.
        if (!row.empty()) s.Bind(3, row);
        if (!s.Step())
            return "refused: the signed-in player has no " +
                   (row.empty() ? "row" : "row " + row.substr(0, 64)) + " in " + table;
        seq = s.Int(0);
        inDate = s.Text(1);
        text = s.Text(2);
    }
    Json doc = Json::parse(text, nullptr, false);
    // The present cell supplies the type, so a column the row lacks can't be created this way.
    if (!doc.is_object() || !doc.contains(column))
        return "refused: the row " + inDate + " of " + table + " has no column " + column;
    const Json& cell = doc[column];
    Json typed;
    if (cell.contains("N")) {
        auto wholeNumber = [](const std::string& t, std::int64_t& out) {
            // The whole text must be consumed: "12a", "+5" and an empty text all fail.
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
            return ec == std::errc() && p == t.data() + t.size();
        };
        const std::string wholeRange =
            "refused: " + table + "." + column + " holds whole numbers from " +
            std::to_string(std::numeric_limits<std::int64_t>::min()) + " to " +
            std::to_string(std::numeric_limits<std::int64_t>::max()) + ", not " +
            value.substr(0, 32);
        std::int64_t i = 0;
        // Looked at once the whole-number parse has failed; digits alone then mean a number
        // outside 64 bits, such as 9223372036854775808, and not a decimal.
        const bool digits =
            !value.empty() && std::all_of(value.begin() + (value[0] == '-' ? 1 : 0), value.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
        // a column the game wrote as a whole number is read back as one
        std::int64_t held = 0;
        // Depends on the text held: "5" makes a whole column, "5.0" does not.
        const bool wholeColumn =
            cell["N"].is_string() && wholeNumber(cell["N"].get<std::string>(), held);
        if (wholeNumber(value, i)) {
            // Printed from the parsed number, so "007" is stored as "7". A decimal column takes a
            // whole value in this form as well.
            typed = Json{{"N", std::to_string(i)}};
        } else if (digits) {
            // never stored as a rounded decimal: what is printed is what is stored
            return wholeRange;
        } else {
            char* end = nullptr;
            const double f = std::strtod(value.c_str(), &end);
            // The end pointer must reach the end of the text, so "1.5x" is refused, as are
            // infinity and NaN, which strtod itself accepts.
            if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(f))
                return "refused: " + table + "." + column + " holds a number, not \"" +
                       value.substr(0, 32) + "\"";
            if (!wholeColumn) {
                typed = Json{{"N", Json(f).dump()}};
            } else if (f == std::trunc(f) && f >= -9.2e18 && f <= 9.2e18) {
                typed = Json{{"N", std::to_string(static_cast<std::int64_t>(f))}};
            } else {
                return wholeRange;
            }
        }
    } else if (cell.contains("BOOL")) {
        if (value != "true" && value != "false")
            return "refused: " + table + "." + column + " holds true or false";
        typed = Json{{"BOOL", value == "true"}};
    } else if (cell.contains("S")) {
        typed = Json{{"S", value}};
    } else {
        return "refused: " + table + "." + column + " holds a map, a list or nothing";
    }
    doc[column] = typed;
    // The row and the rescoring go in one transaction. StoreRow can still refuse, for instance
    // when the longer value takes the row over its size limit.
    Reply r = d.InTransaction([&]() -> Reply {
        if (auto bad = d.StoreRow(seq, inDate, std::move(doc))) return *bad;
        if (d.FeedsBoard(table)) d.Rescore(player, table);
        return Reply::Success();
    });
    if (!r.IsSuccess()) return "refused: " + r.GetMessage();
    // the value as stored (a decimal reads back in its shortest form)
    const std::string stored = typed.contains("N") ? typed["N"].get<std::string>() : value;
    return "set " + table + "." + column + " of row " + inDate + " to " + stored;
}

}  // namespace backend
