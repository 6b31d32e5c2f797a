// The read report: every line that reading ignores or changes is heard of,
// with its number and why; the lines that are read as they stand are not.
#include "settings_fixture.h"

#include "settings/read_report.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Heard {
    long line;
    ReadNote note;
    bool operator==(const Heard& o) const { return line == o.line && note == o.note; }
};

std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << "line " << h.line << ": " << read_note_text(h.note);
}

void listen(void* context, long line, ReadNote note, const char*, size_t) {
    static_cast<std::vector<Heard>*>(context)->push_back({line, note});
}

class ReadReportTest : public FreshForm {
protected:
    std::vector<Heard> read(const std::string& text) {
        std::vector<Heard> heard;
        form_settings = default_settings();
        letters_read = default_option_state;
        ReadListener listener(listen, &heard);
        read_settings_text(form_settings, text.data(), text.size(), &listener);
        return heard;
    }
};

TEST_F(ReadReportTest, EachKindOfIgnoredOrChangedLine) {
    const std::string long_text(300, '8');
    const struct {
        std::string text;
        std::vector<Heard> heard;
    } cases[] = {
        // Lines that are read as they stand, or that mean nothing, say nothing.
        {"*0\r\n/DD\r\n\r\n*1\r\n3 16\r\n", {}},
        {"*3\r\n5  2 : copies\r\n", {}},
        {"note\r\n*0\r\n", {{1, READ_BEFORE_FIRST_SECTION}}},
        {"*0\r\n   \r\n", {{2, READ_BLANKS_ONLY}}},
        {"*7 unknown\r\n0 99\r\n*1\r\n0 13\r\n", {{1, READ_UNKNOWN_SECTION}, {2, READ_IN_UNKNOWN_SECTION}}},
        {"*\r\nA\r\n", {{1, READ_UNKNOWN_SECTION}, {2, READ_IN_UNKNOWN_SECTION}}},
        {"*1\r\n;; comment\r\n", {{2, READ_NOT_FOR_SECTION}}},
        {"*3\r\n   4:NABCC\r\n", {{2, READ_NOT_FOR_SECTION}}},
        {"*1\r\n9 13\r\n", {{2, READ_NO_SUCH_COLOR_AREA}}},
        {"*1\r\n0\r\n", {{2, READ_NO_VALUE}}},
        {"*1\r\n0 xy\r\n", {{2, READ_NO_VALUE}}},
        {"*1\r\n0 47\r\n", {{2, READ_VALUE_OUT_OF_RANGE}}},
        {"*3\r\n9 1\r\n", {{2, READ_NO_SUCH_PRINT_OPTION}}},
        {"*3\r\n5 0\r\n", {{2, READ_VALUE_OUT_OF_RANGE}}},
        {"*3\r\n3 100\r\n", {{2, READ_VALUE_OUT_OF_RANGE}}},
        {"*4\r\nF6 \"x\" never\r\n", {{2, READ_NO_SUCH_FUNCTION_KEY}}},
        {"*4\r\nF4\r\n", {{2, READ_NO_VALUE}}},
        {"*4\r\nF4 \"\"\r\n", {{2, READ_NO_VALUE}}},
        {"*4\r\nF4 \"guide text\" cmd\r\n", {{2, READ_TEXT_CUT}}},
        {"*4\r\nF4 \"ab\" " + std::string(41, 'c') + "\r\n", {{2, READ_TEXT_CUT}}},
        {"*5\r\n4 x.hlp\r\n", {{2, READ_NO_SUCH_HELP_FILE}}},
        {"*5\r\n1 \"\"\r\n", {{2, READ_NO_VALUE}}},
        {"*5\r\n1 \"help one.hlp\"\r\n", {{2, READ_NAME_ENDS_AT_BLANK}}},
        {"*5\r\n1 \"help.hlp\"\r\n", {}},
        {"*5\r\n2 help2.hlp\x1A ignored\r\n", {{2, READ_LINE_ENDS_EARLY}}},
        {"*2\r\n8 16\x1B"
         "24\r\n",
         {{2, READ_CONTROL_BYTE}}},
        {"*2\r\n" + std::string(41, '8') + "\r\n", {{2, READ_TEXT_CUT}}},
        // Blanks past the field's end are no loss.
        {"*2\r\n" + std::string(40, '8') + "   \r\n", {}},
        {"*2\r\n" + long_text + "\r\n", {{2, READ_LONG_LINE}, {2, READ_TEXT_CUT}}},
        {"*0\r\n/'" + std::string(70, 'q') + "'\r\n", {{2, READ_QUOTED_TEXT_CUT}}},
        {"*0\r\n/'" + std::string(64, 'q') + "'\r\n", {}},
        {"*0\r\n/N0530\r\n", {{2, READ_PAGE_SIZE_REFUSED}}},
        {"*0\r\n/.150\r\n", {{2, READ_OPTION_VALUE_OUT_OF_RANGE}}},
        {"*0\r\n/[Z\r\n", {{2, READ_DRIVE_OUT_OF_RANGE}}},
        {"*0\r\n/DN\r\n", {{2, READ_LETTER_WITHOUT_VALUE}}},
        {"*0\r\n/N3222D\r\n", {}},
        // The blanks that the file puts before the tab positions are no loss; a tab is.
        {"*2\r\n    8 16\r\n", {}},
        {"*2\r\n\t8 16\r\n", {{2, READ_LEADING_TAB}}},
        {"*2\r\n  \t 8 16\r\n", {{2, READ_LEADING_TAB}}},
        // Every letter of an option line is heard of, wherever it stands,
        // and the lines of section 0 keep their numbers.
        {"*0\r\n/[Z[B\r\n", {{2, READ_DRIVE_OUT_OF_RANGE}}},
        {"*0\r\n/D\r\n\r\n/.150 N0530 " + std::string(70, 'D') + "\r\n",
         {{4, READ_OPTION_VALUE_OUT_OF_RANGE}, {4, READ_PAGE_SIZE_REFUSED}}},
        {"*0\r\n/" + std::string(300, 'D') + "\r\n", {{2, READ_LONG_LINE}}},
        // Lines end at LF alone too, and the last needs no line end.
        {"*0\nx\n*9", {{3, READ_UNKNOWN_SECTION}}},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.text), c.heard) << c.text;
}

