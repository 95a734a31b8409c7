// The level buttons: one press is one transaction (the card, the price on condition that it is
// held, the member's popularity, the rank point, a band's new costume and the quest progress),
// shown at once and sent through the send queue; its retry re-sends the captured write, a
// refusal restores the mirrors from a fresh read.
#include <algorithm>
#include <charconv>

#include "collection/CollectionKeys.h"
#include "collection/PhotoCardTBList.h"
#include "collection/PhotoCardUi.h"
#include "game/SharedKeys.h"
#include "game/rooms/QuestServices.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/OptionManager.h"
#include "ui/TextLookup.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

using backend::WriteStep;
using photocards::Store;

namespace {

// Reads the leading digits only: "12" and "12ab" both give 12. Empty text, text that starts with a
// letter, a space or a plus sign, and a number too large for int all give 0.
int Num(const std::string& text) {
    int v = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), v).ec != std::errc()) return 0;
    return v;
}

// The selected member as the detail stored it (text), or 0.
int MemberOf(const std::string& text) {
    // "3" gives 3, while "6" and "abc" give 0. Callers take 0 as no member and leave out the steps
    // that concern one.
    const int m = Num(text);
    return m >= 1 && m <= 5 ? m : 0;
}

using retry::ClearRetryCount;

// Adds to the number in the local store only. The matching change on the service has to be a step
// of the write that goes with it.
void AddInt(const std::string& key, std::int64_t amount) {
    Store().SetInt(key, photocards::SatAdd(Store().GetInt(key), amount));
}

// The log entry is sent apart from the transaction and its reply is ignored, so a lost entry
// changes nothing for the player.
void Audit(const std::string& target, std::int64_t count) {
    backend::Current().InsertLog(backend::NoOwner, "PhotoCardInform",
                                 {{"Action", "Get"}, {"Target", target}, {"Count", count}},
                                 [](const backend::Reply&) {});
}

}  // namespace

// Returns a pointer into cardTable_, or null for an unknown card. It should not be kept across a
// reload of that table.
const CSVRow* PhotoCardTBList::CardRowOf(const std::string& cardId) const {
    return CSVReader::Find(cardTable_, "PhotoCard_ID", cardId);
}

const CSVRow* PhotoCardTBList::CostumeRow(const std::string& costumeId) {
    if (costumeTable_.empty()) costumeTable_ = CSVReader::Read("TableList/DT_CharacterCostume");
    return CSVReader::Find(costumeTable_, "CostumeID", costumeId);
}

// ---- The press -----------------------------------------------------------------------------

