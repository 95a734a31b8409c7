/*
 * Gives a gift to the current member, from the preview of its gain to the costume it may unlock.
 * EndDragSet makes the checks and computes the new favor, ReadGiftRow finds the stored gift,
 * SendGive puts the changes into one write, and GiveAnswered applies the result to the shared keys
 * and the view. give_ holds the give under way, blocks a second one, and keeps its write for a
 * re-send. SendOtherGive uses the same slot for steps built elsewhere. The costume unlock follows
 * an accepted give and has its own held write.
 */
#include "gifts/MainGiftDraggable.h"

#include <algorithm>
#include <cmath>

#include "game/CharacterView.h"
#include "game/RewardGrant.h"
#include "game/SharedKeys.h"
#include "game/rooms/QuestServices.h"
#include "gifts/GiftCharts.h"
#include "gifts/GiftKeys.h"
#include "gifts/GiftTBList.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CSVReader.h"
#include "ui/DBListManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;

using gifts::CellInt;
using gifts::ChartOf;
using gifts::GiftRow;
float CellFloat(const std::string& text) { return CSVValue::FromField(text).AsFloat(); }

double Two(double v) { return culture::RoundHalfEven(v, 2); }
float Fill(double v) { return std::clamp(static_cast<float>(v), 0.0f, 1.0f); }

std::string Decimal(double v) {
    std::string s = std::to_string(Two(v));
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

double MemberExp(int member) {
    return CSVValue::FromField(keys::ChFavorExpCh(std::to_string(member)).Get()).AsFloat();
}

int FavorCap() {
    // Without the chart the cap is 0, so EndDragSet stops for any level from 0 up.
    if (const backend::Chart* chart = ChartOf("LvMaxList"); chart && !chart->rows.empty())
        return CellInt(chart->rows.front().Get("FavorableMaxLv"));
    return 0;
}

}  // namespace

void MainGiftDraggable::RegisterRetries(NetworkReconnectManager& retry) {
    // A give re-sends the write it holds: its steps read nothing back from the store.
    retry.Register("GiftDeleteSet", 3, [this] { ResendGive(); });
    retry.Register("GiftUpdateSet", 3, [this] { ResendGive(); });
    retry.Register("GiftCountUpdate", 3, [this] { GiftCountUpdate(); });
    retry.Register("GiftGradeBonus", 3, {}, [this](const RetryArgs& a) {
        // GradeBonus has already raised the local numbers, so running it again would add the bonus
        // twice. Only its held write is sent again.
        if (const backend::Write* held = a.HeldWrite()) {
            SendGradeBonus(*held);
            return;
        }
        engine::Log("gift: no grade bonus left to send");
    });
    retry.Register("CostumeLockSet", 3, [this] { CostumeLockSet(); });
}

// ---- Previews ----------------------------------------------------------------------------------

void MainGiftDraggable::GiftSelecting(const GiftView& cell) {
    // Both this flag and GiftSelKey have to be set before LoadData: the flag makes BuildList stop
    // before the default preview, and the key moves the marker to this gift.
    keys::GiftChoisCheck.Set(1);
    ui::SetActive(selectedGift, true);
    keys::GiftSelKey.Set(cell.giftKeyData);
    if (panel) panel->LoadData();
    if (giftNameTx) giftNameTx->text = cell.giftNameData;

    const int member = keys::CurrentCharacter.Get();
    const std::string column = gifts::BonusColumn(member);
    const double maxExp = keys::FavorMaxExp.Get();
    double gain = 0;
    int factor = 0;
    bool found = false;
    if (const backend::ChartRow* row = GiftRow(cell.giftKeyData)) {
        found = true;
        gain = CellFloat(row->Get("Favorable_Exp"));
        factor = column.empty() ? 0 : CellInt(row->Get(column));
        keys::GiftGradeKey.Set(row->Get("Gift_Grade"));
        keys::ChValueKey.Set(column);
    }
    keys::SpeechType.Set("GiveGift");
    keys::SpeechActionType.Set(!found || factor < 2 ? "Button_1" : "Button_2");
    favorUpExp_ = gifts::PreviewGain(gain, cell.giftPointUp);
    if (favorUpTx) favorUpTx->text = Decimal(favorUpExp_) + "xp";
    const double exp = MemberExp(member);
    const double fill = maxExp > 0 ? Two(exp / maxExp) : 0;
    if (favorBar) favorBar->fillAmount = Fill(fill);
    if (favorPercentTx) favorPercentTx->text = Decimal(fill * 100) + "%";
    // The ease still running is dropped first, so that two tasks don't move the same bar. With 40
    // points, a gain of 30 and a size of 200, the new one heads for 0.35.
    ease_.Reset();
    ease_ = StartTask(EaseBackBar(maxExp > 0 ? Two((exp + favorUpExp_) / maxExp) : 0));
}

