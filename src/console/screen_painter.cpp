#include "console/screen_painter.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "console/escapes.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace {

constexpr int COLUMNS = CellGrid::COLUMNS;
constexpr uint8_t UNKNOWN_KIND = 0xFF;  // a shown cell the terminal may show anything in
// The digits of a row, column or count (1 to 255) in a cursor sequence.
constexpr size_t digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }
// A braille cell's bytes: U+2800 + dots in UTF-8, or "?" for a terminal
// that shows Shift-JIS, which has no braille.  Returns their count.
size_t braille_glyph(uint8_t dots, bool utf8, char* out) {
    if (!utf8) {
        out[0] = '?';
        return 1;
    }
    return utf8_encode(0x2800u + dots, reinterpret_cast<unsigned char*>(out));
}
// Line feeds and backspaces are sent one for each row or column: more than
// this many never beat a sequence.
constexpr int REPEATS_MAX = 4;

}  // namespace

void ScreenPainter::open(const Cp932Codec* codec, ColourStyle style, Sink sink, void* context,
                         const TerminalAbilities& abilities) {
    codec_ = codec;
    abilities_ = abilities;
    style_ = abilities.colour ? style : NO_COLOUR;
    for (int a = 0; a < ABILITY_COUNT; a++) {
        const ControlSequence& sequence = abilities.sequences[a];
        lengths_[a] = static_cast<uint8_t>(sequence.lead ? std::strlen(sequence.lead) + (sequence.final_byte ? 1 : 0) : 0);
    }
    assert(has(CURSOR_ADDRESS));  // the one move that reaches every cell from anywhere
    // Without colours the form's blanks are in the terminal's own
    // background, which every erase leaves.
    erase_fits_ = has(ERASE_LINE) && (abilities.background_erase || style_ == NO_COLOUR);
    sink_ = sink;
    context_ = context;
    converter_ = GlyphConverter(codec);
    rows_ = CellGrid::ROWS;
    line_feeds_ = true;
    forget();
}

void ScreenPainter::set_rows(int rows) { rows_ = std::min(std::max(rows, 1), static_cast<int>(CellGrid::ROWS)); }

void ScreenPainter::forget() {
    known_ = false;
    forgotten_rows_ = 0;
    cursor_ = {0, 0, ATTR_NORMAL, false};
}

void ScreenPainter::forget_rows(uint32_t rows) {
    for (int row = 1; row <= CellGrid::ROWS; row++)
        if (rows & (1u << (row - 1)))
            for (ScreenCell& cell : shown_[row - 1]) cell.kind = UNKNOWN_KIND;
    forgotten_rows_ |= rows;
}

void ScreenPainter::emit(const char* bytes, size_t count, bool send) {
    if (send && count > 0) sink_(context_, bytes, count);
}

bool ScreenPainter::is_plain(uint8_t attribute) const { return (attribute & ATTR_NOT_COLOUR) == 0; }

// A blank shows nothing of its foreground colour.
bool ScreenPainter::looks_the_same(const ScreenCell& shown, const ScreenCell& wanted) const {
    if (shown.kind != wanted.kind || shown.lead != wanted.lead) return false;
    if (wanted.kind != CELL_SINGLE && shown.trail != wanted.trail) return false;
    uint8_t a = shown_attribute(shown.attribute, style_), b = shown_attribute(wanted.attribute, style_);
    return a == b || (wanted.kind == CELL_SINGLE && wanted.lead == ' ' && is_plain(a) && is_plain(b));
}

void ScreenPainter::clear() {
    char sequence[32];
    // Erased in the form's background, which the terminal's erase takes.
    size_t n = put_attribute(sequence, ATTR_NORMAL, style_);
    std::memcpy(sequence + n, ESC_ERASE_SCREEN, sizeof ESC_ERASE_SCREEN - 1);
    emit(sequence, n + sizeof ESC_ERASE_SCREEN - 1, true);
    cursor_.attribute = ATTR_NORMAL;
    cursor_.attribute_known = true;
    // Where the erase took the terminal's own background, not the form's,
    // every blank is still to be written.
    const bool erased_in_form = abilities_.background_erase || style_ == NO_COLOUR;
    const ScreenCell blank = {' ', 0, erased_in_form ? static_cast<uint8_t>(CELL_SINGLE) : UNKNOWN_KIND, ATTR_NORMAL};
    for (auto& row : shown_)
        for (ScreenCell& cell : row) cell = blank;
    known_ = true;
    forgotten_rows_ = 0;
}

