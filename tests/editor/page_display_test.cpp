/*
 * Draws settings pages with the editor into an emulated screen and compares the resulting cells
 * with expected text, colours and cursor places. The usual path is to put values into
 * form_settings, have the editor draw a page or mark or unmark an item, then read the screen back
 * through the port. Two later groups feed keys instead, to see how a switch between overwrite and
 * insert changes the indicator left of an item. Screen rows and columns count from 1, and expected
 * strings rely on a byte taking one column, so a double-byte character counts as two.
 */
#include <cstring>

#include "editor_fixture.h"

using PageDisplayTest = EditorTest;

namespace {

// Values that show every kind of field: digits, free text with double-byte
// characters and half-width katakana, and a number with its unit.
void fill_sample_values() {
    // The page files compared below contain these values, so a change here changes the expected
    // pages too.
    char* tabs = item_field(form_settings, ITEM_TAB_POSITIONS);
    copy_into_field(tabs, 40, "8 16 24 32");
    copy_into_field(item_field(form_settings, ITEM_HELP_FILE_1), 40, "ヘルプ１.HLP");
    copy_into_field(item_field(form_settings, ITEM_F4_GUIDE), 6, "ｹﾝｻｸ");
    set_choice(form_settings, ITEM_DATA_FORMAT, 1);
    set_choice(form_settings, ITEM_PRINTER, 6);
}

}  // namespace

// Each page gets its own port and editor, so neither leftover cells nor bells from one page can
// reach the next page's comparison. The item marked is the one after the page's first entry,
// because that entry is the title line passed to draw_page.
TEST_F(PageDisplayTest, EachPageAsDrawnWithItsFirstItemMarked) {
    fill_sample_values();
    for (int page = 0; page < PAGE_COUNT; page++) {
        ScriptedPort screen;
        Editor page_editor(screen, form_settings, settings_file);
        page_editor.draw_page(page_first_item[page]);
        page_editor.set_current_item(static_cast<int16_t>(page_first_item[page] + 1));
        page_editor.mark_current_item();
        std::string name = "page" + std::to_string(page) + ".txt";
        expect_golden(name, render_screen(screen.screen()));
        EXPECT_EQ(screen.screen().bells(), 0);
    }
}

TEST_F(PageDisplayTest, HeaderLinesStandInTheirPlacesAndAttributes) {
    editor->draw_page(ITEM_PAGE0_TITLE);
    struct Case {
        int row, column;
        std::string text;
        char attribute;  // of every cell of the text
    };
    // Attribute letters stand for one cell each: '.' is normal, 'g' green, 'c' cyan and 'y'
    // yellow. Capitals, used in later tests, are the same colours in reverse.
    const Case cases[] = {
        {1, 16, FormTable[ITEM_TITLE_LINE].texts[0], 'y'},
        {2, 3, std::string("《") + settings_file.shown_path + "》", 'c'},
        {2, 53, FormTable[ITEM_CREDIT_LINE].texts[0], '.'},
        {3, 3, "入力、画面表示関係", '.'},
        {23, 3, " [ESC]最終行へ  [→][^D] [←][^S] [↑][^E] [↓][^X][ﾘﾀｰﾝ]  移動", 'g'},
    };
    for (const Case& c : cases) {
        // The byte count serves as the column count, which holds because double-byte characters
        // take two columns and half-width katakana one.
        int width = static_cast<int>(c.text.size());
        EXPECT_EQ(row_part(c.row, c.column, width), c.text) << c.row;
        EXPECT_EQ(attributes(c.row, c.column, width), std::string(static_cast<size_t>(width), c.attribute)) << c.row;
    }
    EXPECT_EQ(port.screen().attribute(), ATTR_NORMAL);  // after the help line
}

