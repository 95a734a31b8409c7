/*
 * Runs the ranking screen on asynchronous backend replies. Start fills memberBoards in the
 * background, while RankGroupSet writes the score and, once that write succeeds, lets RankListView
 * show the group from the total board's reply and those stored boards. ProducerSet reads the
 * producer row to decide whether the gift button shows, and RankingGiftBu and SendClaim carry one
 * claim through the backend. Both paths share claim_, which marks a claim as unsettled and holds
 * the write to repeat. Failures that can be retried go to the reconnect manager under the keys set
 * in RegisterRetry.
 */
#include "fandom/RankManager.h"

#include "fandom/RankTBList.h"
#include "game/ChargeCount.h"
#include "game/DailyResetRules.h"
#include "game/LoadingResetPlans.h"
#include "game/SharedKeys.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CSVReader.h"
#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;

// Used for both the grant and the popup's count, so the two agree.
constexpr int kGiftGems = 50;
// Same order as the member boards and titleIcons; index 5 serves any board that is not a member's.
constexpr const char* kTitles[] = {"미드라 인기도 랭킹", "토벨 인기도 랭킹", "페이라 인기도 랭킹",
                                   "오스쿠 인기도 랭킹", "라보 인기도 랭킹", "벨루 인기도 랭킹"};
// Indexed by Reward_Grade, 0 to 3.
constexpr const char* kFrames[] = {
    "Icon/ItemBorder/ITemBox_Common_PopUp_F", "Icon/ItemBorder/ITemBox_Common_PopUp_B",
    "Icon/ItemBorder/ITemBox_Common_PopUp_A", "Icon/ItemBorder/ITemBox_Common_PopUp_S"};

void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// Another player's text: shown as typed.
void SetPlain(engine::Text* t, const std::string& s) {
    if (!t) return;
    t->plain = true;
    t->text = s;
}

std::string Score(const Json& row) {
    return std::to_string(ui::Saturate(backend::IntOf(row, "score")));
}

// The first day turn after the service's now, as the stamp the gift keeps.
std::string NextTurnStamp(const culture::DateTime& now) {
    return culture::FormatDay0500(resets::ToDateTime(resets::NextTurnAfter(resets::ToMoment(now))));
}

}  // namespace

// The key strings and table numbers must match those passed on failure, or a retry would not find
// its step. RankGroupSet repeats the whole opening, score write included, while RankGiftSet
// resends the stored claim.
void RankManager::RegisterRetry(NetworkReconnectManager& retry) {
    retry.Register("RankGroupSet", 2, [this] { RankGroupSet(); });
    retry.Register("RankListView", 2, [this] { RankListView(); });
    retry.Register("RankProduce", 3, [this] { ProducerSet(); });
    retry.Register("RankGiftSet", 2, [this] { RankGiftSet(); });
}

void RankManager::Start() {
    MidraBroSet();
    TovelBroSet();
    PeyraBroSet();
    OskuBroSet();
    LavoBroSet();
}

// Members count from 1 and the arrays from 0, so member 3 reads members[2] and fills
// memberBoards[2]. Replies may come in any order because each has its own slot. A failure leaves
// the slot as it was and is not retried.
void RankManager::MemberBoardSet(int member) {
    if (member < 1 || member > kMembers || !backend::HasCurrent()) return;
    const std::string& board = fandom::Boards().members[std::size_t(member - 1)];
    backend::Current().GetRankTop(Life(), board, 1, [this, member](const backend::Reply& reply) {
        if (reply.IsSuccess()) memberBoards[std::size_t(member - 1)] = reply.Rows();
    });
}

// A busy reply is not logged but still goes to the retry handling. Any table other than 3 is
// passed on as 2.
void RankManager::Reported(const backend::Reply& reply, const char* retryKey, int table) {
    if (!reply.Is(backend::ReplyKind::Busy))
        engine::Log("ranking: ", retryKey, " failed (", reply.Describe(), ")");
    retry::Fail(net, reply, retryKey, table == 3 ? 3 : 2);
}

// ---- Opening ----------------------------------------------------------------------------------

