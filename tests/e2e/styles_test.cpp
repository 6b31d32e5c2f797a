// The kana and braille styles of the marks in a real terminal: walking every
// item of every page, and through every question and message, row 22 is
// what a 40-cell braille display or a voice takes whole, from column 1, and
// the cursor is where a reader's window finds the line.
#include "program.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <vector>

#include "editor/editor.h"
#include "form/pages.h"
#include "items/items.h"
#include "settings/options.h"
#include "items/settings.h"
#include "settings/settings_file.h"
#include "support/settings_reading.h"

// The settings that the test reads.
static Settings style_settings;
// The settings file that the test finds and reads.
static SettingsFile style_file;

using namespace e2e;

namespace {

class Styles : public NeedsTmux {};

const std::string rich = std::string(KCFG_SOURCE_DIR) + "/tests/settings/golden/rich.def";

// A captured row (UTF-8) as characters, each with its terminal columns,
// without the blanks at its end.
struct Shown {
    wchar_t character;
    std::string text;
    int width;
};
std::vector<Shown> characters(const std::string& line) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::mbstate_t state{};
    std::vector<Shown> out;
    for (size_t i = 0; i < line.size();) {
        wchar_t wide = 0;
        size_t length = std::mbrtowc(&wide, line.data() + i, line.size() - i, &state);
        if (length == 0 || length > line.size() - i) length = 1;
        out.push_back({wide, line.substr(i, length), wcwidth(wide) > 1 ? 2 : 1});
        i += length;
    }
    while (!out.empty() && out.back().character == L' ') out.pop_back();
    return out;
}

bool is_braille(wchar_t c) { return c >= 0x2800 && c <= 0x28FF; }

// What is wrong with row 22 as `style` shows it, "" when nothing is: in
// braille every cell a braille pattern up to `value_column` (the whole line
// where it is 0), at most 40 of them; in kana at most 80 columns.
std::string fault_of(const std::string& line, const std::string& style, int value_column) {
    std::vector<Shown> shown = characters(line);
    int column = 1;
    for (const Shown& s : shown) {
        if (value_column > 0 && column >= value_column) break;
        if (style == "braille" && !is_braille(s.character)) return "not braille at column " + std::to_string(column);
        column += s.width;
    }
    const int last = value_column > 0 ? value_column - 1 : column - 1;
    if (style == "braille" && last > 40) return "more than 40 cells before the value: " + std::to_string(last);
    if (column - 1 > 80) return "more than 80 columns";
    return "";
}

// The row's text from a column on, without trailing blanks.
std::string from_column(const std::string& line, int from) {
    std::string out;
    int column = 1;
    for (const Shown& s : characters(line)) {
        if (column >= from) out += s.text;
        column += s.width;
    }
    return out;
}

// A text field's value as its editor starts with it: a number
// left-aligned, without the blanks after it.
std::string edited_value(int item) {
    std::string value(item_field(style_settings, item), static_cast<size_t>(FormTable[item].width));
    if (is_number_field(static_cast<int16_t>(item))) value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(' ') + 1);
    return to_utf8(value);
}

// Every item of every page: on a choice and a page's last row the cursor at
// column 1 of row 22 and the line whole; on a text field only braille left
// of the value, the cursor on the value's first character.
TEST_F(Styles, EveryItemIsToldWholeFromColumnOne) {
    for (const std::string style : {"braille", "kana"}) {
        Program p(read_file(rich), 80, 25, "", "--marks=" + style);
        ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係")) << style;
        style_settings = default_settings();
        read_settings_file(style_file, style_settings, p.dir.path().c_str());
        for (int page = 0; page < PAGE_COUNT; page++) {
            for (int i = page_first_item[page] + 1; i <= page_navigation_row[page]; i++) {
                const FormItem& item = FormTable[i];
                if (item.width < 0) continue;  // a note, passed over
                const std::string value = item.width > 0 ? edited_value(i) : "";
                std::string line, fault = "not shown";
                bool told = p.session->wait_for([&] {
                    std::pair<int, int> at = p.session->cursor();
                    line = p.session->line(22);
                    if (at.second != 22) return false;
                    if (item.width == 0) {
                        fault = at.first == 1 ? fault_of(line, style, 0) : "cursor at " + std::to_string(at.first);
                        return at.first == 1 && fault.empty();
                    }
                    // The cursor where the typing goes: the value's start.
                    fault = from_column(line, at.first) == value ? fault_of(line, style, at.first) : "value";
                    return fault.empty();
                });
                EXPECT_TRUE(told) << style << " item " << i << ": " << fault << ": " << line;
                p.session->keys(is_navigation_row(i) ? "Enter" : "Down");
            }
        }
        p.key("C-c");
        ASSERT_TRUE(p.ended());
        EXPECT_EQ(p.file(), read_file(rich));
    }
}