TEST_F(PageDisplayTest, ChoiceCellsStandSideBySideWithTheSelectionHighlighted) {
    // Choices count from 0, so 2 selects the third cell, columns 50 to 56.
    set_choice(form_settings, ITEM_KEY_INPUT_METHOD, 2);
    editor->draw_page(ITEM_PAGE0_TITLE);
    // The key input method's cells take columns 30-41, 42-49, 50-56 and 57-65.
    EXPECT_EQ(row_part(5, 30, 36), " 6点(ﾛｰﾏｼﾞ)  英数ｶﾅ  ﾛｰﾏ字  6点(ｶﾅ) ");
    // Columns 49 and 57 are the neighbours' edge cells; they catch a highlight that is one column
    // too wide. Note that cell() takes the column first, while row_part() takes the row first.
    EXPECT_EQ(port.screen().cell(49, 5).attribute, ATTR_NORMAL);
    for (int column = 50; column <= 56; column++)
        EXPECT_EQ(port.screen().cell(column, 5).attribute, ATTR_REVERSE | 6) << column;  // cyan
    EXPECT_EQ(port.screen().cell(57, 5).attribute, ATTR_NORMAL);

    editor->set_current_item(ITEM_KEY_INPUT_METHOD);
    editor->mark_current_item();
    // Marking leaves the cursor on the first column of the selected cell and turns its highlight
    // from cyan to yellow. The indicator starts three columns before the value column, here 30 - 3
    // = 27.
    EXPECT_EQ(port.screen().column(), 50);
    EXPECT_EQ(port.screen().row(), 5);
    for (int column = 50; column <= 56; column++)
        EXPECT_EQ(port.screen().cell(column, 5).attribute, ATTR_REVERSE | 3) << column;  // yellow
    EXPECT_EQ(row_part(5, 27, 2), "★");
    EXPECT_EQ(port.screen().attribute(), ATTR_NORMAL);
}

// The tightest fit on the row: the indicator takes 66 to 68 and four cells of three columns take
// 69 to 80. Column 65 is the last blank of the key input method's cells, so the indicator must not
// start any earlier.
TEST_F(PageDisplayTest, ItemFourEndsAtTheLastColumn) {
    editor->draw_page(ITEM_PAGE0_TITLE);
    editor->set_current_item(ITEM_FOLLOW_LEVEL);
    editor->mark_current_item();
    // The indicator right after its last cell, the four cells to 80.
    EXPECT_EQ(row_part(5, 66, 15), "★  0  1  2  3 ");
    EXPECT_EQ(row_part(5, 65, 1), " ");
    EXPECT_EQ(port.screen().row(), 5);
}

TEST_F(PageDisplayTest, MarkingWritesTheIndicatorCellsAndPlacesTheCursor) {
    struct Case {
        int16_t item, selection;
        int row;
        const char* text;  // from column 27, the indicator's first
        const char* attributes;
        int cursor_column;
    };
    // The cursor column tells the kinds of item apart. For the choice item, cells take 30-37 and
    // 38-47, and the cursor returns to 38, the start of selection 1. For the other two it stays
    // where the text ends: 27 + 3 = 30 and 27 + 11 = 38.
    const Case cases[] = {
        {ITEM_PAGE_LINE_HANDLING, 1, 11, "★  す  る  し な い ", "ggg........YYYYYYYYYY", 38},
        {ITEM_LEFT_MARGIN_NOTE, 0, 8, "★ ", "ggg", 30},  // a note label: the indicator only
        {ITEM_LEFT_MARGIN, 0, 8, "★  [10]字 ", "ggg........", 38},  // a text field: left to its editor
    };
    for (const Case& c : cases) {
        // Setup runs again for each case because two cases share row 8 and the whole-row check
        // below expects nothing but this case's text.
        SetUp();
        set_choice(form_settings, c.item, c.selection);
        editor->set_current_item(c.item);
        // Discards the rows changed so far, so that the next call reports only what marking
        // touched.
        editor->screen().take_changed_rows();
        editor->mark_current_item();
        EXPECT_EQ(rows_in(editor->screen().take_changed_rows()), std::vector<int>{c.row}) << c.item;
        int width = static_cast<int>(std::strlen(c.attributes));
        EXPECT_EQ(row_part(c.row, 27, width), c.text) << c.item;
        EXPECT_EQ(attributes(c.row, 27, width), c.attributes) << c.item;
        // Columns 1 to 26 must be blank. Trailing blanks are dropped to match row_text, and the
        // loop cannot empty the string because each text starts with the indicator.
        std::string whole = std::string(26, ' ') + c.text;
        while (whole.back() == ' ') whole.pop_back();
        EXPECT_EQ(row_text(c.row), whole) << "nothing after it, " << c.item;
        EXPECT_EQ(port.screen().column(), c.cursor_column) << c.item;
        EXPECT_EQ(port.screen().row(), c.row) << c.item;
        EXPECT_EQ(port.screen().attribute(), ATTR_NORMAL) << c.item;
    }
}

