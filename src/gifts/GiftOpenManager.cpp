/*
 * Sells gift boxes singly or by ten, draws their rewards, stores these one by one and reveals
 * them. GiftOpenPopUp loads the draw file and balances; Buy re-reads the balance and sends a
 * guarded charge, and only its success starts the draws. Drawn records each result for the reveal
 * and queues it for storing, so cards and writes advance independently. A set charge_ or a boxes_
 * other than 0 marks a run in progress and blocks another purchase. Requests that fail are
 * reported under a name registered in RegisterRetries, and a write already built is sent again
 * unchanged.
 */
#include "gifts/GiftOpenManager.h"

#include <algorithm>
#include <charconv>

#include "game/RewardGrant.h"
#include "game/SharedKeys.h"
#include "game/rooms/QuestServices.h"
#include "gifts/GiftKeys.h"
#include "gifts/GiftTBList.h"
#include "platform/culture.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;

constexpr const char* kTicketIcon = "Icon/Reward/Icon_GiftTicket";
constexpr const char* kGemIcon = "Icon/Reward/Icon_Gem";

// Elements of the card and grid templates, by name.
void SetSprite(engine::SceneObject* root, const std::string& path, const std::string& sprite) {
    // A root, child or component that is absent leaves the template as it is, so a card can lack
    // an element.
    if (engine::SceneObject* o = root ? root->Find(path) : nullptr)
        if (auto* image = o->Get<engine::Image>()) image->sprite = sprite;
}
void SetLabel(engine::SceneObject* root, const std::string& path, const std::string& text) {
    if (engine::SceneObject* o = root ? root->Find(path) : nullptr)
        if (auto* label = o->Get<engine::Text>()) label->text = text;
}
template <class T>
T* Part(engine::SceneObject* root, const std::string& path) {
    // May return null; ShowPrice accepts that for both its icon and its text.
    engine::SceneObject* o = root ? root->Find(path) : nullptr;
    return o ? o->Get<T>() : nullptr;
}

}  // namespace

namespace gifts {

// Tickets go first and are never mixed with gems: ten boxes with 9 tickets and 1800 gems cost 1800
// gems, with 10 tickets they cost 10 tickets. An empty column means that neither balance covers
// the price.
BoxPrice PriceOf(int boxes, std::int64_t tickets, std::int64_t gems) {
    const bool ten = boxes == 10;
    if (tickets > (ten ? 9 : 0)) return {"Gift_Ticket", ten ? 10 : 1};
    const int gemPrice = ten ? 1800 : 200;
    if (gems >= gemPrice) return {"Gem", gemPrice};
    return {};
}

// Unlike PriceOf it names the gem price even when the gems fall short, so there is always
// something to show.
BoxPrice ShownPrice(int boxes, std::int64_t tickets) {
    const bool ten = boxes == 10;
    if (tickets > (ten ? 9 : 0)) return {"Gift_Ticket", ten ? 10 : 1};
    return {"Gem", ten ? 1800 : 200};
}

// Gives nothing only when the body has no "element". Missing fields inside it do not fail the
// read; StoreNext later decides whether the reward can be stored.
std::optional<DrawnReward> ReadDraw(const backend::Reply& reply) {
    const Json& body = reply.GetBody();
    if (!body.is_object() || !body.contains("element")) return std::nullopt;
    const Json& e = body["element"];
    DrawnReward d;
    d.id = backend::TextOf(e, "Reward_ID");
    d.type = backend::TextOf(e, "Reward_Type");
    const std::string count = backend::TextOf(e, "Reward_Count");
    int n = 0;
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
    // The count is taken only if the whole text is a positive number that fits an int: "3" counts,
    // while "3x", "0" or an empty text leave the default.
    if (ec == std::errc() && end == count.data() + count.size() && n > 0) d.count = n;
    return d;
}

}  // namespace gifts