ScreenPainter::Glyph ScreenPainter::make_glyph(const CellGrid& screen, int column, int row, bool& pair) const {
    const ScreenCell& cell = screen.cell(column, row);
    pair = cell.kind == CELL_LEAD_HALF && column < COLUMNS && screen.cell(column + 1, row).kind == CELL_TRAIL_HALF;
    Glyph g;
    g.column = static_cast<uint8_t>(column);
    g.width = pair ? 2 : 1;
    g.attribute = shown_attribute(cell.attribute, style_);
    g.filler = false;
    if (cell.kind == CELL_BRAILLE) {
        // One column on every terminal (East Asian Width neutral).
        g.any_plain = g.uncertain = false;
        g.length = static_cast<uint8_t>(braille_glyph(cell.lead, codec_ != nullptr, g.bytes));
        return g;
    }
    // A half whose other half was erased or overwritten shows a blank.
    unsigned char byte = pair || cell.kind == CELL_SINGLE ? cell.lead : ' ';
    g.any_plain = !pair && byte == ' ' && is_plain(g.attribute);
    g.length = static_cast<uint8_t>(converter_.glyph(byte, cell.trail, pair, g.bytes, g.uncertain));
    // Where the terminal draws it in one column, the second shows what it
    // showed before: enough when that is a blank in the same light.
    if (g.uncertain) {
        const ScreenCell& behind = shown_[row - 1][column];
        uint8_t behind_attribute = shown_attribute(behind.attribute, style_);
        bool blank = behind.kind == CELL_SINGLE && behind.lead == ' ';
        g.filler = !(blank && (behind_attribute == g.attribute || (is_plain(behind_attribute) && is_plain(g.attribute))));
    }
    return g;
}

void ScreenPainter::add_run(int row, int column, bool erase, int first, int count) {
    runs_[run_count_++] = {static_cast<uint8_t>(row), static_cast<uint8_t>(column), erase, static_cast<uint16_t>(first),
                           static_cast<uint16_t>(count)};
}

// Writing the unchanged glyphs between two runs again is cheaper than moving
// over them, when they are few, of known width, and need no attribute of
// their own.
bool ScreenPainter::gap_is_cheap(const Run& left, int gap_first, int gap_count, int columns) const {
    const Glyph& last = glyphs_[left.first + left.count - 1];
    if (last.uncertain) return false;
    size_t bytes = 0;
    for (int i = gap_first; i < gap_first + gap_count; i++) {
        const Glyph& g = glyphs_[i];
        bool alike = g.any_plain ? last.any_plain || is_plain(last.attribute) : !last.any_plain && g.attribute == last.attribute;
        if (g.uncertain || !alike) return false;
        bytes += g.length;
    }
    // Against the move over them: along the row, or to the column, or to the cell.
    int to = last.column + last.width + columns;
    size_t over = has(CURSOR_RIGHT)     ? sequence_length(CURSOR_RIGHT, columns)
                  : has(COLUMN_ADDRESS) ? sequence_length(COLUMN_ADDRESS, to)
                                        : address_length(to, left.row);
    return bytes < over;
}

