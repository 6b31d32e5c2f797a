#include <cstring>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "support/cell_rows.h"

namespace {

constexpr int START_COLUMN = 10;
constexpr int START_ROW = 7;

struct LineCase {
    const char* what;
    int16_t mode;
    TextFieldType type;
    std::string text;
    std::vector<std::string> keys;  // bursts
    std::string result;
    KeyCode key;
    int pos;  // where the cursor stood when the last key was read
};

const int16_t OVR = EDIT_OVERWRITE;
const int16_t INS = EDIT_INSERT;

// Ctrl+D right, Ctrl+S left, Ctrl+H backspace.
const LineCase line_cases[] = {
    // double-byte characters typed in both modes
    {"insert a double-byte character", INS, TEXT_FREE, "AB  ", {"漢\r"}, "漢AB", KEY_ENTER, 2},
    {"overwrite a letter with one", OVR, TEXT_FREE, "AB  ", {"漢\r"}, "漢B ", KEY_ENTER, 2},
    {"overwrite a katakana with one", OVR, TEXT_FREE, "ｱB  ", {"漢\r"}, "漢B ", KEY_ENTER, 2},
    {"overwrite a double-byte character with one", OVR, TEXT_FREE, "漢AB", {"字\r"}, "字AB", KEY_ENTER, 2},
    {"overwrite a double-byte character with a letter", OVR, TEXT_FREE, "漢AB", {"x\r"}, "xAB ", KEY_ENTER, 1},
    {"overwrite the last double-byte character", OVR, TEXT_FREE, "ab漢", {"\x04\x04x\r"}, "abx ", KEY_ENTER, 3},
    {"a double-byte character on the last byte is dropped", OVR, TEXT_FREE, "ABCD", {"\x04\x04\x04漢\r"}, "ABCD", KEY_ENTER, 3},
    {"the last double-byte character fits", INS, TEXT_FREE, "ABCD", {"\x04\x04漢\r"}, "AB漢", KEY_ENTER, 2},
    // nothing is cut in half at the end
    {"insert pushes half a character out", INS, TEXT_FREE, "AB漢", {"x\r"}, "xAB ", KEY_ENTER, 1},
    {"insert of two pushes half a character out", INS, TEXT_FREE, "A漢B", {"字\r"}, "字A ", KEY_ENTER, 2},
    {"a trail byte with a lead byte's value stays", INS, TEXT_FREE, "メab", {"漢\r"}, "漢メ", KEY_ENTER, 2},
    // deleting
    {"backspace after a double-byte character", OVR, TEXT_FREE, "漢AB", {"\x04\x08\r"}, "AB  ", KEY_ENTER, 0},
    {"backspace after a trail byte of lead value", OVR, TEXT_FREE, "メab", {"\x04\x04\x08\r"}, "メb ", KEY_ENTER, 2},
    {"backspace at the start", OVR, TEXT_FREE, "abcd", {"\x08\x13\r"}, "abcd", KEY_ENTER, 0},
    {"delete a double-byte character", OVR, TEXT_FREE, "漢AB", {"\x7F\r"}, "AB  ", KEY_ENTER, 0},
    {"Ctrl+G deletes", OVR, TEXT_FREE, "a漢B", {"\x04\x07\r"}, "aB  ", KEY_ENTER, 1},
    {"Escape D deletes", OVR, TEXT_FREE, "abcd", {"\x1B" "D\r"}, "bcd ", KEY_ENTER, 0},
    {"delete at the last byte", OVR, TEXT_FREE, "abcd", {"\x04\x04\x04\x7F\r"}, "abc ", KEY_ENTER, 3},
    // moving
    {"right stops before a double-byte character at the end", OVR, TEXT_FREE, "AB漢", {"\x04\x04\x04\r"}, "AB漢", KEY_ENTER, 2},
    {"right stops on the last byte", OVR, TEXT_FREE, "abcd", {"\x04\x04\x04\x04\x04\r"}, "abcd", KEY_ENTER, 3},
    {"left over a double-byte character", OVR, TEXT_FREE, "漢AB", {"\x04\x04\x13\x13\r"}, "漢AB", KEY_ENTER, 0},
    {"left after a trail byte of lead value", OVR, TEXT_FREE, "メab", {"\x04\x04\x13\r"}, "メab", KEY_ENTER, 2},
    // Home and End: the first character, and after the last non-blank one
    {"Home goes to the first character", OVR, TEXT_FREE, "abcd", {"\x04\x04", HOME, "x\r"}, "xbcd", KEY_ENTER, 1},
    {"End goes after the last non-blank", OVR, TEXT_FREE, "ab  ", {END, "x\r"}, "abx ", KEY_ENTER, 3},
    {"End after a double-byte character", OVR, TEXT_FREE, "漢a  ", {END, "\r"}, "漢a  ", KEY_ENTER, 3},
    {"End over a blank inside", OVR, TEXT_FREE, "a b  ", {END, "\r"}, "a b  ", KEY_ENTER, 3},
    {"End of a full text is its last character", OVR, TEXT_FREE, "abcd", {END, "\r"}, "abcd", KEY_ENTER, 3},
    {"End of a full text ending in a double-byte one", OVR, TEXT_FREE, "ab漢", {END, "\r"}, "ab漢", KEY_ENTER, 2},
    {"End of a blank text is its start", OVR, TEXT_FREE, "    ", {END, "\r"}, "    ", KEY_ENTER, 0},
    {"Home and End in a number", OVR, TEXT_NUMERIC, "12  ", {END, "5", HOME, "\r"}, "125 ", KEY_ENTER, 0},
    {"a lead byte and Home", OVR, TEXT_FREE, "abcd", {"\x04\x04\x81", HOME, "y\r"}, "ybcd", KEY_ENTER, 1},
    // typing
    {"letters and digits are text", OVR, TEXT_FREE, "    ", {"a1Z9\r"}, "a1Z9", KEY_ENTER, 3},
    {"the last byte is overwritten in place", OVR, TEXT_FREE, "abcd", {"\x04\x04\x04xy\r"}, "abcy", KEY_ENTER, 3},
    {"a switch takes effect with the next character", OVR, TEXT_FREE, "abcd", {"x\x16y\r"}, "xybc", KEY_ENTER, 2},
    {"an empty text takes nothing", OVR, TEXT_FREE, "", {"ab\x04\x7F漢\x08\r"}, "", KEY_ENTER, 0},
    // what ends editing
    {"Escape alone", OVR, TEXT_FREE, "ab", {"x", "\x1B"}, "xb", KEY_ESCAPE, 1},
    {"break", OVR, TEXT_FREE, "ab", {"\x03"}, "ab", KEY_BREAK, 0},
    {"the end of input", OVR, TEXT_FREE, "ab", {"y"}, "yb", KEY_BREAK, 1},
    {"Ctrl+E", OVR, TEXT_FREE, "ab", {"\x05"}, "ab", KEY_UP, 0},
    {"Ctrl+K", OVR, TEXT_FREE, "ab", {"\x0B"}, "ab", KEY_UP, 0},
    {"Ctrl+X", OVR, TEXT_FREE, "ab", {"\x18"}, "ab", KEY_DOWN, 0},
    {"Ctrl+J", OVR, TEXT_FREE, "ab", {"\x0A"}, "ab", KEY_DOWN, 0},
    {"the letter e is text", OVR, TEXT_FREE, "ab", {"e\r"}, "eb", KEY_ENTER, 1},
    {"PageUp", OVR, TEXT_FREE, "ab", {"\x04", PAGE_UP}, "ab", KEY_PAGE_UP, 1},
    {"PageDown", OVR, TEXT_NUMERIC, "12", {PAGE_DOWN}, "12", KEY_PAGE_DOWN, 0},
    // number texts: digits and signs only, letters move
    {"e leaves a number upwards", OVR, TEXT_NUMERIC, "12", {"e"}, "12", KEY_UP, 0},
    {"X leaves a number downwards", OVR, TEXT_NUMERIC, "12", {"X"}, "12", KEY_DOWN, 0},
    {"h and p leave too", OVR, TEXT_NUMERIC, "12", {"h"}, "12", KEY_UP, 0},
    {"d moves right, s left", OVR, TEXT_NUMERIC, "1234", {"dmds3\r"}, "1234", KEY_ENTER, 3},
    {"k moves left", OVR, TEXT_NUMERIC, "1234", {"ddk9\r"}, "1934", KEY_ENTER, 2},
    {"other letters are refused", OVR, TEXT_NUMERIC, "    ", {"aZ,/-1.5\r"}, "-1.5", KEY_ENTER, 3},
    {"plus and blank are taken", OVR, TEXT_NUMERIC, "1234", {"+ \r"}, "+ 34", KEY_ENTER, 2},
    {"a double-byte character is refused", OVR, TEXT_NUMERIC, "12", {"ア\r"}, "12", KEY_ENTER, 0},
    {"its second byte is a key of its own", OVR, TEXT_NUMERIC, "12", {"ウ"}, "12", KEY_UP, 0},
    {"hexadecimal digits", OVR, TEXT_HEX, "    ", {"aF9g-\r"}, "aF9 ", KEY_ENTER, 3},
    // a lead byte whose second byte is a control key: the key is acted on
    {"a lead byte and Enter", OVR, TEXT_FREE, "abcd", {"x\x81\r"}, "xbcd", KEY_ENTER, 1},
    {"a lead byte and Escape", OVR, TEXT_FREE, "abcd", {"\x81", "\x1B"}, "abcd", KEY_ESCAPE, 0},
    {"a lead byte and right", OVR, TEXT_FREE, "abcd", {"\x81\x04y\r"}, "aycd", KEY_ENTER, 2},
};

}  // namespace

