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
//   content/Service/store.json        the store's catalogue (backend.h, ReadStoreCatalogue)
//   content/Service/chart_columns.json the charts the game reads, each with its columns and what
//                                      they hold: {"CharacterInform": {"CharacterID": "integer",
//                                      "Name": "text", "Bonus": "integer or empty"}}; integers are
//                                      whole 32-bit numbers
//   content/Service/ranks.json        {"boards": [{"id": "...", "table": "ProducerInform",
//                                      "column": "PopularRankPoint", "filter": {"ChID": "Ch1"},
//                                      "extraData": ["@nickname", "ServerInform:2"],
//                                      "columns": ["UserNickName"]}]}
//
// Adding a chart is adding one file to Charts/; charts are listed in file-name order.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <tuple>
#include <utility>

#include "platform/backend/embedded_service.h"
#include "platform/backend/service_content.h"

namespace backend {

namespace fs = std::filesystem;

namespace {

// What ends a run of plain characters in an unquoted cell.
constexpr auto kCsvStops = [] {
    std::array<bool, 256> stops{};
    stops['"'] = stops[','] = stops['\n'] = stops['\r'] = true;
    return stops;
}();

bool CsvStop(char c) { return kCsvStops[static_cast<unsigned char>(c)]; }

}  // namespace

namespace {

// A cell being read: a piece of the text as it is, or, once it holds an unquoted quote or text
// on both sides of a quoted part, its own copy.
struct CsvCell {
    std::string_view view;
    bool owned = false;
    std::string own;  // kept from record to record so that its room is reused
    void Clear() {
        view = {};
        owned = false;
    }
    bool Empty() const { return owned ? own.empty() : view.empty(); }
    std::string_view Text() const { return owned ? std::string_view(own) : view; }
    void Append(std::string_view piece) {
        if (!owned && (view.empty() || view.data() + view.size() == piece.data())) {
            view = view.empty() ? piece : std::string_view(view.data(), view.size() + piece.size());
            return;
        }
        if (!owned) {
            own.assign(view);
            owned = true;
        }
        own.append(piece);
    }
};

}  // namespace

bool ParseCsvChart(const std::string& input, Chart& chart, std::string& error,
                   std::vector<std::size_t>* rowLines) {
    std::string_view text(input);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    chart.columns.clear();
    chart.rows.clear();
    chart.rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    if (rowLines) rowLines->clear();
    // The record being read: its first `used` cells are done, cells[used] is being read.
    std::vector<CsvCell> cells;
    std::size_t used = 0;
    CsvCell* cell = nullptr;
    auto startCell = [&] {
        if (used == cells.size()) cells.emplace_back();
        cell = &cells[used];
        cell->Clear();
    };
    bool header = false;
    std::size_t headerLine = 1;
    // The first row with another number of cells than the header: reported once the whole text
    // was read, as a quoting fault further down is reported first.
    std::size_t badLine = 0, badCount = 0;
    auto endRecord = [&](std::size_t recordLine, bool skipBlank) {
        ++used;
        if (skipBlank && used == 1 && cells[0].Empty()) {
            used = 0;
            return;
        }
        const std::size_t count = used;
        used = 0;
        if (!header) {
            header = true;
            headerLine = recordLine;
            chart.columns.reserve(count);
            for (std::size_t i = 0; i < count; ++i) chart.columns.emplace_back(cells[i].Text());
            return;
        }
        if (badLine) return;
        if (rowLines) rowLines->push_back(recordLine);
        if (count != chart.columns.size()) {
            badLine = recordLine;
            badCount = count;
            return;
        }
        ChartRow& row = chart.rows.emplace_back();
        row.cells.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            row.cells.emplace_back(std::piecewise_construct,
                                   std::forward_as_tuple(chart.columns[i]),
                                   std::forward_as_tuple(cells[i].Text()));
    };
    bool quoted = false, cellStarted = false;
    std::size_t line = 1, recordLine = 1, quoteLine = 1;
    const std::size_t n = text.size();
    startCell();
    for (std::size_t i = 0; i < n; ++i) {
        if (quoted) {
            // Up to the next quote at once: a doubled one is a quote, a single one closes.
            const std::size_t q = text.find('"', i);
            const std::size_t stop = q == std::string_view::npos ? n : q;
            const std::string_view run = text.substr(i, stop - i);
            line += static_cast<std::size_t>(std::count(run.begin(), run.end(), '\n'));
            if (!run.empty()) cell->Append(run);
            if (stop == n) break;
            if (stop + 1 < n && text[stop + 1] == '"') {
                cell->Append(text.substr(stop + 1, 1));
                i = stop + 1;
            } else {
                quoted = false;
                i = stop;
            }
            continue;
        }
        const char c = text[i];
        if (!CsvStop(c)) {
            // A run of plain characters is taken whole.
            std::size_t stop = i + 1;
            while (stop < n && !CsvStop(text[stop])) ++stop;
            cell->Append(text.substr(i, stop - i));
            cellStarted = true;
            i = stop - 1;
        } else if (c == '"') {
            if (cellStarted || !cell->Empty()) {
                error = "line " + std::to_string(line) + ": a quote inside an unquoted cell";
                return false;
            }
            quoted = true;
            cellStarted = true;
            quoteLine = line;
        } else if (c == ',') {
            ++used;
            startCell();
            cellStarted = false;
        } else {  // a line break: "\n", "\r\n" or "\r"
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            endRecord(recordLine, true);
            startCell();
            cellStarted = false;
            ++line;
            recordLine = line;
        }
    }
    if (quoted) {
        error = "line " + std::to_string(quoteLine) + ": a quoted cell is never closed";
        return false;
    }
    if (cellStarted || !cell->Empty() || used > 0) endRecord(recordLine, false);
    if (!header) {
        error = "line 1: no header line";
        return false;
    }
    for (const auto& col : chart.columns)
        if (col.empty()) {
            error = "line " + std::to_string(headerLine) + ": empty column name in the header";
            return false;
        }
    if (badLine) {
        error = "line " + std::to_string(badLine) + ": " + std::to_string(badCount) +
                " cells where the header has " + std::to_string(chart.columns.size());
        return false;
    }
    return true;
}

namespace {

// The whole file in one read into a string of its size.
bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const auto size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(size)));
}

