#pragma once
// What the loading writes beside its mirror: repairs of older rows, the premium pass, the time
// band, the member totals, the rank points and the daily reset (which the home scene's watcher
// shares). Each plan is computed from a reply and the clock, then applied by its caller: local
// keys as store writes, service writes as one update or one transaction.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/DailyResetRules.h"
#include "game/MirrorRows.h"
#include "game/PopularityRules.h"
#include "platform/backend.h"
#include "platform/culture.h"

namespace resets {

Moment ToMoment(const culture::DateTime& t);
culture::DateTime ToDateTime(Moment t);

// Today's stamp (05:00 of now's date, morning designator), tomorrow's stamp, a moment stamp.
std::string TodayStamp(const culture::DateTime& now);
std::string TomorrowStamp(const culture::DateTime& now);
std::string MomentStamp(const culture::DateTime& t);

struct ProducerPlan {
    StoreWrites local;
    nlohmann::json writeBack = nlohmann::json::object();  // one update of the producer row
    std::optional<culture::DateTime> mailExpiry;          // the daily premium mail goes out
};
// The ranking score is no part of it: the member totals' write carries the score of their totals.
ProducerPlan PlanProducer(const ReplyRow& row, const culture::DateTime& now);

// Item_HairTr_S = 0 for a row without it; none for a complete row.
std::optional<nlohmann::json> PlanResource(const ReplyRow& row);

struct ContentPlan {
    StoreWrites local;                        // "LoginTimeData"
    std::optional<nlohmann::json> writeBack;  // exactly the missing columns, when any
};
ContentPlan PlanContent(const ReplyRow& row, const culture::DateTime& now);

struct WritePlan {
    StoreWrites local;
    std::vector<backend::WriteStep> steps;  // one transaction
};

struct MemberContext {
    std::vector<CharacterChartRow> chart;  // `CharacterInform`
    PerMember albumPoints{};
    PerMember gradeBonus{};
    int32_t fandomLv = 0;
    int32_t centerCh = 0;
    culture::DateTime deviceToday;  // the device's date (for an absent GiftNextTime)
    std::string playUserIndate;     // the producer row, whose "PopularRankPoint" the totals set
};
// The members' rows and, in the same transaction, the ranking score: the sum of the totals just
// computed, never of an earlier session's.
WritePlan PlanMemberTotals(const std::vector<ReplyRow>& rows, const MemberContext& ctx);
std::vector<CharacterChartRow> CharacterChartRows(const backend::Chart* chart);

// Rank points: the first row's key and one update with the five "RankTotalPoint" values.
struct RankPlan {
    StoreWrites local;
    std::vector<backend::WriteStep> steps;
};
RankPlan PlanRankPoints(const std::vector<ReplyRow>& rows, const PerMember& rankTotals);

// The daily reset of quests, concert counts and refill counters, with the next turn stamped on
// the producer row ("QuestResetTime") and the content row ("ConcertTime", "ChargingResetTime").
struct DailyResetInput {
    std::vector<ReplyRow> questRows;
    std::vector<std::string> dailyQuestIds;  // `MissionQuestInform` rows of QuestType "Daily"
    std::array<int32_t, 3> concertCounts{2, 2, 2};
    std::string playUserIndate;  // producer row key
    std::string contentIndate;   // content row key
    culture::DateTime now;
};
struct DailyResetPlan : WritePlan {
    std::string nextStamp;  // "yyyy/MM/dd 05:00:00" of the first 05:00 after now
};
DailyResetPlan PlanDailyReset(const DailyResetInput& in);
std::vector<std::string> DailyQuestIds(const backend::Chart* missionQuestInform);

// "PremiumMax" of the `ContentTime` row of a content type, 0 when absent or unreadable.
int32_t ChartInt(const backend::Chart* chart, const std::string& keyColumn, const std::string& key,
                 const std::string& column);

}  // namespace resets
