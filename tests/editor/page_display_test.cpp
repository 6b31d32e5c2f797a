#include <cstring>

#include "editor_fixture.h"

using PageDisplayTest = EditorTest;

namespace {

// Values that show every kind of field: digits, free text with double-byte
// characters and half-width katakana, and a number with its unit.
void fill_sample_values() {
    char* tabs = item_field(form_settings, 20);
    copy_into_field(tabs, 40, "8 16 24 32");
    copy_into_field(item_field(form_settings, 31), 40, "ヘルプ１.HLP");
    copy_into_field(item_field(form_settings, 34), 6, "ｹﾝｻｸ");
    set_choice(form_settings, 6, 1);
    set_choice(form_settings, 42, 6);
}

}  // namespace

TEST_F(PageDisplayTest, EachPageAsDrawnWithItsFirstItemMarked) {
    fill_sample_values();
    for (int page = 0; page < PAGE_COUNT; page++) {
        ScriptedPort screen;
        set_console_port(&screen);
        draw_page(form_settings, settings_file, page_first_item[page]);
        std::string page_bytes = screen.output();
        current_item = static_cast<int16_t>(page_first_item[page] + 1);
        mark_current_item(form_settings);
        std::string name = "page" + std::to_string(page) + ".txt";
        expect_golden(name, render_screen(screen.screen()) + "\nbytes of draw_page:\n" + render_bytes(page_bytes));
        EXPECT_EQ(screen.screen().bells(), 0);
    }
}

TEST_F(PageDisplayTest, HeaderLinesAreWrittenInTheirOrderAndAttributes) {
    draw_page(form_settings, settings_file, 2);
    const std::string& out = port.output();
    std::string head = std::string("\x1B[0;37m\x1B[2J\x1B[01;16H\x1B[0;33m") + FormTable[0].texts[0] +
                       "\x1B[02;03H\x1B[36m《" + settings_file.shown_path + "》\x1B[0;37m\x1B[02;53H" + FormTable[1].texts[0] +
                       "\x1B[03;03H入力、画面表示関係\x1B[03;00H\x1B[05;05H";
    EXPECT_EQ(out.substr(0, head.size()), head);
    std::string help = "\x1B[23;03H\x1B[0;32m [ESC]最終行へ  [→][^D] [←][^S] [↑][^E] [↓][^X][ﾘﾀｰﾝ]  移動\x1B[0;37m";
    ASSERT_GE(out.size(), help.size());
    EXPECT_EQ(out.substr(out.size() - help.size()), help);
}

TEST_F(PageDisplayTest, ChoiceCellsStandSideBySideWithTheSelectionHighlighted) {
    set_choice(form_settings, 3, 2);
    draw_page(form_settings, settings_file, 2);
    // Item 3's cells take columns 30-41, 42-49, 50-56 and 57-65.
    EXPECT_EQ(row_part(5, 30, 36), " 6点(ﾛｰﾏｼﾞ)  英数ｶﾅ  ﾛｰﾏ字  6点(ｶﾅ) ");
    EXPECT_EQ(port.screen().cell(49, 5).attribute, ATTR_NORMAL);
    for (int column = 50; column <= 56; column++)
        EXPECT_EQ(port.screen().cell(column, 5).attribute, ATTR_REVERSE | 6) << column;  // cyan
    EXPECT_EQ(port.screen().cell(57, 5).attribute, ATTR_NORMAL);

    current_item = 3;
    mark_current_item(form_settings);
    EXPECT_EQ(port.screen().column(), 50);
    EXPECT_EQ(port.screen().row(), 5);
    for (int column = 50; column <= 56; column++)
        EXPECT_EQ(port.screen().cell(column, 5).attribute, ATTR_REVERSE | 3) << column;  // yellow
    EXPECT_EQ(row_part(5, 27, 2), "★");
    EXPECT_EQ(port.screen().attribute(), ATTR_NORMAL);
}

TEST_F(PageDisplayTest, ItemFourEndsAtTheLastColumn) {
    draw_page(form_settings, settings_file, 2);
    current_item = 4;
    mark_current_item(form_settings);
    // The indicator right after item 3's last cell, the four cells to 80.
    EXPECT_EQ(row_part(5, 66, 15), "★  0  1  2  3 ");
    EXPECT_EQ(row_part(5, 65, 1), " ");
    EXPECT_EQ(port.screen().row(), 5);
}

