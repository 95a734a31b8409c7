/*
 * Turns rewards into writes to the backend and shows the results. Direct rewards, mailbox claims
 * and receive-all end as entries in pending_, which SendGrant sends and removes on success or on
 * the service's own refusal; after other failures the entry stays, so the retry step can resend
 * the same write. Quest rewards take a separate path: a queue in local storage, worked through one
 * entry at a time by QuestClose, with answers parked in flags that Update handles. Mailbox claims
 * first load the cached rows their reward type needs, then look the key up among admin posts and
 * own rows. claimsInFlight_ counts the running claims, so every path that starts one has to
 * release it once.
 */
#include "home/MainInformRewards.h"

#include "game/SharedKeys.h"
#include "home/HomeKeys.h"
#include "home/PostTBList.h"
#include "platform/culture.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

engine::LocalStore& Store() { return engine::Store(); }
backend::Client& Client() { return backend::Current(); }

// Counts resends after the first send: the test is questAttempts_++ < 3, so attempts 0, 1 and 2
// lead to another send and the fourth failed answer ends the round.
constexpr int kQuestResends = 3;
constexpr int kGiftReads = 3;

}  // namespace

// ---- Reward grant and popup ----------------------------------------------------------------

void MainInformRewards::PostReward(const std::string& idKey, int itemCount,
                                   const std::string& rewardTypeKey, std::string operationId) {
    // The cached gift rows go to the plan only for a Gift reward with the cache loaded; in any
    // other case the plan gets null.
    const backend::Json* gifts = rewardTypeKey == "Gift" && giftBro ? &*giftBro : nullptr;
    RewardGrant grant = RewardGrant::Plan(RewardItem{idKey, rewardTypeKey, itemCount}, gifts);
    if (grant.Empty()) return;  // the helper logged why
    backend::Write write = grant.ToWrite(std::move(operationId));
    Capture({std::move(grant), std::move(write), 0, idKey, rewardTypeKey, itemCount, {}, {}, {}});
}

// Takes ownership of a grant and sends it. False means that a write with the same operation id is
// already pending: the new entry and its callbacks are dropped, so a caller that holds a claim
// must release it itself.
bool MainInformRewards::Capture(PendingGrant grant) {
    // the same write again (a double tap) is answered by the one in flight
    for (const PendingGrant& p : pending_)
        if (p.write.operationId == grant.write.operationId) return false;
    pending_.push_back(std::move(grant));
    SendGrant(pending_.size() - 1);
    return true;
}

void MainInformRewards::SendGrant(std::size_t index) {
    // The answer finds its entry by operation id, not by index, because other answers may erase
    // entries in the meantime and shift the positions.
    const std::string opId = pending_[index].write.operationId;
    Client().Send(Life(), pending_[index].write, [this, opId](const backend::Reply& reply) {
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const PendingGrant& p) { return p.write.operationId == opId; });
        if (it == pending_.end()) return;  // answered already
        // Runs on every answer that finds the entry, failed ones included, so a resent write can
        // call it several times. The claim callbacks carry a flag for that reason.
        if (it->onAnswer) it->onAnswer(reply);
        if (reply.IsSuccess()) {
            retry::ResetConnectCount();
            // The entry is moved out and erased before the follow-up work, so the grant and its
            // callback outlive the erase, and a second answer to the same write finds nothing to
            // apply.
            const PendingGrant done = std::move(*it);
            pending_.erase(it);
            GrantDone(done.grant, reply, done.firstStep);
            if (done.onGranted) done.onGranted();
            return;
        }
        // Every failure but the service's own refusal may not have applied: the retry road.
        if (reply.RefusedByService()) {
            engine::Log("reward: grant refused: ", reply.Describe());
            // The callback is taken out first, because erasing the entry destroys the function
            // stored in it.
            const std::function<void()> refused = std::move(it->onRefused);
            pending_.erase(it);
            if (refused) refused();
            return;
        }
        // The entry stays in pending_ here. The three keys are the arguments RegisterRetry lists
        // for this retry name, but the step itself resends the captured write and does not rebuild
        // it from them.
        keys::idKey.Set(it->id);
        keys::itemCount.Set(it->count);
        keys::RewardTypeKey.Set(it->type);
        Fail(reply, "MainInformPostReward");
    });
}

