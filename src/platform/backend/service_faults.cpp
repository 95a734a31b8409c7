// The fault plan: planned failures, lost replies and held-back replies, used by tests and by the
// operator's service commands.
#include "platform/backend/service_impl.h"

namespace backend {

void EmbeddedService::Impl::SaveFaults() {
    Json list = Json::array();
    for (const auto& f : faults)
        list.push_back({{"kind", KindName(f.kind)},
                        {"op", f.op},
                        {"table", f.table},
                        {"count", f.count},
                        {"status", f.status},
                        {"frames", f.frames},
                        {"seconds", f.seconds}});
    PutSetting("faultPlan", Json{{"faults", std::move(list)}, {"replyDelay", replyDelay}}.dump());
}

void EmbeddedService::Impl::LoadFaults() {
    if (!HasSetting("faultPlan")) return;
    ParseFaults(Setting("faultPlan"));
}

void EmbeddedService::Impl::SaveDraws() {
    std::ostringstream out;
    out << rng;
    PutSetting("drawState", out.str());
    rngStored = true;
}

void EmbeddedService::Impl::ParseFaults(const std::string& text) {
    Json plan = Json::parse(text, nullptr, false);
    if (!plan.is_object()) return;
    faults.clear();
    if (plan.contains("faults") && plan["faults"].is_array())
        for (const auto& f : plan["faults"]) {
            Fault fault;
            const std::string kind = TextOf(f, "kind", "fail");
            fault.kind = kind == "lose"    ? Fault::Kind::Lose
                         : kind == "delay" ? Fault::Kind::Delay
                                           : Fault::Kind::Fail;
            fault.op = TextOf(f, "op");
            fault.table = TextOf(f, "table");
            fault.count =
                static_cast<int>(std::clamp<std::int64_t>(IntOf(f, "count"), 0, 1'000'000'000));
            fault.status = TextOf(f, "status");
            fault.frames =
                static_cast<int>(std::clamp<std::int64_t>(IntOf(f, "frames"), 0, 1'000'000'000));
            fault.seconds = std::max(0.0, FloatOf(f, "seconds"));
            const bool named = !fault.op.empty() || fault.kind == Fault::Kind::Delay;
            if (named && fault.count > 0) faults.push_back(std::move(fault));
        }
    replyDelay =
        static_cast<int>(std::clamp<std::int64_t>(IntOf(plan, "replyDelay"), 0, 1'000'000'000));
}

EmbeddedService::Impl::Planned EmbeddedService::Impl::PlannedFaults(const Request& req) {
    Planned plan;
    if (faults.empty()) return plan;
    std::string table;
    if (req.args.is_object()) {
        table = TextOf(req.args, "table");
        if (table.empty() && req.args.contains("steps") && req.args["steps"].is_array())
            for (const auto& s : req.args["steps"])
                if (TextOf(s, "table") != "") {
                    table = TextOf(s, "table");
                    break;
                }
    }
    bool changed = false;
    bool taken[3] = {false, false, false};
    for (auto it = faults.begin(); it != faults.end();) {
        const auto k = static_cast<std::size_t>(it->kind);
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
        if (--it->count <= 0)
            it = faults.erase(it);
        else
            ++it;
    }
    // A call that fails is not also lost.
    if (plan.failure) plan.lose = false;
    if (changed) SaveFaults();
    return plan;
}

void EmbeddedService::FailNext(const std::string& op, int count, const std::string& status,
                               const std::string& table) {
    std::lock_guard lock(impl_->mutex);
    if (count <= 0) return;
    Impl& d = *impl_;
    d.Steer([&] {
        Fault f;
        f.kind = Fault::Kind::Fail;
        f.op = op;
        f.table = table;
        f.count = count;
        f.status = status;
        d.faults.push_back(std::move(f));
        d.SaveFaults();
    });
}

void EmbeddedService::LoseNext(const std::string& op, int count, const std::string& table) {
    std::lock_guard lock(impl_->mutex);
    if (count <= 0) return;
    Impl& d = *impl_;
    d.Steer([&] {
        Fault f;
        f.kind = Fault::Kind::Lose;
        f.op = op;
        f.table = table;
        f.count = count;
        d.faults.push_back(std::move(f));
        d.SaveFaults();
    });
}

void EmbeddedService::DelayNext(int count, int frames, double seconds, const std::string& op,
                                const std::string& table) {
    std::lock_guard lock(impl_->mutex);
    if (count <= 0 || (frames <= 0 && !(seconds > 0))) return;
    Impl& d = *impl_;
    d.Steer([&] {
        Fault f;
        f.kind = Fault::Kind::Delay;
        f.op = op;
        f.table = table;
        f.count = count;
        f.frames = std::max(0, frames);
        f.seconds = seconds > 0 ? seconds : 0;
        d.faults.push_back(std::move(f));
        d.SaveFaults();
    });
}

void EmbeddedService::SetReplyDelay(int frames) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    d.Steer([&] {
        d.replyDelay = std::max(0, frames);
        d.SaveFaults();
    });
}

void EmbeddedService::ClearDelays() {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    d.Steer([&] {
        auto& f = d.faults;
        f.erase(std::remove_if(f.begin(), f.end(),
                               [](const Fault& x) { return x.kind == Fault::Kind::Delay; }),
                f.end());
        d.replyDelay = 0;
        d.SaveFaults();
    });
}

int EmbeddedService::ReplyDelay() const {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    if (d.store->Shared()) d.Steer([] {});
    return d.replyDelay;
}

void EmbeddedService::ClearFaults() {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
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
        switch (f.kind) {
            case Fault::Kind::Fail:
                out += "fail next " + std::to_string(f.count) + " " + f.op + on + " with " +
                       f.status + "\n";
                break;
            case Fault::Kind::Lose:
                out += "lose the reply of the next " + std::to_string(f.count) + " " + f.op + on +
                       "\n";
                break;
            case Fault::Kind::Delay: {
                out += "hold back the next " + std::to_string(f.count) + " " +
                       (f.op.empty() ? std::string("replies") : f.op) + " by ";
                if (f.frames > 0) out += std::to_string(f.frames) + " frames";
                if (f.frames > 0 && f.seconds > 0) out += " and ";
                if (f.seconds > 0) out += Json(f.seconds).dump() + " seconds";
                out += "\n";
                break;
            }
        }
    }
    out += "reply delay " + std::to_string(impl_->replyDelay) + " frames\n";
    return out;
}

}  // namespace backend
