#include <string>

#include "console_fixture.h"
#include "editor/key_table.h"

namespace {

struct KeyCase {
    std::string keys;  // typed all at once
    unsigned char choice;  // what read_choice_key gives
    unsigned char text;    // what read_text_key gives
};

std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

const KeyCase key_cases[] = {
    // up: Ctrl+E, Ctrl+K, keypad 8, E, extended code 0x48
    {"\x05", KEY_UP, KEY_UP}, {"\x0B", KEY_UP, KEY_UP}, {"8", KEY_UP, '8'},
    {"e", KEY_UP, 'e'}, {"E", KEY_UP, 'E'}, {"h", KEY_UP, 'h'}, {bytes({0, 0x48}), KEY_UP, 'H'},
    // down: Ctrl+X, Ctrl+J, 2, X, extended 0x50
    {"\x18", KEY_DOWN, KEY_DOWN}, {"\x0A", KEY_DOWN, KEY_DOWN}, {"2", KEY_DOWN, '2'},
    {"x", KEY_DOWN, 'x'}, {"p", KEY_DOWN, 'p'}, {bytes({0, 0x50}), KEY_DOWN, 'P'},
    // right: Ctrl+D, Ctrl+L, 6, D, extended 0x4D
    {"\x04", KEY_RIGHT, KEY_RIGHT}, {"\x0C", KEY_RIGHT, KEY_RIGHT}, {"6", KEY_RIGHT, '6'},
    {"d", KEY_RIGHT, 'd'}, {"M", KEY_RIGHT, 'M'}, {bytes({0, 0x4D}), KEY_RIGHT, 'M'},
    // left: Ctrl+S, 4, S, extended 0x4B; Ctrl+H is a backspace in a text
    {"\x13", KEY_LEFT, KEY_LEFT}, {"4", KEY_LEFT, '4'}, {"s", KEY_LEFT, 's'},
    {"k", KEY_LEFT, 'k'}, {bytes({0, 0x4B}), KEY_LEFT, 'K'}, {"\x08", KEY_LEFT, KEY_BACKSPACE},
    // passed through
    {"\r", KEY_ENTER, KEY_ENTER}, {"y", 'Y', 'y'}, {"Y", 'Y', 'Y'}, {"q", 'Q', 'q'},
    {"\x7F", KEY_DELETE, KEY_DELETE}, {"\x07", 7, KEY_DELETE},  // Ctrl+G deletes in a text field {"1", '1', '1'}, {"z", 'Z', 'z'},
    {"\x81", 0x81, 0x81}, {"\xE0", 0xE0, 0xE0}, {"\xB1", 0xB1, 0xB1},
    // the extended Delete key's code is the byte of S
    {bytes({0, 0x53}), KEY_LEFT, 'S'},
    // the Escape rule: alone, or with D, V (Delete) waiting; break likewise
    {"\x1B", KEY_ESCAPE, KEY_ESCAPE}, {"\x03", KEY_BREAK, KEY_BREAK},
    {"\x1B" "D", KEY_DELETE, KEY_DELETE}, {"\x1BV", KEY_DELETE, KEY_DELETE},
    {"\x03V", KEY_DELETE, KEY_DELETE}, {"\x03" "D", KEY_DELETE, KEY_DELETE},
    {bytes({0, 0x1B}), KEY_ESCAPE, KEY_ESCAPE},
    // any other waiting byte drops both, and the next key decides
    {"\x1B" "dy", 'Y', 'y'}, {"\x1Bv\r", KEY_ENTER, KEY_ENTER}, {"\x03" "1e", KEY_UP, 'e'},
    {"\x1B\x1B" "D", KEY_RIGHT, 'D'}, {bytes({0x1B, 0, 'H'}), KEY_UP, 'H'},
};

}  // namespace

using KeyReaderTest = ConsoleTest;

