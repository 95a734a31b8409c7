/*
 * Lists the costumes of the current member and part, shows which are owned, and sells the others.
 * A change of tab or member refills listed_ and starts an ownership read; its callback only stores
 * the reply, which Frame picks up to rebuild the rows. A purchase reads the balance, prices the
 * costume in Payment, reads ownership, then sends charge and costume as one transaction. inFlight_
 * blocks a second confirm, purchase_ holds a priced purchase and pending_ a write not yet settled.
 * Stored keys carry the tapped costume from cell to list. Without regular Frame calls both flows
 * stop at their stored replies.
 */
#include "collection/CostumeTBList.h"

#include <algorithm>

#include "collection/CollectionKeys.h"
#include "collection/PhotoCardUi.h"
#include "game/RewardGrant.h"
#include "game/SharedKeys.h"
#include "game/rooms/QuestServices.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

using photocards::Store;

namespace {

// Members count from 1, so member 3 is found at index 2. Callers test IsMember before indexing.
constexpr const char* kMemberNames[] = {"미드라", "토벨", "페이라", "오스쿠", "라보"};
// Same order as tabImgs: LoadDataSetting compares entry i with the current part to colour tab i.
constexpr const char* kParts[] = {"Body", "Skin", "Hair"};

// "PartKey", empty counting as "Body" (stored).
std::string PartKey() {
    std::string part = keys::PartKey.Get();
    if (part.empty()) {
        part = "Body";
        keys::PartKey.Set(part);
    }
    return part;
}

// Anything but 2 counts as set 1, including a number that was never stored.
int ShownSet() { return keys::SetNum.Get() == 2 ? 2 : 1; }

// Part, member and set are joined without a separator: "Hair" for member 3 in set 1 gives
// "Hair31".
std::string WornKey(const std::string& part, int member) {
    return part + std::to_string(member) + std::to_string(ShownSet());
}

void Headline(OptionManager* options, const char* id) {
    if (options) options->HeadLineSet(id);
}

void Sound(EffectSoundManager* sounds, const char* id) {
    if (sounds) sounds->SoundCheck(id);
}

}  // namespace

// ---- The list --------------------------------------------------------------------------------

const CSVTable& CostumeTBList::CostumeTable() {
    // The table is read once per list. The flag is separate from the table, so an empty result is
    // kept too and not read again.
    if (!tableRead_) {
        costumeTable_ = CSVReader::Read("TableList/DT_CharacterCostume");
        tableRead_ = true;
    }
    return costumeTable_;
}

// Must equal the row height given in CostumeCellTemplate, or rows would overlap or drift apart.
float CostumeTBList::CellHeightAtIndex(int) { return 226.0f; }

void CostumeTBList::SetTicketText(std::int32_t count) {
    if (ticketTx) ticketTx->text = std::to_string(count);
}

// listed_ changes at once, but the rows on screen stay until the ownership read succeeds and Frame
// calls LoadDataSetting. The part must be stored before this call, since it is read from the key
// here.
void CostumeTBList::CostumeIni() {
    SetTicketText(keys::Item_CostumeTr_S.Get());
    const std::string part = PartKey();
    const std::string set = costumes::ListedSet(keys::SetNum.Get());
    const int member = keys::CurrentCharacter.Get();
    listed_ = costumes::ListCostumes(CostumeTable(), part, set, member);
    UserCostumeChecking();
}

void CostumeTBList::UserCostumeChecking() {
    // a new change reads again, whatever the earlier reads did
    listFailures_ = 0;
    // Drops a retry still waiting from an earlier failure, so that it does not add its own read to
    // the one started now.
    listRetryTask_.Reset();
    ReadOwnedList();
}

void CostumeTBList::ReadOwnedList() {
    if (!backend::HasCurrent()) return;
    // The callback only stores the reply and Frame handles it. If two replies arrive before the
    // next Frame, the later one replaces the earlier.
    backend::Current().GetRows(Life(), "UserCostumeList", 100,
                               [this](const backend::Reply& r) { listReply_ = r; });
}

// A failed read waits 1, 2, then 4 s before the next; then the list keeps its rows until the next
// change of member, part or set reads again.
void CostumeTBList::ReadFailed() {
    // At 3 all the waits are used up: the first read and three repeats make four failed reads. The
    // count returns to 0 on a success or a new change.
    if (listFailures_ >= 3) {
        engine::Log("costume room: the owned costumes could not be read; the list stays as it was");
        return;
    }
    const double wait = double(1 << listFailures_);
    ++listFailures_;
    listRetryTask_ = StartTask(ReadAgain(wait));
}

