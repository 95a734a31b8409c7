// Layout of the service's content (all optional; every file is UTF-8):
//
//   content/Service/settings.json     {"serverStatus": 0, "version": "1.0.0", "defaultPageSize":
//   10,
//                                      "accessTokenSeconds": 86400, "refreshTokenSeconds": 7776000}
//   content/Service/policy.json       {"terms": "...", "privacy": "..."}
//   content/Service/Charts/<Name>.csv a chart named <Name>: header line of column names, then one
//                                      line per row; every cell is text
//   content/Service/Charts/<Name>.json the same as [{"Column": "text", ...}, ...] (column order of
//                                      the first row)
//   content/Service/Probability/<Id>.json {"name": "...", "elements": [{"Reward_ID": "Coin",
//                                      "Reward_Type": "Normal", "Reward_Count": "100", "weight":
//                                      30}]}
//   content/Service/coupons.json      [{"code": "...", "itemType": "Normal", "itemId": "Gem",
//                                      "count": 100, "expires": "2027-12-31T00:00:00.000Z"}]
//   content/Service/notices.json      [{"id": "...", "title": "...", "content": "...",
//                                      "postingDate": "2026-12-20T03:00:00.000Z", "imageKey":
//                                      "..."}]
//   content/Service/mail.json         [{"id": "...", "title": "...", "content": "...",
//                                      "itemType": "Normal", "itemId": "Gem", "count": 100,
//                                      "expirationDate": "2027-12-31T00:00:00.000Z"}]
//   content/Service/ranks.json        {"boards": [{"id": "...", "table": "ProducerInform",
//                                      "column": "PopularRankPoint", "filter": {"ChID": "Ch1"},
//                                      "extraData": ["@nickname", "ServerInform:2"],
//                                      "columns": ["UserNickName"]}]}
//
// Adding a chart is adding one file to Charts/; charts are listed in file-name order.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/backend/service_content.h"

namespace backend {

namespace fs = std::filesystem;

bool ParseCsvChart(const std::string& input, Chart& chart, std::string& error) {
    std::string_view text(input);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string cell;
    bool quoted = false, cellStarted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == '"' && cell.empty() && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == ',') {
            record.push_back(std::move(cell));
            cell.clear();
            cellStarted = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            record.push_back(std::move(cell));
            cell.clear();
            cellStarted = false;
            bool blank = record.size() == 1 && record[0].empty();
            if (!blank) records.push_back(std::move(record));
            record.clear();
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (quoted) {
        error = "unterminated quoted cell";
        return false;
    }
    if (cellStarted || !cell.empty() || !record.empty()) {
        record.push_back(std::move(cell));
        records.push_back(std::move(record));
    }
    if (records.empty()) {
        error = "no header line";
        return false;
    }
    chart.columns = records[0];
    for (const auto& col : chart.columns)
        if (col.empty()) {
            error = "empty column name in the header";
            return false;
        }
    chart.rows.clear();
    for (std::size_t r = 1; r < records.size(); ++r) {
        if (records[r].size() > chart.columns.size()) {
            error = "line " + std::to_string(r + 1) + " has more cells than the header";
            return false;
        }
        ChartRow row;
        for (std::size_t i = 0; i < chart.columns.size(); ++i)
            row.cells.emplace_back(chart.columns[i], i < records[r].size() ? records[r][i] : "");
        chart.rows.push_back(std::move(row));
    }
    return true;
}

namespace {

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

void Problem(const fs::path& path, const std::string& what) {
    Log("service content: skipped " + path.string() + ": " + what);
}

// Parses a JSON file; reports and returns a discarded value when malformed.
nlohmann::ordered_json ReadJson(const fs::path& path) {
    std::string text;
    if (!ReadFile(path, text)) {
        Problem(path, "cannot read");
        return nlohmann::ordered_json::value_t::discarded;
    }
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded()) Problem(path, "not valid JSON");
    return j;
}

std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ext) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string CellText(const nlohmann::ordered_json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    return v.dump();
}

void LoadCharts(const fs::path& dir, ServiceContent& out) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() &&
            (e.path().extension() == ".csv" || e.path().extension() == ".json"))
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        Chart chart;
        chart.name = path.stem().string();
        auto same = [&](const Chart& c) { return c.name == chart.name; };
        if (std::any_of(out.charts.begin(), out.charts.end(), same)) {
            Problem(path, "a chart of that name was already read");
            continue;
        }
        if (path.extension() == ".csv") {
            std::string text, error;
            if (!ReadFile(path, text)) {
                Problem(path, "cannot read");
                continue;
            }
            if (!ParseCsvChart(text, chart, error)) {
                Problem(path, error);
                continue;
            }
        } else {
            auto j = ReadJson(path);
            if (j.is_discarded()) continue;
            if (!j.is_array()) {
                Problem(path, "a chart file holds an array of rows");
                continue;
            }
            bool ok = true;
            for (const auto& r : j) {
                if (!r.is_object()) {
                    ok = false;
                    break;
                }
                for (auto it = r.begin(); it != r.end(); ++it)
                    if (std::find(chart.columns.begin(), chart.columns.end(), it.key()) ==
                        chart.columns.end())
                        chart.columns.push_back(it.key());
            }
            if (!ok) {
                Problem(path, "every row is an object");
                continue;
            }
            for (const auto& r : j) {
                ChartRow row;
                for (const auto& col : chart.columns)
                    row.cells.emplace_back(col, r.contains(col) ? CellText(r[col]) : "");
                chart.rows.push_back(std::move(row));
            }
        }
        out.charts.push_back(std::move(chart));
    }
}