void RankManager::RankGroupSet() {
    ProducerSet();
    if (!backend::HasCurrent()) return;
    // Captured by value below, so the log entry carries the same number as the row even if the
    // popularity changes before the reply.
    const std::int32_t score = charge::TotalPopularity();
    backend::Current().Update(
        Life(), "ProducerInform", keys::PlayUserIndate.Get(), Json{{"PopularRankPoint", score}},
        [this, score](const backend::Reply& reply) {
            if (!reply.IsSuccess()) return Reported(reply, "RankGroupSet", 2);
            retry::ResetConnectCount();
            // Sent with no owner and an empty callback: the list does not wait for the log, and a
            // failed log changes nothing here.
            backend::Current().InsertLog(
                backend::NoOwner, "ProducerInform",
                Json{{"Action", "Get"}, {"Target", "PopularRankPoint"}, {"Count", score}},
                [](const backend::Reply&) {});
            RankListView();
        });
}

void RankManager::RankListView() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRankTop(
        Life(), fandom::Boards().total, 1, [this](const backend::Reply& reply) {
            if (!reply.IsSuccess()) return Reported(reply, "RankListView", 2);
            retry::ResetConnectCount();
            ui::SetActive(rankingGroup, true);
            if (!reply.Rows().empty()) {
                const Json& row = reply.Rows()[0];
                SetPlain(totalNameTx, backend::TextOf(row, "nickname"));
                SetText(totalScoreTx, Score(row));
            }
            // members whose board has not answered keep what they showed
            for (std::size_t n = 0; n < kMembers; ++n) {
                // The empty check comes before the [0] below, since a board can answer without any
                // rows.
                if (!memberBoards[n] || memberBoards[n]->empty()) continue;
                const Json& row = (*memberBoards[n])[0];
                SetPlain(memberNameTx[n], backend::TextOf(row, "nickname"));
                SetText(memberScoreTx[n], Score(row));
            }
        });
}

void RankManager::TotalRankingBu(std::string board) {
    // Stays 5 when no member board matches, which picks the last title and icon. If the board
    // equals members[2], icon becomes 2 and both arrays are read at 2.
    std::size_t icon = 5;
    const auto& members = fandom::Boards().members;
    for (std::size_t n = 0; n < members.size(); ++n)
        if (members[n] == board) icon = n;
    SetText(titleTx, kTitles[icon]);
    if (titleImg) titleImg->sprite = titleIcons[icon];
    if (!backend::HasCurrent()) return;
    // This request and the next are independent. If this one fails, the list keeps its rows while
    // the player's own line can still be filled.
    backend::Current().GetRankTop(Life(), board, 100, [this](const backend::Reply& reply) {
        if (reply.IsSuccess() && totalRankList) totalRankList->LoadData(reply);
    });
    backend::Current().GetMyRank(Life(), board, [this](const backend::Reply& reply) {
        // A successful reply without rows means there is no place to show, so it gets the same
        // placeholders as a failure.
        if (!reply.IsSuccess() || reply.Rows().empty()) {
            SetText(myNameTx, "갱신중");
            SetText(myScoreTx, "갱신중");
            SetText(myRankTx, "-");
            return;
        }
        const Json& row = reply.Rows()[0];
        SetPlain(myNameTx, backend::TextOf(row, "nickname"));
        SetText(myScoreTx, Score(row));
        SetText(myRankTx, std::to_string(ui::Saturate(backend::IntOf(row, "rank"))));
    });
}

void RankManager::RankGroupDown() {
    downCor_.Reset();
    downCor_ = StartTask(GroupDownCor());
}

// Sets the vertical position to 1, keeps the horizontal one, and hides the group after a short
// wait, so the scroll is set while the group is still active.
engine::Task RankManager::GroupDownCor() {
    if (rankScroll) rankScroll->SetNormalizedPosition({rankScroll->NormalizedPosition().x, 1});
    co_await engine::WaitSeconds(0.01);
    ui::SetActive(rankingGroup, false);
}

// ---- The daily gift ---------------------------------------------------------------------------

void RankManager::ShowGift(bool shown) {
    ui::SetActive(giftBu, shown);
    ui::SetActive(giftNoti, shown);
}