// Sends all entries still pending, with their original operation ids. An entry that was merely
// waiting for its answer is sent again too; once one answer has settled it, SendGrant ignores the
// later one.
void MainInformRewards::ResendGrants() {
    if (pending_.empty()) {
        engine::Log("reward: no captured grant to send again");
        return;
    }
    for (std::size_t i = 0; i < pending_.size(); ++i) SendGrant(i);
}

// Follow-up of a granted write. firstStep tells where the grant's own steps begin in that write: 0
// for plain grants and admin posts, and the position given by AppendTo for a mail row, where a
// delete comes first.
void MainInformRewards::GrantDone(const RewardGrant& grant, const backend::Reply& reply,
                                  std::size_t firstStep) {
    grant.Applied(reply, firstStep);
    bool resource = false, gift = false;
    for (const GrantTarget& t : grant.Targets()) {
        resource = resource || t.table == "ResourceInform";
        gift = gift || t.table == "GiftList";
    }
    if (gift) {
        // the next gift claim reads the rows afresh
        giftBro.reset();
        ui::SetActive(giftNoti, true);
    }
    if (!resource) return;
    Client().GetRows(Life(), "ResourceInform", [this](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            // the grant is done: no retry of it, the next claim reads the row again
            resourceBro.reset();
            engine::Log("reward: resource re-read failed: ", r.Describe());
            return;
        }
        retry::ResetConnectCount();
        resourceBro = r.Rows();
        if (r.Rows().empty()) return;
        // the top bar shows what the service holds now
        if (gemTx != nullptr)
            gemTx->text = culture::FormatCount(backend::IntOf(r.Rows()[0], "Gem"));
        if (coinTx != nullptr)
            coinTx->text = culture::FormatCount(backend::IntOf(r.Rows()[0], "Coin"));
    });
}

// The key must be one of the names registered in RegisterRetry, since that is how a failure is
// tied to the step that repeats it.
void MainInformRewards::Fail(const backend::Reply& reply, const std::string& key) {
    retry::Fail(netReconnectManager, reply, key, 2);
}

// Opens the popup without waiting for the service's answer. Mailbox claims differ: they show
// theirs from the granted callback, after success.
void MainInformRewards::RewardView(const std::string& idKey, int itemCount,
                                   const std::string& rewardTypeKey, std::string operationId) {
    PostReward(idKey, itemCount, rewardTypeKey, std::move(operationId));
    ShowRewardPopup(idKey, itemCount);
    if (postTBList != nullptr) postTBList->PostSet();
}

void MainInformRewards::ShowRewardPopup(const std::string& idKey, int itemCount) {
    // one popup at a time: the next opens once this one is closed
    if (rewardObjView != nullptr || !popupQueue_.empty()) {
        // A non-empty queue also makes a newcomer wait, which keeps the order. If A is closed
        // while B is queued, a C that arrives before the next Update goes behind B instead of
        // overtaking it.
        popupQueue_.push_back({idKey, itemCount});
        return;
    }
    OpenRewardPopup(idKey, itemCount);
}

