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

// A key as the console gives it, the key readers' input: a byte as typed,
// 0 to 255 (a character's CP932 byte, or a control key: Ctrl+C, Enter,
// Escape, the erase key as Ctrl+H), or, from 0x100 on, a key that the
// terminal sends as a sequence of its own, by name.  No named key has the
// value of a byte, so none stands in for a control key that can be typed.
enum KeyEvent : uint16_t {
    EVENT_UP = 0x100,
    EVENT_DOWN,
    EVENT_RIGHT,
    EVENT_LEFT,
    EVENT_INSERT,
    EVENT_DELETE,
    EVENT_HOME,
    EVENT_END,
    EVENT_PAGE_UP,
    EVENT_PAGE_DOWN,
    EVENT_F1,  // the help key
    // A typed character CP932 has no form for: the terminal layer rings the
    // bell for it, and no reader meets it.
    EVENT_REFUSED_CHARACTER,
};
// A typed byte as an event, and back.
constexpr KeyEvent typed(unsigned char byte) { return static_cast<KeyEvent>(byte); }
constexpr bool is_typed(KeyEvent event) { return event < 0x100; }
constexpr unsigned char typed_byte(KeyEvent event) { return static_cast<unsigned char>(event & 0xFF); }

// A key as the editor acts on it: one of the named keys, or, for any other
// value below 0x100, the byte of a typed character.  The codes below 0x100
// are those the DOS keyboard gave (the cursor codes 28 to 31 among them);
// the keys it lacked have codes past every byte.
enum KeyCode : uint16_t {
    KEY_BREAK = 3,         // Ctrl+C, and the end of the input
    KEY_BACKSPACE = 8,
    KEY_ENTER = 13,
    KEY_NONE = 15,         // no key at all (Ctrl+O, and a named key a place has no use for)
    KEY_MODE_SWITCH = 22,  // Ctrl+V, and the Insert key: overwrite or insert
    KEY_SUSPEND = 26,      // Ctrl+Z, which the terminal layer takes
    KEY_ESCAPE = 27,
    KEY_RIGHT = 28,
    KEY_LEFT = 29,
    KEY_UP = 30,
    KEY_DOWN = 31,
    KEY_DELETE = 127,
    KEY_HOME = 0x100,  // a field's first character; the page's first item
    KEY_END,           // after a field's last non-blank; the page's last row
    KEY_PAGE_UP,       // the page before, as the last row's 前頁
    KEY_PAGE_DOWN,     // the page after, as the last row's 次頁
};

// The byte that Ctrl and a letter give.
constexpr unsigned char ctrl_key(char letter) { return static_cast<unsigned char>(letter & 0x1F); }
// A typed byte as a key.
constexpr KeyCode key_of(unsigned char byte) { return static_cast<KeyCode>(byte); }
// Whether a key is a typed byte (a character or a control byte) rather than
// one of the codes past every byte, and that byte.
constexpr bool is_byte_key(KeyCode key) { return key < 0x100; }
constexpr unsigned char key_byte(KeyCode key) { return static_cast<unsigned char>(key & 0xFF); }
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
    uint8_t line;    // the line of the help that tells what it does
    KeyEvent event;  // as the reader has it: a typed byte, or a terminal's named key
    KeyCode code;    // what the editor acts on
    const char* name;  // as the help and the key caps name it; nullptr for a key the help leaves out
};
struct KeyMap {
    const KeyBinding* keys;
    int count;
    // What a key that no binding has gives: a typed byte itself, a named
    // key KEY_NONE.
    KeyCode code_of(KeyEvent event) const;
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
    KeyEvent next_event();
    KeyEvent read_key_event();
    bool resolve_escape(KeyCode& key);
    KeyCode read_key(const KeyMap& map, bool upper_case);

    ConsolePort& port_;
    Help* help_;
    bool mode_switched_ = false;
};
