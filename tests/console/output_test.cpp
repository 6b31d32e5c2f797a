#include <cstring>

#include "console_fixture.h"

using ScreenOutputTest = ConsoleTest;

TEST_F(ScreenOutputTest, MoveCursorPutsRowFirstWithTwoDigitsAtLeast) {
    struct Case {
        int16_t column, row;
        const char* bytes;
    };
    const Case cases[] = {
        {30, 5, "\x1B[05;30H"}, {3, 23, "\x1B[23;03H"}, {1, 24, "\x1B[24;01H"},
        {80, 25, "\x1B[25;80H"}, {100, 7, "\x1B[07;100H"},
    };
    for (const Case& c : cases) {
        port.clear_output();
        move_cursor(c.column, c.row);
        EXPECT_EQ(port.output(), c.bytes) << c.column << "," << c.row;
        EXPECT_EQ(port.screen().column(), c.column > 80 ? 80 : c.column);
        EXPECT_EQ(port.screen().row(), c.row);
    }
}

TEST_F(ScreenOutputTest, MoveCursorComposesInThePrintBuffer) {
    std::strcpy(print_buffer, "not yet written");
    move_cursor(3, 2);
    EXPECT_STREQ(print_buffer, "\x1B[02;03H");
}

TEST_F(ScreenOutputTest, WriteStopsAtTheFirstZeroAndPassesHighBytes) {
    console_write("");
    EXPECT_EQ(port.output(), "");
    console_write("ab\0cd");
    console_write("\x81\x9A\xFF\x80");
    EXPECT_EQ(port.output(), std::string("ab\x81\x9A\xFF\x80"));
}

TEST_F(ScreenOutputTest, AttributeWritersSendTheirSequencesOnly) {
    struct Case {
        void (*writer)();
        const char* bytes;
    };
    const Case cases[] = {
        {clear_screen, "\x1B[0;37m\x1B[2J"},
        {set_normal, "\x1B[0;37m"},
        {set_current_highlight, "\x1B[7;33m"},
        {set_selected_highlight, "\x1B[7;36m"},
    };
    for (const Case& c : cases) {
        move_cursor(10, 4);
        port.clear_output();
        c.writer();
        EXPECT_EQ(port.output(), c.bytes);
        EXPECT_EQ(port.screen().column(), 10);
    }
}

TEST(ConsolePortTest, WithoutAPortOutputIsDroppedAndInputIsAtItsEnd) {
    set_console_port(nullptr);
    ASSERT_NE(console_port(), nullptr);
    console_write("nothing");
    EXPECT_EQ(read_choice_key(), KEY_BREAK);
    EXPECT_EQ(read_text_key(), KEY_BREAK);
    EXPECT_TRUE(console_port()->input_closed());
}