// The names here must match those handed to Failed, and the argument keys must be filled before
// Failed is called, since a retry takes its arguments from them.
void GiftOpenManager::RegisterRetries(NetworkReconnectManager& retry) {
    using T = RetryArgType;
    retry.Register("GiftOpenPopUp", 2, [this] { GiftOpenPopUp(); });
    // With a charge pending, the same write goes out again under its own operation ID. Calling Buy
    // instead would be turned away by its check on charge_. Without one, the balance read failed
    // and the purchase starts over.
    retry.Register("OneOpenBu", 2, [this] {
        if (charge_)
            SendCharge();
        else
            OneOpenBu();
    });
    retry.Register("TenOpenBu", 2, [this] {
        if (charge_)
            SendCharge();
        else
            TenOpenBu();
    });
    retry.Register("GiftListOneSet", 2, [this] { GiftListOneSet(); });
    retry.Register("GiftListTenSet", 2, {{keys::num.Name(), T::Integer}},
                   [this](const RetryArgs& a) { GiftListTenSet(a.Integer(0)); });
    retry.Register("GiftDBSet", 2,
                   {{keys::giftKey.Name(), T::Text}, {keys::countNum.Name(), T::Integer}},
                   [this](const RetryArgs& a) { GiftDBSet(a.Text(0), a.Integer(1)); });
}

bool GiftOpenManager::Failed(const backend::Reply& r, const char* key) {
    return retry::Failed(net, r, key, 2);
}

// Clears only what the reveal shows. Pending stores, the charge and boxes_ stay untouched, so
// rewards still being written are not lost when the grid empties these lists.
void GiftOpenManager::ClearRun() {
    rewardIds.clear();
    rewardTypes.clear();
    rewardCounts.clear();
    rewardQueue.clear();
    rewardListCount = 0;
}

// ---- The popup ---------------------------------------------------------------------------------

void GiftOpenManager::GiftOpenPopUp() {
    if (!backend::HasCurrent()) return;
    // This request and the balance request below run independently, and the popup opens without
    // waiting for either. Buy therefore checks for itself that a draw file is known.
    backend::Current().GetProbabilityCardList(Life(), [this](const backend::Reply& r) {
        if (Failed(r, "GiftOpenPopUp")) return;
        // the first file is the box's; an empty answer keeps the one known
        std::string id;
        if (!r.Rows().empty()) {
            const Json& row = r.Rows()[0];
            // The file's uuid is preferred; the numeric file ID is used only when no uuid came
            // along.
            id = backend::TextOf(backend::MapOf(row, "selectedProbabilityCardFile"), "uuid");
            if (id.empty() && backend::HasColumn(row, "selectedProbabilityFileId"))
                id = std::to_string(backend::IntOf(row, "selectedProbabilityFileId"));
        }
        if (!id.empty()) keys::ProbUuid.Set(id);
    });
    rewardListCount = 0;
    if (giftData_.empty()) giftData_ = CSVReader::Read("TableList/DT_GiftList");
    if (rewardData_.empty()) rewardData_ = CSVReader::Read("TableList/DT_Reward_Resource");
    ClearRun();
    ui::SetActive(popup, true);
    backend::Current().GetRows(Life(), "ResourceInform", [this](const backend::Reply& r) {
        if (Failed(r, "GiftOpenPopUp")) return;
        // Without a row the balances already stored and shown stay.
        if (r.Rows().empty()) return;
        const Json& row = r.Rows()[0];
        keys::Gift_Ticket.Set(ui::Saturate(backend::IntOf(row, "Gift_Ticket")));
        keys::Gem.Set(ui::Saturate(backend::IntOf(row, "Gem")));
        ShowBalances();
    });
}

void GiftOpenManager::ShowBalances() {
    const std::int64_t tickets = keys::Gift_Ticket.Get(), gems = keys::Gem.Get();
    if (ticketTx) ticketTx->text = culture::FormatCount(tickets);
    if (gemTx) gemTx->text = culture::FormatCount(gems);
    ShowPrice(oneIcon, onePriceTx, 1, tickets, gems);
    ShowPrice(tenIcon, tenPriceTx, 10, tickets, gems);
}

void GiftOpenManager::ShowPrice(engine::Image* icon, engine::Text* text, int boxes,
                                std::int64_t tickets, std::int64_t gems) {
    const gifts::BoxPrice p = gifts::ShownPrice(boxes, tickets);
    // Wrapped in a string so that the texts are compared and not the pointers.
    const bool gem = std::string(p.column) == "Gem";
    if (icon) icon->sprite = gem ? kGemIcon : kTicketIcon;
    if (!text) return;
    text->text = std::to_string(p.amount);
    // Red marks a gem price the balance does not cover: ten boxes with 9 tickets and 1500 gems
    // show 1800 in red. A ticket price is shown only when it is covered, so it stays white.
    text->color = gem && gems < p.amount ? engine::Color{1, 0, 0, 1} : engine::Color::White();
}

void GiftOpenManager::GiftPopUpDown() {
    ui::SetActive(popup, false);
    if (noti) noti->NotiTotalCheck();
}