using TextLineTest = EditorTest;

TEST_F(TextLineTest, KeysInAText) {
    for (const LineCase& c : line_cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        editor->set_edit_mode(c.mode);
        type(c.keys);
        move_cursor(editor->screen(), START_COLUMN, START_ROW);
        char buffer[50];
        std::strcpy(buffer, c.text.c_str());
        EXPECT_EQ(editor->edit_line(buffer, c.type), c.key);
        EXPECT_EQ(to_utf8(buffer), to_utf8(c.result));
        EXPECT_EQ(std::strlen(buffer), c.text.size());
        EXPECT_EQ(port.screen().column(), START_COLUMN + c.pos);
        EXPECT_EQ(row_part(START_ROW, START_COLUMN, static_cast<int>(c.text.size())), c.result);
    }
}

TEST(ShiftLineTest, InsertsAndRemovesWithinTheLength) {
    struct Case {
        const char* text;
        int16_t pos, count, result;
        const char* after;
    };
    const Case cases[] = {
        {"abcd", 1, -2, 0, "ad  "}, {"abcd", 1, -1, 0, "acd "},  {"abcd", 3, -2, 0, "abc "},
        {"abcd", 1, 2, 0, "a  b"},  {"abcd", 0, 1, 0, " abc"},   {"abcd", 3, 2, 0, "abc "},
        {"abcd", 4, 1, -1, "abcd"}, {"abcd", -1, 1, -1, "abcd"}, {"", 0, -1, -1, ""},
        {"ab漢", 0, 1, 0, " ab "},  {"a漢b", 0, 1, 0, " a漢"},   {"メab", 0, 2, 0, "  メ"},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(shift_line(buffer, c.pos, c.count), c.result) << c.text << " " << c.pos << " " << c.count;
        EXPECT_STREQ(buffer, c.after) << c.text << " " << c.pos << " " << c.count;
    }
}

