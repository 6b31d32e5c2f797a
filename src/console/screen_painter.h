// Brings a terminal from what it shows to what a CellGrid holds, in few
// bytes: only the cells that differ, each run of them reached by the
// shortest cursor move from where the cursor really is, the runs in the
// cheapest order, and each attribute set by the shortest change from the
// attribute the terminal is really in.
//
// A pure object: it keeps a copy of what the terminal shows, and hands its
// bytes to a sink; it owns no descriptor.
//
// What it sends, and what each does:
//   ESC [ r ; c H   cursor to row r, column c (parameters 1 left out)
//   ESC [ n A / B   cursor up / down n rows (1 left out)
//   ESC [ n C / D   cursor right / left n columns (1 left out)
//   ESC [ c G       cursor to column c of its row
//   ESC [ r d       cursor to row r, in its column
//   LF, CR, BS      down one row, to column 1, left one column
//   ESC [ ... m     attributes (terminal_output.h: put_attribute_change)
//   ESC [ K         erase to the end of the row
//   ESC [ 2 J       erase the whole screen (in the form's background)
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/cell_grid.h"
#include "console/terminal_output.h"

class Cp932Codec;

class ScreenPainter {
public:
    using Sink = void (*)(void* context, const char* bytes, size_t count);
    // The most runs whose order is chosen by trying every order; more (a
    // page drawn) go top to bottom, left to right.
    static constexpr int ORDERED_RUNS = 6;

    // `codec`: CP932 to UTF-8, nullptr for a terminal that shows Shift-JIS.
    void open(const Cp932Codec* codec, ColourStyle style, Sink sink, void* context);
    // The terminal's rows, when it has fewer than the screen (24): the rows
    // below are not drawn.
    void set_rows(int rows);
    // Whether a line feed only moves down (a terminal in raw mode, or no
    // terminal at all); where the terminal adds a carriage return to it, a
    // move down is ESC [ B instead.
    void set_line_feeds(bool keep_column) { line_feeds_ = keep_column; }
    // The terminal shows something else now (after a suspend, a resize, a
    // message): the next paint clears it and draws everything.
    void forget();
    // The rows in `rows` (bit r - 1 for row r) are drawn again in full at the
    // next paint, whatever the terminal was sent for them before.
    void forget_rows(uint32_t rows);

    // Sends what takes the terminal to `screen`, cells and cursor.  Only the
    // rows in `rows` can differ from what was painted last (and the rows
    // forgotten since).
    void paint(const CellGrid& screen, uint32_t rows);

    // A text alone at the top left of a cleared screen (CP932), for when
    // the form cannot be shown; the form is drawn in full afterwards.
    void show_message(const char* text);

private:
    // One character to send: a single cell, or both halves of a double-byte
    // character.
    struct Glyph {
        uint8_t column;
        uint8_t width;
        uint8_t attribute;  // as the style shows it
        bool any_plain;     // a blank: any attribute without reverse video or blinking shows it
        bool uncertain;     // one column wide on some terminals, two on others
        bool filler;        // uncertain, over a cell that does not already show its blank half
        uint8_t length;
        char bytes[4];
    };
    // Changed glyphs of one row written in one go, or the erase of the rest
    // of a row (`erase`, from `column`).
    struct Run {
        uint8_t row;
        uint8_t column;
        bool erase;
        uint16_t first, count;  // glyphs_[first ...]
    };
    struct Cursor {
        int column;  // 0: not known (after a character of uncertain width, or past the last column)
        int row;     // 0: not known
        uint8_t attribute;
        bool attribute_known;
    };

    void clear();
    void collect_row(const CellGrid& screen, int row);
    Glyph make_glyph(const CellGrid& screen, int column, int row, bool& pair) const;
    bool looks_the_same(const ScreenCell& shown, const ScreenCell& wanted) const;
    bool is_plain(uint8_t attribute) const;
    void add_run(int row, int column, bool erase, int first, int count);
    bool gap_is_cheap(const Run& left, int gap_first, int gap_count, int columns) const;
    size_t walk(const uint16_t* order, int count, const CellGrid& screen, bool send, Cursor& ending);
    size_t order_cost(const uint16_t* order, const CellGrid& screen);
    uint8_t plain_attribute(const Cursor& at, const uint16_t* order, int count, int k, int glyph) const;
    size_t change_attribute(Cursor& at, uint8_t to, bool send);
    size_t move(Cursor& at, int column, int row, bool send);
    void emit(const char* bytes, size_t count, bool send);

    const Cp932Codec* codec_ = nullptr;
    ColourStyle style_ = COLOURS_ON_BLACK;
    Sink sink_ = nullptr;
    void* context_ = nullptr;
    OutputConverter converter_;
    int rows_ = CellGrid::ROWS;
    bool line_feeds_ = true;
    ScreenCell shown_[CellGrid::ROWS][CellGrid::COLUMNS];
    bool known_ = false;
    uint32_t forgotten_rows_ = 0;
    Cursor cursor_ = {0, 0, ATTR_NORMAL, false};
    // The work of one paint: every changed glyph, and the runs over them.
    Glyph glyphs_[CellGrid::ROWS * CellGrid::COLUMNS];
    int glyph_count_ = 0;
    Run runs_[CellGrid::ROWS * CellGrid::COLUMNS];
    int run_count_ = 0;
    uint16_t order_[CellGrid::ROWS * CellGrid::COLUMNS];  // the order they are written in
};
