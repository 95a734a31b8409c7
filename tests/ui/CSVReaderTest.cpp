/*
 * Pins down how table text becomes typed rows, how a cell converts to text and numbers, and how
 * rows are found. The large case table goes through CSVReader::Parse and then ExpectRows, which
 * compares the row count, the kind and text of each cell, and the column order. The later tests
 * cover the machine's locale, conversions, lookup, parsing of chosen columns and reading from the
 * content folder. Only the last of them needs an engine, which it makes for itself.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine.h"
#include "support/ContentFolder.h"
#include "ui/CSVReader.h"

namespace {

using Cell = std::variant<std::int32_t, float, std::string>;
using Row = std::vector<std::pair<std::string, Cell>>;

// The kind stands before the text because the text alone is ambiguous: the integer 1 and the float
// 1.0 both read "1". Comparing descriptions also lets the NaN case pass, since NaN never equals
// itself as a float.
std::string Describe(const CSVValue& v) {
    if (v.IsInt()) return "int " + v.AsText();
    if (v.IsFloat()) return "float " + v.AsText();
    if (v.IsText()) return "text [" + v.AsText() + "]";
    return "missing";
}

// Builds the expected value straight from its type, without the number parsing under test, so an
// expected "1e" or "0x10" is sure to be text.
CSVValue ToValue(const Cell& c) {
    if (auto* i = std::get_if<std::int32_t>(&c)) return CSVValue(*i);
    if (auto* f = std::get_if<float>(&c)) return CSVValue(*f);
    return CSVValue(std::get<std::string>(c));
}

void ExpectRows(const std::string& name, const CSVTable& got, const std::vector<Row>& want) {
    // Stops here on a wrong count, before got[r] could run past the end. A fatal assertion leaves
    // only this function, so the remaining cases still run.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t r = 0; r < want.size(); ++r) {
        std::vector<std::string> columns;
        for (const auto& [column, cell] : want[r]) {
            columns.push_back(column);
            EXPECT_EQ(Describe(got[r][column]), Describe(ToValue(cell)))
                << name << " row " << r << " " << column;
        }
        // Catches what the cell loop cannot: an extra column, a wrong order, or a column that
        // should be absent. For "x,1" under "ID,A,B" the list must be ID and A, without B.
        EXPECT_EQ(got[r].Columns(), columns) << name << " row " << r;
    }
}

// Q stands for a double quote, so the cases read as plain text.
std::string Unq(std::string s) {
    // Every capital Q is replaced, so a text passed through here cannot contain a real one.
    for (char& c : s) {
        if (c == 'Q') c = '"';
    }
    return s;
}

// Some results differ from common CSV rules. Quotes are trimmed from both ends of a field but not
// halved inside it: QHe said QQhiQQQ loses its first quote and its last three, and keeps the pair
// before "hi". Backslashes go after that trimming, so Q\Qx becomes \Qx and then Qx; the other
// order would leave only x.
TEST(CSVReader, EdgeCases) {
    // A comma splits only when an even number of quotes follows it in the line. In the second long
    // line one quote stands before "odd quote", so the two commas ahead of it do not split and all
    // that text becomes the ID; the last comma has none after it and leaves x for Text.
    struct Case {
        const char* name;
        std::string text;
        // A cell's kind follows from its text: 2147483647 is an integer, 2147483648 no longer fits
        // and becomes a float, and 1e99 is beyond a float and stays text. Spaces around a number
        // are dropped, but " abc " keeps its own.
        std::vector<Row> rows;
    } cases[] = {
        {"empty file", "", {}},
        {"header only", "ID,Name", {}},
        {"header and final break", "ID,Name\r\n", {}},
        {"one row", "ID,Name\r\na,b", {{{"ID", "a"}, {"Name", "b"}}}},
        {"final break adds no row", "ID,Name\na,b\n", {{{"ID", "a"}, {"Name", "b"}}}},
        {"blank lines add no rows",
         "ID,Name\n\na,b\r\n\r\n\nc,d\n\n",
         {{{"ID", "a"}, {"Name", "b"}}, {{"ID", "c"}, {"Name", "d"}}}},
        {"line starting with a comma is skipped",
         "ID,Name\n,b\nx,y",
         {{{"ID", "x"}, {"Name", "y"}}}},
        {"two quotes make an empty ID", Unq("ID,Name\nQQ,b"), {{{"ID", ""}, {"Name", "b"}}}},
        {"numbers",
         "ID,V\n12,a\n 12 ,b\n+7,c\n05,d\n-3,e",
         {{{"ID", 12}, {"V", "a"}},
          {{"ID", 12}, {"V", "b"}},
          {{"ID", 7}, {"V", "c"}},
          {{"ID", 5}, {"V", "d"}},
          {{"ID", -3}, {"V", "e"}}}},
        {"floats",
         "ID,V\na,1.0\nb,1e3\nc,2147483648\nd,2.50\ne,-0.25\nf,.5\ng,1E-2",
         {{{"ID", "a"}, {"V", 1.0f}},
          {{"ID", "b"}, {"V", 1000.0f}},
          {{"ID", "c"}, {"V", 2147483648.0f}},
          {{"ID", "d"}, {"V", 2.5f}},
          {{"ID", "e"}, {"V", -0.25f}},
          {{"ID", "f"}, {"V", 0.5f}},
          {{"ID", "g"}, {"V", 0.01f}}}},
        {"not numbers stay text",
         "ID,V\na,abc\nb, abc \nc,1e\nd,1.2.3\ne,0x10\nf,12abc\ng,- 1\nh,1e99",
         {{{"ID", "a"}, {"V", "abc"}},
          {{"ID", "b"}, {"V", " abc "}},
          {{"ID", "c"}, {"V", "1e"}},
          {{"ID", "d"}, {"V", "1.2.3"}},
          {{"ID", "e"}, {"V", "0x10"}},
          {{"ID", "f"}, {"V", "12abc"}},
          {{"ID", "g"}, {"V", "- 1"}},
          {{"ID", "h"}, {"V", "1e99"}}}},
        {"limits of the integer",
         "ID,V\na,2147483647\nb,-2147483648\nc,-2147483649",
         {{{"ID", "a"}, {"V", 2147483647}},
          {{"ID", "b"}, {"V", std::int32_t{-2147483647 - 1}}},
          {{"ID", "c"}, {"V", -2147483649.0f}}}},
        {"a quoted number is a number", Unq("ID,V\nQ12Q,x"), {{{"ID", 12}, {"V", "x"}}}},
        {"quoted comma stays whole",
         Unq("ID,A,B,C\nx,Qa,bQ,y,z"),
         {{{"ID", "x"}, {"A", "a,b"}, {"B", "y"}, {"C", "z"}}}},
        {"quoted group separators make a float",
         Unq("ID,V\na,Q1,000Q\nb,Q1,234.5Q"),
         {{{"ID", "a"}, {"V", 1000.0f}}, {{"ID", "b"}, {"V", 1234.5f}}}},
        {"inner doubled quotes kept",
         Unq("ID,V\na,QHe said QQhiQQQ"),
         {{{"ID", "a"}, {"V", Unq("He said QQhi")}}}},
        // One quote in the line: the comma before it has an odd count after it and does not split.
        {"quotes are counted to the end of the line",
         Unq("ID,A,B\nx,Qa,b,c"),
         {{{"ID", Unq("x,Qa")}, {"A", "b"}, {"B", "c"}}}},
        {"backslashes vanish after the quotes are trimmed",
         Unq("ID,V\na,C:\\data\\\nb,Q\\Qx"),
         {{{"ID", "a"}, {"V", "C:data"}}, {{"ID", "b"}, {"V", Unq("Qx")}}}},
        {"short line leaves columns out", "ID,A,B\nx,1", {{{"ID", "x"}, {"A", 1}}}},
        {"extra fields ignored", "ID,A\nx,1,2,3", {{{"ID", "x"}, {"A", 1}}}},
        {"a repeated column keeps the later value",
         "ID,Name,ID\na,b,c",
         {{{"ID", "c"}, {"Name", "b"}}}},
        {"a quoted header keeps its quotes",
         Unq("QIDQ,Name\na,b"),
         {{{Unq("QIDQ"), "a"}, {"Name", "b"}}}},
        {"LF CR is one break",
         "ID,V\n\ra,1\n\rb,2",
         {{{"ID", "a"}, {"V", 1}}, {{"ID", "b"}, {"V", 2}}}},
        {"CR alone and CR LF CR",
         "ID,V\ra,1\r\n\rb,2",
         {{{"ID", "a"}, {"V", 1}}, {{"ID", "b"}, {"V", 2}}}},
        {"a byte-order mark is not part of the header",
         "\xEF\xBB\xBFID,V\na,1",
         {{{"ID", "a"}, {"V", 1}}}},
        {"white space around numbers and symbols",
         Unq("ID,V\na, 2.5\t\nb,\t-3 \nc, ∞ \nd,NaN \ne,Q 1,000 Q\nf, 2 5"),
         {{{"ID", "a"}, {"V", 2.5f}},
          {{"ID", "b"}, {"V", -3}},
          {{"ID", "c"}, {"V", INFINITY}},
          {{"ID", "d"}, {"V", NAN}},
          {{"ID", "e"}, {"V", 1000.0f}},
          {{"ID", "f"}, {"V", " 2 5"}}}},
        // lines longer than the reader's sixteen-byte steps, quotes and commas on both sides
        {"long lines",
         Unq("ID,Text,Count,Note\r\n"
             "Item_0000000000000001,Q벨루와 함께, 무대 위에서, 팬들의 응원Q,1234567,QQQ안녕QQQ\r\n"
             "Item_0000000000000002,abcdefghijklmnopqrstuvwxyz,Qodd quote,x\r\n"),
         {{{"ID", "Item_0000000000000001"},
           {"Text", "벨루와 함께, 무대 위에서, 팬들의 응원"},
           {"Count", 1234567},
           {"Note", "안녕"}},
          {{"ID", Unq("Item_0000000000000002,abcdefghijklmnopqrstuvwxyz,Qodd quote")},
           {"Text", "x"}}}},
        {"Korean text",
         "ID,Lang_Ko\nSystem_MSS_01,\"안녕, 프로듀서님\"\n",
         {{{"ID", "System_MSS_01"}, {"Lang_Ko", "안녕, 프로듀서님"}}}},
    };
    for (const auto& c : cases) ExpectRows(c.name, CSVReader::Parse(c.text), c.rows);
}

TEST(CSVReader, NumbersIgnoreTheMachineLocale) {
    // A decimal-comma locale must not turn 1.5 into 15.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale() call may overwrite the string that the pointer refers to.
    std::string saved = old ? old : "C";
    // Gives null when the locale is not installed. The parse is then still checked, under the
    // locale already in force, and the test only logs the fact.
    bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    auto rows = CSVReader::Parse("ID,V\na,1.5\nb,\"1,000\"");
    // Put back before the assertions, because a failed ASSERT leaves the test and later tests
    // would run in the changed locale.
    std::setlocale(LC_ALL, saved.c_str());
    if (!switched) GTEST_LOG_(INFO) << "de_DE.UTF-8 not installed; ran in the default locale";
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["V"], CSVValue(1.5f));
    // With a decimal comma "1,000" would read as 1; here the comma has to stay a group separator.
    EXPECT_EQ(rows[1]["V"], CSVValue(1000.0f));
}

// The integer form is exact or zero: 1e3 gives 1000, but 2.50 gives 0 and not 2, and 1e20 gives 0
// because it does not fit. Text gives 0 even when it starts with a number, as " 42 text" does.
TEST(CSVValue, TextFormAndConversions) {
    struct Case {
        const char* field;
        const char* text;
        std::int32_t asInt;
        float asFloat;
    } cases[] = {
        {"05", "5", 5, 5.0f},
        {"1.0", "1", 1, 1.0f},
        {"2.50", "2.5", 0, 2.5f},
        {"1e3", "1000", 1000, 1000.0f},
        {"abc", "abc", 0, 0.0f},
        {" 42 text", " 42 text", 0, 0.0f},
        {"1e20", "1E+20", 0, 1e20f},
        {"-0.5", "-0.5", 0, -0.5f},
        {"100000.0", "100000", 100000, 100000.0f},
    };
    for (const auto& c : cases) {
        CSVValue v = CSVValue::FromField(c.field);
        EXPECT_EQ(v.AsText(), c.text) << c.field;
        EXPECT_EQ(v.AsInt(), c.asInt) << c.field;
        EXPECT_EQ(v.AsFloat(), c.asFloat) << c.field;
        // Equality goes by the text form, not by the field as written: "05" equals "5".
        EXPECT_TRUE(v.Equals(c.text)) << c.field;
    }
    // Zeros right after the point are magnitude, however many: the digits after them count.
    const std::string zeros(98, '0');
    // Worked through: 98 zeros and then 25 is 2.5e-99, and E+99 brings it back to 2.5. With 300
    // zeros the 5 stands for 5e-301, which e301 turns into 5. The value 3e-41 is below the normal
    // float range but still representable.
    const struct {
        std::string field;
        float value;
    } longCases[] = {
        {"0." + zeros + "25E+99", 2.5f},
        {"-0." + std::string(300, '0') + "5e301", -5.0f},
        {"0." + zeros + "1", 0.0f},  // 1e-99: below every float
        {"0." + std::string(40, '0') + "3", 3e-41f},
        {"0.0000001", 1e-7f},
    };
    for (const auto& c : longCases) {
        CSVValue v = CSVValue::FromField(c.field);
        EXPECT_TRUE(v.IsFloat()) << c.field;
        EXPECT_EQ(v.AsFloat(), c.value) << c.field;
        // The text form must keep enough digits to read back as the same float, down to the
        // smallest values here.
        EXPECT_EQ(CSVValue::FromField(v.AsText()).AsFloat(), c.value) << c.field;
    }
    CSVValue missing;
    EXPECT_EQ(missing.AsText(), "");
    EXPECT_EQ(missing.AsInt(), 0);
    // A missing cell has empty text and yet does not equal it, so a search for "" passes over rows
    // that lack the column.
    EXPECT_FALSE(missing.Equals(""));
}

// Cells are stored by value, so "05" is found as "5" and "1.0" as "1", while a search for "05"
// matches nothing.
TEST(CSVReader, LookupTakesTheFirstMatchByTextForm) {
    auto rows = CSVReader::Parse("ID,V\n05,first\n5,second\n1.0,third\nkey,a\nkey,b\nKey,c\nshort");
    ASSERT_NE(CSVReader::Find(rows, "ID", "5"), nullptr);
    EXPECT_EQ(CSVReader::Find(rows, "ID", "5")->Text("V"), "first");
    EXPECT_EQ(CSVReader::Find(rows, "ID", "1")->Text("V"), "third");
    EXPECT_EQ(CSVReader::Find(rows, "ID", "key")->Text("V"), "a");
    EXPECT_EQ(CSVReader::Find(rows, "ID", "05"), nullptr);
    EXPECT_EQ(CSVReader::Find(rows, "V", ""), nullptr);  // the short row has no V
    // "Key" differs in case and is not counted.
    EXPECT_EQ(CSVReader::FindAll(rows, "ID", "key").size(), 2u);
    EXPECT_EQ(CSVReader::Find(rows, "Nope", "x"), nullptr);
}

// A reader of a few columns gets the same cells for them as the whole parse, and none of the
// others; a name written twice keeps its later cell, and a name the table lacks reads as missing.
TEST(CSVReader, NamedColumnsOnly) {
    // Three rows come out of this text: the blank line and the line that starts with a comma add
    // none. The first has both Name cells, the second is short, and the third has a field too
    // many.
    const std::string text =
        Unq("\xEF\xBB\xBFID,Name,Grade,Name,Note\n7,a,1.5,b,Qx,yQ\n\n8,c\n09,d,2,e,f,extra\n,"
            "skipped\n");
    const CSVTable all = CSVReader::Parse(text);
    const CSVTable some = CSVReader::Parse(text, {"ID", "Name", "Nope"});
    ASSERT_EQ(all.size(), some.size());
    ASSERT_EQ(3u, some.size());
    for (std::size_t r = 0; r < some.size(); ++r) {
        for (const char* column : {"ID", "Name"})
            EXPECT_EQ(Describe(all[r][column]), Describe(some[r][column])) << r << " " << column;
        for (const char* column : {"Grade", "Note", "Nope"})
            EXPECT_TRUE(some[r][column].IsMissing()) << r << " " << column;
    }
    // The first row has a and then b under Name, and the later cell wins. The second row ends
    // before the repeated column, so its first Name cell, c, stays.
    EXPECT_EQ("b", some[0].Text("Name"));
    EXPECT_EQ("c", some[1].Text("Name"));
    EXPECT_EQ(9, some[2].Int("ID"));
    // The repeated name is listed once, and the requested name that the table lacks is not listed.
    EXPECT_EQ((std::vector<std::string>{"ID", "Name"}), some[0].Columns());
    EXPECT_TRUE(CSVReader::Parse("ID,Name", {"ID"}).empty());
}

TEST(CSVReader, ReadsTablesFromTheContentFolder) {
    engine::EngineOptions options;
    options.contentFolder = support::ContentFolder();
    options.logToStderr = false;
    // Read() is given no folder, so the engine that carries the content folder is made first and
    // stays alive through the reads.
    engine::Engine e(options);
    CSVTable sounds = CSVReader::Read("TableList/DT_SoundInform");
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(CSVReader::Find(sounds, "ID", "ConfirmPopUp")->Text("SoundPath"),
              "Sound/Effect/Popup_Confirm");
    // A path that names no table, or leaves the content folder, reads as no rows.
    EXPECT_TRUE(CSVReader::Read("TableList/DT_NoSuchTable").empty());
    EXPECT_TRUE(CSVReader::Read("../CMakeLists").empty());
    // Asks only that something was logged, not which read logged it.
    EXPECT_FALSE(e.Logs().empty());
}

}  // namespace