// ---- Buying ------------------------------------------------------------------------------------

void GiftOpenManager::OneOpenBu() { Buy(1); }
void GiftOpenManager::TenOpenBu() { Buy(10); }

void GiftOpenManager::Buy(int boxes) {
    // The grid has its own buy buttons, so it is closed before a new run can begin.
    if (grid_.Get()) AllViewCancel();
    if (charge_ || boxes_ != 0) {
        engine::Log("gift box: a run is still on its way");
        return;
    }
    // A quick check against the stored balances spares a request. It does not decide the price;
    // the fresh row below does.
    if (!gifts::PriceOf(boxes, keys::Gift_Ticket.Get(), keys::Gem.Get()).column) return;
    // A gift fixed in advance needs no draw file, but it applies to a single box only.
    const bool fixedGift = boxes == 1 && !keys::GiftKeyData.Get().empty();
    if (!fixedGift && keys::ProbUuid.Get().empty()) {
        engine::Log("gift box: no draw file yet, nothing bought");
        return;
    }
    if (!backend::HasCurrent()) return;
    ui::SetActive(popup, false);
    const char* key = boxes == 10 ? "TenOpenBu" : "OneOpenBu";
    backend::Current().GetRows(
        Life(), "ResourceInform", [this, boxes, key](const backend::Reply& r) {
            if (Failed(r, key)) return;
            if (r.Rows().empty()) return;
            const Json& row = r.Rows()[0];
            // The price is worked out again from the fresh balances, so it can differ from the one
            // shown: if the tickets are gone by now, gems are taken, or nothing is bought.
            const gifts::BoxPrice p = gifts::PriceOf(boxes, backend::IntOf(row, "Gift_Ticket"),
                                                     backend::IntOf(row, "Gem"));
            if (!p.column) {
                engine::Log("gift box: the balance covers no price, nothing bought");
                return;
            }
            // spent only while the balance still covers the price
            WriteStep step = WriteStep::Add("ResourceInform", backend::InDateOf(row),
                                            Json{{p.column, -p.amount}});
            step.IfAtLeast(p.column, p.amount);
            // Kept until an answer settles it, so that a retry repeats this very operation and not
            // a second purchase.
            charge_ = Charge{boxes, backend::Write::Transaction({step})};
            SendCharge();
        });
}

void GiftOpenManager::SendCharge() {
    // Needs a charge to be set. The copy lets the answer be compared with the charge it was sent
    // for, even if the field has changed since.
    const Charge c = *charge_;
    backend::Current().Send(Life(), c.write, [this, c](const backend::Reply& r) {
        // An answer to an operation that is no longer pending is ignored, so a late or repeated
        // one starts no second run.
        if (!charge_ || charge_->write.operationId != c.write.operationId) return;
        // A refusal is final and clears the charge. Other failures keep it, because the retry
        // sends it again.
        if (r.Is(backend::ReplyKind::Refused)) {
            engine::Log("gift box: the charge was refused, nothing bought");
            charge_.reset();
            return;
        }
        if (Failed(r, c.boxes == 10 ? "TenOpenBu" : "OneOpenBu")) return;
        charge_.reset();
        keys::GiftBoxCount.Set(c.boxes);
        // The order counts from here: GiftListTenSet checks that boxes_ is 10 and that no reward
        // is recorded yet, so both the count and ClearRun must come before the first draw.
        boxes_ = c.boxes;
        ClearRun();
        RefreshBalances();
        if (c.boxes == 10) {
            GiftListTenSet(0);
            if (quests) quests->QuestUpdateSet10("Daily_Mission_05");
        } else {
            GiftListOneSet();
            if (quests) quests->QuestUpdateSet("Daily_Mission_05");
        }
    });
}

void GiftOpenManager::RefreshBalances() {
    backend::Current().GetRows(Life(), "ResourceInform", [this](const backend::Reply& r) {
        // A failed refresh is passed over in silence; the last known balances stay on show.
        if (!r.IsSuccess() || r.Rows().empty()) return;
        const Json& row = r.Rows()[0];
        const int tickets = ui::Saturate(backend::IntOf(row, "Gift_Ticket"));
        const int gems = ui::Saturate(backend::IntOf(row, "Gem"));
        keys::Gift_Ticket.Set(tickets);
        keys::Gem.Set(gems);
        backend::Current().InsertLog(backend::NoOwner, "ResourceInform",
                                     Json{{"Action", "Get"},
                                          {"Target", "Gift_Ticket = " + std::to_string(tickets)},
                                          {"Target2", "Gem = " + std::to_string(gems)}},
                                     [](const backend::Reply&) {});
        ShowBalances();
    });
}

