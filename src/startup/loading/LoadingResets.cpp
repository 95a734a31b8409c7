/*
 * Brings the player's loaded rows up to date during loading: producer, resources, content, member
 * totals, daily quests, rank points and the collection book. In most steps a plan function works
 * out the changes, the local ones are applied at once and the rest is sent to the service. Some
 * writes are sent without regard to their reply; the others let loading go on only from their
 * reply. A failed one goes through FailWrite under a key, and the methods that take a held write
 * send it again unchanged.
 */
#include "startup/loading/LoadingResets.h"

#include "game/LoadingResetPlans.h"
#include "game/SharedKeys.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "startup/loading/LoadingKeys.h"
#include "startup/loading/Mirror.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CSVReader.h"

using backend::Json;

namespace {

// For writes whose failure neither stops the loading nor leads to a retry.
void Ignore(const backend::Reply&) {}

resets::PerMember StoredPerMember(const std::string& prefix) {
    resets::PerMember v{};
    // Members count from 1 and the array from 0: with the prefix "ChPer", the value of "ChPer3"
    // lands at index 2.
    for (int n = 1; n <= 5; ++n) v[n - 1] = engine::Store().GetInt(prefix + std::to_string(n));
    return v;
}

// The logged count repeats the mail's Count of 100; a change to one needs the other. A lost log
// row is ignored.
void AuditGem(backend::Owner owner, const char* action) {
    backend::Current().InsertLog(
        owner, "BuyInform", Json{{"Action", action}, {"Target", "Gem"}, {"Count", "100"}}, Ignore);
}

}  // namespace

namespace loading {
std::unique_ptr<LoadingHooks> MakeLoadingResets(LodingState& state, NetworkReconnectManager& net) {
    return std::make_unique<LoadingResets>(state, net);
}
}  // namespace loading

void LoadingResets::Fail(const backend::Reply& reply, const std::string& key) {
    retry::Fail(&net_, reply, key, 1);
}

void LoadingResets::FailWrite(const backend::Reply& reply, const std::string& key,
                              const backend::Write& write) {
    // After a Busy reply the write is not held; only the reply and the key go on to the retry.
    if (!reply.Is(backend::ReplyKind::Busy)) net_.HoldWrite(write);
    Fail(reply, key);
}

void LoadingResets::Producer(const ReplyRow& row, const culture::DateTime& now) {
    const resets::ProducerPlan plan = resets::PlanProducer(row, now);
    loading::ApplyStoreWrites(plan.local);
    if (!plan.writeBack.empty())
        backend::Current().Update(state_.Life(), "ProducerInform", keys::PlayUserIndate.Get(),
                                  plan.writeBack, Ignore);
    // Set only when the plan calls for a premium mail. The null argument means there is no earlier
    // write to repeat, so a new mail is built.
    if (plan.mailExpiry) PremiumPostSet(*plan.mailExpiry, nullptr);
}

void LoadingResets::PremiumPostSet(const culture::DateTime& utcTime, const backend::Write* held) {
    // At most one mail is under way, and after a success this object sends no other. A failed send
    // clears the first flag only, so a retry gets through.
    if (mailInFlight_ || mailDone_) return;
    const std::string expiry = resets::MomentStamp(utcTime);
    if (held) {
        // The mail a failed run sent: the same write again, so it arrives at most once.
        SendPremiumMail(*held, expiry);
        return;
    }
    // Logged for a newly built mail only; a resend has returned above.
    AuditGem(state_.Life(), "Send");

    const backend::Reply timeReply = backend::Current().GetServerTimeSync();
    const std::optional<culture::DateTime> now = loading::ServerTimeOf(timeReply);
    if (!now) {
        // No write exists yet that could be held, so the expiry is stored to keep it for a later
        // attempt.
        keys::UtcTime.Set(expiry);
        Fail(timeReply, "PremiumPostSet");
        return;
    }
    const std::string dayKey = resets::MomentStamp(*now);
    // The mail and the moment it was sent are one write: never gems without the stamp.
    std::vector<backend::WriteStep> steps = {
        backend::WriteStep::Insert("PostInform", Json{{"TitleData", "일일 다이아 지급"},
                                                      {"ItemID", "Gem"},
                                                      {"ItemTime", expiry},
                                                      {"Content", "월정액 보상"},
                                                      {"Count", 100}}),
        backend::WriteStep::Update("ProducerInform", keys::PlayUserIndate.Get(),
                                   Json{{"PremiumAcquire", dayKey}}),
    };
    SendPremiumMail(backend::Write::Transaction(steps), expiry);
}