engine::Task MainGiftDraggable::EaseBackBar(double target) {
    co_await engine::NextFrame{};
    double t = 0;
    const double from = favorBackBar ? favorBackBar->fillAmount : 0;
    while (true) {
        co_await engine::NextFrame{};
        t += engine::Time().DeltaTime();
        const double k = std::clamp(t, 0.0, 1.0);
        // Smoothstep, slow at both ends. At t = 0.25 the weight is 0.15625, so a move from 0.2 to
        // 0.6 stands at 0.2625.
        const double w = 3 * k * k - 2 * k * k * k;
        if (favorBackBar) favorBackBar->fillAmount = Fill(from + (target - from) * w);
        // Tested after the fill is set: k is capped at 1 by then, so the last pass leaves the bar
        // on the target.
        if (t >= 1) break;
    }
}

void MainGiftDraggable::DefaultGiftSelecting(int giftNum, const std::string& giftKeyData,
                                             const std::string& giftNameData, int giftPointUp) {
    // A giftNum of -1 stands for no gift, so no chart row is looked up and the base gain stays 0.
    double gain = 0;
    if (giftNum != -1)
        if (const backend::ChartRow* row = GiftRow(giftKeyData))
            gain = CellFloat(row->Get("Favorable_Exp"));
    favorUpExp_ = gifts::PreviewGain(gain, giftPointUp);
    ui::SetActive(selectedGift, true);
    if (giftNameTx) giftNameTx->text = giftNameData;
    if (favorUpTx) favorUpTx->text = Decimal(favorUpExp_) + "xp";
    const double maxExp = keys::FavorMaxExp.Get();
    const int member = keys::CurrentCharacter.Get();
    if (favorBackBar)
        favorBackBar->fillAmount =
            Fill(maxExp > 0 ? Two((MemberExp(member) + favorUpExp_) / maxExp) : 0);
}

// ---- Giving ------------------------------------------------------------------------------------

void MainGiftDraggable::EndEffect() {
    if (engine::SceneObject* e = effect_.Get()) e->Destroy();
    effect_.Reset();
}

void MainGiftDraggable::GiftGiveBu() {
    // EndDragCheck works as a latch: while it is set, another press does nothing. EndDragSet
    // clears it when there is no gift or the day's limit is reached.
    if (keys::EndDragCheck.Get() != 0) return;
    keys::EndDragCheck.Set(1);
    EndDragSet();
}