// A '.' reads the beep column from the byte after it; with no digits there
// (the line's end, a blank, a letter, a sign alone) the column is 0, and
// the check says so.
TEST_F(ReadReportTest, ADotWithoutDigitsSetsTheBeepColumnTo0) {
    const struct {
        const char* line;
        const char* column;  // item 68 as the form shows it
        bool told;
    } cases[] = {
        {"/.5", " 5", false},    {"/. 7", " 7", false}, {"/.5.7", " 7", false},
        {"/.5.", " 0", true},    {"/.5. ", " 0", true}, {"/.5.D", " 0", true},
        {"/.5 .", " 0", true},   {"/.5.-", " 0", true}, {"/.", " 0", true},
        {"/.5.100", " 5", false},  // a column the field cannot hold is not taken
    };
    for (const auto& c : cases) {
        std::vector<Heard> heard = read(std::string("*0\r\n") + c.line + "\r\n");
        EXPECT_EQ(field(ITEM_CURSOR_BEEP_COLUMN), c.column) << c.line;
        EXPECT_EQ(std::count(heard.begin(), heard.end(), Heard{2, READ_DOT_WITHOUT_DIGITS}), c.told ? 1 : 0)
            << c.line;
    }
}

// Each line that gives a setting of sections 1 to 5 is named with it, the
// same setting by the same number: two lines for one setting, two numbers
// alike.
TEST_F(ReadReportTest, TheSettingsEachLineGives) {
    std::vector<std::pair<long, int>> given;
    ReadListener listener(nullptr, &given, [](void* context, long line, int setting, const char*, size_t) {
        static_cast<std::vector<std::pair<long, int>>*>(context)->emplace_back(line, setting);
    });
    const std::string text = "*1\r\n0 02\r\n9 02\r\n*3\r\n5 3\r\n5 4\r\n*4\r\nF4 \"a\" cmd\r\nF5 \"b\"\r\n"
                             "*5\r\n1 a.hlp\r\n*2\r\n8\r\n*0\r\n/DD\r\n";
    form_settings = default_settings();
    read_settings_text(form_settings, text.data(), text.size(), &listener);
    std::vector<long> lines;
    for (const auto& g : given) lines.push_back(g.first);
    // Not the colour line of no area, nor the option line; F4 gives two.
    EXPECT_EQ(lines, (std::vector<long>{2, 5, 6, 8, 8, 9, 11, 13}));
    ASSERT_EQ(given.size(), 8u);
    EXPECT_EQ(given[1].second, given[2].second);  // print option 5 twice
    std::vector<int> settings;
    for (const auto& g : given) settings.push_back(g.second);
    std::sort(settings.begin(), settings.end());
    EXPECT_EQ(std::unique(settings.begin(), settings.end()) - settings.begin(), 7);
}

