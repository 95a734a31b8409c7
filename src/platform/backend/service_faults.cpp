// The fault plan: planned failures, lost replies and held-back replies, used by tests and by the
// operator's service commands.
#include "platform/backend/service_impl.h"

namespace backend {

// Stores the whole plan, not a change to it, and in list order, because PlannedFaults gives a call
// the first fault that fits. A field added to Fault must be written here and read in ParseFaults,
// or it is lost on reload.
void EmbeddedService::Impl::SaveFaults() {
    Json list = Json::array();
    for (const auto& f : faults)
        list.push_back({{"kind", KindName(f.kind)},
                        {"op", f.op},
                        {"table", f.table},
                        {"count", f.count},
                        {"status", f.status},
                        {"frames", f.frames},
                        {"seconds", f.seconds},
                        {"skipWrites", f.skipWrites}});
    UpdatePlain();
    PutSetting("faultPlan", Json{{"faults", std::move(list)}, {"replyDelay", replyDelay}}.dump());
}

void EmbeddedService::Impl::LoadFaults() {
    // With nothing stored, the plan in memory stays as it is.
    if (!HasSetting("faultPlan")) return;
    ParseFaults(Setting("faultPlan"));
}

void EmbeddedService::Impl::SaveDraws() {
    std::ostringstream out;
    // A standard random engine prints its full state this way, not just its seed, which lets the
    // sequence go on where it stood.
    out << rng;
    PutSetting("drawState", out.str());
    rngStored = true;
}

void EmbeddedService::Impl::ParseFaults(const std::string& text) {
    // The false turns off exceptions: broken text gives a discarded value, which is no object, and
    // the current plan is kept.
    Json plan = Json::parse(text, nullptr, false);
    if (!plan.is_object()) return;
    // From here on the text replaces the plan, so an object without a list of faults leaves none.
    faults.clear();
    if (plan.contains("faults") && plan["faults"].is_array())
        for (const auto& f : plan["faults"]) {
            Fault fault;
            const std::string kind = TextOf(f, "kind", "fail");
            // Any other kind, also one misspelt, is read as a failure.
            fault.kind = kind == "lose"    ? Fault::Kind::Lose
                         : kind == "delay" ? Fault::Kind::Delay
                                           : Fault::Kind::Fail;
            fault.op = TextOf(f, "op");
            fault.table = TextOf(f, "table");
            // Clamped while still 64 bits wide, since a larger number would change its value in
            // the cast to int.
            fault.count =
                static_cast<int>(std::clamp<std::int64_t>(IntOf(f, "count"), 0, 1'000'000'000));
            fault.status = TextOf(f, "status");
            fault.frames =
                static_cast<int>(std::clamp<std::int64_t>(IntOf(f, "frames"), 0, 1'000'000'000));
            fault.seconds = std::max(0.0, FloatOf(f, "seconds"));
            // 0 means the very next write call, so a missing field has to become -1, which means
            // the fault does not wait for a write.
            fault.skipWrites = f.contains("skipWrites")
                                   ? static_cast<int>(std::clamp<std::int64_t>(
                                         IntOf(f, "skipWrites"), -1, 1'000'000'000))
                                   : -1;
            // A fault needs something to match: an operation, or a wait for the Nth write, which
            // fills the operation in later. Only a delay may go without, as it then holds for any
            // operation.
            const bool named =
                !fault.op.empty() || fault.kind == Fault::Kind::Delay || fault.skipWrites >= 0;
            if (named && fault.count > 0) faults.push_back(std::move(fault));
        }
    replyDelay =
        static_cast<int>(std::clamp<std::int64_t>(IntOf(plan, "replyDelay"), 0, 1'000'000'000));
    UpdatePlain();
}

// Works out what is to happen to one call and uses up the plan as it goes, so it must run once per
// call. At most one fault of each kind applies, the earliest in the list that fits.
EmbeddedService::Impl::Planned EmbeddedService::Impl::PlannedFaults(const Request& req) {
    Planned plan;
    if (faults.empty()) return plan;
    std::string table;
    if (req.args.is_object()) {
        table = TextOf(req.args, "table");
        // A call made of several steps may name no table of its own; the first step that names one
        // then stands for the whole call.
        if (table.empty() && req.args.contains("steps") && req.args["steps"].is_array())
            for (const auto& s : req.args["steps"])
                if (TextOf(s, "table") != "") {
                    table = TextOf(s, "table");
                    break;
                }
    }
    bool changed = false;
    // Indexed by the numeric value of Fault::Kind, so a further kind needs a further element.
    bool taken[3] = {false, false, false};
    for (auto it = faults.begin(); it != faults.end();) {
        const auto k = static_cast<std::size_t>(it->kind);
        if (it->skipWrites >= 0) {
            if (taken[k] || !IsWriteOperation(req.op)) {
                ++it;
                continue;
            }
            if (it->skipWrites > 0) {
                // A lone fault planned for the 3rd write starts at 2: two writes lower it to 1 and
                // 0, and the third gets past this test.
                --it->skipWrites;
                changed = true;
                ++it;
                continue;
            }
            // The awaited write has come. The fault now becomes an ordinary one bound to this
            // operation and table, so with a count of 3 it hits this call and the next two like
            // it, not whatever is written next.
            it->skipWrites = -1;
            it->op = req.op;
            it->table = table;
        }
        const bool opMatches =
            it->op == req.op || (it->kind == Fault::Kind::Delay && it->op.empty());
        if (taken[k] || !opMatches || (!it->table.empty() && it->table != table)) {
            ++it;
            continue;
        }
        taken[k] = true;
        switch (it->kind) {
            case Fault::Kind::Fail:
                plan.failure =
                    Reply::Failure(it->status, "FaultPlan", "planned failure of " + req.op);
                break;
            case Fault::Kind::Lose:
                plan.lose = true;
                break;
            case Fault::Kind::Delay:
                plan.delayFrames = it->frames;
                plan.delaySeconds = it->seconds;
                break;
        }
        changed = true;
        // erase returns the following element, so the iterator must not be advanced as well, or a
        // fault would be skipped.
        if (--it->count <= 0)
            it = faults.erase(it);
        else
            ++it;
    }
    // A call that fails is not also lost.
    if (plan.failure) plan.lose = false;
    // Countdowns count as changes too. Most calls touch no fault and are spared the write.
    if (changed) SaveFaults();
    return plan;
}

// Keeps two lists in step: entry N of "writeCalls" names a call and entry N of "writeRows" holds
// the rows before it. Both must grow together, or DumpPlayerRows would show the rows of another
// call.
void EmbeddedService::Impl::RecordWrite(const Request& req) {
    if (!IsWriteOperation(req.op) || Setting("writeLog") != "on") return;
    std::string table;
    if (req.args.is_object()) table = TextOf(req.args, "table");
    Json list = Json::parse(Setting("writeCalls"), nullptr, false);
    if (!list.is_array()) list = Json::array();
    list.push_back(table.empty() ? req.op : req.op + " " + table);
    PutSetting("writeCalls", list.dump());
    // the rows as they stand before the call, for a run the game stops at this call
    Json rows = Json::parse(Setting("writeRows"), nullptr, false);
    if (!rows.is_array()) rows = Json::array();
    rows.push_back(PlayerRows());
    PutSetting("writeRows", rows.dump());
}

void EmbeddedService::FaultNthWrite(int nth, const std::string& kind, int count,
                                    const std::string& status, double seconds) {
    std::lock_guard lock(impl_->mutex);
    if (nth <= 0 || count <= 0) return;
    Fault fault;
    fault.kind = kind == "lose"    ? Fault::Kind::Lose
                 : kind == "delay" ? Fault::Kind::Delay
                                   : Fault::Kind::Fail;
    // Written as a negation so that NaN is turned down as well as zero and negative values.
    if (fault.kind == Fault::Kind::Delay && !(seconds > 0)) return;
    fault.count = count;
    fault.status = status;
    fault.seconds = fault.kind == Fault::Kind::Delay ? seconds : 0;
    // The number of writes to let pass first: the 1st write from now waits for 0. The operation
    // stays empty until PlannedFaults meets that write.
    fault.skipWrites = nth - 1;
    impl_->PlanFault(std::move(fault));
}

void EmbeddedService::RecordWrites() {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    // Emptying both lists along with switching the log on makes numbering start again at 1 for
    // both.
    d.Steer([&] {
        d.PutSetting("writeLog", "on");
        d.PutSetting("writeCalls", "[]");
        d.PutSetting("writeRows", "[]");
    });
}

// Gives one line per recorded call in the order they came, so the line number is the N that
// DumpPlayerRows takes. With nothing recorded the text is empty.
std::string EmbeddedService::DescribeWrites() {
    std::lock_guard lock(impl_->mutex);
    Json list = Json::parse(impl_->Setting("writeCalls"), nullptr, false);
    std::string out;
    if (list.is_array())
        for (const auto& w : list)
            if (w.is_string()) out += w.get<std::string>() + "\n";
    return out;
}

// Takes no lock itself; the public methods that call it hold the mutex. The lambda moves the fault
// away, so it can add it on its first run only.
void EmbeddedService::Impl::PlanFault(Fault f) {
    Steer([&] {
        faults.push_back(std::move(f));
        SaveFaults();
    });
}

void EmbeddedService::FailNext(const std::string& op, int count, const std::string& status,
                               const std::string& table) {
    std::lock_guard lock(impl_->mutex);
    if (count <= 0) return;
    Fault f;
    f.kind = Fault::Kind::Fail;
    f.op = op;
    f.table = table;
    f.count = count;
    f.status = status;
    impl_->PlanFault(std::move(f));
}

void EmbeddedService::LoseNext(const std::string& op, int count, const std::string& table) {
    std::lock_guard lock(impl_->mutex);
    if (count <= 0) return;
    Fault f;
    f.kind = Fault::Kind::Lose;
    f.op = op;
    f.table = table;
    f.count = count;
    impl_->PlanFault(std::move(f));
}

void EmbeddedService::DelayNext(int count, int frames, double seconds, const std::string& op,
                                const std::string& table) {
    std::lock_guard lock(impl_->mutex);
    // A delay needs a positive amount in at least one unit. Both may be given, and a negative one
    // beside a positive one is stored as 0.
    if (count <= 0 || (frames <= 0 && !(seconds > 0))) return;
    Fault f;
    f.kind = Fault::Kind::Delay;
    f.op = op;
    f.table = table;
    f.count = count;
    f.frames = std::max(0, frames);
    f.seconds = seconds > 0 ? seconds : 0;
    impl_->PlanFault(std::move(f));
}

void EmbeddedService::SetReplyDelay(int frames) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    d.Steer([&] {
        // This standing delay is kept apart from the list of faults and has no count, so it does
        // not run out by itself.
        d.replyDelay = std::max(0, frames);
        d.SaveFaults();
    });
}

void EmbeddedService::ClearDelays() {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    d.Steer([&] {
        auto& f = d.faults;
        // Takes out delays still waiting for their Nth write as well, which includes a planned
        // "hang"; failures and lost replies keep their order.
        f.erase(std::remove_if(f.begin(), f.end(),
                               [](const Fault& x) { return x.kind == Fault::Kind::Delay; }),
                f.end());
        d.replyDelay = 0;
        d.SaveFaults();
    });
}

int EmbeddedService::ReplyDelay() const {
    std::lock_guard lock(impl_->mutex);
    // The method being const does not reach through the pointer, which is why Steer can be called
    // on the Impl here.
    Impl& d = *impl_;
    if (d.store->Shared()) d.Steer([] {});
    return d.replyDelay;
}

void EmbeddedService::ClearFaults() {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    // Touches the plan only; the recorded write calls and rows stay.
    d.Steer([&] {
        d.faults.clear();
        d.replyDelay = 0;
        d.SaveFaults();
    });
}

std::string EmbeddedService::DescribeFaults() const {
    std::lock_guard lock(impl_->mutex);
    if (impl_->store->Shared()) impl_->Steer([] {});
    std::string out;
    for (const auto& f : impl_->faults) {
        const std::string on = f.table.empty() ? "" : " on " + f.table;
        if (f.skipWrites >= 0) out += "after " + std::to_string(f.skipWrites) + " writes: ";
        // A waiting fault has no operation yet, so it is shown as "write": the 3rd write failing
        // with 503 reads "after 2 writes: fail next 1 write with 503".
        const std::string opName = f.skipWrites >= 0 ? std::string("write") : f.op;
        switch (f.kind) {
            case Fault::Kind::Fail:
                out += "fail next " + std::to_string(f.count) + " " + opName + on + " with " +
                       f.status + "\n";
                break;
            case Fault::Kind::Lose:
                out += "lose the reply of the next " + std::to_string(f.count) + " " + opName + on +
                       "\n";
                break;
            case Fault::Kind::Delay: {
                out += "hold back the next " + std::to_string(f.count) + " " +
                       (f.skipWrites >= 0 ? opName
                        : f.op.empty()    ? std::string("replies")
                                          : f.op) +
                       " by ";
                if (f.frames > 0) out += std::to_string(f.frames) + " frames";
                if (f.frames > 0 && f.seconds > 0) out += " and ";
                // Json prints the shortest form, "20.0", where std::to_string would print
                // "20.000000".
                if (f.seconds > 0) out += Json(f.seconds).dump() + " seconds";
                out += "\n";
                break;
            }
        }
    }
    // Always added, so the text is not empty even with no faults planned.
    out += "reply delay " + std::to_string(impl_->replyDelay) + " frames\n";
    return out;
}

}  // namespace backend

namespace backend {

namespace {

// "2026-12-26T01:00:03.120Z", "2026/12/26 오전 10:30:23": a time the run's own pace decides.
bool LooksLikeTime(const std::string& s) {
    // The length test comes first and guards the indexes after it. Only the separators are
    // compared, not the digits.
    const bool iso = s.size() >= 19 && s[4] == '-' && s[7] == '-' && s[10] == 'T' && s[13] == ':';
    // The hour's place depends on the day-half marker, whose letters take several bytes each, so
    // the colon is searched for anywhere. A bare date like "2026/12/26" is too short and stays.
    const bool shown = s.size() >= 16 && s[4] == '/' && s[7] == '/' && s[10] == ' ' &&
                       s.find(':') != std::string::npos;
    return iso || shown;
}

// Goes through nested objects and arrays and changes the value in place. The field stays with a
// fixed text, so dumps of two runs can be compared and a missing time still shows.
void DropStamps(Json& v) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) DropStamps(it.value());
    } else if (v.is_array()) {
        for (auto& x : v) DropStamps(x);
    } else if (v.is_string() && LooksLikeTime(v.get<std::string>())) {
        v = "(time)";
    }
}

}  // namespace

std::string EmbeddedService::DumpPlayerRows(int beforeWrite) {
    std::lock_guard lock(impl_->mutex);
    if (beforeWrite > 0) {
        Json list = Json::parse(impl_->Setting("writeRows"), nullptr, false);
        // Write calls are numbered from 1, so the last valid number equals the list's size and the
        // entry sits one lower. Zero or less asks for the rows as they are now.
        if (!list.is_array() || static_cast<std::size_t>(beforeWrite) > list.size())
            return "no write call " + std::to_string(beforeWrite) + " was recorded\n";
        return list[static_cast<std::size_t>(beforeWrite - 1)].dump(1) + "\n";
    }
    return impl_->PlayerRows().dump(1) + "\n";
}

// Groups rows by player and table. The query's order makes the output repeatable, with seq keeping
// the rows of a table in a fixed order.
Json EmbeddedService::Impl::PlayerRows() {
    Json out = Json::object();
    auto q = Q("SELECT player, tbl, doc FROM rows ORDER BY player, tbl, seq");
    while (q.Step()) {
        Json doc = Json::parse(q.Text(2), nullptr, false);
        if (doc.is_object()) doc.erase("inDate");
        DropStamps(doc);
        // Indexing creates a missing player or table as null, and push_back turns that null into
        // an array, so no set-up is needed for the first row.
        out[q.Text(0)][q.Text(1)].push_back(std::move(doc));
    }
    return out;
}

}  // namespace backend
