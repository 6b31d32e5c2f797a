/*
 * Drives the functions that draw on a CellGrid and reads the outcome back from the grid itself:
 * its cursor, its attribute in force, its cells and its bell count. The ScreenOutputTest cases
 * share the fixture's screen within a test, so each one places the cursor or sets the attribute it
 * starts from before it draws. The last test calls the grid's own methods on a new grid for each
 * case, and has to take the row marks left by its setup before the write it measures.
 */
#include <cstring>

#include "console/cell_grid.h"
#include "console_fixture.h"
#include "support/cell_rows.h"

using ScreenOutputTest = ConsoleTest;

TEST_F(ScreenOutputTest, MoveCursorKeepsTheCursorOnTheScreen) {
    struct Case {
        int16_t column, row;
        int want_column, want_row;
    };
    // Positions count from 1. A column outside 1 to 80 goes to the nearer edge, so 100 gives 80
    // and both 0 and -1 give 1; row 30 gives 25. The other coordinate is kept.
    const Case cases[] = {
        {30, 5, 30, 5}, {3, 23, 3, 23}, {1, 24, 1, 24}, {80, 25, 80, 25},
        {100, 7, 80, 7}, {0, 3, 1, 3}, {-1, 4, 1, 4}, {5, 30, 5, 25},
    };
    for (const Case& c : cases) {
        move_cursor(screen, c.column, c.row);
        EXPECT_EQ(screen.column(), c.want_column) << c.column << "," << c.row;
        EXPECT_EQ(screen.row(), c.want_row) << c.column << "," << c.row;
        EXPECT_EQ(cursor_column(screen), c.want_column);
        EXPECT_EQ(cursor_row(screen), c.want_row);
    }
}

TEST_F(ScreenOutputTest, TheCursorPastTheLastColumnIsReportedOnIt) {
    move_cursor(screen, 79, 3);
    // Two characters from column 79 fill 79 and 80, which leaves the grid's own column at 81, one
    // past the edge. cursor_column holds its answer to 80, and the row does not wrap to 4.
    console_write(screen, "ab");
    EXPECT_EQ(screen.column(), 81);
    EXPECT_EQ(cursor_column(screen), 80);
    EXPECT_EQ(cursor_row(screen), 3);
}

TEST_F(ScreenOutputTest, WriteStopsAtTheFirstZeroAndPassesHighBytes) {
    move_cursor(screen, 1, 1);
    console_write(screen, "");
    EXPECT_EQ(screen.column(), 1);
    // Only "ab" is written, as the zero ends the string. The four high bytes then follow in
    // columns 3 to 6, which puts the cursor at 7.
    console_write(screen, "ab\0cd");
    console_write(screen, "\x81\x9A\xFF\x80");
    char bytes[2 * CellGrid::COLUMNS];
    size_t n = row_bytes(screen, 1, bytes);
    EXPECT_EQ(std::string(bytes, 6), std::string("ab\x81\x9A\xFF\x80"));
    EXPECT_EQ(std::string(bytes + 6, n - 6), std::string(CellGrid::COLUMNS - 6, ' '));
    EXPECT_EQ(screen.cell(3, 1).kind, CELL_LEAD_HALF);
    EXPECT_EQ(screen.cell(4, 1).kind, CELL_TRAIL_HALF);
    EXPECT_EQ(screen.column(), 7);
}

// Each writer sets the attribute the console's sequence sets, from the one in
// force, and leaves the cursor where it was.
TEST_F(ScreenOutputTest, AttributeWritersSetTheirAttributesOnly) {
    struct Case {
        void (*writer)(CellGrid&);
        uint8_t from, to;
    };
    // A highlight replaces the colour, adds reverse and keeps blink: blinking green becomes
    // blinking reverse yellow. Plain yellow and green drop a reverse in force, while cyan keeps
    // it.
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
        move_cursor(screen, 10, 4);
        screen.set_attribute(c.from);
        c.writer(screen);
        EXPECT_EQ(screen.attribute(), c.to) << int(c.from);
        EXPECT_EQ(screen.column(), 10);
        EXPECT_EQ(screen.row(), 4);
    }
}

TEST_F(ScreenOutputTest, ClearingBlanksEveryCellInTheNormalAttribute) {
    move_cursor(screen, 10, 4);
    set_current_highlight(screen);
    console_write(screen, "xy");
    // Rung before the clear, so the count of 1 below also shows that erasing leaves the bell count
    // alone.
    ring_bell(screen);
    clear_screen(screen);
    EXPECT_EQ(screen.attribute(), ATTR_NORMAL);
    EXPECT_EQ(screen.cell(10, 4).lead, ' ');
    EXPECT_EQ(screen.cell(10, 4).attribute, ATTR_NORMAL);
    EXPECT_EQ(screen.column(), 12);  // the erase moves nothing
    EXPECT_EQ(screen.bells(), 1);
}

// A row is marked for the next paint only where a cell comes to hold
// something else: the editor draws a whole item again where one thing in it
// changed, and a key that changes nothing is painted as nothing.
TEST(CellGridRows, MarkedOnlyWhereACellChanges) {
    struct Case {
        const char* what;
        void (*write)(CellGrid&);
        uint32_t rows;
    };
    // The setup puts a in column 3, b in 4, a blank in 5 and the double-byte character in 6 and 7.
    // Row 5 is bit 4 of the mask, hence 1u << 4.
    const Case cases[] = {
        {"the same text again", [](CellGrid& g) { g.move_to(3, 5); g.put_text("ab \x82\xa0"); }, 0},
        {"one character other", [](CellGrid& g) { g.move_to(3, 5); g.put_text("aX \x82\xa0"); }, 1u << 4},
        {"the same text in another attribute",
         [](CellGrid& g) { g.move_to(3, 5); g.set_attribute(ATTR_NORMAL | ATTR_REVERSE); g.put_text("ab"); }, 1u << 4},
        {"the same character byte by byte", [](CellGrid& g) { g.move_to(6, 5); g.put_byte(0x82); g.put_byte(0xa0); }, 0},
        {"over half a double-byte character", [](CellGrid& g) { g.move_to(7, 5); g.put_byte('x'); }, 1u << 4},
        {"blanks erased", [](CellGrid& g) { g.move_to(1, 9); g.erase_line_end(); g.move_to(8, 5); g.erase_line_end(); }, 0},
        {"text erased", [](CellGrid& g) { g.move_to(4, 5); g.erase_line_end(); }, 1u << 4},
        {"every row erased, one with text", [](CellGrid& g) { g.erase_screen(); }, 1u << 4},
        {"a new screen", [](CellGrid& g) { g.reset(); }, CellGrid::ALL_ROWS},
    };
    for (const Case& c : cases) {
        CellGrid grid;
        grid.move_to(3, 5);
        grid.put_text("ab \x82\xa0");
        // Taking the marks also clears them; otherwise row 5, marked by the setup text, would show
        // up in the cases that expect 0.
        grid.take_changed_rows();
        c.write(grid);
        EXPECT_EQ(grid.take_changed_rows(), c.rows) << c.what;
    }
}
