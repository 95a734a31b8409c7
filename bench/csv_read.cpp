// Data-table reading speed: CSVReader against a reader that splits with the two regular
// expressions of the format (std::regex), on a large synthetic table and on the data tables the
// game ships (content/TableList, every one read once per iteration). Both must give the same rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ui/CSVReader.h"

namespace {

// Builds the same text on each call for a given row count, mixing what a splitter must handle:
// quoted fields with commas, doubled quotes, a backslash, empty last fields and CRLF line ends.
std::string MakeTable(int rows) {
    static const char* names[] = {"미드라", "토벨", "페이라", "오스쿠", "라보"};
    static const char* words[] = {"오늘의 선물", "최고의 하루", "벨루와 함께", "무대 위에서",
                                  "팬들의 응원"};
    std::string t = "ID,Name,Desc,Count,Rate,Grouped,Path,Note\r\n";
    char buf[512];
    for (int i = 0; i < rows; ++i) {
        // The test for 50 comes first, so row 350, a multiple of both 50 and 7, gets the quoted
        // note.
        const char* note = i % 50 == 0  ? "\"그가 말했다 \"\"안녕\"\"\""
                           : i % 7 == 0 ? "C:\\data"
                                        : "";
        // Row 7, for example, gets Count 259 (7 * 37 % 1000), Rate 7.7, Grouped "8,007" in quotes
        // and the backslash note.
        std::snprintf(
            buf, sizeof buf,
            "Item_%05d,%s %d,\"%s, %s, %s\",%d,%d.%d,\"%d,%03d\",Sound/Effect/Beep_%d,%s\r\n", i,
            names[i % 5], i, words[i % 5], words[(i + 1) % 5], words[(i + 3) % 5], i * 37 % 1000,
            i % 100, i % 10, 1 + i % 90, i % 1000, i % 12, note);
        t += buf;
        if (i % 1000 == 999) t += "\r\n";  // blank lines are skipped
    }
    return t;
}

// Regex split: the pieces between matches, in order, as the format's reference defines it.
std::vector<std::string> RegexSplit(const std::string& s, const std::regex& re) {
    // N matches give N + 1 pieces, and empty ones are kept: "a,,b" gives three, and an empty text
    // gives one empty piece.
    std::vector<std::string> out;
    auto last = s.cbegin();
    for (auto it = std::sregex_iterator(s.cbegin(), s.cend(), re); it != std::sregex_iterator();
         ++it) {
        out.emplace_back(last, (*it)[0].first);
        last = (*it)[0].second;
    }
    out.emplace_back(last, s.cend());
    return out;
}

// Splits into lines first and fields second, so a line break ends the row even inside quotes.
CSVTable ReferenceRead(const std::string& text) {
    // Alternatives are tried from left to right, so the two-character breaks must come before the
    // single ones, or one CRLF would count as two breaks.
    static const std::regex lineSplit("\r\n|\n\r|\n|\r");
    // A comma separates fields only when an even number of quotes follows it in the line. In a,"b,
    // c",d the first comma has two quotes after it and the last has none, so both split; the
    // middle one has one and stays in its field.
    static const std::regex fieldSplit(R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))");
    CSVTable rows;
    std::vector<std::string> lines = RegexSplit(text, lineSplit);
    // An empty text or a lone header line gives no rows.
    if (lines.size() <= 1) return rows;
    std::vector<std::string> names = RegexSplit(lines[0], fieldSplit);
    std::vector<std::string_view> views(names.begin(), names.end());
    auto header = std::make_shared<const CSVHeader>(views);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> values = RegexSplit(lines[i], fieldSplit);
        // A line whose first field is empty is dropped whole, even if later fields hold data; this
        // also drops blank lines.
        if (values.empty() || values[0].empty()) continue;
        CSVRow row(header);
        // Values beyond the header's columns are ignored, and a short line leaves its remaining
        // columns unset.
        for (std::size_t j = 0; j < names.size() && j < values.size(); ++j) {
            row.Set(j, CSVValue::FromField(values[j]));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::string& Table() {
    // Built on the first call and kept, so later calls cost a timed loop nothing.
    static const std::string t = MakeTable(20000);
    return t;
}

// The shipped data tables' texts, in name order.
const std::vector<std::string>& ContentTables() {
    static const std::vector<std::string> tables = [] {
        const char* c = std::getenv("BELLU_CONTENT");
        const std::filesystem::path dir =
            std::filesystem::path(c && *c ? c : "content") / "TableList";
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".csv") paths.push_back(entry.path());
        // Directory iteration has no specified order; sorting makes every run parse the tables in
        // the same sequence.
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> texts;
        for (const auto& p : paths) {
            // Binary mode keeps line ends and any byte-order mark as stored.
            std::ifstream in(p, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            texts.push_back(s.str());
        }
        if (texts.empty()) {
            std::fprintf(stderr, "no data tables in %s\n", dir.c_str());
            std::abort();
        }
        return texts;
    }();
    return tables;
}

std::size_t ContentBytes() {
    std::size_t n = 0;
    for (const auto& t : ContentTables()) n += t.size();
    return n;
}

// The reference reads the text as it is; the reader drops a byte-order mark first.
std::string_view WithoutMark(const std::string& text) {
    // The result points into the caller's string, which must outlive it. A text shorter than three
    // bytes simply fails the comparison.
    std::string_view v = text;
    if (v.substr(0, 3) == "\xEF\xBB\xBF") v.remove_prefix(3);
    return v;
}

std::size_t CheckSame(const std::string& text, const char* what) {
    CSVTable a = CSVReader::Parse(text);
    CSVTable b = ReferenceRead(std::string(WithoutMark(text)));
    // Equal sizes must be established before the loop below indexes both tables with one counter.
    if (a.size() != b.size()) {
        std::fprintf(stderr, "%s: row counts differ: %zu against %zu\n", what, a.size(), b.size());
        std::abort();
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i])) {
            std::fprintf(stderr, "%s: row %zu differs\n", what, i);
            std::abort();
        }
    }
    return a.size();
}

