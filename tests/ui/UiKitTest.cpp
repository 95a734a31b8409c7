// The one trim: data cells lose ASCII white space only, display texts the Unicode spaces too.
#include <gtest/gtest.h>

#include <string>

#include "ui/UiKit.h"

namespace {

TEST(UiKit, TrimTakesTheWhiteSpaceOfItsKind) {
    using ui::Spaces;
    struct Case {
        const char* in;
        Spaces spaces;
        const char* out;
    } cases[] = {
        {"  벨루  ", Spaces::Unicode, "벨루"},
        {"\t\r\n텍스트\r\n", Spaces::Unicode, "텍스트"},
        {"\xE3\x80\x80전각 공백\xE3\x80\x80", Spaces::Unicode, "전각 공백"},
        {"\xE3\x80\x80전각 공백\xE3\x80\x80", Spaces::Ascii, "\xE3\x80\x80전각 공백\xE3\x80\x80"},
        {"\xC2\xA0"
         "42\xC2\xA0",
         Spaces::Ascii,
         "\xC2\xA0"
         "42\xC2\xA0"},
        {"\xC2\xA0"
         "42\xC2\xA0",
         Spaces::Unicode, "42"},
        {"\v\f 42 \t", Spaces::Ascii, "42"},
        {"   ", Spaces::Unicode, ""},
        {"", Spaces::Ascii, ""},
        {"a b", Spaces::Ascii, "a b"},
        {"a b", Spaces::Unicode, "a b"},
        // the end is read backwards, code point by code point
        {"42\xE2\x80\xA8", Spaces::Unicode, "42"},
        {"\xE3\x80\x80\xE3\x80\x80", Spaces::Unicode, ""},
        {"42\x80 ", Spaces::Unicode, "42\x80"},
        {"\xEB\xB2\xA8 ", Spaces::Unicode, "\xEB\xB2\xA8"},
        // a stray byte is no character, whatever its value; nor is an overlong form of a space
        {"\xA0"
         "42\x85",
         Spaces::Unicode,
         "\xA0"
         "42\x85"},
        {"\xC0\xA0"
         "42\xC0\xA0",
         Spaces::Ascii,
         "\xC0\xA0"
         "42\xC0\xA0"},
        {"\xC0\xA0"
         "42\xC0\xA0",
         Spaces::Unicode,
         "\xC0\xA0"
         "42\xC0\xA0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(ui::Trim(c.in, c.spaces)), c.out)
            << c.in << (c.spaces == Spaces::Ascii ? " (ascii)" : " (unicode)");
}

}  // namespace