void MainGiftDraggable::EndDragSet() {
    if (keys::GiftTotalCount.Get() <= 0) {
        keys::EndDragCheck.Delete();
        return;
    }
    if (keys::ChGiveCount.Get() >= keys::GiveMaxCount.Get()) {
        if (panel) panel->MessageSet();
        keys::EndDragCheck.Delete();
        return;
    }
    // A second give would overwrite the write that is kept for a re-send.
    if (give_) {
        engine::Log("gift: a give is still on its way, the drop gives nothing");
        return;
    }
    const int n = keys::CurrentCharacter.Get();
    const std::string m = std::to_string(n);
    // After a confirm this method runs a second time, and the effect made by the first pass has to
    // go before a new one is made.
    EndEffect();
    if (engine::SceneObject* e = ui::MakePopup(effectPref, popupParent)) effect_ = e;
    keys::FavorLvUpCheck.Delete();
    ui::SetActive(favorGroup, false);
    if (favorBackBar) favorBackBar->fillAmount = 0;
    if (conditionIcon) {
        const int step = keys::PowerStepCh(m).Get();
        engine::Image* image = conditionIcon->Get<engine::Image>();
        if ((step == 1 || step == 2) && image)
            image->sprite = step == 1 ? "ScheduleMap/Icon_Schedule_Condition_2"
                                      : "ScheduleMap/Icon_Schedule_Condition_3";
        conditionIcon->SetActive(step == 1 || step == 2);
    }

    const std::string giftKey = keys::GiftSelKey.Get();
    std::string costume;
    std::int64_t gain = 0;
    if (const backend::ChartRow* row = GiftRow(giftKey)) {
        costume = row->Get("Unlock_Costume_ID");
        const std::string column = gifts::BonusColumn(n);
        gain = gifts::FavorGain(CellInt(row->Get("Favorable_Exp")),
                                column.empty() ? 0 : CellInt(row->Get(column)));
        const std::string group = row->Get("Gift_Group");
        if (group == "1" || group == "2" || group == "3")
            keys::SpeechActionType.Set("Button_" + group);
    }
    // The cap comes first: a member at the cap neither spends the gift nor opens the popup.
    const int level = CellInt(keys::ChFavorLvCh(m).Get());
    if (level >= FavorCap()) return;

    // Read and deleted at once, so a confirm counts for a single give and the next one asks again.
    const int unlockCheck = keys::UnlockCheck.Get();
    keys::UnlockCheck.Delete();
    bool unlock = false;
    if (costume.size() >= 2) {
        // CostumeLock holds Y once the member has unlocked the costume, so the popup asks about a
        // gift whose costume is already unlocked. Nothing is spent on this path; PopUpConfirm
        // starts over from the checks.
        if (unlockCheck == 0 && keys::CostumeLock(m + costume).Get() == "Y") {
            popup_ = ui::MakePopup(confirmPref, popupParent);
            if (engine::SceneObject* p = popup_.Get()) {
                const char* ids[] = {"ConfirmPopUp_Common_Title_Text", "System_MSS_12",
                                     "ConfirmPopUp_Common_BtnCancle_Text",
                                     "ConfirmPopUp_Common_BtnOK_Text"};
                for (int i = 0; i < 4; ++i)
                    if (auto text = TextLookup::Read(ids[i])) ui::SetNthText(p, i, *text);
                ui::AddNthButtonAction(p, 0, [this] { PopUpCancel(); });
                ui::AddNthButtonAction(p, 1, [this] { PopUpCancel(); });
                ui::AddNthButtonAction(p, 2, [this] { PopUpConfirm(); });
            }
            return;
        }
        keys::CostumeIDKey.Set(costume);
        unlock = true;
    }

    const std::string exp = keys::ChFavorExpCh(m).Get();
    keys::TempChFavorLvCh(m).Set(keys::ChFavorLvCh(m).Get());
    keys::TempChFavorExpCh(m).Set(exp);
    if (gain == 0) gain = gifts::FavorGain(0, 0);
    keys::FavorUpExp.Set(int(gain));

    Give g;
    g.member = n;
    g.giftKey = giftKey;
    g.defaultGift = giftKey == "DefaultGift";
    g.unlock = unlock;
    g.favor = gifts::FavorCurve(ChartOf("LevelGrowth"), level, CellInt(exp), gain);
    keys::GiftSelKey.Delete();
    // DefaultGift has no stored row to spend, so it skips the row read and leaves the total alone.
    if (g.defaultGift) {
        give_ = std::move(g);
        SendGive();
        return;
    }
    // Lowered before the answer is known. If the gift's row is not found or the give is refused,
    // LoadData sets the total from the stored rows again.
    keys::GiftTotalCount.Set(keys::GiftTotalCount.Get() - 1);
    ReadGiftRow(std::move(g));
}

void MainGiftDraggable::ReadGiftRow(Give g) {
    if (!backend::HasCurrent()) return;
    // Filled before the read, so that a drop in the meantime finds a give under way.
    give_ = std::move(g);
    backend::Current().GetRows(Life(), "GiftList", 100, [this](const backend::Reply& r) {
        // An answer is dropped when the give is gone or already has its write, as building it
        // again would make a second write for one gift.
        if (!give_ || !give_->write.operationId.empty()) return;
        if (!r.IsSuccess()) {
            // the gift is not spent; the panel shows what the service holds
            engine::Log("gift: the gift rows could not be read, nothing was given");
            give_.reset();
            EndEffect();
            ui::SetActive(favorGroup, true);
            if (panel) panel->LoadData();
            return;
        }
        retry::ClearRetryCount("GiftTBListLoadData");
        for (const Json& row : r.Rows()) {
            if (backend::TextOf(row, "GiftID") != give_->giftKey) continue;
            give_->rowKey = backend::InDateOf(row);
            // Used to choose the retry key and to fill the log; the write itself subtracts 1 from
            // whatever the store holds.
            give_->newCount = ui::Saturate(backend::IntOf(row, "GiftCount") - 1);
            break;
        }
        if (give_->rowKey.empty()) {
            engine::Log("gift: no row of the gift, nothing was given");
            give_.reset();
            EndEffect();
            ui::SetActive(favorGroup, true);
            if (panel) panel->LoadData();
            return;
        }
        SendGive();
    });
}

