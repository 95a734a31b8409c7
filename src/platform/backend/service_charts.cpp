// Charts, ranking boards and probability draws.
#include <limits>
#include <map>
#include <set>

#include "platform/backend/service_impl.h"

namespace backend {

namespace {

// The charts' wire form: {"charts": [{"name", "columns", "rows": [[cell, ...], ...]}, ...]}.
Json ChartsBody(const std::vector<Chart>& charts) {
    // Passed to SuccessCharts and so run only when a reply's body is asked for. Column names are
    // written once per chart and cells by position, so each row must hold its cells in the order
    // of the chart's columns.
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(charts.size());
    for (const auto& c : charts) {
        Json rows = Json::array();
        rows.get_ref<Json::array_t&>().reserve(c.rows.size());
        for (const auto& r : c.rows) {
            Json row = Json::array();
            auto& cells = row.get_ref<Json::array_t&>();
            cells.reserve(r.cells.size());
            for (const auto& cell : r.cells) cells.emplace_back(cell.second);
            rows.push_back(std::move(row));
        }
        list.push_back({{"name", c.name}, {"columns", c.columns}, {"rows", std::move(rows)}});
    }
    return Json{{"charts", std::move(list)}};
}

}  // namespace

namespace {

std::int64_t ClampScore(std::int64_t v) {
    return std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max());
}

}  // namespace

namespace {

bool Feeds(const RankBoard& board, const std::string& table) {
    return board.table == table || (!board.sumTable.empty() && board.sumTable == table);
}

// The definition of every board, as the kept scores were computed for it.
std::string BoardsDefinition(const std::vector<RankBoard>& boards) {
    // SyncBoards compares this text to learn whether the kept scores still apply. It lists what
    // scoring reads; extraData and columns are left out because BoardRow uses them afresh at each
    // read.
    Json list = Json::array();
    for (const auto& b : boards)
        list.push_back({{"id", b.id},
                        {"table", b.table},
                        {"column", b.column},
                        {"sumTable", b.sumTable},
                        {"sumColumn", b.sumColumn},
                        {"filter", b.filter}});
    return list.dump();
}

}  // namespace

// A player's score on a board: their first row of the board's table that matches the filter and
// has a score (with a sum, the sum over their rows of the sum table; none without such rows).
void EmbeddedService::Impl::Rescore(std::int64_t player, const std::string& table) {
    // A transaction that writes several rows of a table scores the player once, at its end.
    if (transactionDepth > 0) {
        rescoreDue.emplace(player, table);
        return;
    }
    RescoreNow(player, table);
}

// Calls RescoreNow directly, as Rescore would only queue the pairs again while a transaction is
// open. The clear is needed because a moved-from container may still hold something.
void EmbeddedService::Impl::ScoreTouched() {
    // Scoring only reads rows and writes board_scores, so nothing new is asked while it runs.
    const auto due = std::move(rescoreDue);
    rescoreDue.clear();
    for (const auto& [player, table] : due) RescoreNow(player, table);
}

