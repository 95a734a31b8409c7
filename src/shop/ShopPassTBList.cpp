/*
 * Shows the steps of one pass and claims their rewards. LoadData joins the local table with the
 * service's chart and copies the counters into each record; a step's button hands its record to
 * Claim. Claim tests it and fills claim_, ClaimStep reads what is needed, builds one transaction
 * and sends it, and ClaimReply applies or drops the result. claim_ is the shared state: it allows
 * one claim at a time and keeps the built write for a re-send. The local counters change only
 * after an answer from the service.
 */
#include "shop/ShopPassTBList.h"

#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "shop/ShopGroupManager.h"
#include "shop/ShopKeys.h"
#include "shop/ShopRules.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;
using engine::Store;

int IntCell(const backend::ChartRow& row, std::string_view column) {
    return CSVValue::FromField(row.Get(column)).AsInt();
}

}  // namespace

namespace shop {

// Joins condition and side into a counter's stored name: "Stage" with "Pay" gives PassGrowthPay.
// Any side other than "Pay" counts as free. An unknown condition gives an empty name, on which
// Claim stops.
std::string PassCounter(const std::string& unlockCondition, const std::string& typeCheck) {
    const std::string side = typeCheck == "Pay" ? "Pay" : "Free";
    if (unlockCondition == "Stage") return "PassGrowth" + side;
    if (unlockCondition == "Schedule") return "PassCostume" + side;
    return {};
}

// No value means an unknown condition, which differs from a progress of 0.
std::optional<int> PassProgress(const std::string& unlockCondition) {
    if (unlockCondition == "Stage") return keys::LastStageCount.Get();
    if (unlockCondition == "Schedule") return keys::SchCount.Get();
    return std::nullopt;
}

}  // namespace shop

// ---- The list -----------------------------------------------------------------------------------

void ShopPassTBList::LoadData(std::string groupKey, int passCheck) {
    groupKey_ = groupKey;
    // Kept with the group key so that Resync can rebuild the same list without its caller.
    passCheck_ = passCheck != 0;
    tableData.clear();
    if (!passRead_) passData_ = CSVReader::Read("TableList/DT_ShopPass");
    passRead_ = true;
    const backend::Chart* chart = backend::Current().GetChart("ShopPassInform");
    if (chart == nullptr) engine::Log("pass: the chart ShopPassInform is missing");
    const std::size_t chartRows = chart ? chart->rows.size() : 0;
    // The index runs over the whole table, not only this group's rows, because the chart is
    // matched by position. If a group starts at table row 30, its first step takes chart row 30,
    // so both must list the steps in the same order.
    for (std::size_t i = 0; i < passData_.size(); ++i) {
        const CSVRow& row = passData_[i];
        if (row.Text("ShopGroup") != groupKey) continue;
        if (i >= chartRows) {
            engine::Log("pass: step ", i + 1, " of DT_ShopPass has no ShopPassInform row");
            // Later table rows lie past the chart's end too, so the loop can stop here.
            break;
        }
        const backend::ChartRow& c = chart->rows[i];
        ShopPassListData d;
        d.conditionText = row.Text("Condition_Text");
        d.freeRewardID = c.Get("Free_Reward_ID");
        d.payRewardID = c.Get("Pay_Reward_ID");
        d.unlockCondition = c.Get("UnLock_Condition");
        d.freeRewardType = c.Get("Free_Reward_Type");
        d.payRewardType = c.Get("Pay_Reward_Type");
        d.unlockCount = IntCell(c, "UnLock_Count");
        d.freeCount = IntCell(c, "Free_Reward_Count");
        d.payCount = IntCell(c, "Pay_Reward_Count");
        d.passCount = IntCell(c, "Pass_Count");
        // These are copies for drawing. Claim reads the counter from the store again, so an old
        // record cannot decide the order.
        d.growthFree = keys::PassGrowthFree.Get();
        d.growthPay = keys::PassGrowthPay.Get();
        d.costumeFree = keys::PassCostumeFree.Get();
        d.costumePay = keys::PassCostumePay.Get();
        d.passCheck = passCheck_;
        tableData.push_back(std::move(d));
    }
    UpdateContents();
}

const CSVTable& ShopPassTBList::Rewards() {
    if (!rewardsRead_) rewardData_ = CSVReader::Read("TableList/DT_Reward_Resource");
    rewardsRead_ = true;
    return rewardData_;
}

void ShopPassTBList::HeadLine(const std::string& key) {
    if (optionManager) optionManager->HeadLineSet(key);
}