// Every question and message: the read-only notice, a new file's size out
// of range, the save prompt, the question before overwriting another
// program's change, a failed save; and the help, the cursor on its first
// line.
TEST_F(Styles, EveryQuestionAndMessageIsToldWholeFromColumnOne) {
    for (const std::string style : {"braille", "kana"}) {
        Program p(read_file(sample), 80, 25,
                  "env KCFG_MARKS=" + style + " sh -c 'chmod 0444 \"$1/KUMO.DEF\" && exec \"$0\" \"$1\"' ");
        std::string shown;
        auto told = [&](const char* what) {
            std::string fault = "not shown";
            bool ok = p.session->wait_for([&] {
                shown = p.session->line(22);
                fault = fault_of(shown, style, 0);
                return p.session->cursor() == std::make_pair(1, 22) && fault.empty() && shown.find_first_not_of(' ') == 0;
            });
            return ok ? ::testing::AssertionSuccess()
                      : ::testing::AssertionFailure() << style << " " << what << ": " << fault << ": " << shown;
        };
        EXPECT_TRUE(p.session->wait_for_text(u8"書込み禁止のファイルです")) << style;
        EXPECT_TRUE(told("the read-only notice"));
        const std::string notice = shown;
        p.key("Escape");
        ASSERT_TRUE(p.key("Enter", u8"新規ファイル桁行")) << style;
        p.session->text("0530");
        ASSERT_TRUE(p.key("Enter", u8"範囲がはずれています.")) << style;
        EXPECT_TRUE(told("the range message"));
        EXPECT_NE(shown, notice);
        p.session->text("2830");
        p.key("Enter");
        ASSERT_TRUE(p.session->wait_for([&] { return p.session->screen().find(u8"範囲がはずれています") == std::string::npos; }));

        std::filesystem::permissions(p.dir / "KUMO.DEF", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        write_file(p.dir / "KUMO.DEF", read_file(sample) + "*9\r\n");
        p.key("Escape");
        p.key("Right");
        ASSERT_TRUE(p.key("Enter", u8"作成しますか")) << style;
        EXPECT_TRUE(told("the save prompt"));
        p.key("F1");
        EXPECT_TRUE(p.session->wait_for([&] { return p.session->cursor() == std::make_pair(1, 1); })) << style;
        EXPECT_TRUE(p.session->wait_for([&] {
            for (int row = 1; row <= 25; row++)
                if (!fault_of(p.session->line(row), style, 0).empty()) return false;
            return true;
        })) << style << ": " << p.session->screen();
        p.key("F1");
        EXPECT_TRUE(told("the save prompt after the help"));
        ASSERT_TRUE(p.key("y", u8"上書きしますか")) << style;
        EXPECT_TRUE(told("the overwrite question"));
        std::filesystem::permissions(p.dir / "KUMO.DEF", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        ASSERT_TRUE(p.key("y", u8"保存できません")) << style;
        EXPECT_TRUE(told("the failed save"));
        p.key("Enter");
        p.key("C-c");
        ASSERT_TRUE(p.ended());
    }
}

// A text field: the cursor on row 22 follows typing, Left and Right, and
// the insert switch changes the mode told before the value.
TEST_F(Styles, TheCursorFollowsTheTypingOnRow22) {
    Program p(read_file(sample), 80, 25, "", "--marks=braille");
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    p.key("Escape");
    ASSERT_TRUE(p.key("Enter", u8"新規ファイル桁行"));
    std::pair<int, int> start;
    ASSERT_TRUE(p.session->wait_for([&] { return (start = p.session->cursor()).second == 22; }));
    const std::string before = from_column(p.session->line(22), start.first);
    p.key("Right");
    EXPECT_TRUE(p.session->wait_for([&] { return p.session->cursor() == std::make_pair(start.first + 1, 22); }));
    p.key("Left");
    EXPECT_TRUE(p.session->wait_for([&] { return p.session->cursor() == start; }));
    // Typed over (the same digit, so that the size stays in range): one on.
    p.session->text(before.substr(0, 1));
    EXPECT_TRUE(p.session->wait_for([&] { return p.session->cursor() == std::make_pair(start.first + 1, 22); }));
    p.key("Left");
    const std::string overwrite = p.session->line(22);
    p.key("IC");
    EXPECT_TRUE(p.session->wait_for([&] { return p.session->line(22) != overwrite; }));
    // The mode's word is another length: the value, and the cursor at its
    // start, move with it.
    std::pair<int, int> inserting;
    ASSERT_TRUE(p.session->wait_for([&] {
        inserting = p.session->cursor();
        return inserting.second == 22 && from_column(p.session->line(22), inserting.first) == before;
    })) << p.session->line(22);
    EXPECT_TRUE(fault_of(p.session->line(22), "braille", inserting.first).empty()) << p.session->line(22);
    p.key("IC");
    EXPECT_TRUE(p.session->wait_for([&] { return p.session->line(22) == overwrite && p.session->cursor() == start; }));
    p.key("C-c");
    ASSERT_TRUE(p.ended());
}

}  // namespace
