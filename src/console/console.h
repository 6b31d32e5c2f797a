// Drawing on a screen of cells, and the two key readers over a ConsolePort.
#pragma once
#include <cstdint>

class CellGrid;
class ConsolePort;

// CP932 text at the cursor, in the attribute in force (CellGrid::put_text).
void console_write(CellGrid& screen, const char* text);
// The cursor to (column, row), kept on the screen.
void move_cursor(CellGrid& screen, int16_t column, int16_t row);
// Where the cursor stands: the column (1 to 80) and the row.
int16_t cursor_column(const CellGrid& screen);
int16_t cursor_row(const CellGrid& screen);

// The attribute writers.  Whoever writes a highlighted or coloured piece
// sets the normal attribute right after it.
void clear_screen(CellGrid& screen);           // normal attribute, then the whole screen erased
void set_normal(CellGrid& screen);             // attributes off, white
void set_current_highlight(CellGrid& screen);  // reverse yellow: the current item
void set_selected_highlight(CellGrid& screen); // reverse cyan: a selected choice
void set_yellow(CellGrid& screen);             // attributes off, yellow: the title line, the save prompt
void set_cyan(CellGrid& screen);               // cyan, other attributes kept: the path on row 2
void set_green(CellGrid& screen);              // attributes off, green: the help line, the mode indicator
void set_red(CellGrid& screen);                // attributes off, red: the range message, a failed save
void erase_line_end(CellGrid& screen);         // erases from the cursor to the end of the row
void ring_bell(CellGrid& screen);

// A key as the editor acts on it: one of the named keys, or, for any other
// value, the byte of a typed character.  The terminal layer's KeyDecoder and
// the DOS-style readers below both give these.
enum KeyCode : uint8_t {
    KEY_BREAK = 3,         // Ctrl+C, and the end of the input
    KEY_BACKSPACE = 8,
    KEY_ENTER = 13,
    KEY_NONE = 15,         // no key at all (Ctrl+O; the help key's byte)
    KEY_MODE_SWITCH = 22,  // Ctrl+V, and the Insert key: overwrite or insert
    KEY_SUSPEND = 26,      // Ctrl+Z, which the terminal layer takes
    KEY_ESCAPE = 27,
    KEY_RIGHT = 28,
    KEY_LEFT = 29,
    KEY_UP = 30,
    KEY_DOWN = 31,
    KEY_DELETE = 127,
};

// The byte that Ctrl and a letter give.
constexpr KeyCode ctrl_key(char letter) { return static_cast<KeyCode>(letter & 0x1F); }
// A typed byte as a key.
constexpr KeyCode key_of(unsigned char byte) { return static_cast<KeyCode>(byte); }
// The DOS keyboard announces an extended key (a cursor key, Insert...) with
// this byte; the key's code byte follows.
constexpr unsigned char EXTENDED_KEY_PREFIX = 0;

constexpr int16_t EDIT_OVERWRITE = 0;
constexpr int16_t EDIT_INSERT = 1;
// "★" for overwrite, "☆" for insert.
extern const char* const mode_indicator[2];
// Moves to (column, row) and draws the indicator of `mode` in green with one
// blank after it, then sets the normal attribute.
void draw_mode_indicator(CellGrid& screen, int16_t column, int16_t row, int16_t mode);
// Overwrite after insert, insert after overwrite.
int16_t switched_mode(int16_t mode);

// A key, what the editor takes it for, and the name the help gives it.
struct KeyBinding {
    uint8_t line;        // the line of the help that tells what it does
    unsigned char byte;  // as the reader has it: a typed byte, or the code of a terminal's key
    KeyCode code;        // what the editor acts on
    const char* name;    // as the help and the key caps name it; nullptr for a key the help leaves out
};
struct KeyMap {
    const KeyBinding* keys;
    int count;
    // What a byte that no binding has gives: the byte itself.
    KeyCode code_of(unsigned char byte) const;
};
template <int N>
constexpr KeyMap key_map(const KeyBinding (&keys)[N]) { return {keys, N}; }

// The keyboard as the DOS program read it, over a ConsolePort: an extended
// key's 0 byte dropped, Escape or break with D, V or P waiting taken as
// Delete or the insert key, the rest through the map of where the key is
// read.  Both readers give KEY_NONE for the mode switch (Ctrl+V, the Insert
// key), which take_mode_switch then tells; switching the mode, and showing
// it, is the caller's.
class KeyReader {
public:
    // What the help key (F1) shows, over whatever is on the screen, until
    // the next key, which closes it and is not acted on.
    class Help {
    public:
        virtual ~Help() = default;
        // False when the input ended with the help shown (it then stays).
        virtual bool show_until_key() = 0;
    };

    // Without a help, F1 is no key at all.
    explicit KeyReader(ConsolePort& port, Help* help = nullptr) : port_(port), help_(help) {}
    // On a choice item: letters as capitals.
    KeyCode read_choice_key(const KeyMap& map);
    // In a text field: every byte as typed.
    KeyCode read_text_key(const KeyMap& map);
    // True once after a reader's KEY_NONE that was the mode switch (a typed
    // Ctrl+O gives that byte too, and is no switch).
    bool take_mode_switch();
    ConsolePort& port() { return port_; }

private:
    unsigned char next_byte();
    unsigned char read_key_byte();
    bool resolve_escape(KeyCode& key);
    KeyCode read_key(const KeyMap& map, bool upper_case);

    ConsolePort& port_;
    Help* help_;
    bool mode_switched_ = false;
};