TEST_F(PageDisplayTest, MarkingWritesTheIndicatorCellsAndPlacesTheCursor) {
    struct Case {
        int16_t item, selection;
        const char* bytes;
    };
    const Case cases[] = {
        {9, 1, "\x1B[11;27H\x1B[0;32m★ \x1B[0;37m す  る \x1B[0;37m\x1B[7;33m し な い \x1B[0;37m\x1B[11;38H"},
        {44, 0, "\x1B[08;27H\x1B[0;32m★ \x1B[0;37m\x1B[08;30H"},  // a note label: the indicator only
        {43, 0, "\x1B[08;27H\x1B[0;32m★ \x1B[0;37m [10]字 "},     // a text field: left to its editor
    };
    for (const Case& c : cases) {
        set_choice(form_settings, c.item, c.selection);
        current_item = c.item;
        port.clear_output();
        mark_current_item(form_settings);
        EXPECT_EQ(port.output(), c.bytes) << c.item;
    }
}

TEST_F(PageDisplayTest, UnmarkingErasesTheIndicatorAndRestoresTheSelectedCell) {
    struct Case {
        int16_t previous, current;
        const char* bytes;
    };
    const Case cases[] = {
        {9, 10, "\x1B[11;27H\x1B[0;37m   \x1B[7;36m す  る \x1B[0;37m し な い \x1B[0;37m"},
        {9, 9, "\x1B[11;27H\x1B[0;37m   "},   // the same item is marked again next
        {20, 21, "\x1B[20;27H\x1B[0;37m   "},  // a text field was restored by its editor
        {44, 45, "\x1B[08;27H\x1B[0;37m   "},
    };
    for (const Case& c : cases) {
        port.clear_output();
        unmark_item(form_settings, c.previous, c.current);
        EXPECT_EQ(port.output(), c.bytes) << c.previous;
    }
}

// With the marks every selected choice reads as "[choice]" in plain text, in
// the cell its blanks took; the rest of the row does not move.
TEST_F(PageDisplayTest, MarksFrameEverySelectedChoiceInItsOwnCell) {
    set_choice(form_settings, ITEM_KEY_INPUT_METHOD, 2);
    set_choice(form_settings, ITEM_DATA_FORMAT, 0);
    draw_page(form_settings, settings_file, page_first_item[0]);
    std::string row5 = row_text(5), row8 = row_text(8);
    port.reset();
    choice_marks = true;
    draw_page(form_settings, settings_file, page_first_item[0]);
    EXPECT_EQ(row_part(5, 30, 36), " 6点(ﾛｰﾏｼﾞ)  英数ｶﾅ [ﾛｰﾏ字] 6点(ｶﾅ) ");
    for (int column = 50; column <= 56; column++)
        EXPECT_EQ(port.screen().cell(column, 5).attribute, ATTR_REVERSE | 6) << column;  // still reverse cyan
    std::string marked5 = row_text(5), marked8 = row_text(8);
    ASSERT_EQ(marked5.size(), row5.size());
    ASSERT_EQ(marked8.size(), row8.size());
    for (size_t i = 0; i < row5.size(); i++) {
        if (marked5[i] == row5[i]) continue;
        EXPECT_TRUE(row5[i] == ' ' && (marked5[i] == '[' || marked5[i] == ']')) << i;
    }
    EXPECT_EQ(row_part(8, 30, 6), "[点字]");

    // The current item: the cursor on the choice's first character.
    current_item = ITEM_KEY_INPUT_METHOD;
    mark_current_item(form_settings);
    EXPECT_EQ(port.screen().column(), 51);
    EXPECT_EQ(port.screen().row(), 5);
    EXPECT_EQ(row_part(5, 50, 7), "[ﾛｰﾏ字]");
    EXPECT_EQ(port.screen().cell(51, 5).attribute, ATTR_REVERSE | 3);  // yellow
    // Left: the mark goes back to blanks, the next cell gets it.
    unmark_item(form_settings, ITEM_KEY_INPUT_METHOD, ITEM_KEY_INPUT_METHOD);
    set_choice(form_settings, ITEM_KEY_INPUT_METHOD, 1);
    mark_current_item(form_settings);
    EXPECT_EQ(row_part(5, 30, 36), " 6点(ﾛｰﾏｼﾞ) [英数ｶﾅ] ﾛｰﾏ字  6点(ｶﾅ) ");
    EXPECT_EQ(port.screen().column(), 43);
    // A note label has no choice: the cursor stays at its value column.
    current_item = ITEM_LEFT_MARGIN_NOTE;
    draw_page(form_settings, settings_file, page_first_item[2]);
    mark_current_item(form_settings);
    EXPECT_EQ(port.screen().column(), FormTable[ITEM_LEFT_MARGIN_NOTE].value_column);
}

