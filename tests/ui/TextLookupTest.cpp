/*
 * Checks finding a text by its row ID in a parsed CSV table, and turning br tags into line breaks.
 */
#include <gtest/gtest.h>

#include "ui/TextLookup.h"

namespace {

TEST(TextLookup, FirstRowOfTheIdGivesTheKoreanText) {
    CSVTable rows = CSVReader::Parse(
        "ID,Lang_En,Lang_Ko\nTitle,Hello,안녕하세요\nTitle,Again,다시\n7,Seven,일곱\nShort,Only\n");
    struct Case {
        const char* id;
        // No value means no row has the ID; a row that ends before the Korean column, like Short,
        // gives an empty string instead.
        std::optional<std::string> text;
    } cases[] = {{"Title", "안녕하세요"},
                 {"7", "일곱"},
                 {"title", std::nullopt},
                 {"Missing", std::nullopt},
                 {"Short", ""}};
    for (const auto& c : cases) EXPECT_EQ(TextLookup::Find(rows, c.id), c.text) << c.id;
}

TEST(TextLookup, Breaks) {
    EXPECT_EQ(TextLookup::Breaks("첫 줄<br>둘째 줄<br>"), "첫 줄\r\n둘째 줄\r\n");
    EXPECT_EQ(TextLookup::Breaks("a<br>b", "\n\r"), "a\n\rb");
    EXPECT_EQ(TextLookup::Breaks("<b>굵게</b> <br"), "<b>굵게</b> <br");
}

}  // namespace
