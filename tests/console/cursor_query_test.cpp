#include <string>

#include "console_fixture.h"

using CursorQueryTest = ConsoleTest;

TEST_F(CursorQueryTest, AnsweredQueriesGiveTheCursorPosition) {
    struct Case {
        int16_t column, row;
    };
    const Case cases[] = {{9, 5}, {40, 12}, {1, 1}, {80, 25}, {3, 23}};
    for (const Case& c : cases) {
        move_cursor(c.column, c.row);
        EXPECT_EQ(query_cursor_column(), c.column);
        EXPECT_EQ(query_cursor_row(), c.row);
    }
}

TEST_F(CursorQueryTest, EachQuerySendsTheRequestAndFlushesBeforeWaiting) {
    int flushes = port.flush_count();
    query_cursor_column();
    query_cursor_row();
    EXPECT_EQ(port.output(), "\x1B[6n\x1B[6n");
    EXPECT_EQ(port.flush_count(), flushes + 2);
}

TEST_F(CursorQueryTest, RepliesAreParsedAsTheConsoleSendsThem) {
    // A console that does not answer: the script is the reply.  Each query
    // reads up to an "R" or 8 bytes.
    struct Case {
        const char* column_reply;
        const char* row_reply;
        int16_t column, row;
    };
    const Case cases[] = {
        {"\x1B[5;9R", "\x1B[5;9R", 9, 5},
        {"\x1B[12;40R", "\x1B[12;40R", 40, 12},
        {"\x1B[5; 7R", "\x1B[5;R", 7, 5},     // blanks before the number are skipped
        {"\x1B[5;R", "\x1B[R", 0, 0},         // no digits give 0
        {"\x1B[12R", "R", 1, 1},              // nothing to read: the home position
        {"1;345678", "12345678", 32767, 34},  // 8 bytes and no R; kept in range
        {"\x1B[2;-3R", "\x1B[-3;4R", -3, -3},
    };
    for (const Case& c : cases) {
        ScriptedPort silent;
        silent.set_answers_reports(false);
        silent.type(std::string(c.column_reply) + c.row_reply + "k");
        set_console_port(&silent);
        EXPECT_EQ(query_cursor_column(), c.column) << ::testing::PrintToString(c.column_reply);
        EXPECT_EQ(query_cursor_row(), c.row) << ::testing::PrintToString(c.row_reply);
        EXPECT_EQ(read_text_key(), 'k');  // nothing after the reply is lost
    }
}

TEST_F(CursorQueryTest, AShortReplyIsNotReadPastItsEnd) {
    ScriptedPort silent;
    silent.set_answers_reports(false);
    // The first reply leaves ";40" in the buffer; the second must not see it.
    silent.type("\x1B[12;40R\x1B[1R\x1B[12;40RR");
    set_console_port(&silent);
    EXPECT_EQ(query_cursor_column(), 40);
    EXPECT_EQ(query_cursor_column(), 1);
    EXPECT_EQ(query_cursor_row(), 12);
    EXPECT_EQ(query_cursor_row(), 1);
}

TEST_F(CursorQueryTest, KeysTypedAheadSurviveAQuery) {
    port.type("ab\x1B" "D\r");
    move_cursor(12, 7);
    EXPECT_EQ(query_cursor_column(), 12);
    EXPECT_EQ(query_cursor_row(), 7);
    EXPECT_EQ(read_text_key(), 'a');
    EXPECT_EQ(read_text_key(), 'b');
    EXPECT_EQ(read_text_key(), KEY_DELETE);
    EXPECT_EQ(read_text_key(), KEY_ENTER);
    EXPECT_FALSE(port.input_closed());
}

TEST_F(CursorQueryTest, AQueryAtTheEndOfInputEnds) {
    ScriptedPort silent;
    silent.set_answers_reports(false);
    set_console_port(&silent);
    EXPECT_EQ(query_cursor_column(), 1);
    EXPECT_EQ(query_cursor_row(), 0);  // eight break bytes hold no digit
    EXPECT_TRUE(silent.input_closed());
}
