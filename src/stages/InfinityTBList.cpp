/*
 * Fills the infinity stage list by joining the stage table with the player's server rows, and
 * draws its cells. TableIni reads the table and requests the rows; the reply goes through Collect,
 * which updates the local store and builds collected_, and LoadData then hands that list to the
 * table view. UpdateContent draws one entry and keeps its stage ID and unlock number, which
 * Stage5View uses when the cell is tapped.
 */
#include "stages/InfinityTBList.h"

#include <algorithm>
#include <cmath>

#include "game/SharedKeys.h"
#include "stages/AlbumStageManager.h"
#include "stages/StageKeys.h"
#include "stages/StageRules.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/UiKit.h"

namespace {
// The table reader types the text "Infinity" as the float infinity.
bool IsInfinityRow(const CSVRow& row) {
    const CSVValue& v = row["Stage_Difficulty"];
    // Negative infinity does not count as an infinity row.
    if (v.IsFloat()) return std::isinf(v.AsFloat()) && v.AsFloat() > 0;
    return v.AsText() == "Infinity";
}
}  // namespace

void InfinityTBList::RegisterRetries(NetworkReconnectManager& net) {
    // The name and number repeat those TableIni passes to retry::Fail; change them together.
    net.Register("InfinityTableIni", 2, [this] { TableIni(); });
}

float InfinityTBList::CellHeightAtIndex(int) { return 444; }

void InfinityTBList::TableIni() {
    keys::ChStageNum.Set(0);
    stageTable_ = CSVReader::Read("TableList/DT_AlbumStage");
    // Collect only appends, so without this a second run would list the stages twice. A failed
    // request returns before LoadData, so tableData keeps its earlier content.
    collected_.clear();
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "InfinityStage", [this](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            retry::Fail(netReconnectManager, r, "InfinityTableIni", 2);
            return;
        }
        retry::ResetConnectCount();
        Collect(r);
        LoadData();
    });
}

void InfinityTBList::Collect(const backend::Reply& reply) {
    engine::LocalStore& store = engine::Store();
    std::vector<std::string> withRow;
    for (const backend::Json& row : reply.Rows()) {
        const std::string id = backend::TextOf(row, "IfStageID");
        if (id.empty()) continue;
        withRow.push_back(id);
        // Server numbers are 64-bit and the store takes int: 3000000000 becomes 2147483647 instead
        // of wrapping.
        auto clamp = [](std::int64_t v) {
            return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
        };
        keys::IfStageIndate(id).Set(backend::InDateOf(row));
        keys::IfStageCount(id).Set(clamp(backend::IntOf(row, "IfStageCount")));
        keys::IfStageState(id).Set(clamp(backend::IntOf(row, "IfStageState")));
        keys::IfStageStateCount(id).Set(clamp(backend::IntOf(row, "IfStageStateCount")));
    }
    // The table decides which cells exist and in what order; a server row without an infinity row
    // in the table is stored but gets no cell.
    for (const CSVRow& row : stageTable_) {
        if (!IsInfinityRow(row)) continue;
        const std::string id = row.Text("Stage_ID");
        // A stage the player has no row for starts from nothing, whatever an earlier read left.
        if (std::find(withRow.begin(), withRow.end(), id) == withRow.end()) {
            keys::IfStageIndate(id).Delete();
            for (const char* k : {"IfStageCount", "IfStageState", "IfStageStateCount"})
                store.SetInt(k + id, 0);
        }
        InfinityData d;
        d.stageIDKey = id;
        d.stageNameKey = row.Text("Stage_Text");
        d.backImgKey = row.Text("IfStage_Resource");
        // Read back from the store, which by now holds either the reply's value or the 0 written
        // above.
        d.stageStepKey = keys::IfStageCount(id).Get();
        d.starCountKey = keys::IfStageStateCount(id).Get();
        d.starProgressKey = keys::IfStageState(id).Get();
        d.maxGaugeKey1 = row.Int("MaxGauge_Point_1");
        d.maxGaugeKey2 = row.Int("MaxGauge_Point_2");
        d.maxGaugeKey3 = row.Int("MaxGauge_Point_3");
        d.maxGaugeKey4 = row.Int("MaxGauge_Point_4");
        d.maxGaugeKey5 = row.Int("MaxGauge_Point_5");
        d.unlockKey = row.Int("Stage_Unlock");
        // Multiplied in 64 bits before clamping, so a large loop count cannot overflow. A growth
        // of 50 after 3 loops gives 150.
        const std::int64_t growth =
            static_cast<std::int64_t>(row.Int("MaxGauge_IfGrowth")) * d.stageStepKey;
        d.maxGaugeGrowthKey =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(growth, INT32_MIN, INT32_MAX));
        d.maxStackKey = row.Int("MaxGauge_Stack");
        collected_.push_back(std::move(d));
    }
}

void InfinityTBList::LoadData() {
    tableData = collected_;
    UpdateContents();
}

void InfinityView::UpdateContent(InfinityData d) {
    if (stageTable && lockTx)
        if (const CSVRow* row =
                CSVReader::Find(*stageTable, "Stage_ID", std::to_string(d.unlockKey)))
            lockTx->text = row->Text("Stage_Text") + "스테이지 완료 후 가능합니다.";
    if (loopTx) loopTx->text = std::to_string(d.stageStepKey);
    if (backImg) backImg->sprite = d.backImgKey;
    // A count of 3 lights stars 0 to 2; 0 or less lights none, and 5 or more lights all five.
    for (int j = 0; j < 5; ++j) ui::SetActive(stars[j], j < d.starCountKey);
    // maxGaugeGrowthKey already holds growth x loops: one loop of it.
    const auto g =
        stages::GaugeOf({double(d.maxGaugeKey1), double(d.maxGaugeKey2), double(d.maxGaugeKey3),
                         double(d.maxGaugeKey4), double(d.maxGaugeKey5)},
                        double(d.maxGaugeGrowthKey), 1, double(d.starProgressKey));
    // With five sizes of 100 and a stored growth of 150 the last threshold is 650, so 325 points
    // fill half the bar.
    if (gaugeImg) gaugeImg->fillAmount = g.fill;
    ui::SetActive(lockObj, keys::StageUnlockID.Get() < d.unlockKey);
    stageID = d.stageIDKey;
    unlock = d.unlockKey;
    // Recycled cells are named after the stage they show, so a finger finds each one.
    Object().SetName("InfinityCell" + d.stageIDKey);
}

void InfinityView::Stage5View() {
    // Opens exactly when the lock is hidden.
    if (keys::StageUnlockID.Get() < unlock) return;
    // Set before the call, so the flag is already 1 while AlbumStageManager::Stage5View runs.
    keys::InfinityCheck.Set(1);
    if (albumStageManager) albumStageManager->Stage5View(stageID);
}