TEST(FieldTypeTest, FreeTextOnlyForTheFileNamesAndFunctionKeys) {
    for (int16_t item = 0; item < FORM_ITEM_COUNT; item++)
        EXPECT_EQ(field_type(item), item >= ITEM_USER_DICTIONARY && item <= ITEM_F5_COMMAND ? TEXT_FREE : TEXT_NUMERIC) << item;
}

class TextFieldTest : public EditorTest {
protected:
    KeyCode edit(int16_t item, const char* value, const std::vector<std::string>& keys) {
        editor->set_current_item(item);
        set_field(item, value);
        type(keys);
        return editor->edit_text_field();
    }
    // The field's bytes on the screen when the first key was read.
    std::string shown_at_start(int16_t item) {
        CellGrid before;
        screen_before_key(port, 0, before);
        std::string out;
        const FormItem& it = FormTable[item];
        for (int c = it.value_column + 2; c < it.value_column + 2 + it.width; c++) out += static_cast<char>(before.cell(c, it.row).lead);
        return out;
    }
};

TEST_F(TextFieldTest, NumberFields) {
    struct Case {
        int16_t item;
        const char* value;
        int16_t mode;
        std::vector<std::string> keys;
        const char* at_start;
        const char* stored;
        KeyCode key;
    };
    const Case cases[] = {
        {ITEM_LEFT_MARGIN, " 7", OVR, {"1\r"}, "7 ", " 1", KEY_ENTER},
        {ITEM_LEFT_MARGIN, " 7", INS, {"1\r"}, "7 ", "17", KEY_ENTER},
        {ITEM_LEFT_MARGIN, "  ", OVR, {"\r"}, "0 ", " 0", KEY_ENTER},
        {ITEM_COPIES, " 5", OVR, {"\x04" "3\r"}, "5 ", "53", KEY_ENTER},
        {ITEM_PAGE_LINES, "66", OVR, {"\x7F\r"}, "66", " 6", KEY_ENTER},
        // A beep column below 1 is none, and is not written: stored as 0,
        // what the saved file gives back.
        {ITEM_CURSOR_BEEP_COLUMN, "99", OVR, {"-e"}, "99", " 0", KEY_UP},
        {ITEM_LEFT_MARGIN, "1x", OVR, {"x"}, "1 ", " 1", KEY_DOWN},
        {ITEM_NEW_FILE_SIZE, "3222", OVR, {"4\r"}, "3222", "4222", KEY_ENTER},
        {ITEM_NEW_FILE_SIZE, "1005", OVR, {"\x04\x04" "99\r"}, "1005", "1099", KEY_ENTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " " + c.value);
        SetUp();
        editor->set_edit_mode(c.mode);
        EXPECT_EQ(edit(c.item, c.value, c.keys), c.key);
        EXPECT_EQ(shown_at_start(c.item), c.at_start);
        EXPECT_EQ(field(c.item), c.stored);
        // Shown again in the normal attribute, brackets and unit included.
        const FormItem& item = FormTable[c.item];
        EXPECT_EQ(row_part(item.row, item.value_column, static_cast<int>(display(c.item).size()) + 2),
                  " " + display(c.item) + " ");
        EXPECT_EQ(port.screen().cell(item.value_column + 2, item.row).attribute, ATTR_NORMAL);
        EXPECT_EQ(port.screen().bells(), 0);
    }
}