// The runs of one row: its changed glyphs, joined over cheap gaps, and the
// erase of its blank end when that changed in many cells.
void ScreenPainter::collect_row(const CellGrid& screen, int row) {
    int blank_from = COLUMNS + 1;
    auto plain_blank = [&](const ScreenCell& c) {
        return c.kind == CELL_SINGLE && c.lead == ' ' && is_plain(shown_attribute(c.attribute, style_));
    };
    while (blank_from > 1 && plain_blank(screen.cell(blank_from - 1, row))) blank_from--;
    int stale = 0, first_stale = 0;
    for (int column = blank_from; column <= COLUMNS; column++) {
        if (looks_the_same(shown_[row - 1][column - 1], screen.cell(column, row))) continue;
        if (stale++ == 0) first_stale = column;
    }
    int last = stale >= 4 && erase_fits_ ? blank_from - 1 : COLUMNS;

    // A gap of more glyphs than this costs at least the move over it.
    constexpr int GAP_GLYPHS_MAX = 4;
    int run = -1;       // the run being built, or -1
    int gap_first = 0;  // unchanged glyphs since its last changed one
    int gap_count = 0, gap_columns = 0;
    int gap_made = 0;  // those of them made, which are in glyphs_ from gap_first
    for (int column = 1; column <= last; column++) {
        const ScreenCell& cell = screen.cell(column, row);
        if (cell.kind == CELL_TRAIL_HALF && column > 1 && screen.cell(column - 1, row).kind == CELL_LEAD_HALF)
            continue;  // drawn with its first half
        bool pair = cell.kind == CELL_LEAD_HALF && column < COLUMNS && screen.cell(column + 1, row).kind == CELL_TRAIL_HALF;
        bool changed = !looks_the_same(shown_[row - 1][column - 1], cell) ||
                       (pair && !looks_the_same(shown_[row - 1][column], screen.cell(column + 1, row)));
        if (!changed) {
            // Only a gap that may be written again needs its glyphs made.
            if (run >= 0) {
                if (gap_count == 0) gap_first = glyph_count_;
                if (gap_made == gap_count && gap_made < GAP_GLYPHS_MAX) {
                    glyphs_[glyph_count_++] = make_glyph(screen, column, row, pair);
                    gap_made++;
                }
                gap_count++;
                gap_columns += pair ? 2 : 1;
            }
            if (pair) column++;
            continue;
        }
        Glyph g = make_glyph(screen, column, row, pair);
        if (pair) column++;
        if (run >= 0 && gap_count > 0 &&
            (gap_made < gap_count || !gap_is_cheap(runs_[run], gap_first, gap_count, gap_columns))) {
            glyph_count_ -= gap_made;  // not written: the run ends before the gap
            run = -1;
        }
        if (run < 0) {
            add_run(row, g.column, false, glyph_count_, 0);
            run = run_count_ - 1;
        }
        glyphs_[glyph_count_++] = g;
        runs_[run].count = static_cast<uint16_t>(glyph_count_ - runs_[run].first);
        gap_count = gap_columns = gap_made = 0;
    }
    glyph_count_ -= gap_made;  // unchanged glyphs after the last change
    if (last < COLUMNS) add_run(row, std::max(first_stale, last + 1), true, glyph_count_, 0);
}

// The attribute of the first glyph of a run after `after` that needs one of
// its own (not a blank, which any plain one shows), or -1.
int ScreenPainter::needed_attribute(const Run& run, int after) const {
    for (int i = after + 1; i < run.count; i++) {
        const Glyph& g = glyphs_[run.first + i];
        if (!g.any_plain) return g.attribute;
    }
    return -1;
}

// Where a run leaves the cursor: after its last character, or not known.
int ScreenPainter::end_column(const Run& run) const {
    if (run.erase) return run.column;
    const Glyph& g = glyphs_[run.first + run.count - 1];
    return !g.uncertain && g.column + g.width <= COLUMNS ? g.column + g.width : 0;
}

// The attribute to write a blank in when the one in force (`known` or not)
// shows reverse video or blinking: the next one needed (`next`, -1 for
// none) if that is plain, else the plain one cheapest to reach and to leave
// again.
uint8_t ScreenPainter::plain_attribute(uint8_t attribute, bool known, int next) const {
    if (next >= 0 && is_plain(static_cast<uint8_t>(next))) return static_cast<uint8_t>(next);
    const uint8_t candidates[2] = {
        static_cast<uint8_t>(known ? attribute & ~ATTR_NOT_COLOUR : ATTR_NORMAL), ATTR_NORMAL};
    uint8_t best = candidates[0];
    size_t best_cost = SIZE_MAX;
    for (uint8_t x : candidates) {
        size_t cost = known ? attribute_change_length(attribute, x, style_) : attribute_length(x, style_);
        if (next >= 0) cost += attribute_change_length(x, static_cast<uint8_t>(next), style_);
        if (cost < best_cost) {
            best_cost = cost;
            best = x;
        }
    }
    return best;
}

