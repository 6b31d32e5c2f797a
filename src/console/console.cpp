// Screen output, the two key readers, the insert/overwrite switch and the
// cursor position queries, all over the current ConsolePort.
#include "console/console.h"

#include <cstdio>
#include <cstring>

#include "console/escapes.h"
#include "console/port.h"
#include "text/decimal.h"

char print_buffer[PRINT_BUFFER_SIZE];
int16_t EditMode = EDIT_OVERWRITE;
const char* const mode_indicator[2] = {"★", "☆"};

namespace {

// Until a real console is set: output goes nowhere and the input is at its
// end, so nothing can wait for a key that never comes.
class ClosedPort : public ConsolePort {
public:
    void write(const char*, size_t) override {}
    void flush() override {}
    unsigned char read_byte() override { return KEY_BREAK; }
    bool byte_waiting() override { return false; }
    void discard_reply() override {}
    bool input_closed() const override { return true; }
};

ClosedPort closed_port;
ConsolePort* port = &closed_port;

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

// A cursor position report is ESC [ row ; column R: at most 8 bytes on an
// 80 x 25 screen.
constexpr int REPLY_MAX = 8;

// Asks for the cursor position and reads the reply into `reply`, without its
// "R"; returns the bytes kept.
int read_cursor_reply(char (&reply)[REPLY_MAX + 1]) {
    console_write(ESC_CURSOR_REQUEST);
    port->flush();  // the request must reach the console before we wait
    int count = 0;
    bool ended = false;
    while (count < REPLY_MAX && !ended) {
        reply[count++] = static_cast<char>(port->read_byte());
        ended = reply[count - 1] == 'R';
    }
    port->discard_reply();
    if (ended) count--;
    reply[count] = '\0';
    return count;
}

int16_t to_int16(long value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

// What a query answers when the reply holds no number at all: the home
// position, which at least keeps later cursor moves on the screen.
constexpr int16_t NO_POSITION = 1;

char column_reply[REPLY_MAX + 1];
char row_reply[REPLY_MAX + 1];

}  // namespace

void set_console_port(ConsolePort* new_port) { port = new_port ? new_port : &closed_port; }

ConsolePort* console_port() { return port; }

void console_write(const char* text) {
    size_t length = std::strlen(text);
    if (length > 0) port->write(text, length);
}

void move_cursor(int16_t column, int16_t row) {
    std::snprintf(print_buffer, sizeof print_buffer, ESC_CURSOR_POSITION, row, column);
    console_write(print_buffer);
}

void clear_screen() { console_write(ESC_NORMAL ESC_ERASE_SCREEN); }
void set_normal() { console_write(ESC_NORMAL); }
void set_current_highlight() { console_write(ESC_CURRENT_HIGHLIGHT); }
void set_selected_highlight() { console_write(ESC_SELECTED_HIGHLIGHT); }
void set_yellow() { console_write(ESC_YELLOW); }
void set_cyan() { console_write(ESC_CYAN); }
void set_green() { console_write(ESC_GREEN); }
void set_red() { console_write(ESC_RED); }
void erase_line_end() { console_write(ESC_ERASE_LINE); }
void ring_bell() { console_write(BEL); }

void draw_mode_indicator(int16_t column, int16_t row) {
    move_cursor(column, row);
    std::snprintf(print_buffer, sizeof print_buffer, ESC_GREEN "%s " ESC_NORMAL, mode_indicator[EditMode]);
    console_write(print_buffer);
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

int16_t query_cursor_column() {
    int count = read_cursor_reply(column_reply);
    const void* semicolon = std::memchr(column_reply, ';', static_cast<size_t>(count));
    if (!semicolon) return NO_POSITION;
    return to_int16(read_decimal(static_cast<const char*>(semicolon) + 1));
}

int16_t query_cursor_row() {
    int count = read_cursor_reply(row_reply);
    // The row stands right after ESC "[" and has at most two digits.
    if (count < 2) return NO_POSITION;
    row_reply[4] = '\0';
    return to_int16(read_decimal(row_reply + 2));
}