void MainInformRewards::OpenRewardPopup(const std::string& idKey, int itemCount) {
    // Both tables are read on first use and kept for later popups.
    if (rewardResourcesData.empty())
        rewardResourcesData = CSVReader::Read("TableList/DT_Reward_Resource");
    if (textUIData.empty()) textUIData = CSVReader::Read(TextLookup::kTable);
    // An id without a table row gives a default display, so the popup still opens and shows the
    // count.
    RewardDisplay look =
        ui::FindRewardDisplay(rewardResourcesData, idKey).value_or(RewardDisplay{});
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("RewardPopUp");
    engine::SceneObject* popup = ui::MakePopup(rewardPref, rewardParent);
    // With no popup made, rewardObjView stays null, so the next queued reward can open in a later
    // Update.
    if (popup == nullptr) return;
    rewardObjView = popup;
    const auto images = ui::ImagesOf(popup);
    // Images and texts are addressed by their position in the prefab, so reordering its children
    // changes what gets filled. The size checks cover the highest index used, 3 here and 4 for the
    // texts.
    if (images.size() > 3) {
        if (auto frame = ui::RewardPopUpFrame(look.grade)) images[2]->sprite = *frame;
        images[3]->sprite = look.icon;
    }
    const auto texts = ui::TextsOf(popup);
    if (texts.size() > 4) {
        texts[0]->text = ui::TrimCopy(look.name, ui::Spaces::Unicode);
        texts[1]->text = std::to_string(itemCount);
        texts[2]->text = ui::TrimCopy(look.description, ui::Spaces::Unicode);
        if (auto t = TextLookup::Find(textUIData, "RewardPopUp_Common_Title_Text"))
            texts[3]->text = *t;
        if (auto t = TextLookup::Find(textUIData, "RewardPopUp_Common_BtnOK_Text"))
            texts[4]->text = *t;
    }
    const auto buttons = ui::ButtonsOf(popup);
    // The first two buttons both close the popup; further ones get no handler here.
    for (std::size_t i = 0; i < buttons.size() && i < 2; ++i)
        buttons[i]->OnClick().Add([this] { RewardPopUpCancel(); });
}

// The pointer doubles as the "popup is open" flag, so it has to be cleared along with the destroy.
// The next queued popup is opened by Update, not here.
void MainInformRewards::RewardPopUpCancel() {
    engine::Destroy(rewardObjView);
    rewardObjView = nullptr;
}

// ---- Quest reward queue ---------------------------------------------------------------------

void MainInformRewards::QuestClose() {
    ui::SetActive(questPanel, false);
    // Stays set from the first send through the automatic resends, so closing the panel again in
    // between cannot send the entry twice.
    if (questInFlight_) return;  // one entry at a time
    if (questEntry_) {
        // a failed entry waits for this call: its captured write goes again
        questAttempts_ = 0;
        questInFlight_ = true;
        SendQuestEntry();
        return;
    }
    const int total = keys::RewardTotalCount.Get();
    // QtRewardNum holds the index of the last finished entry. With a total of 3 and a stored -1, n
    // is 0; after entries 0, 1 and 2 the stored value is 2, n becomes 3 and the queue is done. An
    // empty type ends it early as well.
    const int n = keys::QtRewardNum.Get() + 1;
    const std::string type = keys::RewardTypeList(std::to_string(n)).Get();
    if (n >= total || type.empty()) {
        QuestQueueDone(total);
        return;
    }
    const std::string id = keys::RewardIDList(std::to_string(n)).Get();
    const int count = keys::RewardCountList(std::to_string(n)).Get();
    if (type == "Gift") keys::NotiStateGiftOn.Set(1);
    RewardGrant grant = RewardGrant::Plan(RewardItem{id, type, count});
    if (grant.Empty()) {
        // nothing to grant for this entry (logged): the queue goes on
        keys::QtRewardNum.Set(n);
        // The index was stored first, so this nested call moves on to the next entry; without that
        // step it would meet the same empty grant again and never end.
        QuestClose();
        return;
    }
    // Built once and kept in questEntry_, so later sends repeat this very write instead of
    // planning a new one.
    backend::Write write = grant.ToWrite();
    questEntry_ = QuestEntry{n, std::move(grant), std::move(write)};
    questAttempts_ = 0;
    questInFlight_ = true;
    SendQuestEntry();
}

// The callback just parks the reply and raises a flag. Update does the work, including the resend
// and the step to the next entry.
void MainInformRewards::SendQuestEntry() {
    Client().Send(Life(), questEntry_->write, [this](const backend::Reply& reply) {
        rewardReply_ = reply;
        rewardCheck = true;
    });
}