// Without a row or a server time the button stays as it is. After a reset it runs again, so the
// button is decided from the stored row and not from what was just sent.
void RankManager::ProducerSet() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ProducerInform", [this](const backend::Reply& reply) {
        if (!reply.IsSuccess()) return Reported(reply, "RankProduce", 3);
        retry::ResetConnectCount();
        if (reply.Rows().empty()) return;
        const Json& row = reply.Rows()[0];
        auto now = charge::ServerNow();
        if (!now) return;
        now->millisecond = 0;  // stamps hold whole seconds: 05:00:00 is not yet past 05:00:00
        const std::string stampText = backend::TextOf(row, "RankGiftResetTime");
        const auto stamp = culture::ParseDate(stampText);
        // With a stamp of 05:00:00, a time of 05:00:00.400 is cut to 05:00:00 and the day still
        // counts as current; 05:00:01 leads to the reset. A stamp that cannot be parsed also leads
        // to the reset.
        if (stamp && !(*stamp < *now)) {
            // While a claim is unsettled the row may still read 0, and showing the button then
            // would offer the gift again.
            if (!claim_) ShowGift(backend::IntOf(row, "RankGiftCheck") != 1);
            return;
        }
        // the day has turned: the gift again, unless a claim wrote a new stamp meanwhile
        const backend::Write reset = backend::Write::Transaction(
            {WriteStep::Update("ProducerInform", backend::InDateOf(row),
                               {{"RankGiftCheck", 0}, {"RankGiftResetTime", NextTurnStamp(*now)}})
                 .IfEqual("RankGiftResetTime", stampText)});
        backend::Current().Send(Life(), reset, [this](const backend::Reply& r) {
            // Refused means the stamp is no longer the one read, so reading the row again is the
            // right answer to both results. The new stamp lies ahead of the server time, which
            // ends the repetition.
            if (r.IsSuccess() || r.Is(backend::ReplyKind::Refused)) {
                retry::ResetConnectCount();
                ProducerSet();
                return;
            }
            Reported(r, "RankProduce", 3);
        });
    });
}

void RankManager::RankingGiftBu() {
    // One claim at a time: further taps do nothing until the reply settles this one.
    if (claim_) return;
    ShowGift(false);  // hidden at the tap
    const auto now = charge::ServerNow();
    const std::string key = keys::PlayUserIndate.Get();
    if (!now || key.empty()) {
        engine::Log("ranking: no server time or no producer row; the gift waits");
        // Reads the row again so that the button hidden above can come back.
        ProducerSet();
        return;
    }
    Claim c{.write = {}, .grant = RewardGrant::Plan({"Gem", "Normal", kGiftGems})};
    std::vector<WriteStep> steps = {
        WriteStep::Update("ProducerInform", key,
                          {{"RankGiftCheck", 1}, {"RankGiftResetTime", NextTurnStamp(*now)}})
            .IfEqual("RankGiftCheck", 0)};
    // Adds the grant's steps behind the conditional update and keeps their position, which Applied
    // needs to find the grant's result in the reply. This must happen before the transaction is
    // built from steps.
    c.grantStep = c.grant.AppendTo(steps);
    c.write = backend::Write::Transaction(steps);
    claim_ = std::move(c);
    SendClaim();
}

// Success and refused or busy replies clear claim_; any other failure keeps it for RankGiftSet to
// resend.
void RankManager::SendClaim() {
    if (!claim_ || !backend::HasCurrent()) return;
    backend::Current().Send(Life(), claim_->write, [this](const backend::Reply& reply) {
        if (!claim_) return;
        if (reply.IsSuccess()) {
            retry::ResetConnectCount();
            // Moved out and cleared first, so ClaimPending is already false when the grant is
            // applied and the popup opens.
            const Claim c = std::move(*claim_);
            claim_.reset();
            c.grant.Applied(reply, c.grantStep);
            keys::RankGiftCheck.Set(1);
            // Reads the Gem mirror, so it has to come after Applied.
            SetText(gemTx, culture::FormatCount(keys::Gem.Get()));
            RewardPop();
            return;
        }
        const backend::ReplyKind kind = reply.Kind();
        if (kind == backend::ReplyKind::Refused || kind == backend::ReplyKind::Busy) {
            // taken already (or the service was busy): nothing was paid; ask again
            engine::Log("ranking: the gift was not paid (", reply.Describe(), ")");
            // Cleared before ProducerSet, whose check on claim_ would otherwise leave the button
            // hidden even when the row still reads 0.
            claim_.reset();
            if (kind == backend::ReplyKind::Busy && net) net->DelaySet();
            ProducerSet();
            return;
        }
        engine::Log("ranking: the gift's write failed (", reply.Describe(), ")");
        retry::Fail(net, reply, "RankGiftSet", 2);
    });
}