void EmbeddedService::Impl::RescoreNow(std::int64_t player, const std::string& table) {
    static const char* rowsOf =
        "SELECT seq, doc FROM rows WHERE player = ? AND tbl = ? ORDER BY seq";
    static const char* put =
        "INSERT INTO board_scores(board, player, score, row_seq) VALUES(?, ?, ?, ?) "
        "ON CONFLICT(board, player) DO UPDATE SET score = excluded.score, "
        "row_seq = excluded.row_seq";
    static const char* drop = "DELETE FROM board_scores WHERE board = ? AND player = ?";
    // A row just written (or read) is in the row cache as parsed then: only the others are
    // parsed here, and kept for this scoring alone.
    std::map<std::string, std::vector<std::pair<std::int64_t, const Json*>>> loaded;
    // Holds the parsed documents behind unique_ptr, so the raw pointers in loaded stay valid while
    // this vector grows. loaded is a std::map for a like reason: adding a second table must not
    // move the first list.
    std::vector<std::unique_ptr<Json>> parsed;
    const auto rows =
        [&](const std::string& t) -> const std::vector<std::pair<std::int64_t, const Json*>>& {
        auto it = loaded.find(t);
        if (it != loaded.end()) return it->second;
        auto& list = loaded[t];
        auto s = Q(rowsOf);
        s.Bind(1, player).Bind(2, t);
        while (s.Step()) {
            const std::int64_t seq = s.Int(0);
            const std::string_view text = s.TextView(1);
            // The cached row is used only if its text still equals the stored text, so a stale
            // entry is parsed anew rather than scored.
            if (auto cached = rowCache.find(seq);
                cached != rowCache.end() && cached->second.text == text) {
                list.emplace_back(seq, &cached->second.row);
                continue;
            }
            auto doc = std::make_unique<Json>(Json::parse(text, nullptr, false));
            if (!doc->is_object()) continue;
            list.emplace_back(seq, doc.get());
            parsed.push_back(std::move(doc));
        }
        return list;
    };
    for (const auto& board : content.boards) {
        if (!Feeds(board, table)) continue;
        std::optional<std::int64_t> sum;
        if (!board.sumTable.empty()) {
            for (const auto& [seq, doc] : rows(board.sumTable)) {
                auto cell = doc->find(board.sumColumn);
                if (cell == doc->end()) continue;
                auto v = ReadInt(*cell);
                if (!v) continue;
                // Cells 5, -3 and 2147483647 give 5, then 5 again as -3 counts as 0, then
                // 2147483647. Clamping at each step keeps the 64-bit sum from overflowing.
                sum = ClampScore(sum.value_or(0) + ClampScore(*v));  // each cell and the total
            }
        }
        std::optional<std::pair<std::int64_t, std::int64_t>> found;  // row seq, score
        if (board.sumTable.empty() || sum) {
            for (const auto& row : rows(board.table)) {
                const std::int64_t seq = row.first;
                const Json& doc = *row.second;
                // A missing column reads as the one character \x01, so it doesn't match a filter
                // that asks for empty text. With no filter at all, each row matches.
                bool match = std::all_of(
                    board.filter.begin(), board.filter.end(),
                    [&](const auto& f) { return TextOf(doc, f.first, "\x01") == f.second; });
                if (!match) continue;
                std::optional<std::int64_t> score = sum;
                if (board.sumTable.empty()) {
                    auto cell = doc.find(board.column);
                    score = ReadInt(cell != doc.end() ? *cell : Json());
                }
                // A matching row without a readable score doesn't end the search; the next one may
                // have it.
                if (!score) continue;
                found = std::make_pair(seq, ClampScore(*score));
                break;
            }
        }
        if (found) {
            auto s = Q(put);
            s.Bind(1, board.id).Bind(2, player).Bind(3, found->second).Bind(4, found->first).Run();
        } else {
            // Without this, a player whose scoring row is gone or no longer matches would keep the
            // old score.
            auto s = Q(drop);
            s.Bind(1, board.id).Bind(2, player).Run();
        }
    }
}

// Scores everything anew when the board definitions differ from those the scores were made for.
// The definition is stored last, so a run that breaks off midway is repeated at the next call.
void EmbeddedService::Impl::SyncBoards() {
    const std::string definition = BoardsDefinition(content.boards);
    if (HasSetting("boardsKept") && Setting("boardsKept") == definition) return;
    Exec("DELETE FROM board_scores");
    std::set<std::string> tables;
    for (const auto& b : content.boards) {
        tables.insert(b.table);
        if (!b.sumTable.empty()) tables.insert(b.sumTable);
    }
    // Collected first, so the SELECT is finished before scoring reads and writes. A player may
    // appear for both the table and the sumTable of a board; scoring twice gives the same result.
    std::vector<std::pair<std::int64_t, std::string>> touched;
    {
        auto s = Q("SELECT DISTINCT player, tbl FROM rows ORDER BY player, tbl");
        while (s.Step())
            if (tables.count(s.Text(1))) touched.emplace_back(s.Int(0), s.Text(1));
    }
    for (const auto& [player, table] : touched) Rescore(player, table);
    PutSetting("boardsKept", definition);
}

bool EmbeddedService::Impl::FeedsBoard(const std::string& table) const {
    return std::any_of(content.boards.begin(), content.boards.end(),
                       [&](const RankBoard& b) { return Feeds(b, table); });
}