void PhotoCardTBList::LevelUpBu(int lvTypeCount) {
    // One press at a time. pending_ is cleared by Applied and Refused but stays set after a failed
    // send, so no second level-up can be built on a level and a balance the service has not
    // confirmed.
    if (pending_) {
        engine::Log("photo cards: a level-up awaits its retry; the press waits");
        return;
    }
    if (!tablesRead_) LoadDataSetting();
    engine::LocalStore& s = Store();
    const std::string id = keys::TargetPhotoID.Get();
    if (id.empty()) return;
    const std::string memberText = keys::TargetPhotoChNum.Get();
    const int member = MemberOf(memberText);
    const int level = keys::PCLv(id).Get();
    const CSVRow* card = CardRowOf(id);
    const photocards::PhotoCharts& charts = Charts();
    const bool unlock = level <= 0;
    // A locked card has no stored grade yet, so its grade comes from the chart; an owned card uses
    // the stored one.
    const std::string grade =
        unlock ? (card ? card->Text("Card_Grade") : "") : keys::PCGrade(id).Get();
    const std::string materialKey = photocards::MaterialKeyOf(id);
    // The plan is worked out from the values passed in: level, step count, the confirmation and
    // both balances. Until its outcome is LevelUp, nothing has been paid, stored or sent.
    const photocards::LevelUpPlan plan =
        photocards::PlanLevelUp({id, level, lvTypeCount, confirmCheck_, grade, keys::Coin.Get(),
                                 materialKey.empty() ? 0 : s.GetInt(materialKey)},
                                charts);
    switch (plan.outcome) {
        case photocards::Outcome::Complete:
        case photocards::Outcome::Short:
            if (options) options->HeadLineSet(plan.TextId());
            return;
        // The two questions end this press. PopUpConfirm sets confirmCheck_ and calls LevelUpBu
        // again, and the new plan then sees the confirmation.
        case photocards::Outcome::AskUnlock:
            ConfirmCheck(1);
            return;
        case photocards::Outcome::AskConfirm:
            ConfirmCheck(2);
            return;
        case photocards::Outcome::LevelUp:
            break;
    }
    // The confirmation is used up by the press it was given for, so the next unlock or confirm
    // level asks again.
    if (unlock || photocards::IsConfirmLevel(level)) confirmCheck_ = false;
    // Stored at the unlock because later steps look the grade up by card: Applied needs it to find
    // the grade row, and the next press reads it instead of the chart.
    if (unlock) keys::PCGrade(id).Set(grade);

    Pending p;
    p.cardId = id;
    p.member = memberText;
    p.steps = plan.steps;
    p.from = level;
    p.to = plan.to;
    p.price = plan.price;
    p.priceKey = plan.priceKey;
    // With 500 held and a price of 120 this is 380. The same number goes to the local balance now
    // and to the log once the write is confirmed.
    p.priceLeft = plan.owned - plan.price;
    p.retryKey = unlock ? "PhotoLevelUpBu" : "PhotoLvUp";

    // the steps of the one write
    std::vector<WriteStep> steps;
    const photocards::CardRow* chartCard = charts.Card(id);
    // The card's own step comes first in both cases. At an unlock Applied relies on that order,
    // since it takes the first row key of the reply as the key of the new card row.
    if (unlock) {
        const std::string chartGrade = chartCard ? chartCard->grade : grade;
        steps.push_back(WriteStep::Insert("PhotoCardInform", {{"PhotoCardID", id},
                                                              {"AlbumName", plan.albumId},
                                                              {"PhotoCardLv", 1},
                                                              {"PhotoCardGrade", Num(chartGrade)},
                                                              {"PhotoCardAwake", 0}}));
    } else {
        const std::string row = keys::PCIndate(id).Get();
        // An update needs the key of the row it changes. Without one the cards are read again and
        // the press ends with nothing sent.
        if (row.empty()) {
            engine::Log("photo cards: \"", id, "\" has no row key; reading the cards again");
            PhotoGetView(0);
            return;
        }
        // The update carries the level this press started from. A press from 24 to 25 applies only
        // while the row still says 24; if the card has moved on elsewhere, the write is refused.
        steps.push_back(WriteStep::Update("PhotoCardInform", row, {{"PhotoCardLv", plan.to}})
                            .IfEqual("PhotoCardLv", level));
    }
    // A step that costs nothing needs neither a resource row nor a price key, so the check for
    // them sits inside this branch.
    if (plan.price > 0) {
        const std::string resource = keys::ResourceIndate.Get();
        if (resource.empty() || plan.priceKey.empty()) {
            engine::Log("photo cards: no resource row to pay from");
            if (options) options->HeadLineSet("System_MSS_5");
            return;
        }
        // The service tests its own balance here, not the local mirror: for a price of 120, the
        // 120 is taken only if at least 120 is held there.
        steps.push_back(WriteStep::Add("ResourceInform", resource, {{plan.priceKey, -plan.price}})
                            .IfAtLeast(plan.priceKey, plan.price));
    }

    const photocards::GradeRow* gradeRow = charts.Grade(grade);
    const int awakeValue = gradeRow ? gradeRow->awakeValue : 0;
    const int awakenLevel = gradeRow ? gradeRow->awakenLevel : 0;
    // With a value of 5 per level, a ten-level press gains 50 and a single one 5. Landing exactly
    // on the awakening level adds the awakening value once: 50 + 200 = 250.
    const std::int64_t gain = std::int64_t(keys::LvValue(grade).Get()) * (p.steps == 10 ? 10 : 1);
    const std::int64_t total = gain + (plan.to == awakenLevel ? awakeValue : 0);

    // the band's costume, except at the unlock and the awakening
    if (!unlock && plan.to != awakenLevel && member != 0 && chartCard != nullptr) {
        if (const auto band = photocards::BandOf(plan.to)) {
            // The band's slot counts from 1 and the array from 0, hence the subtraction.
            const std::string costume = chartCard->costumes[std::size_t(band->slot - 1)];
            bool owned = false;
            const int count = keys::CostumeTotalCount.Get();
            // Owned costumes are stored as a counted list under the keys "0" to count - 1. The
            // scan stops at the first match; Applied appends at index count.
            for (int i = 0; i < count && !owned; ++i)
                owned = keys::CostumeID(std::to_string(i)).Get() == costume;
            // A band whose chart cell is empty gives no costume. The empty branch keeps it from
            // being inserted as a costume without an ID.
            if (costume.empty()) {
            } else if (owned) {
                // A body costume has one lock per member, so an owned one may still be locked for
                // this member; Applied follows that up through UserCostumeCheck. An owned skin or
                // hair costume needs nothing more.
                p.ownedBody = band->part == "Body";
                p.costume = costume;
            } else {
                p.costume = costume;
                p.costumePart = band->part;
                backend::Json row = {
                    {"CostumeID", costume}, {"Parts", band->part}, {"Character_ID", member}};
                // A body costume starts open for the member whose card earned it and closed for
                // the others: member 2 gives N, Y, N, N, N in ChLock1 to ChLock5.
                if (band->part == "Body")
                    for (int n = 1; n <= 5; ++n)
                        row["ChLock" + std::to_string(n)] = n == member ? "Y" : "N";
                steps.push_back(WriteStep::Insert("UserCostumeList", row));
                // A costume missing from the costume chart is still granted, but with a bonus of 0
                // and an empty set, which CostumeSetImmBu takes as not wearable yet.
                if (const CSVRow* c = CostumeRow(costume)) {
                    p.bonus = photocards::CostumeGradeBonus(c->Int("Costume_Grade"));
                    p.costumeSet = c->Text("Costume_Type");
                }
            }
        }
    }
    if (member != 0) {
        const std::string n = std::to_string(member);
        const std::string chRow = keys::ChIndateCh(n).Get();
        if (!chRow.empty()) {
            // The card's gain counts in both totals, the costume bonus only in the second and in
            // GradePercent. A gain of 50 with a bonus of 3 adds 50, 53 and 3.
            backend::Json add = {{"TotalPopularity", total},
                                 {"TotalUpPopularity", total + p.bonus}};
            if (p.bonus != 0) add["GradePercent"] = p.bonus;
            steps.push_back(WriteStep::Add("character", chRow, add));
        }
        const std::string producer = keys::PlayUserIndate.Get();
        if (!producer.empty())
            steps.push_back(WriteStep::Add("ProducerInform", producer,
                                           {{"PopularRankPoint", total + p.bonus}}));
    }
    // the press's quest progress goes with it
    p.reports.push_back({photocards::kDailyLevelUp, p.steps == 10 ? 10 : 1});
    if (unlock) p.reports.push_back({"Achieve_CardLevel", 1});
    if (!unlock && plan.to == awakenLevel) p.reports.push_back({"Achieve_CardLevel_100", 1});
    if (const char* q = photocards::LevelQuestOf(plan.to)) p.reports.push_back({q, 1});
    if (!p.costumePart.empty() && member != 0) p.reports.push_back({"Achieve_CostumeCheck", 1});
    // The quest steps join the same transaction, so a refused level-up leaves no quest progress
    // behind. The quest service hears of them as done in Applied.
    if (quests)
        for (WriteStep& q : quests->ReportSteps(p.reports)) steps.push_back(std::move(q));
    // One transaction holds the card, the payment and all that follows from them, so a condition
    // that fails on the level or the balance leaves none of them written.
    p.write = backend::Write::Transaction(steps);

    // the screen shows the result at once
    ui::SetActive(unlockBu, false);
    // The mirror moves ahead of the reply. If the service refuses the write, Refused puts the
    // level back from a fresh read.
    keys::PCLv(id).Set(plan.to);
    if (buttonTx) buttonTx->text = "레벨 증가";
    s.SetInt(plan.priceKey.empty() ? "Coin" : plan.priceKey, p.priceLeft);
    if (plan.to == 100) {
        // the next refresh shows this card again, awakened
        if (detailImg) detailImg->sprite.clear();
        detailShown_ = false;
        keys::TargetAwakeKey.Set(id);
    }
    if (member != 0) {
        const std::string n = std::to_string(member);
        // Only the card's gain is added here. The costume bonus waits for Applied, because the
        // costume itself is shown as owned only after the write is confirmed.
        AddInt("ChTotalPopularityCh" + n, total);
        AddInt("ChTotalUpPopularityCh" + n, total);
    }
    const std::string nextKey =
        plan.nextType == "Material" ? (materialKey.empty() ? "" : materialKey) : "Coin";
    // This must come after the new balance is stored, because ShowNextStep reads the held amount
    // from the store.
    ShowNextStep(nextKey, plan.nextType, plan.nextPrice);
    if (detailLvTx) detailLvTx->text = "Lv." + std::to_string(plan.to);
    if (popularityTx)
        popularityTx->text = std::to_string(photocards::CardPopularity(
            plan.to, keys::LvValue(grade).Get(), awakeValue, awakenLevel));
    // the gain of the next level and the coins left, as the detail would show them
    if (gainTx)
        gainTx->text = "(+" +
                       std::to_string(photocards::NextGain(plan.to, keys::LvValue(grade).Get(),
                                                           awakeValue, awakenLevel)) +
                       ")";
    if (coinTx) coinTx->text = std::to_string(keys::Coin.Get());
    if (noti) noti->CardUnlock();
    if (member != 0) {
        if (popularityPopUp) popularityPopUp->Destroy();
        popularityPopUp = nullptr;
        // The animation keeps raw pointers into its popup, so the popup and its task are ended
        // together before the next pair starts.
        popularityTask_.Reset();
        popularityTask_ = StartTask(PopularityCor(member, photocards::SatAdd(total, 0)));
    }
    // Sent after the mirrors and the screen have moved on, so Applied and Refused work from the
    // state this press has left.
    Send(p);
    levelUpFlag_ = true;
    LoadDataSetting();
}