TEST_F(TextFieldTest, TheFieldIsEditedHighlightedFromItsFirstByte) {
    EXPECT_EQ(edit(ITEM_LEFT_MARGIN, "12", {"\r"}), KEY_ENTER);
    CellGrid before;
    screen_before_key(port, 0, before);
    EXPECT_EQ(before.cell(32, 8).attribute, ATTR_REVERSE | 3);
    EXPECT_EQ(before.column(), 32);
    EXPECT_EQ(before.row(), 8);
    EXPECT_EQ(before.attribute(), ATTR_REVERSE | 3);
    // Stored and shown again in the normal attribute, the cursor after it.
    EXPECT_EQ(row_part(8, 30, 8), " [12]字 ");
    EXPECT_EQ(attributes(8, 30, 8), "........");
    EXPECT_EQ(port.screen().column(), 38);
    EXPECT_EQ(port.screen().attribute(), ATTR_NORMAL);
}

TEST_F(TextFieldTest, AWiderTextIsNotANumber) {
    EXPECT_EQ(edit(ITEM_TAB_POSITIONS, " 8 16", {"\x04" "9", "\x18"}), KEY_DOWN);
    // Not made a number; only the blank in front goes, which the file would
    // not give back.
    EXPECT_EQ(field(ITEM_TAB_POSITIONS), "9 16" + std::string(36, ' '));
}

TEST_F(TextFieldTest, DoubleByteCharactersAtTheEndOfAFortyByteField) {
    std::string a38(38, 'a');
    EXPECT_EQ(edit(ITEM_HELP_FILE_1, a38.c_str(), {std::string(38, '\x04') + "漢\r"}), KEY_ENTER);
    EXPECT_EQ(field(ITEM_HELP_FILE_1), a38 + "漢");
    EXPECT_EQ(display(ITEM_HELP_FILE_1), "[" + a38 + "漢]");

    SetUp();
    std::string a39(39, 'a');
    edit(ITEM_HELP_FILE_1, a39.c_str(), {std::string(39, '\x04') + "漢\r"});
    EXPECT_EQ(field(ITEM_HELP_FILE_1), a39 + " ");

    SetUp();
    editor->set_edit_mode(EDIT_INSERT);
    edit(ITEM_HELP_FILE_1, (a38 + "漢").c_str(), {"x\r"});
    EXPECT_EQ(field(ITEM_HELP_FILE_1), "x" + a38 + " ");
    EXPECT_EQ(display(ITEM_HELP_FILE_1), "[x" + a38 + " ]");
}

