/*
 * Keeps quest progress, the home banner and reward claims in step with the service's QuestList
 * rows. Reports add to a row's count; a re-read then copies the rows into local keys, marks
 * reached ones claimable and redraws the banner. ConfirmBu opens a claim in claim_, QuestCheckCor
 * reads the row again, a measuring step gathers fresh counters, and MeasureFresh builds the single
 * transaction that SendClaim submits. ClaimApplied and ReadTotals take over the result. Update
 * closes the claim once the popup is shut and the totals are in, while ClaimRefused ends it
 * without a reward. Replies come later, so handlers check claim_ first.
 */
#include "quests/QuestListManager.h"

#include <array>
#include <cstdlib>

#include "game/SharedKeys.h"
#include "game/rooms/CollectionServices.h"
#include "game/rooms/ProduceServices.h"
#include "platform/culture.h"
#include "quests/QuestKeys.h"
#include "quests/QuestTBList.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentNumber.h"
#include "ui/EffectSoundManager.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

using quests::Counters;
using quests::QuestDef;
using quests::QuestKind;

namespace {

bool Busy(const backend::Reply& r) { return r.Is(backend::ReplyKind::Busy); }
// Refused means that a condition on the write did not hold and nothing was stored. Callers treat
// it as an outcome, not as an error to retry.
bool NothingToDo(const backend::Reply& r) { return r.Is(backend::ReplyKind::Refused); }

engine::LocalStore& Store() { return engine::Store(); }

// The order is the member order: index m goes with the local keys of member m + 1.
const char* const kMemberNames[5] = {"Midra", "Tovel", "Peyra", "Osku", "Lavo"};

int TextInt(const std::string& text) { return ui::ContentNumber<int>(text).value_or(0); }

// Indexed by reward grade, 0 to 3.
const std::array<const char*, 4> kPopupFrames = {
    "Icon/ItemBorder/ITemBox_Common_PopUp_F", "Icon/ItemBorder/ITemBox_Common_PopUp_B",
    "Icon/ItemBorder/ITemBox_Common_PopUp_A", "Icon/ItemBorder/ITemBox_Common_PopUp_S"};

// The count a re-read mirrors for a row: the fandom level, a member's favor level or the row's
// own count.
int RowMeasure(const std::string& id, int rowCount) {
    // These two kinds of row ignore their stored count. For "Achieve_FavorCheck_Peyra" the loop
    // stops at m = 2 and reads the favor level of member 3.
    if (id == "Achieve_FandomCheck") return keys::FandomLv.Get();
    for (int m = 0; m < 5; ++m)
        if (id == std::string("Achieve_FavorCheck_") + kMemberNames[m])
            return TextInt(keys::ChFavorLvCh(std::to_string(m + 1)).Get());
    return rowCount;
}

std::vector<int> CardLevels(const backend::Json& rows) {
    std::vector<int> levels;
    if (!rows.is_array()) return levels;
    for (const auto& row : rows) levels.push_back(int(backend::IntOf(row, "PhotoCardLv")));
    return levels;
}

}  // namespace

// ---- Charts and counters -------------------------------------------------------------------

const std::vector<QuestDef>& QuestListManager::QuestInformData() {
    // Read on first use and then kept, because FindQuest hands out pointers into this vector;
    // filling it again would invalidate them.
    if (!questInformData_)
        questInformData_ = quests::ReadQuestChart(backend::Current().GetChart("QuestInform"));
    return *questInformData_;
}

const std::vector<QuestDef>& QuestListManager::MissionQuestData() {
    if (!missionQuestData_)
        missionQuestData_ =
            quests::ReadQuestChart(backend::Current().GetChart("MissionQuestInform"));
    return *missionQuestData_;
}

Counters QuestListManager::MirrorCounters(const std::string& questId) {
    return quests::MirrorCounters(questId);
}

// ---- Scene ---------------------------------------------------------------------------------

void QuestListManager::Start() {
    mainTexts_ = CSVReader::Read("TableList/DT_QuestList_Main");
    // A scene opened without a signed-in player has no rows to read.
    if (backend::HasCurrent() && backend::Current().IsSignedIn()) QuestSubCountReset();
}

