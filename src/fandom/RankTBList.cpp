/*
 * Fetches pages of the service's ranking boards and turns their rows into table cells. RankingSet
 * and RankingListSet request a board, and on success LoadData rebuilds tableData and calls
 * UpdateContents, which redraws from it. The server and member lists keep just the rows whose
 * "extraData" matches the player's server text, while TotalRankTBList takes its reply from the
 * caller and keeps every row. Failures differ by list: the member list goes to the retry manager,
 * the server list keeps what it shows.
 */
#include "fandom/RankTBList.h"

#include "fandom/FandomKeys.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/UiKit.h"

namespace fandom {

const RankBoards& Boards() {
    static const RankBoards boards{
        BELLU_BOARD_TOTAL,
        {BELLU_BOARD_MEMBER_1, BELLU_BOARD_MEMBER_2, BELLU_BOARD_MEMBER_3, BELLU_BOARD_MEMBER_4,
         BELLU_BOARD_MEMBER_5},
        BELLU_BOARD_SERVER,
        BELLU_BOARD_HEADER,
        BELLU_BOARD_CHARACTER};
    return boards;
}

// Returns at least one part, so callers may read the first without a check: "1;7" gives "1" and
// "7", "1;" gives "1" and an empty part, and an empty text gives one empty part.
std::vector<std::string> SplitParts(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(';', start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool SameServer(std::string_view extraData, std::string_view own) {
    const auto a = SplitParts(extraData), b = SplitParts(own);
    // Just the second parts count: "1;7" and "3;7" share a server, while "1" alone matches
    // nothing.
    return a.size() >= 2 && b.size() >= 2 && a[1] == b[1];
}

}  // namespace fandom

namespace {

// A server list's page: the service's default.
constexpr int kPage = 10;

int IntCell(const backend::Json& row, const char* column) {
    return ui::Saturate(backend::IntOf(row, column));
}

// The server lists' rows: those of the player's own server (and, for the member list, of member
// 1), named by the first part of their "extraData".
std::vector<RankListData> ServerRows(const backend::Reply& reply, const std::string& own,
                                     bool firstMemberOnly) {
    std::vector<RankListData> rows;
    const backend::Json& body = reply.GetBody();
    // The board's own total, not the number of rows kept below; a missing or non-integer value
    // shows as 0.
    const int total = body.contains("totalCount") && body["totalCount"].is_number_integer()
                          ? ui::Saturate(body["totalCount"].get<std::int64_t>())
                          : 0;
    for (const backend::Json& row : reply.Rows()) {
        const std::string extra = backend::TextOf(row, "extraData");
        // Filtering comes after the fetch, so a page of 10 rows with 3 from the player's server
        // gives a list of 3.
        if (!fandom::SameServer(extra, own)) continue;
        const auto parts = fandom::SplitParts(extra);
        if (firstMemberOnly && parts[0] != "1") continue;
        // The name column carries the first part of "extraData" here, not a nickname.
        rows.push_back({parts[0], IntCell(row, "rank"), IntCell(row, "score"), total});
    }
    return rows;
}

void SetPlain(engine::Text* t, const std::string& s) {
    if (!t) return;
    // Set before the text, so another player's name is not read as markup.
    t->plain = true;
    t->text = s;
}

}  // namespace

void TotalRankView::UpdateContent(TotalRankListData itemData) {
    if (rankTx) rankTx->text = std::to_string(itemData.rankData);
    SetPlain(nameTx, itemData.nickNameData);
    if (scoreTx) scoreTx->text = std::to_string(itemData.scoreData);
    // Ranks 1 to 3 map to medal sprites 0 to 2. The range test must guard the index, as a row
    // without a usable rank may carry another number.
    const bool top = itemData.rankData >= 1 && itemData.rankData <= 3;
    ui::SetActive(topRankObj, top);
    if (top && topRankImg) topRankImg->sprite = medalSprites[std::size_t(itemData.rankData - 1)];
}

void RankView::UpdateContent(RankListData itemData) {
    if (rankTx) rankTx->text = "Rank." + std::to_string(itemData.rankData);
    SetPlain(nameTx, itemData.nickNameData);
    if (scoreTx) scoreTx->text = std::to_string(itemData.scoreData);
    if (totalCountTx) totalCountTx->text = std::to_string(itemData.totalCountData);
}

void TotalRankTBList::LoadData(const backend::Reply& reply) {
    tableData.clear();
    ui::SetActive(viewGroup, true);
    for (const backend::Json& row : reply.Rows())
        tableData.push_back(
            {backend::TextOf(row, "nickname"), IntCell(row, "rank"), IntCell(row, "score")});
    UpdateContents();
}

void TotalRankTBList::RankingViewDown() {
    // Drops a hide still under way, so that one task at a time moves and hides the list.
    downCor_.Reset();
    downCor_ = StartTask(ViewDownCor());
}

engine::Task TotalRankTBList::ViewDownCor() {
    // Position 1 is the top. The scroll happens while the group is still shown, and the short wait
    // separates it from the hiding.
    if (engine::ScrollView* scroll = CachedScrollRect())
        scroll->SetNormalizedPosition({scroll->NormalizedPosition().x, 1});
    co_await engine::WaitSeconds(0.01);
    ui::SetActive(viewGroup, false);
}

void RankTBList::RankingSet() {
    if (!backend::HasCurrent()) return;
    const fandom::RankBoards& b = fandom::Boards();
    // The header needs just the first row of its own board. It is requested apart from the list
    // below, so either reply may come first or fail without holding up the other.
    backend::Current().GetRankTop(Life(), b.header, 1, [this](const backend::Reply& reply) {
        if (!reply.IsSuccess() || reply.Rows().empty()) return;
        const backend::Json& row = reply.Rows()[0];
        SetPlain(headerNameTx, backend::TextOf(row, "UserNickName"));
        if (headerScoreTx) headerScoreTx->text = std::to_string(IntCell(row, "score"));
    });
    backend::Current().GetRankTop(Life(), b.server, kPage, [this](const backend::Reply& reply) {
        if (reply.IsSuccess()) LoadData(reply);
    });
}

void RankTBList::LoadData(const backend::Reply& reply) {
    // Rows of all members stay in; the member list passes true to keep member 1 alone.
    tableData = ServerRows(reply, keys::ServerInform.Get(), false);
    UpdateContents();
}

void CharacterRankTBList::RegisterRetry(NetworkReconnectManager& retry) {
    // The name and the number 2 are repeated in the retry::Fail call of RankingListSet; change
    // them together, or a failed request no longer matches this entry.
    retry.Register("RankingListSet", 2, [this] { RankingListSet(); });
}

void CharacterRankTBList::RankingListSet() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRankTop(
        Life(), fandom::Boards().character, kPage, [this](const backend::Reply& reply) {
            if (reply.IsSuccess()) {
                // A success ends the run of failures, so the next failure starts counting afresh.
                retry::ResetConnectCount();
                LoadData(reply);
                return;
            }
            // A busy service is not logged as an error, yet it goes through the same retry call as
            // other failures.
            if (!reply.Is(backend::ReplyKind::Busy))
                engine::Log("ranking: the member ranking list failed (", reply.Describe(), ")");
            retry::Fail(net, reply, "RankingListSet", 2);
        });
}

void CharacterRankTBList::LoadData(const backend::Reply& reply) {
    // Compares with "ChServerInform", a different key from the server list's.
    tableData = ServerRows(reply, keys::ChServerInform.Get(), true);
    UpdateContents();
}
