// Drawing on the screen's cells, the two key readers and the
// insert/overwrite switch, over the current ConsolePort.
#include "console/console.h"

#include "console/cell_grid.h"
#include "console/port.h"

int16_t EditMode = EDIT_OVERWRITE;
const char* const mode_indicator[2] = {"★", "☆"};

namespace {

// Until a real console is set: output goes nowhere and the input is at its
// end, so nothing can wait for a key that never comes.
class ClosedPort : public ConsolePort {
public:
    void present(CellGrid&) override {}
    void flush() override {}
    unsigned char read_byte() override { return KEY_BREAK; }
    bool byte_waiting() override { return false; }
    bool input_closed() const override { return true; }
};

ClosedPort closed_port;
ConsolePort* port = &closed_port;
CellGrid screen;

// Set by a mode switch during the last key read.
bool mode_switched = false;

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

// One key as the DOS keyboard gives it: an extended key arrives as a 0 byte
// followed by its code, and only the code is kept.
unsigned char read_key_byte() {
    unsigned char byte = port->read_byte();
    return byte == EXTENDED_KEY_PREFIX ? port->read_byte() : byte;
}

// Escape or break followed at once by another byte is the sequence some
// keyboards send for Delete (D, V) or for the insert key (P).  Returns false
// when the pair means nothing and a fresh key is to be read.
bool resolve_escape(KeyCode& key) {
    if (!port->byte_waiting()) return true;
    unsigned char next = port->read_byte();
    if (next == 'D' || next == 'V') {
        key = KEY_DELETE;
        return true;
    }
    if (next == 'P') {
        toggle_edit_mode();
        key = KEY_NONE;
        return true;
    }
    return false;
}

template <size_t N>
KeyCode read_key(const KeyMapping (&table)[N], bool upper_case) {
    mode_switched = false;
    for (;;) {
        KeyCode key = read_key_byte();
        if (upper_case && key >= 'a' && key <= 'z') key = static_cast<KeyCode>(key - 'a' + 'A');
        if (key == KEY_BREAK || key == KEY_ESCAPE) {
            if (resolve_escape(key)) return key;
            continue;
        }
        if (key == KEY_MODE_SWITCH) {
            toggle_edit_mode();
            return KEY_NONE;
        }
        return map_key(table, key);
    }
}

}  // namespace

// A new console starts from a blank screen.  Erases leave plain blanks, as
// a terminal's own erase does, whatever the attribute in force.
void set_console_port(ConsolePort* new_port) {
    port = new_port ? new_port : &closed_port;
    screen.reset();
    screen.set_plain_erase(true);
    port->present(screen);
}

ConsolePort* console_port() { return port; }

CellGrid& console_screen() { return screen; }

void console_write(const char* text) { screen.put_text(text); }

void move_cursor(int16_t column, int16_t row) { screen.move_to(column, row); }

int16_t cursor_column() {
    return static_cast<int16_t>(screen.column() < CellGrid::COLUMNS ? screen.column() : CellGrid::COLUMNS);
}

int16_t cursor_row() { return static_cast<int16_t>(screen.row()); }

namespace {

// The colour bits of an attribute replaced, the others kept.
uint8_t with_colour(uint8_t attribute, uint8_t colour) { return static_cast<uint8_t>((attribute & ~0x07) | colour); }

}  // namespace

void clear_screen() {
    screen.set_attribute(ATTR_NORMAL);
    screen.erase_screen();
}
void set_normal() { screen.set_attribute(ATTR_NORMAL); }
// The highlights keep what else is in force, as the console's "7;33" does.
void set_current_highlight() { screen.set_attribute(with_colour(static_cast<uint8_t>(screen.attribute() | ATTR_REVERSE), ATTR_YELLOW)); }
void set_selected_highlight() { screen.set_attribute(with_colour(static_cast<uint8_t>(screen.attribute() | ATTR_REVERSE), ATTR_CYAN)); }
void set_yellow() { screen.set_attribute(ATTR_YELLOW); }
void set_cyan() { screen.set_attribute(with_colour(screen.attribute(), ATTR_CYAN)); }
void set_green() { screen.set_attribute(ATTR_GREEN); }
void set_red() { screen.set_attribute(ATTR_RED); }
void erase_line_end() { screen.erase_line_end(); }
void ring_bell() { screen.ring_bell(); }

void draw_mode_indicator(int16_t column, int16_t row) {
    move_cursor(column, row);
    set_green();
    console_write(mode_indicator[EditMode]);
    console_write(" ");
    set_normal();
}

KeyCode read_choice_key() { return read_key(choice_keys, true); }

KeyCode read_text_key() { return read_key(text_keys, false); }

void toggle_edit_mode() {
    EditMode = EditMode == EDIT_OVERWRITE ? EDIT_INSERT : EDIT_OVERWRITE;
    mode_switched = true;
}

bool take_mode_switch() {
    bool switched = mode_switched;
    mode_switched = false;
    return switched;
}

