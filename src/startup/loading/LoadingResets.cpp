#include "startup/loading/LoadingResets.h"

#include "platform/backend.h"
#include "platform/engine.h"
#include "startup/loading/LoadingResetPlans.h"
#include "startup/loading/Mirror.h"
#include "ui/CSVReader.h"

using backend::Json;

namespace {

void Ignore(const backend::Reply&) {}

resets::PerMember StoredPerMember(const std::string& prefix) {
    resets::PerMember v{};
    for (int n = 1; n <= 5; ++n) v[n - 1] = engine::Store().GetInt(prefix + std::to_string(n));
    return v;
}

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
    if (reply.GetStatusCode() == "403") {
        net_.DelaySet();
        return;
    }
    engine::Store().SetText("ConnectKey", key);
    net_.ReconnectSet();
}

void LoadingResets::Producer(const ReplyRow& row, const culture::DateTime& now) {
    auto& store = engine::Store();
    const int32_t score = resets::RankingScore(StoredPerMember("ChTotalUpPopularityCh"));
    const resets::ProducerPlan plan = resets::PlanProducer(row, now, score);
    loading::ApplyStoreWrites(plan.local);
    backend::Current().Update(state_.Life(), "ProducerInform", store.GetText("PlayUserIndate"),
                              plan.writeBack, Ignore);
    if (plan.mailExpiry) PremiumPostSet(*plan.mailExpiry);
}

void LoadingResets::PremiumPostSet(const culture::DateTime& utcTime) {
    if (mailInFlight_ || mailDone_) return;
    const std::string expiry = resets::MomentStamp(utcTime);
    auto& store = engine::Store();
    AuditGem(state_.Life(), "Send");

    const backend::Reply timeReply = backend::Current().GetServerTimeSync();
    const std::optional<culture::DateTime> now = loading::ServerTimeOf(timeReply);
    if (!now) {
        store.SetText("UtcTime", expiry);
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
        backend::WriteStep::Update("ProducerInform", store.GetText("PlayUserIndate"),
                                   Json{{"PremiumAcquire", dayKey}}),
    };
    mailInFlight_ = true;
    backend::Current().TransactionWrite(state_.Life(), std::move(steps),
                                        [this, expiry](const backend::Reply& reply) {
                                            mailInFlight_ = false;
                                            if (reply.IsSuccess()) {
                                                mailDone_ = true;
                                                engine::Store().DeleteKey("ConnectCount");
                                                AuditGem(state_.Life(), "Get");
                                                return;
                                            }
                                            if (reply.GetStatusCode() != "403")
                                                engine::Store().SetText("UtcTime", expiry);
                                            Fail(reply, "PremiumPostSet");
                                        });
}

void LoadingResets::PremiumAcquireCheck(const std::string& dayKey) {
    backend::Current().Update(
        state_.Life(), "ProducerInform", engine::Store().GetText("PlayUserIndate"),
        Json{{"PremiumAcquire", dayKey}}, [this, dayKey](const backend::Reply& r) {
            if (r.IsSuccess()) {
                engine::Store().DeleteKey("ConnectCount");
                return;
            }
            if (r.GetStatusCode() != "403") engine::Store().SetText("DayKey", dayKey);
            Fail(r, "PremiumAcquireCheck");
        });
}

void LoadingResets::Resource(const ReplyRow& row) {
    if (auto cols = resets::PlanResource(row))
        backend::Current().Update(state_.Life(), "ResourceInform",
                                  engine::Store().GetText("ResourceIndate"), *cols, Ignore);
}

void LoadingResets::Content(const ReplyRow& row, const culture::DateTime& now) {
    const resets::ContentPlan plan = resets::PlanContent(row, now);
    loading::ApplyStoreWrites(plan.local);
    if (plan.writeBack)
        backend::Current().Update(state_.Life(), "ContentInform",
                                  engine::Store().GetText("ContentIndate"), *plan.writeBack,
                                  Ignore);
}

void LoadingResets::Character(const std::vector<ReplyRow>& rows) {
    auto& store = engine::Store();
    resets::MemberContext ctx;
    ctx.chart = resets::CharacterChartRows(backend::Current().GetChart("CharacterInform"));
    for (int n = 1; n <= 5; ++n) ctx.albumPoints[n - 1] = state_.ChPopular(n);
    ctx.gradeBonus = StoredPerMember("ChPer");
    ctx.fandomLv = store.GetInt("FandomLv");
    ctx.centerCh = store.GetInt("CenterCh");
    const engine::LocalDateTime d = engine::Time().DeviceLocalNow();
    ctx.deviceToday = culture::DateTime{d.year, d.month, d.day, d.hour, d.minute, d.second, 0};
    const resets::WritePlan plan = resets::PlanMemberTotals(rows, ctx);
    loading::ApplyStoreWrites(plan.local);
    if (!plan.steps.empty()) backend::Current().TransactionWrite(state_.Life(), plan.steps, Ignore);
}

bool LoadingResets::QuestReset(const std::vector<ReplyRow>& rows, const culture::DateTime& now,
                               std::function<void()> again) {
    auto& store = engine::Store();
    const auto stored = culture::ParseDate(store.GetText("QuestResetTime"));
    std::optional<resets::Moment> resetAt;
    if (stored) resetAt = resets::ToMoment(*stored);
    if (!resets::DailyResetDue(resets::ToMoment(now), resetAt)) return false;

    const int c = resets::LoadingConcertCount(store.GetText("PremiumActive") == "Y");
    resets::DailyResetInput in = loading::StoredDailyResetInput(rows, now);
    in.concertCounts = {c, c, c};
    const resets::DailyResetPlan plan = resets::PlanDailyReset(in);
    loading::ApplyStoreWrites(plan.local);
    // The quest list is read again only once the reset's writes have answered, so the re-read
    // never brings the counts from before the reset back.
    backend::Current().TransactionWrite(
        state_.Life(), plan.steps, [again = std::move(again)](const backend::Reply& r) {
            if (!r.IsSuccess()) engine::Log("daily reset write failed: ", r.Describe());
            again();
        });
    return true;
}

void LoadingResets::CharacterRank(const std::vector<ReplyRow>& rows) {
    const resets::RankPlan plan = resets::PlanRankPoints(rows, StoredPerMember("RankTotalPointCh"));
    if (!plan.steps.empty()) backend::Current().TransactionWrite(state_.Life(), plan.steps, Ignore);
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
        collectionFilled_ = true;
        const CSVTable table =
            CSVReader::Parse(engine::LoadText("TableList/DT_Collection").value_or(""));
        for (const CSVRow& row : table)
            backend::Current().InsertSync(
                "CollectionInform",
                Json{{"CollID", row.Text("CollectionID")}, {"CollComplete", 0}});
        CollCor();
        return;
    }
    const MirrorResult m = loading::MirrorCollection(*rows);
    if (!m.ok) {
        engine::Log("collection rows refused: ", m.error);
        return;
    }
    loading::ApplyStoreWrites(m.writes);
}
