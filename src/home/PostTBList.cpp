/*
 * Builds the mail box from two sources and passes claims on. PostSet requests the player's own
 * rows; their reply enters LoadData, which fetches the admin posts itself, merges both into
 * tableData, sorts, draws and lastly deletes expired own rows. Either source can fail without
 * taking the other's mails off the list. PostView keeps copies of its record's fields, so
 * PostDetailView can claim the row without going back to tableData.
 */
#include "home/PostTBList.h"

#include <algorithm>

#include "game/ChargeCount.h"
#include "home/HomeKeys.h"
#include "home/MainInformRewards.h"
#include "platform/culture.h"
#include "ui/ToolTipManager.h"

namespace {

// Expiry stamps carry whole seconds: a mail expiring in this second is still listed.
std::optional<culture::DateTime> ServerNow() {
    // With an expiry of 10:00:05 and a clock at 10:00:05.400, dropping the 400 makes both equal,
    // and the < test in LoadData keeps the mail.
    auto now = charge::ServerNow();
    if (now) now->millisecond = 0;
    return now;
}

}  // namespace

void PostView::UpdateContent(PostListData record) {
    Object().SetName("Post" + std::to_string(DataIndex));
    // The cell template sets no manager, so the first fill takes the list's; the list must have
    // its own by then.
    if (mainInformManager == nullptr) {
        if (auto* list = Object().GetInParent<PostTBList>())
            mainInformManager = list->mainInformManager;
    }
    if (postTimeTx != nullptr) {
        const auto when = culture::ParseDate(record.postTime);
        postTimeTx->text = when ? culture::FormatStamp(*when) : record.postTime;
    }
    if (postRewardBGIcon != nullptr) {
        if (auto frame = ui::RewardPopUpFrame(record.rewardGrade))
            postRewardBGIcon->sprite = *frame;
    }
    if (itemCountTx != nullptr) itemCountTx->text = std::to_string(record.countData);
    if (postTitleTx != nullptr) postTitleTx->text = record.postTitle;
    if (postRewardIcon != nullptr) postRewardIcon->sprite = record.rewardIcon1;
    titleName = record.postTitle;
    endTime = record.postTime;
    iconPath1 = record.rewardIcon1;
    contentData = record.content;
    indateKey = record.indateData;
    countData = std::to_string(record.countData);
    itemTypeKey = record.itemTypeData;
    itemIDKey = record.itemIDData;
}

void PostView::PostDetailView() {
    if (mainInformManager == nullptr || mainInformManager->Claiming()) return;
    std::string type;
    // Item type and item ID together pick the claim: Normal with StoryKey gives StoryKey, Normal
    // with another item gives Normal. A type other than Normal or Gift is logged, and nothing is
    // stored or claimed.
    if (itemTypeKey == "Normal") {
        type = itemIDKey == "StoryKey" ? "StoryKey" : "Normal";
    } else if (itemTypeKey == "Gift") {
        type = "Gift";
    } else {
        engine::Log("mail: item type \"", itemTypeKey, "\" cannot be claimed");
        return;
    }
    // Stored before the call, whose one argument is the type and does not tell which mail was
    // tapped.
    keys::PostIndate.Set(indateKey);
    mainInformManager->PostDetailCloseBu(type);
}

void PostTBList::PostSet() {
    backend::Current().GetRows(Life(), "PostInform", 100,
                               [this](const backend::Reply& reply) { LoadData(reply); });
}

void PostTBList::LoadData(const backend::Reply& reply) {
    tableData.clear();
    if (rewardResourcesData.empty())
        rewardResourcesData = CSVReader::Read("TableList/DT_Reward_Resource");
    // id may refer to d's own itemIDData; the lambda writes other fields, so the reference stays
    // good.
    auto lookOf = [this](const std::string& id, PostListData& d) {
        // a mail whose item has no row shows no icon, in the lowest frame
        if (auto look = ui::FindRewardDisplay(rewardResourcesData, id)) {
            d.rewardIcon1 = look->icon;
            d.rewardGrade = look->grade;
        }
    };

    const backend::Reply posts = backend::Current().GetPostListSync();
    // A successful reply without a fromAdmin array takes the else branch too; the body is indexed
    // once its shape is known.
    if (posts.IsSuccess() && posts.GetBody().contains("fromAdmin") &&
        posts.GetBody()["fromAdmin"].is_array()) {
        for (const auto& p : posts.GetBody()["fromAdmin"]) {
            PostListData d;
            d.postTitle = backend::TextOf(p, "title");
            d.postTime = backend::TextOf(p, "expirationDate");
            d.content = backend::TextOf(p, "content");
            d.indateData = backend::InDateOf(p);
            d.itemTypeData = backend::TextOf(backend::MapOf(p, "item"), "Item_Type");
            d.itemIDData = backend::TextOf(backend::MapOf(p, "item"), "Item_ID");
            d.countData = int(backend::IntOf(p, "itemCount"));
            lookOf(d.itemIDData, d);
            tableData.push_back(std::move(d));
        }
    } else {
        engine::Log("mail: the post list failed: ", posts.Describe());
    }
    std::vector<backend::WriteStep> expired;
    // Expiry is judged by the server's time: without it own rows are neither listed nor deleted.
    // Admin posts are listed with no expiry test here.
    if (!reply.IsSuccess()) {
        // without the own rows the list shows the admin posts alone
        engine::Log("mail: own rows unread: ", reply.Describe());
    } else if (const auto now = ServerNow()) {
        for (const auto& row : reply.Rows()) {
            const auto until = culture::ParseDate(backend::TextOf(row, "ItemTime"));
            // A row whose ItemTime cannot be parsed has no date to compare, so it is listed and
            // not deleted.
            if (until && *until < *now) {
                expired.push_back(backend::WriteStep::Delete("PostInform", backend::InDateOf(row)));
                continue;
            }
            PostListData d;
            d.postTitle = backend::TextOf(row, "TitleData");
            d.postTime = backend::TextOf(row, "ItemTime");
            d.content = backend::TextOf(row, "Content");
            d.countData = int(backend::IntOf(row, "Count"));
            d.indateData = backend::InDateOf(row);
            d.itemIDData = backend::TextOf(row, "ItemID");
            // a coupon's gift mail names its type; other own mail holds currencies
            d.itemTypeData = backend::TextOf(row, "ItemType");
            if (d.itemTypeData.empty()) d.itemTypeData = "Normal";
            lookOf(d.itemIDData, d);
            tableData.push_back(std::move(d));
        }
    } else {
        engine::Log("mail: no server time; own rows are not listed");
    }
    // the counter counts every mail the box lists, admin posts and own rows alike
    if (postCountTx != nullptr)
        postCountTx->text = "(" + std::to_string(tableData.size()) + " / 50)";
    // Orders by the received text, not by parsed dates.
    std::stable_sort(
        tableData.begin(), tableData.end(),
        [](const PostListData& a, const PostListData& b) { return a.postTime > b.postTime; });
    UpdateContents();
    // Deleted after drawing and in one transaction; if that fails, the rows are already off the
    // list, and a later LoadData can collect them again.
    if (!expired.empty()) {
        const backend::Reply r = backend::Current().TransactionWriteSync(std::move(expired));
        if (!r.IsSuccess()) engine::Log("mail: expired rows stay: ", r.Describe());
    }
}

void PostTBList::PostAllReceive() {
    if (mainInformManager != nullptr) mainInformManager->ReceiveAll();
}