// A content file the service cannot use: it does not start on it.
[[noreturn]] void Problem(const fs::path& path, const std::string& what) {
    throw ServiceError("service content: " + path.string() + ": " + what +
                       "; the service does not start on it");
}

// Finds where a JSON text stops being readable: a syntax error, or a number too large for a
// number (1e400), which the parser refuses at the same place.
class JsonErrorAt : public nlohmann::json_sax<nlohmann::ordered_json> {
  public:
    std::size_t at = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        at = position;
        return false;
    }
};

// Parses a JSON file; anything it cannot read names its line.
nlohmann::ordered_json ReadJson(const fs::path& path) {
    std::string text;
    if (!ReadFile(path, text)) Problem(path, "cannot read");
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception&) {
        JsonErrorAt where;
        nlohmann::ordered_json::sax_parse(text, &where);
        const std::size_t at = std::min<std::size_t>(where.at > 0 ? where.at - 1 : 0, text.size());
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
        Problem(path, "line " + std::to_string(line) + ": not valid JSON");
    }
}

// A count of items: a whole number from 1 to 2147483647 (absent: 1).
void CheckCount(const fs::path& path, const nlohmann::ordered_json& entry, std::size_t n) {
    if (!entry.contains("count")) return;
    const auto& c = entry["count"];
    const bool ok =
        c.is_number_integer() && c.get<std::int64_t>() >= 1 && c.get<std::int64_t>() <= 2147483647;
    if (!ok)
        Problem(path, "entry " + std::to_string(n) + ": \"count\" is " + c.dump() +
                          ", not a whole number from 1 to 2147483647");
}

// A time of the service's shape ("2027-12-31T00:00:00.000Z"), when present.
void CheckTime(const fs::path& path, const nlohmann::ordered_json& entry, const char* column,
               std::size_t n) {
    if (!entry.contains(column)) return;
    const auto& t = entry[column];
    if (!t.is_string() || !ParseUtcMs(t.get<std::string>()))
        Problem(path, "entry " + std::to_string(n) + ": \"" + column + "\" is " + t.dump() +
                          ", not a time like 2027-12-31T00:00:00.000Z (years 0001 to 9999)");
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

// Where each chart's rows came from, for messages: its file and the line of each row (none for
// a JSON chart, whose rows are counted instead).
struct ChartSource {
    fs::path file;
    std::vector<std::size_t> rowLines;
};

// `from` gets each chart's source, in the charts' order.
void LoadCharts(const fs::path& dir, std::vector<Chart>& charts, std::vector<ChartSource>& from) {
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
        if (std::any_of(charts.begin(), charts.end(), same))
            Problem(path, "a chart of that name was already read");
        ChartSource& source = from.emplace_back();
        source.file = path;
        if (path.extension() == ".csv") {
            std::string text, error;
            if (!ReadFile(path, text)) Problem(path, "cannot read");
            if (!ParseCsvChart(text, chart, error, &source.rowLines)) Problem(path, error);
        } else {
            auto j = ReadJson(path);
            if (!j.is_array()) Problem(path, "a chart file holds an array of rows");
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
            if (!ok) Problem(path, "every row is an object");
            for (const auto& r : j) {
                ChartRow row;
                for (const auto& col : chart.columns)
                    row.cells.emplace_back(col, r.contains(col) ? CellText(r[col]) : "");
                chart.rows.push_back(std::move(row));
            }
        }
        charts.push_back(std::move(chart));
    }
}

