#include "console/screen_painter.h"

#include <algorithm>
#include <cstring>

#include "console/escapes.h"
#include "text/sjis.h"

namespace {

constexpr int COLUMNS = CellGrid::COLUMNS;
constexpr uint8_t UNKNOWN_KIND = 0xFF;  // a shown cell the terminal may show anything in

// ESC [ n final, with n left out when it is 1 (every cursor sequence's default).
size_t put_sequence(char* out, int n, char final_byte) {
    size_t length = 0;
    out[length++] = static_cast<char>(ESC_BYTE);
    out[length++] = static_cast<char>(CSI_INTRODUCER);
    if (n != 1) length += put_decimal(out + length, n);
    out[length++] = final_byte;
    return length;
}

size_t put_repeated(char* out, char byte, int count) {
    for (int i = 0; i < count; i++) out[i] = byte;
    return static_cast<size_t>(count);
}

// The shortest of the byte strings offered.
struct Shortest {
    char bytes[16];
    size_t length = 0;
    void offer(const char* candidate, size_t count) {
        if (length != 0 && count >= length) return;
        std::memcpy(bytes, candidate, count);
        length = count;
    }
    size_t put(char* out) const {
        std::memcpy(out, bytes, length);
        return length;
    }
};

// The shortest way along a row from `from` (0: not known) to `to`.
size_t put_horizontal(char* out, int from, int to) {
    if (from == to && from != 0) return 0;
    Shortest best;
    char candidate[16];
    if (to == 1) best.offer("\r", 1);
    best.offer(candidate, put_sequence(candidate, to, 'G'));
    if (from > to && from - to <= 4) best.offer(candidate, put_repeated(candidate, '\b', from - to));
    if (from > to) best.offer(candidate, put_sequence(candidate, from - to, 'D'));
    if (from != 0 && to > from) best.offer(candidate, put_sequence(candidate, to - from, 'C'));
    return best.put(out);
}

// The shortest way up or down a column from row `from` (known) to `to`;
// line feeds only where they keep the column.
size_t put_vertical(char* out, int from, int to, bool line_feeds) {
    if (from == to) return 0;
    Shortest best;
    char candidate[16];
    best.offer(candidate, put_sequence(candidate, to, 'd'));
    // A line feed never scrolls here: the terminal has every row drawn to.
    if (line_feeds && to > from && to - from <= 4) best.offer(candidate, put_repeated(candidate, '\n', to - from));
    if (to > from) best.offer(candidate, put_sequence(candidate, to - from, 'B'));
    if (to < from) best.offer(candidate, put_sequence(candidate, from - to, 'A'));
    return best.put(out);
}

// ESC [ row ; column H with the parameters that are 1 left out.
size_t put_position(char* out, int column, int row) {
    size_t n = 0;
    out[n++] = static_cast<char>(ESC_BYTE);
    out[n++] = static_cast<char>(CSI_INTRODUCER);
    if (row != 1) n += put_decimal(out + n, row);
    if (column != 1) {
        out[n++] = ';';
        n += put_decimal(out + n, column);
    }
    out[n++] = 'H';
    return n;
}

}  // namespace

