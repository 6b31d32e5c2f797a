#include <cstring>

#include "console/cell_grid.h"
#include "console_fixture.h"

using ScreenOutputTest = ConsoleTest;

TEST_F(ScreenOutputTest, MoveCursorKeepsTheCursorOnTheScreen) {
    struct Case {
        int16_t column, row;
        int want_column, want_row;
    };
    const Case cases[] = {
        {30, 5, 30, 5}, {3, 23, 3, 23}, {1, 24, 1, 24}, {80, 25, 80, 25},
        {100, 7, 80, 7}, {0, 3, 1, 3}, {-1, 4, 1, 4}, {5, 30, 5, 25},
    };
    for (const Case& c : cases) {
        move_cursor(c.column, c.row);
        EXPECT_EQ(console_screen().column(), c.want_column) << c.column << "," << c.row;
        EXPECT_EQ(console_screen().row(), c.want_row) << c.column << "," << c.row;
        EXPECT_EQ(cursor_column(), c.want_column);
        EXPECT_EQ(cursor_row(), c.want_row);
    }
}

TEST_F(ScreenOutputTest, TheCursorPastTheLastColumnIsReportedOnIt) {
    move_cursor(79, 3);
    console_write("ab");
    EXPECT_EQ(console_screen().column(), 81);
    EXPECT_EQ(cursor_column(), 80);
    EXPECT_EQ(cursor_row(), 3);
}

TEST_F(ScreenOutputTest, WriteStopsAtTheFirstZeroAndPassesHighBytes) {
    move_cursor(1, 1);
    console_write("");
    EXPECT_EQ(console_screen().column(), 1);
    console_write("ab\0cd");
    console_write("\x81\x9A\xFF\x80");
    char bytes[2 * CellGrid::COLUMNS];
    size_t n = console_screen().row_bytes(1, bytes);
    EXPECT_EQ(std::string(bytes, 6), std::string("ab\x81\x9A\xFF\x80"));
    EXPECT_EQ(std::string(bytes + 6, n - 6), std::string(CellGrid::COLUMNS - 6, ' '));
    EXPECT_EQ(console_screen().cell(3, 1).kind, CELL_LEAD_HALF);
    EXPECT_EQ(console_screen().cell(4, 1).kind, CELL_TRAIL_HALF);
    EXPECT_EQ(console_screen().column(), 7);
}

// Each writer sets the attribute the console's sequence sets, from the one in
// force, and leaves the cursor where it was.
TEST_F(ScreenOutputTest, AttributeWritersSetTheirAttributesOnly) {
    struct Case {
        void (*writer)();
        uint8_t from, to;
    };
    const Case cases[] = {
        {set_normal, ATTR_REVERSE | ATTR_YELLOW, ATTR_NORMAL},
        {set_current_highlight, ATTR_NORMAL, ATTR_REVERSE | ATTR_YELLOW},
        {set_current_highlight, ATTR_BLINK | ATTR_GREEN, ATTR_BLINK | ATTR_REVERSE | ATTR_YELLOW},
        {set_selected_highlight, ATTR_NORMAL, ATTR_REVERSE | ATTR_CYAN},
        {set_yellow, ATTR_REVERSE | ATTR_CYAN, ATTR_YELLOW},
        {set_cyan, ATTR_REVERSE | ATTR_YELLOW, ATTR_REVERSE | ATTR_CYAN},  // only the colour changes
        {set_green, ATTR_REVERSE, ATTR_GREEN},
        {set_red, ATTR_NORMAL, ATTR_RED},
    };
    for (const Case& c : cases) {
        move_cursor(10, 4);
        console_screen().set_attribute(c.from);
        c.writer();
        EXPECT_EQ(console_screen().attribute(), c.to) << int(c.from);
        EXPECT_EQ(console_screen().column(), 10);
        EXPECT_EQ(console_screen().row(), 4);
    }
}

TEST_F(ScreenOutputTest, ClearingBlanksEveryCellInTheNormalAttribute) {
    move_cursor(10, 4);
    set_current_highlight();
    console_write("xy");
    ring_bell();
    clear_screen();
    EXPECT_EQ(console_screen().attribute(), ATTR_NORMAL);
    EXPECT_EQ(console_screen().cell(10, 4).lead, ' ');
    EXPECT_EQ(console_screen().cell(10, 4).attribute, ATTR_NORMAL);
    EXPECT_EQ(console_screen().column(), 12);  // the erase moves nothing
    EXPECT_EQ(console_screen().bells(), 1);
}

TEST(ConsolePortTest, WithoutAPortOutputIsDroppedAndInputIsAtItsEnd) {
    set_console_port(nullptr);
    ASSERT_NE(console_port(), nullptr);
    console_write("nothing");
    EXPECT_EQ(read_choice_key(), KEY_BREAK);
    EXPECT_EQ(read_text_key(), KEY_BREAK);
    EXPECT_TRUE(console_port()->input_closed());
}