void QuestListManager::RegisterRetry(NetworkReconnectManager& retry) {
    using T = RetryArgType;
    const std::vector<RetryArg> questArg = {{keys::questIDKey.Name(), T::Text}};
    // Builds the handler shared by the three report keys. A held write is sent again unchanged, so
    // its operation id stays the same. Without one, a new report is made from the quest id.
    auto report = [this](const char* key, int addend, bool reread) {
        return [this, key, addend, reread](const RetryArgs& a) {
            if (const backend::Write* held = a.HeldWrite()) {
                int count = keys::QuestCount(a.Text(0)).Get();
                // Uses the count remembered when the write was made, since a re-read may have
                // changed the local count in the meantime. The current local count is only the
                // fallback.
                for (const HeldReport& h : heldReports_)
                    if (h.operationId == held->operationId) count = h.count;
                SendReport(*held, a.Text(0), count, reread, key);
            } else {
                Report(a.Text(0), addend, reread, key);
            }
        };
    };
    retry.Register("MainQuestUpdateSet", 3, questArg, report("MainQuestUpdateSet", 1, false));
    retry.Register("QuestUpdateSet", 3, questArg, report("QuestUpdateSet", 1, true));
    retry.Register("QuestUpdateSet10", 3, questArg, report("QuestUpdateSet10", 10, true));
    retry.Register("QuestSubCountReset", 3, [this] { QuestSubCountReset(); });
    retry.Register("QuestListReady", 3, [this] { QuestListReady(); });
    retry.Register("QuestCheckCor", 3, {}, [this](const RetryArgs& a) {
        // A claim that has no write yet adopts the held one, so QuestCheckCor sends it instead of
        // measuring and building a second transaction.
        if (claim_ && a.HeldWrite() && !claim_->write) claim_->write = *a.HeldWrite();
        QuestCheckCor();
    });
    retry.Register("QuestPopCheckCor", 3, [this] { PopCheckCor(); });
    retry.Register("QuestCardLevelSet", 3, [this] { CardLevelSet(); });
    // The claim is one transaction: the grant steps that once were separate writes re-send it.
    for (const char* key : {"QuestResourceCor", "QuestCommonCor", "GiftRewardSetting"})
        retry.Register(key, 3, [this] { QuestCheckCor(); });
    retry.Register("AcQuestResourceCor", 3, questArg,
                   [this](const RetryArgs&) { QuestCheckCor(); });
}

void QuestListManager::Fail(const backend::Reply& reply, const std::string& key) {
    retry::Fail(netReconnectManager, reply, key, 3);
}

// ---- Reports -------------------------------------------------------------------------------

void QuestListManager::MainQuestUpdateSet(std::string questIDKey) {
    Report(questIDKey, 1, false, "MainQuestUpdateSet");
}
void QuestListManager::QuestUpdateSet(std::string questIDKey) {
    Report(questIDKey, 1, true, "QuestUpdateSet");
}
void QuestListManager::QuestUpdateSet10(std::string questIDKey) {
    Report(questIDKey, 10, true, "QuestUpdateSet10");
}

void QuestListManager::Report(const std::string& questId, int addend, bool reread,
                              const std::string& key) {
    // The row's key comes from an earlier re-read. Until one has filled it, there is no row to
    // address and the report is dropped with a log line.
    const std::string inDate = keys::QuestIndate(questId).Get();
    if (inDate.empty()) {
        engine::Log("quest: no row for \"", questId, "\", report skipped");
        return;
    }
    const int count = keys::QuestCount(questId).Get();
    // The service does the adding, so a stale local count cannot overwrite the row. The sum passed
    // along is for the log: a local 4 with an addend of 10 logs 14.
    SendReport(backend::Write::UpdateAdd("QuestList", inDate, {{"QuestCount", addend}}), questId,
               quests::AddCounts(count, addend), reread, key);
}

// Lets a caller place reports inside its own transaction. Pass the same list to ReportsApplied
// once that transaction has succeeded; both skip quests without a known row, so steps and logs
// match.
std::vector<backend::WriteStep> QuestListManager::ReportSteps(
    const std::vector<QuestReport>& reports) {
    std::vector<backend::WriteStep> steps;
    for (const QuestReport& r : reports) {
        const std::string inDate = keys::QuestIndate(r.questId).Get();
        if (inDate.empty()) {
            engine::Log("quest: no row for \"", r.questId, "\", report skipped");
            continue;
        }
        steps.push_back(backend::WriteStep::Add("QuestList", inDate, {{"QuestCount", r.addend}}));
    }
    return steps;
}

void QuestListManager::ReportsApplied(const std::vector<QuestReport>& reports) {
    bool any = false;
    for (const QuestReport& r : reports) {
        if (keys::QuestIndate(r.questId).Get().empty()) continue;
        any = true;
        const int count = quests::AddCounts(keys::QuestCount(r.questId).Get(), r.addend);
        backend::Current().InsertLog(backend::NoOwner, "QuestList",
                                     {{"Action", "Get"}, {"Target", r.questId}, {"Count", count}},
                                     [](const backend::Reply&) {});
    }
    // One re-read serves the whole list, and none is made when every report was skipped.
    if (any) QuestSubCountReset();
}

void QuestListManager::SendReport(backend::Write write, std::string questId, int count, bool reread,
                                  std::string key) {
    bool known = false;
    // A resend arrives with an operation id that is already listed, so the first remembered count
    // stays in place.
    for (const HeldReport& h : heldReports_) known = known || h.operationId == write.operationId;
    if (!known) heldReports_.push_back({write.operationId, count});
    backend::Current().Send(
        Life(), write, [this, write, questId, count, reread, key](const backend::Reply& reply) {
            if (!reply.IsSuccess()) {
                // The retry handler needs both parts: the quest id through the local key and the
                // write itself. A busy reply holds no write, so its retry makes a new report.
                if (!Busy(reply)) {
                    keys::questIDKey.Set(questId);
                    if (netReconnectManager) netReconnectManager->HoldWrite(write);
                }
                Fail(reply, key);
                return;
            }
            std::erase_if(heldReports_,
                          [&](const HeldReport& h) { return h.operationId == write.operationId; });
            retry::ClearRetryCount(key);
            backend::Current().InsertLog(backend::NoOwner, "QuestList",
                                         {{"Action", "Get"}, {"Target", questId}, {"Count", count}},
                                         [](const backend::Reply&) {});
            // Main quest reports pass false here, so their local count stays as it is until some
            // later re-read.
            if (reread) QuestSubCountReset();
        });
}