// ---- Draws -------------------------------------------------------------------------------------

void GiftOpenManager::GiftListOneSet() {
    if (boxes_ == 0) {
        engine::Log("gift box: no paid box to draw");
        return;
    }
    const std::string fixed = keys::GiftKeyData.Get();
    if (!fixed.empty()) {
        // Deleted before the draw is recorded, so the fixed gift is handed out once.
        keys::GiftKeyData.Delete();
        // Shaped like a real draw's answer so that Drawn handles both the same way.
        backend::Json body{
            {"element", {{"Reward_ID", fixed}, {"Reward_Type", "Gift"}, {"Reward_Count", "1"}}}};
        Drawn(0, backend::Reply::Success(body));
        return;
    }
    backend::Current().DrawProbability(Life(), keys::ProbUuid.Get(),
                                       [this](const backend::Reply& r) {
                                           if (Failed(r, "GiftListOneSet")) return;
                                           Drawn(0, r);
                                       });
}

void GiftOpenManager::GiftListTenSet(int num) {
    // Draws are taken strictly in order: number 3 is allowed only when exactly three rewards are
    // recorded. A repeated call for a draw already recorded stops here.
    if (boxes_ != 10 || num < 0 || num > 9 || int(rewardIds.size()) != num) {
        engine::Log("gift box: no paid box to draw at ", num);
        return;
    }
    ui::SetActive(skipBu, false);
    ui::SetActive(revealBG, true);
    backend::Current().DrawProbability(Life(), keys::ProbUuid.Get(),
                                       [this, num](const backend::Reply& r) {
                                           // The retry reads the position from this key, so it has
                                           // to be set before Failed.
                                           if (!r.IsSuccess()) keys::num.Set(num);
                                           if (Failed(r, "GiftListTenSet")) return;
                                           Drawn(num, r);
                                       });
}

// Records one draw, starts the storing if it is idle, and asks for the next draw or opens the
// reveal. An unreadable draw still takes its place, so that the positions stay aligned.
void GiftOpenManager::Drawn(int num, const backend::Reply& r) {
    const auto d = gifts::ReadDraw(r);
    Store1 s;
    s.num = num;
    if (d) {
        s.id = d->id;
        s.type = d->type;
        s.count = d->count;
    }
    // The queue is used up card by card, while the lists beside it keep the whole run for the
    // grid. All of them grow together, so one index fits the three lists.
    rewardQueue.push_back(s.id);
    rewardIds.push_back(s.id);
    rewardTypes.push_back(s.type);
    rewardCounts.push_back(s.count);
    stores_.push_back(std::move(s));
    // Storing begins with the first draw and does not wait for the others. While it runs,
    // StoreNext is called again as each store ends.
    if (!storing_) StoreNext();
    if (boxes_ == 10 && num < 9) {
        GiftListTenSet(num + 1);
        return;
    }
    GiftListView(0);
}

// ---- Stores: one at a time, in draw order -------------------------------------------------------

void GiftOpenManager::StoreNext() {
    while (!stores_.empty()) {
        Store1& s = stores_.front();
        // Only "Normal" and "Gift" rewards with a positive count can be stored; others are logged
        // and dropped so that they do not hold up the rest.
        if (s.count > 0 && (s.type == "Normal" || s.type == "Gift")) break;
        engine::Log("gift box: the drawn reward \"", s.id, "\" is not stored");
        stores_.pop_front();
    }
    if (stores_.empty()) {
        storing_ = false;
        // The stored rewards may have changed the balances, so they are read once more when the
        // queue is empty.
        RefreshBalances();
        return;
    }
    storing_ = true;
    Store1& s = stores_.front();
    if (s.type == "Gift") keys::NotiStateGiftOn.Set(1);
    GiftDBSet(s.id, s.num);
}

void GiftOpenManager::GiftDBSet(const std::string& giftKey, int countNum) {
    // A retry may arrive after its reward was dealt with; it goes on only if the front still has
    // the same ID and number.
    if (stores_.empty() || stores_.front().num != countNum || stores_.front().id != giftKey) {
        engine::Log("gift box: no store of \"", giftKey, "\" waits");
        return;
    }
    // A write that was already built is repeated as it is. Reading and planning again would make a
    // new operation and could grant the reward twice.
    if (stores_.front().write) {
        SendStore();
        return;
    }
    RunTask(ReadBackOff(0));
}