void PhotoCardTBList::Send(Pending p) {
    // Kept before the send so that the reply can be matched to it, and so that a retry finds the
    // press with all its details.
    pending_ = p;
    backend::Current().QueueSend(Life(), p.write, [this, p](const backend::Reply& reply) {
        // Only a reply to the press now pending counts. After a re-send both copies share one
        // operation ID: the first final reply clears pending_, and a late second one ends here
        // instead of adding the costume bonus or the list entry twice.
        if (!pending_ || pending_->write.operationId != p.write.operationId) return;
        if (reply.IsSuccess()) {
            Applied(p, reply);
        } else if (reply.Is(backend::ReplyKind::Refused)) {
            Refused(p, reply);
        } else {
            // A failure leaves pending_ set and hands over the exact write. The keys stored with
            // it differ by kind: the step count for an unlock, the target level and the row key
            // for a level-up.
            retry::Fail(net, reply, p.retryKey, 3, &p.write, [&] {
                if (p.retryKey == "PhotoLevelUpBu") {
                    keys::lvTypeCount.Set(p.steps);
                } else {
                    keys::lvUpPoint.Set(p.to);
                    keys::indateKey.Set(keys::PCIndate(p.cardId).Get());
                }
            });
        }
    });
}

void PhotoCardTBList::ResendHeld(const backend::Write* held) {
    // With no write held there is nothing to send again, and reading the cards is enough.
    if (held == nullptr) {
        PhotoGetView(0);
        return;
    }
    // The write still belongs to the press this screen follows, so it goes through Send and its
    // reply gets the full treatment of Applied or Refused.
    if (pending_ && pending_->write.operationId == held->operationId) {
        Send(*pending_);
        return;
    }
    // a write this screen no longer follows: sent once more, then the cards are read again
    const std::string key = retry::ConnectKey();
    // The retry key is read before the send and captured, so the reply clears the count of this
    // retry. The press details are gone by now, which is why the cards are read again whatever the
    // reply says.
    backend::Current().QueueSend(Life(), *held, [this, key](const backend::Reply& r) {
        if (r.IsSuccess()) ClearRetryCount(key);
        PhotoGetView(0);
    });
}