engine::Task CostumeTBList::ReadAgain(double seconds) {
    co_await engine::WaitSeconds(seconds);
    ReadOwnedList();
}

// Rebuilds the labels, tab colours and rows from the local store and listed_, without asking the
// service. Purchases, refusals and taps on an owned costume call it as well, after they have
// updated the store.
void CostumeTBList::LoadDataSetting() {
    engine::LocalStore& s = Store();
    const int member = keys::CurrentCharacter.Get();
    if (costumes::IsMember(member) && popularityTitleTx)
        popularityTitleTx->text = std::string(kMemberNames[std::size_t(member - 1)]) + " 인기도";

    std::string part = keys::PartKey.Get();
    // Stricter than PartKey, which replaces only an empty part: here an unknown text becomes
    // "Body" too and is stored that way.
    const bool known = part == "Body" || part == "Skin" || part == "Hair";
    if (!known) {
        part = "Body";
        keys::PartKey.Set(part);
    }
    // A one-time note for the cells: the cell showing this costume marks itself and deletes the
    // key. It has to be set before UpdateContents fills the cells. An empty text marks nothing,
    // because slots without an id are skipped.
    keys::CostumeSelKey.Set(s.GetText(WornKey(part, member)));
    for (std::size_t i = 0; i < tabImgs.size(); ++i)
        if (tabImgs[i]) tabImgs[i]->sprite = part == kParts[i] ? blueSprite : graySprite;

    int owned = 0;
    // The comparison yields 0 or 1, so the sum is the number of listed costumes whose lock key is
    // "Y".
    for (const costumes::Costume& c : listed_)
        owned += s.GetText(costumes::LockKey(member, c.id)) == "Y";
    if (bonusTx)
        bonusTx->text =
            "+" + std::to_string(keys::GradePercentCh(std::to_string(member)).Get()) + "%";
    if (ownedCountTx)
        ownedCountTx->text = std::to_string(owned) + "/" + std::to_string(listed_.size());

    std::vector<CostumeListData> rows;
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        // Costumes are packed into rows of kSlots. With four slots, nine costumes make three rows:
        // index 8 gives k = 0 and opens the third, whose other three ids stay empty and hide their
        // slots.
        const std::size_t k = i % costumes::kSlots;
        if (k == 0) rows.emplace_back();
        const costumes::Costume& c = listed_[i];
        CostumeListData& r = rows.back();
        r.costumeIDKey[k] = c.id;
        r.costumeIconPath[k] = c.icon;
        r.costumeLock[k] = s.GetText(costumes::LockKey(member, c.id));
        r.costumeName[k] = c.name;
        r.costType[k] = c.costType;
        r.costumeGrade[k] = c.grade;
        r.unlockStageTxData[k] = c.unlockText;
        r.costumePrice[k] = c.price;
        r.unlockCount[k] = c.unlockCount;
    }
    tableData = std::move(rows);
    UpdateContents();
    // Only a tab change sets this flag, so a refresh after a purchase keeps the scroll position.
    // The jump waits until the new rows are in, since a normalized position depends on the
    // content's height.
    if (scrollTop_) {
        scrollTop_ = false;
        if (engine::ScrollView* scroll = CachedScrollRect()) scroll->SetNormalizedPosition({0, 1});
    }
}

// The new part is stored before CostumeIni because CostumeIni reads it back from the key. The
// other two tabs differ only in the part.
void CostumeTBList::TabMenu1() {
    scrollTop_ = true;
    keys::PartKey.Set("Body");
    CostumeIni();
}
void CostumeTBList::TabMenu2() {
    scrollTop_ = true;
    keys::PartKey.Set("Skin");
    CostumeIni();
}
void CostumeTBList::TabMenu3() {
    scrollTop_ = true;
    keys::PartKey.Set("Hair");
    CostumeIni();
}

// For arrows that have already changed the stored member: the list goes to the top, sets the
// speech keys and lists again for whoever is current now.
void CostumeTBList::FollowMember() {
    if (engine::ScrollView* scroll = CachedScrollRect()) scroll->SetNormalizedPosition({0, 1});
    keys::SpeechType.Set("CostumeRoom");
    keys::SpeechActionType.Set("Button_1");
    CostumeIni();
}