// ---- Re-reads ------------------------------------------------------------------------------

void QuestListManager::QuestSubCountReset() {
    backend::Current().GetRows(Life(), "QuestList", 100, [this](const backend::Reply& reply) {
        if (!reply.IsSuccess()) {
            Fail(reply, "QuestSubCountReset");
            return;
        }
        retry::ClearRetryCount("QuestSubCountReset");
        for (const auto& row : reply.Rows()) {
            const std::string id = backend::TextOf(row, "QuestID");
            if (id.empty()) continue;
            // The states are 1 for in progress, 0 for claimable and 2 for claimed. A row without
            // the column counts as in progress.
            std::string state = std::to_string(backend::IntOf(row, "QuestComplete", 1));
            const int tier = int(backend::IntOf(row, "QuestRepeatCount", 1));
            const int count = RowMeasure(id, int(backend::IntOf(row, "QuestCount")));
            // The target from the chart at the row's own tier: a stored one goes stale when
            // the tier rises.
            if (const QuestDef* def = quests::FindQuest(MissionQuestData(), id)) {
                const QuestKind kind = quests::KindOf(def->questType);
                const int target = quests::Target(kind, def, tier);
                Counters c = MirrorCounters(id);
                // The local count for this quest is written only further down, so the fresh value
                // has to be put in by hand before measuring.
                c.questCount = count;
                const int measured = quests::Progress(kind, *def, c);
                keys::QuestMaxCount(id).Set(target);
                // A target below 1 never marks, since a count of 0 would already reach it. With
                // target 10, a count of 12 and state "1", the row is marked and mirrored as "0".
                if (target >= 1 && measured >= target && state == "1") {
                    keys::NotiStateMainOn.Set(1);
                    Mark(id, backend::InDateOf(row), measured);
                    // The mirror turns claimable before the service has answered. If the marking
                    // is refused, QuestListReady reads the real state back.
                    state = "0";
                }
            }
            keys::QuestComplete(id).Set(state);
            keys::QuestRepeatCount(id).Set(tier);
            keys::QuestCount(id).Set(count);
            keys::QuestIndate(id).Set(backend::InDateOf(row));
        }
        // Has to follow the loop, because the banner is measured from the mirrors just written.
        QuestCountReset();
    });
}

void QuestListManager::Mark(const std::string& questId, const std::string& inDate, int count) {
    // Only a row still in progress becomes claimable: a marking that lands after a claim finds
    // the row claimed and writes nothing.
    backend::WriteStep step =
        backend::WriteStep::Update("QuestList", inDate, {{"QuestComplete", 0}});
    step.IfEqual("QuestComplete", 1);
    backend::Current().Send(
        Life(), backend::Write::Transaction({step}),
        [this, questId, count](const backend::Reply& reply) {
            if (NothingToDo(reply)) {
                // Uses the plain re-read and not QuestSubCountReset, which could mark the same row
                // again and go round in a loop.
                QuestListReady();
                return;
            }
            if (!reply.IsSuccess()) {
                // Retries under the re-read's key: the repeat reads the rows, measures again and
                // marks whatever is still unmarked.
                Fail(reply, "QuestSubCountReset");
                return;
            }
            retry::ClearRetryCount("QuestSubCountReset");
            backend::Current().InsertLog(
                backend::NoOwner, "QuestList",
                {{"Action", "Get"}, {"Target", questId}, {"Count", count}, {"QuestComplete", 0}},
                [](const backend::Reply&) {});
        });
}

// Copies the rows into the local keys without measuring, marking or touching the banner.
void QuestListManager::QuestListReady() {
    backend::Current().GetRows(Life(), "QuestList", 100, [this](const backend::Reply& reply) {
        if (!reply.IsSuccess()) {
            Fail(reply, "QuestListReady");
            return;
        }
        retry::ClearRetryCount("QuestListReady");
        for (const auto& row : reply.Rows()) {
            const std::string id = backend::TextOf(row, "QuestID");
            if (id.empty()) continue;
            keys::QuestComplete(id).Set(std::to_string(backend::IntOf(row, "QuestComplete", 1)));
            keys::QuestRepeatCount(id).Set(int(backend::IntOf(row, "QuestRepeatCount", 1)));
            keys::QuestCount(id).Set(RowMeasure(id, int(backend::IntOf(row, "QuestCount"))));
            keys::QuestIndate(id).Set(backend::InDateOf(row));
        }
    });
}

// ---- The home banner -------------------------------------------------------------------------

void QuestListManager::OpenTab(const std::string& tab) {
    if (list) list->OpenTab(tab);
}

void QuestListManager::MainQuestView() {
    if (list) list->MainQuestView();
}