size_t ScreenPainter::change_attribute(Cursor& at, uint8_t to, bool send) {
    size_t n;
    if (send) {
        char sequence[32];
        n = at.attribute_known ? put_attribute_change(sequence, at.attribute, to, style_)
                               : put_attribute(sequence, to, style_);
        emit(sequence, n, true);
    } else {
        n = at.attribute_known ? attribute_change_length(at.attribute, to, style_) : attribute_length(to, style_);
    }
    at.attribute = to;
    at.attribute_known = true;
    return n;
}

// A sequence with its number (left out when it is 1), or a control byte
// sent n times.
size_t ScreenPainter::sequence_length(TerminalAbility ability, int n) const {
    if (abilities_.sequences[ability].final_byte == 0) return lengths_[ability] * static_cast<size_t>(n);
    return lengths_[ability] + (n != 1 ? digits(n) : 0);
}

// ESC [ r ; c H with the parameters that are 1 left out.
size_t ScreenPainter::address_length(int column, int row) const {
    return lengths_[CURSOR_ADDRESS] + (row != 1 ? digits(row) : 0) + (column != 1 ? 1 + digits(column) : 0);
}

void ScreenPainter::offer(Step& best, TerminalAbility ability, int n) const {
    if (!has(ability)) return;
    size_t length = sequence_length(ability, n);
    if (length >= best.length) return;
    best = {ability, static_cast<uint8_t>(n), static_cast<uint8_t>(length)};
}

// The shortest way along a row from `from` (0: not known) to `to`; length 0
// when the cursor is there, UINT8_MAX when the terminal has no way.
ScreenPainter::Step ScreenPainter::horizontal(int from, int to) const {
    Step best;
    if (from == to && from != 0) {
        best.length = 0;
        return best;
    }
    if (to == 1) offer(best, CARRIAGE_RETURN, 1);
    offer(best, COLUMN_ADDRESS, to);
    if (from > to && from - to <= REPEATS_MAX) offer(best, BACKSPACE, from - to);
    if (from > to) offer(best, CURSOR_LEFT, from - to);
    if (from != 0 && to > from) offer(best, CURSOR_RIGHT, to - from);
    return best;
}

// The shortest way up or down a column from row `from` (known) to `to`;
// line feeds only where they keep the column.
ScreenPainter::Step ScreenPainter::vertical(int from, int to) const {
    Step best;
    if (from == to) {
        best.length = 0;
        return best;
    }
    offer(best, ROW_ADDRESS, to);
    // A line feed never scrolls here: the terminal has every row drawn to.
    if (line_feeds_ && to > from && to - from <= REPEATS_MAX) offer(best, LINE_FEED, to - from);
    if (to > from) offer(best, CURSOR_DOWN, to - from);
    if (to < from) offer(best, CURSOR_UP, from - to);
    return best;
}

// The shortest move: the cursor address from anywhere, or up or down the
// column and along the row from where the cursor is known to be, when that
// is shorter.
ScreenPainter::Move ScreenPainter::shortest_move(const Cursor& at, int column, int row) const {
    Move best;
    if (at.row == row && at.column == column && column != 0) return best;
    best.first = CURSOR_ADDRESS;
    best.first_n = static_cast<uint8_t>(row);
    best.second_n = static_cast<uint8_t>(column);
    best.length = static_cast<uint8_t>(address_length(column, row));
    if (at.row == 0) return best;
    Step up_down = vertical(at.row, row), along = horizontal(at.column, column);
    if (up_down.length == UINT8_MAX || along.length == UINT8_MAX || up_down.length + along.length >= best.length)
        return best;
    best.first = up_down.length ? up_down.ability : along.ability;
    best.first_n = up_down.length ? up_down.n : along.n;
    best.second = up_down.length && along.length ? along.ability : static_cast<uint8_t>(ABILITY_COUNT);
    best.second_n = along.n;
    best.length = static_cast<uint8_t>(up_down.length + along.length);
    return best;
}