// Builds the row in the typed form that ReadText understands, {"N": text} for numbers and {"S":
// text} for strings. The parts of extraData can be @nickname, a column, or column:n for the n-th
// semicolon-separated field of that column.
Json EmbeddedService::Impl::BoardRow(const RankBoard& board, const Entry& e, std::size_t rank) {
    Json row = Json::object();
    row["rank"] = Json{{"N", std::to_string(rank)}};
    row["score"] = Json{{"N", std::to_string(e.score)}};
    const std::optional<std::string>& nick = e.nickname;
    if (nick) row["nickname"] = Json{{"S", *nick}};
    if (!board.extraData.empty()) {
        std::string extra;
        for (std::size_t i = 0; i < board.extraData.size(); ++i) {
            const std::string& part = board.extraData[i];
            // The separator is added even if a part turns out empty, so later parts keep their
            // position.
            if (i) extra += ';';
            if (part == "@nickname") {
                extra += nick.value_or("");
                continue;
            }
            auto colon = part.find(':');
            if (colon == std::string::npos) {
                extra += TextOf(e.row, part);
                continue;
            }
            std::string text = TextOf(e.row, part.substr(0, colon));
            int n = std::atoi(part.c_str() + colon + 1);
            std::size_t start = 0;
            // Moves start to field n, counted from 1. For "a;b;c" and n = 2 it goes from 0 to 2,
            // and the text up to the semicolon at 3 is b. Too few fields leave start at npos, and
            // nothing is added.
            for (int k = 1; k < n && start != std::string::npos; ++k) {
                start = text.find(';', start);
                if (start != std::string::npos) ++start;
            }
            // For the last field find gives npos, and the huge length makes substr stop at the end
            // of the text.
            if (start != std::string::npos && n >= 1)
                extra += text.substr(start, text.find(';', start) - start);
        }
        row["extraData"] = Json{{"S", extra}};
    }
    // Set last, so a listed column with the same name as a field above replaces it; columns the
    // row lacks are left out.
    for (const auto& c : board.columns)
        if (e.row.contains(c)) row[c] = e.row[c];
    return row;
}

const RankBoard* EmbeddedService::Impl::Board(const std::string& id) const {
    for (const auto& b : content.boards)
        if (b.id == id) return &b;
    return nullptr;
}