TEST_F(PageDisplayTest, ALongShownPathIsCoveredByTheCreditLine) {
    const char* long_path = "C:\\A23456789\\B23456789\\C23456789\\D23456789\\E23456789\\F23456\\KUMO.DEF";
    std::memcpy(settings_file.shown_path, long_path, SHOWN_PATH_MAX);  // as much as is ever shown
    settings_file.shown_path[SHOWN_PATH_MAX] = '\0';
    draw_page(form_settings, settings_file, 22);
    std::string row = row_text(2);
    EXPECT_EQ(row, std::string("  《") + std::string(long_path, 48) + FormTable[1].texts[0]);
    EXPECT_EQ(port.screen().cell(5, 2).attribute, 6);  // cyan
    EXPECT_EQ(port.screen().cell(53, 2).attribute, ATTR_NORMAL);
}

// Where the indicator of an item stands and what it shows.
static std::string indicator_at(ScreenModel& screen, int column, int row) {
    const ScreenCell& cell = screen.cell(column, row);
    return std::string{static_cast<char>(cell.lead), static_cast<char>(cell.trail)};
}

TEST_F(PageDisplayTest, AModeSwitchRedrawsTheIndicatorAndPutsTheCursorBack) {
    struct Case {
        const char* keys;
        bool text_reader;
    };
    const Case cases[] = {{"\x16", false}, {"\x16", true}, {"\x1BP", false}, {"\x03P", true}};
    for (const Case& c : cases) {
        port.reset(c.keys);
        EditMode = EDIT_OVERWRITE;
        current_item = 3;
        move_cursor(44, 9);
        KeyCode got = c.text_reader ? text_key() : choice_key();
        EXPECT_EQ(got, KEY_NONE) << c.keys;
        EXPECT_EQ(EditMode, EDIT_INSERT);
        // Item 3: value column 30 on row 5, so the indicator takes 27 to 29.
        EXPECT_EQ(indicator_at(port.screen(), 27, 5), "☆");
        EXPECT_EQ(port.screen().cell(27, 5).attribute, 2);  // green
        EXPECT_EQ(port.screen().cell(29, 5).lead, ' ');
        EXPECT_EQ(port.screen().column(), 44);
        EXPECT_EQ(port.screen().row(), 9);
        EXPECT_EQ(port.screen().attribute(), ATTR_REVERSE | 3);  // the current-item highlight
        EXPECT_EQ(port.keys_left(), 0u);
    }
}

TEST_F(PageDisplayTest, AModeSwitchWritesQueriesThenTheIndicator) {
    current_item = 30;  // value column 30, row 12
    move_cursor(33, 12);
    port.type("\x16");
    port.clear_output();
    text_key();
    EXPECT_EQ(port.output(), "\x1B[6n\x1B[6n\x1B[12;27H\x1B[0;32m☆ \x1B[0;37m\x1B[12;33H\x1B[7;33m");
}

TEST_F(PageDisplayTest, SwitchingTwiceShowsOverwriteAgainAndOtherKeysDrawNothing) {
    current_item = 3;
    port.type("\x16\x16");
    EXPECT_EQ(choice_key(), KEY_NONE);
    EXPECT_EQ(choice_key(), KEY_NONE);
    EXPECT_EQ(EditMode, EDIT_OVERWRITE);
    EXPECT_EQ(indicator_at(port.screen(), 27, 5), "★");
    // Ctrl+O gives KEY_NONE as well, but switches nothing.
    port.type("\x0F" "a");
    port.clear_output();
    EXPECT_EQ(choice_key(), KEY_NONE);
    EXPECT_EQ(text_key(), 'a');
    EXPECT_EQ(port.output(), "");
}
