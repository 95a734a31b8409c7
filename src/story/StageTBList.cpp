/*
 * Builds the episode rows of the opened group and sells locked episodes for story keys. A sale
 * runs from the key popup through ConfirmBu, ReadKeys, Spend and Send, each step working on
 * unlock_, which stays set until Done clears it. Replies that arrive after that are dropped. A
 * sale that goes through updates the stored counts, offers the episode as a mini story and
 * rebuilds the list.
 */
#include "story/StageTBList.h"

#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "story/AlbumStoryManager.h"
#include "story/StageView.h"
#include "story/StoryGroupLists.h"
#include "story/StoryKeys.h"
#include "story/StoryRules.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/OptionManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

using backend::Json;

namespace {
// StageView writes the price on its key badge as the fixed text "-5", so a change here has to be
// made there too.
constexpr int kKeyPrice = 5;
constexpr int kGemReward = 10;
}  // namespace

// Read on first use and kept. OfferMini holds a pointer into this table while it works, so the
// rows must not be reloaded under it.
const CSVTable& StageTBList::StoryTable() {
    if (storyData_.empty()) storyData_ = CSVReader::Read("TableList/DT_Story");
    return storyData_;
}

const CSVTable& StageTBList::TextTable() {
    if (textData_.empty()) textData_ = CSVReader::Read(TextLookup::kTable);
    return textData_;
}

void StageTBList::Start() {
    TableViewController<StageListData>::Start();
    LoadData();
}

// The names and the number 1 must match those given to retry::Failed in ReadKeys and Send. A
// failed read is simply read again, since nothing has been spent at that point.
void StageTBList::RegisterRetries(NetworkReconnectManager& net) {
    net.Register("StageViewConfirmBu", 1, [this] {
        if (unlock_) ReadKeys();
    });
    net.Register("StageViewContentSetting", 1, {}, [this](const RetryArgs& a) {
        // the spend already sent goes again as it was: never a second read
        if (unlock_ && unlock_->write) {
            Send(*unlock_->write);
            return;
        }
        if (const backend::Write* w = a.HeldWrite(); w && unlock_) {
            Send(*w);
            return;
        }
        engine::Log("StageTBList: no key spend to send again");
    });
}

void StageTBList::Headline(const char* id) {
    if (optionManager) optionManager->HeadLineSet(id);
}

void StageTBList::Sound(const char* id) {
    if (effectSoundManager) effectSoundManager->SoundCheck(id);
}

void StageTBList::LoadData() {
    if (notiManager) notiManager->StoryNotiSet();
    const std::string g = keys::StoryGroupKey.Get();
    // These lists run in parallel: index i means the same table row in all nine, so they are
    // cleared together and each row pushes to every one, even when a field is empty.
    for (auto* list : {&storyID, &storyTitle, &dialogueKey, &unlockConditionData, &unlockLvData,
                       &unlockIDData, &storyCountData, &lockTxData, &storyTypeData})
        list->clear();
    for (const CSVRow& row : StoryTable()) {
        if (row.Text("StoryGroup") != g) continue;
        storyID.push_back(row.Text("ID"));
        storyTitle.push_back(row.Text("Title"));
        dialogueKey.push_back(row.Text("DialogueKey"));
        unlockConditionData.push_back(row.Text("UnlockCondition"));
        unlockLvData.push_back(row.Text("UnlockLevel"));
        unlockIDData.push_back(row.Text("UnlockID"));
        storyCountData.push_back(row.Text("Story_Count"));
        lockTxData.push_back(row.Text("Lock_Text"));
        storyTypeData.push_back(row.Text("Story_Type"));
    }
    // a group without a row keeps the previous group's table and content
    const CSVTable groups = CSVReader::Read("TableList/DT_StoryGroup");
    // Only this value is cleared first, so a group without a row, or with an empty field, falls
    // back to "n" instead of taking over the previous group's key rule.
    storyKeyUseData.clear();
    if (const CSVRow* group = CSVReader::Find(groups, "ID", g)) {
        dialKeyData = group->Text("Dialogue_Table");
        contentTypeData = group->Text("Content");
        storyKeyUseData = group->Text("StoryKeyUse");
    }
    if (storyKeyUseData.empty()) storyKeyUseData = "n";
    const std::string type = keys::StoryType.Get();
    if (titleTx) {
        if (type == "Main") titleTx->text = "메인스토리";
        if (type == "Favor") titleTx->text = "캐릭터스토리";
        if (type == "Event") titleTx->text = "이벤트스토리";
    }
    tableData.clear();
    for (std::size_t i = 0; i < storyID.size(); ++i) {
        StageListData d;
        d.titleText = storyTitle[i];
        d.dialogueKey = dialogueKey[i];
        d.dialTypeKey = dialKeyData;
        d.typeKey = contentTypeData;
        d.unlockConditionKey = unlockConditionData[i];
        d.storyKeyUse = storyKeyUseData;
        d.lockTxKey = lockTxData[i];
        d.storyTypeKey = storyTypeData[i];
        // The place within this group counted from 0, unlike storyKey below, which is the table's
        // own ID.
        d.stageNumber = int(i);
        d.storyKey = CSVValue::FromField(storyID[i]).AsInt();
        d.unlockKey = CSVValue::FromField(unlockIDData[i]).AsInt();
        d.unlockLvKey = CSVValue::FromField(unlockLvData[i]).AsInt();
        d.storyCountKey = CSVValue::FromField(storyCountData[i]).AsInt();
        tableData.push_back(std::move(d));
    }
    UpdateContents();
    BarMove();
}