void QuestListManager::QuestCountReset() {
    const std::string id = keys::MainQuestIDKey.Get();
    // Loads the texts here as well, so the banner does not depend on Start having run first.
    if (mainTexts_.empty()) mainTexts_ = CSVReader::Read("TableList/DT_QuestList_Main");
    const CSVRow* text = CSVReader::Find(mainTexts_, "QuestID", id);
    const std::string name = text ? text->Text("QuestName") : std::string();
    const QuestDef* def = quests::FindQuest(QuestInformData(), id);
    const int target = quests::Target(QuestKind::Main, def, keys::QuestRepeatCount(id).Get());
    // The banner measures what the claim measures, so "(완료)" means a claim passes; the end of
    // the chain reads done and offers nothing to claim.
    const bool chainEnd = def == nullptr;
    const bool reached =
        chainEnd ||
        (target >= 1 && quests::Progress(QuestKind::Main, *def, MirrorCounters(id)) >= target);
    if (!reached) {
        // Read before NotiStateMainOn is deleted below. A mark set by the re-read therefore lights
        // the icon on this pass, even though the main quest itself is still running.
        const bool any = keys::NotiStateMainOn.Get() == 1 || keys::NotiStateDailyOn.Get() == 1 ||
                         keys::NotiStateAchievementOn.Get() == 1;
        ui::SetActive(homeQuestNoti, any);
        if (any) ui::SetActive(mainNoti, true);
        keys::NotiStateMainOn.Delete();
        if (bannerImg) bannerImg->sprite = "MainMenu/TextBox_MainQuest_Processing";
        if (bannerTx) bannerTx->text = name + " (진행중)";
        return;
    }
    if (!chainEnd) {
        keys::NotiStateMainOn.Set(1);
        ui::SetActive(homeQuestNoti, true);
        ui::SetActive(mainNoti, true);
    }
    if (bannerImg) bannerImg->sprite = "MainMenu/TextBox_MainQuest_Complete";
    if (bannerTx) bannerTx->text = name + " (완료)";
}

// ---- The claim -----------------------------------------------------------------------------

void QuestListManager::ConfirmBu() {
    // claim_ doubles as the lock: it is set from the first accepted tap until Update or
    // ClaimRefused clears it.
    if (claim_) {
        engine::Log("quest: a claim is under way, tap ignored");
        return;
    }
    itemCheck = false;
    Claim c;
    c.listType = keys::QuestListType.Get();
    c.kind = quests::KindOf(c.listType);
    // The main quest's id comes from the producer's own key, the other kinds from the entry
    // selected in the list.
    c.questId = c.kind == QuestKind::Main ? keys::MainQuestIDKey.Get() : keys::QuestIDKey.Get();
    const QuestDef* def = quests::FindQuest(
        c.kind == QuestKind::Main ? QuestInformData() : MissionQuestData(), c.questId);
    const int tier = keys::QuestRepeatCount(c.questId).Get();
    const int target = quests::Target(c.kind, def, tier);
    // Nothing to claim: an unknown quest, the end of the chain, or a quest already claimed.
    if (def == nullptr || target <= 0 ||
        (c.kind != QuestKind::Main && keys::QuestComplete(c.questId).Get() == "2")) {
        engine::Log("quest: nothing to claim for \"", c.questId, "\"");
        keys::QuestDoubleCheck.Delete();
        return;
    }
    // Below target, the same button takes the player to where the quest is done. This check uses
    // local mirrors only; MeasureFresh repeats it on fresh data before anything is written.
    if (quests::Progress(c.kind, *def, MirrorCounters(c.questId)) < target) {
        Jump(*def);
        return;
    }
    // The definition is copied into the claim, so later steps do not depend on a pointer into the
    // chart.
    c.def = *def;
    claim_ = std::move(c);
    // Results of the previous claim are cleared before the popup opens, because Update acts as
    // soon as both of its flags are set.
    producerUpdateCheck = false;
    resultKey1.clear();
    resultKey2.clear();
    resultValue1 = resultValue2 = 0;
    resultWritten1 = resultWritten2 = false;
    keys::NotiStateMainOn.Delete();
    // The reward popup opens before the write is sent. The player may close it first, and Update
    // then waits for the totals.
    ItemPopCheck(def->reward1.id, def->reward1.count, def->reward2.id, def->reward2.count);
    const bool mainCard = claim_->kind == QuestKind::Main && def->conditionType == "CardLevel";
    // MeasureFresh reads this key again to decide whether MainQuestCount is written, which happens
    // for "Common" alone.
    keys::ConditionKey.Set(mainCard                           ? "CardLevel"
                           : def->conditionType == "PopCheck" ? "PopCheck"
                                                              : "Common");
    QuestCheckCor();
}

void QuestListManager::Jump(const QuestDef& def) {
    keys::QuestDoubleCheck.Delete();
    if (produce) produce->QuestSimpleDown();
    using quests::Jump;
    // The hooks are optional; one that was not set is skipped instead of throwing on an empty
    // call.
    auto run = [](const std::function<void()>& f) {
        if (f) f();
    };
    // Targets that replace the home view hide homeQuestObj first. Training, gift, costume, TV and
    // royalty leave it showing.
    switch (quests::JumpOf(def.conditionType)) {
        case Jump::Album:
            ui::SetActive(homeQuestObj, false);
            run(albumOpen);
            if (collection) collection->PhotoIni();
            break;
        case Jump::ScheduleMap:
            ui::SetActive(homeQuestObj, false);
            run(scheduleMapSceneMove);
            break;
        case Jump::Training:
            if (produce) {
                produce->PdTrainingBu();
                produce->TrainingReport();
            }
            break;
        case Jump::Gift:
            if (produce) produce->DormitoryVisitBu();
            break;
        case Jump::Costume:
            run(costumeListView);
            break;
        case Jump::TvSchedule:
            if (produce) produce->PdTvBu();
            break;
        case Jump::PdTask:
            ui::SetActive(homeQuestObj, false);
            run(chPlayList);
            if (produce) produce->PDTaskEventBu();
            break;
        case Jump::Royalty:
            run(goldPopUp);
            break;
        case Jump::Fandom:
            ui::SetActive(homeQuestObj, false);
            run(chPlayList);
            if (produce) produce->FanVisitBu();
            break;
        case Jump::Dormitory:
            ui::SetActive(homeQuestObj, false);
            run(chPlayList);
            if (produce) produce->LodgingBu();
            break;
        case Jump::Story:
            // Set before the hook runs, so the story list can find the type when it opens.
            keys::StoryType.Set("Main");
            ui::SetActive(homeQuestObj, false);
            run(storyListOpen);
            break;
        case Jump::None:
            break;
    }
}