size_t ScreenPainter::put_sequence(char* out, uint8_t ability, int n) const {
    const ControlSequence& sequence = abilities_.sequences[ability];
    size_t lead = std::strlen(sequence.lead), length = 0;
    if (sequence.final_byte == 0) {
        for (int i = 0; i < n; i++, length += lead) std::memcpy(out + length, sequence.lead, lead);
        return length;
    }
    std::memcpy(out, sequence.lead, lead);
    length = lead;
    if (n != 1) length += put_decimal(out + length, n);
    out[length++] = sequence.final_byte;
    return length;
}

size_t ScreenPainter::move(Cursor& at, int column, int row, bool send) {
    Move best = shortest_move(at, column, row);
    if (send && best.length > 0) {
        char bytes[32];
        size_t n;
        if (best.first == CURSOR_ADDRESS) {
            const ControlSequence& address = abilities_.sequences[CURSOR_ADDRESS];
            n = std::strlen(address.lead);
            std::memcpy(bytes, address.lead, n);
            if (row != 1) n += put_decimal(bytes + n, row);
            if (column != 1) {
                bytes[n++] = ';';
                n += put_decimal(bytes + n, column);
            }
            bytes[n++] = address.final_byte;
        } else {
            n = put_sequence(bytes, best.first, best.first_n);
            if (best.second != ABILITY_COUNT) n += put_sequence(bytes + n, best.second, best.second_n);
        }
        emit(bytes, n, true);
    }
    at.column = column;
    at.row = row;
    return best.length;
}

// Writes one run (its erase, or its glyphs), the cursor already at its
// start; `needed` is the first attribute the runs after it need, or -1.
size_t ScreenPainter::write_run(const Run& run, Cursor& at, int needed, const CellGrid& screen, bool send) {
    size_t total = 0;
    if (run.erase) {
        if (!at.attribute_known || !is_plain(at.attribute))
            total += change_attribute(at, plain_attribute(at.attribute, at.attribute_known, needed), send);
        emit(abilities_.sequences[ERASE_LINE].lead, lengths_[ERASE_LINE], send);
        total += lengths_[ERASE_LINE];
        if (send)
            for (int column = run.column; column <= COLUMNS; column++)
                shown_[run.row - 1][column - 1] = screen.cell(column, run.row);
        return total;
    }
    for (int i = 0; i < run.count; i++) {
        const Glyph& g = glyphs_[run.first + i];
        if (at.column != g.column) total += move(at, g.column, run.row, send);  // after uncertain width
        if (!g.any_plain) total += change_attribute(at, g.attribute, send);
        else if (!at.attribute_known || !is_plain(at.attribute)) {
            int next = needed_attribute(run, i);
            uint8_t plain = plain_attribute(at.attribute, at.attribute_known, next >= 0 ? next : needed);
            total += change_attribute(at, plain, send);
        }
        if (g.filler) {
            // Both columns blank first, then back to the first.
            emit("  ", 2, send);
            Cursor after = {g.column + 2 <= COLUMNS ? g.column + 2 : 0, at.row, at.attribute, true};
            total += 2 + move(after, g.column, at.row, send);
        }
        emit(g.bytes, g.length, send);
        total += g.length;
        // Past the last column the terminal waits at the edge, and after
        // a character of uncertain width it stands where that terminal
        // put it.
        at.column = !g.uncertain && g.column + g.width <= COLUMNS ? g.column + g.width : 0;
        if (send)
            for (int c = g.column; c < g.column + g.width; c++)
                shown_[run.row - 1][c - 1] = screen.cell(c, run.row);
    }
    return total;
}

// The runs in order_, each after the move to it, and the cursor put where
// the program has it.
void ScreenPainter::send_order(const CellGrid& screen) {
    Cursor at = cursor_;
    int next = 0;  // the first run after the one written that needs an attribute, or run_count_
    for (int k = 0; k < run_count_; k++) {
        if (next <= k)
            for (next = k + 1; next < run_count_ && needed_attribute(runs_[order_[next]], -1) < 0;) next++;
        const Run& run = runs_[order_[k]];
        move(at, run.column, run.row, true);
        write_run(run, at, next < run_count_ ? needed_attribute(runs_[order_[next]], -1) : -1, screen, true);
    }
    move(at, std::min(screen.column(), COLUMNS), screen.row(), true);
    cursor_ = at;
}

