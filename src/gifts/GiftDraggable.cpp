/*
 * Previews and gives a gift to the current member, then advances that member's daily gift quests.
 * GiftSelecting must run first, since it stores the gift and the member's value column that Give
 * works with. Give computes the new level and experience from the local mirror, hands the write
 * steps to giver, and updates the mirrored level and experience only in the callback. The quest
 * rows arrive in a separate reply, which just stores them and sets a flag; Update sees the flag
 * and runs QuestStep.
 */
#include "gifts/GiftDraggable.h"

#include <algorithm>

#include "game/FavorCurve.h"
#include "game/SharedKeys.h"
#include "game/rooms/QuestServices.h"
#include "gifts/GiftCharts.h"
#include "gifts/GiftKeys.h"
#include "gifts/GiftLive2D.h"
#include "gifts/GiftTBList.h"
#include "gifts/MainGiftDraggable.h"
#include "platform/culture.h"
#include "ui/ContentNumber.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;

double Two(double v) { return culture::RoundHalfEven(v, 2); }
float Fill(double v) { return std::clamp(static_cast<float>(v), 0.0f, 1.0f); }

// The last `GiftInform` row of a gift, as this list reads it.
const backend::ChartRow* LastGiftRow(const std::string& id) {
    // No break on a match: of duplicate rows the last one wins here, while the preview in
    // GiftSelecting takes the first through GiftRow.
    const backend::ChartRow* found = nullptr;
    if (const backend::Chart* chart = gifts::ChartOf("GiftInform"))
        for (const backend::ChartRow& row : chart->rows)
            if (row.Get("GiftID") == id) found = &row;
    return found;
}

}  // namespace

void GiftDraggable::GiftSelecting() {
    if (!cell) return;
    if (giftNameTx) giftNameTx->text = cell->giftNameData;
    giftKey = cell->giftKeyData;
    valueKey = keys::ChValueKey.Get();
    // Base experience times the member's factor, such as 50 x 1.5 = 75. An unknown gift or an
    // empty value column leaves 0, which becomes 100 below.
    double gain = 0;
    if (const backend::ChartRow* row = gifts::GiftRow(giftKey))
        gain = CSVValue::FromField(row->Get("Favorable_Exp")).AsFloat() *
               (valueKey.empty() ? 0 : CSVValue::FromField(row->Get(valueKey)).AsFloat());
    favorUpExp = cell->giftNum == -1 || gain == 0 ? 100 : gain;
    if (favorUpTx) favorUpTx->text = std::to_string(ui::Saturated<int>(favorUpExp)) + "xp";
    const int m = keys::CurrentCharacter.Get();
    const double exp = CSVValue::FromField(keys::ChFavorExpCh(std::to_string(m)).Get()).AsFloat();
    const double max = keys::FavorMaxExp.Get();
    // With 30 held, 75 to gain and a maximum of 300 the bar stands at 0.35; a maximum of 0 shows
    // an empty bar.
    if (favorBackBar) favorBackBar->fillAmount = Fill(max > 0 ? Two((exp + favorUpExp) / max) : 0);
}

