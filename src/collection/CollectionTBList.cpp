/*
 * Fills the collection book from the local store and the data tables, and pays the gems of a
 * finished set through the backend. LoadData rebuilds the rows from what is stored locally, so
 * code that changes a done mark calls it afterwards. A press in a cell goes to RewardCheck, then
 * Build, then Send, whose reply either pays, hands over to Taken, or leaves the claim pending.
 * claiming_ lets one claim run at a time, and pending_ keeps the last unanswered claim so that it
 * can be sent again unchanged.
 */
#include "collection/CollectionTBList.h"

#include "collection/CollectionKeys.h"
#include "collection/PhotoCardUi.h"
#include "game/SharedKeys.h"
#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKit.h"

using photocards::Store;

namespace {
// The order matches tabImgs, and the spelling is compared with both the stored CollType and the
// table's Tab_Display.
constexpr const char* kTabs[] = {"Normal", "Album", "Event"};
}  // namespace

// ---- The book --------------------------------------------------------------------------------

void CollectionTBList::Start() {
    TableViewController<CollectionListData>::Start();
    // Shows the book from local data first; ReadEntries calls LoadData again once the service has
    // answered.
    LoadData();
    ReadEntries();
}

// The book's rows as the service holds them, once when the book first opens: a reward taken
// before a restart, or on another device, shows done.
void CollectionTBList::ReadEntries() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "CollectionInform", 100, [this](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            engine::Log("collection book: the entries could not be read; ", r.Describe());
            return;
        }
        const backend::Json& rows = r.Rows();
        if (!rows.is_array()) return;
        for (const backend::Json& row : rows) {
            // A row without a CollID is skipped, since it would otherwise be stored under a key
            // with no entry.
            const std::string id = backend::TextOf(row, "CollID");
            if (id.empty()) continue;
            // Marks are only added here: a row that is not complete leaves a local 1 as it is.
            if (backend::IntOf(row, "CollComplete") == 1) keys::CollectionComplete(id).Set(1);
            // Stored for unfinished rows too, so that a later claim updates this row instead of
            // inserting a second one.
            keys::CollectionInDate(id).Set(backend::InDateOf(row));
        }
        LoadData();
    });
}

float CollectionTBList::CellHeightAtIndex(int) { return 260.0f; }

void CollectionTBList::LoadData() {
    // Every tab goes gray first, then the loop below turns the chosen one blue. A CollType that
    // matches no tab leaves all of them gray and also keeps the badge check from running.
    for (engine::Image* i : tabImgs)
        if (i) i->sprite = kGray;
    tableData.clear();
    if (engine::ScrollView* scroll = CachedScrollRect()) scroll->SetNormalizedPosition({0, 1});
    const CSVTable rows = CSVReader::Read("TableList/DT_Collection");
    engine::LocalStore& s = Store();
    std::string tab = keys::CollType.Get();
    if (tab.empty()) tab = "Normal";
    bool knownTab = false;
    for (std::size_t i = 0; i < 3; ++i)
        if (tab == kTabs[i]) {
            knownTab = true;
            if (tabImgs[i]) tabImgs[i]->sprite = kBlue;
        }
    const std::string member = std::to_string(keys::CurrentCharacter.Get());
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    int done = 0;
    for (const CSVRow& row : rows) {
        if (row.Text("Character") != member) continue;
        if (row.Text("Tab_Display") == tab) {
            CollectionListData d;
            d.collID = row.Text("CollectionID");
            d.collName = row.Text("Name_Text");
            for (std::size_t k = 0; k < 5; ++k) {
                // Slots count from 0 and table columns from 1, so k = 0 reads Collection_ID_1.
                const std::string id = row.Text("Collection_ID_" + std::to_string(k + 1));
                if (id.empty()) continue;
                const CSVRow* reward = CSVReader::Find(rewards, "Reward_ID", id);
                // The slot's icon path stays empty, and the cell then hides the slot and leaves it
                // out of the count.
                if (!reward) continue;
                d.collIconPath[k] = reward->Text("Reward_Icon");
                const std::string key = "CostumeLock" + member + id;
                // With no stored key, lockCheck stays empty, which the cell shows as locked just
                // like "N".
                if (s.HasKey(key)) d.lockCheck[k] = s.GetText(key) == "Y" ? "Y" : "N";
            }
            d.rewardKey1 = row.Text("Collection_Reward_1");
            d.rewardKey2 = row.Text("Collection_Reward_2");
            d.gemCount = row.Int("Collection_Gem");
            // The comparison adds 1 for a taken reward and 0 otherwise; with 2 taken out of 7
            // listed, the total reads "2 / 7".
            done += keys::CollectionComplete(d.collID).Get() == 1;
            tableData.push_back(std::move(d));
        } else if (knownTab && badge && !badge->ActiveSelf()) {
            bool complete = true;
            for (int k = 1; k <= 5 && complete; ++k) {
                const std::string id = row.Text("Collection_ID_" + std::to_string(k));
                // Empty columns are passed over, so a set of three costumes needs three "Y" locks.
                if (!id.empty()) complete = keys::CostumeLock(member + id).Get() == "Y";
            }
            if (complete) badge->SetActive(true);
        }
    }
    UpdateContents();
    if (totalTx) totalTx->text = std::to_string(done) + " / " + std::to_string(tableData.size());
}