TEST_F(TextFieldTest, APageSizeOutOfRangeIsEditedAgain) {
    struct Case {
        const char* typed;
        bool valid;
    };
    const Case cases[] = {
        {"1005", true}, {"6599", true}, {"0999", false}, {"6600", false}, {"1004", false}, {"9999", false},
    };
    const std::string message = "範囲がはずれています.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetUp();
        // The typed number, Enter; then Enter again on what is shown.
        EXPECT_EQ(edit(ITEM_NEW_FILE_SIZE, "3222", {std::string(c.typed) + "\r", "\r"}), KEY_ENTER);
        EXPECT_EQ(field(ITEM_NEW_FILE_SIZE), c.valid ? c.typed : "3222");
        EXPECT_EQ(port.screen().bells(), c.valid ? 0 : 3);
        // After the first Enter: the message in red, three columns after
        // the field's "]", or nothing there.
        const CellGrid& checked = port.screen_at_key(5);
        char bytes[2 * CellGrid::COLUMNS];
        std::string row(bytes, row_bytes(checked, 5, bytes));
        EXPECT_EQ(row.substr(38, message.size()) == message, !c.valid);
        EXPECT_EQ(checked.cell(39, 5).attribute, c.valid ? ATTR_NORMAL : 1);
        EXPECT_EQ(checked.attribute(), c.valid ? ATTR_NORMAL : ATTR_REVERSE | 3);
        // In the end the place is blank, in the normal attribute.
        EXPECT_EQ(row_part(5, 39, 21), std::string(21, ' '));
        EXPECT_EQ(attributes(5, 39, 21), std::string(21, '.'));
        EXPECT_EQ(row_text(5).size(), 36u);  // "]" at column 35 and the blank after it
        EXPECT_EQ(port.keys_left(), c.valid ? 1u : 0u);
    }
}

TEST_F(TextFieldTest, TheRangeMessageStaysWhileThePreviousValueIsEditedAgain) {
    // Enter, Escape and break on 0222: the value is edited again each time.
    EXPECT_EQ(edit(ITEM_NEW_FILE_SIZE, "3222", {"09\r", "0", "\x1B", "0", "\x03", "\r"}), KEY_ENTER);
    EXPECT_EQ(field(ITEM_NEW_FILE_SIZE), "3222");
    EXPECT_EQ(port.screen().bells(), 9);
    CellGrid before;
    screen_before_key(port, 3, before);  // the first key of the second round
    EXPECT_EQ(before.cell(39, 5).attribute, 1);  // red
    char row[2 * CellGrid::COLUMNS];
    size_t n = row_bytes(before, 5, row);
    EXPECT_EQ(std::string(row + 31, 4), "3222");
    EXPECT_EQ(std::string(row + 38, n - 38).substr(0, 21), "範囲がはずれています.");
    EXPECT_EQ(row_text(5).size(), 36u);  // blanked at last
}

TEST_F(TextFieldTest, TheEndOfInputLeavesAnOutOfRangePageSizeUnsaved) {
    EXPECT_EQ(edit(ITEM_NEW_FILE_SIZE, "3222", {"09"}), KEY_BREAK);  // edited again from 3222, which passes
    EXPECT_EQ(field(ITEM_NEW_FILE_SIZE), "3222");
    EXPECT_TRUE(port.input_closed());
    // A value that can never pass without the user: the editing must end.
    SetUp();
    EXPECT_EQ(edit(ITEM_NEW_FILE_SIZE, "3203", {"1"}), KEY_BREAK);
    EXPECT_EQ(field(ITEM_NEW_FILE_SIZE), "3203");
    EXPECT_EQ(port.screen().bells(), 3);
}