void QuestListManager::QuestCheckCor() {
    if (!claim_) return;
    // Once a write exists it is only sent again, never rebuilt. Measuring anew would make a second
    // operation id, and with it a second chance to pay the reward.
    if (claim_->write) {
        SendClaim();
        return;
    }
    backend::Current().GetRows(Life(), "QuestList", 100, [this](const backend::Reply& reply) {
        // The claim may have ended while the read was under way.
        if (!claim_) return;
        if (!reply.IsSuccess()) {
            Fail(reply, "QuestCheckCor");
            return;
        }
        retry::ClearRetryCount("QuestCheckCor");
        const backend::Json* found = nullptr;
        // found points into the reply, so what is needed is copied into the claim before the
        // handler returns.
        for (const auto& row : reply.Rows())
            if (backend::TextOf(row, "QuestID") == claim_->questId) found = &row;
        if (found == nullptr) {
            ClaimRefused("no row");
            return;
        }
        claim_->rowInDate = backend::InDateOf(*found);
        claim_->rowState = int(backend::IntOf(*found, "QuestComplete", 1));
        claim_->rowTier = int(backend::IntOf(*found, "QuestRepeatCount", 1));
        claim_->rowCount = int(backend::IntOf(*found, "QuestCount"));
        if (claim_->kind != QuestKind::Main && claim_->rowState == 2) {
            ClaimRefused("already claimed");
            return;
        }
        // Picks the source of the counters. Main card quests use the read with its own waits,
        // other card quests CardLevelSet, popularity quests the character rows, and the rest the
        // local mirrors.
        if (quests::MeasuresCards(claim_->kind, claim_->def)) {
            if (claim_->kind == QuestKind::Main)
                QuestCheckCorCards();
            else
                CardLevelSet();
        } else if (quests::MeasuresPopularity(claim_->kind, claim_->def)) {
            PopCheckCor();
        } else {
            Counters c = MirrorCounters(claim_->questId);
            // Replaces the mirrored count with the one from the row just read, so a stale mirror
            // cannot pass or fail the claim.
            c.questCount = RowMeasure(claim_->questId, claim_->rowCount);
            MeasureFresh(c);
        }
    });
}

void QuestListManager::QuestCheckCorCards() {
    backend::Current().GetRows(Life(), "PhotoCardInform", 100, [this](const backend::Reply& reply) {
        if (!claim_) return;
        if (!reply.IsSuccess()) {
            // Backs off 1, 2, 4 s; then the recording step goes to the retry scheme.
            if (Busy(reply)) {
                Fail(reply, "QuestCheckCor");
                return;
            }
            if (claim_->photoFailures < 3) {
                // The delay is taken from the failure count before it is raised; the other order
                // would start at 2 seconds.
                RunTask(PhotoRetryCor(double(1 << claim_->photoFailures)));
                ++claim_->photoFailures;
                return;
            }
            // Starting again from zero gives a later retry its three waits back.
            claim_->photoFailures = 0;
            Fail(reply, "QuestCheckCor");
            return;
        }
        claim_->photoFailures = 0;
        retry::ClearRetryCount("QuestCheckCor");
        keys::PcTotalCount.Set(int(reply.Rows().size()));
        Counters c = MirrorCounters(claim_->questId);
        c.cardLevels = CardLevels(reply.Rows());
        MeasureFresh(c);
    });
}

engine::Task QuestListManager::PhotoRetryCor(double seconds) {
    co_await engine::WaitSeconds(seconds);
    // The claim may have ended or gained its write during the wait; in both cases another read
    // would be pointless.
    if (claim_ && !claim_->write) QuestCheckCorCards();
}

void QuestListManager::CardLevelSet() {
    if (!claim_) return;
    backend::Current().GetRows(Life(), "PhotoCardInform", 100, [this](const backend::Reply& reply) {
        if (!claim_) return;
        if (!reply.IsSuccess()) {
            // This path has its own retry key, which repeats only the card read and not the row
            // read before it.
            Fail(reply, "QuestCardLevelSet");
            return;
        }
        retry::ClearRetryCount("QuestCardLevelSet");
        keys::PcTotalCount.Set(int(reply.Rows().size()));
        keys::AcCardLevelID.Set(claim_->questId);
        Counters c = MirrorCounters(claim_->questId);
        c.cardLevels = CardLevels(reply.Rows());
        MeasureFresh(c);
    });
}

