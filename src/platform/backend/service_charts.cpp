// Charts, ranking boards and probability draws.
#include <limits>
#include <map>

#include "platform/backend/service_impl.h"

namespace backend {

void EmbeddedService::Impl::BuildChartsBody() {
    Json list = Json::array();
    for (const auto& c : content.charts) {
        Json rows = Json::array();
        for (const auto& r : c.rows) {
            Json row = Json::array();
            for (const auto& cell : r.cells) row.push_back(cell.second);
            rows.push_back(std::move(row));
        }
        list.push_back({{"name", c.name}, {"columns", c.columns}, {"rows", std::move(rows)}});
    }
    chartsBody = std::make_shared<const Json>(Json{{"charts", std::move(list)}});
}

namespace {

std::int64_t ClampScore(std::int64_t v) {
    return std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max());
}

}  // namespace

std::vector<EmbeddedService::Impl::Entry> EmbeddedService::Impl::BoardEntries(
    const RankBoard& board) {
    static const char* sql = "SELECT player, doc FROM rows WHERE tbl = ? ORDER BY player, seq";
    std::map<std::int64_t, std::int64_t> sums;
    if (!board.sumTable.empty()) {
        auto q = Q(sql);
        q.Bind(1, board.sumTable);
        while (q.Step()) {
            Json doc = Json::parse(q.TextView(1), nullptr, false);
            if (!doc.is_object() || !doc.contains(board.sumColumn)) continue;
            auto v = ReadInt(doc[board.sumColumn]);
            if (!v) continue;
            std::int64_t& sum = sums[q.Int(0)];
            sum = ClampScore(sum + ClampScore(*v));  // each cell and the total stay in range
        }
    }
    std::vector<Entry> entries;
    auto s = Q(sql);
    s.Bind(1, board.table);
    std::int64_t last = -1;
    while (s.Step()) {
        std::int64_t player = s.Int(0);
        if (player == last) continue;  // the player's first matching row counts
        Json doc = Json::parse(s.TextView(1), nullptr, false);
        if (!doc.is_object()) continue;
        bool match = std::all_of(board.filter.begin(), board.filter.end(), [&](const auto& f) {
            return TextOf(doc, f.first, "\x01") == f.second;
        });
        if (!match) continue;
        std::optional<std::int64_t> score;
        if (board.sumTable.empty()) {
            score = ReadInt(doc.contains(board.column) ? doc[board.column] : Json());
        } else if (auto it = sums.find(player); it != sums.end()) {
            score = it->second;
        }
        if (!score) continue;
        last = player;
        entries.push_back({player, ClampScore(*score), std::move(doc)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.score != b.score ? a.score > b.score : a.player < b.player;
    });
    return entries;
}

Json EmbeddedService::Impl::BoardRow(const RankBoard& board, const Entry& e, std::size_t rank) {
    Json row = Json::object();
    row["rank"] = Json{{"N", std::to_string(rank)}};
    row["score"] = Json{{"N", std::to_string(e.score)}};
    auto nick = Nickname(e.player);
    if (nick) row["nickname"] = Json{{"S", *nick}};
    if (!board.extraData.empty()) {
        std::string extra;
        for (std::size_t i = 0; i < board.extraData.size(); ++i) {
            const std::string& part = board.extraData[i];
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
            for (int k = 1; k < n && start != std::string::npos; ++k) {
                start = text.find(';', start);
                if (start != std::string::npos) ++start;
            }
            if (start != std::string::npos && n >= 1)
                extra += text.substr(start, text.find(';', start) - start);
        }
        row["extraData"] = Json{{"S", extra}};
    }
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

Reply Charts(EmbeddedService::Impl& d, const Call&) { return Reply::SuccessShared(d.chartsBody); }

Reply Rank(EmbeddedService::Impl& d, const Call& c) {
    const Json& a = c.args;
    const std::string& op = c.req.op;
    const RankBoard* board = d.Board(ArgText(a, "board"));
    if (!board) return Reply::Failure("404", "UnknownBoard", "no such ranking board");
    auto entries = d.BoardEntries(*board);
    Json rows = Json::array();
    if (op == "RankTop") {
        int limit = 10;
        if (a.contains("limit") && a["limit"].is_number_integer())
            limit = static_cast<int>(
                std::clamp<std::int64_t>(a["limit"].get<std::int64_t>(), 1, kMaxLimit));
        for (std::size_t i = 0; i < entries.size() && i < static_cast<std::size_t>(limit); ++i)
            rows.push_back(d.BoardRow(*board, entries[i], i + 1));
    } else {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].player == c.player)
                rows.push_back(d.BoardRow(*board, entries[i], i + 1));
        if (rows.empty())
            return Reply::Failure("404", "NotRanked", "the player is not on this board");
    }
    return Reply::Success({{"rows", std::move(rows)}, {"totalCount", entries.size()}});
}

Reply ProbabilityList(EmbeddedService::Impl& d, const Call&) {
    Json rows = Json::array();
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
        double total = 0;
        for (const auto& e : f.elements) total += e.weight;
        double pick = std::uniform_real_distribution<double>(0, total)(d.rng);
        const ProbabilityElement* chosen = &f.elements.back();
        for (const auto& e : f.elements) {
            if (pick < e.weight) {
                chosen = &e;
                break;
            }
            pick -= e.weight;
        }
        return Reply::Success({{"element",
                                {{"Reward_ID", {{"S", chosen->rewardId}}},
                                 {"Reward_Type", {{"S", chosen->rewardType}}},
                                 {"Reward_Count", {{"S", chosen->rewardCount}}}}}});
    }
    return Reply::Failure("404", "NoSuchProbabilityFile", "no such probability file");
}

}  // namespace

void AddChartOperations(Operations& ops) {
    ops["Charts"] = {Charts, Operation::Access::Open};
    ops["RankTop"] = {Rank, Operation::Access::Player};
    ops["MyRank"] = {Rank, Operation::Access::Player};
    ops["ProbabilityList"] = {ProbabilityList, Operation::Access::Player};
    ops["ProbabilityDraw"] = {ProbabilityDraw, Operation::Access::Player};
}

}  // namespace backend