void ScreenPainter::open(const Cp932Codec* codec, ColourStyle style, Sink sink, void* context) {
    codec_ = codec;
    style_ = style;
    sink_ = sink;
    context_ = context;
    converter_ = OutputConverter(codec);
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

bool ScreenPainter::is_plain(uint8_t attribute) const { return (attribute & (ATTR_REVERSE | ATTR_BLINK)) == 0; }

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
    const ScreenCell blank = {' ', 0, CELL_SINGLE, ATTR_NORMAL};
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
    // A half whose other half was erased or overwritten shows a blank.
    unsigned char byte = pair || cell.kind == CELL_SINGLE ? cell.lead : ' ';
    g.any_plain = !pair && byte == ' ' && is_plain(g.attribute);
    g.length = static_cast<uint8_t>(converter_.glyph(byte, cell.trail, pair, g.bytes, g.uncertain));
    // Where the terminal draws it in one column, the second shows what it
    // showed before: enough when that is a blank in the same light.
    g.filler = false;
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
    return bytes < 3 + (columns > 1 ? decimal_digits(columns) : 0);  // ESC [ n C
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
    int last = stale >= 4 ? blank_from - 1 : COLUMNS;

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

// The attribute to write a blank in when the one in force shows reverse
// video or blinking: the next one needed if that is plain, else the plain
// one cheapest to reach and to leave again.
uint8_t ScreenPainter::plain_attribute(const Cursor& at, const uint16_t* order, int count, int k, int glyph) const {
    int next = -1;
    for (int r = k; r < count && next < 0; r++) {
        const Run& run = runs_[order[r]];
        for (int i = r == k ? glyph + 1 : 0; i < run.count; i++) {
            const Glyph& g = glyphs_[run.first + i];
            if (g.any_plain) continue;
            next = g.attribute;
            break;
        }
    }
    if (next >= 0 && is_plain(static_cast<uint8_t>(next))) return static_cast<uint8_t>(next);
    const uint8_t candidates[2] = {
        static_cast<uint8_t>(at.attribute_known ? at.attribute & ~(ATTR_REVERSE | ATTR_BLINK) : ATTR_NORMAL),
        ATTR_NORMAL};
    uint8_t best = candidates[0];
    size_t best_cost = SIZE_MAX;
    for (uint8_t x : candidates) {
        char scratch[32];
        size_t cost = at.attribute_known ? put_attribute_change(scratch, at.attribute, x, style_)
                                         : put_attribute(scratch, x, style_);
        if (next >= 0) cost += put_attribute_change(scratch, x, static_cast<uint8_t>(next), style_);
        if (cost < best_cost) {
            best_cost = cost;
            best = x;
        }
    }
    return best;
}

size_t ScreenPainter::change_attribute(Cursor& at, uint8_t to, bool send) {
    char sequence[32];
    size_t n = at.attribute_known ? put_attribute_change(sequence, at.attribute, to, style_)
                                  : put_attribute(sequence, to, style_);
    emit(sequence, n, send);
    at.attribute = to;
    at.attribute_known = true;
    return n;
}

// The shortest move: ESC [ r ; c H from anywhere, or along the row and up or
// down the column from where the cursor is known to be.
size_t ScreenPainter::move(Cursor& at, int column, int row, bool send) {
    if (at.row == row && at.column == column && column != 0) return 0;
    char best[32];
    size_t best_length = put_position(best, column, row);
    if (at.row != 0) {
        char relative[32];
        size_t n = put_vertical(relative, at.row, row, line_feeds_);
        n += put_horizontal(relative + n, at.column, column);
        if (n < best_length) {
            std::memcpy(best, relative, n);
            best_length = n;
        }
    }
    emit(best, best_length, send);
    at.column = column;
    at.row = row;
    return best_length;
}

size_t ScreenPainter::walk(const uint16_t* order, int count, const CellGrid& screen, bool send, Cursor& ending) {
    Cursor at = cursor_;
    size_t total = 0;
    for (int k = 0; k < count; k++) {
        const Run& run = runs_[order[k]];
        total += move(at, run.column, run.row, send);
        if (run.erase) {
            if (!at.attribute_known || !is_plain(at.attribute))
                total += change_attribute(at, plain_attribute(at, order, count, k, -1), send);
            emit(ESC_ERASE_LINE, sizeof ESC_ERASE_LINE - 1, send);
            total += sizeof ESC_ERASE_LINE - 1;
            if (send)
                for (int column = run.column; column <= COLUMNS; column++)
                    shown_[run.row - 1][column - 1] = screen.cell(column, run.row);
            continue;
        }
        for (int i = 0; i < run.count; i++) {
            const Glyph& g = glyphs_[run.first + i];
            total += move(at, g.column, run.row, send);  // after a character of uncertain width
            if (!g.any_plain) total += change_attribute(at, g.attribute, send);
            else if (!at.attribute_known || !is_plain(at.attribute))
                total += change_attribute(at, plain_attribute(at, order, count, k, i), send);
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
    }
    int column = std::min(screen.column(), COLUMNS);
    total += move(at, column, screen.row(), send);
    if (send) cursor_ = at;
    ending = at;
    return total;
}

// What an order costs now, and what it leaves to the next paint: a text
// field's editor goes on writing in the highlight it has in force, and an
// order that leaves another attribute in the terminal makes the next key pay
// for the change.  (After a plain attribute the program sets the next one
// itself.)
size_t ScreenPainter::order_cost(const uint16_t* order, const CellGrid& screen) {
    Cursor ending;
    size_t cost = walk(order, run_count_, screen, false, ending);
    uint8_t next = screen.attribute();
    if (is_plain(shown_attribute(next, style_))) {
        int column = std::min(screen.column(), COLUMNS);
        next = screen.cell(column, screen.row()).attribute;
    }
    char scratch[32];
    return cost + put_attribute_change(scratch, ending.attribute, next, style_);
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
    // A key changes a few runs: every order of them is tried, and the first
    // of the cheapest kept (top to bottom, left to right among equals).
    if (run_count_ > 1 && run_count_ <= ORDERED_RUNS) {
        uint16_t trial[ORDERED_RUNS];
        std::copy(order_, order_ + run_count_, trial);
        size_t best = order_cost(trial, screen);
        while (std::next_permutation(trial, trial + run_count_)) {
            size_t cost = order_cost(trial, screen);
            if (cost < best) {
                best = cost;
                std::copy(trial, trial + run_count_, order_);
            }
        }
    }
    Cursor ending;
    walk(order_, run_count_, screen, true, ending);
}

void ScreenPainter::show_message(const char* text) {
    clear();
    char bytes[8];
    size_t n = put_position(bytes, 1, 1);
    emit(bytes, n, true);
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
