// Drawing on the screen's cells and key reading over the current ConsolePort.
#pragma once
#include <cstdint>

class CellGrid;

// The cells the program draws on; the current ConsolePort shows them.
CellGrid& console_screen();

// CP932 text at the cursor, in the attribute in force (CellGrid::put_text).
void console_write(const char* text);
// The cursor to (column, row), kept on the screen.
void move_cursor(int16_t column, int16_t row);
// Where the cursor stands: the column (1 to 80) and the row.
int16_t cursor_column();
int16_t cursor_row();

// The attribute writers.  Whoever writes a
// highlighted or coloured piece sets the normal attribute right after it.
void clear_screen();           // normal attribute, then the whole screen erased
void set_normal();             // attributes off, white
void set_current_highlight();  // reverse yellow: the current item
void set_selected_highlight(); // reverse cyan: a selected choice
void set_yellow();             // attributes off, yellow: the title line, the save prompt
void set_cyan();               // cyan, other attributes kept: the path on row 2
void set_green();              // attributes off, green: the help line, the mode indicator
void set_red();                // attributes off, red: the range message, a failed save
void erase_line_end();         // erases from the cursor to the end of the row
void ring_bell();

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

// The byte that Ctrl and a letter give.
constexpr KeyCode ctrl_key(char letter) { return static_cast<KeyCode>(letter & 0x1F); }
// The DOS keyboard announces an extended key (a cursor key, Insert...) with
// this byte; the key's code byte follows.
constexpr KeyCode EXTENDED_KEY_PREFIX = 0;
// Ctrl+V switches between overwrite and insert in both readers; the
// terminal layer gives it for the Insert key.
constexpr KeyCode KEY_MODE_SWITCH = ctrl_key('V');

constexpr int16_t EDIT_OVERWRITE = 0;
constexpr int16_t EDIT_INSERT = 1;
// Overwrite or insert entry; starts as overwrite and holds for the whole run.
extern int16_t EditMode;
// "★" for overwrite, "☆" for insert.
extern const char* const mode_indicator[2];
// Moves to (column, row) and draws the indicator of the current EditMode in
// green with one blank after it, then sets the normal attribute.
void draw_mode_indicator(int16_t column, int16_t row);

// Both readers give KEY_NONE after the mode switch, which they carry out
// with toggle_edit_mode; the form around the cursor is the caller's to
// update, which take_mode_switch tells.
KeyCode read_choice_key();
KeyCode read_text_key();
void toggle_edit_mode();
// True once after a reader's KEY_NONE that switched the mode (a typed Ctrl+O
// gives that byte too, and switches nothing).
bool take_mode_switch();
