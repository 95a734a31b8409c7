// Store receipts: a receipt the store signed is redeemed once, with exactly its product's goods.
#include "platform/backend/service_impl.h"

namespace backend {

namespace {

// Turns a signed receipt into writes on the player's tables. RedeemReceipt settles everything it
// can from the receipt and the shop content, then opens one transaction for the rest. In it the
// receipt id is looked up, the account is matched, CountGoods tallies the requested steps without
// writing, and the tally must equal the product's goods before the same steps go to ApplySteps.
// The tally has to come first, since it reads gift and purchase rows as they stand. The receipt
// row and the recorded reply are written last, so a later redeem of that id stops at the lookup.
Reply Refused(const std::string& message) { return Bad("BadReceipt", message); }

// The goods a redeem's steps add, by "Table.key"; or the reply that refuses a step that is no
// part of a purchase's grant.
std::optional<Reply> CountGoods(EmbeddedService::Impl& d, std::int64_t player,
                                const std::string& product, const Json& steps,
                                std::map<std::string, std::int64_t>& goods) {
    for (const auto& step : steps) {
        const std::string kind = ArgText(step, "kind"), table = ArgText(step, "table");
        const Json empty = Json::object();
        // The named empty object lets both arms be references to a const Json, so no columns are
        // copied. The contains test must come first: reading a missing key of a const Json is
        // undefined.
        const Json& cols =
            step.contains("columns") && step["columns"].is_object() ? step["columns"] : empty;
        // Unsigned values count as integers too: 5 passes, while 5.0 and "5" are refused.
        const auto whole = [](const Json& v) { return v.is_number_integer(); };
        if (kind == "add" && (table == "ResourceInform" || table == "ContentInform")) {
            for (auto it = cols.begin(); it != cols.end(); ++it) {
                if (!whole(it.value())) return Refused("an addition is a whole number");
                goods[table + "." + it.key()] += it.value().get<std::int64_t>();
            }
            continue;
        }
        if (kind == "add" && table == "GiftList") {
            if (cols.size() != 1 || !cols.contains("GiftCount") || !whole(cols["GiftCount"]))
                return Refused("a gift row rises by its \"GiftCount\" alone");
            // The step names its row by key alone, so the gift's id has to come from the stored
            // row. Adding 3 to a row whose GiftID is "7" counts 3 under "GiftList.7", the same key
            // an insert of that gift uses.
            auto row = d.LoadRow(player, table, ArgText(step, "inDate"));
            if (!row) return d.NotFound(table, ArgText(step, "inDate"));
            goods["GiftList." + TextOf(row->second, "GiftID")] +=
                cols["GiftCount"].get<std::int64_t>();
            continue;
        }
        if (kind == "insert" && table == "GiftList") {
            if (cols.size() != 2 || !cols.contains("GiftID") || !cols["GiftID"].is_string() ||
                !cols.contains("GiftCount") || !whole(cols["GiftCount"]))
                return Refused("a new gift row holds \"GiftID\" and \"GiftCount\"");
            goods["GiftList." + cols["GiftID"].get<std::string>()] +=
                cols["GiftCount"].get<std::int64_t>();
            continue;
        }
        if (kind == "insert" && table == "PostInform") {
            if (!cols.contains("ItemID") || !cols["ItemID"].is_string() ||
                !cols.contains("Count") || !whole(cols["Count"]))
                return Refused("a mail holds \"ItemID\" and \"Count\"");
            goods["PostInform." + cols["ItemID"].get<std::string>()] +=
                cols["Count"].get<std::int64_t>();
            continue;
        }
        // The purchase record: one more of this product.
        if (kind == "insert" && table == "ShopInform") {
            if (TextOf(cols, "ShopID") != product || IntOf(cols, "BuyCount") != 1)
                return Refused("the purchase record names another product");
            continue;
        }
        if (kind == "add" && table == "ShopInform") {
            auto row = d.LoadRow(player, table, ArgText(step, "inDate"));
            if (!row) return d.NotFound(table, ArgText(step, "inDate"));
            if (cols.size() != 1 || IntOf(cols, "BuyCount") != 1 ||
                TextOf(row->second, "ShopID") != product)
                return Refused("the purchase record names another product");
            continue;
        }
        // The premium pass's state.
        if (kind == "update" && table == "ProducerInform") {
            for (auto it = cols.begin(); it != cols.end(); ++it)
                if (it.key() != "PremiumActive" && it.key() != "PremiumAcquire" &&
                    it.key() != "PremiumLastDay")
                    return Refused("a purchase writes no " + it.key().substr(0, 64));
            continue;
        }
        // Reached by every pair of kind and table not accepted above, a delete step among them, so
        // a new kind of goods needs its own branch before this.
        return Refused("a purchase's grant has no " + kind.substr(0, 16) + " step on " +
                       table.substr(0, 64));
    }
    // Additions that cancel, such as +5 and -5, or a plain 0 would leave an entry of 0, and the
    // whole-map comparison in RedeemReceipt would then differ from a product that doesn't list
    // that key.
    for (auto it = goods.begin(); it != goods.end();)
        it = it->second == 0 ? goods.erase(it) : std::next(it);
    return std::nullopt;
}

Reply RedeemReceipt(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    auto data = VerifyReceipt(*d.secret, ArgText(a, "receipt"));
    if (!data) return Refused("the receipt is not one the store signed");
    // The reply is recorded under the receipt's id, so holding the client's operation id to the
    // same value lets a retry find it.
    if (ArgText(a, "operationId") != data->id)
        return Refused("a receipt is redeemed under its own id");
    const StoreProduct* product = nullptr;
    for (const auto& p : d.content.store)
        if (p.id == data->product) product = &p;
    if (product == nullptr) return Refused("the store sells no " + data->product.substr(0, 64));
    // A receipt signed for one price stops being redeemable once the content lists another.
    if (product->price != data->price) return Refused("the receipt's price is not the product's");
    if (!a.contains("steps") || !a["steps"].is_array() || a["steps"].empty())
        return Bad("BadSteps", "a redeem needs the steps of its goods");
    if (a["steps"].size() > kMaxSteps) return Bad("TooManySteps", "too many steps");

    return d.InTransaction([&]() -> Reply {
        {
            auto s = d.Q("SELECT player FROM receipts WHERE id = ?");
            s.Bind(1, data->id);
            if (s.Step()) {
                if (s.Int(0) != c.player)
                    return Reply::Failure("409", "ReceiptUsed",
                                          "the receipt was redeemed by another account");
                // RecordReply prunes old replies but leaves the receipts table alone, so a receipt
                // can be known as used when its reply is gone.
                if (auto first = d.RecordedReply(c.player, data->id)) return *first;
                // The only answer that lets the game finish a receipt without its goods.
                return Reply::Failure("409", "AlreadyGranted",
                                      "the receipt was granted to this account");
            }
        }
        {
            // The account a receipt names is the player's producer row.
            auto s = d.Q(
                "SELECT 1 FROM rows WHERE player = ? AND tbl = 'ProducerInform' AND in_date = ?");
            s.Bind(1, c.player).Bind(2, data->account);
            // An empty account is refused before the query is stepped.
            if (data->account.empty() || !s.Step())
                return Reply::Failure("409", "OtherAccount", "the receipt is another player's");
        }
        std::map<std::string, std::int64_t> goods;
        if (auto bad = CountGoods(d, c.player, data->product, a["steps"], goods)) return *bad;
        // Copied into the map type of the tally, so that one comparison covers keys and amounts: a
        // missing, extra or differing entry refuses the redeem.
        const std::map<std::string, std::int64_t> want(product->goods.begin(),
                                                       product->goods.end());
        if (goods != want) return Refused("the goods are not the product's");
        Reply r = ApplySteps(d, c.player, a["steps"]);
        // Leaving here keeps a failed grant from being entered as a used receipt.
        if (!r.IsSuccess()) return r;
        auto s = d.Q("INSERT INTO receipts(id, player, product, created_ms) VALUES(?, ?, ?, ?)");
        s.Bind(1, data->id).Bind(2, c.player).Bind(3, data->product).Bind(4, ToMs(d.Now())).Run();
        d.RecordReply(c.player, data->id, r);
        return r;
    });
}

}  // namespace

void AddStoreOperations(Operations& ops) {
    // The handler uses c.player without testing c.signedIn, so it needs an access level that
    // requires a player.
    ops["RedeemReceipt"] = {RedeemReceipt, Operation::Access::Player};
}

}  // namespace backend
