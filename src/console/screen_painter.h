// Brings a terminal from what it shows to what a CellGrid holds, in few
// bytes: only the cells that differ, each run of them reached by the
// shortest cursor move from where the cursor really is, the runs in the
// cheapest order, and each attribute set by the shortest change from the
// attribute the terminal is really in.  Which moves and erases it may use,
// and what each costs, come from the terminal's table of abilities
// (terminal_abilities.h).
//
// A pure object: it keeps a copy of what the terminal shows, and hands its
// bytes to a sink; it owns no descriptor.
//
// What it sends to a terminal of XTERM_ABILITIES, and what each does:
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
#include "console/terminal_abilities.h"
#include "console/terminal_output.h"

class Cp932Codec;

class ScreenPainter {
public:
    using Sink = void (*)(void* context, const char* bytes, size_t count);
    // The most runs whose order is chosen by trying every order; more (a
    // page drawn) go top to bottom, left to right.
    static constexpr int ORDERED_RUNS = 6;

    // `codec`: CP932 to UTF-8, nullptr for a terminal that shows Shift-JIS.
    // A terminal without colours is painted as under NO_COLOR whatever
    // `style` asks.
    void open(const Cp932Codec* codec, ColourStyle style, Sink sink, void* context,
              const TerminalAbilities& abilities = XTERM_ABILITIES);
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
    // A cursor move chosen by its length: one sequence (`first`, with
    // `first_n`; the cursor address takes `second_n` too), or one up or down
    // the column and one along the row.  ABILITY_COUNT: none.
    struct Move {
        uint8_t first = ABILITY_COUNT, second = ABILITY_COUNT;
        uint8_t first_n = 0, second_n = 0;
        uint8_t length = 0;
    };
    // One step of a move, as offered: the shortest offered is kept, the
    // first among equals.
    struct Step {
        uint8_t ability = ABILITY_COUNT;
        uint8_t n = 0;
        uint8_t length = UINT8_MAX;  // UINT8_MAX: no way offered yet
    };
    // What writing one run costs from a given attribute, with a given
    // attribute needed after it: kept while an order is chosen, as the same
    // few cases come up in every order tried.
    struct RunCost {
        uint16_t key;  // the attribute in force, whether it is known, the one needed next
        uint16_t cost;
        uint8_t attribute;  // in force after the run
    };
    struct RunCosts {
        int16_t needed;  // the attribute of the run's first glyph that needs its own, -1 for none
        uint16_t fixed;  // what does not depend on attributes: characters, fillers, moves within the run
        // Its glyphs in stretches of one attribute, in order: the attribute,
        // or -1 for blanks that any plain one shows (the erase is one such).
        uint8_t stretch_count;
        int16_t stretches[CellGrid::COLUMNS];
        uint8_t count;
        RunCost known[14];
    };

    void clear();
    void collect_row(const CellGrid& screen, int row);
    Glyph make_glyph(const CellGrid& screen, int column, int row, bool& pair) const;
    bool looks_the_same(const ScreenCell& shown, const ScreenCell& wanted) const;
    bool is_plain(uint8_t attribute) const;
    bool has(TerminalAbility ability) const { return abilities_.sequences[ability].lead != nullptr; }
    void add_run(int row, int column, bool erase, int first, int count);
    bool gap_is_cheap(const Run& left, int gap_first, int gap_count, int columns) const;
    int needed_attribute(const Run& run, int after) const;
    int end_column(const Run& run) const;
    void choose_order(const CellGrid& screen);
    void weigh_run(int run);
    size_t attribute_cost(const RunCosts& costs, uint8_t& attribute, bool known, int needed) const;
    const RunCost& run_cost(int run, uint8_t attribute, bool known, int needed, const CellGrid& screen);
    size_t order_cost(const uint16_t* order, size_t best, const CellGrid& screen);
    void send_order(const CellGrid& screen);
    size_t write_run(const Run& run, Cursor& at, int needed, const CellGrid& screen, bool send);
    uint8_t plain_attribute(uint8_t attribute, bool known, int next) const;
    uint8_t attribute_after(const CellGrid& screen) const;
    size_t change_attribute(Cursor& at, uint8_t to, bool send);
    size_t sequence_length(TerminalAbility ability, int n) const;
    size_t address_length(int column, int row) const;
    void offer(Step& best, TerminalAbility ability, int n) const;
    Step horizontal(int from, int to) const;
    Step vertical(int from, int to) const;
    Move shortest_move(const Cursor& at, int column, int row) const;
    size_t put_sequence(char* out, uint8_t ability, int n) const;
    size_t move(Cursor& at, int column, int row, bool send);
    void emit(const char* bytes, size_t count, bool send);

    const Cp932Codec* codec_ = nullptr;
    ColourStyle style_ = COLOURS_ON_BLACK;
    TerminalAbilities abilities_ = XTERM_ABILITIES;
    uint8_t lengths_[ABILITY_COUNT] = {};  // each sequence's bytes without its number
    // Whether the erase of a row's end leaves blanks in the form's background.
    bool erase_fits_ = true;
    Sink sink_ = nullptr;
    void* context_ = nullptr;
    GlyphConverter converter_;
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
    // While an order is chosen: each run's costs, and the moves from the
    // cursor at the start (row 0) or the end of each run (row r + 1) to the
    // start of each run (column r) and to where the cursor is left (column
    // run_count_).
    RunCosts run_costs_[ORDERED_RUNS];
    uint8_t moves_[ORDERED_RUNS + 1][ORDERED_RUNS + 1];
    uint8_t attribute_after_ = ATTR_NORMAL;
};
