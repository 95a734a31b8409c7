/*
 * Fills up a content's charge count for items or Gem and keeps the local copy in step with the
 * service. ChargingSetBu picks the road: the item popup when the held items buy at least one
 * charge, otherwise GemPath, which settles the daily reset before the Gem popup opens. Both
 * confirm handlers put their finished write into refill_ and hand it to SendRefill; RefillReply
 * then settles it, and Applied mirrors a success into the local store. While refill_ is set no
 * second refill starts, and a retry sends the same write again. The popups pass their choices on
 * through shared keys, so ChargingSetBu has to run before a popup opens.
 */
#include "shop/PopUpShop.h"

#include <cmath>

#include "game/ChargeCount.h"
#include "game/DailyResetRules.h"
#include "game/LoadingResetPlans.h"
#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "shop/ShopKeys.h"
#include "shop/ShopRules.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CSVReader.h"
#include "ui/OptionManager.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;
using engine::Store;

constexpr engine::Color kRed{1, 0.2f, 0.2f, 1};

// Writes a log row and ignores the reply, so a failed log never holds up or undoes a refill.
// Applied passes the value after the refill as the count, not the difference.
void Audit(const char* table, const std::string& target, std::int64_t count) {
    backend::Current().InsertLog(backend::NoOwner, table,
                                 {{"Action", "Get"}, {"Target", target}, {"Count", count}},
                                 [](const backend::Reply&) {});
}

// Works the parameters out anew on each call from the chart and the premium flag as they stand, so
// the confirm handlers may see other values than the popup showed. A content without a charge rule
// gives default parameters.
ChargeParams ParamsOf(const std::string& content) {
    const ChargeRule* rule = charge::FindChargeRule(content);
    if (rule == nullptr) return {};
    return charge::ChargeParamsOf(*rule, backend::Current().GetChart("ContentTime"),
                                  keys::PremiumActive.Get() == "Y", 0);
}

}  // namespace

namespace shop {

// Built once and kept for the life of the program, so the pointers FindRefill hands out stay
// valid. No two rows share a count column, which lets PointUpSet find the content again from the
// column alone.
const std::vector<RefillColumns>& RefillTable() {
    static const std::vector<RefillColumns> table = {
        {"PdTraining", "TrainingCount", "TrainingChargingCount", "TrainingCountTime"},
        {"PdTask", "TaskCount", "TaskChargingCount", "TaskCountTime"},
        {"CoinCalculate", "CoinCountCheck", "CoinChargingCount", "CoinCountTime"},
        {"PdFandom", "VisitCount", "FandomChargingCount", "VisitCountTime"},
        {"ActionPoint", "ActionPointCount", "ActionChargingCount", "ActionPointTime"}};
    return table;
}

// Compares the content key exactly, case included; a key without a row gives nullptr, which the
// callers have to check.
const RefillColumns* FindRefill(std::string_view contentKey) {
    for (const RefillColumns& c : RefillTable())
        if (contentKey == c.content) return &c;
    return nullptr;
}

int ItemRefills(int balance, int perCharge) {
    // Also keeps a price of zero out of the division below. The division rounds down: 25 items at
    // 10 per charge buy 2 charges and 5 items are left over.
    if (perCharge <= 0 || balance <= 0) return 0;
    return balance / perCharge;
}

}  // namespace shop

// ---- Opening ------------------------------------------------------------------------------------