void CostumeTBList::ChangeMember(int step) {
    if (engine::ScrollView* scroll = CachedScrollRect()) scroll->SetNormalizedPosition({0, 1});
    engine::LocalStore& s = Store();
    keys::SpeechType.Set("CostumeRoom");
    keys::SpeechActionType.Set("Button_1");
    int member = keys::CurrentCharacter.Get() + step;
    // The members form a ring: from 5 a step of 1 gives 6 and wraps to 1, from 1 a step of -1
    // gives 0 and wraps to 5.
    if (member > 5) member = 1;
    if (member < 1) member = 5;
    keys::CurrentCharacter.Set(member);
    // Passes on the costume stored as worn by the new member for the current part and set, so the
    // member is stored and PartKey read first.
    if (costumeChois) costumeChois(s.GetText(WornKey(PartKey(), member)));
    CostumeIni();
}

void CostumeTBList::ChRightBu() { ChangeMember(1); }
void CostumeTBList::ChLeftBu() { ChangeMember(-1); }

// ---- The purchase ----------------------------------------------------------------------------

void CostumeTBList::CostumeConfirmBu() {
    if (inFlight_) {
        engine::Log("costume room: a purchase is under way; the confirm waits for it");
        return;
    }
    // a purchase whose write went unanswered is settled before another begins: its write goes
    // again as it was
    if (pending_) {
        // The stored write is sent unchanged rather than built anew, so a purchase with an unknown
        // outcome is not priced and charged as a second one. The costume now in the popup has to
        // wait for another confirm.
        Send(*pending_);
        return;
    }
    engine::LocalStore& s = Store();
    const std::string costType = keys::CostType.Get();
    const int price = keys::CostPriceData.Get();
    // A quick check against the local balance and the price shown, which spares a read when the
    // member is plainly short. Payment decides again with the chart's price and the service's
    // balance.
    if (s.GetInt(costType) < price) {
        Headline(options, "System_MSS_5");
        return;
    }
    if (!backend::HasCurrent()) return;
    // Set before the read and cleared first in its reply, so a retry that calls this method again
    // is not turned away by the flag of the failed try.
    inFlight_ = true;
    ui::SetActive(buyPopUp, false);
    backend::Current().GetRows(Life(), "ResourceInform", [this](const backend::Reply& r) {
        inFlight_ = false;
        // On failure the handler registered under this same name takes over; the name and the
        // limit of 3 match RegisterRetry.
        if (retry::Failed(net, r, "CostumeConfirmBu", 3)) return;
        Payment(r);
    });
}

// The chart's price and cost type are charged, against the balance the service holds.
void CostumeTBList::Payment(const backend::Reply& reply) {
    Purchase p;
    p.costume = keys::CostumeIDKey.Get();
    p.member = keys::CurrentCharacter.Get();
    if (!costumes::IsMember(p.member)) {
        engine::Log("costume room: member ", p.member, " buys nothing");
        return;
    }
    const backend::Chart* chart = backend::Current().GetChart("CostumeInform");
    const backend::ChartRow* row = nullptr;
    if (chart)
        for (const backend::ChartRow& r : chart->rows)
            if (r.Get("CostumeID") == p.costume) {
                row = &r;
                break;
            }
    if (!row) {
        engine::Log("costume room: \"", p.costume, "\" has no chart row and is not sold");
        return;
    }
    // Text that is not a number gives no value, and a negative price would add money, so both end
    // the purchase. A price of 0 is accepted.
    const std::optional<std::int32_t> price =
        CSVValue::FromField(row->Get("Costume_Price")).TryInt();
    if (!price || *price < 0) {
        engine::Log("costume room: \"", p.costume, "\" has no price to charge");
        return;
    }
    p.price = *price;
    p.costType = row->Get("Cost_Type");
    // the cost names the column written: only a currency the grant knows
    const RewardGrant grant = RewardGrant::Plan(RewardItem{p.costType, "Normal", 1});
    if (grant.Targets().size() != 1 || grant.Targets()[0].table != "ResourceInform" ||
        grant.Targets()[0].column != p.costType) {
        engine::Log("costume room: \"", p.costType, "\" is no currency; nothing is charged");
        return;
    }
    const CSVRow* own = CSVReader::Find(CostumeTable(), "CostumeID", p.costume);
    // The part comes from the costume's own table row, since the open tab may have changed while
    // the balance was being read. The tab is used only when the table lacks the costume.
    p.part = own ? own->Text("Part") : PartKey();
    for (const costumes::Costume& c : listed_)
        if (c.id == p.costume) p.grade = c.grade;

    const backend::Json& rows = reply.Rows();
    const backend::Json* first = rows.is_array() && !rows.empty() ? &rows[0] : nullptr;
    // Without a row the balance counts as 0, so any price above 0 is refused. The row's id then
    // falls back to the stored one, which a free costume still needs for the charge step.
    p.held = first ? ui::Saturate(backend::IntOf(*first, p.costType)) : 0;
    p.resourceRow = first ? backend::InDateOf(*first) : keys::ResourceIndate.Get();
    if (p.held < p.price) {
        Refused(p);
        return;
    }
    if (p.resourceRow.empty()) {
        engine::Log("costume room: no resource row to charge");
        return;
    }
    // Stored only after all checks have passed; UserCostumeUpdate takes it up once the ownership
    // reply is in.
    purchase_ = p;
    UserCostumeCheck();
}