void QuestListManager::PopCheckCor() {
    if (!claim_) return;
    backend::Current().GetRows(Life(), "character", [this](const backend::Reply& reply) {
        if (!claim_) return;
        if (!reply.IsSuccess()) {
            Fail(reply, "QuestPopCheckCor");
            return;
        }
        retry::ClearRetryCount("QuestPopCheckCor");
        Counters c = MirrorCounters(claim_->questId);
        // The first five rows fill the five slots in reply order, and further rows are ignored.
        // With three rows, slots 3 and 4 are set to 0, so mirrored values cannot count towards the
        // target.
        std::size_t i = 0;
        for (const auto& row : reply.Rows()) {
            if (i >= 5) break;
            c.popularity[i++] = int(backend::IntOf(row, "TotalUpPopularity"));
        }
        for (; i < 5; ++i) c.popularity[i] = 0;
        MeasureFresh(c);
    });
}

void QuestListManager::ClaimRefused(const std::string& why) {
    engine::Log("quest: claim of \"", claim_ ? claim_->questId : std::string(),
                "\" writes nothing (", why, ")");
    // The tab is taken before the claim is cleared, because the final QuestNotiCheck still needs
    // it.
    const std::string tab = claim_ ? claim_->listType : keys::QuestListType.Get();
    claim_.reset();
    keys::QuestDoubleCheck.Delete();
    keys::ConditionKey.Delete();
    // The popup was opened ahead of the write and shows a reward that was not granted, so it is
    // removed here.
    if (rewardPopup) {
        rewardPopup->Destroy();
        rewardPopup = nullptr;
    }
    // Cleared in case the player had already closed the popup; a leftover flag would let the next
    // claim finish early.
    itemCheck = false;
    if (produce) produce->QuestNotiCheck(tab);
}

void QuestListManager::MeasureFresh(const Counters& fresh) {
    // Callers have checked that claim_ is set. The target uses the tier from the service's row,
    // not the local one.
    Claim& c = *claim_;
    const int target = quests::Target(c.kind, &c.def, c.rowTier);
    if (target <= 0 || quests::Progress(c.kind, c.def, fresh) < target) {
        ClaimRefused("below target");
        return;
    }
    // The row: its state and tier as just read, so a repeat or a late marking cannot land twice.
    backend::Json columns = backend::Json::object();
    // Starts from the row's values; each branch changes what it writes. A main quest raises its
    // tier and a daily goes to state 2. Others move up one tier and return to state 1 until the
    // last tier: with a maximum of 3, tier 2 becomes tier 3 in progress, and tier 3 becomes
    // claimed.
    c.writtenTier = c.rowTier;
    c.writtenState = c.rowState;
    if (c.kind == QuestKind::Main) {
        c.writtenTier = c.rowTier + 1;
        columns["QuestRepeatCount"] = c.writtenTier;
    } else if (c.kind == QuestKind::Daily) {
        c.writtenState = 2;
        columns["QuestComplete"] = 2;
    } else if (c.rowTier < c.def.repeatCountMax) {
        c.writtenTier = c.rowTier + 1;
        c.writtenState = 1;
        columns["QuestRepeatCount"] = c.writtenTier;
        columns["QuestComplete"] = 1;
    } else {
        c.writtenState = 2;
        columns["QuestComplete"] = 2;
    }
    std::vector<backend::WriteStep> steps;
    steps.push_back(backend::WriteStep::Update("QuestList", c.rowInDate, columns));
    // The conditions sit on the first step of a shared transaction, so when they fail the rewards
    // and the chain step are withheld too.
    steps.back().IfEqual("QuestComplete", c.rowState).IfEqual("QuestRepeatCount", c.rowTier);

    std::vector<RewardItem> items;
    for (const quests::QuestReward* r : {&c.def.reward1, &c.def.reward2}) {
        // An empty id means the quest has no reward in that slot.
        if (r->id.empty()) continue;
        // a heart reward adds one heart whatever its count
        const int count = r->type == "Normal" && r->id == "Heart" ? 1 : r->count;
        items.push_back({r->id, r->type, count});
    }
    c.grant = RewardGrant::Plan(items);
    // Remembers where the grant's steps begin, so Applied can find their results in the reply.
    c.grantStep = c.grant.AppendTo(steps);

    if (c.kind == QuestKind::Main) {
        const std::string claimed = c.questId;
        const int newTier = c.writtenTier;
        c.nextMain = quests::NextMainQuest(
            QuestInformData(), claimed, keys::LastStageCount.Get(), [&](const std::string& q) {
                return q == claimed ? newTier : keys::QuestRepeatCount(q).Get();
            });
        backend::Json producer = {{"MainQuestIDKey", c.nextMain}};
        if (keys::ConditionKey.Get() == "Common") producer["MainQuestCount"] = c.def.mainQuestCount;
        steps.push_back(
            backend::WriteStep::Update("ProducerInform", keys::PlayUserIndate.Get(), producer));
    } else if (c.kind == QuestKind::Daily) {
        // A daily claim also adds one to the Daily_Mission_00 row, in the same transaction.
        // Without a known key for that row the step is left out and the claim still goes through.
        const std::string counter = keys::QuestIndateDaily_Mission_00.Get();
        if (!counter.empty())
            steps.push_back(backend::WriteStep::Add("QuestList", counter, {{"QuestCount", 1}}));
    }
    // Stored in the claim before sending, so that every resend is the same write with the same
    // operation id.
    c.write = backend::Write::Transaction(steps);
    SendClaim();
}