TEST_F(TextFieldTest, TheEndOfInputOnThePageSizeEndsTheForm) {
    set_field(ITEM_NEW_FILE_SIZE, "3203");    // five lines are the least
    type({"\x1B", "\r0"});  // to page 1, whose first item is the page size
    EXPECT_EQ(editor->edit_form(), 0);
    EXPECT_EQ(editor->current_item(), ITEM_NEW_FILE_SIZE);
    EXPECT_EQ(field(ITEM_NEW_FILE_SIZE), "3203");
    EXPECT_EQ(port.output().find("作成しますか"), std::string::npos);  // no prompt: nothing saved
}

namespace {

// What a field holds after the keys, and how many bells the refusals rang.
struct KeptCase {
    const char* what;
    int16_t item;
    const char* value;
    std::vector<std::string> keys;
    std::string stored;  // the field, trailing blanks left out
    int bells;
};

const std::string RIGHT = "\x04";

const KeptCase kept_cases[] = {
    // A file name ends at a blank or a double quote when it is read.
    {"a blank inside a file name", ITEM_USER_DICTIONARY, "", {"my dic.dic\r"}, "mydic.dic", 1},
    {"a double quote in a file name", ITEM_HELP_FILE_1, "", {"\"help\".hlp\r"}, "help.hlp", 2},
    {"a name typed after a gap", ITEM_HELP_FILE_2, "ab", {RIGHT + RIGHT + RIGHT + "cd\r"}, "ab", 2},
    {"a blank over the end is refused too", ITEM_HELP_FILE_3, "abc", {RIGHT + RIGHT + " \r"}, "abc", 1},
    {"a blank in front", ITEM_USER_DICTIONARY, "dic", {"\x16 \r"}, "dic", 1},
    {"a Japanese file name", ITEM_USER_DICTIONARY, "", {"点字.dic\r"}, "点字.dic", 0},
    // A guide ends at a double quote; blanks are its own.
    {"a double quote in a guide", ITEM_F4_GUIDE, "", {"a\"b\r"}, "ab", 1},
    {"blanks in a guide", ITEM_F5_GUIDE, "", {" a b\r"}, " a b", 0},
    // The blanks in front of the tab positions and a command are not read.
    {"a command typed after blanks", ITEM_F4_COMMAND, "", {"  memo.bat\r"}, "memo.bat", 0},
    {"a command whose first letter is deleted", ITEM_F5_COMMAND, "x memo", {"\x7F\r"}, "memo", 0},
    {"a command with blanks and quotes inside", ITEM_F4_COMMAND, "", {"a \"b\" c\r"}, "a \"b\" c", 0},
    {"the tab positions' first one deleted", ITEM_TAB_POSITIONS, "8 16", {"\x7F\r"}, "16", 0},
    // Numbers the reader would pass over are held to what it takes.
    {"a negative left margin", ITEM_LEFT_MARGIN, " 5", {"-5\r"}, " 0", 0},
    {"no copies", ITEM_COPIES, " 1", {"0\r"}, " 1", 0},
    {"a page of no lines", ITEM_PAGE_LINES, " 1", {"0\r"}, " 1", 0},
    {"a negative beep column", ITEM_CURSOR_BEEP_COLUMN, " 5", {"-3\r"}, " 0", 0},
    {"a left margin in range", ITEM_LEFT_MARGIN, " 5", {"42\r"}, "42", 0},
};

}  // namespace

// Whatever is typed, the field holds a value that the saved file gives back
// as it is; what the file cannot hold is refused with the bell, or stored as
// the file will give it.
TEST_F(TextFieldTest, WhatIsStoredIsWhatTheFileGivesBack) {
    for (const KeptCase& c : kept_cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        edit(c.item, c.value, c.keys);
        std::string stored = field(c.item);
        stored.erase(stored.find_last_not_of(' ') + 1);
        EXPECT_EQ(to_utf8(stored), to_utf8(c.stored));
        EXPECT_EQ(port.screen().bells(), c.bells);
        // Saved and read back: the same field.  (A guide needs a command to
        // be written at all.)
        if (c.item == ITEM_F4_GUIDE || c.item == ITEM_F5_GUIDE) set_field(c.item + 1, "cmd");
        std::string before = field(c.item);
        char text[SETTINGS_TEXT_MAX];
        size_t length = format_settings_file(form_settings, text);
        form_settings = default_settings();
        read_settings_text(form_settings, text, length);
        EXPECT_EQ(to_utf8(field(c.item)), to_utf8(before));
    }
}