void PopUpShop::ChargingSetBu(std::string itemKey) {
    const shop::RefillColumns* cols = shop::FindRefill(itemKey);
    if (cols == nullptr) {
        engine::Log("refill: ", itemKey, " is no content with a charge count");
        return;
    }
    // Clears the count an earlier popup left, also on the Gem road, where ShowCount does not run.
    keys::CountValue.Set(0);
    const ChargeParams p = ParamsOf(itemKey);
    // Only an item the grant helper knows as a currency can be spent: anything else (a chart
    // naming another column) leaves the Gem refill.
    const std::string item = shop::IsCurrency(p.chargingItem) ? p.chargingItem : std::string();
    // PointUpSet reads this key on confirm; it is empty when the content has no usable item, and
    // then nothing is sent.
    keys::ChargingItemKey.Set(item);
    // The count column is stored here, not the content key: PointUpSet searches the table by it,
    // and PopUpCancel compares it with "TaskCount".
    keys::TempContentKey.Set(cols->countColumn);
    // With 7 items at 3 per charge this gives 2, so the slider runs from 0 to 2. With 2 items it
    // gives 0 and the Gem road follows.
    const int refills =
        item.empty() ? 0 : shop::ItemRefills(Store().GetInt(item), p.chargingItemCount);
    if (refills >= 1) {
        sliderMax = refills;
        OpenItemPopUp(item);
        return;
    }
    GemPath(itemKey);
}

// The Gem refill opens after the day's reset: the five Gem-refill columns go back to 0 once the
// stamp has passed, written only while the row still holds the stamp read here.
void PopUpShop::GemPath(const std::string& itemKey) {
    // ChargingPointSet and PointUpBu take the content from this key, so it must be set before the
    // Gem popup opens.
    keys::ChargingPointItemKey.Set(itemKey);
    const auto now = charge::ServerNow();
    // Without a server time the reset cannot be judged, so no popup opens.
    if (!now) return;
    const std::string read = keys::ChargingResetTime.Get();
    // A stamp that does not parse goes on as an absent one, while the raw text in `read` stays the
    // value the write below is conditioned on.
    const auto at = culture::ParseDate(read);
    const resets::Moment moment = resets::ToMoment(*now);
    if (resets::DailyResetDue(
            moment, at ? std::optional<resets::Moment>(resets::ToMoment(*at)) : std::nullopt)) {
        const std::string next =
            culture::FormatDay0500(resets::ToDateTime(resets::NextTurnAfter(moment)));
        Json columns = {{"ChargingResetTime", next}};
        for (const shop::RefillColumns& c : shop::RefillTable()) columns[c.gemColumn] = 0;
        const backend::Write w = backend::Write::Transaction(
            {WriteStep::Update("ContentInform", keys::ContentIndate.Get(), columns)
                 .IfEqual("ChargingResetTime", read)});
        backend::Current().Send(Life(), w, [this, itemKey, next](const backend::Reply& r) {
            if (r.IsSuccess()) {
                for (const shop::RefillColumns& c : shop::RefillTable())
                    Store().SetInt(c.gemColumn, 0);
                // Has to be stored before the restart below, because GemPath reads this stamp
                // again and would otherwise judge the reset by the old one.
                keys::ChargingResetTime.Set(next);
                ChargingSetBu(itemKey);
                return;
            }
            if (!r.Is(backend::ReplyKind::Refused)) {
                // The reset may not have landed: the refill's road again. A re-run reads the
                // same stamp, and its reset applies only while the row still holds it.
                engine::Log("refill: the daily reset was not written (", r.Describe(), ")");
                // The retry row of "ChargingSetBu" takes its argument from this key, so it is set
                // before the failure is handed over.
                keys::itemKey.Set(itemKey);
                retry::Failed(netReconnectManager, r, "ChargingSetBu", 3);
                return;
            }
            // Reset elsewhere meanwhile: the row's own stamp and columns are the day's.
            backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& rr) {
                if (!rr.IsSuccess() || rr.Rows().empty()) return;
                const Json& row = rr.Rows()[0];
                keys::ChargingResetTime.Set(backend::TextOf(row, "ChargingResetTime"));
                for (const shop::RefillColumns& c : shop::RefillTable())
                    Store().SetInt(c.gemColumn, int(backend::IntOf(row, c.gemColumn)));
                // PointUpBu looks in these rows for a Gem refill already used today.
                contentRows_ = rr.Rows();
                ChargingPointSet();
            });
        });
        return;
    }
    backend::Current().GetRows(Life(), "ContentInform", [this, itemKey](const backend::Reply& r) {
        if (!r.IsSuccess()) keys::itemKey.Set(itemKey);
        // On a failure the handler ends here: contentRows_ keeps its earlier value and no popup
        // opens until the retry runs ChargingSetBu again.
        if (retry::Failed(netReconnectManager, r, "ChargingSetBu", 3)) return;
        contentRows_ = r.Rows();
        ChargingPointSet();
    });
}