// A whole number the game can read from a chart: 32 bits, an optional minus sign.
bool ChartInteger(const std::string& cell) {
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    return !cell.empty() && ec == std::errc() && end == cell.data() + cell.size();
}

// The charts the game reads must be there, with their columns, and numbers where numbers belong:
// a chart the game cannot read would give every new player wrong rows.
void CheckChartColumns(const fs::path& file, const std::vector<Chart>& charts,
                       const std::vector<ChartSource>& from) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    auto j = ReadJson(file);
    if (!j.is_object()) Problem(file, "holds an object of charts");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& name = it.key();
        if (!it.value().is_object()) Problem(file, "\"" + name + "\" holds an object of columns");
        auto chart = std::find_if(charts.begin(), charts.end(),
                                  [&](const Chart& c) { return c.name == name; });
        if (chart == charts.end())
            Problem(file.parent_path() / "Charts" / (name + ".csv"),
                    "missing; the game reads the chart " + name);
        const ChartSource& source = from[static_cast<std::size_t>(chart - charts.begin())];
        const bool csv = source.file.extension() == ".csv";
        for (auto col = it.value().begin(); col != it.value().end(); ++col) {
            const std::string kind = col.value().is_string() ? col.value().get<std::string>() : "";
            if (kind != "integer" && kind != "integer or empty" && kind != "text")
                Problem(file, "\"" + name + "\" column \"" + col.key() +
                                  "\": \"integer\", \"integer or empty\" or \"text\"");
            const auto at = std::find(chart->columns.begin(), chart->columns.end(), col.key());
            if (at == chart->columns.end())
                Problem(source.file,
                        (csv ? "line 1: " : "") + std::string("no column ") + col.key());
            if (kind == "text") continue;
            // Both readers give every row a cell of every column, in the chart's column order:
            // the column's place, once.
            const auto index = static_cast<std::size_t>(at - chart->columns.begin());
            for (std::size_t r = 0; r < chart->rows.size(); ++r) {
                const auto& cells = chart->rows[r].cells;
                const std::string& cell =
                    index < cells.size() ? cells[index].second : chart->rows[r].Get(col.key());
                if (ChartInteger(cell) || (cell.empty() && kind == "integer or empty")) continue;
                const std::string where = csv && r < source.rowLines.size()
                                              ? "line " + std::to_string(source.rowLines[r])
                                              : "row " + std::to_string(r + 1);
                Problem(source.file, where + ", column " + col.key() + ": \"" + cell.substr(0, 32) +
                                         "\" is not a whole number");
            }
        }
    }
}

// A setting the service runs on, within its range (absent: the default the service takes).
void CheckSetting(const fs::path& file, const Json& settings, const char* key, std::int64_t min,
                  std::int64_t max) {
    if (!settings.contains(key)) return;
    const Json& v = settings[key];
    const bool ok =
        v.is_number_integer() &&
        !(v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) &&
        v.get<std::int64_t>() >= min && v.get<std::int64_t>() <= max;
    if (!ok)
        Problem(file, "\"" + std::string(key) + "\" is " + v.dump() + ", not a whole number from " +
                          std::to_string(min) + " to " + std::to_string(max));
}

void CheckSettings(const fs::path& file, const Json& settings) {
    constexpr std::int64_t kTenYears = 10LL * 366 * 86400;
    CheckSetting(file, settings, "serverStatus", 0, 2147483647);
    CheckSetting(file, settings, "defaultPageSize", 1, 100);
    CheckSetting(file, settings, "accessTokenSeconds", 1, kTenYears);
    CheckSetting(file, settings, "refreshTokenSeconds", 1, kTenYears);
    if (settings.contains("version") && !settings["version"].is_string())
        Problem(file, "\"version\" is " + settings["version"].dump() + ", not a text");
}

void LoadProbability(const fs::path& dir, ServiceContent& out) {
    for (const auto& path : FilesIn(dir, ".json")) {
        auto j = ReadJson(path);
        if (!j.is_object() || !j.contains("elements") || !j["elements"].is_array())
            Problem(path, "needs an \"elements\" array");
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
        if (!ok || total <= 0)
            Problem(
                path,
                "every element needs \"Reward_ID\" and a weight, and the weights a sum above 0");
        out.probability.push_back(std::move(file));
    }
}

