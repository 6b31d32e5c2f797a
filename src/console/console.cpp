// Drawing on a screen of cells, and the two key readers over a ConsolePort.
#include "console/console.h"

#include "console/cell_grid.h"
#include "console/port.h"

const char* const mode_indicator[2] = {"★", "☆"};

KeyCode KeyMap::code_of(KeyEvent event) const {
    for (int i = 0; i < count; i++)
        if (keys[i].event == event) return keys[i].code;
    return is_typed(event) ? key_of(typed_byte(event)) : KEY_NONE;
}

// A key of the keyboard; the help key is shown, and closed, on the way.
KeyEvent KeyReader::next_event() {
    for (;;) {
        KeyEvent event = port_.read_key();
        if (event != EVENT_F1) return event;
        if (help_ && !help_->show_until_key()) return typed(KEY_BREAK);  // the end of the input
    }
}

// One key as the DOS keyboard gives it: an extended key arrives as a 0 byte
// followed by its code, and only the code is kept.
KeyEvent KeyReader::read_key_event() {
    KeyEvent event = next_event();
    return event == typed(EXTENDED_KEY_PREFIX) ? next_event() : event;
}

// Escape or break followed at once by another key is the sequence some
// keyboards send for Delete (D, V) or for the insert key (P).  Returns false
// when the pair means nothing and a fresh key is to be read.
bool KeyReader::resolve_escape(KeyCode& key) {
    if (!port_.key_waiting()) return true;
    KeyEvent next = next_event();
    if (next == typed('D') || next == typed('V')) {
        key = KEY_DELETE;
        return true;
    }
    if (next == typed('P')) {
        mode_switched_ = true;
        key = KEY_NONE;
        return true;
    }
    return false;
}

KeyCode KeyReader::read_key(const KeyMap& map, bool upper_case) {
    mode_switched_ = false;
    for (;;) {
        KeyEvent event = read_key_event();
        if (upper_case && event >= 'a' && event <= 'z') event = typed(static_cast<unsigned char>(event - 'a' + 'A'));
        if (event == typed(KEY_BREAK) || event == typed(KEY_ESCAPE)) {
            KeyCode key = key_of(typed_byte(event));
            if (resolve_escape(key)) return key;
            continue;
        }
        if (event == typed(KEY_MODE_SWITCH) || event == EVENT_INSERT) {
            mode_switched_ = true;
            return KEY_NONE;
        }
        return map.code_of(event);
    }
}

KeyCode KeyReader::read_choice_key(const KeyMap& map) { return read_key(map, true); }

KeyCode KeyReader::read_text_key(const KeyMap& map) { return read_key(map, false); }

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