// ---- Item popup ---------------------------------------------------------------------------------

void PopUpShop::OpenItemPopUp(const std::string& item) {
    // Opening again replaces the popup still on screen, so there is one item popup at most.
    engine::Destroy(itemPopUp);
    itemPopUp = ui::MakePopup(itemPopUpPref, prefParent);
    if (itemPopUp == nullptr) return;
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    const CSVRow* row = CSVReader::Find(rewards, "Reward_ID", item);
    ui::SetNthText(itemPopUp, 0, row ? row->Text("Reward_Name_Text") : std::string());
    ui::SetNthText(itemPopUp, 1, row ? row->Text("Reward_Desc_Text") : std::string());
    countTx = ui::NthText(itemPopUp, 2);
    const auto images = ui::ImagesOf(itemPopUp);
    // The icon is found by its object name, not by its position among the images. An item without
    // a reward row clears the sprite and leaves name and description blank.
    for (engine::Image* image : images)
        if (image->Object().Name() == "ItemIcon")
            image->sprite = row ? row->Text("Reward_Icon") : std::string();
    auto sliders = itemPopUp->GetAllInChildren<engine::Slider>();
    // A popup without a slider still works: the chosen count lives in the CountValue key, and the
    // plus and minus buttons change it there.
    countSlider = sliders.empty() ? nullptr : sliders[0];
    if (countSlider) {
        countSlider->wholeNumbers = true;
        countSlider->minValue = 0;
        // sliderMax comes from ChargingSetBu, which works it out just before this popup opens.
        countSlider->maxValue = float(sliderMax);
        countSlider->SetValueWithoutNotify(0);
        countSlider->OnValueChanged().Add([this](float v) { SliderStep(v); });
    }
    ShowCount(0);
    ui::AddNthButtonAction(itemPopUp, 0, [this] { PopUpCancel(); });
    ui::AddNthButtonAction(itemPopUp, 1, [this] { PointUpSet(); });
    ui::AddNthButtonAction(itemPopUp, 2, [this] { MinusCount(); });
    ui::AddNthButtonAction(itemPopUp, 3, [this] { PlusCount(); });
}

// Keeps label and key together: the label shows for example "2 / 5" while CountValue holds the 2
// that PointUpSet will read.
void PopUpShop::ShowCount(int value) {
    if (countTx) countTx->text = std::to_string(value) + " / " + std::to_string(sliderMax);
    keys::CountValue.Set(float(value));
}

void PopUpShop::SliderStep(float value) {
    // Rounds down and keeps the value between 0 and sliderMax: with a maximum of 5, 2.9 becomes 2
    // and 7 becomes 5.
    ShowCount(std::clamp(int(std::floor(value)), 0, sliderMax));
}

void PopUpShop::MinusCount() {
    const int v = int(keys::CountValue.Get());
    if (v <= 0) return;
    ShowCount(v - 1);
    // The slider is moved without a notification because ShowCount has already stored the value; a
    // notification would run SliderStep for the same step again.
    if (countSlider) countSlider->SetValueWithoutNotify(float(v - 1));
}

void PopUpShop::PlusCount() {
    const int v = int(keys::CountValue.Get());
    // Stops at the number of charges the held items paid for when the popup opened.
    if (v >= sliderMax) return;
    ShowCount(v + 1);
    if (countSlider) countSlider->SetValueWithoutNotify(float(v + 1));
}

void PopUpShop::PopUpCancel() {
    engine::Destroy(itemPopUp);
    itemPopUp = nullptr;
    // Label and slider belong to the destroyed popup, so both pointers are cleared with it;
    // ShowCount and the buttons test them before use.
    countTx = nullptr;
    countSlider = nullptr;
    // Closing without a refill calls back the task screen alone; the other contents hear nothing.
    if (keys::TempContentKey.Get() == "TaskCount") CallBack("PdTask");
}