// The service's balance replaces the local one before the rows are redrawn, so prices now out of
// reach turn red. With 80 held and a price of 100, 80 is stored and the costume stays unsold.
void CostumeTBList::Refused(const Purchase& p) {
    Store().SetInt(p.costType, p.held);
    if (p.costType == costumes::kTicket) SetTicketText(p.held);
    Headline(options, "System_MSS_5");
    purchase_.reset();
    LoadDataSetting();
}

// Also the retry handler for its own failed read. purchase_ survives the failure, so a repeat
// continues with the same priced purchase.
void CostumeTBList::UserCostumeCheck() {
    if (!backend::HasCurrent()) return;
    inFlight_ = true;
    backend::Current().GetRows(Life(), "UserCostumeList", 100, [this](const backend::Reply& r) {
        inFlight_ = false;
        if (retry::Failed(net, r, "UserCostumeCheck", 3)) return;
        ownReply_ = r;
    });
}

void CostumeTBList::UserCostumeUpdate(const backend::Reply& reply) {
    // An ownership reply without a waiting purchase has nothing to settle, so it must not reach
    // the charge below.
    if (!purchase_) {
        engine::Log("costume room: no purchase waits for the ownership read");
        return;
    }
    const Purchase p = *purchase_;
    const costumes::Ownership o =
        costumes::PlanOwnership(reply.Rows(), p.costume, p.part, p.member);
    if (o.owned || !o.write) {
        // hers already: nothing is charged
        Store().SetText(costumes::LockKey(p.member, p.costume), "Y");
        purchase_.reset();
        LoadDataSetting();
        return;
    }
    // The order of the steps matters: the charge is first and the costume second, because Bought
    // takes the new row's id from index 1 of the reply. The optional bonus goes last so that it
    // does not shift the others.
    std::vector<backend::WriteStep> steps;
    // The condition guards against a balance that fell since it was read. With 300 held and a
    // price of 200, the step adds -200 only while the column still holds at least 200.
    steps.push_back(
        backend::WriteStep::Add("ResourceInform", p.resourceRow, {{p.costType, -p.price}})
            .IfAtLeast(p.costType, p.price));
    steps.push_back(*o.write);
    const int bonus = costumes::GradeBonus(p.grade);
    const std::string chRow = keys::ChIndateCh(std::to_string(p.member)).Get();
    if (bonus > 0) {
        if (chRow.empty()) {
            engine::Log("costume room: member ", p.member, " has no row for the bonus");
        } else {
            steps.push_back(backend::WriteStep::Add(
                "character", chRow, {{"GradePercent", bonus}, {"TotalUpPopularity", bonus}}));
        }
    }
    Send({p, backend::Write::Transaction(steps), o.inserts});
}

// The argument is a copy because the caller may pass *pending_ itself, and the reply handler
// resets pending_ before it uses the purchase. The lambda keeps its own copy for the same reason.
void CostumeTBList::Send(Pending p) {
    if (!backend::HasCurrent()) return;
    pending_ = p;
    inFlight_ = true;
    backend::Current().Send(Life(), p.write, [this, p](const backend::Reply& r) {
        inFlight_ = false;
        // A refusal is a definite answer, so the purchase is dropped. The other failures below
        // keep pending_, and the next confirm sends the same write again.
        if (r.Is(backend::ReplyKind::Refused)) {
            // the balance or the ownership moved on meanwhile: nothing was written
            pending_.reset();
            purchase_.reset();
            // This path skips retry::Failed, so the count of earlier failures is cleared by hand
            // and does not burden the next purchase.
            retry::ClearRetryCount("CostumeConfirmBu");
            EndRefused(p.purchase);
            return;
        }
        if (retry::Failed(net, r, "CostumeConfirmBu", 3)) return;
        pending_.reset();
        purchase_.reset();
        Bought(p, r);
    });
}

