// The copy of a source that the compilers see: literals as CP932 escapes,
// everything else as it was.  Inputs are u8 literals and expected copies raw
// ASCII strings, both of which the copy of this file keeps as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/console.h"
#include "cp932_literals/literals.h"

namespace {

// The line put before every copy, for the path that converted() passes. As an array its sizeof
// counts the closing NUL, hence the - 1 where it is measured.
const char kHeader[] = "#line 1 \"/src/a.cpp\"\n";

// Checks and cuts off the #line directive, so the cases below hold only the converted text. A
// failed conversion is reported here, and the partial copy is still returned for the caller's
// comparison.
std::string converted(const std::string& source) {
    std::string copy, error;
    EXPECT_TRUE(cp932_literals(source, "/src/a.cpp", copy, error)) << error;
    EXPECT_EQ(copy.substr(0, sizeof kHeader - 1), kHeader);
    // substr throws when its start lies past the end; the min turns a copy that is too short into
    // an empty text.
    return copy.substr(std::min(copy.size(), sizeof kHeader - 1));
}

// In the refusal test `copy` holds the expected start of the error message instead of a converted
// text.
struct Case {
    const char* what;
    const char* source;
    const char* copy;
};

// A hex escape takes in every hex digit after it, so \xB0 before a 2 would read as \xB02; the
// string is closed and reopened there, and the compiler joins the parts. A character literal
// cannot be split, so 82 A0 before a 1 becomes \202\240, whose three digits end by themselves. Raw
// strings know no escapes and are closed around an ordinary string.
const Case kCases[] = {
    {"a string", u8R"(t = "編";)", R"(t = "\x95\xD2";)"},
    {"a hex digit after the escape", u8R"("ﾃﾝｷｰ2 4")", R"("\xC3\xDD\xB7\xB0" "2 4")"},
    {"a letter that is no hex digit", u8R"("かなR")", R"("\x82\xA9\x82\xC8R")"},
    {"escapes of the source kept", u8R"("\x1B[0;32m★ \x07")", R"("\x1B[0;32m\x81\x9A \x07")"},
    {"quotes inside", u8R"("\"編\"作成")", R"("\"\x95\xD2\"\x8D\xEC\x90\xAC")"},
    {"a character literal", u8R"(c = 'あ';)", R"(c = '\x82\xA0';)"},
    {"a character literal with a digit after", u8R"('あ1')", R"('\202\2401')"},
    {"encoded literals untouched", u8R"(u8"編" u"編" U"編" L"編" u8'a' L'編')",
     u8R"(u8"編" u"編" U"編" L"編" u8'a' L'編')"},
    {"a raw string", u8R"x(R"(編)" R"d(a編b)d")x", R"x(R"()" "\x95\xD2" R"()" R"d(a)d" "\x95\xD2" R"d(b)d")x"},
    {"an encoded raw string untouched", u8R"x(u8R"(編)" LR"(編)")x", u8R"x(u8R"(編)" LR"(編)")x"},
    {"comments untouched", u8"// 編 \"x\n/* 編 'y */ \"編\"", u8"// 編 \"x\n/* 編 'y */ \"\\x95\\xD2\""},
    {"digit separators start no literal", u8R"(x = 1'000; y = "編"; z = 0x1'F'; w = 1e+5'0;)",
     R"(x = 1'000; y = "\x95\xD2"; z = 0x1'F'; w = 1e+5'0;)"},
    {"a macro and an identifier before a string", u8"#define MODES \"通常\", \"\"\nX\"編\"",
     "#define MODES \"\\x92\\xCA\\x8F\\xED\", \"\"\nX\"\\x95\\xD2\""},
    {"an include", R"(#include "form/form.h")", R"(#include "form/form.h")"},
    {"a line end ends an open literal", u8"#error it's\n\"編\"", "#error it's\n\"\\x95\\xD2\""},
    {"a line splice inside a string", u8"\"a\\\n編\"", "\"a\\\n\\x95\\xD2\""},
    {"a byte order mark dropped", u8"\uFEFF\"編\"", R"("\x95\xD2")"},
};

}  // namespace

TEST(Cp932LiteralsTest, LiteralsBecomeEscapesOfTheirCp932Bytes) {
    for (const Case& c : kCases) EXPECT_EQ(converted(c.source), c.copy) << c.what;
}

TEST(Cp932LiteralsTest, EveryLineStaysWhereItWas) {
    // Line ends in a block comment, in a raw string that gets split, and behind a backslash: each
    // is reached by a different path of the converter.
    const std::string source = u8"a\n/* 編\n */ R\"(\n編\n)\" \"x\\\ny\"\n// end";
    const std::string copy = converted(source);
    EXPECT_EQ(std::count(copy.begin(), copy.end(), '\n'), std::count(source.begin(), source.end(), '\n'));
    std::string copy_with_path, error;
    // An empty source leaves just the directive, so this compares the quoting of the path alone.
    ASSERT_TRUE(cp932_literals("", "C:\\a \"b\".cpp", copy_with_path, error));
    EXPECT_EQ(copy_with_path, R"(#line 1 "C:\\a \"b\".cpp")" "\n");
}

TEST(Cp932LiteralsTest, WhatCannotBeConvertedIsRefusedWithItsLine) {
    // Line ends before the fault show that the number is counted, not fixed. In the broken UTF-8
    // case the closing quote stands where the third byte belongs.
    const Case cases[] = {
        {"a non-ASCII identifier", u8"int x;\nint 変 = 0;", "2: error: a non-ASCII character outside"},
        {"a character CP932 lacks", u8"\"a\"\n\n\"한\"", "3: error: \""},
        {"broken UTF-8", "\"\xE7\xB7\"", "1: error: a broken UTF-8 character"},
        {"a lone continuation byte", "\"\x80\"", "1: error: a byte that starts no UTF-8 character"},
        {"an escaped non-ASCII character", u8R"("\あ")", "1: error: a backslash in front"},
        {"a raw string that does not end", u8"R\"(編", "1: error: a raw string that does not end"},
    };
    for (const Case& c : cases) {
        std::string copy, error;
        EXPECT_FALSE(cp932_literals(c.source, "a.cpp", copy, error)) << c.what;
        // Only the start is compared, so the wording after it may change without breaking the
        // test.
        EXPECT_EQ(error.substr(0, std::string(c.copy).size()), c.copy) << c.what << ": " << error;
    }
}

// This file and the program's libraries were compiled from such copies: with
// any compiler, their texts are CP932 bytes and u8 texts UTF-8.
TEST(Cp932LiteralsTest, TheBuildHoldsCp932Texts) {
    // The right side is plain ASCII escapes, which the conversion leaves alone, so the two sides
    // do not depend on the same step. The last byte, 57, is in the ASCII range though it belongs
    // to a kanji.
    EXPECT_EQ(std::string("編集"), "\x95\xD2\x8F\x57");
    EXPECT_EQ(std::string("ﾃﾝｷｰ2"), "\xC3\xDD\xB7\xB0\x32");
    EXPECT_EQ(std::string(u8"編"), "\xE7\xB7\xA8");
    // These two texts come from the console code, so they show that it was converted as well, not
    // only this test.
    EXPECT_EQ(std::string(mode_indicator[EDIT_OVERWRITE]), "\x81\x9A");
    EXPECT_EQ(std::string(mode_indicator[EDIT_INSERT]), "\x81\x99");
}