void MainInformRewards::QuestQueueDone(int total) {
    if (keys::GiftTotalCount.Get() > 0) ui::SetActive(tabChNotiObj, true);
    // a done queue is emptied, so the next claim cannot start over at entry 0
    for (int i = 0; i < total || keys::RewardTypeList(std::to_string(i)).Has(); ++i) {
        // The loop passes the stored total while type keys still exist. With a total of 2 and
        // types stored for 0 to 3, entries 0 and 1 go by the count, 2 and 3 because their key is
        // there, and it stops at 4.
        keys::RewardTypeList(std::to_string(i)).Delete();
        keys::RewardIDList(std::to_string(i)).Delete();
        keys::RewardCountList(std::to_string(i)).Delete();
    }
    keys::RewardTotalCount.Delete();
    // -1 makes the next QuestClose compute entry 0.
    keys::QtRewardNum.Set(-1);
}

// Reads the gift rows for the copy in local storage. This is separate from giftBro, the cache used
// by claims; Update does the storing and the repeat reads.
void MainInformRewards::GiftListSet() {
    Client().GetRows(Life(), "GiftList", 100, [this](const backend::Reply& reply) {
        statusKey = reply.GetStatusCode();
        giftRows_ = reply.Rows();
        giftCheck = true;
    });
}

// ---- Mail box -------------------------------------------------------------------------------

void MainInformRewards::PostListView() {
    ui::SetActive(postGroupList, true);
    if (postTBList != nullptr) postTBList->PostSet();
    if (postList != nullptr) {
        if (auto* animator = postList->Get<engine::Animator>()) animator->Play("Open");
    }
}

void MainInformRewards::PostListDown() { ui::SetActive(postGroupList, false); }

// Entry point of a single claim. If the rows for this type are not cached, it starts their read
// and returns; ReadCache calls it again once they are there, and the second pass gets through to
// the claim. Other reward types are ignored.
void MainInformRewards::PostDetailCloseBu(const std::string& rewardTypeKey) {
    if (rewardTypeKey == "Normal" && !resourceBro) {
        ResourceSet();
        return;
    }
    if (rewardTypeKey == "Gift" && !giftBro) {
        GiftSet();
        return;
    }
    if (rewardTypeKey == "StoryKey" && !contentBro) {
        ContentSet();
        return;
    }
    if (rewardTypeKey != "Normal" && rewardTypeKey != "Gift" && rewardTypeKey != "StoryKey") return;

    // an admin post and an own row never share a key: exactly one of the two claims it
    const std::string key = keys::PostIndate.Get();
    AdminPostSet(key, rewardTypeKey);
    NextPostSet(key, rewardTypeKey);
}

// Fills one cache and then resumes the claim. The cache is set only after a successful read,
// because PostDetailCloseBu takes a filled one as permission to go on.
void MainInformRewards::ReadCache(const std::string& table, const std::string& retryKey,
                                  std::optional<backend::Json>* cache, std::string rewardTypeKey) {
    ++claimsInFlight_;
    Client().GetRows(Life(), table, table == "GiftList" ? 100 : 0,
                     [this, retryKey, cache, rewardTypeKey](const backend::Reply& reply) {
                         // This read's share is released before the claim resumes, since
                         // AdminPostSet and NextPostSet each count their own.
                         ClaimEnded();
                         if (!reply.IsSuccess()) {
                             Fail(reply, retryKey);
                             return;
                         }
                         retry::ResetConnectCount();
                         *cache = reply.Rows();
                         PostDetailCloseBu(rewardTypeKey);
                     });
}

void MainInformRewards::ResourceSet() {
    ReadCache("ResourceInform", "MainInformResourceSet", &resourceBro, "Normal");
}
void MainInformRewards::GiftSet() { ReadCache("GiftList", "MainInformGiftSet", &giftBro, "Gift"); }
void MainInformRewards::ContentSet() {
    ReadCache("ContentInform", "MainInformContentSet", &contentBro, "StoryKey");
}