engine::Task GiftOpenManager::ReadBackOff(int attempt) {
    // The first read goes out at once; after failures the waits are 1, 2 and 4 s, so four reads
    // are made before the failure is reported.
    if (attempt > 0) co_await engine::WaitSeconds(double(1 << (attempt - 1)));
    // The queue may have moved on during the wait.
    if (stores_.empty() || stores_.front().write) co_return;
    backend::Current().GetRows(Life(), "GiftList", 100, [this, attempt](const backend::Reply& r) {
        if (stores_.empty() || stores_.front().write) return;
        Store1& s = stores_.front();
        if (!r.IsSuccess()) {
            if (attempt < 3) {
                RunTask(ReadBackOff(attempt + 1));
                return;
            }
            keys::giftKey.Set(s.id);
            keys::countNum.Set(s.num);
            Failed(r, "GiftDBSet");
            return;
        }
        // a box adds one gift whatever its drawn count
        const RewardGrant grant =
            RewardGrant::Plan(RewardItem{s.id, s.type, s.type == "Gift" ? 1 : s.count}, &r.Rows());
        if (grant.Empty()) {
            engine::Log("gift box: the drawn reward \"", s.id, "\" grants nothing");
            stores_.pop_front();
            StoreNext();
            return;
        }
        s.write = grant.ToWrite();
        SendStore();
    });
}

void GiftOpenManager::SendStore() {
    // Needs the front's write to be set. The copy keeps the ID, count and operation at hand for
    // the answer.
    const Store1 s = stores_.front();
    backend::Current().Send(Life(), *s.write, [this, s](const backend::Reply& r) {
        if (stores_.empty() || !stores_.front().write ||
            stores_.front().write->operationId != s.write->operationId)
            return;
        // The write stays on the front entry, so the retry comes back through GiftDBSet with these
        // two values and sends it again.
        if (!r.IsSuccess()) {
            keys::giftKey.Set(s.id);
            keys::countNum.Set(s.num);
        }
        if (Failed(r, "GiftDBSet")) return;
        // The plan must use the same count rule as in ReadBackOff, so that what is applied matches
        // what was written.
        RewardGrant::Plan(RewardItem{s.id, s.type, s.type == "Gift" ? 1 : s.count}).Applied(r);
        stores_.pop_front();
        StoreNext();
    });
}

// ---- Cards -------------------------------------------------------------------------------------

void GiftOpenManager::Describe(const std::string& id, const std::string& type, std::string& name,
                               std::string& desc, std::string& icon, int& grade) {
    // Cleared first, so an unknown ID or type gives empty texts and grade 0 and not those of an
    // earlier reward.
    name.clear();
    desc.clear();
    icon.clear();
    grade = 0;
    if (type == "Normal") {
        if (const CSVRow* row = CSVReader::Find(rewardData_, "Reward_ID", id)) {
            name = row->Text("Reward_Name_Text");
            desc = row->Text("Reward_Desc_Text");
            icon = row->Text("Reward_Icon");
            grade = row->Int("Reward_Grade");
        }
    } else if (type == "Gift") {
        if (const CSVRow* row = CSVReader::Find(giftData_, "GiftID", id)) {
            name = row->Text("Gift_Name_Text");
            desc = row->Text("Gift_Desc_Text");
            icon = row->Text("Gift_Icon");
            grade = row->Int("Gift_Grade");
        }
    }
}

// Shows the reward at the front of the queue. The index must point to the same draw, because the
// type and count come from the lists; ConfirmCancel keeps the two in step.
void GiftOpenManager::GiftListView(int countNum) {
    ui::SetActive(skipBu, true);
    ui::SetActive(revealBG, true);
    if (sounds) sounds->SoundCheck("RewardPopUp");
    if (rewardQueue.empty() || countNum < 0 || countNum >= int(rewardTypes.size())) return;
    // At most one card is open; an earlier one goes before the next is made.
    if (engine::SceneObject* old = card_.Get()) old->Destroy();
    std::string name, desc, icon;
    int grade = 0;
    Describe(rewardQueue.front(), rewardTypes[std::size_t(countNum)], name, desc, icon, grade);
    engine::SceneObject* card = ui::MakePopup(cardPref, revealParent);
    if (!card) return;
    card_ = card;
    SetSprite(card, "Frame", gifts::GradeFrame(grade));
    SetSprite(card, "Frame/Icon", icon);
    SetLabel(card, "NameTx", ui::TrimCopy(name));
    SetLabel(card, "CountTx", std::to_string(rewardCounts[std::size_t(countNum)]));
    SetLabel(card, "DescTx", ui::TrimCopy(desc));
    ui::AddNthButtonAction(card, 0, [this] { ConfirmCancel(); });
    ui::AddNthButtonAction(card, 1, [this] { ConfirmCancel(); });
}