void GiftDraggable::Give() {
    const int m = keys::CurrentCharacter.Get();
    const std::string n = std::to_string(m);
    if (!giver || !backend::HasCurrent() || giftKey.empty()) return;
    // Marks the member for QuestStep, which learns from this flag whose quests to advance.
    keys::GiftGiveCh(n).Set(1);
    keys::GiftNameCheck.Set(0);
    backend::Current().GetRows(Life(), "QuestList", 100, [this](const backend::Reply& r) {
        if (!r.IsSuccess()) return;
        questRows_ = r.Rows();
        questReply_ = true;
    });

    const std::string level = keys::ChFavorLvCh(n).Get();
    const int exp = CSVValue::FromField(keys::ChFavorExpCh(n).Get()).AsInt();
    const backend::Chart* growth = gifts::ChartOf("LevelGrowth");
    const double need = gifts::FavorNeedAt(growth, level);
    // the bar shows the state before the gift
    const double fill = need > 0 ? Two(exp / need) : 0;
    if (favorBar) favorBar->fillAmount = Fill(fill);
    if (favorPercentTx) favorPercentTx->text = std::to_string(int(fill * 100)) + "%";
    if (favorLvTx) favorLvTx->text = level;
    std::int64_t gain = 0;
    if (const backend::ChartRow* row = LastGiftRow(giftKey))
        gain = gifts::FavorGain(gifts::CellInt(row->Get("Favorable_Exp")),
                                valueKey.empty() ? 0 : gifts::CellInt(row->Get(valueKey)));
    else
        gain = gifts::FavorGain(0, 0);
    // Worked out once, before anything is sent: the character row and the mirror both take this
    // result, as final values and not as additions.
    const gifts::FavorStep step =
        gifts::FavorCurveTwoLevels(growth, gifts::CellInt(level), exp, gain);

    const std::string memberKey = keys::ChIndateCh(n).Get();
    std::vector<WriteStep> steps{WriteStep::Update("character", memberKey,
                                                   Json{{"ChFavorLv", step.level},
                                                        {"ChFavorExp", step.exp},
                                                        {"FeverCheck", 2},
                                                        {"FeverTurnCount", 3}})};
    const std::string id = giftKey;
    // Captures copies because it may run in the GiftList reply, after Give has returned.
    auto send = [this, steps, m, step, id](std::string rowKey, int newCount) mutable {
        // The spend joins the same step list as the favour update, as an addition of -1 that asks
        // for at least 1 left. An empty row key, as for the default gift, adds no spend.
        if (!rowKey.empty())
            steps.push_back(WriteStep::Add("GiftList", rowKey, Json{{"GiftCount", -1}})
                                .IfAtLeast("GiftCount", 1)
                                .DeleteAtZero("GiftCount"));
        giver->SendOtherGive(steps, rowKey, newCount, id, nullptr, [this, m, step] {
            const std::string k = std::to_string(m);
            keys::ChFavorLvCh(k).Set(std::to_string(step.level));
            keys::ChFavorExpCh(k).Set(std::to_string(step.exp));
            // One report per level gained, so a gift that lifts two levels reports twice.
            for (int i = 0; i < step.levelUps; ++i)
                if (quests) quests->QuestUpdateSet(gifts::FavorQuestKey(m));
            if (view) view->PlayMotion();
        });
    };
    if (id == "DefaultGift") {
        send("", 0);
        return;
    }
    backend::Current().GetRows(Life(), "GiftList", 100,
                               [send, id](const backend::Reply& r) mutable {
                                   if (!r.IsSuccess()) return;
                                   std::string rowKey;
                                   int count = 0;
                                   for (const Json& row : r.Rows())
                                       if (backend::TextOf(row, "GiftID") == id) {
                                           rowKey = backend::InDateOf(row);
                                           count = int(backend::IntOf(row, "GiftCount"));
                                       }
                                   // a gift without a row spends nothing
                                   if (rowKey.empty()) return;
                                   send(rowKey, count - 1);
                               });
}

void GiftDraggable::Update() {
    if (!questReply_) return;
    // Cleared first, so one reply leads to one quest step.
    questReply_ = false;
    QuestStep();
}

void GiftDraggable::QuestStep() {
    int member = 0;
    // Takes the lowest marked member and clears its mark before the checks below, so an early
    // return does not leave it for the next reply. Other members' marks stay set.
    for (int n = 1; n <= 5; ++n)
        if (keys::GiftGiveCh(std::to_string(n)).Get() == 1) {
            keys::GiftGiveCh(std::to_string(n)).Set(0);
            member = n;
            break;
        }
    const backend::Chart* chart = gifts::ChartOf("QuestInform");
    if (!chart || !questRows_ || member == 0) return;
    for (const backend::ChartRow& q : chart->rows) {
        if (q.Get("QuestType") != "Daily" || q.Get("ConditionType") != "Gift" ||
            q.Get("ConditionID_1") != std::to_string(member))
            continue;
        const std::string questId = q.Get("QuestID");
        const int max = gifts::CellInt(q.Get("MaxCount"));
        // only a quest row that is there, with its own state
        const Json* found = nullptr;
        for (const Json& row : *questRows_)
            if (backend::TextOf(row, "QuestID") == questId) {
                found = &row;
                break;
            }
        if (!found || backend::InDateOf(*found).empty()) continue;
        int count = int(backend::IntOf(*found, "QuestCount"));
        // A row without QuestComplete reads as 1, the state that still turns to 0 when the target
        // is reached.
        int complete = int(backend::IntOf(*found, "QuestComplete", 1));
        Json columns;
        // With a target of 3, count 1 becomes 2 and only QuestCount is sent; count 2 becomes 3 and
        // QuestComplete 0 goes with it. A count already at the target sends just the 0 if the
        // state is still 1, and otherwise nothing.
        if (count < max) {
            ++count;
            columns["QuestCount"] = count;
            if (count >= max) {
                complete = 0;
                columns["QuestComplete"] = 0;
            }
        } else if (complete == 1) {
            complete = 0;
            columns["QuestComplete"] = 0;
        }
        if (!columns.empty())
            backend::Current().Send(
                backend::NoOwner,
                backend::Write::Update("QuestList", backend::InDateOf(*found), columns),
                [](const backend::Reply&) {});
        // The mirror is set without waiting for the reply, and also when nothing was sent; the
        // state is kept as text, the count as a number.
        keys::QuestComplete(questId).Set(std::to_string(complete));
        keys::QuestCount(questId).Set(count);
    }
}