// The tests the claim buttons make, in order: the lock, the pass, then the side's order.
void ShopPassTBList::Claim(const ShopPassListData& step, const std::string& typeCheck) {
    const auto progress = shop::PassProgress(step.unlockCondition);
    const std::string counter = shop::PassCounter(step.unlockCondition, typeCheck);
    if (!progress || counter.empty()) return;
    if (*progress < step.unlockCount) {
        HeadLine("System_MSS_34");
        return;
    }
    const bool pay = typeCheck == "Pay";
    if (pay && !step.passCheck) {
        HeadLine("System_MSS_35");
        return;
    }
    // The counter holds the Pass_Count of the next step to claim on this side. With 3 held, step 2
    // is already claimed, step 4 comes too early and step 3 goes on.
    const int held = Store().GetInt(counter);
    if (step.passCount < held) {
        HeadLine("System_MSS_36");
        return;
    }
    if (step.passCount > held) {
        HeadLine("System_MSS_37");
        return;
    }
    // The slot stays taken while a failed claim waits for its retry; replacing it would lose the
    // write that has to be sent again.
    if (claim_) {
        engine::Log("pass: a claim of ", claim_->counter, " runs; this one waits for it");
        return;
    }
    const std::string type = pay ? step.payRewardType : step.freeRewardType;
    // Checked before claim_ is filled, so an unknown reward type cannot block later claims.
    if (type != "Normal" && type != "Gift") return;
    PassClaim c;
    c.counter = counter;
    c.rewardID = pay ? step.payRewardID : step.freeRewardID;
    c.rewardCount = pay ? step.payCount : step.freeCount;
    c.rewardType = type;
    c.typeCheck = pay ? "Pay" : "Free";
    // ClaimReply reloads the list under this name, so the table's ShopGroup cells must use the
    // same two spellings.
    c.groupKey = step.unlockCondition == "Stage" ? "Growth_Package" : "Costume_Package";
    c.passCount = step.passCount;
    c.passCheck = step.passCheck;
    // Names the retry row for this claim; both keys are registered in RegisterRetry and resume
    // through ClaimStep.
    c.retryKey = type == "Gift" ? "ShopPassGiftListSet" : "ShopPassNormalListSet";
    claim_ = std::move(c);
    ClaimStep();
}

// Reads what the write needs (a gift's rows), builds it once and sends it; a re-run sends the
// same write again.
void ShopPassTBList::ClaimStep() {
    PassClaim& c = *claim_;
    // A built write is sent as it stands, with its first operation id, since a lost reply does not
    // tell whether the service applied it.
    if (c.write) {
        const std::string id = c.write->operationId;
        backend::Current().Send(Life(), *c.write,
                                [this, id](const backend::Reply& r) { ClaimReply(r, id); });
        return;
    }
    // Only gifts need these rows. After a failed read giftRows stays unset, so the retry comes
    // back here and reads again.
    if (c.rewardType == "Gift" && !c.giftRows) {
        backend::Current().GetRows(Life(), "GiftList", 100, [this](const backend::Reply& r) {
            if (!claim_) return;
            if (retry::Failed(netReconnectManager, r, claim_->retryKey.c_str(), 2)) return;
            claim_->giftRows = r.Rows();
            ClaimStep();
        });
        return;
    }
    // The counter step and the reward go into one transaction. The condition ties it to this step:
    // for step 3 the counter goes from 3 to 4 only if the service still holds 3, so a claim made
    // elsewhere in the meantime is refused instead of paid twice.
    std::vector<WriteStep> steps = {
        WriteStep::Add("ProducerInform", keys::PlayUserIndate.Get(), {{c.counter, 1}})
            .IfEqual(c.counter, c.passCount)};
    c.grant = RewardGrant::Plan(RewardItem{c.rewardID, c.rewardType, c.rewardCount},
                                c.giftRows ? &*c.giftRows : nullptr);
    // An empty grant still sends the counter step; otherwise the player could never get past this
    // step.
    if (c.grant.Empty()) engine::Log("pass: ", c.rewardID, " grants nothing; the step is claimed");
    // Remembers where the grant's steps begin, which Applied needs to find their results in the
    // reply.
    c.grantStep = c.grant.AppendTo(steps);
    c.write = backend::Write::Transaction(steps);
    // The second pass finds the write built and sends it.
    ClaimStep();
}