// After a refused write: the balance and the ownership as the service holds them now.
void CostumeTBList::EndRefused(const Purchase& p) {
    // Two causes are told apart in turn: a balance below the price ends in Refused, otherwise the
    // ownership is read to see whether the costume is already there. A failed read leaves the
    // screen as it is.
    backend::Current().GetRows(Life(), "ResourceInform", [this, p](const backend::Reply& r) {
        if (!r.IsSuccess()) return;
        const backend::Json& rows = r.Rows();
        if (!rows.is_array() || rows.empty()) return;
        Purchase now = p;
        now.held = ui::Saturate(backend::IntOf(rows[0], p.costType));
        if (now.held < p.price) {
            Refused(now);
            return;
        }
        Store().SetInt(p.costType, now.held);
        backend::Current().GetRows(
            Life(), "UserCostumeList", 100, [this, p](const backend::Reply& owned) {
                if (!owned.IsSuccess()) return;
                if (costumes::PlanOwnership(owned.Rows(), p.costume, p.part, p.member).owned)
                    Store().SetText(costumes::LockKey(p.member, p.costume), "Y");
                LoadDataSetting();
            });
    });
}

// Brings the local store in line with a write that has succeeded, then shows the result. It
// belongs only after success, since it records the costume as owned without asking again.
void CostumeTBList::Bought(const Pending& pend, const backend::Reply& reply) {
    const Purchase& p = pend.purchase;
    engine::LocalStore& s = Store();
    const std::string n = std::to_string(p.member);
    // Worked out from the balance Payment read, not read anew: 500 held at a price of 120 leaves
    // 380.
    const std::int32_t balance = p.held - p.price;
    s.SetInt(p.costType, balance);
    if (p.costType == costumes::kTicket) SetTicketText(balance);
    // The log is fire and forget: its reply is ignored, so a failure does not touch the finished
    // purchase.
    backend::Current().InsertLog(backend::NoOwner, "ResourceInform",
                                 {{"Action", "Get"}, {"Target", p.costType}, {"Count", balance}},
                                 [](const backend::Reply&) {});
    s.SetText(costumes::LockKey(p.member, p.costume), "Y");
    if (pend.inserts) {
        // The count doubles as the next free index. With 7 stored, the costume goes under index 7
        // and the count becomes 8. An update of an existing row skips this block, so the costume
        // is not listed twice.
        const int count = keys::CostumeTotalCount.Get();
        keys::CostumeID(std::to_string(count)).Set(p.costume);
        keys::CostumeTotalCount.Set(count + 1);
        const backend::Json& body = reply.GetBody();
        // Index 1 is the ownership step of the transaction. The shape is tested first, and a reply
        // without a second text id leaves the stored row id alone.
        if (body.contains("inDates") && body["inDates"].is_array() && body["inDates"].size() > 1 &&
            body["inDates"][1].is_string())
            keys::UserCostumeIndate(p.costume).Set(body["inDates"][1].get<std::string>());
        backend::Current().InsertLog(backend::NoOwner, "BuyInform",
                                     {{"Action", "Get"},
                                      {"Target", "UserCostumeList"},
                                      {"ParamKey1", "CostumeID"},
                                      {"ParamData1", p.costume},
                                      {"ParamKey2", "Parts"},
                                      {"ParamData2", p.part},
                                      {"ParamKey3", "Character_ID"},
                                      {"ParamData3", p.member}},
                                     [](const backend::Reply&) {});
    }
    const int bonus = costumes::GradeBonus(p.grade);
    // The total before the bonus is kept because the popup counts up from it after the stored
    // value has changed.
    const std::int32_t old = keys::ChTotalUpPopularityCh(n).Get();
    // Added in 64 bits, then saturated, so a total near the 32-bit limit cannot overflow in the
    // sum.
    keys::ChTotalUpPopularityCh(n).Set(ui::Saturate(std::int64_t{old} + bonus));
    const std::int32_t percent = ui::Saturate(std::int64_t{keys::GradePercentCh(n).Get()} + bonus);
    keys::GradePercentCh(n).Set(percent);
    if (quests) quests->QuestUpdateSet("Achieve_CostumeCheck");
    RewardPopUp(p.costume);
    LoadDataSetting();
    if (bonusTx) bonusTx->text = "+" + std::to_string(percent) + "%";
    // Ends a count-up still running from an earlier purchase. The popup it may leave behind is
    // destroyed when the new one starts.
    popTask_.Reset();
    popTask_ = StartTask(PopIncreaseCor(p.member, bonus, old));
}