namespace {

Reply Charts(EmbeddedService::Impl& d, const Call&) {
    return Reply::SuccessCharts(d.content.charts, ChartsBody);
}

// Boards read the kept scores through their index: the top rows in order, a player's rank as the
// count of those ahead of them.
Reply Rank(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    const std::string& op = c.req.op;
    const RankBoard* board = d.Board(ArgText(a, "board"));
    if (!board) return Reply::Failure("404", "UnknownBoard", "no such ranking board");
    // Both queries below must select player, score, document and nickname in this order. A
    // document that can't be parsed becomes an empty object, so the entry still shows its rank and
    // score.
    const auto entryOf = [](Stmt& s, int at) {
        EmbeddedService::Impl::Entry e;
        e.player = s.Int(at);
        e.score = s.Int(at + 1);
        e.row = Json::parse(s.TextView(at + 2), nullptr, false);
        if (!e.row.is_object()) e.row = Json::object();
        if (!s.IsNull(at + 3)) e.nickname = s.Text(at + 3);
        return e;
    };
    std::int64_t total = 0;
    {
        auto s = d.Q("SELECT COUNT(*) FROM board_scores WHERE board = ?");
        s.Bind(1, board->id);
        if (s.Step()) total = s.Int(0);
    }
    Json rows = Json::array();
    if (op == "RankTop") {
        int limit = 10;
        // The limit is clamped while still 64-bit, so a huge number can't wrap when cast to int.
        if (a.contains("limit") && a["limit"].is_number_integer())
            limit = static_cast<int>(
                std::clamp<std::int64_t>(a["limit"].get<std::int64_t>(), 1, kMaxLimit));
        auto s =
            d.Q("SELECT b.player, b.score, r.doc, a.nickname FROM board_scores b "
                "JOIN rows r ON r.seq = b.row_seq LEFT JOIN accounts a ON a.id = b.player "
                "WHERE b.board = ? ORDER BY b.score DESC, b.player LIMIT ?");
        s.Bind(1, board->id).Bind(2, limit);
        std::size_t rank = 0;
        while (s.Step()) rows.push_back(d.BoardRow(*board, entryOf(s, 0), ++rank));
    } else {
        std::optional<EmbeddedService::Impl::Entry> mine;
        {
            auto s =
                d.Q("SELECT b.player, b.score, r.doc, a.nickname FROM board_scores b "
                    "JOIN rows r ON r.seq = b.row_seq LEFT JOIN accounts a ON a.id = b.player "
                    "WHERE b.board = ? AND b.player = ?");
            s.Bind(1, board->id).Bind(2, c.player);
            if (s.Step()) mine = entryOf(s, 0);
        }
        if (!mine) return Reply::Failure("404", "NotRanked", "the player is not on this board");
        // Counts the players with a higher score and those with the same score and a lower number,
        // matching the order RankTop uses. With 90 for player 1 and 70 for players 2 and 5, player
        // 5 has 1 + 1 ahead and is third.
        std::int64_t ahead = 0;
        {
            auto s = d.Q("SELECT COUNT(*) FROM board_scores WHERE board = ? AND score > ?");
            s.Bind(1, board->id).Bind(2, mine->score);
            if (s.Step()) ahead += s.Int(0);
        }
        {
            auto s = d.Q(
                "SELECT COUNT(*) FROM board_scores WHERE board = ? AND score = ? AND player < ?");
            s.Bind(1, board->id).Bind(2, mine->score).Bind(3, c.player);
            if (s.Step()) ahead += s.Int(0);
        }
        rows.push_back(d.BoardRow(*board, *mine, static_cast<std::size_t>(ahead) + 1));
    }
    return Reply::Success({{"rows", std::move(rows)}, {"totalCount", total}});
}

Reply ProbabilityList(EmbeddedService::Impl& d, const Call&) {
    Json rows = Json::array();
    // Doubled braces build objects: {{"S", id}} is {"S": id}, while {"S", id} alone would be a
    // two-item array.
    for (const auto& f : d.content.probability)
        rows.push_back({{"selectedProbabilityCardFile", {{"M", {{"uuid", {{"S", f.id}}}}}}},
                        {"probabilityName", {{"S", f.name}}}});
    return Reply::Success({{"rows", std::move(rows)}});
}

Reply ProbabilityDraw(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    const std::string fileId = ArgText(a, "fileId");
    for (const auto& f : d.content.probability) {
        if (f.id != fileId) continue;
        // A generator kept in the database is read and written back in this call's transaction.
        if (d.store->Shared()) d.RefreshSettings();
        double total = 0;
        for (const auto& e : f.elements) total += e.weight;
        // Draws in proportion to weight: with weights 1, 3 and 6, a pick of 3.5 passes the first,
        // becomes 2.5 and lands in the second. The weights need not add up to 1.
        double pick = std::uniform_real_distribution<double>(0, total)(d.rng);
        // The last element is the default, for rounding in the subtractions can leave pick just
        // past the final weight.
        const ProbabilityElement* chosen = &f.elements.back();
        for (const auto& e : f.elements) {
            if (pick < e.weight) {
                chosen = &e;
                break;
            }
            pick -= e.weight;
        }
        // Saved only after the draw has advanced the generator; otherwise the next call would read
        // the old state and repeat this pick.
        if (d.store->Shared() && d.rngStored) d.SaveDraws();
        return Reply::Success({{"element",
                                {{"Reward_ID", {{"S", chosen->rewardId}}},
                                 {"Reward_Type", {{"S", chosen->rewardType}}},
                                 {"Reward_Count", {{"S", chosen->rewardCount}}}}}});
    }
    return Reply::Failure("404", "NoSuchProbabilityFile", "no such probability file");
}

}  // namespace

// RankTop and MyRank share one handler, which branches on the operation's name and treats whatever
// isn't RankTop as MyRank.
void AddChartOperations(Operations& ops) {
    ops["Charts"] = {Charts, Operation::Access::Open};
    ops["RankTop"] = {Rank, Operation::Access::Player};
    ops["MyRank"] = {Rank, Operation::Access::Player};
    ops["ProbabilityList"] = {ProbabilityList, Operation::Access::Player};
    ops["ProbabilityDraw"] = {ProbabilityDraw, Operation::Access::Player};
}

}  // namespace backend