// Confirm: the items and the charges in one transaction.
void PopUpShop::PointUpSet() {
    // Checked before the popup is destroyed, so the popup and the chosen count stay while an
    // earlier refill is still open.
    if (refill_) {
        engine::Log("refill: one refill at a time");
        return;
    }
    const std::string countColumn = keys::TempContentKey.Get();
    const shop::RefillColumns* cols = nullptr;
    for (const shop::RefillColumns& c : shop::RefillTable())
        if (countColumn == c.countColumn) cols = &c;
    engine::Destroy(itemPopUp);
    itemPopUp = nullptr;
    countTx = nullptr;
    countSlider = nullptr;
    if (cols == nullptr) return;
    // The count comes back from a shared key, so it is limited once more to what the slider
    // allowed.
    const int v = std::clamp(int(keys::CountValue.Get()), 0, sliderMax);
    // Confirming with 0 counts as a finished popup: nothing is sent, but the screen is called
    // back.
    if (v == 0) {
        CallBack(cols->content);
        return;
    }
    const ChargeParams p = ParamsOf(cols->content);
    const std::string item = keys::ChargingItemKey.Get();
    // A price of zero or less would give charges away, so nothing is sent then.
    if (item.empty() || p.chargingItemCount <= 0) return;
    Refill r;
    r.content = cols->content;
    r.charges = v;
    // Multiplied in 64 bits so that a large price cannot overflow int before Saturate. 3 charges
    // at 5 items take 15.
    r.items = int(ui::Saturate(std::int64_t{v} * p.chargingItemCount));
    r.item = item;
    // The retry row of this name leads to ResourceSet, which re-sends the stored write; it does
    // not run this method again.
    r.retryKey = "PointUpSet";
    // The item step carries the condition and the count step adds to the row's own value. As one
    // transaction, either both take effect or neither does.
    r.write = backend::Write::Transaction(
        {WriteStep::Add("ResourceInform", keys::ResourceIndate.Get(), {{item, -r.items}})
             .IfAtLeast(item, r.items),
         WriteStep::Add("ContentInform", keys::ContentIndate.Get(), {{cols->countColumn, v}})});
    refill_ = std::move(r);
    SendRefill();
}

// The retry rows of the item refill re-send the write they captured.
void PopUpShop::ResourceSet() {
    if (refill_)
        SendRefill();
    else
        engine::Log("refill: nothing to send again");
}

// ---- Gem popup ----------------------------------------------------------------------------------

void PopUpShop::ChargingPointSet() {
    const std::string content = keys::ChargingPointItemKey.Get();
    const shop::RefillColumns* cols = shop::FindRefill(content);
    // Taken from the local column: "0 / 1" while the day's refill is free, "1 / 1" in red once it
    // is used. The popup opens in both cases, and PointUpBu does the refusing.
    const int n = cols ? Store().GetInt(cols->gemColumn) : 0;
    engine::Destroy(pointPopUp);
    pointPopUp = ui::MakePopup(pointPopUpPref, prefParent);
    if (pointPopUp == nullptr) return;
    if (engine::Text* use = ui::NthText(pointPopUp, 0)) {
        use->text = std::to_string(n) + " / 1";
        if (n == 1) use->color = kRed;
    }
    // The red price is a hint; the refill button stays active and PointUpBu checks the balance
    // itself.
    if (engine::Text* price = ui::NthText(pointPopUp, 1))
        if (keys::Gem.Get() < kGemPrice) price->color = kRed;
    ui::AddNthButtonAction(pointPopUp, 0, [this] { PointChargingDown(); });
    ui::AddNthButtonAction(pointPopUp, 1, [this] { PointUpBu(); });
}

void PopUpShop::PointChargingDown() {
    engine::Destroy(pointPopUp);
    pointPopUp = nullptr;
    if (keys::ChargingPointItemKey.Get() == "PdTask" && taskCheck) taskCheck();
}