void StageTBList::BarMove() {
    topTask_.Reset();
    topTask_ = StartTask(HoldAtTop(CachedScrollRect(), 1.0));
}

void StageTBList::Update() {
    if (confirmObj.Get() && ui::BackOrBackspacePressed()) ConfirmCancel();
}

// ---- the key popup

void StageTBList::OpenKeyPopup(const StageView& cell) {
    // A popup that is still open is replaced, so there is at most one and confirmObj refers to it.
    if (engine::SceneObject* old = confirmObj.Get()) old->Destroy();
    engine::SceneObject* popup = ui::MakePopup(confirmPref, prefParent);
    confirmObj = popup;
    if (!popup) return;
    // The sale's details are copied out of the cell, because a cell can be refilled with another
    // episode while the popup is open. Starting from an empty Unlock also drops any counts or
    // write of an earlier sale.
    pendingCell_ = Unlock{};
    pendingCell_->storyType = cell.storyTypeKey;
    pendingCell_->storyCount = cell.storyCountKey;
    pendingCell_->dialType = cell.dialType;
    // The order is that of the popup's text elements, 0 to 3. An id that isn't found leaves its
    // element's text as it was.
    const char* ids[] = {"ConfirmPopUp_Common_Title_Text", "ConfirmPopUp_Common_Key_Text",
                         "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    for (int i = 0; i < 4; ++i)
        if (auto t = TextLookup::Find(TextTable(), ids[i])) ui::SetNthText(popup, i, *t);
    ui::AddNthButtonAction(popup, 0, [this] { ConfirmCancel(); });
    ui::AddNthButtonAction(popup, 1, [this] { ConfirmCancel(); });
    ui::AddNthButtonAction(popup, 2, [this] { ConfirmBu(); });
}

void StageTBList::ConfirmCancel() {
    Sound("CancelPopUp");
    if (engine::SceneObject* o = confirmObj.Get()) o->Destroy();
    confirmObj.Reset();
}

void StageTBList::ConfirmBu() {
    // one unlock at a time: a confirm while one is in flight does nothing
    if (Unlocking()) return;
    Sound("ConfirmPopUp");
    if (engine::SceneObject* o = confirmObj.Get()) o->Destroy();
    confirmObj.Reset();
    // A first check on the stored count, which spares a request when it is already too low. The
    // stored count can be stale, so Spend checks again with the value from the service.
    if (keys::StoryKeyCount.Get() < kKeyPrice) {
        Headline("System_MSS_27");
        return;
    }
    if (!pendingCell_) return;
    // A copy, so opening another popup during the sale changes pendingCell_ but not the sale under
    // way. From here Unlocking() is true and further confirms are ignored.
    unlock_ = *pendingCell_;
    unlock_->inFlight = true;
    ReadKeys();
}

void StageTBList::ReadKeys() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        if (!unlock_) return;
        // An empty but successful reply has to be caught here, because Spend is given the first
        // row below.
        if (r.IsSuccess() && r.Rows().empty()) {
            engine::Log("StageTBList: no ContentInform row");
            Done();
            return;
        }
        if (retry::Failed(netReconnectManager, r, "StageViewConfirmBu", 1)) {
            // Busy ends the sale, and the player can confirm again. After other failures unlock_
            // stays, because the retry registered under this name needs it to go on.
            if (r.Is(backend::ReplyKind::Busy)) Done();
            return;
        }
        Spend(r.Rows()[0]);
    });
}

