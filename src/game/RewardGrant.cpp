/*
 * Turns reward items into write steps for the backend and, after the write, repeats the same
 * additions in the local store. Plan builds two linked lists: targets say what rises and under
 * which local key, steps are what gets sent. Each target keeps the index of its step, which
 * Applied needs to find a new gift row's key in the reply. The order is Plan, then ToWrite or
 * AppendTo, then Applied on the same object.
 */
#include "game/RewardGrant.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "game/PlayerTables.h"
#include "game/SharedKeys.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/UiKit.h"

namespace {

constexpr const char* kResource = "ResourceInform";
constexpr const char* kContent = "ContentInform";
constexpr const char* kGift = "GiftList";

// Widening to 64 bits first lets 2147483647 + 1 form as 2147483648 instead of overflowing int
// before Saturate narrows it.
int SaturatedAdd(int a, int b) { return ui::Saturate(std::int64_t{a} + b); }

bool IsCurrencyColumn(const std::string& id) {
    const PlayerTables::Column* c = PlayerTables::FindColumn(PlayerTables::ResourceInform, id);
    return c != nullptr && c->type == PlayerTables::CellType::Number;
}

// A gift's row: the fresh read first, then the mirror.
bool FindGiftRow(const std::string& id, const backend::Json* giftRows, std::string& inDate,
                 int& count) {
    // A given array is the last word: a gift missing from it is not looked up in the mirror, and
    // Plan then inserts a new row. Plan ignores the return value and goes by whether inDate is
    // empty.
    if (giftRows != nullptr && giftRows->is_array()) {
        for (const auto& row : *giftRows) {
            if (backend::TextOf(row, "GiftID") != id) continue;
            inDate = backend::InDateOf(row);
            count = int(backend::IntOf(row, "GiftCount"));
            return !inDate.empty();
        }
        return false;
    }
    inDate = engine::Store().GetText(id + "Indate");
    count = engine::Store().GetInt(id + "Count");
    return !inDate.empty();
}

std::uint64_t Fnv1a(std::string_view text, std::uint64_t basis) {
    std::uint64_t h = basis;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

RewardGrant RewardGrant::Plan(const std::vector<RewardItem>& items, const backend::Json* giftRows) {
    RewardGrant g;
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    CSVTable gifts;
    bool giftsRead = false;
    const std::string resourceRow = keys::ResourceIndate.Get();
    const std::string contentRow = keys::ContentIndate.Get();

    for (const RewardItem& item : items) {
        GrantTarget t;
        t.id = item.id;
        t.count = item.count;
        const bool normal = item.type == "Normal" || item.type == "StoryKey";
        if (item.count <= 0) {
            engine::Log("reward: ", item.id, " x", item.count, " grants nothing");
            continue;
        }
        if (normal && (item.id == "Heart" || item.id == "StoryKey")) {
            t.table = kContent;
            t.column = item.id;
            // Story keys are mirrored under another name than their column, so column and localKey
            // are not interchangeable.
            t.localKey = item.id == "StoryKey" ? "StoryKeyCount" : "Heart";
            t.inDate = contentRow;
        } else if (normal && IsCurrencyColumn(item.id) &&
                   CSVReader::Find(rewards, "Reward_ID", item.id) != nullptr) {
            t.table = kResource;
            t.column = item.id;
            t.localKey = item.id;
            t.inDate = resourceRow;
        } else if (item.type == "Gift") {
            if (!giftsRead) {
                gifts = CSVReader::Read("TableList/DT_GiftList");
                giftsRead = true;
            }
            if (CSVReader::Find(gifts, "GiftID", item.id) == nullptr) {
                engine::Log("reward: unknown gift \"", item.id, "\" grants nothing");
                continue;
            }
            t.table = kGift;
            t.column = "GiftCount";
            t.localKey = item.id + "Count";
            FindGiftRow(item.id, giftRows, t.inDate, t.baseCount);
        } else {
            engine::Log("reward: \"", item.id, "\" of type \"", item.type, "\" grants nothing");
            continue;
        }
        // A currency or content cell without a row key has nothing to add to, so the item is
        // dropped. For a gift the empty key is the signal to insert a row.
        if (t.table != kGift && t.inDate.empty()) {
            engine::Log("reward: no ", t.table, " row to grant \"", item.id, "\" on");
            continue;
        }
        bool merged = false;
        // Merging is required: the step loop below assigns a column's count, so a second target
        // for the same cell would replace the first. Heart x2 and Heart x3 become one target of 5.
        // The ID is compared too, since gifts share the GiftCount column.
        for (GrantTarget& have : g.targets_) {
            if (have.table == t.table && have.column == t.column && have.id == t.id) {
                have.count = SaturatedAdd(have.count, t.count);
                merged = true;
            }
        }
        if (!merged) g.targets_.push_back(std::move(t));
    }

    // One addition per row (every currency of one row in one step), one insert per new gift.
    for (GrantTarget& t : g.targets_) {
        if (t.table == kGift && t.inDate.empty()) {
            t.step = g.steps_.size();
            g.steps_.push_back(
                backend::WriteStep::Insert(kGift, {{"GiftID", t.id}, {"GiftCount", t.count}}));
            continue;
        }
        bool joined = false;
        // Targets of one row share one Add step: Heart 2 and StoryKey 1 give a single step with
        // both columns, and both targets hold its index. Insert steps never match here.
        for (std::size_t i = 0; i < g.steps_.size(); ++i) {
            backend::WriteStep& s = g.steps_[i];
            if (s.kind == backend::WriteStep::Kind::Add && s.table == t.table &&
                s.inDate == t.inDate) {
                s.columns[t.column] = t.count;
                t.step = i;
                joined = true;
            }
        }
        if (!joined) {
            t.step = g.steps_.size();
            g.steps_.push_back(backend::WriteStep::Add(t.table, t.inDate, {{t.column, t.count}}));
        }
    }
    return g;
}

backend::Write RewardGrant::ToWrite(std::string operationId) const {
    // A lone insert still goes as a transaction, and so does an empty plan, with no steps in it.
    backend::Write w =
        steps_.size() == 1 && steps_[0].kind == backend::WriteStep::Kind::Add
            ? backend::Write::UpdateAdd(steps_[0].table, steps_[0].inDate, steps_[0].columns)
            : backend::Write::Transaction(steps_);
    if (!operationId.empty()) w.operationId = std::move(operationId);
    return w;
}

std::size_t RewardGrant::AppendTo(std::vector<backend::WriteStep>& steps) const {
    // Taken before the insert, this is the offset to hand to Applied: with 2 steps already in the
    // list, a new gift at step 1 of the plan is looked up at inDates[3].
    const std::size_t first = steps.size();
    steps.insert(steps.end(), steps_.begin(), steps_.end());
    return first;
}

// Adds the counts on each call and does not check the reply for success, so it must run once,
// after a write that succeeded.
void RewardGrant::Applied(const backend::Reply& reply, std::size_t firstStep) const {
    engine::LocalStore& store = engine::Store();
    const backend::Json& body = reply.GetBody();
    for (const GrantTarget& t : targets_) {
        if (t.table == kGift) {
            int total;
            if (t.inDate.empty()) {
                // the new row: its key from the reply, and one more row in the gift mirror
                std::string key;
                // Without a usable key in the reply the gift gets no list entry and no Indate in
                // the mirror, but its count is still stored below.
                if (body.is_object() && body.contains("inDates") && body["inDates"].is_array() &&
                    firstStep + t.step < body["inDates"].size()) {
                    key = backend::ReadText(body["inDates"][firstStep + t.step]).value_or("");
                }
                total = t.count;
                if (!key.empty()) {
                    // The old total is the new gift's index: with 4 gifts, the ID goes to index 4
                    // and the total becomes 5.
                    const int n = keys::GiftTotalCount.Get();
                    keys::GiftID(std::to_string(n)).Set(t.id);
                    keys::GiftTotalCount.Set(n + 1);
                    store.SetText(t.id + "Indate", key);
                }
            } else if (store.HasKey(t.localKey)) {
                // The mirror's own count wins; baseCount serves only when the key is absent, so 7
                // read plus 2 granted gives 9.
                total = SaturatedAdd(store.GetInt(t.localKey), t.count);
            } else {
                total = SaturatedAdd(t.baseCount, t.count);
            }
            store.SetInt(t.localKey, total);
            // The reply to the audit row is ignored. Count is the new total here and UpCount the
            // amount, whereas BuyInform below puts the amount in Count, as text.
            backend::Current().InsertLog(
                backend::NoOwner, "GiftList",
                {{"Action", "Get"}, {"Target", t.id}, {"Count", total}, {"UpCount", t.count}},
                [](const backend::Reply&) {});
            continue;
        }
        const int total = SaturatedAdd(store.GetInt(t.localKey), t.count);
        store.SetInt(t.localKey, total);
        backend::Current().InsertLog(backend::NoOwner, "BuyInform",
                                     {{"Action", "Get"},
                                      {"Target", t.id},
                                      {"Count", std::to_string(t.count)},
                                      {"TotalCount", total}},
                                     [](const backend::Reply&) {});
    }
}

std::string DerivedOperationId(std::string_view purpose, std::string_view key) {
    std::string safe;
    for (char c : purpose)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) safe += c;
    safe = safe.substr(0, 24);
    // The hash covers the whole purpose, so purposes that shorten to the same prefix still differ,
    // and the newline keeps (ab, c) apart from (a, bc). Changing this text or the start values
    // changes the ids, and a repeated claim would no longer match its earlier one.
    const std::string joined = std::string(purpose) + '\n' + std::string(key);
    // 32 hex digits from two 64-bit hashes plus the terminating zero; the whole id is at most 24 +
    // 1 + 32 = 57 characters.
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llx%016llx",
                  static_cast<unsigned long long>(Fnv1a(joined, 14695981039346656037ull)),
                  static_cast<unsigned long long>(Fnv1a(joined, 1469598103934665603ull ^ 0x9e37)));
    return safe + "-" + hex;
}