// 200 Gem and the count set to the cap, in one transaction: the Gem on condition the player
// holds it, the count on condition the day's Gem refill of this content is unused.
void PopUpShop::PointUpBu() {
    // The popup closes before the checks, so every outcome below, an early return included, leaves
    // it closed.
    engine::Destroy(pointPopUp);
    pointPopUp = nullptr;
    if (refill_) {
        engine::Log("refill: one refill at a time");
        return;
    }
    const std::string content = keys::ChargingPointItemKey.Get();
    const shop::RefillColumns* cols = shop::FindRefill(content);
    if (cols == nullptr) return;
    // An early answer from the local balance. The condition on the Gem step decides in the end.
    if (keys::Gem.Get() < kGemPrice) {
        HeadLine("System_MSS_5");
        return;
    }
    const auto now = charge::ServerNow();
    if (!now) return;
    // When no rows were read the loop finds nothing, and the IfBelow condition of the write is
    // left to refuse a second use.
    const Json rows = contentRows_ ? *contentRows_ : Json::array();
    for (const Json& row : rows) {
        if (backend::IntOf(row, cols->gemColumn) > 0) {
            HeadLine("System_MSS_40");
            if (content == "PdTask" && taskCheck) taskCheck();
            return;
        }
    }
    Refill r;
    r.content = content;
    r.gem = true;
    r.cap = ParamsOf(content).cap;
    // Taken once and kept in the refill, so a re-send writes the same refill time.
    r.stamp = culture::FormatStamp(*now);
    r.retryKey = "PopUpResourceUpdate";
    // The order of the two steps matters: RefillReply takes a refusal at step 2 or later as the
    // day's refill being used up, and one at step 1 as too little Gem. The count is set to the
    // cap, not added to.
    r.write = backend::Write::Transaction(
        {WriteStep::Add("ResourceInform", keys::ResourceIndate.Get(), {{"Gem", -kGemPrice}})
             .IfAtLeast("Gem", kGemPrice),
         WriteStep::Update(
             "ContentInform", keys::ContentIndate.Get(),
             {{cols->timeColumn, r.stamp}, {cols->gemColumn, 1}, {cols->countColumn, r.cap}})
             .IfBelow(cols->gemColumn, 1)});
    refill_ = std::move(r);
    SendRefill();
}

void PopUpShop::ResourceUpdate() { ResourceSet(); }

// ---- The write ----------------------------------------------------------------------------------

void PopUpShop::SendRefill() {
    // refill_ must be set when this runs. The reply carries the operation id so that RefillReply
    // can tell which refill it belongs to.
    const std::string id = refill_->write.operationId;
    backend::Current().Send(Life(), refill_->write,
                            [this, id](const backend::Reply& r) { RefillReply(r, id); });
}

void PopUpShop::RefillReply(const backend::Reply& reply, const std::string& operationId) {
    // Drops a reply that comes late, such as a second answer to a write that was re-sent and has
    // already been settled.
    if (!refill_ || refill_->write.operationId != operationId) return;
    if (reply.IsSuccess()) {
        retry::ClearRetryCount(refill_->retryKey);
        // Applied reads refill_, so the reset has to follow it. The screens it calls back
        // therefore still see Refilling() as true.
        Applied();
        refill_.reset();
        return;
    }
    const backend::ReplyKind kind = reply.Kind();
    if (kind == backend::ReplyKind::Refused || kind == backend::ReplyKind::Invalid) {
        // Refused whole: nothing was taken or given.
        const Refill r = *refill_;
        // Cleared before the messages and callbacks, so the player can start another refill at
        // once; the copy above serves the rest of this branch.
        refill_.reset();
        if (kind != backend::ReplyKind::Refused) {
            engine::Log("refill: refused (", reply.Describe(), ")");
            return;
        }
        // The day's Gem refill was used although the rows read earlier did not show it. The local
        // column is set to 1 so that the next popup shows "1 / 1".
        if (r.gem && shop::RefusedStep(reply) >= 2) {
            if (const shop::RefillColumns* cols = shop::FindRefill(r.content))
                Store().SetInt(cols->gemColumn, 1);
            HeadLine("System_MSS_40");
            if (r.content == "PdTask" && taskCheck) taskCheck();
            return;
        }
        HeadLine("System_MSS_5");
        return;
    }
    // The outcome is open, so refill_ stays as it is: the retry sends the same operation, and new
    // refills are turned away until it settles.
    retry::Failed(netReconnectManager, reply, refill_->retryKey.c_str(), 3);
}

