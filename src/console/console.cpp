// Drawing on a screen of cells, and the two key readers over a ConsolePort.
#include "console/console.h"

#include "console/cell_grid.h"
#include "console/port.h"

const char* const mode_indicator[2] = {"★", "☆"};

namespace {

struct KeyMapping {
    unsigned char byte;
    KeyCode code;
};

// On a choice item the keypad digits, the WordStar letters and the codes of
// the extended cursor keys (0 then H, P, K, M) all move.
const KeyMapping choice_keys[] = {
    {ctrl_key('E'), KEY_UP},    {ctrl_key('K'), KEY_UP},    {'8', KEY_UP},    {'E', KEY_UP},    {'H', KEY_UP},
    {ctrl_key('X'), KEY_DOWN},  {ctrl_key('J'), KEY_DOWN},  {'2', KEY_DOWN},  {'X', KEY_DOWN},  {'P', KEY_DOWN},
    {ctrl_key('D'), KEY_RIGHT}, {ctrl_key('L'), KEY_RIGHT}, {'6', KEY_RIGHT}, {'D', KEY_RIGHT}, {'M', KEY_RIGHT},
    {ctrl_key('S'), KEY_LEFT},  {ctrl_key('H'), KEY_LEFT},  {'4', KEY_LEFT},  {'S', KEY_LEFT},  {'K', KEY_LEFT},
};

// In a text field every printable byte is text, so only control keys move;
// Ctrl+H is a backspace here.
const KeyMapping text_keys[] = {
    {ctrl_key('E'), KEY_UP},    {ctrl_key('K'), KEY_UP},    {ctrl_key('J'), KEY_DOWN}, {ctrl_key('X'), KEY_DOWN},
    {ctrl_key('D'), KEY_RIGHT}, {ctrl_key('L'), KEY_RIGHT}, {ctrl_key('S'), KEY_LEFT}, {ctrl_key('H'), KEY_BACKSPACE},
};

template <size_t N>
KeyCode map_key(const KeyMapping (&table)[N], unsigned char byte) {
    for (const KeyMapping& m : table)
        if (m.byte == byte) return m.code;
    return byte;
}

}  // namespace

// One key as the DOS keyboard gives it: an extended key arrives as a 0 byte
// followed by its code, and only the code is kept.
unsigned char KeyReader::read_key_byte() {
    unsigned char byte = port_.read_byte();
    return byte == EXTENDED_KEY_PREFIX ? port_.read_byte() : byte;
}

// Escape or break followed at once by another byte is the sequence some
// keyboards send for Delete (D, V) or for the insert key (P).  Returns false
// when the pair means nothing and a fresh key is to be read.
bool KeyReader::resolve_escape(KeyCode& key) {
    if (!port_.byte_waiting()) return true;
    unsigned char next = port_.read_byte();
    if (next == 'D' || next == 'V') {
        key = KEY_DELETE;
        return true;
    }
    if (next == 'P') {
        mode_switched_ = true;
        key = KEY_NONE;
        return true;
    }
    return false;
}

template <typename Table>
KeyCode KeyReader::read_key(const Table& table, bool upper_case) {
    mode_switched_ = false;
    for (;;) {
        KeyCode key = read_key_byte();
        if (upper_case && key >= 'a' && key <= 'z') key = static_cast<KeyCode>(key - 'a' + 'A');
        if (key == KEY_BREAK || key == KEY_ESCAPE) {
            if (resolve_escape(key)) return key;
            continue;
        }
        if (key == KEY_MODE_SWITCH) {
            mode_switched_ = true;
            return KEY_NONE;
        }
        return map_key(table, key);
    }
}

KeyCode KeyReader::read_choice_key() { return read_key(choice_keys, true); }

KeyCode KeyReader::read_text_key() { return read_key(text_keys, false); }

bool KeyReader::take_mode_switch() {
    bool switched = mode_switched_;
    mode_switched_ = false;
    return switched;
}

void console_write(CellGrid& screen, const char* text) { screen.put_text(text); }

void move_cursor(CellGrid& screen, int16_t column, int16_t row) { screen.move_to(column, row); }

int16_t cursor_column(const CellGrid& screen) {
    return static_cast<int16_t>(screen.column() < CellGrid::COLUMNS ? screen.column() : CellGrid::COLUMNS);
}

int16_t cursor_row(const CellGrid& screen) { return static_cast<int16_t>(screen.row()); }

namespace {

// The colour bits of an attribute replaced, the others kept.
uint8_t with_colour(uint8_t attribute, uint8_t colour) { return static_cast<uint8_t>((attribute & ~0x07) | colour); }

}  // namespace

void clear_screen(CellGrid& screen) {
    screen.set_attribute(ATTR_NORMAL);
    screen.erase_screen();
}
void set_normal(CellGrid& screen) { screen.set_attribute(ATTR_NORMAL); }
// The highlights keep what else is in force, as the console's "7;33" does.
void set_current_highlight(CellGrid& screen) { screen.set_attribute(with_colour(static_cast<uint8_t>(screen.attribute() | ATTR_REVERSE), ATTR_YELLOW)); }
void set_selected_highlight(CellGrid& screen) { screen.set_attribute(with_colour(static_cast<uint8_t>(screen.attribute() | ATTR_REVERSE), ATTR_CYAN)); }
void set_yellow(CellGrid& screen) { screen.set_attribute(ATTR_YELLOW); }
void set_cyan(CellGrid& screen) { screen.set_attribute(with_colour(screen.attribute(), ATTR_CYAN)); }
void set_green(CellGrid& screen) { screen.set_attribute(ATTR_GREEN); }
void set_red(CellGrid& screen) { screen.set_attribute(ATTR_RED); }
void erase_line_end(CellGrid& screen) { screen.erase_line_end(); }
void ring_bell(CellGrid& screen) { screen.ring_bell(); }

void draw_mode_indicator(CellGrid& screen, int16_t column, int16_t row, int16_t mode) {
    move_cursor(screen, column, row);
    set_green(screen);
    console_write(screen, mode_indicator[mode]);
    console_write(screen, " ");
    set_normal(screen);
}

int16_t switched_mode(int16_t mode) { return mode == EDIT_OVERWRITE ? EDIT_INSERT : EDIT_OVERWRITE; }