TEST_F(PageDisplayTest, UnmarkingErasesTheIndicatorAndRestoresTheSelectedCell) {
    struct Case {
        int16_t previous, current;
        int row;
        const char* text;  // from column 27
        const char* attributes;
    };
    // Only a choice item that is really being left has its cells redrawn, with the selected one
    // back in reverse cyan. In the other cases three blanks over the indicator are enough.
    const Case cases[] = {
        {ITEM_PAGE_LINE_HANDLING, ITEM_LINE_NUMBERS, 11, "    す  る  し な い ", "...CCCCCCCC.........."},
        {ITEM_PAGE_LINE_HANDLING, ITEM_PAGE_LINE_HANDLING, 11, "   ", "..."},  // the same item is marked again next
        {ITEM_TAB_POSITIONS, ITEM_NAV_PAGE0, 20, "   ", "..."},  // a text field was restored by its editor
        {ITEM_LEFT_MARGIN_NOTE, ITEM_BRAILLE_SIDES, 8, "   ", "..."},
    };
    for (const Case& c : cases) {
        SetUp();
        // Whatever stood there before.
        move_cursor(editor->screen(), 27, static_cast<int16_t>(c.row));
        // Red filler makes both kinds of mistake visible: a cell that should have been rewritten
        // keeps its x or its colour, and a cell written too far loses its x. The filler must reach
        // past the widest case, which ends at column 47, since column 48 is checked for an x.
        set_red(editor->screen());
        console_write(editor->screen(), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
        editor->screen().take_changed_rows();
        editor->unmark_item(c.previous, c.current);
        EXPECT_EQ(rows_in(editor->screen().take_changed_rows()), std::vector<int>{c.row}) << c.previous;
        int width = static_cast<int>(std::strlen(c.attributes));
        EXPECT_EQ(row_part(c.row, 27, width), c.text) << c.previous;
        EXPECT_EQ(attributes(c.row, 27, width), c.attributes) << c.previous;
        EXPECT_EQ(row_part(c.row, 27 + width, 1), "x") << "nothing after it, " << c.previous;
        EXPECT_EQ(port.screen().attribute(), ATTR_NORMAL) << c.previous;
    }
}

// With the marks every selected choice reads as "[choice]" in plain text, in
// the cell its blanks took; the rest of the row does not move.
TEST_F(PageDisplayTest, MarksFrameEverySelectedChoiceInItsOwnCell) {
    set_choice(form_settings, ITEM_KEY_INPUT_METHOD, 2);
    set_choice(form_settings, ITEM_DATA_FORMAT, 0);
    editor->draw_page(page_first_item[0]);
    // Both rows are kept from a drawing without marks, then the port is reset and the same page
    // drawn again, so the two versions can be compared byte by byte.
    std::string row5 = row_text(5), row8 = row_text(8);
    port.reset();
    editor->set_choice_marks(true);
    editor->draw_page(page_first_item[0]);
    EXPECT_EQ(row_part(5, 30, 36), " 6点(ﾛｰﾏｼﾞ)  英数ｶﾅ [ﾛｰﾏ字] 6点(ｶﾅ) ");
    for (int column = 50; column <= 56; column++)
        EXPECT_EQ(port.screen().cell(column, 5).attribute, ATTR_REVERSE | 6) << column;  // still reverse cyan
    std::string marked5 = row_text(5), marked8 = row_text(8);
    ASSERT_EQ(marked5.size(), row5.size());
    ASSERT_EQ(marked8.size(), row8.size());
    // The only difference allowed is a blank turned into a bracket, which proves that no label or
    // neighbouring cell moved.
    for (size_t i = 0; i < row5.size(); i++) {
        if (marked5[i] == row5[i]) continue;
        EXPECT_TRUE(row5[i] == ' ' && (marked5[i] == '[' || marked5[i] == ']')) << i;
    }
    EXPECT_EQ(row_part(8, 30, 6), "[点字]");

    // The current item: told again on row 22, label and choice, the cursor
    // on the choice's first character there.
    editor->set_current_item(ITEM_KEY_INPUT_METHOD);
    editor->mark_current_item();
    // The label takes 20 columns, then come a blank and the bracket at 22, so the choice's text
    // starts at 23, where the cursor is expected. The count is one-based: selection 2 of four
    // cells reads 3/4.
    EXPECT_EQ(row_part(22, 1, 32), "ｷｰ入力方式(ﾌｫﾛｰﾚﾍﾞﾙ) [ﾛｰﾏ字] 3/4");
    EXPECT_EQ(port.screen().column(), 23);
    EXPECT_EQ(port.screen().row(), 22);
    EXPECT_EQ(row_part(5, 50, 7), "[ﾛｰﾏ字]");
    EXPECT_EQ(port.screen().cell(51, 5).attribute, ATTR_REVERSE | 3);  // yellow
    // Left: the mark goes back to blanks, the next cell gets it.
    editor->unmark_item(ITEM_KEY_INPUT_METHOD, ITEM_KEY_INPUT_METHOD);
    // The choice changes between unmarking and marking, the order used when a selection moves
    // within one item; marking then draws the cells with the new selection. The cursor stays at 23
    // because the label before it is unchanged.
    set_choice(form_settings, ITEM_KEY_INPUT_METHOD, 1);
    editor->mark_current_item();
    EXPECT_EQ(row_part(5, 30, 36), " 6点(ﾛｰﾏｼﾞ) [英数ｶﾅ] ﾛｰﾏ字  6点(ｶﾅ) ");
    EXPECT_EQ(row_part(22, 1, 33), "ｷｰ入力方式(ﾌｫﾛｰﾚﾍﾞﾙ) [英数ｶﾅ] 2/4");
    EXPECT_EQ(port.screen().column(), 23);
    // A note label has no choice: the cursor stays at its value column.
    editor->set_current_item(ITEM_LEFT_MARGIN_NOTE);
    editor->draw_page(page_first_item[2]);
    editor->mark_current_item();
    EXPECT_EQ(port.screen().column(), FormTable[ITEM_LEFT_MARGIN_NOTE].value_column);
}

TEST_F(PageDisplayTest, ALongShownPathIsCoveredByTheCreditLine) {
    const char* long_path = "C:\\A23456789\\B23456789\\C23456789\\D23456789\\E23456789\\F23456\\KUMO.DEF";
    // The literal must hold at least SHOWN_PATH_MAX bytes, as memcpy does not stop at its end, and
    // shown_path needs one more byte for the terminator.
    std::memcpy(settings_file.shown_path, long_path, SHOWN_PATH_MAX);  // as much as is ever shown
    settings_file.shown_path[SHOWN_PATH_MAX] = '\0';
    editor->draw_page(ITEM_PAGE1_TITLE);
    std::string row = row_text(2);
    // The opening bracket takes columns 3 and 4 and the path starts at 5, so 48 characters fit
    // before the credit line at 53. The rest of the path and the closing bracket are overwritten.
    EXPECT_EQ(row, std::string("  《") + std::string(long_path, 48) + FormTable[ITEM_CREDIT_LINE].texts[0]);
    EXPECT_EQ(port.screen().cell(5, 2).attribute, 6);  // cyan
    EXPECT_EQ(port.screen().cell(53, 2).attribute, ATTR_NORMAL);
}

// Where the indicator of an item stands and what it shows.
static std::string indicator_at(CellGrid& screen, int column, int row) {
    // A double-byte character keeps both its bytes in the cell of its first column, so the column
    // passed must be that one.
    const ScreenCell& cell = screen.cell(column, row);
    return std::string{static_cast<char>(cell.lead), static_cast<char>(cell.trail)};
}

TEST_F(PageDisplayTest, AModeSwitchRedrawsTheIndicatorAndPutsTheCursorBack) {
    struct Case {
        const char* keys;
        bool text_reader;
    };
    // Single keys and two-key sequences are tried, through both the choice reader and the text
    // reader. In "\x1BP" and "\x03P" the escape ends before P, which is not a hex digit.
    const Case cases[] = {{"\x16", false}, {"\x16", true}, {"\x1BP", false}, {"\x03P", true}};
    for (const Case& c : cases) {
        port.reset(c.keys);
        // Set again for each case, because the previous switch left the editor in insert mode.
        editor->set_edit_mode(EDIT_OVERWRITE);
        editor->set_current_item(ITEM_KEY_INPUT_METHOD);
        // A place away from the indicator, so the later checks show that the cursor was really put
        // back.
        move_cursor(editor->screen(), 44, 9);
        KeyCode got = c.text_reader ? editor->text_key() : editor->choice_key();
        EXPECT_EQ(got, KEY_NONE) << c.keys;
        EXPECT_EQ(editor->edit_mode(), EDIT_INSERT);
        // The key input method: value column 30 on row 5, so the indicator takes 27 to 29.
        EXPECT_EQ(indicator_at(port.screen(), 27, 5), "☆");
        EXPECT_EQ(port.screen().cell(27, 5).attribute, 2);  // green
        EXPECT_EQ(port.screen().cell(29, 5).lead, ' ');
        EXPECT_EQ(port.screen().column(), 44);
        EXPECT_EQ(port.screen().row(), 9);
        // Unlike marking, which ends in the normal attribute, a mode switch ends in the highlight.
        EXPECT_EQ(port.screen().attribute(), ATTR_REVERSE | 3);  // the current-item highlight
        EXPECT_EQ(port.keys_left(), 0u);
    }
}

TEST_F(PageDisplayTest, AModeSwitchInAFieldDrawsOnlyTheIndicator) {
    editor->set_current_item(ITEM_USER_DICTIONARY);  // value column 30, row 12
    move_cursor(editor->screen(), 33, 12);
    port.type("\x16");
    editor->screen().take_changed_rows();
    editor->text_key();
    EXPECT_EQ(rows_in(editor->screen().take_changed_rows()), std::vector<int>{12});
    // No page was drawn here, so the row holds the indicator alone; text of the field appearing on
    // it would mean the switch redrew too much.
    EXPECT_EQ(row_text(12), std::string(26, ' ') + "☆");
    EXPECT_EQ(attributes(12, 27, 3), "ggg");
    EXPECT_EQ(port.screen().column(), 33);
    EXPECT_EQ(port.screen().row(), 12);
    EXPECT_EQ(port.screen().attribute(), ATTR_REVERSE | 3);
}

TEST_F(PageDisplayTest, SwitchingTwiceShowsOverwriteAgainAndOtherKeysDrawNothing) {
    editor->set_current_item(ITEM_KEY_INPUT_METHOD);
    port.type("\x16\x16");
    // Each call consumes one switch key, so two calls lead through insert and back to overwrite,
    // shown by the filled star.
    EXPECT_EQ(editor->choice_key(), KEY_NONE);
    EXPECT_EQ(editor->choice_key(), KEY_NONE);
    EXPECT_EQ(editor->edit_mode(), EDIT_OVERWRITE);
    EXPECT_EQ(indicator_at(port.screen(), 27, 5), "★");
    // Ctrl+O gives KEY_NONE as well, but switches nothing.
    port.type("\x0F" "a");
    // Clearing here limits the final check to output from the two reads below. The typed literal
    // is split in two because 'a' is a hex digit and would otherwise join the escape before it.
    port.clear_output();
    EXPECT_EQ(editor->choice_key(), KEY_NONE);
    EXPECT_EQ(editor->text_key(), 'a');
    EXPECT_EQ(port.output(), "");
}