// Claims one of the player's own mail rows: reads the row afresh, plans its grant, then sends the
// row's delete and the grant together. The claim counted here is released on every early exit, or
// by the answer to the write.
void MainInformRewards::NextPostSet(const std::string& postIndate,
                                    const std::string& rewardTypeKey) {
    ++claimsInFlight_;
    Client().GetRows(
        Life(), "PostInform", 100, [this, postIndate, rewardTypeKey](const backend::Reply& reply) {
            if (!reply.IsSuccess()) {
                ClaimEnded();
                keys::RewardTypeKey.Set(rewardTypeKey);
                Fail(reply, "NextPostSet");
                return;
            }
            retry::ResetConnectCount();
            const backend::Json* row = nullptr;
            for (const auto& r : reply.Rows())
                if (backend::InDateOf(r) == postIndate) row = &r;
            // The normal result for an admin post, as both lookups run for every claim; a mail
            // that is already gone ends here too.
            if (row == nullptr) {
                ClaimEnded();
                return;
            }
            const std::string itemId = backend::TextOf(*row, "ItemID");
            const int count = int(backend::IntOf(*row, "Count"));
            const backend::Json* gifts = rewardTypeKey == "Gift" && giftBro ? &*giftBro : nullptr;
            const RewardGrant grant =
                RewardGrant::Plan(RewardItem{itemId, rewardTypeKey, count}, gifts);
            if (grant.Empty()) {
                // the mail stays: nothing could be granted for it (logged)
                ClaimEnded();
                return;
            }
            // the delete and the grant are one write, applied once for this mail
            std::vector<backend::WriteStep> steps{
                backend::WriteStep::Delete("PostInform", postIndate)};
            // The delete already stands in front, so the grant's steps do not start at 0. The
            // returned position goes along with the capture for GrantDone.
            const std::size_t first = grant.AppendTo(steps);
            backend::Write write = backend::Write::Transaction(steps);
            // Derived from the mail's key, so claiming the same mail again while its write is
            // pending yields the same id and Capture turns it away.
            write.operationId = DerivedOperationId("mail", postIndate);
            // Shared by all answers to this write. After a failure and a resend the callback runs
            // twice, but the claim may be released just once; the log row is written for each
            // answer.
            auto answered = std::make_shared<bool>(false);
            auto answer = [this, itemId, answered](const backend::Reply& r) {
                if (!*answered) ClaimEnded();
                *answered = true;
                backend::Current().InsertLog(backend::NoOwner, "BuyInform",
                                             {{"Action", "Delete"},
                                              {"Target", itemId},
                                              {"Result", r.IsSuccess()},
                                              {"Message", r.GetMessage()}},
                                             [](const backend::Reply&) {});
            };
            auto granted = [this, itemId, count] { PostItemReceive(itemId, count); };
            auto refused = [this] {
                if (postTBList != nullptr) postTBList->PostSet();
            };
            // the read's share of the claim passes to the write's answer
            if (!Capture({grant, std::move(write), first, itemId, rewardTypeKey, count, answer,
                          granted, refused}))
                ClaimEnded();
        });
}

// The counterpart of NextPostSet for posts sent by the admin: the list comes from the post
// service, and receiving the post takes the place of the row delete.
void MainInformRewards::AdminPostSet(const std::string& postIndate,
                                     const std::string& rewardTypeKey) {
    ++claimsInFlight_;
    Client().GetPostList(Life(), [this, postIndate, rewardTypeKey](const backend::Reply& reply) {
        if (!reply.IsSuccess()) {
            ClaimEnded();
            keys::RewardTypeKey.Set(rewardTypeKey);
            Fail(reply, "AdminPostSet");
            return;
        }
        retry::ResetConnectCount();
        const backend::Json* post = nullptr;
        for (const auto& p : AdminPosts(reply))
            if (backend::InDateOf(p) == postIndate) post = &p;
        if (post == nullptr) {
            ClaimEnded();  // an own row, or a post received already
            return;
        }
        const std::string itemId = backend::TextOf(backend::MapOf(*post, "item"), "Item_ID");
        const int count = int(backend::IntOf(*post, "itemCount"));
        const backend::Json* gifts = rewardTypeKey == "Gift" && giftBro ? &*giftBro : nullptr;
        RewardGrant grant = RewardGrant::Plan(RewardItem{itemId, rewardTypeKey, count}, gifts);
        if (grant.Empty()) {
            // the post stays: nothing could be granted for it (logged)
            ClaimEnded();
            return;
        }
        // the receipt and the grant are one write, applied once for this post
        backend::Write write = backend::Write::ReceivePost(postIndate, grant.Steps());
        // The "post" prefix keeps these ids apart from the "mail" and "posts" ones, even for equal
        // keys.
        write.operationId = DerivedOperationId("post", postIndate);
        auto answered = std::make_shared<bool>(false);
        auto answer = [this, answered](const backend::Reply&) {
            if (*answered) return;
            *answered = true;
            ClaimEnded();
        };
        auto granted = [this, itemId, count] { PostItemReceive(itemId, count); };
        auto refused = [this] {
            if (postTBList != nullptr) postTBList->PostSet();
        };
        if (!Capture({std::move(grant), std::move(write), 0, itemId, rewardTypeKey, count, answer,
                      granted, refused}))
            ClaimEnded();
    });
}