void PhotoCardTBList::Applied(const Pending& p, const backend::Reply& reply) {
    ClearRetryCount(p.retryKey);
    // From here a new press is accepted. Both retries and late replies look at pending_, so
    // clearing it also closes this press for them.
    pending_.reset();
    const int member = MemberOf(p.member);
    const std::string n = std::to_string(member);
    if (p.from <= 0) {
        // the new row's key at once, so the next press updates it
        const backend::Json& keys = reply.GetBody().value("inDates", backend::Json::array());
        // The first key belongs to the card, because its insert is the first step of the write.
        // The local variable named keys does not hide the namespace in front of "::", so both uses
        // work side by side.
        if (keys.is_array() && !keys.empty() && keys[0].is_string())
            keys::PCIndate(p.cardId).Set(keys[0].get<std::string>());
        // The lock flag keeps a card from being listed twice. With 12 cards listed, a new one is
        // stored under index "12" and the count becomes 13.
        if (keys::PCLock(p.cardId).Get() != "Y") {
            const int count = keys::PcTotalCount.Get();
            keys::PCID(std::to_string(count)).Set(p.cardId);
            keys::PcTotalCount.Set(count + 1);
        }
        keys::PCLock(p.cardId).Set("Y");
        Audit(p.cardId, 1);
    } else {
        // The two log entries differ: an unlock names the card with a count of 1, a level-up names
        // the card's row and its new level.
        Audit(keys::PCIndate(p.cardId).Get(), p.to);
    }
    // The count logged is the balance left after paying, not the amount paid.
    if (p.price > 0) Audit(p.priceKey, p.priceLeft);
    if (quests) quests->ReportsApplied(p.reports);
    const photocards::GradeRow* gradeRow = Charts().Grade(keys::PCGrade(p.cardId).Get());
    // The card-get view opens for two events only: 1 asks for the normal picture at the unlock,
    // 100 for the awakened one. Other level-ups pass without it.
    if (p.from <= 0) {
        PhotoGetViewSet(p.cardId, 1);
    } else if (gradeRow && p.to == gradeRow->awakenLevel) {
        PhotoGetViewSet(p.cardId, 100);
    }
    // The costume enters the local list now that its row exists. The three PhotoGetCostume keys
    // describe it for CostumeSetImmBu, in case the player wears it straight from the reward popup
    // opened below.
    if (!p.costumePart.empty() && member != 0) {
        const int count = keys::CostumeTotalCount.Get();
        keys::CostumeID(std::to_string(count)).Set(p.costume);
        keys::CostumeTotalCount.Set(count + 1);
        keys::CostumeLock(n + p.costume).Set("Y");
        keys::PhotoGetCostumeType.Set(p.costumePart);
        keys::PhotoGetCostumeID.Set(p.costume);
        keys::PhotoGetCostumeNum.Set(p.costumeSet);
        AddInt("GradePercentCh" + n, p.bonus);
        // The part of the member's total that LevelUpBu held back; with it the mirror matches the
        // sum the transaction added.
        AddInt("ChTotalUpPopularityCh" + n, p.bonus);
        backend::Current().InsertLog(backend::NoOwner, "BuyInform",
                                     {{"Action", "Get"},
                                      {"Target", "UserCostumeList"},
                                      {"ParamKey1", "CostumeID"},
                                      {"ParamData1", p.costume}},
                                     [](const backend::Reply&) {});
        RewardPopUp(p.costume);
    }
    // The costume was owned already, so the transaction inserted nothing for it. What may be left
    // is this member's lock, which takes a read and a write of its own.
    if (p.ownedBody && member != 0) UserCostumeCheck(p.costume, n);
    if (noti) noti->CardUnlock();
}

