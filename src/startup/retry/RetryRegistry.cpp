/*
 * Takes a snapshot of a failed step and runs the step again later. Failure captures the key in the
 * retry slot with its argument values, then either queues the snapshot for the next frame or keeps
 * it behind a popup. Both ways end in Run, which writes the snapshot back to the store and
 * dispatches by key and table. The steps share one store, so restoring right before dispatch is
 * what gives each step its own arguments. A secret or write must be held before Failure is called,
 * because Failure takes them with it.
 */
#include "startup/retry/RetryRegistry.h"

#include "platform/engine.h"
#include "startup/retry/RetryCatalog.h"

namespace {
// Text returns a reference, so the value for an index out of range has to outlive the call.
const std::string kEmpty;
}

const std::string& RetryArgs::Text(std::size_t i) const {
    if (i >= values_.size()) return kEmpty;
    return values_[i].text;
}

int RetryArgs::Integer(std::size_t i) const {
    if (i >= values_.size() || values_[i].type != RetryArgType::Integer) return 0;
    return values_[i].integer;
}

std::optional<culture::DateTime> RetryArgs::Date(std::size_t i) const {
    if (i >= values_.size()) return std::nullopt;
    return culture::ParseDate(values_[i].text);
}

bool RetryRegistry::Register(std::string key, int table, std::vector<RetryArg> args,
                             RetryStep step) {
    if (table < 1 || table > 3 || key.empty() || !step) {
        engine::Log("retry: refused key \"", key, "\" for table ", table);
        return false;
    }
    if (entries_.count(key)) {
        engine::Log("retry: key \"", key, "\" is registered already");
        return false;
    }
    // A key of the game's rows must sit in its table with its argument keys.
    if (const RetryRow* row = retry::FindRetryRow(key)) {
        // Arguments are compared position by position, so the same keys in another order are
        // refused. The size test comes first and keeps the index below inside both lists.
        bool same = row->table == table && row->args.size() == args.size();
        for (std::size_t i = 0; same && i < args.size(); ++i)
            same = row->args[i].key == args[i].key && row->args[i].type == args[i].type;
        if (!same) {
            engine::Log("retry: key \"", key, "\" differs from its row (table ", row->table, ")");
            return false;
        }
    }
    entries_.emplace(std::move(key), Entry{table, std::move(args), std::move(step)});
    return true;
}

void RetryRegistry::Unregister(const std::string& key) { entries_.erase(key); }

bool RetryRegistry::Has(const std::string& key) const { return entries_.count(key) != 0; }

int RetryRegistry::TableOf(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? 0 : it->second.table;
}

std::vector<std::string> RetryRegistry::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, e] : entries_) keys.push_back(k);
    return keys;
}

std::vector<RetryArg> RetryRegistry::ArgsOf(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::vector<RetryArg>{} : it->second.args;
}

PendingRetry RetryRegistry::Capture(int table, RetryStore& store, std::string secret) const {
    PendingRetry p;
    p.table = table;
    p.key = store.GetText(keys::ConnectKey.Name());
    p.secret = std::move(secret);
    auto it = entries_.find(p.key);
    // A key that is unknown or sits in another table still gives a snapshot, only without
    // arguments. It is counted and queued like the others, and Dispatch applies the same test
    // before it runs anything.
    if (it == entries_.end() || it->second.table != table) return p;
    for (const auto& a : it->second.args) {
        PendingRetry::Stored s;
        s.key = a.key;
        s.type = a.type;
        // Remembers whether the value existed at all, so Restore can delete the key again instead
        // of writing 0 or empty text in its place.
        s.present = store.HasKey(a.key);
        if (a.type == RetryArgType::Integer)
            s.integer = store.GetInt(a.key);
        else
            s.text = store.GetText(a.key);
        p.args.push_back(std::move(s));
    }
    return p;
}

void RetryRegistry::Restore(const PendingRetry& p, RetryStore& store) const {
    store.SetText(keys::ConnectKey.Name(), p.key);
    for (const auto& s : p.args) {
        if (!s.present) {
            store.Delete(s.key);
        } else if (s.type == RetryArgType::Integer) {
            store.SetInt(s.key, s.integer);
        } else {
            store.SetText(s.key, s.text);
        }
    }
}