void StageTBList::Spend(const Json& row) {
    Unlock& u = *unlock_;
    u.keysRead = int(backend::IntOf(row, "StoryKey"));
    const std::string column = story::BoughtCountKey(u.storyType);
    u.boughtRead = int(backend::IntOf(row, column));
    // The service's count wins over the stored one: with 7 stored and 3 read, the 3 is saved and
    // shown, and the sale ends with nothing written.
    if (u.keysRead < kKeyPrice) {
        keys::StoryKeyCount.Set(u.keysRead);
        if (storyCountTx) storyCountTx->text = std::to_string(u.keysRead);
        Headline("System_MSS_27");
        Done();
        return;
    }
    // the keys, the episode and its Gem in one write, which the service applies once
    backend::WriteStep spend = backend::WriteStep::Add("ContentInform", backend::InDateOf(row),
                                                       Json{{"StoryKey", -kKeyPrice}, {column, 1}});
    // The row may change between the read and this write, so the minimum travels with the
    // deduction: a row at 6 goes down to 1, while a row at 4 has the write refused.
    spend.IfAtLeast("StoryKey", kKeyPrice);
    // The vector takes a copy of spend, so the condition must be set before this line.
    std::vector<backend::WriteStep> steps{spend};
    u.grant = RewardGrant::Plan(RewardItem{"Gem", "Normal", kGemReward});
    u.grantStep = u.grant.AppendTo(steps);
    // Kept in unlock_ so that a retry sends this same write. Building a new one could charge for
    // the episode twice if the first had gone through.
    u.write = backend::Write::Transaction(steps);
    Send(*u.write);
}

void StageTBList::Send(backend::Write write) {
    // The callback holds its own copy of the write, to hand to the reconnect manager if the send
    // fails.
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
        if (!unlock_) return;
        Unlock& u = *unlock_;
        engine::LocalStore& store = engine::Store();
        if (r.Is(backend::ReplyKind::Refused)) {
            // fewer than 5 keys on the service by now: nothing was written
            retry::ClearRetryCount("StageViewContentSetting");
            Headline("System_MSS_27");
            Done();
            // Runs after the sale is closed and only corrects the stored key count. If this read
            // fails too, the old count stays.
            backend::Current().GetRows(Life(), "ContentInform", [](const backend::Reply& read) {
                if (read.IsSuccess() && !read.Rows().empty())
                    keys::StoryKeyCount.Set(int(backend::IntOf(read.Rows()[0], "StoryKey")));
            });
            return;
        }
        if (!r.IsSuccess() && !r.Is(backend::ReplyKind::Busy) && netReconnectManager)
            netReconnectManager->HoldWrite(write);
        if (retry::Failed(netReconnectManager, r, "StageViewContentSetting", 1)) {
            if (r.Is(backend::ReplyKind::Busy)) Done();
            return;
        }
        // The new values come from the counts read before the spend, without another read: 12 keys
        // become 7, and a bought count of 2 becomes 3.
        const int keys = u.keysRead - kKeyPrice;
        keys::StoryKeyCount.Set(keys);
        if (storyCountTx) storyCountTx->text = std::to_string(keys);
        const std::string column = story::BoughtCountKey(u.storyType);
        store.SetInt(column, u.boughtRead + 1);
        u.grant.Applied(r, u.grantStep);
        if (gemTx) gemTx->text = culture::FormatCount(keys::Gem.Get());
        keys::StoryFirstCheck.Set(1);
        // Done destroys the object u refers to, so what the offer needs is copied first.
        const Unlock done = u;
        Done();
        OfferMini(done.storyType, done.storyCount, done.dialType);
        LoadData();
    });
}

void StageTBList::Done() { unlock_.reset(); }

// ---- the mini-story offer

void StageTBList::OfferMini(const std::string& storyType, int storyCount,
                            const std::string& dialType) {
    // Type and count together identify the episode, and the first match in table order is taken.
    // Without a match no key is changed and no popup opens.
    const CSVRow* found = nullptr;
    for (const CSVRow& row : StoryTable())
        if (row.Text("Story_Type") == storyType &&
            row.Text("Story_Count") == std::to_string(storyCount)) {
            found = &row;
            break;
        }
    if (!found) return;
    keys::StoryTableKey.Set(dialType);
    // Held in the store until the offer is tapped; MiniStoryBu reads it back from there.
    keys::MiniStoryKey.Set(found->Text("DialogueKey"));
    if (engine::SceneObject* old = miniStoryObj.Get()) old->Destroy();
    engine::SceneObject* offer = ui::MakePopup(miniStoryPref, prefParent);
    miniStoryObj = offer;
    ui::SetNthText(offer, 1, found->Text("Title"));
    ui::AddNthButtonAction(offer, 0, [this] { MiniStoryBu(); });
}

void StageTBList::MiniStoryBu() {
    if (engine::SceneObject* o = miniStoryObj.Get()) o->Destroy();
    miniStoryObj.Reset();
    ui::SetActive(miniStoryGroup, true);
    // The key is read and then deleted before the player starts, so one offer serves one start.
    const std::string key = keys::MiniStoryKey.Get();
    keys::MiniStoryKey.Delete();
    if (albumStoryManager) albumStoryManager->SubStoryMini(key);
}