void MainInformRewards::PostItemReceive(const std::string& idKey, int itemCount) {
    ShowRewardPopup(idKey, itemCount);
    if (postTBList != nullptr) postTBList->PostSet();
}

const backend::Json& MainInformRewards::AdminPosts(const backend::Reply& reply) {
    // The function returns a reference, so the empty fallback must be static. The other result
    // points into the reply's body and is valid only as long as that reply.
    static const backend::Json none = backend::Json::array();
    const backend::Json& body = reply.GetBody();
    if (body.is_object() && body.contains("fromAdmin") && body["fromAdmin"].is_array())
        return body["fromAdmin"];
    return none;
}

void MainInformRewards::ReceiveAll() {
    // The check sits here and not in ReadPostsForAll, which the retry step calls directly.
    if (Claiming()) return;  // a tap while a claim is under way
    ReadPostsForAll();
}

// One claim is counted for the whole chain of post list, optional gift read and write. Whichever
// stage ends the chain releases it, so ReceivePosts must be entered with the claim still held.
void MainInformRewards::ReadPostsForAll() {
    ++claimsInFlight_;
    Client().GetPostList(Life(), [this](const backend::Reply& reply) {
        if (!reply.IsSuccess()) {
            ClaimEnded();
            Fail(reply, "MainInformReceiveAll");
            return;
        }
        retry::ResetConnectCount();
        bool gift = false;
        for (const auto& p : AdminPosts(reply))
            gift = gift || backend::TextOf(backend::MapOf(p, "item"), "Item_Type") == "Gift";
        // The extra read is skipped when no post holds a gift or the gift rows are already cached.
        if (!gift || giftBro) {
            ReceivePosts(AdminPosts(reply));
            return;
        }
        // a gift's grant works from its row as the service holds it
        const backend::Json posts = AdminPosts(reply);
        // The posts are captured as a copy, because the first reply is just a reference parameter
        // of the outer callback and this answer comes later.
        Client().GetRows(Life(), "GiftList", 100, [this, posts](const backend::Reply& r) {
            if (!r.IsSuccess()) {
                ClaimEnded();
                Fail(r, "MainInformReceiveAll");
                return;
            }
            retry::ResetConnectCount();
            giftBro = r.Rows();
            ReceivePosts(posts);
        });
    });
}

