/*
 * Turns reply rows, charts and a clock value into plans: local store writes and service updates
 * that the caller carries out. Cells are read through small lookups that return an optional or a
 * default, times become a Moment for day arithmetic and a DateTime again for formatting, and the
 * gathered inputs go to the rule functions (DecidePremium, ComputeMemberTotals, RankingScore). The
 * transaction steps address a row by its inDate, so an empty key leaves that step out while local
 * writes already planned stay. No state is kept between calls.
 */
#include "game/LoadingResetPlans.h"

namespace resets {

using Json = nlohmann::json;

namespace {
// Null stands for a column the row lacks, so ChartText and ChartNumber can tell it from an empty
// cell. Use the pointer only while the chart row is alive.
const std::string* ChartCell(const backend::ChartRow& row, const std::string& column) {
    return row.Has(column) ? &row.Get(column) : nullptr;
}
}  // namespace

// The milliseconds are added apart from the whole seconds, and ToDateTime splits them off again,
// so a round trip keeps them.
Moment ToMoment(const culture::DateTime& t) {
    return MakeMoment(t.year, t.month, t.day, t.hour, t.minute, t.second) +
           std::chrono::milliseconds{t.millisecond};
}

culture::DateTime ToDateTime(Moment t) {
    const Civil c = ToCivil(t);
    culture::DateTime d;
    d.year = c.year;
    d.month = c.month;
    d.day = c.day;
    d.hour = c.hour;
    d.minute = c.minute;
    d.second = c.second;
    // Floor, not truncation, keeps the remainder at 0 or above: one millisecond before the epoch
    // gives 999, not -1.
    const auto ms = t - std::chrono::floor<std::chrono::seconds>(t);
    d.millisecond = static_cast<int>(ms.count());
    return d;
}

std::string TodayStamp(const culture::DateTime& now) {
    // Formatted from 05:00 itself, so the designator is the morning's whatever the hour of now.
    return culture::FormatResetStamp(ToDateTime(TurnOfDay(ToMoment(now))));
}

// Adding a day to the moment rolls over month and year ends: 31 January gives 1 February. The date
// always moves, so 03:00 on the 10th gives the 11th, where the daily reset's NextTurnAfter gives
// the 10th.
std::string TomorrowStamp(const culture::DateTime& now) {
    return culture::FormatDay0500(ToDateTime(ToMoment(now) + std::chrono::days{1}));
}

std::string MomentStamp(const culture::DateTime& t) { return culture::FormatStamp(t); }

namespace {

const ReplyCell* Cell(const ReplyRow& row, const std::string& column) {
    auto it = row.find(column);
    return it == row.end() ? nullptr : &it->second;
}

// An absent column and an empty one both read as "", so a caller to whom the difference matters
// asks row.contains first.
std::string Text(const ReplyRow& row, const std::string& column) {
    const ReplyCell* c = Cell(row, column);
    return c ? c->text : std::string{};
}

std::optional<int32_t> Int(const ReplyRow& row, const std::string& column) {
    const ReplyCell* c = Cell(row, column);
    if (!c) return std::nullopt;
    return loading::ParseStoredInt(c->text);
}

// Absent and unreadable dates both come back empty; PlanProducer therefore passes hasLastDay
// separately.
std::optional<Moment> Stamp(const ReplyRow& row, const std::string& column) {
    const ReplyCell* c = Cell(row, column);
    if (!c) return std::nullopt;
    const auto d = culture::ParseDate(c->text);
    if (!d) return std::nullopt;
    return ToMoment(*d);
}

// Presence decides, not content: a column that exists with empty text is left as it is.
void FillMissing(const ReplyRow& row, Json& out, const std::string& column, Json value) {
    if (!row.contains(column)) out[column] = std::move(value);
}

}  // namespace

ProducerPlan PlanProducer(const ReplyRow& row, const culture::DateTime& now) {
    ProducerPlan plan;
    const std::string today = TodayStamp(now);
    const Moment t = ToMoment(now);

    FillMissing(row, plan.writeBack, "PremiumActive", "N");
    FillMissing(row, plan.writeBack, "PremiumAcquire", today);
    FillMissing(row, plan.writeBack, "PremiumLastDay", today);
    for (const char* c : {"PassGrowthFree", "PassGrowthPay", "PassCostumeFree", "PassCostumePay"})
        FillMissing(row, plan.writeBack, c, 1);
    FillMissing(row, plan.writeBack, "RankGiftCheck", 0);
    FillMissing(row, plan.writeBack, "RankGiftResetTime", TomorrowStamp(now));

    PremiumInput in;
    // Tells DecidePremium whether the column exists at all, since an empty lastDay may also mean a
    // date that could not be parsed.
    in.hasLastDay = row.contains("PremiumLastDay");
    in.active = row.contains("PremiumActive") ? Text(row, "PremiumActive") : "N";
    in.lastDay = Stamp(row, "PremiumLastDay");
    in.acquire = Stamp(row, "PremiumAcquire");
    in.now = t;
    in.t05 = TurnOfDay(t);
    const PremiumDecision d = DecidePremium(in);
    // The row and the local key change together, so the store does not go on showing an active
    // pass after the row says "N".
    if (d.endPass) {
        plan.writeBack["PremiumActive"] = "N";
        plan.local.push_back(StoreWrite::Text("PremiumActive", "N"));
    }
    if (d.sendMail) plan.mailExpiry = ToDateTime(d.mailExpiry);
    return plan;
}

std::optional<Json> PlanResource(const ReplyRow& row) {
    if (row.contains("Item_HairTr_S")) return std::nullopt;
    return Json{{"Item_HairTr_S", 0}};
}

ContentPlan PlanContent(const ReplyRow& row, const culture::DateTime& now) {
    ContentPlan plan;
    // The band follows the hour of now and is written on every call, even for a complete row.
    plan.local.push_back(StoreWrite::Text("LoginTimeData", std::string(LoginTimeBand(now.hour))));
    Json missing = Json::object();
    FillMissing(row, missing, "ConcertCount3", 2);
    for (const char* c : {"SchCount", "TrainingChargingCount", "TaskChargingCount",
                          "FandomChargingCount", "CoinChargingCount", "ActionChargingCount"})
        FillMissing(row, missing, c, 0);
    FillMissing(row, missing, "ChargingResetTime", TomorrowStamp(now));
    // An empty object would be a pointless update, so a complete row leaves writeBack unset.
    if (!missing.empty()) plan.writeBack = std::move(missing);
    return plan;
}

std::vector<CharacterChartRow> CharacterChartRows(const backend::Chart* chart) {
    std::vector<CharacterChartRow> out;
    if (!chart) return out;
    for (std::size_t i = 0; i < chart->rows.size(); ++i) {
        const auto& r = chart->rows[i];
        CharacterChartRow c;
        // Until its ID is known, a row is named by its position counted from 1; the two numbers
        // below are then looked up under the ID itself.
        c.characterId = loading::ChartText(chart->name, std::to_string(i + 1), "CharacterID",
                                           ChartCell(r, "CharacterID"));
        c.growth = loading::ChartNumber(chart->name, c.characterId, "Growth_Value",
                                        ChartCell(r, "Growth_Value"));
        c.base = loading::ChartNumber(chart->name, c.characterId, "Base_Value",
                                      ChartCell(r, "Base_Value"));
        out.push_back(std::move(c));
    }
    return out;
}

WritePlan PlanMemberTotals(const std::vector<ReplyRow>& rows, const MemberContext& ctx) {
    WritePlan plan;
    // Starts at zero, so a member without a row adds 0 to the ranking score.
    PerMember ranked{};
    // 05:00 on the day after the device's date, whatever the hour: both 02:00 and 23:00 on 10
    // March give 11 March 05:00.
    const std::string giftNext = culture::FormatResetStamp(
        ToDateTime(TurnOfDay(ToMoment(ctx.deviceToday)) + std::chrono::days{1}));
    for (const auto& row : rows) {
        MemberInput in;
        in.chId = Text(row, "ChID");
        in.chLv = Int(row, "ChLv").value_or(0);
        // An absent and an unreadable grade are treated alike: hasGradePercent is false and the 0
        // beside it is only a filler.
        const auto grade = Int(row, "GradePercent");
        in.hasGradePercent = grade.has_value();
        in.gradePercent = grade.value_or(0);
        const MemberTotals t = ComputeMemberTotals(in, ctx.chart, ctx.albumPoints, ctx.gradeBonus,
                                                   ctx.fandomLv, ctx.centerCh);
        // The range check guards the array index. A row outside 1..5 still gets its local keys but
        // stays out of the score, and of two rows for one member the later counts.
        if (t.member >= 1 && t.member <= 5) ranked[std::size_t(t.member - 1)] = t.totalWithGrade;
        plan.local.push_back(StoreWrite::Int("GrowthValue" + in.chId, t.growth));
        plan.local.push_back(StoreWrite::Int("ChTotalPopularity" + in.chId, t.total));
        plan.local.push_back(StoreWrite::Int("ChTotalUpPopularity" + in.chId, t.totalWithGrade));
        plan.local.push_back(StoreWrite::Int("GradePercent" + in.chId, t.grade));
        plan.local.push_back(StoreWrite::Int("RankTotalPoint" + in.chId, t.totalWithGrade));

        const std::string inDate = Text(row, "inDate");
        if (inDate.empty()) continue;  // no key to address the row by
        Json cols = {
            {"GradePercent", t.grade},
            {"TotalPopularity", t.total},
            {"TotalUpPopularity", t.totalWithGrade},
            {"GiftGiveCount", Int(row, "GiftGiveCount").value_or(0)},
            {"GiftNextTime", row.contains("GiftNextTime") ? Text(row, "GiftNextTime") : giftNext},
            {"MeetCount", Int(row, "MeetCount").value_or(0)}};
        plan.steps.push_back(backend::WriteStep::Update("character", inDate, std::move(cols)));
    }
    // Planned after the loop because the score needs all totals, including those of rows skipped
    // above for want of a key.
    if (!ctx.playUserIndate.empty())
        plan.steps.push_back(
            backend::WriteStep::Update("ProducerInform", ctx.playUserIndate,
                                       Json{{"PopularRankPoint", RankingScore(ranked)}}));
    return plan;
}

RankPlan PlanRankPoints(const std::vector<ReplyRow>& rows, const PerMember& rankTotals) {
    RankPlan plan;
    if (rows.empty()) return plan;
    const std::string inDate = Text(rows.front(), "inDate");
    if (inDate.empty()) return plan;
    // rankTotals is indexed by member number minus one, so the order of these columns must not
    // change.
    Json cols = {{"MidraPopuPoint", rankTotals[0]},
                 {"TovelPopuPoint", rankTotals[1]},
                 {"PeyraPopuPoint", rankTotals[2]},
                 {"OskuPopuPoint", rankTotals[3]},
                 {"LavoPopuPoint", rankTotals[4]}};
    plan.steps.push_back(
        backend::WriteStep::Update("CharacterRankInform", inDate, std::move(cols)));
    return plan;
}

std::vector<std::string> DailyQuestIds(const backend::Chart* chart) {
    std::vector<std::string> ids;
    if (!chart) return ids;
    for (std::size_t i = 0; i < chart->rows.size(); ++i) {
        const auto& r = chart->rows[i];
        if (r.Get("QuestType") != "Daily") continue;
        std::string id = loading::ChartText(chart->name, std::to_string(i + 1), "QuestID",
                                            ChartCell(r, "QuestID"));
        if (!id.empty()) ids.push_back(std::move(id));
    }
    return ids;
}

DailyResetPlan PlanDailyReset(const DailyResetInput& in) {
    DailyResetPlan plan;
    // The first 05:00 still ahead: at 03:00 on the 10th that is the 10th, at 14:00 it is the 11th.
    // This one stamp goes into every reset time below, so they cannot drift apart.
    plan.nextStamp = culture::FormatDay0500(ToDateTime(NextTurnAfter(ToMoment(in.now))));
    auto& local = plan.local;

    for (const auto& id : in.dailyQuestIds) {
        // There is no break after a match, so several rows with the same QuestID are each reset.
        for (const auto& row : in.questRows) {
            if (Text(row, "QuestID") != id) continue;
            const ReplyCell* count = Cell(row, "QuestCount");
            // Only the exact text "0" skips the row; a row without a QuestCount is reset like one
            // with progress.
            if (count && count->text == "0") continue;
            const std::string inDate = Text(row, "inDate");
            local.push_back(StoreWrite::Int("QuestCount" + id, 0));
            local.push_back(StoreWrite::Text("QuestComplete" + id, "1"));
            local.push_back(StoreWrite::Int("QuestRepeatCount" + id, 1));
            local.push_back(StoreWrite::Text("QuestIndate" + id, inDate));
            if (!inDate.empty())
                plan.steps.push_back(backend::WriteStep::Update(
                    "QuestList", inDate,
                    Json{{"QuestComplete", 1}, {"QuestCount", 0}, {"QuestRepeatCount", 1}}));
        }
    }

    // Collects every column of the content row so that they go out as one update, while the
    // matching local writes are queued alongside.
    Json content = Json::object();
    static const char* const concert[] = {"ConcertCount1", "ConcertCount2", "ConcertCount3"};
    for (int i = 0; i < 3; ++i) {
        content[concert[i]] = in.concertCounts[i];
        local.push_back(StoreWrite::Int(concert[i], in.concertCounts[i]));
    }
    for (const char* c : {"TrainingChargingCount", "TaskChargingCount", "FandomChargingCount",
                          "CoinChargingCount", "ActionChargingCount"}) {
        content[c] = 0;
        local.push_back(StoreWrite::Int(c, 0));
    }
    content["ConcertTime"] = plan.nextStamp;
    content["ChargingResetTime"] = plan.nextStamp;
    local.push_back(StoreWrite::Text("ChargingResetTime", plan.nextStamp));
    local.push_back(StoreWrite::Text("QuestResetTime", plan.nextStamp));
    if (!in.contentIndate.empty())
        plan.steps.push_back(
            backend::WriteStep::Update("ContentInform", in.contentIndate, std::move(content)));
    if (!in.playUserIndate.empty())
        plan.steps.push_back(backend::WriteStep::Update("ProducerInform", in.playUserIndate,
                                                        Json{{"QuestResetTime", plan.nextStamp}}));
    return plan;
}

int32_t ChartInt(const backend::Chart* chart, const std::string& keyColumn, const std::string& key,
                 const std::string& column) {
    if (!chart) return 0;
    // The first row with the key decides, even when its cell is missing.
    for (const auto& r : chart->rows)
        if (r.Get(keyColumn) == key)
            return loading::ChartNumber(chart->name, key, column, ChartCell(r, column));
    loading::ChartNumber(chart->name, key, column, nullptr);
    return 0;
}

}  // namespace resets
