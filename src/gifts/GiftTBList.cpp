/*
 * Fills the gift list for the current member from the stored rows, the charts and a local table,
 * and keeps the day's give count with its reset. LoadData starts two separate reads: one ends in
 * BuildList, which sorts the entries, draws the cells and hands the first one to the giver as the
 * default preview; the other, CountSetData, resets due rows and then shows the count. Shared keys
 * carry state between the panel, its cells and the giver, so they are set before the call that
 * reads them.
 */
#include "gifts/GiftTBList.h"

#include <algorithm>
#include <cmath>

#include "game/CharacterView.h"
#include "game/ChargeCount.h"
#include "game/DailyResetRules.h"
#include "game/FavorCurve.h"
#include "game/LoadingResetPlans.h"
#include "game/SharedKeys.h"
#include "gifts/GiftCharts.h"
#include "gifts/GiftKeys.h"
#include "gifts/MainGiftDraggable.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentTimeManager.h"
#include "ui/OptionManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;

using gifts::CellInt;
using gifts::ChartOf;

// A fraction kept to two decimals, a half going to the even digit; 0 over a size of 0.
double Two(double value, double size) {
    // The guard avoids a division by zero while no favor size is known. 45 of 120 is 0.375, a tie
    // at the third decimal, and becomes 0.38.
    return size > 0 ? culture::RoundHalfEven(value / size, 2) : 0;
}

std::string Percent(double fill) {
    // to_string writes six decimals, so 12.5 arrives as 12.500000 and the loop cuts it back. The
    // dot stops the loop, which keeps the zeros of 100.
    std::string s = std::to_string(culture::RoundHalfEven(fill * 100, 2));
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s + "%";
}

}  // namespace

namespace gifts {

std::string GradeFrame(int grade) {
    switch (grade) {
        case 0:
            return "Icon/ItemBorder/ITemBox_Common_PopUp_F";
        case 1:
            return "Icon/ItemBorder/ITemBox_Common_PopUp_B";
        case 2:
            return "Icon/ItemBorder/ITemBox_Common_PopUp_A";
        case 3:
            return "Icon/ItemBorder/ITemBox_Common_PopUp_S";
        default:
            return {};
    }
}

void SortGiftList(std::vector<GiftListData>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const GiftListData& a, const GiftListData& b) {
                         if (a.giftValue != b.giftValue) return a.giftValue > b.giftValue;
                         return a.giftGrade > b.giftGrade;
                     });
}

int DailyGiveLimit(const backend::Chart* contentTime, bool premium) {
    // A missing chart or ChGift row gives 0, and with a limit of 0 ShowLimit goes straight to the
    // countdown.
    if (!contentTime) return 0;
    for (const backend::ChartRow& row : contentTime->rows) {
        if (row.Get("ContentType") != "ChGift") continue;
        const int daily = CellInt(row.Get("DailyMax"));
        // The sum is made in 64 bits and then saturated, so two large cells can't overflow int.
        // DailyMax 3 and PremiumMax 2 give 5 with the pass and 3 without.
        return ui::Saturate(std::int64_t(daily) + (premium ? CellInt(row.Get("PremiumMax")) : 0));
    }
    return 0;
}

std::string BonusColumn(int member) {
    if (member < 1 || member > 5) return {};
    return "Character_" + std::to_string(member) + "_Value";
}

std::string NextGiftStamp(const culture::DateTime& now) {
    return culture::FormatResetStamp(
        resets::ToDateTime(resets::NextTurnAfter(resets::ToMoment(now))));
}

bool GiftResetDue(const std::string& stamp, const culture::DateTime& now) {
    const auto at = culture::ParseDate(stamp);
    // A stamp equal to now is not yet due. A row with no readable stamp counts as due, so its
    // first reset also gives it one.
    return !at || *at < now;
}

}  // namespace gifts

// ---- Cells -------------------------------------------------------------------------------------

void GiftView::UpdateContent(GiftListData record) {
    // A value of 2 shows as 200%. Below 2 the badge is hidden and its text is left as it was.
    if (bonusBadge) bonusBadge->SetActive(record.giftValue >= 2);
    if (bonusTx && record.giftValue >= 2)
        bonusTx->text = std::to_string(ui::Saturate(std::int64_t(record.giftValue) * 100)) + "%";
    // GiftNameCheck lets one cell write the name: the first one filled while the key is 0 sets it
    // to 1, and the cells after it leave the text alone.
    if (keys::GiftNameCheck.Get() == 0) {
        keys::GiftNameCheck.Set(1);
        if (nameTx) nameTx->text = record.giftName;
    }
    if (icon) icon->sprite = record.giftPath;
    ui::SetActive(selectMarker, keys::GiftSelKey.Get() == record.giftKey);
    const std::string frameSprite = gifts::GradeFrame(record.giftGrade);
    if (frame && !frameSprite.empty()) frame->sprite = frameSprite;
    if (countTx) countTx->text = std::to_string(record.giftCount);
    // GiftSelecting reads these copies when this cell is picked, so they have to follow the shown
    // record.
    giftKeyData = record.giftKey;
    giftNameData = record.giftName;
    giftNum = record.giftListNum;
    giftPointUp = record.giftValue;
}