void RankManager::RankGiftSet() {
    if (!claim_) {
        engine::Log("ranking: no gift claim to send again");
        return;
    }
    SendClaim();
}

void RankManager::RewardPop() {
    const CSVTable rows = CSVReader::Read("TableList/DT_Reward_Resource");
    const CSVRow* row = CSVReader::Find(rows, "Reward_ID", "Gem");
    // A missing row or a grade that is not a number counts as 0, the first frame.
    const int grade = row ? row->operator[]("Reward_Grade").TryInt().value_or(0) : 0;
    // Removes a popup still open from an earlier gift, so rewardObj refers to the one on screen.
    if (rewardObj) rewardObj->Destroy();
    if (effectSoundManager) effectSoundManager->SoundCheck("RewardPopUp");
    rewardObj = ui::MakePopup(rewardPref, popupParent);
    if (!rewardObj) return;
    const auto images = ui::ImagesOf(rewardObj);
    // Images, texts and buttons are found by their order in the prefab, so reordering its children
    // changes what is filled. Image 2 is the frame and image 3 the icon; a grade of 2 takes
    // kFrames[2], and one outside 0 to 3 keeps the prefab's frame.
    if (images.size() > 2 && grade >= 0 && grade <= 3) images[2]->sprite = kFrames[grade];
    if (images.size() > 3) images[3]->sprite = row ? row->Text("Reward_Icon") : "";
    ui::SetNthText(rewardObj, 0, row ? ui::TrimCopy(row->Text("Reward_Name_Text")) : "");
    ui::SetNthText(rewardObj, 1, std::to_string(kGiftGems));
    ui::SetNthText(rewardObj, 2, row ? ui::TrimCopy(row->Text("Reward_Desc_Text")) : "");
    const CSVTable texts = CSVReader::Read(TextLookup::kTable);
    ui::SetNthText(rewardObj, 3,
                   TextLookup::Find(texts, "RewardPopUp_Common_Title_Text").value_or(""));
    ui::SetNthText(rewardObj, 4,
                   TextLookup::Find(texts, "RewardPopUp_Common_BtnOK_Text").value_or(""));
    auto close = [this] {
        if (rewardObj) rewardObj->Destroy();
        // Reset to null so that the next RewardPop does not destroy the same object again.
        rewardObj = nullptr;
    };
    ui::AddNthButtonAction(rewardObj, 0, close);
    ui::AddNthButtonAction(rewardObj, 1, close);
}

bool RankManager::BackAnswered() const {
    // The frame number covers the case where Update has already hidden the group. If it closes in
    // frame 900, a caller later in frame 900 still gets true, and one in frame 901 gets false.
    return backFrame_ == engine::Time().FrameCount() ||
           (rankingGroup && rankingGroup->ActiveInHierarchy());
}

// One press closes one layer: with the board view open over the group, the first press closes the
// view and the next hides the group.
void RankManager::Update() {
    if (!ui::BackOrBackspacePressed()) return;
    // the board view first, then the ranking group
    const bool view =
        totalRankList && totalRankList->viewGroup && totalRankList->viewGroup->ActiveInHierarchy();
    if (!view && !(rankingGroup && rankingGroup->ActiveInHierarchy())) return;
    backFrame_ = engine::Time().FrameCount();
    if (view)
        totalRankList->RankingViewDown();
    else
        ui::SetActive(rankingGroup, false);
}