// The attribute the program goes on in after the paint: a text field's
// editor goes on writing in the highlight it has in force, and an order
// that leaves another attribute in the terminal makes the next key pay for
// the change.  (After a plain attribute the program sets the next one
// itself.)
uint8_t ScreenPainter::attribute_after(const CellGrid& screen) const {
    uint8_t next = screen.attribute();
    if (is_plain(shown_attribute(next, style_))) {
        int column = std::min(screen.column(), COLUMNS);
        next = screen.cell(column, screen.row()).attribute;
    }
    return next;
}

// What of writing run `r` does not depend on the attributes, and the
// stretches of glyphs that do.
void ScreenPainter::weigh_run(int r) {
    RunCosts& costs = run_costs_[r];
    const Run& run = runs_[r];
    costs.count = 0;
    costs.needed = static_cast<int16_t>(needed_attribute(run, -1));
    costs.stretch_count = 0;
    auto stretch = [&](int attribute) {
        if (costs.stretch_count == 0 || costs.stretches[costs.stretch_count - 1] != attribute)
            costs.stretches[costs.stretch_count++] = static_cast<int16_t>(attribute);
    };
    if (run.erase) {
        costs.fixed = lengths_[ERASE_LINE];
        stretch(-1);
        return;
    }
    // As write_run moves and writes, without the attributes.
    Cursor at = {run.column, run.row, ATTR_NORMAL, true};
    size_t fixed = 0;
    for (int i = 0; i < run.count; i++) {
        const Glyph& g = glyphs_[run.first + i];
        if (at.column != g.column) fixed += move(at, g.column, run.row, false);  // after uncertain width
        stretch(g.any_plain ? -1 : g.attribute);
        if (g.filler) {
            Cursor after = {g.column + 2 <= COLUMNS ? g.column + 2 : 0, at.row, at.attribute, true};
            fixed += 2 + move(after, g.column, at.row, false);
        }
        fixed += g.length;
        at.column = !g.uncertain && g.column + g.width <= COLUMNS ? g.column + g.width : 0;
    }
    costs.fixed = static_cast<uint16_t>(fixed);
}

// The attribute changes of a run's stretches from `attribute` (in force
// after them on return), as write_run makes them.
size_t ScreenPainter::attribute_cost(const RunCosts& costs, uint8_t& attribute, bool known, int needed) const {
    size_t cost = 0;
    for (int s = 0; s < costs.stretch_count; s++) {
        int wanted = costs.stretches[s];
        if (wanted < 0) {
            if (known && is_plain(attribute)) continue;
            // Blanks: the next stretch needs an attribute, if any does.
            int next = s + 1 < costs.stretch_count ? costs.stretches[s + 1] : needed;
            wanted = plain_attribute(attribute, known, next);
        }
        cost += known ? attribute_change_length(attribute, static_cast<uint8_t>(wanted), style_)
                      : attribute_length(static_cast<uint8_t>(wanted), style_);
        attribute = static_cast<uint8_t>(wanted);
        known = true;
    }
    return cost;
}

// What writing run `r` costs from an attribute, with `needed` after it.
const ScreenPainter::RunCost& ScreenPainter::run_cost(int r, uint8_t attribute, bool known, int needed,
                                                      const CellGrid& screen) {
    RunCosts& costs = run_costs_[r];
    // What comes after the run matters only to blanks at its end.
    if (costs.stretches[costs.stretch_count - 1] >= 0) needed = -1;
    uint16_t key = static_cast<uint16_t>(attribute | (known ? 0x100 : 0) | ((needed + 1) << 9));
    for (int i = 0; i < costs.count; i++)
        if (costs.known[i].key == key) return costs.known[i];
    uint8_t after = attribute;
    RunCost cost = {key, static_cast<uint16_t>(costs.fixed + attribute_cost(costs, after, known, needed)), after};
#ifndef NDEBUG
    // The pieces add up to what writing the run costs.
    Cursor at = {runs_[r].column, runs_[r].row, attribute, known};
    assert(write_run(runs_[r], at, needed, screen, false) == cost.cost && at.attribute == after);
#else
    (void)screen;
#endif
    // More cases than kept are weighed again each time (never met: a run
    // sees the attributes its few neighbours leave).
    RunCost& slot = costs.count < sizeof costs.known / sizeof *costs.known ? costs.known[costs.count++]
                                                                         : costs.known[0];
    slot = cost;
    return slot;
}