// ---- The reward ------------------------------------------------------------------------------

void CollectionTBList::RewardCheck(const std::string& collID, std::int32_t gems) {
    // The press is dropped, not queued: the player has to press again after the reply.
    if (claiming_) {
        engine::Log("collection book: a reward is being paid; the press waits for it");
        return;
    }
    if (!backend::HasCurrent()) return;
    // a press after a lost reply sends that claim again as it was: it pays once
    if (pending_ && pending_->collID == collID) {
        Send(*pending_);
        return;
    }
    // Set before the lookup below, so that a second press during that read cannot start another
    // claim. Each path out of the lookup must clear it or reach Send, whose reply clears it.
    claiming_ = true;
    const std::string inDate = keys::CollectionInDate(collID).Get();
    if (!inDate.empty()) {
        Build(collID, gems, inDate);
        return;
    }
    // no row id stored: the entry's row as the service holds it, if any
    backend::Current().GetRows(
        Life(), "CollectionInform", 100, [this, collID, gems](const backend::Reply& r) {
            if (!r.IsSuccess()) {
                claiming_ = false;
                engine::Log("collection book: the entries could not be read; ", r.Describe());
                return;
            }
            std::string found;
            const backend::Json& rows = r.Rows();
            if (rows.is_array())
                for (const backend::Json& row : rows)
                    if (backend::TextOf(row, "CollID") == collID) {
                        found = backend::InDateOf(row);
                        // The service already has this reward as taken, so nothing is sent and
                        // Taken brings the local state in line.
                        if (backend::IntOf(row, "CollComplete") == 1) {
                            keys::CollectionInDate(collID).Set(found);
                            Taken(collID);
                            return;
                        }
                        break;
                    }
            if (!found.empty()) keys::CollectionInDate(collID).Set(found);
            // If no row was found, found is still empty, which makes Build insert one.
            Build(collID, gems, found);
        });
}

// Puts the done mark and the gem grant into one transaction, so neither is written without the
// other. An empty inDate inserts a finished row. Otherwise the stored row is updated on condition
// that CollComplete is still 0, which makes the service refuse a reward that was taken elsewhere.
void CollectionTBList::Build(const std::string& collID, std::int32_t gems,
                             const std::string& inDate) {
    Claim c;
    c.collID = collID;
    c.gems = gems;
    std::vector<backend::WriteStep> steps;
    if (inDate.empty()) {
        steps.push_back(backend::WriteStep::Insert("CollectionInform",
                                                   {{"CollID", collID}, {"CollComplete", 1}}));
        c.inserts = true;
    } else {
        steps.push_back(
            backend::WriteStep::Update("CollectionInform", inDate, {{"CollComplete", 1}})
                .IfEqual("CollComplete", 0));
    }
    // The grant's steps follow the entry's step. Send relies on this order when it reads the first
    // returned id as the entry's row.
    c.grant = RewardGrant::Plan(RewardItem{"Gem", "Normal", gems});
    c.grant.AppendTo(steps);
    c.write = backend::Write::Transaction(steps);
    Send(std::move(c));
}

// Takes the claim by value because RewardCheck passes *pending_ itself: the copy stays valid when
// the reply resets pending_.
void CollectionTBList::Send(Claim c) {
    claiming_ = true;
    // Holds one claim, so sending a claim for another entry replaces an unanswered one.
    pending_ = c;
    backend::Current().Send(Life(), c.write, [this, c](const backend::Reply& r) {
        claiming_ = false;
        // Tested before the general failure check: a refusal is a final answer, so the claim is
        // forgotten, while other failures keep it in pending_ for another try.
        if (r.Is(backend::ReplyKind::Refused)) {
            pending_.reset();
            Taken(c.collID);
            return;
        }
        if (!r.IsSuccess()) {
            // the entry stays ready: the next press sends this claim again
            engine::Log("collection book: the reward of ", c.collID, " failed; ", r.Describe());
            return;
        }
        pending_.reset();
        keys::CollectionComplete(c.collID).Set(1);
        const backend::Json& body = r.GetBody();
        // Only an insert creates a row id to store. Each check guards the next access, and a reply
        // without the id leaves the key unset, so the row is looked up when needed.
        if (c.inserts && body.contains("inDates") && body["inDates"].is_array() &&
            !body["inDates"].empty() && body["inDates"][0].is_string())
            keys::CollectionInDate(c.collID).Set(body["inDates"][0].get<std::string>());
        // Runs only after a successful reply, so a failed claim does not apply its grant locally.
        c.grant.Applied(r, 1);
        CollectionReView(c.gems);
        LoadData();
    });
}

