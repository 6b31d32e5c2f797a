// The settings' CP932 texts in the locale's encoding.  The test program does
// not call setlocale: its locale is C, which the program takes for UTF-8.
#include <gtest/gtest.h>

#include "app/locale_text.h"

#include <cstring>
#include <random>
#include <string>

namespace {

// What --check shows of a line: its control bytes as "?", then converted
// as every other text is.
std::string as_check_shows(const std::string& line) {
    std::string shown = line;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    std::string out(shown.size() * 4 + 1, '\0');
    cp932_to_locale(shown.c_str(), &out[0], out.size());
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string line_to_locale(const std::string& line, bool shift_jis) {
    std::string out(line.size() * 4 + 3, '\0');
    out.resize(LineToLocale(shift_jis).convert(line.data(), line.size(), &out[0]));
    return out;
}

}  // namespace

// The line converter of --check gives what the text converter gives, for
// lines of any bytes: runs of ASCII, double-byte characters whole and cut,
// the bytes CP932 leaves empty and control bytes between them.
TEST(LocaleTextTest, ALineOfAnyBytesAsEveryTextIsShown) {
    const std::string pieces[] = {"abcdefgh", "A", " ", "\x1B", "\t", std::string(1, '\0'), "\x7F",
                                  "\x82\xA0", "\x95\xD2", "\x81", "\xED\x40", "\xC3", "\x80", "\xA0",
                                  "\xFD", "\xFF", "\x85\x40", "\x81\x0A", "\x81\x7F"};
    std::mt19937 random(15);
    for (int round = 0; round < 3000; round++) {
        std::string line;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; i++) line += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        ASSERT_EQ(line_to_locale(line, false), as_check_shows(line)) << "round " << round;
        std::string bytes = line;
        for (char& c : bytes)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        ASSERT_EQ(line_to_locale(line, true), bytes) << "round " << round;
    }
}

TEST(LocaleTextTest, SomeLinesAsUtf8) {
    const struct {
        const char* line;
        const char* shown;
    } kCases[] = {
        {"0     \x95\xD2\x8F\x57.dic", u8"0     編集.dic"},
        {"\xC3\xDD\xB7\xB0 long enough for a word", u8"ﾃﾝｷｰ long enough for a word"},
        {"a\x1B[2Jb", "a?[2Jb"},
        {"\x82", "?"},
        {"\x80\xA0\xFD", "???"},
    };
    for (const auto& c : kCases) EXPECT_EQ(line_to_locale(c.line, false), c.shown) << c.shown;
}

// A value in the encoding given, whatever the locale: Shift-JIS bytes as they
// are, UTF-8 through the codec; in Shift-JIS, plain UTF-8 is refused, as it
// would be saved as other characters.
TEST(LocaleTextTest, TextInTheEncodingGiven) {
    const struct {
        bool shift_jis;
        const char* in;
        LocaleTextResult result;
        const char* cp932;
    } kCases[] = {
        {false, u8"辞書.dic", LOCALE_TEXT_OK, "\x8E\xAB\x8F\x91.dic"},
        {false, "\x8E\xAB\x8F\x91.dic", LOCALE_TEXT_INVALID, ""},
        {false, u8"€", LOCALE_TEXT_NO_CP932, ""},
        {true, "\x8E\xAB\x8F\x91.dic", LOCALE_TEXT_OK, "\x8E\xAB\x8F\x91.dic"},
        {true, "\xCD\xD9\xCC\xDF", LOCALE_TEXT_OK, "\xCD\xD9\xCC\xDF"},
        {true, u8"辞書.dic", LOCALE_TEXT_UTF8, ""},
        {true, "help.hlp", LOCALE_TEXT_OK, "help.hlp"},
        {true, "\xE8\xBE", LOCALE_TEXT_OK, "\xE8\xBE"},  // a UTF-8 character cut: a CP932 one whole
    };
    for (const auto& c : kCases) {
        char out[64] = "";
        const char* bad = nullptr;
        size_t bad_length = 0;
        EXPECT_EQ(text_to_cp932(c.shift_jis, c.in, out, sizeof out, &bad, &bad_length), c.result) << c.in;
        if (c.result == LOCALE_TEXT_OK) {
            EXPECT_STREQ(out, c.cp932) << c.in;
        }
    }
}

// The test program's locale is C, whose character set is ASCII: taken, as
// UTF-8.
TEST(LocaleTextTest, TheCLocaleIsUsable) { EXPECT_EQ(unusable_locale_codeset(), nullptr); }