// ---- The panel ---------------------------------------------------------------------------------

void GiftTBList::RegisterRetries(NetworkReconnectManager& retry) {
    // The names must match the keys that the reply handlers pass to Failed. A retry runs the whole
    // method again and so reads fresh rows.
    retry.Register("GiftTBListLoadData", 2, [this] { LoadData(); });
    retry.Register("GiftTBListCountSetData", 2, [this] { CountSetData(); });
}

bool GiftTBList::Failed(const backend::Reply& r, const char* key) {
    return retry::Failed(net, r, key, 2);
}

void GiftTBList::LoadData() {
    ui::SetActive(dialogueBackground, false);
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "GiftList", 100, [this](const backend::Reply& r) {
        if (Failed(r, "GiftTBListLoadData")) return;
        BuildList(r);
    });
    CountSetData();
}

void GiftTBList::BuildList(const backend::Reply& reply) {
    if (!giftDataRead_) {
        giftData_ = CSVReader::Read("TableList/DT_GiftList");
        giftDataRead_ = true;
    }
    const Json& rows = reply.Rows();
    // Counts the reply's rows, including those skipped below for lack of a chart row. EndDragSet
    // refuses to give when this is 0.
    keys::GiftTotalCount.Set(int(rows.size()));
    const int member = keys::CurrentCharacter.Get();
    const std::string column = gifts::BonusColumn(member);
    std::vector<GiftListData> entries;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string id = backend::TextOf(rows[i], "GiftID");
        const backend::ChartRow* chartRow = gifts::GiftRow(id);
        if (!chartRow) continue;
        GiftListData d;
        d.giftKey = id;
        if (const CSVRow* data = CSVReader::Find(giftData_, "GiftID", id)) {
            d.giftName = data->Text("Gift_Name_Text");
            d.giftPath = data->Text("Gift_Icon");
        }
        d.giftGrade = CellInt(chartRow->Get("Gift_Grade"));
        d.giftCount = ui::Saturate(backend::IntOf(rows[i], "GiftCount"));
        d.giftValue = column.empty() ? 0 : CellInt(chartRow->Get(column));
        // The position in the reply, not in the sorted list.
        d.giftListNum = int(i);
        entries.push_back(std::move(d));
    }
    if (!rows.empty()) {
        gifts::SortGiftList(entries);
        // Has to come before UpdateContents, as each cell compares its key with GiftSelKey to show
        // the marker. EndDragSet deletes the key for a give, so the next load picks the first
        // entry again.
        if (keys::GiftSelKey.Get().empty() && !entries.empty())
            keys::GiftSelKey.Set(entries.front().giftKey);
    }
    ui::SetActive(giftCheckObj, rows.empty());
    tableData = entries;
    UpdateContents();
    // GiftSelecting sets this flag before it reloads. It is used up here, and the return keeps the
    // default preview below from replacing the gift just picked.
    if (keys::GiftChoisCheck.Get() == 1) {
        keys::GiftChoisCheck.Delete();
        return;
    }
    keys::SpeechType.Set("GiveGift");
    keys::ChValueKey.Set(column);
    const std::string m = std::to_string(member);
    if (favorLvTx) favorLvTx->text = "Lv." + keys::ChFavorLvCh(m).Get();
    if (entries.empty()) return;
    const GiftListData& first = entries.front();
    const double exp = CSVValue::FromField(keys::ChFavorExpCh(m).Get()).AsFloat();
    const double fill = Two(exp, keys::FavorMaxExp.Get());
    if (favorBar) favorBar->fillAmount = std::clamp(float(fill), 0.0f, 1.0f);
    if (favorPercentTx) favorPercentTx->text = Percent(fill);
    keys::SpeechActionType.Set(first.giftValue > 1 ? "Button_2" : "Button_1");
    keys::GiftGradeKey.Set(std::to_string(first.giftGrade));
    if (giver)
        giver->DefaultGiftSelecting(first.giftListNum, first.giftKey, first.giftName,
                                    first.giftValue);
}

// ---- The daily count ---------------------------------------------------------------------------