// What an order costs now and leaves to the next paint, or as soon as it
// is known to cost `best` or more, that much.
size_t ScreenPainter::order_cost(const uint16_t* order, size_t best, const CellGrid& screen) {
    int needed[ORDERED_RUNS];
    for (int k = run_count_ - 1, next = -1; k >= 0; k--) {
        needed[k] = next;
        if (run_costs_[order[k]].needed >= 0) next = run_costs_[order[k]].needed;
    }
    size_t cost = 0;
    uint8_t attribute = cursor_.attribute;
    bool known = cursor_.attribute_known;
    int from = 0;
    for (int k = 0; k < run_count_; k++) {
        int r = order[k];
        const RunCost& run = run_cost(r, attribute, known, needed[k], screen);
        cost += moves_[from][r] + run.cost;
        if (cost >= best) return cost;
        attribute = run.attribute;
        known = true;
        from = r + 1;
    }
    return cost + moves_[from][run_count_] + attribute_change_length(attribute, attribute_after_, style_);
}

// A key changes a few runs: every order of them is weighed, and the first
// of the cheapest kept (top to bottom, left to right among equals).  What
// an order costs is made of pieces that do not depend on it: the moves
// between the runs' ends and starts, reckoned once, and each run written
// from the attribute the run before leaves, kept for the next order that
// meets the same case.
void ScreenPainter::choose_order(const CellGrid& screen) {
    for (int r = 0; r < run_count_; r++) weigh_run(r);
    int to_column = std::min(screen.column(), COLUMNS);
    for (int from = 0; from <= run_count_; from++) {
        Cursor at = cursor_;
        if (from > 0) at = {end_column(runs_[from - 1]), runs_[from - 1].row, ATTR_NORMAL, true};
        for (int to = 0; to <= run_count_; to++) {
            Cursor c = at;
            moves_[from][to] = static_cast<uint8_t>(to < run_count_ ? move(c, runs_[to].column, runs_[to].row, false)
                                                                   : move(c, to_column, screen.row(), false));
        }
    }
    attribute_after_ = attribute_after(screen);
    uint16_t trial[ORDERED_RUNS];
    std::copy(order_, order_ + run_count_, trial);
    size_t best = order_cost(trial, SIZE_MAX, screen);
    while (std::next_permutation(trial, trial + run_count_)) {
        size_t cost = order_cost(trial, best, screen);
        if (cost < best) {
            best = cost;
            std::copy(trial, trial + run_count_, order_);
        }
    }
}

void ScreenPainter::paint(const CellGrid& screen, uint32_t rows) {
    if (!known_) {
        clear();
        rows = (1u << CellGrid::ROWS) - 1;
    }
    rows |= forgotten_rows_;
    forgotten_rows_ = 0;
    glyph_count_ = run_count_ = 0;
    for (int row = 1; row <= rows_; row++)
        if (rows & (1u << (row - 1))) collect_row(screen, row);
    for (int i = 0; i < run_count_; i++) order_[i] = static_cast<uint16_t>(i);
    if (run_count_ > 1 && run_count_ <= ORDERED_RUNS) choose_order(screen);
    send_order(screen);
}

void ScreenPainter::show_message(const char* text) {
    clear();
    Cursor at = {0, 0, ATTR_NORMAL, true};
    move(at, 1, 1, true);
    char bytes[8];
    size_t n;
    for (const char* p = text; *p;) {
        unsigned char lead = static_cast<unsigned char>(*p);
        bool pair = is_lead_byte(lead) && p[1] != '\0';
        bool uncertain = false;
        n = converter_.glyph(lead, pair ? static_cast<unsigned char>(p[1]) : 0, pair, bytes, uncertain);
        emit(bytes, n, true);
        p += pair ? 2 : 1;
    }
    forget();
}