// Nothing was written: the card, the price and the member are as the service holds them.
void PhotoCardTBList::Refused(const Pending& p, const backend::Reply& reply) {
    // A refusal is final: the same write is not sent again, so the pending press and its retry
    // count are dropped before the reads start.
    pending_.reset();
    ClearRetryCount(p.retryKey);
    // short of the price, or the card's level moved on elsewhere (no headline for that)
    if (!p.priceKey.empty() &&
        reply.GetMessage().find(p.priceKey + " is below") != std::string::npos && options)
        options->HeadLineSet("System_MSS_5");
    engine::Log("photo cards: the level-up of \"", p.cardId, "\" was refused; reading afresh");
    // The callbacks get copies, because p is a reference that is good for the length of this call
    // while the replies come later.
    const std::string id = p.cardId;
    backend::Client& c = backend::Current();
    c.GetRows(Life(), "PhotoCardInform", 100, [this, id](const backend::Reply& r) {
        if (!r.IsSuccess()) return;
        bool found = false;
        for (const backend::Json& row : r.Rows()) {
            if (backend::TextOf(row, "PhotoCardID") != id) continue;
            found = true;
            keys::PCLv(id).Set(int(backend::IntOf(row, "PhotoCardLv")));
            keys::PCIndate(id).Set(backend::InDateOf(row));
        }
        // No row for the card means the refused press was an unlock that never happened, so the
        // level set in advance is removed and the card shows as locked again.
        if (!found) keys::PCLv(id).Delete();
        // With no detail marked as shown, the next binding opens a card again and the panel is
        // filled from the corrected level.
        detailShown_ = false;
        LoadDataSetting();
    });
    const std::string key = p.priceKey;
    if (!key.empty())
        c.GetRows(Life(), "ResourceInform", [this, key](const backend::Reply& r) {
            if (!r.IsSuccess() || r.Rows().empty()) return;
            // Overwrites the balance LevelUpBu had lowered in advance. A failed or empty read
            // leaves the mirror alone.
            Store().SetInt(key, int(backend::IntOf(r.Rows()[0], key)));
            if (coinTx) coinTx->text = std::to_string(keys::Coin.Get());
        });
    const int member = MemberOf(p.member);
    if (member != 0)
        c.GetRows(Life(), "character", [member](const backend::Reply& r) {
            if (!r.IsSuccess()) return;
            const std::string n = std::to_string(member);
            for (const backend::Json& row : r.Rows()) {
                // The row is matched by its stored key, since the reply can hold several members.
                // The service's totals replace the ones raised in advance instead of being
                // subtracted from.
                if (backend::InDateOf(row) != keys::ChIndateCh(n).Get()) continue;
                keys::ChTotalPopularityCh(n).Set(int(backend::IntOf(row, "TotalPopularity")));
                keys::ChTotalUpPopularityCh(n).Set(int(backend::IntOf(row, "TotalUpPopularity")));
                keys::GradePercentCh(n).Set(int(backend::IntOf(row, "GradePercent")));
            }
        });
}

// The cost line of the next step: owned / price, the button sprites, the colour and the icon.
void PhotoCardTBList::ShowNextStep(const std::string& key, const std::string& type, int price) {
    engine::LocalStore& s = Store();
    keys::MaterialKey.Set(type);
    keys::RequireValue.Set(price);
    // The balance is read from the store at this moment, so after a press it is already the amount
    // left. An empty key shows as 0 held.
    const int owned = key.empty() ? 0 : s.GetInt(key);
    if (costTx) {
        costTx->text = std::to_string(owned) + "/" + std::to_string(price);
        costTx->color = owned < price ? photocards::kRed : photocards::kBlack;
    }
    const bool enough = owned >= price;
    if (levelBu1) levelBu1->sprite = enough ? kLevelOn : kLevelOff;
    if (levelBu10) levelBu10->sprite = enough ? kLevelOn2 : kLevelOff;
    if (costIcon) {
        if (rewardTable_.empty()) rewardTable_ = CSVReader::Read("TableList/DT_Reward_Resource");
        // A currency without a reward row leaves the icon as it was.
        if (const CSVRow* r = CSVReader::Find(rewardTable_, "Reward_ID", key))
            costIcon->sprite = r->Text("Reward_Icon");
    }
}

// ---- Confirmation, card-get, popularity ----------------------------------------------------