void QuestListManager::SendClaim() {
    const backend::Write write = *claim_->write;
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& reply) {
        // Drops a reply that belongs to an earlier claim, or that comes after the claim has ended.
        if (!claim_ || !claim_->write || claim_->write->operationId != write.operationId) return;
        if (NothingToDo(reply)) {
            ClaimRefused("the row changed");
            return;
        }
        if (!reply.IsSuccess()) {
            // The claim keeps its write on every failure here, so the retry of QuestCheckCor sends
            // it again. Holding it as well passes it to the retry scheme unless the service was
            // just busy.
            if (!Busy(reply) && netReconnectManager) netReconnectManager->HoldWrite(write);
            Fail(reply, "QuestCheckCor");
            return;
        }
        ClaimApplied(reply);
    });
}

void QuestListManager::ClaimApplied(const backend::Reply& reply) {
    Claim& c = *claim_;
    retry::ClearRetryCount("QuestCheckCor");
    keys::QuestDoubleCheck.Delete();
    keys::ConditionKey.Delete();
    // The mirrors take the values that were written, without another read. The count is unaffected
    // by a claim and is mirrored from the row as it was read.
    keys::QuestComplete(c.questId).Set(std::to_string(c.writtenState));
    keys::QuestRepeatCount(c.questId).Set(c.writtenTier);
    keys::QuestCount(c.questId).Set(RowMeasure(c.questId, c.rowCount));
    backend::Current().InsertLog(
        backend::NoOwner, "QuestList",
        {{"Action", "Get"},
         {"Target", c.questId},
         {"QuestRepeatCount", c.kind == QuestKind::Daily ? 0 : c.writtenTier}},
        [](const backend::Reply&) {});
    c.grant.Applied(reply, c.grantStep);
    if (c.kind == QuestKind::Main) {
        keys::MainQuestIDKey.Set(c.nextMain);
        // Matches the "Common" test in MeasureFresh, so local and stored MainQuestCount change in
        // the same cases. It tests the definition because ConditionKey has been deleted above.
        if (c.def.conditionType != "CardLevel" && c.def.conditionType != "PopCheck")
            keys::MainQuestCount.Set(c.def.mainQuestCount);
        backend::Current().InsertLog(
            backend::NoOwner, "ProducerInform",
            {{"Action", "Get"}, {"Target", "MainQuestIDKey"}, {"Count", c.nextMain}},
            [](const backend::Reply&) {});
    }
    ReadTotals();
}

// The totals come from the service after the write, never from an earlier read plus the count.
void QuestListManager::ReadTotals() {
    backend::Current().GetRows(Life(), "ResourceInform", [this](const backend::Reply& reply) {
        if (!claim_) return;
        Claim& c = *claim_;
        // The first two failures read again at once. After the third, the method goes on with the
        // local values, since the reward is already paid and the claim has to finish.
        if (!reply.IsSuccess() && ++c.totalsReads < 3) {
            ReadTotals();
            return;
        }
        const backend::Json* row =
            reply.IsSuccess() && !reply.Rows().empty() ? &reply.Rows()[0] : nullptr;
        for (const GrantTarget& t : c.grant.Targets()) {
            // Rewards kept in other tables have no total here; their written flags stay false and
            // Update skips them.
            if (t.table != "ResourceInform") continue;
            const int total =
                row ? int(backend::IntOf(*row, t.column)) : Store().GetInt(t.localKey);
            if (t.id == c.def.reward1.id) {
                resultKey1 = t.id;
                resultValue1 = total;
                resultWritten1 = true;
            }
            if (t.id == c.def.reward2.id && !c.def.reward2.id.empty()) {
                resultKey2 = t.id;
                resultValue2 = total;
                resultWritten2 = true;
            }
        }
        backend::Current().InsertLog(backend::NoOwner, "ResourceInform",
                                     {{"Action", "Get"},
                                      {"Target", "rewardKey1 = " + std::to_string(resultValue1)},
                                      {"Target2", "rewardKey2 = " + std::to_string(resultValue2)}},
                                     [](const backend::Reply&) {});
        // Set last, when both results are complete, because Update may use them on its next run.
        producerUpdateCheck = true;
    });
}

// ---- Reward popup and the finish step --------------------------------------------------------

