#pragma once
// The settlement of one stage run as a pure function: from the kind of run, the stage's chart row,
// the rows read and the hand-over points it gives the whole outcome (steps, new state, advance,
// drops, coins, spend) and the one transaction that writes it. No service, no store: the run
// manager reads, calls this, sends the write and mirrors the keys once it has succeeded.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"

namespace stages {

enum class RunKind { Normal, Infinity, Concert };

// The columns of an `AlbumStageInform` row the run reads (cells that are not numbers read 0).
struct StageRow {
    std::string id;
    std::int32_t idNum = 0;
    std::int32_t unlock = 0;
    std::string card;
    std::int32_t count = 0;  // "Stage_Count"
    std::string difficulty;
    std::int32_t cost = 0;
    std::array<std::int32_t, 5> gauge{};
    std::int32_t growth = 0;
    std::array<std::string, 2> item;
    std::array<std::int32_t, 2> prob{}, itemMin{}, itemMax{};
    std::int32_t coinMin = 0, coinMax = 0;
};
StageRow StageRowOf(const backend::ChartRow& row);
std::vector<StageRow> StageRowsOf(const backend::Chart& chart);
const StageRow* FindStage(const std::vector<StageRow>& rows, const std::string& id);

// The draws of a settlement, in their order.
class SettleRng {
  public:
    virtual ~SettleRng() = default;
    // An integer from lo to hi, both included (lo <= hi).
    virtual std::int32_t Between(std::int32_t lo, std::int32_t hi) = 0;
};

struct SettleInput {
    RunKind kind = RunKind::Normal;
    StageRow stage;                        // the run's stage
    const std::vector<StageRow>* chart{};  // for the successor and the infinity row it opens
    std::int32_t points = 0;               // "StageTotalPoint"
    std::int32_t actionPoints = 0;         // as read
    std::int32_t cap = 0;                  // the action points' cap
    std::int32_t stageState = 0, stageStateCount = 0;  // normal: `ContentInform`
    bool hasInfinityRow = false;                       // infinity: the stage's `InfinityStage` row
    std::int32_t ifState = 0, ifCount = 0, ifStateCount = 0;
    std::int32_t concertCount = 0;  // concert: the concert's count as read
    // Infinity stages whose `InfinityStage` row exists already (a clear opens no second one).
    std::vector<std::string> infinityRows;
};

struct Drop {
    std::string id;
    bool dropped = false;
    std::int32_t amount = 0;
};

struct Advance {
    std::int32_t lastStageId = 0, unlockId = 0, lastStageCount = 0, storyCount = 0;
    std::string card;
    bool full = false;  // moved to the successor (else settled as a last stage)
};

struct SettleOutcome {
    bool refused = false;      // too few action points or no concert left: nothing settled or spent
    std::int32_t reached = 0;  // D: steps reached after the run (concert: by its points)
    std::int32_t newSteps = 0;               // N
    std::int32_t state = 0, stateCount = 0;  // written stage (or loop) state
    std::int32_t loops = 0;                  // infinity: completed loops after the run
    bool loopComplete = false;
    std::int32_t actionPoints = 0;  // after the spend (concert: unchanged)
    bool leavesCap = false;
    std::optional<Advance> advance;  // normal: the fifth step was reached
    std::string openedInfinity;      // the infinity stage the clear opens ("" none)
    std::string concertColumn;       // concert: the count column
    std::int32_t concertCount = 0;   // concert: after the run
    std::array<Drop, 2> drops;
    std::int32_t coin = 0;
    bool rewarded = false;  // drops and coins are paid
    // One item in both slots: its merged gain (the second slot then carries none).
    bool merged = false;
};

SettleOutcome Settle(const SettleInput& in, SettleRng& rng);

// The settlement's rewards as (reward ID, amount) in slot order, equal IDs merged, zeros left out.
std::vector<std::pair<std::string, std::int32_t>> RewardsOf(const SettleOutcome& o);

// The local keys the result and the map read, as the settlement leaves them after its write.
struct KeyValue {
    std::string key;
    std::int32_t number = 0;
    std::string text;
    bool isText = false;
};
std::vector<KeyValue> ResultKeys(const SettleInput& in, const SettleOutcome& o);

// Row ids the transaction writes on.
struct SettleRows {
    std::string content;   // `ContentInform`
    std::string infinity;  // the stage's `InfinityStage` row ("" none yet)
    std::string nowStamp;  // server time, for "ActionPointTime"
};
// The transaction's steps without the rewards (the grant helper appends those): the stage state
// with the advance, the spend under its condition, the infinity row, the concert count.
std::vector<backend::WriteStep> SettleSteps(const SettleInput& in, const SettleOutcome& o,
                                            const SettleRows& rows);

std::int32_t SaturatingAdd(std::int64_t a, std::int64_t b);

}  // namespace stages