void PhotoCardTBList::ConfirmCheck(int txCheck) {
    if (confirmPopUp) confirmPopUp->Destroy();
    confirmPopUp = ui::MakePopup(confirmPref, popupParent);
    if (!confirmPopUp) return;
    confirmPopUp->SetName("PhotoConfirmPopUp");
    // The IDs follow the order of the texts in the popup: title, question, cancel, OK. A changed
    // order in the popup would put the wrong words in place without any error.
    const char* ids[] = {"ConfirmPopUp_Common_Title_Text",
                         txCheck == 1 ? "System_MSS_16" : "System_MSS_18",
                         "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    for (int i = 0; i < 4; ++i)
        if (auto t = TextLookup::Read(ids[i]))
            ui::SetNthText(confirmPopUp, i, TextLookup::Breaks(*t));
    // The buttons are found by position too: the first two close the popup and the third confirms.
    ui::AddNthButtonAction(confirmPopUp, 0, [this] { PopUpCancel(); });
    ui::AddNthButtonAction(confirmPopUp, 1, [this] { PopUpCancel(); });
    ui::AddNthButtonAction(confirmPopUp, 2, [this] { PopUpConfirm(); });
}

void PhotoCardTBList::PopUpCancel() {
    if (confirmPopUp) confirmPopUp->Destroy();
    confirmPopUp = nullptr;
}

void PhotoCardTBList::PopUpConfirm() {
    PopUpCancel();
    // The flag has to be set before the call, as LevelUpBu reads it while planning. The whole
    // press is checked again, so a balance that changed while the popup was open is still noticed.
    // A confirmed press always asks for one step.
    confirmCheck_ = true;
    LevelUpBu(1);
}

void PhotoCardTBList::PhotoGetViewSet(const std::string& photoKey, int checkKey) {
    ui::SetActive(cardGetGroup, true);
    const CSVRow* row = CardRowOf(photoKey);
    if (!row) return;
    // A checkKey of 1 picks the normal picture; every other value picks the awakened one.
    if (checkKey == 1) {
        if (cardGetImg) cardGetImg->sprite = row->Text("Card_Image");
    } else {
        if (cardGetImg) cardGetImg->sprite = row->Text("Card_Image_Aw");
    }
    if (cardGetNameTx) cardGetNameTx->text = row->Text("Name_Text");
    if (cardGetDescTx) cardGetDescTx->text = row->Text("Desc_Text");
    if (const char* f = photocards::CardFrame(row->Text("Card_Grade")); f && cardGetFrame)
        cardGetFrame->sprite = f;
    if (cardGetVoice) {
        const std::string path = row->Text("Card_Sound_VE");
        // A card without a voice clears the clip, so the voice of the card shown before is not
        // played again.
        cardGetVoice->clip = path.empty() ? nullptr : engine::LoadAudioClip(path);
        cardGetVoice->volume = keys::VoiceMute.Get() == "true" ? 0.001f : keys::VoiceValue.Get();
        cardGetVoice->loop = false;
        if (cardGetVoice->clip) cardGetVoice->Play();
    }
}

void PhotoCardTBList::PhotoGetDown() {
    ui::SetActive(cardGetGroup, false);
    LoadDataSetting();
}

// Closing by hand also resets the task, since the animation would otherwise go on writing to the
// destroyed popup.
void PhotoCardTBList::FanUpDown() {
    if (popularityPopUp) popularityPopUp->Destroy();
    popularityPopUp = nullptr;
    popularityTask_.Reset();
}

engine::Task PhotoCardTBList::PopularityCor(int member, std::int32_t gain) {
    const CSVTable characters = CSVReader::Read("TableList/DT_Character");
    std::string name;
    if (const CSVRow* r = CSVReader::Find(characters, "CharacterID", std::to_string(member)))
        name = r->Text("Name_Text");
    std::int64_t total = 0;
    // Adds up all members, taking their IDs as 1 to the number of chart rows. LevelUpBu has
    // already added the gain to the mirrors, so the total includes it.
    for (std::size_t i = 1; i <= characters.size(); ++i)
        total += keys::ChTotalUpPopularityCh(std::to_string(i)).Get();
    popularityPopUp = ui::MakePopup(popularityPref, popupParent);
    if (!popularityPopUp) co_return;
    // This run keeps its own pointer. At the end the member is cleared only if it still names this
    // popup, so a newer one is not forgotten.
    engine::SceneObject* popup = popularityPopUp;
    photocards::SetText(popup, "TotalTx", std::to_string(total));
    photocards::SetText(popup, "NameTx", name);
    photocards::SetText(popup, "GainTx", "+" + std::to_string(gain));
    engine::Text* totalTx = photocards::NamedGet<engine::Text>(popup, "TotalTx");
    double t = 0;
    while (t < 1.0) {
        co_await engine::NextFrame();
        // Capping t at 1 makes the last frame land exactly on the total, however long that frame
        // took.
        t = std::min(1.0, t + engine::Time().DeltaTime());
        // An ease that starts and ends slowly: t = 0.25 gives 0.15625 and t = 0.5 gives 0.5. With
        // a total of 1000 and a gain of 50, the text starts near 950, shows 957 at a quarter and
        // ends at 1000.
        const double e = 3 * t * t - 2 * t * t * t;
        if (totalTx)
            totalTx->text = std::to_string(std::int64_t(double(total - gain) + double(gain) * e));
    }
    co_await engine::WaitSeconds(0.2);
    std::vector<engine::Image*> images = ui::ImagesOf(popup);
    // At most the first four images fade, by 1.0 of alpha per second. The loop watches the first
    // one, and a popup without images skips the fade and is destroyed at once.
    if (images.size() > 4) images.resize(4);
    while (!images.empty() && images[0]->color.a > 0) {
        co_await engine::NextFrame();
        for (engine::Image* i : images)
            i->color.a = std::max(0.0f, i->color.a - float(engine::Time().DeltaTime()));
    }
    popup->Destroy();
    if (popularityPopUp == popup) popularityPopUp = nullptr;
}

// ---- Costume rewards -----------------------------------------------------------------------

void PhotoCardTBList::UserCostumeCheck(std::string costumeKey, std::string targetNum) {
    // The locks per member are taken from the service's rows, not from the local list, because the
    // lock's current value decides whether a bonus is still due.
    backend::Current().GetRows(Life(), "UserCostumeList", 100,
                               [this, costumeKey, targetNum](const backend::Reply& r) {
                                   if (r.IsSuccess()) {
                                       ClearRetryCount("PhotoUserCostumeCheck");
                                       CostumeReset(r, costumeKey, targetNum);
                                       return;
                                   }
                                   // A read has no write to keep, hence the null; the costume and
                                   // the member are stored so that the same question can be asked
                                   // again.
                                   retry::Fail(net, r, "PhotoUserCostumeCheck", 3, nullptr, [&] {
                                       keys::costumeKey.Set(costumeKey);
                                       keys::targetNum.Set(targetNum);
                                   });
                               });
}

void PhotoCardTBList::CostumeReset(const backend::Reply& reply, const std::string& costumeKey,
                                   const std::string& targetNum) {
    const int member = MemberOf(targetNum);
    if (member == 0) return;
    const std::string lock = "ChLock" + std::to_string(member);
    for (const backend::Json& row : reply.Rows()) {
        if (backend::TextOf(row, "CostumeID") != costumeKey) continue;
        // Anything but "N" ends the work: the member may wear the costume already, or the row has
        // no such lock.
        if (backend::TextOf(row, lock) != "N") return;
        // The lock and the bonus change in one transaction, on condition that the lock is still
        // "N". A repeat finds "Y" and is refused, so the bonus cannot be added twice.
        std::vector<WriteStep> steps = {
            WriteStep::Update("UserCostumeList", backend::InDateOf(row), {{lock, "Y"}})
                .IfEqual(lock, "N")};
        const std::string chRow = keys::ChIndateCh(std::to_string(member)).Get();
        // Without a costume row or a key for the member's row, the costume is still unlocked, just
        // without a bonus step.
        if (const CSVRow* c = CostumeRow(costumeKey); c && !chRow.empty())
            steps.push_back(WriteStep::Add(
                "character", chRow,
                {{"GradePercent", photocards::CostumeGradeBonus(c->Int("Costume_Grade"))}}));
        SendCostumeUnlock(backend::Write::Transaction(steps), costumeKey, targetNum);
        return;
    }
}

void PhotoCardTBList::SendCostumeUnlock(backend::Write write, std::string costumeKey,
                                        std::string targetNum) {
    backend::Current().Send(
        Life(), write, [this, write, costumeKey, targetNum](const backend::Reply& r) {
            const int member = MemberOf(targetNum);
            if (r.IsSuccess()) {
                ClearRetryCount("PhotoUserCostumeCheck");
                const std::string n = std::to_string(member);
                // The lock and the bonus are mirrored after the service has confirmed them, unlike
                // the level-up itself, which is shown in advance.
                keys::CostumeLock(n + costumeKey).Set("Y");
                if (const CSVRow* c = CostumeRow(costumeKey))
                    AddInt("GradePercentCh" + n,
                           photocards::CostumeGradeBonus(c->Int("Costume_Grade")));
                costumeUpdateFlag_ = true;
            } else if (r.Is(backend::ReplyKind::Refused)) {
                costumeUpdateFlag_ = true;  // unlocked already: nothing to add
            } else {
                // The write itself goes along, so the retry sends this very transaction again and
                // does not build a new one.
                retry::Fail(net, r, "PhotoUserCostumeCheck", 3, &write, [&] {
                    keys::costumeKey.Set(costumeKey);
                    keys::targetNum.Set(targetNum);
                });
            }
        });
}

void PhotoCardTBList::RewardPopUp(const std::string& rewardNameKey) {
    if (rewardTable_.empty()) rewardTable_ = CSVReader::Read("TableList/DT_Reward_Resource");
    const CSVRow* row = CSVReader::Find(rewardTable_, "Reward_ID", rewardNameKey);
    if (!row) return;
    // CostumeSetImmBu takes the costume from this key. It is set after the row check, so a costume
    // without a reward row changes neither the key nor the popup.
    keys::RewardNameKey.Set(rewardNameKey);
    if (rewardPopUp) rewardPopUp->Destroy();
    rewardPopUp = ui::MakePopup(rewardPref, popupParent);
    if (!rewardPopUp) return;
    photocards::SetSprite(rewardPopUp, "IconImg", row->Text("Reward_Icon"));
    if (auto f = ui::RewardPopUpFrame(row->Int("Reward_Grade")); f && row->Has("Reward_Grade"))
        photocards::SetSprite(rewardPopUp, "FrameImg", *f);
    photocards::SetText(rewardPopUp, "NameTx", ui::TrimCopy(row->Text("Reward_Name_Text")));
    photocards::SetText(rewardPopUp, "DescTx", ui::TrimCopy(row->Text("Reward_Desc_Text")));
    photocards::SetText(rewardPopUp, "CountTx", "1");
    photocards::OnTap(rewardPopUp, "CloseButton", [this] { RewardConfirmBu(); });
    photocards::OnTap(rewardPopUp, "OkButton", [this] { RewardConfirmBu(); });
    photocards::OnTap(rewardPopUp, "WearButton", [this] { CostumeSetImmBu(); });
}

void PhotoCardTBList::RewardConfirmBu() {
    if (rewardPopUp) rewardPopUp->Destroy();
    rewardPopUp = nullptr;
}

void PhotoCardTBList::CostumeSetImmBu() {
    RewardConfirmBu();
    engine::LocalStore& s = Store();
    // Read before the delete: the reward serves one press of the wear button, and its ID is still
    // needed below as the selected costume.
    const std::string reward = keys::RewardNameKey.Get();
    keys::RewardNameKey.Delete();
    const std::string part = keys::PhotoGetCostumeType.Get();
    const std::string costume = keys::PhotoGetCostumeID.Get();
    std::string set = keys::PhotoGetCostumeNum.Get();
    const int member = MemberOf(keys::TargetPhotoChNum.Get());
    // a costume without a set to wear it in (no costume row) is granted; wearing waits
    if (set.empty() || member == 0) return;
    // Set "0" names no single set, so the costume is worn in set 1.
    if (set == "0") set = "1";
    ui::SetActive(costumeGroup, true);
    ui::SetActive(tabBar, false);
    // The toggles are moved without notifying, so their own handlers do not run on top of the
    // switch made here.
    if (albumTo) albumTo->SetIsOnWithoutNotify(false);
    if (homeTo) homeTo->SetIsOnWithoutNotify(true);
    if (tabAnimator) tabAnimator->Play("Home");
    const std::string n = std::to_string(member);
    backend::Json columns = backend::Json::object();
    if (part == "Skin" || part == "Hair" || part == "Body") {
        // For a hair costume of member 3 in set 1, the column is "HairTxId" and the local key
        // "Hair31". A part other than the three known ones changes neither.
        columns[part + "TxId"] = costume;
        s.SetText(part + n + set, costume);
    }
    // The selection is stored before the two callbacks at the end, so what they open can find the
    // costume, set, part and member in place.
    keys::CostumeKey.Set(reward);
    keys::SetNum.Set(Num(set));
    keys::PartKey.Set(part);
    keys::CurrentCharacter.Set(member);
    const std::string row = keys::CostumeIndate(n + set).Get();
    // Without a row key for this member and set the change stays local; an update would have no
    // row to go to.
    if (!row.empty() && !columns.empty())
        SendCostumeWear(backend::Write::Update("CostumeInform", row, columns));
    if (costumeListView) costumeListView();
    if (characterChange) characterChange(member);
}

// The costume worn at once is kept on the service; a failure re-sends this write as it was.
void PhotoCardTBList::SendCostumeWear(backend::Write write) {
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
        // The write is handed over before Failed is told of the reply. A busy reply is left out,
        // so that write is not held for a retry.
        if (!r.IsSuccess() && !r.Is(backend::ReplyKind::Busy) && net) net->HoldWrite(write);
        retry::Failed(net, r, "PhotoCostumeWear", 3);
    });
}