void MainInformRewards::ReceivePosts(const backend::Json& posts) {
    // every post whose item can be granted, in one write; the others stay in the box
    std::vector<RewardItem> items;
    std::vector<std::string> keys;
    for (const auto& p : posts) {
        const backend::Json& m = backend::MapOf(p, "item");
        const RewardItem item{backend::TextOf(m, "Item_ID"), backend::TextOf(m, "Item_Type"),
                              int(backend::IntOf(p, "itemCount"))};
        // A trial plan for one item, used as a filter. An item that yields nothing is skipped
        // together with its key, so its post is not marked as received without a grant.
        if (RewardGrant::Plan(item, giftBro ? &*giftBro : nullptr).Empty()) continue;
        items.push_back(item);
        keys.push_back(backend::InDateOf(p));
    }
    if (items.empty()) {
        ClaimEnded();
        return;
    }
    // The accepted items are planned again as one batch, so a single write covers them all.
    RewardGrant grant = RewardGrant::Plan(items, giftBro ? &*giftBro : nullptr);
    backend::Write write = backend::Write::ReceivePosts(keys, grant.Steps());
    std::string joined;
    // The line break after each key keeps different lists apart: "ab" and "c" would otherwise join
    // to the same text as "a" and "bc". The id stands for this exact list, so one more post in the
    // box gives another id.
    for (const std::string& k : keys) joined += k + "\n";
    write.operationId = DerivedOperationId("posts", joined);
    // Collected before the grant is moved into the capture, for the popups that open after
    // success.
    std::vector<std::pair<std::string, int>> shown;
    for (const GrantTarget& t : grant.Targets()) shown.push_back({t.id, t.count});
    auto answered = std::make_shared<bool>(false);
    auto answer = [this, answered](const backend::Reply&) {
        if (*answered) return;
        *answered = true;
        ClaimEnded();
    };
    auto granted = [this, shown] {
        for (const auto& [id, count] : shown) ShowRewardPopup(id, count);
        if (postTBList != nullptr) postTBList->PostSet();
    };
    auto refused = [this] {
        if (postTBList != nullptr) postTBList->PostSet();
    };
    // Stands for the whole batch in the entry's id, type and count, which SendGrant stores as
    // retry arguments. The resend uses the captured write and so still covers every item.
    const RewardItem first = items.front();
    if (!Capture({std::move(grant), std::move(write), 0, first.id, first.type, first.count, answer,
                  granted, refused}))
        ClaimEnded();
}

void MainInformRewards::ClaimEnded() {
    // Stops at zero, so a surplus release cannot turn the count negative.
    if (claimsInFlight_ > 0) --claimsInFlight_;
}

// ---- Frame, back key and retry rows ----------------------------------------------------------

bool MainInformRewards::BackKey() {
    // The popup is closed before the list, so one press closes one layer. The frame is noted
    // because the closed layer no longer shows that it used the key.
    if (rewardObjView != nullptr) {
        RewardPopUpCancel();
        backFrame_ = engine::Time().FrameCount();
        return true;
    }
    if (postGroupList != nullptr && postGroupList->ActiveSelf()) {
        PostListDown();
        backFrame_ = engine::Time().FrameCount();
        return true;
    }
    return false;
}

bool MainInformRewards::AnswersBack() const {
    // Also true while a popup waits in the queue, and for the rest of the frame in which BackKey
    // closed something. A caller asking later in that frame still learns that the press is used
    // up.
    return rewardObjView != nullptr || !popupQueue_.empty() ||
           (postGroupList != nullptr && postGroupList->ActiveSelf()) ||
           backFrame_ == engine::Time().FrameCount();
}