TEST_F(KeyReaderTest, KeyBytesGiveKeyCodes) {
    for (const KeyCase& c : key_cases) {
        for (bool text : {false, true}) {
            ScriptedPort keys(c.keys);
            KeyReader keyboard(keys);
            KeyCode got = text ? keyboard.read_text_key(text_key_map) : keyboard.read_choice_key(choice_key_map);
            EXPECT_EQ(got, text ? c.text : c.choice)
                << (text ? "read_text_key" : "read_choice_key") << " of " << ::testing::PrintToString(c.keys);
            EXPECT_EQ(keys.keys_left(), 0u) << ::testing::PrintToString(c.keys);
            EXPECT_FALSE(keys.input_closed());
            EXPECT_FALSE(keyboard.take_mode_switch());
        }
    }
}

TEST_F(KeyReaderTest, EscapeTypedAloneIsNotJoinedWithTheNextKey) {
    port.type("\x1B");
    port.type("D");
    EXPECT_EQ(reader.read_choice_key(choice_key_map), KEY_ESCAPE);
    EXPECT_EQ(reader.read_choice_key(choice_key_map), KEY_RIGHT);
}

TEST_F(KeyReaderTest, EndOfInputIsBreakForEver) {
    port.type("a");
    EXPECT_EQ(reader.read_text_key(text_key_map), 'a');
    EXPECT_FALSE(port.input_closed());
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(reader.read_choice_key(choice_key_map), KEY_BREAK);
        EXPECT_EQ(reader.read_text_key(text_key_map), KEY_BREAK);
    }
    EXPECT_TRUE(port.input_closed());
}

TEST_F(KeyReaderTest, ToggleKeysAreToldAsTheModeSwitch) {
    struct Case {
        const char* keys;
        bool text_reader;
    };
    const Case cases[] = {{"\x16", false}, {"\x16", true}, {"\x1BP", false}, {"\x03P", true}};
    for (const Case& c : cases) {
        ScriptedPort keys(c.keys);
        KeyReader keyboard(keys);
        KeyCode got = c.text_reader ? keyboard.read_text_key(text_key_map) : keyboard.read_choice_key(choice_key_map);
        EXPECT_EQ(got, KEY_NONE) << c.keys;
        // The switch, and the indicator on the form, are the editor's.
        EXPECT_TRUE(keyboard.take_mode_switch()) << c.keys;
        EXPECT_FALSE(keyboard.take_mode_switch()) << "told once";
        EXPECT_EQ(keys.keys_left(), 0u);
    }
}

TEST_F(KeyReaderTest, OnlyAModeSwitchIsToldAsOne) {
    // Ctrl+O is the byte of KEY_NONE, typed.
    port.type("\x0F");
    EXPECT_EQ(reader.read_choice_key(choice_key_map), KEY_NONE);
    EXPECT_FALSE(reader.take_mode_switch());
    // What is told is the last key read: a switch not asked about is gone
    // once the next key has been read.
    port.type("\x16" "a");
    EXPECT_EQ(reader.read_text_key(text_key_map), KEY_NONE);
    EXPECT_EQ(reader.read_text_key(text_key_map), 'a');
    EXPECT_FALSE(reader.take_mode_switch());
}

TEST_F(KeyReaderTest, TogglingTwiceRestoresOverwrite) {
    port.type("\x16\x16");
    int16_t mode = EDIT_OVERWRITE;
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(reader.read_choice_key(choice_key_map), KEY_NONE);
        ASSERT_TRUE(reader.take_mode_switch());
        mode = switched_mode(mode);
        EXPECT_EQ(mode, i == 0 ? EDIT_INSERT : EDIT_OVERWRITE);
    }
}

TEST_F(KeyReaderTest, KeysTypedAheadSurviveAToggle) {
    port.type("\x16" "ab\x1B" "D\r");
    EXPECT_EQ(reader.read_text_key(text_key_map), KEY_NONE);
    EXPECT_EQ(reader.read_text_key(text_key_map), 'a');
    EXPECT_EQ(reader.read_text_key(text_key_map), 'b');
    EXPECT_EQ(reader.read_text_key(text_key_map), KEY_DELETE);
    EXPECT_EQ(reader.read_text_key(text_key_map), KEY_ENTER);
}