void PhotoCardTBList::RewardListView() {
    const std::string id = keys::TargetPhotoID.Get();
    const int level = keys::PCLv(id).Get();
    const photocards::GradeRow* g = Charts().Grade(keys::PCGrade(id).Get());
    const int awaken = g ? g->awakenLevel : 0;
    if (rewardListPopUp) rewardListPopUp->Destroy();
    rewardListPopUp = ui::MakePopup(rewardListPref, popupParent);
    if (!rewardListPopUp) return;
    // Each card has six rewards, shown in halves. With an awakening level of 100, level 40 lists
    // rewards 1 to 3 and level 100 lists 4 to 6. A card without a grade row counts as awakened and
    // gets empty labels.
    const bool first = level < awaken;
    const int base = first ? 0 : 3;
    const CSVRow* card = CardRowOf(id);
    for (int k = 0; k < 3; ++k) {
        const std::string slot = "Reward" + std::to_string(k + 1);
        engine::SceneObject* o = photocards::Named(rewardListPopUp, slot);
        photocards::SetText(o, "LevelTx", g ? g->labels[std::size_t(base + k)] : "");
        // Kept beyond this call because ToolTipCheck looks the costume up by slot when its button
        // is pressed. A missing card row empties the slot, so no costume of the card before
        // remains.
        rewardListCostumes_[std::size_t(k)] =
            card ? card->Text("Reward_Costume_ID_" + std::to_string(base + k + 1)) : "";
    }
    photocards::SetSprite(rewardListPopUp, "MarkerImg",
                          first ? "Icon/Icon_CardInfo_Aw_Off" : "Icon/Icon_CardInfo_Aw_On");
    if (rewardTable_.empty()) rewardTable_ = CSVReader::Read("TableList/DT_Reward_Resource");
    // Lets the scan of the reward chart stop once three slots are filled. One chart row can fill
    // more than one slot, and an empty slot never matches, in which case the scan runs to the end.
    int matches = 0;
    for (const CSVRow& r : rewardTable_) {
        for (int k = 0; k < 3; ++k) {
            if (rewardListCostumes_[std::size_t(k)].empty() ||
                r.Text("Reward_ID") != rewardListCostumes_[std::size_t(k)])
                continue;
            engine::SceneObject* o =
                photocards::Named(rewardListPopUp, "Reward" + std::to_string(k + 1));
            if (auto f = ui::RewardPopUpFrame(r.Int("Reward_Grade")))
                photocards::SetSprite(o, "FrameImg", *f);
            photocards::SetSprite(o, "IconImg", r.Text("Reward_Icon"));
            photocards::SetText(o, "NameTx", r.Text("Reward_Name_Text"));
            ++matches;
        }
        if (matches >= 3) break;
    }
    photocards::OnTap(rewardListPopUp, "CloseButton", [this] { ViewCancel(); });
    // k is captured by value, so each button keeps its own slot number after the loop has ended.
    for (int k = 0; k < 3; ++k)
        photocards::OnTap(rewardListPopUp, "ToolTip" + std::to_string(k + 1),
                          [this, k] { ToolTipCheck(k); });
}

void PhotoCardTBList::ViewCancel() {
    if (rewardListPopUp) rewardListPopUp->Destroy();
    rewardListPopUp = nullptr;
}

void PhotoCardTBList::ToolTipCheck(int slot) {
    // The range test protects the array of three; the costumes are those of the last
    // RewardListView, which has to run first.
    if (toolTip && slot >= 0 && slot < 3)
        toolTip->ToolTipSet(rewardListCostumes_[std::size_t(slot)]);
}
