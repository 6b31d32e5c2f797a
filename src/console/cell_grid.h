// The program's 80x25 screen as cells: what each cell shows and in which
// attribute, where the cursor stands and the attribute text is written in.
// The editor draws into one and the terminal layer presents it; nothing in
// between is escape text.
#pragma once
#include <cstddef>
#include <cstdint>

// Attribute byte: bits 0-2 the foreground colour (0 black ... 7 white),
// bit 3 reverse video, bit 4 blinking, bit 5 underline (which the DOS
// console lacked; a terminal without colours shows the current item by it).
constexpr uint8_t ATTR_REVERSE = 0x08;
constexpr uint8_t ATTR_BLINK = 0x10;
constexpr uint8_t ATTR_UNDERLINE = 0x20;
// What shows without colours.
constexpr uint8_t ATTR_NOT_COLOUR = ATTR_REVERSE | ATTR_BLINK | ATTR_UNDERLINE;
constexpr uint8_t ATTR_NORMAL = 0x07;
// The colours of the form, in the low bits.
constexpr uint8_t ATTR_RED = 1;
constexpr uint8_t ATTR_GREEN = 2;
constexpr uint8_t ATTR_YELLOW = 3;
constexpr uint8_t ATTR_CYAN = 6;

// What a cell shows: a single-width byte, or one half of a double-byte
// character (both halves hold both bytes), or a braille pattern (its dots
// in `lead`, U+2800 + dots), which has no CP932 form and reaches only a
// UTF-8 terminal.
enum CellKind : uint8_t { CELL_SINGLE = 0, CELL_LEAD_HALF = 1, CELL_TRAIL_HALF = 2, CELL_BRAILLE = 3 };

struct ScreenCell {
    unsigned char lead;   // the byte, or the lead byte of a double-byte character
    unsigned char trail;  // the trail byte of a double-byte character
    uint8_t kind;         // CellKind
    uint8_t attribute;
};

class CellGrid {
public:
    static constexpr int COLUMNS = 80;
    static constexpr int ROWS = 25;

    CellGrid() { reset(); }
    // Blank cells in the normal attribute, the cursor at the top left.
    void reset();
    // The DOS console erases in the attribute in force, so an erase after a
    // highlight leaves highlighted blanks; a terminal's own erase leaves
    // plain ones.  With plain_erase set, erased cells take the normal
    // attribute (what a terminal shows); off, as the console does.
    void set_plain_erase(bool plain) { plain_erase_ = plain; }

    // The cursor to (column, row), each kept on the screen.
    void move_to(int column, int row);
    void set_attribute(uint8_t attribute);
    // CP932 text from the cursor on, in the attribute in force: each byte of
    // it takes a column, a row that is full goes on at the start of the next
    // (the screen scrolls at the bottom), CR, LF and BS move the cursor as
    // on the console, other control bytes show nothing.  A lead byte at the
    // end waits for its trail byte in the text that follows; anything else
    // that comes first leaves a "?" for it.
    void put_text(const char* text);
    void put_text(const char* text, size_t length);
    void put_byte(unsigned char byte);
    // One braille cell (dots 1-8 as bits 0-7) at the cursor, one column
    // wide, in the attribute in force.
    void put_braille(uint8_t dots);
    // From the cursor to the end of its row.
    void erase_line_end();
    void erase_screen();
    // Counted here; the terminal rings it when the grid is presented.
    void ring_bell();
    // Bells rung here are counted on `other` too (nullptr: no more): the
    // screen presented in this one's place still rings them.
    void ring_bells_on(CellGrid* other) { bells_on_ = other; }

    int column() const { return column_; }  // from 1; 81 right after column 80
    int row() const { return row_; }        // from 1
    uint8_t attribute() const { return attribute_; }
    int bells() const { return bells_; }
    // How often the screen has scrolled up at the bottom row.
    int scrolls() const { return scrolls_; }
    // A lead byte was written and its trail byte has not come yet.
    bool in_character() const { return pending_lead_ != 0; }
    const ScreenCell& cell(int column, int row) const { return cells_[row - 1][column - 1]; }
    static constexpr uint32_t ALL_ROWS = (1u << ROWS) - 1;
    // The rows whose cells came to hold something else since the last call
    // (a cell written as it was changes nothing), bit r - 1 for row r.
    uint32_t take_changed_rows() {
        uint32_t rows = changed_rows_;
        changed_rows_ = 0;
        return rows;
    }
    // The rows are to be painted again as if they had changed.
    void mark_changed(uint32_t rows) { changed_rows_ |= rows; }

protected:
    // A lead byte left waiting shows as "?" when no trail byte follows.
    void end_character();
    void erase(int row, int from_column, int to_column);
    void set_cursor(int column, int row) {
        column_ = column;
        row_ = row;
    }
    void set_pen(uint8_t attribute) { attribute_ = attribute; }

private:
    void put_character(unsigned char lead, unsigned char trail, int width);
    const unsigned char* put_plain(const unsigned char* p, const unsigned char* end);
    void new_line();

    ScreenCell cells_[ROWS][COLUMNS];
    int column_ = 1;
    int row_ = 1;
    uint8_t attribute_ = ATTR_NORMAL;
    int bells_ = 0;
    int scrolls_ = 0;
    uint32_t changed_rows_ = 0;
    unsigned char pending_lead_ = 0;
    bool plain_erase_ = false;
    CellGrid* bells_on_ = nullptr;
};