void ShopPassTBList::ClaimReply(const backend::Reply& reply, const std::string& operationId) {
    // Drops a reply that belongs to no current claim, such as a second answer to a write already
    // settled.
    if (!claim_ || !claim_->write || claim_->write->operationId != operationId) return;
    if (reply.IsSuccess()) {
        // The claim is moved out and the slot freed first; the rest works on the local copy, so
        // the popup and reload run with no claim pending.
        const PassClaim c = std::move(*claim_);
        claim_.reset();
        retry::ClearRetryCount(c.retryKey);
        engine::LocalStore& s = Store();
        const int value = s.GetInt(c.counter) + 1;
        // Repeats locally the addition the service made. It must come before LoadData, which
        // copies the counters into the new records.
        s.SetInt(c.counter, value);
        c.grant.Applied(reply, c.grantStep);
        if (c.typeCheck == "Pay" && c.rewardID == "Gem") {
            const std::string text = culture::FormatGrouped(std::int64_t{keys::Gem.Get()});
            for (engine::Text* t : gemTx)
                if (t) t->text = text;
        }
        // The log's reply is ignored: a failed log neither undoes nor repeats the claim.
        backend::Current().InsertLog(
            backend::NoOwner, "BuyInform",
            {{"Action", "PointUp"}, {"Target", c.counter}, {"Count", std::to_string(value)}},
            [](const backend::Reply&) {});
        RewardPop(c.rewardID, c.rewardCount);
        LoadData(c.groupKey, c.passCheck ? 1 : 0);
        return;
    }
    if (reply.Is(backend::ReplyKind::Refused)) {
        // the counter moved on elsewhere: this step was claimed already
        claim_.reset();
        HeadLine("System_MSS_36");
        Resync();
        return;
    }
    // Dropped, not retried: a retry would send the very same write.
    if (reply.Is(backend::ReplyKind::Invalid)) {
        engine::Log("pass: the claim was refused (", reply.Describe(), ")");
        claim_.reset();
        return;
    }
    // Other failures leave claim_ in place, so the retry registered under this key can send it
    // again.
    retry::Failed(netReconnectManager, reply, claim_->retryKey.c_str(), 2);
}

// The four counters as the service holds them, and the list from them.
void ShopPassTBList::Resync() {
    // A failed or empty read leaves the local counters and the list as they were.
    backend::Current().GetRows(Life(), "ProducerInform", [this](const backend::Reply& r) {
        if (!r.IsSuccess() || r.Rows().empty()) return;
        for (const char* c :
             {"PassGrowthFree", "PassGrowthPay", "PassCostumeFree", "PassCostumePay"})
            Store().SetInt(c, int(backend::IntOf(r.Rows()[0], c)));
        LoadData(groupKey_, passCheck_ ? 1 : 0);
    });
}

void ShopPassTBList::RewardPopUpCancel() {
    engine::Destroy(rewardPopUp);
    rewardPopUp = nullptr;
}

// images: 0 dim, 1 window, 2 frame, 3 icon; texts: 0 name, 1 count, 2 description, 3 title,
// 4 OK caption; buttons: 0 close, 1 OK.
void ShopPassTBList::RewardPop(const std::string& rewardID, int rewardCount) {
    if (effectSoundManager) effectSoundManager->SoundCheck("RewardPopUp");
    // Closes an earlier popup first, as rewardPopUp can track only one.
    RewardPopUpCancel();
    rewardPopUp = ui::MakePopup(rewardPopPref, prefParent);
    if (rewardPopUp == nullptr) return;
    const CSVRow* row = CSVReader::Find(Rewards(), "Reward_ID", rewardID);
    const auto images = ui::ImagesOf(rewardPopUp);
    // Without a reward row the popup still opens, with the count but no name, description or icon.
    // A grade outside 0 to 3 keeps the prefab's own frame.
    if (row != nullptr) {
        const std::string frame = shop::PopUpFrame(row->Int("Reward_Grade"));
        if (images.size() > 2 && !frame.empty()) images[2]->sprite = frame;
    }
    if (images.size() > 3) images[3]->sprite = row ? row->Text("Reward_Icon") : std::string();
    ui::SetNthText(rewardPopUp, 0, row ? ui::TrimCopy(row->Text("Reward_Name_Text")) : "");
    ui::SetNthText(rewardPopUp, 1, std::to_string(rewardCount));
    ui::SetNthText(rewardPopUp, 2, row ? ui::TrimCopy(row->Text("Reward_Desc_Text")) : "");
    const CSVTable texts = CSVReader::Read(TextLookup::kTable);
    if (auto t = TextLookup::Find(texts, "RewardPopUp_Common_Title_Text"))
        ui::SetNthText(rewardPopUp, 3, *t);
    if (auto t = TextLookup::Find(texts, "RewardPopUp_Common_BtnOK_Text"))
        ui::SetNthText(rewardPopUp, 4, *t);
    ui::AddNthButtonAction(rewardPopUp, 0, [this] { RewardPopUpCancel(); });
    ui::AddNthButtonAction(rewardPopUp, 1, [this] { RewardPopUpCancel(); });
}