// A costume without a reward row gets no popup, though the purchase stands. The name is stored for
// ImmiCostume, which learns from that key what to wear.
void CostumeTBList::RewardPopUp(const std::string& rewardNameKey) {
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    const CSVRow* row = CSVReader::Find(rewards, "Reward_ID", rewardNameKey);
    if (!row) return;
    keys::RewardNameKey.Set(rewardNameKey);
    Sound(sounds, "RewardPopUp");
    if (rewardPopUp) rewardPopUp->Destroy();
    rewardPopUp = ui::MakePopup(rewardPref, popupParent);
    if (!rewardPopUp) return;
    photocards::SetText(rewardPopUp, "NameTx", ui::TrimCopy(row->Text("Reward_Name_Text")));
    photocards::SetText(rewardPopUp, "CountTx", "1");
    photocards::SetText(rewardPopUp, "DescTx", ui::TrimCopy(row->Text("Reward_Desc_Text")));
    photocards::SetSprite(rewardPopUp, "IconImg", row->Text("Reward_Icon"));
    // The frame is set only when the row really has a grade; otherwise the popup keeps the
    // template's own.
    if (auto f = ui::RewardPopUpFrame(row->Int("Reward_Grade")); f && row->Has("Reward_Grade"))
        photocards::SetSprite(rewardPopUp, "FrameImg", *f);
    photocards::OnTap(rewardPopUp, "CloseButton", [this] { PopDown(); });
    photocards::OnTap(rewardPopUp, "OkButton", [this] { PopDown(); });
    photocards::OnTap(rewardPopUp, "WearButton", [this] { ImmiCostume(); });
}

void CostumeTBList::PopDown() {
    Sound(sounds, "QtRewardPopUp");
    if (rewardPopUp) rewardPopUp->Destroy();
    // Cleared because Frame takes a non-null pointer to mean that a popup is open.
    rewardPopUp = nullptr;
}

// Wear now equips through the character view, which also writes the member's costume row: the
// bought costume is still worn after a restart.
void CostumeTBList::ImmiCostume() {
    Sound(sounds, "QtCostumeConfirm");
    if (rewardPopUp) rewardPopUp->Destroy();
    rewardPopUp = nullptr;
    const std::string costume = keys::RewardNameKey.Get();
    if (shopChois && !costume.empty()) shopChois(costume);
    // Reads ownership again after the costume was passed on; on success the rows are rebuilt and
    // the mark is placed from the worn key.
    UserCostumeChecking();
}

// Shows the old total, counts it up by the bonus within a second, passes t through ui::Fade over
// another second and destroys the popup. The values arrive as parameters, so a later change of
// member does not alter them.
engine::Task CostumeTBList::PopIncreaseCor(int member, int bonus, std::int32_t old) {
    co_await engine::NextFrame();
    Sound(sounds, "PopIncreasePopUp");
    if (popularityPopUp) popularityPopUp->Destroy();
    popularityPopUp = ui::MakePopup(popularityPref, popupParent);
    if (!popularityPopUp) co_return;
    engine::SceneObject* popup = popularityPopUp;
    if (costumes::IsMember(member))
        photocards::SetText(popup, "NameTx", kMemberNames[std::size_t(member - 1)]);
    photocards::SetText(popup, "GainTx", "+" + std::to_string(bonus));
    photocards::SetText(popup, "TotalTx", std::to_string(old));
    engine::Text* totalTx = photocards::NamedGet<engine::Text>(popup, "TotalTx");
    co_await engine::WaitSeconds(0.2);
    const std::int64_t total = std::int64_t{old} + bonus;
    co_await engine::NextFrame();
    double t = 0;
    // The step is clamped so that t ends at exactly 1. With an old total of 100 and a bonus of 20,
    // t = 0.5 shows 110.
    while (t < 1.0) {
        t = std::min(1.0, t + engine::Time().DeltaTime());
        if (totalTx) totalTx->text = std::to_string(std::int64_t(double(old) + double(bonus) * t));
        co_await engine::NextFrame();
    }
    // Writes the exact integer sum, independent of the rounding in the floating-point steps before
    // it.
    if (totalTx) totalTx->text = std::to_string(total);
    std::vector<engine::Image*> images = ui::ImagesOf(popup);
    if (images.size() > 4) images.resize(4);
    std::vector<engine::Text*> texts = ui::TextsOf(popup);
    if (texts.size() > 4) texts.resize(4);
    std::vector<engine::Color> imageFrom, textFrom;
    // The starting colours are saved so that each frame fades from the original, not from a colour
    // already faded. The texts all start from the second text's colour, or black if there are
    // fewer than two.
    for (engine::Image* i : images) imageFrom.push_back(i->color);
    const engine::Color textColour = texts.size() > 1 ? texts[1]->color : engine::Color::Black();
    t = 0;
    while (t < 1.0) {
        t = std::min(1.0, t + engine::Time().DeltaTime());
        for (std::size_t i = 0; i < images.size(); ++i)
            images[i]->color = ui::Fade(imageFrom[i], float(t));
        for (engine::Text* x : texts) x->color = ui::Fade(textColour, float(t));
        co_await engine::NextFrame();
    }
    popup->Destroy();
    // The pointer is cleared only if it still means this popup, so one put there in the meantime
    // is not lost.
    if (popularityPopUp == popup) popularityPopUp = nullptr;
}