void MainGiftDraggable::SendGive() {
    Give& g = *give_;
    // Needs give_ to be set. The write is built once: a re-send finds an operation id and sends
    // the same write, and a give from SendOtherGive arrives with its own.
    if (g.write.operationId.empty()) {
        const std::string memberKey = keys::ChIndateCh(std::to_string(g.member)).Get();
        const int limit = keys::GiveMaxCount.Get();
        // One write: the day's count (below the limit), the favor and the gift itself.
        std::vector<WriteStep> steps;
        // This step has to stay first, because GiveAnswered takes a refusal starting with "step
        // 1:" for the daily limit. With a limit of 5, a stored count of 4 passes and 5 is refused.
        steps.push_back(WriteStep::Add("character", memberKey, Json{{"GiftGiveCount", 1}})
                            .IfBelow("GiftGiveCount", limit));
        steps.push_back(
            WriteStep::Update("character", memberKey,
                              Json{{"ChFavorLv", g.favor.level}, {"ChFavorExp", g.favor.exp}}));
        if (!g.defaultGift) {
            // A count of 3 becomes 2; a count of 1 becomes 0 and the row is deleted. With no gift
            // left the whole write is refused.
            steps.push_back(WriteStep::Add("GiftList", g.rowKey, Json{{"GiftCount", -1}})
                                .IfAtLeast("GiftCount", 1)
                                .DeleteAtZero("GiftCount"));
            // the day's total of gifts given rises with the gift, never without it
            steps.push_back(WriteStep::Add("ContentInform", keys::ContentIndate.Get(),
                                           Json{{"GiftGiveCount", 1}}));
            g.reports = {{"Main_Gift", 1}, {"Daily_Mission_04", 1}};
        }
        for (int i = 0; i < g.favor.levelUps; ++i)
            g.reports.push_back({gifts::FavorQuestKey(g.member), 1});
        // The quest progress goes into the same write, so a refused give moves no quest.
        if (quests)
            for (WriteStep& q : quests->ReportSteps(g.reports)) steps.push_back(std::move(q));
        g.write = backend::Write::Transaction(steps);
    }
    const backend::Write write = g.write;
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
        // A late answer to an earlier write must not settle the give that now holds the slot.
        if (!give_ || give_->write.operationId != write.operationId) return;
        GiveAnswered(r);
    });
}