void GiftTBList::CountSetData() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "character", [this](const backend::Reply& r) {
        if (Failed(r, "GiftTBListCountSetData")) return;
        const auto now = charge::ServerNow();
        if (!now) {
            engine::Log("gift panel: no server time, the give count stays as it was");
            return;
        }
        const Json rows = r.Rows();
        // Each member row whose own stamp has passed is reset, all in one write.
        const std::string stamp = gifts::NextGiftStamp(*now);
        std::vector<WriteStep> steps;
        for (const Json& row : rows) {
            const std::string key = backend::InDateOf(row);
            if (key.empty() || !gifts::GiftResetDue(backend::TextOf(row, "GiftNextTime"), *now))
                continue;
            WriteStep step = WriteStep::Update("character", key,
                                               Json{{"GiftNextTime", stamp}, {"GiftGiveCount", 0}});
            // a give or a reset that landed since the read keeps its count
            if (backend::HasColumn(row, "GiftNextTime"))
                step.IfEqual("GiftNextTime", backend::TextOf(row, "GiftNextTime"));
            steps.push_back(std::move(step));
        }
        if (steps.empty()) {
            ShowCount(rows, *now);
            return;
        }
        const backend::Write write = backend::Write::Transaction(steps);
        const culture::DateTime at = *now;
        backend::Current().Send(
            Life(), write, [this, write, rows, stamp, at](const backend::Reply& w) {
                if (w.Is(backend::ReplyKind::Refused)) {
                    engine::Log("gift panel: the daily reset met a newer row, reading again");
                    // The new read sees the stamp that won, so a row already reset elsewhere is no
                    // longer due and its count is shown.
                    CountSetData();
                    return;
                }
                if (!w.IsSuccess() && net) net->HoldWrite(write);
                if (Failed(w, "GiftTBListCountSetData")) return;
                // Patching a copy of the rows saves another read. The moment of the first read is
                // used again, so a stamp that passed while the write was under way does not count
                // as reset.
                Json updated = rows;
                for (Json& row : updated)
                    if (gifts::GiftResetDue(backend::TextOf(row, "GiftNextTime"), at)) {
                        // ShowCount reads these with the same helpers as a reply row, so they take
                        // the typed form: text under S, and the number as a string under N.
                        row["GiftNextTime"] = Json{{"S", stamp}};
                        row["GiftGiveCount"] = Json{{"N", "0"}};
                        backend::Current().InsertLog(
                            backend::NoOwner, "character",
                            Json{{"Action", "Get"}, {"Target", "GiftGiveCount"}, {"Count", 0}},
                            [](const backend::Reply&) {});
                    }
                ShowCount(updated, at);
            });
    });
}

void GiftTBList::ShowCount(const Json& rows, const culture::DateTime&) {
    const int limit =
        gifts::DailyGiveLimit(ChartOf("ContentTime"), keys::PremiumActive.Get() == "Y");
    const std::string id = "Ch" + std::to_string(keys::CurrentCharacter.Get());
    int given = 0;
    for (const Json& row : rows)
        if (backend::TextOf(row, "ChID") == id) {
            given = ui::Saturate(backend::IntOf(row, "GiftGiveCount"));
            break;
        }
    // The giver checks these two keys before it starts a give, and uses the second as the bound in
    // its write.
    keys::ChGiveCount.Set(given);
    keys::GiveMaxCount.Set(limit);
    ShowLimit(given, limit);
}

void GiftTBList::ShowLimit(int given, int limit) {
    if (given < limit) {
        // contentTime may be counting down in another text. It is stopped only when it writes to
        // this one, where it would overwrite the count.
        if (contentTime && contentTime->countTx.Get() == countTx) contentTime->CorStop();
        if (countLabelTx) countLabelTx->text = "선물 횟수:";
        if (countTx) countTx->text = std::to_string(given) + "/" + std::to_string(limit);
        return;
    }
    if (countLabelTx) countLabelTx->text = "남은 시간:";
    if (contentTime) contentTime->CountSet(countTx);
}

void GiftTBList::MessageSet() {
    if (optionManager) optionManager->HeadLineSet("System_MSS_22");
}

// ---- Member switch -----------------------------------------------------------------------------

void GiftTBList::GiftRightBu() {
    const int now = keys::CurrentCharacter.Get();
    // Members run from 1 to 5 in a ring: right of 5 is 1, and left of 1 is 5.
    SwitchMember(now >= 5 ? 1 : now + 1);
}

void GiftTBList::GiftLeftBu() {
    const int now = keys::CurrentCharacter.Get();
    SwitchMember(now <= 1 ? 5 : now - 1);
}

void GiftTBList::SwitchMember(int member) {
    keys::SpeechActionType.Set("Start");
    keys::SpeechType.Set("Main");
    // The member and its favor size go in before LoadData, because BuildList picks the bonus
    // column by the first and divides the favor points by the second.
    keys::CurrentCharacter.Set(member);
    const std::string level = keys::ChFavorLvCh(std::to_string(member)).Get();
    keys::FavorMaxExp.Set(float(gifts::FavorNeedAt(ChartOf("LevelGrowth"), level)));
    if (view) view->IniSetting();
    LoadData();
    if (view) view->CharacterChange(member);
    if (!cameraRead_) {
        cameraData_ = CSVReader::Read("TableList/DT_ContentCamera");
        cameraRead_ = true;
    }
    if (const CSVRow* row = CSVReader::Find(cameraData_, "ContentType", "PdGift"); row && camera) {
        camera->orthographicSize = row->Float("Camera_Size");
        camera->x = 0;
        camera->y = float(row->Int("Camera_Y"));
        camera->z = -10;
    }
}