void PopUpShop::Applied() {
    const Refill& r = *refill_;
    const shop::RefillColumns* cols = shop::FindRefill(r.content);
    if (cols == nullptr) return;
    engine::LocalStore& s = Store();
    int count = 0;
    if (r.gem) {
        // The new balance is worked out from the local one; the reply's content is not used.
        const int gem = keys::Gem.Get() - kGemPrice;
        keys::Gem.Set(gem);
        s.SetInt(cols->gemColumn, 1);
        count = r.cap;
        Audit("ContentInform", cols->gemColumn, 1);
        Audit("ResourceInform", "Gem", gem);
        GemLabels();
        if (r.content == std::string("ActionPoint")) ui::SetActive(stageDetailPopUp, false);
    } else {
        const int items = s.GetInt(r.item) - r.items;
        s.SetInt(r.item, items);
        // An item refill adds to the local count: 1 left and 3 bought make 4. The sum is formed in
        // 64 bits before Saturate.
        count = int(ui::Saturate(std::int64_t{s.GetInt(cols->countColumn)} + r.charges));
        Audit("ContentInform", cols->countColumn, count);
        Audit("ResourceInform", r.item, items);
    }
    s.SetInt(cols->countColumn, count);
    // The stamp is set for Gem refills alone, so an item refill leaves the refill time untouched.
    if (!r.stamp.empty()) s.SetText(cols->timeColumn, r.stamp);
    if (ChargeCount* owner = ChargeCount::OwnerOf(r.content)) owner->TakeRefill(count, r.stamp);
    // Comes last, so the screen finds the new count, balance and refill time in the store.
    CallBack(r.content);
}

void PopUpShop::CallBack(const std::string& content) {
    auto it = callBack.find(content);
    if (it != callBack.end() && it->second) it->second();
}

void PopUpShop::HeadLine(const std::string& key) {
    if (optionManager) optionManager->HeadLineSet(key);
}

void PopUpShop::GemLabels() {
    const std::string text = culture::FormatGrouped(std::int64_t{keys::Gem.Get()});
    for (engine::Text* t : gemTx)
        if (t) t->text = text;
}

// ---- Back key and retry rows --------------------------------------------------------------------

void PopUpShop::Update() {
    if (!ui::BackOrBackspacePressed()) return;
    // the Gem offer ignores the key, yet keeps it from the panels under it
    if (pointPopUp != nullptr) {
        shop::TakeBackKey();
        backFrame_ = engine::Time().FrameCount();
    } else if (itemPopUp != nullptr) {
        shop::TakeBackKey();
        // Noted because PopUpCancel clears the popup pointer; without the frame number
        // BackAnswered would deny having used the key later in the same frame.
        backFrame_ = engine::Time().FrameCount();
        PopUpCancel();
    }
}

bool PopUpShop::BackAnswered() const {
    return backFrame_ == engine::Time().FrameCount() || pointPopUp != nullptr ||
           itemPopUp != nullptr;
}

void PopUpShop::RegisterRetry(NetworkReconnectManager& retry) {
    // The argument's name has to be that of keys::itemKey, the key GemPath fills before it reports
    // a failure.
    retry.Register("ChargingSetBu", 3, {{keys::itemKey.Name(), RetryArgType::Text}},
                   [this](const RetryArgs& a) { ChargingSetBu(a.Text(0)); });
    retry.Register("PointUpSet", 3, [this] { ResourceSet(); });
    retry.Register("PopResourceSet", 3, [this] { ResourceSet(); });
    retry.Register("PopUpResourceUpdate", 3, [this] { ResourceSet(); });
}