void MainGiftDraggable::GiveAnswered(const backend::Reply& r) {
    Give& g = *give_;
    const char* key = g.newCount <= 0 ? "GiftDeleteSet" : "GiftUpdateSet";
    // done is set only for a give from SendOtherGive, so it also tells whose give this is.
    if (g.done && r.Is(backend::ReplyKind::Refused)) {
        const auto refused = g.refused;
        give_.reset();
        if (refused) refused();
        return;
    }
    if (g.done && r.IsSuccess()) {
        retry::ClearRetryCount(key);
        // g lives inside give_, so the callback is copied out before the reset. The slot is empty
        // when it runs, which lets it start another give.
        const auto done = g.done;
        give_.reset();
        done();
        return;
    }
    if (r.Is(backend::ReplyKind::Refused)) {
        // refused whole: nothing was spent or raised
        const bool limit = r.GetMessage().rfind("step 1:", 0) == 0;
        give_.reset();
        EndEffect();
        ui::SetActive(favorGroup, true);
        if (limit && panel) panel->MessageSet();
        keys::EndDragCheck.Delete();
        if (panel) panel->LoadData();
        return;
    }
    if (!r.IsSuccess()) {
        // give_ is kept here, so ResendGive can send the same write again.
        retry::Fail(net, r, key, 3);
        return;
    }
    retry::ClearRetryCount(key);
    const Give done = g;
    give_.reset();
    const std::string m = std::to_string(done.member);
    keys::ChFavorLvCh(m).Set(std::to_string(done.favor.level));
    keys::ChFavorExpCh(m).Set(std::to_string(done.favor.exp));
    keys::ChGiveCount.Set(keys::ChGiveCount.Get() + 1);
    if (done.favor.need > 0) keys::FavorMaxExp.Set(float(done.favor.need));
    if (favorBar) favorBar->fillAmount = done.favor.fill;
    if (favorPercentTx) favorPercentTx->text = Decimal(double(done.favor.fill) * 100) + "%";
    if (favorLvTx) favorLvTx->text = "Lv." + std::to_string(done.favor.level);
    if (done.favor.levelUps > 0) keys::FavorLvUpCheck.Set(1);
    if (!done.defaultGift) keys::GiftGiveCount.Set(keys::GiftGiveCount.Get() + 1);
    if (quests) quests->ReportsApplied(done.reports);
    EndEffect();
    if (done.defaultGift) return;
    Json audit{{"Action", "Delete"}, {"Target", done.newCount <= 0 ? done.giftKey : done.rowKey}};
    if (done.newCount > 0) audit["Count"] = done.newCount;
    backend::Current().InsertLog(backend::NoOwner, "GiftList", audit, [](const backend::Reply&) {});
    GiftReset();
    // Waits for the accepted give, so a refused one unlocks nothing. CostumeLockSet takes the
    // costume from CostumeIDKey, which EndDragSet filled.
    if (done.unlock) CostumeLockSet();
}

void MainGiftDraggable::SendOtherGive(std::vector<backend::WriteStep> steps,
                                      const std::string& rowKey, int newCount,
                                      const std::string& giftKey, std::function<void()> refused,
                                      std::function<void()> done) {
    if (give_) {
        engine::Log("gift: a give is still on its way, the drop gives nothing");
        if (refused) refused();
        return;
    }
    if (!backend::HasCurrent()) return;
    Give g;
    // With the write filled in, SendGive skips its own steps and goes straight to sending.
    g.write = backend::Write::Transaction(steps);
    g.rowKey = rowKey;
    g.newCount = newCount;
    g.giftKey = giftKey;
    g.refused = std::move(refused);
    // An empty done is replaced, because GiveAnswered would otherwise handle this as a give made
    // by EndDragSet.
    g.done = done ? std::move(done) : [] {};
    give_ = std::move(g);
    SendGive();
}

void MainGiftDraggable::GiftReset() {
    keys::DiffTypeCheck.Set("GiftCheck");
    if (view) view->GiftLiveInformSetting();
}

void MainGiftDraggable::ResendGive() {
    // A give still waiting for its row read has no operation id yet and is not sent from here.
    if (give_ && !give_->write.operationId.empty()) {
        SendGive();
        return;
    }
    engine::Log("gift: no give waits to be sent again");
}

void MainGiftDraggable::GiftCountUpdate() {
    // The day's total goes with its gift: what waits is the give itself.
    ResendGive();
}

// ---- The confirm popup -------------------------------------------------------------------------

void MainGiftDraggable::PopUpCancel() {
    if (engine::SceneObject* p = popup_.Get()) p->Destroy();
    popup_.Reset();
    if (sounds) sounds->SoundCheck("CancelPopUp");
    ui::SetActive(favorGroup, true);
}

void MainGiftDraggable::PopUpConfirm() {
    if (engine::SceneObject* p = popup_.Get()) p->Destroy();
    popup_.Reset();
    if (sounds) sounds->SoundCheck("ConfirmPopUp");
    // Has to be set before EndDragSet, which would otherwise open the same popup again.
    keys::UnlockCheck.Set(1);
    EndDragSet();
}

void MainGiftDraggable::Update() {
    if (popup_.Get() && ui::BackOrBackspacePressed()) PopUpCancel();
}

// ---- Costume unlock ----------------------------------------------------------------------------