// Taken already (on another device): done, nothing paid, the gems as the service holds them.
void CollectionTBList::Taken(const std::string& collID) {
    // RewardCheck's lookup arrives here with the flag still set; on the way from Send it is
    // already clear.
    claiming_ = false;
    keys::CollectionComplete(collID).Set(1);
    LoadData();
    // The done mark is set and shown before this read, so if the read fails only the gem count
    // stays as it was.
    backend::Current().GetRows(Life(), "ResourceInform", [](const backend::Reply& r) {
        if (!r.IsSuccess()) return;
        const backend::Json& rows = r.Rows();
        if (rows.is_array() && !rows.empty())
            keys::Gem.Set(ui::Saturate(backend::IntOf(rows[0], "Gem")));
    });
}

void CollectionTBList::CollectionReView(std::int32_t gems) {
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    const std::optional<RewardDisplay> shown = ui::FindRewardDisplay(rewards, "Gem");
    const RewardDisplay gem = shown.value_or(RewardDisplay{});
    if (sounds) sounds->SoundCheck("RewardPopUp");
    // A popup still open from an earlier reward is replaced, so rewardPopUp refers to the one on
    // screen.
    if (rewardPopUp) rewardPopUp->Destroy();
    rewardPopUp = ui::MakePopup(rewardPref, popupParent);
    if (!rewardPopUp) return;
    const std::vector<engine::Image*> images = ui::ImagesOf(rewardPopUp);
    // Indexes 2 and 3 are used below, so the popup needs at least four images.
    if (images.size() > 3) {
        if (shown)
            if (auto f = ui::RewardPopUpFrame(gem.grade)) images[2]->sprite = *f;
        images[3]->sprite = gem.icon;
    }
    ui::SetNthText(rewardPopUp, 0, ui::TrimCopy(gem.name));
    ui::SetNthText(rewardPopUp, 1, std::to_string(gems));
    ui::SetNthText(rewardPopUp, 2, ui::TrimCopy(gem.description));
    if (auto t = TextLookup::Read("RewardPopUp_Common_Title_Text"))
        ui::SetNthText(rewardPopUp, 3, *t);
    if (auto t = TextLookup::Read("RewardPopUp_Common_BtnOK_Text"))
        ui::SetNthText(rewardPopUp, 4, *t);
    ui::AddNthButtonAction(rewardPopUp, 0, [this] { RewardConfirmBu(); });
    ui::AddNthButtonAction(rewardPopUp, 1, [this] { RewardConfirmBu(); });
}

void CollectionTBList::RewardConfirmBu() {
    if (rewardPopUp) rewardPopUp->Destroy();
    // Cleared so that Update and the next reward do not touch the destroyed popup.
    rewardPopUp = nullptr;
}

void CollectionTBList::Update() {
    if (rewardPopUp && ui::BackOrBackspacePressed()) RewardConfirmBu();
}

// ---- The cell --------------------------------------------------------------------------------

void CollectionView::UpdateContent(CollectionListData entry) {
    Object().SetName("CollectionRow" + std::to_string(DataIndex + 1));
    // LoadData can bind a cell again, so both counts start from zero each time.
    costumes = 0;
    owned = 0;
    if (titleTx) titleTx->text = ui::TrimCopy(entry.collName);
    for (std::size_t k = 0; k < 5; ++k) {
        if (entry.collIconPath[k].empty()) {
            ui::SetActive(slotObjs[k], false);
            continue;
        }
        ui::SetActive(slotObjs[k], true);
        if (slotImgs[k]) slotImgs[k]->sprite = entry.collIconPath[k];
        ++costumes;
    }
    for (std::size_t k = 0; k < 5; ++k) {
        // Hidden slots normally have an empty lockCheck and so are not counted as owned. Three
        // icons with "Y", "Y", "N" give owned 2 and costumes 3, shown as "(2/3)".
        const bool locked = entry.lockCheck[k] == "N" || entry.lockCheck[k].empty();
        ui::SetActive(lockObjs[k], locked);
        if (!locked) ++owned;
    }
    if (countTx) countTx->text = "(" + std::to_string(owned) + "/" + std::to_string(costumes) + ")";
    // The done mark is tested before the counts, so a taken reward shows as done whatever the
    // locks say.
    const bool done = keys::CollectionComplete(entry.collID).Get() == 1;
    const char* state = "보상받기";
    const char* sprite = CollectionTBList::kComplete;
    if (done) {
        state = "완료";
        sprite = CollectionTBList::kGray;
    } else if (owned < costumes) {
        state = "진행중";
        sprite = CollectionTBList::kProgress;
    }
    if (stateTx) stateTx->text = state;
    if (stateImg) stateImg->sprite = sprite;
    gemCount = entry.gemCount;
    rewardKey1 = entry.rewardKey1;
    rewardKey2 = entry.rewardKey2;
    collID = entry.collID;
}

void CollectionView::CollectoinComplete() {
    // The button works in every state, so this lets through only a full set whose reward is not
    // yet taken.
    if (owned < costumes || keys::CollectionComplete(collID).Get() == 1 || !list) return;
    list->RewardCheck(collID, gemCount);
}