// The names and limits must equal those passed to retry::Failed, since the name is what links a
// failure to its handler.
void CostumeTBList::RegisterRetry(NetworkReconnectManager& retry) {
    // the confirm re-sends the purchase's write once one was made, else runs the purchase again
    retry.Register("CostumeConfirmBu", 3, [this] { CostumeConfirmBu(); });
    retry.Register("UserCostumeCheck", 3, [this] { UserCostumeCheck(); });
}

// Handles the back key, then the replies the callbacks left behind: first the ownership check of a
// purchase, then the list read.
void CostumeTBList::Frame() {
    if (ui::BackOrBackspacePressed()) {
        if (rewardPopUp) PopDown();
        // the back key also closes the room: its buy popup goes with it
        ui::SetActive(buyPopUp, false);
    }
    if (ownReply_) {
        const backend::Reply r = *ownReply_;
        // Emptied before the handling, so the reply is processed once and one stored during the
        // handling is not wiped. listReply_ follows the same pattern.
        ownReply_.reset();
        UserCostumeUpdate(r);
    }
    if (listReply_) {
        const backend::Reply r = *listReply_;
        listReply_.reset();
        if (r.IsSuccess()) {
            listFailures_ = 0;
            LoadDataSetting();
        } else {
            ReadFailed();
        }
    }
}

// ---- The cell --------------------------------------------------------------------------------

const CSVTable& CostumeView::Rewards() {
    // Cached per cell, since UpdateContent looks up a cost icon for each slot not owned and would
    // otherwise read the table on every refill.
    if (!rewardsRead_) {
        rewards_ = CSVReader::Read("TableList/DT_Reward_Resource");
        rewardsRead_ = true;
    }
    return rewards_;
}

// Covers this row alone: slot k gets mark and outline, the others lose them. A k outside the range
// would clear the whole row.
void CostumeView::Mark(int k) {
    for (int j = 0; j < costumes::kSlots; ++j) {
        ui::SetActive(slots[std::size_t(j)].mark, j == k);
        ui::SetActive(slots[std::size_t(j)].outline, j == k);
    }
}