void MainInformRewards::Update() {
    // Handled before the queue below, so a press closes the popup on screen and not the one opened
    // later in this same Update.
    if (ownBackKey && ui::BackOrBackspacePressed()) BackKey();
    const std::uint64_t frame = engine::Time().FrameCount();
    if (rewardObjView == nullptr && !popupQueue_.empty()) {
        // Copied before pop_front, which destroys the queue's element. At most one popup opens per
        // Update.
        const auto [id, count] = popupQueue_.front();
        popupQueue_.pop_front();
        OpenRewardPopup(id, count);
    }

    if (rewardCheck) {
        // Lowered before the reply is handled, so an answer that arrives through the sends below
        // raises it anew and is not lost.
        rewardCheck = false;
        if (rewardReply_.IsSuccess()) {
            retry::ResetConnectCount();
            questEntry_->grant.Applied(rewardReply_);
            // Progress is stored before the entry is dropped, as the index comes from it. From
            // here on the queue continues after this entry.
            keys::QtRewardNum.Set(questEntry_->index);
            questEntry_.reset();
            // Must be cleared before QuestClose, which returns at once while an entry is in
            // flight.
            questInFlight_ = false;
            QuestClose();
        } else if (rewardReply_.Is(backend::ReplyKind::Busy)) {
            // busy: the entry waits for the next close
            if (netReconnectManager != nullptr) netReconnectManager->DelaySet();
            // The entry itself is kept, so the next QuestClose sends the same write with a fresh
            // attempt count.
            questInFlight_ = false;
        } else if (!rewardReply_.RefusedByService() && questAttempts_++ < kQuestResends) {
            // The resend waits for the next frame, and questInFlight_ stays true until then.
            resendFrame_ = frame + 1;
        } else {
            engine::Log("quest reward: entry ", questEntry_->index,
                        " waits for the next close: ", rewardReply_.Describe());
            questInFlight_ = false;
        }
    }
    // 0 means that no resend is planned, so the mark is cleared before sending.
    if (resendFrame_ != 0 && frame >= resendFrame_) {
        resendFrame_ = 0;
        if (questEntry_) SendQuestEntry();
    }

    if (giftCheck) {
        giftCheck = false;
        // statusKey is text, and a leading "2" covers the whole range of success codes.
        if (statusKey.starts_with("2")) {
            giftAttempts_ = 0;
            keys::GiftTotalCount.Set(int(giftRows_.size()));
            // Stored by index and by id: a gift "g7" in row 0 gives GiftID 0 = "g7", plus the
            // entries "g7Indate" and "g7Count". Index keys beyond the new count are not removed,
            // so readers must stop at GiftTotalCount.
            for (std::size_t i = 0; i < giftRows_.size(); ++i) {
                const std::string id = backend::TextOf(giftRows_[i], "GiftID");
                keys::GiftID(std::to_string(i)).Set(id);
                Store().SetText(id + "Indate", backend::InDateOf(giftRows_[i]));
                Store().SetInt(id + "Count", int(backend::IntOf(giftRows_[i], "GiftCount")));
            }
        } else if (giftAttempts_++ < kGiftReads) {
            // Three repeats follow the first failed read, one frame apart at the earliest. The
            // fourth failure is logged with a count of 4 and resets the counter, so a later
            // GiftListSet starts anew.
            giftRetryFrame_ = frame + 1;
        } else {
            engine::Log("gift mirror: read failed ", giftAttempts_, " times: ", statusKey);
            giftAttempts_ = 0;
        }
    }
    if (giftRetryFrame_ != 0 && frame >= giftRetryFrame_) {
        giftRetryFrame_ = 0;
        GiftListSet();
    }
}

// Ties each name used with Fail to the step that repeats it. It also sets the manager that Fail
// and the busy branch in Update work with.
void MainInformRewards::RegisterRetry(NetworkReconnectManager& retry) {
    netReconnectManager = &retry;
    using T = RetryArgType;
    retry.Register("MainInformPostReward", 2,
                   {{keys::idKey.Name(), T::Text},
                    {keys::itemCount.Name(), T::Integer},
                    {keys::RewardTypeKey.Name(), T::Text}},
                   [this](const RetryArgs&) { ResendGrants(); });
    // The order of the listed keys sets the argument positions: Text(0) is the post's key and
    // Text(1) the reward type. This step repeats the reads before the write; a write that failed
    // is repeated under "MainInformPostReward".
    retry.Register("NextPostSet", 2,
                   {{keys::PostIndate.Name(), T::Text}, {keys::RewardTypeKey.Name(), T::Text}},
                   [this](const RetryArgs& a) { NextPostSet(a.Text(0), a.Text(1)); });
    retry.Register("AdminPostSet", 2,
                   {{keys::PostIndate.Name(), T::Text}, {keys::RewardTypeKey.Name(), T::Text}},
                   [this](const RetryArgs& a) { AdminPostSet(a.Text(0), a.Text(1)); });
    retry.Register("MainInformReceiveAll", 2, [this] { ReadPostsForAll(); });
    retry.Register("MainInformResourceSet", 2, [this] { ResourceSet(); });
    retry.Register("MainInformGiftSet", 2, [this] { GiftSet(); });
    retry.Register("MainInformContentSet", 2, [this] { ContentSet(); });
}
