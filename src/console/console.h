// Screen output, key reading and cursor queries over the current ConsolePort.
#pragma once
#include <cstdint>

// Shared scratch space in which every formatted screen text is composed.
constexpr int PRINT_BUFFER_SIZE = 1024;
extern char print_buffer[PRINT_BUFFER_SIZE];

void console_write(const char* text);
void move_cursor(int16_t column, int16_t row);
void clear_screen();           // "\x1B[0;37m\x1B[2J"
void set_normal();             // "\x1B[0;37m"
void set_current_highlight();  // "\x1B[7;33m"
void set_selected_highlight(); // "\x1B[7;36m"

using KeyCode = uint8_t;
constexpr KeyCode KEY_BREAK = 3;
constexpr KeyCode KEY_BACKSPACE = 8;
constexpr KeyCode KEY_ENTER = 13;
constexpr KeyCode KEY_NONE = 15;
constexpr KeyCode KEY_ESCAPE = 27;
constexpr KeyCode KEY_RIGHT = 28;
constexpr KeyCode KEY_LEFT = 29;
constexpr KeyCode KEY_UP = 30;
constexpr KeyCode KEY_DOWN = 31;
constexpr KeyCode KEY_DELETE = 127;

constexpr int16_t EDIT_OVERWRITE = 0;
constexpr int16_t EDIT_INSERT = 1;
// Overwrite or insert entry; starts as overwrite and holds for the whole run.
extern int16_t EditMode;
// "★" for overwrite, "☆" for insert.
extern const char* const mode_indicator[2];
// Moves to (column, row) and draws the indicator of the current EditMode in
// green with one blank after it, then sets the normal attribute.
void draw_mode_indicator(int16_t column, int16_t row);

KeyCode read_choice_key();
KeyCode read_text_key();
void toggle_edit_mode();
int16_t query_cursor_column();
int16_t query_cursor_row();