TEST_F(ReadReportTest, ALineOfMoreThan1013BytesIsSplitAndNumberedOnce) {
    // The tab line's first 1,013 bytes are one piece; the rest is read as
    // another tab line, which still counts as line 2.
    std::string text = "*2\r\n" + std::string(1013, '1') + "2345\r\n*0\r\n/D\r\n";
    std::vector<Heard> heard = read(text);
    std::vector<Heard> expected = {{2, READ_LINE_SPLIT}, {2, READ_LONG_LINE}, {2, READ_TEXT_CUT}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(field(ITEM_TAB_POSITIONS).substr(0, 4), "2345");
}

// A report changes nothing that is read: the option lines give the same
// form while one listens as without it.
TEST_F(ReadReportTest, ListeningLeavesTheSameForm) {
    std::mt19937 random(20261224);
    const std::string letters = "ABCDEFGIJKLNOPQRSTVWXYZabcdjklnqrv!#%(,.:=@[]{_'0123456789 \xB1\xB3\xCA";
    for (int run = 0; run < 200; run++) {
        std::string text = "*0\r\n";
        for (int line = 0; line < 3; line++) {
            text += '/';
            for (size_t i = random() % 120; i > 0; i--) text += letters[random() % letters.size()];
            text += "\r\n";
        }
        text += "*1\r\n3 16\r\n";
        form_settings = default_settings();
        letters_read = default_option_state;
        read_settings_text(form_settings, text.data(), text.size());
        char quiet[SETTINGS_TEXT_MAX];
        const std::string without(quiet, format_settings_file(form_settings, quiet));
        read(text);
        char heard[SETTINGS_TEXT_MAX];
        ASSERT_EQ(std::string(heard, format_settings_file(form_settings, heard)), without) << text;
    }
}

TEST_F(ReadReportTest, TheReportSeesTheLineAsRead) {
    std::string seen;
    auto keep = [](void* context, long, ReadNote, const char* text, size_t length) {
        static_cast<std::string*>(context)->assign(text, length);
    };
    form_settings = default_settings();
    letters_read = default_option_state;
    ReadListener listener(keep, &seen);
    std::string text = "*1\r\n;; a comment\r\n";
    read_settings_text(form_settings, text.data(), text.size(), &listener);
    EXPECT_EQ(seen, ";; a comment\r\n");
}


// What a listener heard, for the test of two reads at once: each line's
// number, note and bytes; a second read is begun from within the first's
// report when `inner` is set.
struct Said {
    long line;
    ReadNote note;
    std::string text;
    bool operator==(const Said& o) const { return line == o.line && note == o.note && text == o.text; }
};
struct Listening {
    std::vector<Said> said;
    Listening* inner = nullptr;
};

void hear(void* context, long line, ReadNote note, const char* text, size_t length) {
    Listening& l = *static_cast<Listening*>(context);
    l.said.push_back({line, note, std::string(text, length)});
    if (Listening* inner = l.inner) {
        l.inner = nullptr;
        const std::string other = "*3\r\n5 2\r\n9 1\r\n";
        Settings elsewhere = default_settings();
        ReadListener listener(hear, inner);
        read_settings_text(elsewhere, other.data(), other.size(), &listener);
    }
}

// Each read has its listener and its line of its own: a read begun while
// another one reports (a second file read meanwhile) hears only of its own
// lines, and the first goes on with its own.
TEST_F(ReadReportTest, TwoReadsAtOnceHearOnlyTheirOwnLines) {
    Listening inner, outer;
    outer.inner = &inner;
    form_settings = default_settings();
    const std::string text = "*1\r\n9 13\r\n0 13\r\n0 47\r\n";
    ReadListener listener(hear, &outer);
    read_settings_text(form_settings, text.data(), text.size(), &listener);
    const std::vector<Said> outer_said = {{2, READ_NO_SUCH_COLOR_AREA, "9 13\r\n"},
                                          {4, READ_VALUE_OUT_OF_RANGE, "0 47\r\n"}};
    EXPECT_EQ(outer.said, outer_said);
    const std::vector<Said> inner_said = {{3, READ_NO_SUCH_PRINT_OPTION, "9 1\r\n"}};
    EXPECT_EQ(inner.said, inner_said);
}

}  // namespace