void GiftOpenManager::ConfirmCancel() {
    if (keys::GiftBoxCount.Get() == 10) {
        if (!rewardQueue.empty()) rewardQueue.pop_front();
        // Moves in step with the pop above: after the third card, seven IDs are left and the index
        // is 3, which is the fourth draw.
        ++rewardListCount;
        if (!rewardQueue.empty()) {
            if (engine::SceneObject* card = card_.Get()) card->Destroy();
            card_.Reset();
            GiftListView(rewardListCount);
            return;
        }
        // The run ends before the grid opens, because the grid's buy buttons would otherwise be
        // turned away by Buy.
        EndRun();
        AllViewManager();
        return;
    }
    EndRun();
    if (noti) noti->NotiTotalCheck();
}

// Ends the reveal and frees Buy by setting boxes_ to 0. Stores still waiting are left alone and go
// on in the background.
void GiftOpenManager::EndRun() {
    keys::GiftBoxCount.Delete();
    boxes_ = 0;
    ui::SetActive(revealBG, false);
    if (engine::SceneObject* card = card_.Get()) card->Destroy();
    card_.Reset();
}

void GiftOpenManager::GiftSkipBu() {
    // Read before EndRun deletes the key, since the grid opens only after a run of ten.
    const int run = keys::GiftBoxCount.Get();
    if (run == 10 && rewardIds.size() < 10) {
        // draws still arriving: the last one opens the reveal again
        ui::SetActive(revealBG, false);
        if (engine::SceneObject* card = card_.Get()) card->Destroy();
        card_.Reset();
        return;
    }
    EndRun();
    if (run == 10) AllViewManager();
}

void GiftOpenManager::AllViewManager() {
    engine::SceneObject* grid = ui::MakePopup(gridPref, gridParent);
    if (!grid) return;
    grid_ = grid;
    // The template's first button closes the grid; the second and third buy one or ten boxes
    // again.
    ui::AddNthButtonAction(grid, 0, [this] { AllViewCancel(); });
    ui::AddNthButtonAction(grid, 1, [this] { OneOpenBu(); });
    ui::AddNthButtonAction(grid, 2, [this] { TenOpenBu(); });
    for (std::size_t i = 0; i < rewardIds.size() && i < 10; ++i) {
        std::string name, desc, icon;
        int grade = 0;
        // Types other than "Normal" are looked up as gifts; an ID not found there leaves its slot
        // with empty texts.
        Describe(rewardIds[i], rewardTypes[i] == "Normal" ? "Normal" : "Gift", name, desc, icon,
                 grade);
        const std::string slot = "Slot" + std::to_string(i);
        SetSprite(grid, slot, gifts::GradeFrame(grade));
        SetSprite(grid, slot + "/Icon", icon);
        SetLabel(grid, slot + "/NameTx", ui::TrimCopy(name));
    }
    const std::int64_t tickets = keys::Gift_Ticket.Get(), gems = keys::Gem.Get();
    ShowPrice(Part<engine::Image>(grid, "OneOpenBu/Icon"),
              Part<engine::Text>(grid, "OneOpenBu/PriceTx"), 1, tickets, gems);
    ShowPrice(Part<engine::Image>(grid, "TenOpenBu/Icon"),
              Part<engine::Text>(grid, "TenOpenBu/PriceTx"), 10, tickets, gems);
    // Comes last because the slots above are filled from these lists.
    ClearRun();
}

void GiftOpenManager::AllViewCancel() {
    if (engine::SceneObject* grid = grid_.Get()) grid->Destroy();
    grid_.Reset();
    if (noti) noti->NotiTotalCheck();
}

void GiftOpenManager::Update() {
    if (!ui::BackOrBackspacePressed()) return;
    // Only the topmost layer reacts to the back key: the card first, then the grid, then the
    // popup.
    if (card_.Get())
        ConfirmCancel();
    else if (grid_.Get())
        AllViewCancel();
    else if (popup && popup->ActiveSelf())
        GiftPopUpDown();
}