void QuestListManager::ItemPopCheck(const std::string& itemKey, int itemCount,
                                    const std::string& itemKey2, int itemCount2) {
    if (rewardResources_.empty())
        rewardResources_ = CSVReader::Read("TableList/DT_Reward_Resource");
    // A reward without a display row gets the frame of grade 0 and an empty icon.
    const auto look1 = ui::FindRewardDisplay(rewardResources_, itemKey);
    const auto look2 = ui::FindRewardDisplay(rewardResources_, itemKey2);
    if (rewardPopup) rewardPopup->Destroy();
    rewardPopup = nullptr;
    if (effectSoundManager) effectSoundManager->SoundCheck("RewardMultiPopUp");
    rewardPopup = ui::MakePopup(rewardPopupPref, popupParent);
    if (!rewardPopup) return;
    // Both helpers return null for a part that is not there, and each use tests for it. The paths
    // follow the child names built in QuestRewardPopupTemplate, so a rename there has to be
    // repeated here.
    auto image = [this](const char* path) -> engine::Image* {
        engine::SceneObject* o = rewardPopup->Find(path);
        return o ? o->Get<engine::Image>() : nullptr;
    };
    auto text = [this](const char* path) -> engine::Text* {
        engine::SceneObject* o = rewardPopup->Find(path);
        return o ? o->Get<engine::Text>() : nullptr;
    };
    // A grade outside 0 to 3 gives null, and the frame then keeps the sprite it was built with.
    auto frame = [](int grade) -> const char* {
        return grade >= 0 && grade < 4 ? kPopupFrames[std::size_t(grade)] : nullptr;
    };
    if (engine::Image* f = image("Window/Reward1Frame"); f && frame(look1 ? look1->grade : 0))
        f->sprite = frame(look1 ? look1->grade : 0);
    if (engine::Image* f = image("Window/Reward2Frame"); f && frame(look2 ? look2->grade : 0))
        f->sprite = frame(look2 ? look2->grade : 0);
    if (engine::Image* i = image("Window/Reward1Frame/Reward1Icon"))
        i->sprite = look1 ? look1->icon : std::string();
    if (engine::Image* i = image("Window/Reward2Frame/Reward2Icon"))
        i->sprite = look2 ? look2->icon : std::string();
    for (const char* blank : {"Window/Blank1", "Window/Blank2"})
        if (engine::Image* b = image(blank)) b->sprite = "Icon/Character/PT_Character_Null";
    if (engine::SceneObject* o = rewardPopup->Find("Window/Reward2Frame"))
        o->SetActive(!itemKey2.empty());
    if (engine::Text* t = text("Window/Count1Tx")) t->text = std::to_string(itemCount);
    if (engine::Text* t = text("Window/Count2Tx"))
        t->text = itemKey2.empty() ? std::string() : std::to_string(itemCount2);
    if (engine::Text* t = text("Window/CaptionTx"); t && look1 && look2) t->text = "";
    ui::AddNthButtonAction(rewardPopup, 0, [this] { ItemPopDown(); });
}

void QuestListManager::ItemPopDown() {
    if (rewardPopup) rewardPopup->Destroy();
    rewardPopup = nullptr;
    // Only an open claim records the closing; otherwise the flag would stay set and count for the
    // next claim.
    if (claim_) itemCheck = true;
}

void QuestListManager::Update() {
    if (rewardPopup && ui::BackOrBackspacePressed()) ItemPopDown();
    // The popup closing and the totals arriving can happen in either order, so the finish waits
    // for both. Clearing the flags first makes it run once per claim.
    if (!(itemCheck && producerUpdateCheck)) return;
    itemCheck = false;
    producerUpdateCheck = false;
    engine::LocalStore& s = Store();
    for (auto [key, value, written] : {std::tuple{resultKey1, resultValue1, resultWritten1},
                                       std::tuple{resultKey2, resultValue2, resultWritten2}}) {
        // The written flag, not the value, decides: a total of 0 is stored, while a reward with no
        // total leaves its key alone.
        if (!written || key.empty()) continue;
        s.SetInt(key, value);
        if (key == "Coin" && coinTx) coinTx->text = culture::FormatCount(value);
        if (key == "Gem" && gemTx) gemTx->text = culture::FormatCount(value);
    }
    const std::string tab = claim_ ? claim_->listType : keys::QuestListType.Get();
    // Releases the lock that ConfirmBu tests. The tab was copied out just above because it lives
    // in the claim.
    claim_.reset();
    if (produce) produce->QuestNotiCheck(tab);
}

namespace quests {

engine::Template QuestRewardPopupTemplate() {
    return {"QuestRewardPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                // Builds "<name>Frame" with "<name>Icon" as its child, which gives the nested path
                // ItemPopCheck looks up. slot captures the window by reference and is used only
                // while the builder runs.
                auto slot = [&w](const std::string& name, engine::Vec2 pos) {
                    engine::SceneObject& f = w.AddChild(name + "Frame");
                    f.Add<engine::Rect>(pos, engine::Vec2{170, 170});
                    f.Add<engine::Image>("Icon/ItemBorder/ITemBox_Common_PopUp_F");
                    engine::SceneObject& i = f.AddChild(name + "Icon");
                    i.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{130, 130});
                    i.Add<engine::Image>("");
                };
                slot("Reward1", {-110, 60});
                slot("Reward2", {110, 60});
                // The blanks have no size, so the placeholder sprite that ItemPopCheck assigns to
                // them takes up no room.
                for (const char* name : {"Blank1", "Blank2"}) {
                    engine::SceneObject& b = w.AddChild(name);
                    b.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{0, 0});
                    b.Add<engine::Image>("");
                }
                ui::AddLabel(w, "Count1Tx", "", {-110, -50}, {170, 40});
                ui::AddLabel(w, "Count2Tx", "", {110, -50}, {170, 40});
                ui::AddLabel(w, "CaptionTx", "보상을 받았습니다", {0, 170}, {500, 40});
                ui::AddButton(w, "ConfirmBu", "확인", {0, -150});
            }};
}

}  // namespace quests