void ShopPassTBList::Update() {
    // With no popup open, the key press is left alone here.
    if (rewardPopUp == nullptr || !ui::BackOrBackspacePressed()) return;
    shop::TakeBackKey();
    RewardPopUpCancel();
}

// The retry arguments are declared but not read, because claim_ already holds all that a re-send
// needs. A retry after the claim has ended only writes a log line.
void ShopPassTBList::RegisterRetry(NetworkReconnectManager& retry) {
    using T = RetryArgType;
    // Each of the claim's keys re-sends the claim the list holds.
    auto resume = [this](const RetryArgs&) {
        if (claim_)
            ClaimStep();
        else
            engine::Log("pass: no claim to send again");
    };
    retry.Register("ShopPassFreeCountUpdate", 2, {{keys::idKey.Name(), T::Text}}, resume);
    retry.Register("ShopPassNormalListSet", 2, {{"typeCheck", T::Text}, {"conditionKey", T::Text}},
                   resume);
    retry.Register("ShopPassGiftListSet", 2,
                   {{"typeCheck", T::Text},
                    {"rewardKey", T::Text},
                    {"rewardCount", T::Integer},
                    {"conditionKey", T::Text}},
                   resume);
}

// ---- A step -------------------------------------------------------------------------------------

void ShopPassView::UpdateContent(ShopPassListData record) {
    // Kept for RewardSetBu, which passes the whole record to Claim.
    record_ = record;
    Object().SetName("PassStep" + std::to_string(record.passCount));
    if (conditionTx) conditionTx->text = record.conditionText;
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    auto side = [&rewards](const std::string& id, int count, engine::Image* icon,
                           engine::Image* frame, engine::Text* countTx) {
        const CSVRow* row = CSVReader::Find(rewards, "Reward_ID", id);
        if (icon) icon->sprite = row ? row->Text("Reward_Icon") : std::string();
        const std::string f = row ? shop::PopUpFrame(row->Int("Reward_Grade")) : std::string();
        // An unknown reward or grade leaves the frame's current picture.
        if (frame && !f.empty()) frame->sprite = f;
        if (countTx) countTx->text = std::to_string(count);
    };
    side(record.freeRewardID, record.freeCount, freeIcon, freeFrame, freeCountTx);
    side(record.payRewardID, record.payCount, payIcon, payFrame, payCountTx);
    const auto progress = shop::PassProgress(record.unlockCondition);
    if (!progress) return;
    // A step that needs 10 with 4 reached shows "(4/10)".
    if (lockCountTx)
        lockCountTx->text =
            "(" + std::to_string(*progress) + "/" + std::to_string(record.unlockCount) + ")";
    // A locked step hides all four marks, whatever the counters say.
    if (*progress < record.unlockCount) {
        for (engine::SceneObject* o : {freeClaimable, payClaimable, freeClaimed, payClaimed})
            ui::SetActive(o, false);
        ui::SetActive(lockObj, true);
        return;
    }
    ui::SetActive(lockObj, false);
    const bool stage = record.unlockCondition == "Stage";
    const int free = stage ? record.growthFree : record.costumeFree;
    const int pay = stage ? record.growthPay : record.costumePay;
    // Steps below the counter are claimed: with 3 held, step 2 shows as claimed, while 3 and 4
    // both show as claimable. Claim turns down step 4 until step 3 is done.
    ui::SetActive(freeClaimed, record.passCount < free);
    ui::SetActive(freeClaimable, record.passCount >= free);
    ui::SetActive(payClaimed, record.passCount < pay);
    // Without the pass this mark stays on for every unlocked step, and a tap on it ends in Claim's
    // pass message.
    ui::SetActive(payClaimable, record.passCount >= pay || !record.passCheck);
}

// Makes no test of its own; Claim decides, reading progress and counter at the time of the tap.
void ShopPassView::RewardSetBu(const std::string& typeCheck) {
    if (shopPassTBList) shopPassTBList->Claim(record_, typeCheck);
}

void ShopPassView::UnlockBu() {
    if (shopPassTBList) shopPassTBList->HeadLine("System_MSS_34");
}