// Fills a row that may have shown other data before, so the lock, price and mark states are set in
// both directions. The values are also copied into the cell, because CostumeBuyCheck works from
// them at the tap.
void CostumeView::UpdateContent(CostumeListData row) {
    Object().SetName("CostumeRow" + std::to_string(DataIndex + 1));
    engine::LocalStore& s = Store();
    const CSVTable& rewards = Rewards();
    const int stage = keys::LastStageCount.Get();
    for (int k = 0; k < costumes::kSlots; ++k) {
        const std::size_t i = std::size_t(k);
        Slot& slot = slots[i];
        if (row.costumeIDKey[i].empty()) {
            ui::SetActive(slot.root, false);
            continue;
        }
        ui::SetActive(slot.root, true);
        if (slot.icon) slot.icon->sprite = row.costumeIconPath[i];
        if (keys::CostumeSelKey.Has() && keys::CostumeSelKey.Get() == row.costumeIDKey[i]) {
            // Deleting the key keeps the mark to one slot. Mark clears the slots before this one,
            // and those after it take the other branch because the key is gone.
            keys::CostumeSelKey.Delete();
            Mark(k);
        } else {
            ui::SetActive(slot.mark, false);
            ui::SetActive(slot.outline, false);
        }
        costumeID[i] = row.costumeIDKey[i];
        costumeLock[i] = row.costumeLock[i];
        costumeName[i] = row.costumeName[i];
        costType[i] = row.costType[i];
        iconPath[i] = row.costumeIconPath[i];
        price[i] = row.costumePrice[i];
        unlockCount[i] = row.unlockCount[i];
        if (slot.nameTx) slot.nameTx->text = row.costumeName[i];
        if (costumeLock[i] == "Y") {
            ui::SetActive(slot.lock, false);
            ui::SetActive(slot.priceGroup, false);
            ui::SetActive(slot.unlockGroup, false);
        } else {
            ui::SetActive(slot.priceGroup, true);
            if (const CSVRow* r = CSVReader::Find(rewards, "Reward_ID", costType[i]);
                r && slot.costIcon)
                slot.costIcon->sprite = r->Text("Reward_Icon");
            if (slot.priceTx) {
                slot.priceTx->text = std::to_string(price[i]);
                slot.priceTx->color =
                    s.GetInt(costType[i]) < price[i] ? photocards::kRed : photocards::kBlack;
            }
            // The unlock count itself is enough: with a count of 10, stage 9 is locked and stage
            // 10 is open. A locked costume still shows its price.
            const bool locked = stage < unlockCount[i];
            ui::SetActive(slot.lock, locked);
            ui::SetActive(slot.unlockGroup, locked);
            if (locked && slot.unlockTx) slot.unlockTx->text = row.unlockStageTxData[i];
        }
        // A grade without a frame leaves both the slot's picture and framePath as they were.
        if (const char* f = costumes::ListFrame(row.costumeGrade[i])) {
            framePath[i] = f;
            if (slot.frame) slot.frame->sprite = f;
        }
    }
}

// A tap ends in one of three ways: an owned costume goes to shopChois, one whose stage is not
// reached gives a headline, and any other opens the buy popup.
void CostumeView::CostumeBuyCheck(int k) {
    if (k < 0 || k >= costumes::kSlots || !list) return;
    const std::size_t i = std::size_t(k);
    // Copied because LoadDataSetting below can refill this cell's arrays before the id is passed
    // on.
    const std::string id = costumeID[i];
    if (id.empty()) return;
    engine::LocalStore& s = Store();
    if (costumeLock[i] == "Y") {
        // Comes before Mark because it redraws the rows and hides the marks of slots that are not
        // worn. In the other order it would wipe the mark just set.
        list->LoadDataSetting();
        Mark(k);
        if (list->shopChois) list->shopChois(id);
        return;
    }
    if (keys::LastStageCount.Get() < unlockCount[i]) {
        Headline(list->options, "System_MSS_21");
        return;
    }
    if (list->costumeChois) list->costumeChois(id);
    if (const CSVRow* r = CSVReader::Find(Rewards(), "Reward_ID", costType[i])) {
        if (list->buyCostIcon) list->buyCostIcon->sprite = r->Text("Reward_Icon");
        if (list->buyConsumeIcon) list->buyConsumeIcon->sprite = r->Text("Reward_Icon");
    }
    ui::SetActive(list->buyPopUp, true);
    const std::int32_t held = s.GetInt(costType[i]);
    if (list->buyNameTx) list->buyNameTx->text = costumeName[i];
    if (list->buyHeldTx) list->buyHeldTx->text = "x" + std::to_string(held);
    if (list->buyPriceTx) {
        list->buyPriceTx->text = "x" + std::to_string(price[i]);
        list->buyPriceTx->color = held < price[i] ? photocards::kRed : photocards::kBlack;
    }
    // The confirm button knows nothing of the cell: these keys tell it which costume was tapped.
    // The id decides what Payment sells, while cost type and price serve only the quick check of
    // the local balance.
    keys::CostumeIDKey.Set(id);
    keys::CostType.Set(costType[i]);
    keys::CostPriceData.Set(price[i]);
    if (list->buyCostumeIcon) list->buyCostumeIcon->sprite = iconPath[i];
    if (list->buyFrame && !framePath[i].empty()) list->buyFrame->sprite = framePath[i];
}

// Hides the shared popup for the whole room, just as the popup's own cancel button does.
void CostumeView::CostumePopUpCancel() {
    if (list) ui::SetActive(list->buyPopUp, false);
}