bool RetryRegistry::Dispatch(int table, RetryStore& store, const std::string& secret,
                             const std::optional<backend::Write>& write) const {
    std::string key = store.GetText(keys::ConnectKey.Name());
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.table != table) return false;
    RetryArgs args;
    args.secret_ = secret;
    args.write_ = write;
    for (const auto& a : it->second.args) {
        RetryArgs::Value v{a.type, {}, 0};
        // Date arguments take the text branch here; they are parsed only when the step calls Date.
        if (a.type == RetryArgType::Integer)
            v.integer = store.GetInt(a.key);
        else
            v.text = store.GetText(a.key);
        args.values_.push_back(std::move(v));
    }
    // The step may register or unregister keys while it runs.
    RetryStep step = it->second.step;
    step(args);
    return true;
}

void RetryScheme::Failure(int table) {
    PendingRetry p = registry_.Capture(table, host_.Store(), std::move(heldSecret_));
    heldSecret_.clear();
    p.write = std::move(heldWrite_);
    // A moved-from optional still counts as holding a value, so without this reset the next
    // failure would carry a write that is not its own.
    heldWrite_.reset();
    RetryStore& store = host_.Store();
    int count = store.GetInt(keys::ConnectCount.Name());
    // The count belongs to the slot, not to one step. A failure that finds 0 or 1 stores 1 or 2
    // and is re-run silently; one that finds 2 goes on to the popup.
    if (count < 2) {
        store.SetInt(keys::ConnectCount.Name(), count + 1);
        bool same = false;
        for (const auto& q : queued_) same = same || q.SameStep(p);
        // A merged failure still schedules a run below, so there can be more scheduled runs than
        // queue entries. Each run takes one entry from the front, which keeps the order of
        // arrival.
        if (!same) queued_.push_back(std::move(p));
        host_.AfterOneFrame([this] { RunNextQueued(); });
        return;
    }
    // The next failure starts a new count, so a step re-run from the popup gets its silent retries
    // again.
    store.Delete(keys::ConnectCount.Name());
    int id = nextPopup_++;
    popups_.emplace(id, std::move(p));
    host_.OpenRetryPopup(id, [this, id] { RetryFromPopup(id); });
}

void RetryScheme::Confirm(int table) {
    if (!popups_.empty()) {
        // The map is ordered by id and ids only grow, so the last entry is the newest popup.
        auto newest = std::prev(popups_.end());
        int id = newest->first;
        PendingRetry p = std::move(newest->second);
        popups_.erase(newest);
        host_.CloseRetryPopup(id);
        registry_.Restore(p, host_.Store());
        registry_.Dispatch(table, host_.Store(), p.secret, p.write);
        return;
    }
    // With no popup there is no snapshot: the step reads its arguments as the store holds them now
    // and gets an empty secret and no held write.
    registry_.Dispatch(table, host_.Store(), {});
}

void RetryScheme::CloseAllPopups() {
    auto open = std::move(popups_);
    // The map is emptied before the popups close, so an answer arriving meanwhile finds no entry
    // and runs nothing. The snapshots behind these popups are dropped, while queued ones stay.
    popups_.clear();
    for (const auto& [id, p] : open) host_.CloseRetryPopup(id);
}

void RetryScheme::RunNextQueued() {
    if (queued_.empty()) return;  // merged into an earlier failure's run
    PendingRetry p = std::move(queued_.front());
    queued_.erase(queued_.begin());
    Run(p);
}

void RetryScheme::RetryFromPopup(int id) {
    auto it = popups_.find(id);
    if (it == popups_.end()) return;  // already answered
    // The snapshot leaves the map before the step runs, so a second press finds nothing and a step
    // that fails at once can add a new popup.
    PendingRetry p = std::move(it->second);
    popups_.erase(it);
    host_.CloseRetryPopup(id);
    Run(p);
}

void RetryScheme::Run(const PendingRetry& p) {
    registry_.Restore(p, host_.Store());
    registry_.Dispatch(p.table, host_.Store(), p.secret, p.write);
}