void LoadingResets::SendPremiumMail(backend::Write write, std::string expiry) {
    // Set before the send, so a second call made while the reply is pending returns at the guard.
    mailInFlight_ = true;
    backend::Current().Send(state_.Life(), write,
                            [this, write, expiry](const backend::Reply& reply) {
                                // Cleared on every reply, or a failed mail could never be sent
                                // again.
                                mailInFlight_ = false;
                                if (reply.IsSuccess()) {
                                    mailDone_ = true;
                                    retry::ResetConnectCount();
                                    AuditGem(state_.Life(), "Get");
                                    return;
                                }
                                // The same split as in FailWrite: a Busy reply neither stores the
                                // expiry nor holds the write.
                                if (!reply.Is(backend::ReplyKind::Busy)) keys::UtcTime.Set(expiry);
                                FailWrite(reply, "PremiumPostSet", write);
                            });
}

// Writes the acquire stamp alone, without a mail. With a held write, dayKey does not change what
// is sent; it is only what gets stored under DayKey if the send fails again.
void LoadingResets::PremiumAcquireCheck(const std::string& dayKey, const backend::Write* held) {
    const backend::Write write =
        held ? *held
             : backend::Write::Update("ProducerInform", keys::PlayUserIndate.Get(),
                                      Json{{"PremiumAcquire", dayKey}});
    backend::Current().Send(state_.Life(), write, [this, dayKey, write](const backend::Reply& r) {
        if (r.IsSuccess()) {
            retry::ResetConnectCount();
            return;
        }
        if (!r.Is(backend::ReplyKind::Busy)) keys::DayKey.Set(dayKey);
        FailWrite(r, "PremiumAcquireCheck", write);
    });
}

void LoadingResets::Resource(const ReplyRow& row) {
    // An empty plan means the row needs no change, and nothing is sent.
    if (auto cols = resets::PlanResource(row))
        backend::Current().Update(state_.Life(), "ResourceInform", keys::ResourceIndate.Get(),
                                  *cols, Ignore);
}

void LoadingResets::Content(const ReplyRow& row, const culture::DateTime& now) {
    const resets::ContentPlan plan = resets::PlanContent(row, now);
    // The local store is updated without waiting for the service, whose reply is ignored here.
    loading::ApplyStoreWrites(plan.local);
    if (plan.writeBack)
        backend::Current().Update(state_.Life(), "ContentInform", keys::ContentIndate.Get(),
                                  *plan.writeBack, Ignore);
}

// Gathers what the totals depend on (chart, album points, grade bonus, fandom level, centre
// member, date), lets the plan compute them, and calls next once they are stored.
void LoadingResets::Character(const std::vector<ReplyRow>& rows, std::function<void()> next) {
    resets::MemberContext ctx;
    ctx.chart = resets::CharacterChartRows(backend::Current().GetChart("CharacterInform"));
    for (int n = 1; n <= 5; ++n) ctx.albumPoints[n - 1] = state_.ChPopular(n);
    ctx.gradeBonus = StoredPerMember("ChPer");
    ctx.fandomLv = keys::FandomLv.Get();
    ctx.centerCh = keys::CenterCh.Get();
    // This date comes from the device's local clock, unlike the server time the quest reset is
    // given.
    const engine::LocalDateTime d = engine::Time().DeviceLocalNow();
    ctx.deviceToday = culture::DateTime{d.year, d.month, d.day, d.hour, d.minute, d.second, 0};
    ctx.playUserIndate = keys::PlayUserIndate.Get();
    const resets::WritePlan plan = resets::PlanMemberTotals(rows, ctx);
    loading::ApplyStoreWrites(plan.local);
    // With nothing to write there is no reply to wait for, so loading goes on at once.
    if (plan.steps.empty()) return next();
    SendAndGoOn(backend::Write::Transaction(plan.steps), "LodingCharacterTotals", std::move(next));
}

void LoadingResets::ResendHeld(const std::string& key, const backend::Write& held,
                               std::function<void()> next) {
    SendAndGoOn(held, key, std::move(next));
}

void LoadingResets::SendAndGoOn(backend::Write write, std::string key, std::function<void()> next) {
    backend::Current().Send(state_.Life(), write,
                            [this, write, key, next = std::move(next)](const backend::Reply& r) {
                                if (r.IsSuccess()) {
                                    retry::ClearRetryCount(key);
                                    next();
                                    return;
                                }
                                engine::Log("loading: ", key, " failed: ", r.Describe());
                                FailWrite(r, key, write);
                            });
}