void MainGiftDraggable::CostumeLockSet() {
    if (!backend::HasCurrent()) return;
    // The method works in two passes: the first reads the costume rows and, when there is a lock
    // to open, fills unlockWrite_ and calls itself; the second sends it. A failed send leaves
    // unlockWrite_ in place, so a retry goes straight to the second pass.
    if (unlockWrite_) {
        // an unlock already sent: the same write again
        const backend::Write write = *unlockWrite_;
        backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
            if (!unlockWrite_ || unlockWrite_->operationId != write.operationId) return;
            if (retry::Failed(net, r, "CostumeLockSet", 3)) return;
            unlockWrite_.reset();
            const int n = keys::CurrentCharacter.Get();
            const std::string id = keys::CostumeIDKey.Get();
            keys::CostumeLock(std::to_string(n) + id).Set("Y");
            if (quests) quests->QuestUpdateSet("Achieve_CostumeCheck");
        });
        return;
    }
    backend::Current().GetRows(Life(), "UserCostumeList", 100, [this](const backend::Reply& r) {
        if (retry::Failed(net, r, "CostumeLockSet", 3)) return;
        const std::string id = keys::CostumeIDKey.Get();
        const int n = keys::CurrentCharacter.Get();
        const std::string m = std::to_string(n);
        const CSVTable costumes = CSVReader::Read("TableList/DT_CharacterCostume");
        const CSVRow* data = CSVReader::Find(costumes, "CostumeID", id);
        const std::string part = data ? data->Text("Part") : std::string();
        const std::string grade = data ? data->Text("Costume_Grade") : std::string();
        for (const Json& row : r.Rows()) {
            if (backend::TextOf(row, "CostumeID") != id) continue;
            // Only a Body costume that is still locked for this member goes on. Otherwise nothing
            // is written and no bonus is added.
            if (part != "Body" || backend::TextOf(row, "ChLock" + m) != "N") return;
            unlockWrite_ = backend::Write::Update("UserCostumeList", backend::InDateOf(row),
                                                  Json{{"ChLock" + m, "Y"}});
            CostumeLockSet();
            // Placed in the first pass, so sending the unlock again doesn't add the bonus again.
            GradeBonus(n, grade);
            return;
        }
        Json columns{{"CostumeID", id}, {"Parts", part}, {"Character_ID", n}};
        // A new row opens the costume for the current member alone: for member 3, ChLock3 is Y and
        // the other four are N. Other parts get no lock columns.
        if (part == "Body")
            for (int i = 1; i <= 5; ++i) columns["ChLock" + std::to_string(i)] = i == n ? "Y" : "N";
        if (dbList)
            dbList->InsertDBManager("UserCostumeList", columns,
                                    DerivedOperationId("costume-gift", m + id));
        keys::CostumeLock(m + id).Set("Y");
        if (quests) quests->QuestUpdateSet("Achieve_CostumeCheck");
        if (panel) panel->LoadData();
        GradeBonus(n, grade);
    });
}

void MainGiftDraggable::GradeBonus(int member, const std::string& grade) {
    const int bonus = grade == "1" ? 10 : grade == "2" ? 20 : grade == "3" ? 50 : 0;
    const std::string m = std::to_string(member);
    // With a grade percent of 30, a popularity of 400 and a grade 2 costume, the percent becomes
    // 50 and the total 450. The sums are made in 64 bits and then saturated.
    const int p = ui::Saturate(std::int64_t(keys::GradePercentCh(m).Get()) + bonus);
    const int total = ui::Saturate(std::int64_t(p) + keys::ChTotalPopularityCh(m).Get());
    keys::GradePercentCh(m).Set(p);
    keys::ChTotalUpPopularityCh(m).Set(total);
    if (bonus == 0) return;
    const std::string key = keys::ChIndateCh(m).Get();
    // The write adds the bonus to the stored values instead of replacing them with the local
    // totals.
    SendGradeBonus(backend::Write::UpdateAdd(
        "character", key, Json{{"GradePercent", bonus}, {"TotalUpPopularity", bonus}}));
}

// The costume's grade bonus is kept on the service; a failure re-sends this write as it was.
void MainGiftDraggable::SendGradeBonus(backend::Write write) {
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
        // The write is handed over before Failed is called, so the retry can find it through
        // HeldWrite. A Busy answer hands nothing over.
        if (!r.IsSuccess() && !r.Is(backend::ReplyKind::Busy) && net) net->HoldWrite(write);
        retry::Failed(net, r, "GiftGradeBonus", 3);
    });
}