void CheckSameRows() {
    // Agreement alone would miss rows that both readers drop, so the count is also held against
    // the number Table() asks for.
    if (CheckSame(Table(), "synthetic table") != 20000) {
        std::fprintf(stderr, "the synthetic table lost rows\n");
        std::abort();
    }
    std::printf("table: %zu bytes, 20000 rows, both readers agree\n", Table().size());
    std::size_t rows = 0;
    for (const auto& t : ContentTables()) rows += CheckSame(t, "content table");
    std::printf("content: %zu tables, %zu bytes, %zu rows, both readers agree\n",
                ContentTables().size(), ContentBytes(), rows);
}

void BM_CSVReader(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CSVReader::Parse(Table()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Table().size()));
}
BENCHMARK(BM_CSVReader)->Unit(benchmark::kMillisecond);

void BM_RegexReference(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReferenceRead(Table()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Table().size()));
}
BENCHMARK(BM_RegexReference)->Unit(benchmark::kMillisecond);

void BM_CSVReaderContent(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& t : ContentTables()) benchmark::DoNotOptimize(CSVReader::Parse(t));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ContentBytes()));
}
BENCHMARK(BM_CSVReaderContent)->Unit(benchmark::kMicrosecond);

void BM_RegexReferenceContent(benchmark::State& state) {
    // The mark is stripped into copies before timing starts, so the loop measures only the
    // reference's parsing.
    std::vector<std::string> texts;
    for (const auto& t : ContentTables()) texts.emplace_back(WithoutMark(t));
    for (auto _ : state)
        for (const auto& t : texts) benchmark::DoNotOptimize(ReferenceRead(t));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ContentBytes()));
}
BENCHMARK(BM_RegexReferenceContent)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Runs before any benchmark: a disagreement aborts the program before a speed is reported, and
    // both cached inputs are loaded outside the timed loops.
    CheckSameRows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