// Returns false when no reset is due, and then again is not called. True means a reset was sent
// and again runs later, from its reply, so the caller must not go on with the rows it passed in.
bool LoadingResets::QuestReset(const std::vector<ReplyRow>& rows, const culture::DateTime& now,
                               std::function<void()> again) {
    const auto stored = culture::ParseDate(keys::QuestResetTime.Get());
    std::optional<resets::Moment> resetAt;
    if (stored) resetAt = resets::ToMoment(*stored);
    if (!resets::DailyResetDue(resets::ToMoment(now), resetAt)) return false;

    // All three concerts get the same count here, chosen by the premium state alone.
    const int c = resets::LoadingConcertCount(keys::PremiumActive.Get() == "Y");
    resets::DailyResetInput in = loading::StoredDailyResetInput(rows, now);
    in.concertCounts = {c, c, c};
    const resets::DailyResetPlan plan = resets::PlanDailyReset(in);
    loading::ApplyStoreWrites(plan.local);
    SendQuestReset(backend::Write::Transaction(plan.steps), std::move(again));
    return true;
}

void LoadingResets::ResendQuestReset(const backend::Write& held, std::function<void()> again) {
    SendQuestReset(held, std::move(again));
}

void LoadingResets::SendQuestReset(backend::Write write, std::function<void()> again) {
    // The quest list is read again only once the reset's writes have answered, so the re-read
    // never brings the counts from before the reset back. A reset that did not land is sent again
    // by the quest read's retry, as it was.
    backend::Current().Send(
        state_.Life(), write, [this, write, again = std::move(again)](const backend::Reply& r) {
            // Only a write that may not have landed is sent again; one the
            // service refused would be refused again.
            const bool resend =
                r.Lost() || r.Is(backend::ReplyKind::Busy) || r.Is(backend::ReplyKind::Failure);
            // A success and a final refusal both go on to the re-read. An Unauthorized reply, for
            // example, is none of the three kinds above, so it is logged and again runs; a lost
            // one is held and again waits.
            if (r.IsSuccess() || !resend) {
                if (!r.IsSuccess()) engine::Log("daily reset refused: ", r.Describe());
                again();
                return;
            }
            engine::Log("daily reset write failed: ", r.Describe());
            FailWrite(r, "LodingQuestCor", write);
        });
}

// Has to run after Character, because it takes the points from the local store and would otherwise
// send those of an earlier loading.
void LoadingResets::CharacterRank(const std::vector<ReplyRow>& rows, std::function<void()> next) {
    // The points the member totals of this loading made.
    const resets::RankPlan plan = resets::PlanRankPoints(rows, StoredPerMember("RankTotalPointCh"));
    if (plan.steps.empty()) return next();
    SendAndGoOn(backend::Write::Transaction(plan.steps), "LodingCharacterRankSet", std::move(next));
}

void LoadingResets::CollCor() {
    backend::Current().GetRows(state_.Life(), "CollectionInform", [this](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            Fail(r, "LodingCollCor");
            return;
        }
        CollectionSetting(r);
    });
}

void LoadingResets::CollectionSetting(const backend::Reply& reply) {
    std::string error;
    const auto rows = loading::ParseReplyRows(reply.GetBody(), &error);
    // Rows that cannot be parsed end the path without a retry; the stored collection stays as it
    // was.
    if (!rows) {
        engine::Log("collection rows refused: ", error);
        return;
    }
    if (rows->empty()) {
        // One filling and one re-read at most: an empty table or failing inserts end the path.
        if (collectionFilled_) {
            engine::Log("collection book still empty after filling; going on");
            return;
        }
        // Set before the inserts, so the CollCor call below cannot lead to a second filling.
        collectionFilled_ = true;
        const CSVTable table =
            CSVReader::Parse(engine::LoadText("TableList/DT_Collection").value_or(""));
        for (std::size_t i = 0; i < table.size(); ++i) {
            const std::string id = table[i].Text("CollectionID");
            // Chart rows are named from 1, so index 0 is looked up as "1". A missing column is
            // passed as null, and a row whose ID comes back empty gets no insert.
            if (loading::ChartText("TableList/DT_Collection", std::to_string(i + 1), "CollectionID",
                                   table[i].Has("CollectionID") ? &id : nullptr)
                    .empty())
                continue;
            // Synchronous, so all inserts have been answered before CollCor reads the table again.
            // A failed one is not retried; its row is just absent from that read.
            backend::Current().InsertSync("CollectionInform",
                                          Json{{"CollID", id}, {"CollComplete", 0}});
        }
        CollCor();
        return;
    }
    // All or nothing: one refused row set leaves the local collection untouched.
    const MirrorResult m = loading::MirrorCollection(*rows);
    if (!m.ok) {
        engine::Log("collection rows refused: ", m.error);
        return;
    }
    loading::ApplyStoreWrites(m.writes);
}
