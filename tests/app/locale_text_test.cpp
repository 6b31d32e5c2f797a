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