void LoadProbability(const fs::path& dir, ServiceContent& out) {
    for (const auto& path : FilesIn(dir, ".json")) {
        auto j = ReadJson(path);
        if (j.is_discarded()) continue;
        if (!j.is_object() || !j.contains("elements") || !j["elements"].is_array()) {
            Problem(path, "needs an \"elements\" array");
            continue;
        }
        ProbabilityFile file;
        file.id = path.stem().string();
        file.name = j.value("name", file.id);
        bool ok = true;
        for (const auto& e : j["elements"]) {
            if (!e.is_object() || !e.contains("Reward_ID") || !e.contains("weight") ||
                !e["weight"].is_number() || e["weight"].get<double>() < 0) {
                ok = false;
                break;
            }
            ProbabilityElement el;
            el.rewardId = CellText(e["Reward_ID"]);
            el.rewardType = e.contains("Reward_Type") ? CellText(e["Reward_Type"]) : "Normal";
            el.rewardCount = e.contains("Reward_Count") ? CellText(e["Reward_Count"]) : "1";
            el.weight = e["weight"].get<double>();
            file.elements.push_back(std::move(el));
        }
        double total = 0;
        for (const auto& el : file.elements) total += el.weight;
        if (!ok || total <= 0) {
            Problem(
                path,
                "every element needs \"Reward_ID\" and a weight, and the weights a sum above 0");
            continue;
        }
        out.probability.push_back(std::move(file));
    }
}

Json ToPlain(const nlohmann::ordered_json& j) { return Json::parse(j.dump()); }

void LoadList(const fs::path& path, Json& out) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    auto j = ReadJson(path);
    if (j.is_discarded()) return;
    if (!j.is_array()) {
        Problem(path, "holds an array");
        return;
    }
    out = ToPlain(j);
}

void LoadBoards(const fs::path& path, ServiceContent& out) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    auto j = ReadJson(path);
    if (j.is_discarded()) return;
    if (!j.is_object() || !j.contains("boards") || !j["boards"].is_array()) {
        Problem(path, "needs a \"boards\" array");
        return;
    }
    for (const auto& b : j["boards"]) {
        if (!b.is_object() || !b.contains("id") || !b.contains("table") || !b.contains("column") ||
            !b["id"].is_string() || !b["table"].is_string() || !b["column"].is_string()) {
            Problem(path, "a board needs \"id\", \"table\" and \"column\"");
            continue;
        }
        RankBoard board;
        board.id = b["id"].get<std::string>();
        board.table = b["table"].get<std::string>();
        board.column = b["column"].get<std::string>();
        if (b.contains("filter") && b["filter"].is_object())
            for (auto it = b["filter"].begin(); it != b["filter"].end(); ++it)
                board.filter[it.key()] = CellText(it.value());
        if (b.contains("extraData") && b["extraData"].is_array())
            for (const auto& p : b["extraData"]) board.extraData.push_back(CellText(p));
        if (b.contains("columns") && b["columns"].is_array())
            for (const auto& c : b["columns"]) board.columns.push_back(CellText(c));
        out.boards.push_back(std::move(board));
    }
}

}  // namespace

ServiceContent LoadServiceContent(const fs::path& contentDir) {
    ServiceContent out;
    if (contentDir.empty()) return out;
    const fs::path dir = contentDir / "Service";
    std::error_code ec;
    if (fs::exists(dir / "settings.json", ec)) {
        auto j = ReadJson(dir / "settings.json");
        if (j.is_object())
            out.settings = ToPlain(j);
        else if (!j.is_discarded())
            Problem(dir / "settings.json", "holds an object");
    }
    if (fs::exists(dir / "policy.json", ec)) {
        auto j = ReadJson(dir / "policy.json");
        if (j.is_object())
            out.policy = ToPlain(j);
        else if (!j.is_discarded())
            Problem(dir / "policy.json", "holds an object");
    }
    LoadCharts(dir / "Charts", out);
    LoadProbability(dir / "Probability", out);
    LoadList(dir / "coupons.json", out.coupons);
    LoadList(dir / "notices.json", out.notices);
    LoadList(dir / "mail.json", out.mail);
    LoadBoards(dir / "ranks.json", out);
    return out;
}

}  // namespace backend