// The same value in the service's own JSON type (keys sorted), moved over as it is taken apart.
Json ToPlain(nlohmann::ordered_json&& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::object: {
            Json out = Json::object();
            auto& into = out.get_ref<Json::object_t&>();
            for (auto& [key, value] : j.get_ref<nlohmann::ordered_json::object_t&>())
                into.emplace(key, ToPlain(std::move(value)));
            return out;
        }
        case nlohmann::json::value_t::array: {
            Json out = Json::array();
            auto& into = out.get_ref<Json::array_t&>();
            auto& from = j.get_ref<nlohmann::ordered_json::array_t&>();
            into.reserve(from.size());
            for (auto& value : from) into.push_back(ToPlain(std::move(value)));
            return out;
        }
        case nlohmann::json::value_t::string:
            return Json(std::move(j.get_ref<std::string&>()));
        case nlohmann::json::value_t::boolean:
            return Json(j.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return Json(j.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned:
            return Json(j.get<std::uint64_t>());
        case nlohmann::json::value_t::number_float:
            return Json(j.get<double>());
        default:
            return Json();
    }
}

// A list of entries (objects); `check` looks at each, numbered from 1.
template <typename F>
void LoadList(const fs::path& path, Json& out, F&& check) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    auto j = ReadJson(path);
    if (!j.is_array()) Problem(path, "holds an array");
    std::size_t n = 0;
    for (const auto& e : j) {
        ++n;
        if (!e.is_object()) Problem(path, "entry " + std::to_string(n) + " is no object");
        check(e, n);
    }
    out = ToPlain(std::move(j));
}

void LoadBoards(const fs::path& path, ServiceContent& out) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    auto j = ReadJson(path);
    if (!j.is_object() || !j.contains("boards") || !j["boards"].is_array())
        Problem(path, "needs a \"boards\" array");
    for (const auto& b : j["boards"]) {
        const bool sum = b.is_object() && b.contains("sum");
        if (!b.is_object() || !b.contains("id") || !b.contains("table") ||
            (!sum && !b.contains("column")) || !b["id"].is_string() || !b["table"].is_string() ||
            (!sum && !b["column"].is_string()))
            Problem(path, "a board needs \"id\", \"table\" and \"column\"");
        RankBoard board;
        board.id = b["id"].get<std::string>();
        board.table = b["table"].get<std::string>();
        if (b.contains("column") && b["column"].is_string())
            board.column = b["column"].get<std::string>();
        if (sum) {
            const Json& s = b["sum"];
            if (!s.is_object() || !s.contains("table") || !s.contains("column") ||
                !s["table"].is_string() || !s["column"].is_string())
                Problem(path, "a board's \"sum\" needs \"table\" and \"column\"");
            board.sumTable = s["table"].get<std::string>();
            board.sumColumn = s["column"].get<std::string>();
        }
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
    for (auto [name, target] :
         {std::pair{"settings.json", &out.settings}, std::pair{"policy.json", &out.policy}}) {
        if (!fs::exists(dir / name, ec)) continue;
        auto j = ReadJson(dir / name);
        if (!j.is_object()) Problem(dir / name, "holds an object");
        *target = ToPlain(std::move(j));
    }
    CheckSettings(dir / "settings.json", out.settings);
    {
        std::vector<Chart> charts;
        std::vector<ChartSource> chartSources;
        LoadCharts(dir / "Charts", charts, chartSources);
        CheckChartColumns(dir / "chart_columns.json", charts, chartSources);
        out.charts = std::make_shared<const std::vector<Chart>>(std::move(charts));
    }
    LoadProbability(dir / "Probability", out);
    LoadList(dir / "coupons.json", out.coupons, [&](const auto& e, std::size_t n) {
        CheckCount(dir / "coupons.json", e, n);
        CheckTime(dir / "coupons.json", e, "expires", n);
    });
    LoadList(dir / "notices.json", out.notices, [&](const auto& e, std::size_t n) {
        CheckTime(dir / "notices.json", e, "postingDate", n);
    });
    LoadList(dir / "mail.json", out.mail, [&](const auto& e, std::size_t n) {
        CheckCount(dir / "mail.json", e, n);
        CheckTime(dir / "mail.json", e, "expirationDate", n);
    });
    LoadBoards(dir / "ranks.json", out);
    // its JSON is read here first, so that a syntax error names its line as elsewhere
    if (fs::exists(dir / "store.json", ec)) ReadJson(dir / "store.json");
    try {
        out.store = ReadStoreCatalogue(dir / "store.json");
    } catch (const std::runtime_error& e) {
        throw ServiceError(e.what());
    }
    return out;
}

}  // namespace backend
