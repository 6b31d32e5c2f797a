#include "least_update.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "text/cp932.h"
#include "text/utf8.h"
#include "console/terminal_output.h"
#include "text/sjis.h"

namespace bench {

namespace {

constexpr int COLUMNS = ScreenModel::COLUMNS;
constexpr int ROWS = ScreenModel::ROWS;
constexpr size_t NONE = SIZE_MAX / 4;  // no way there
// The most runs whose every order is tried, and the most rows whose blank
// end may be erased or written.
constexpr int EXACT_RUNS = 8;
constexpr int EXACT_ERASE_CHOICES = 4;

bool plain(uint8_t attribute) { return (attribute & (ATTR_REVERSE | ATTR_BLINK)) == 0; }

// The shortest form of ESC [ n final: nothing for n = 1.
size_t sequence_bytes(int n) { return 3 + (n != 1 ? decimal_digits(n) : 0); }

// ---- cells ----

// One character to write: a single cell, or both halves of a double-byte
// character, with its bytes in one encoding.
struct Glyph {
    int column;
    int width;
    size_t bytes;
    uint8_t attribute;
    bool any_plain;  // a blank: any attribute without reverse video or blinking shows it
    bool uncertain;  // one column wide on some terminals, two on others
    bool filler;     // uncertain over a cell that does not show its blank half: two blanks first
};

struct Encoding {
    const Cp932Codec& codec;
    bool utf8;
};

Glyph glyph_at(const ScreenModel& before, const ScreenModel& after, int column, int row, const Encoding& e) {
    const ScreenCell& cell = after.cell(column, row);
    bool pair = cell.kind == CELL_LEAD_HALF && column < COLUMNS && after.cell(column + 1, row).kind == CELL_TRAIL_HALF;
    Glyph g{column, pair ? 2 : 1, 1, cell.attribute, false, false, false};
    if (pair) {
        char bytes[2] = {static_cast<char>(cell.lead), static_cast<char>(cell.trail)};
        g.bytes = e.utf8 ? utf8_length(e.codec, bytes, 2) : 2;
        const unsigned char cp932[2] = {cell.lead, cell.trail};
        unsigned char utf8[4];
        size_t n = e.utf8 && is_trail_byte(cell.trail) ? e.codec.to_utf8(cp932, 2, utf8) : 0;
        g.uncertain = n > 0 && !is_wide_code_point(utf8_code_point(utf8, n));
        if (g.uncertain) {
            const ScreenCell& behind = before.cell(column + 1, row);
            bool blank = behind.kind == CELL_SINGLE && behind.lead == ' ';
            g.filler = !(blank && (behind.attribute == cell.attribute || (plain(behind.attribute) && plain(cell.attribute))));
        }
        return g;
    }
    // A half left alone shows a blank, as the terminal layer draws it.
    unsigned char byte = cell.kind == CELL_SINGLE ? cell.lead : ' ';
    g.any_plain = byte == ' ' && plain(cell.attribute);
    if (byte >= 0x80 && e.utf8) {
        char c = static_cast<char>(byte);
        g.bytes = utf8_length(e.codec, &c, 1);
    }
    return g;
}

bool glyph_changed(const ScreenModel& before, const ScreenModel& after, const Glyph& g, int row) {
    for (int c = g.column; c < g.column + g.width; c++)
        if (!looks_same(before.cell(c, row), after.cell(c, row))) return true;
    return false;
}

// ---- attributes ----

// The attributes a least may pass through: those on the screen and the one
// in force at the start, each also without reverse video and blinking.
struct Attributes {
    std::vector<uint8_t> values;
    std::vector<std::vector<size_t>> change;  // change[a][b]: bytes from a to b

    int index(uint8_t attribute) const {
        for (size_t i = 0; i < values.size(); i++)
            if (values[i] == attribute) return static_cast<int>(i);
        return -1;
    }
    void add(uint8_t attribute) {
        for (uint8_t a : {attribute, static_cast<uint8_t>(attribute & ~(ATTR_REVERSE | ATTR_BLINK))})
            if (index(a) < 0) values.push_back(a);
    }
    void finish() {
        size_t n = values.size();
        change.assign(n, std::vector<size_t>(n, 0));
        for (size_t a = 0; a < n; a++)
            for (size_t b = 0; b < n; b++) change[a][b] = attribute_change_bytes(values[a], values[b]);
    }
    size_t size() const { return values.size(); }
};

using Matrix = std::vector<std::vector<size_t>>;  // [attribute in force before][after]

Matrix none_matrix(size_t n) { return Matrix(n, std::vector<size_t>(n, NONE)); }

// What writing glyphs in a row costs from each attribute to each: their
// bytes, the attribute changes, a filler and its move back, a move after a
// character of uncertain width.
Matrix write_cost(const std::vector<Glyph>& glyphs, int row, const Attributes& at) {
    size_t n = at.size();
    Matrix m = none_matrix(n);
    for (size_t start = 0; start < n; start++) {
        std::vector<size_t> cost(n, NONE);
        cost[start] = 0;
        for (size_t i = 0; i < glyphs.size(); i++) {
            const Glyph& g = glyphs[i];
            size_t extra = g.bytes;
            if (g.filler) {
                int after_blanks = g.column + 2 <= COLUMNS ? g.column + 2 : 0;
                extra += 2 + cursor_move_bytes(after_blanks, row, g.column, row);
            }
            if (i > 0 && glyphs[i - 1].uncertain) extra += cursor_move_bytes(0, row, g.column, row);
            std::vector<size_t> next(n, NONE);
            int exact = g.any_plain ? -1 : at.index(g.attribute);
            for (size_t x = 0; x < n; x++) {
                if (cost[x] == NONE) continue;
                for (size_t y = 0; y < n; y++) {
                    bool fits = exact >= 0 ? static_cast<int>(y) == exact : plain(at.values[y]);
                    if (fits) next[y] = std::min(next[y], cost[x] + at.change[x][y] + extra);
                }
            }
            cost = next;
        }
        m[start] = cost;
    }
    return m;
}

// ESC [ K from a plain attribute.
Matrix erase_cost(const Attributes& at) {
    size_t n = at.size();
    Matrix m = none_matrix(n);
    for (size_t x = 0; x < n; x++)
        for (size_t y = 0; y < n; y++)
            if (plain(at.values[y]) && (plain(at.values[x]) ? x == y : true)) m[x][y] = at.change[x][y] + 3;
    return m;
}

// First `a` then `b`.
Matrix then(const Matrix& a, const Matrix& b) {
    size_t n = a.size();
    Matrix m = none_matrix(n);
    for (size_t x = 0; x < n; x++)
        for (size_t c = 0; c < n; c++)
            if (a[x][c] != NONE)
                for (size_t y = 0; y < n; y++)
                    if (b[c][y] != NONE) m[x][y] = std::min(m[x][y], a[x][c] + b[c][y]);
    return m;
}

// ---- runs ----

// Changed glyphs of one row written in one go, or the erase of the row's
// blank end (from its first changed cell).
struct Run {
    int row;
    int column;
    int end_column;  // where the cursor is after it; 0 not known
    Matrix cost;
    // Reached from the run before it on its row by writing the unchanged
    // glyphs between them again: the cost of those, or empty.
    int walk_from = -1;
    Matrix walk;
};

// The ways one row can be brought up to date: its runs, and with its blank
// end erased when that changed.
struct RowChoice {
    std::vector<Run> runs[2];
    int count = 1;
};

void add_runs(const std::vector<Glyph>& glyphs, const std::vector<bool>& changed, size_t end, int row,
              const Attributes& at, std::vector<Run>& runs) {
    size_t i = 0;
    int previous = -1;
    size_t gap_start = 0;
    while (i < end) {
        if (!changed[i]) {
            i++;
            continue;
        }
        size_t j = i;
        while (j < end && changed[j]) j++;
        std::vector<Glyph> run_glyphs(glyphs.begin() + static_cast<long>(i), glyphs.begin() + static_cast<long>(j));
        const Glyph& last = run_glyphs.back();
        int end_column = !last.uncertain && last.column + last.width <= COLUMNS ? last.column + last.width : 0;
        Run run{row, glyphs[i].column, end_column, write_cost(run_glyphs, row, at), -1, {}};
        if (previous >= 0 && runs[static_cast<size_t>(previous)].end_column != 0) {
            std::vector<Glyph> gap(glyphs.begin() + static_cast<long>(gap_start), glyphs.begin() + static_cast<long>(i));
            bool certain = std::none_of(gap.begin(), gap.end(), [](const Glyph& g) { return g.uncertain; });
            if (certain) {
                run.walk_from = previous;
                run.walk = then(write_cost(gap, row, at), run.cost);
            }
        }
        runs.push_back(run);
        previous = static_cast<int>(runs.size() - 1);
        gap_start = j;
        i = j;
    }
}

RowChoice row_choice(const ScreenModel& before, const ScreenModel& after, int row, const Encoding& e,
                     const Attributes& at) {
    std::vector<Glyph> glyphs;
    std::vector<bool> changed;
    for (int column = 1; column <= COLUMNS;) {
        Glyph g = glyph_at(before, after, column, row, e);
        glyphs.push_back(g);
        changed.push_back(glyph_changed(before, after, g, row));
        column += g.width;
    }
    RowChoice choice;
    add_runs(glyphs, changed, glyphs.size(), row, at, choice.runs[0]);
    // The blank end: from there on the row shows only plain blanks.
    size_t tail = glyphs.size();
    while (tail > 0 && glyphs[tail - 1].any_plain) tail--;
    size_t first = tail;
    while (first < glyphs.size() && !changed[first]) first++;
    if (first < glyphs.size()) {
        choice.count = 2;
        add_runs(glyphs, changed, tail, row, at, choice.runs[1]);
        choice.runs[1].push_back({row, glyphs[first].column, glyphs[first].column, erase_cost(at), -1, {}});
    }
    return choice;
}

// ---- the cheapest order ----

// Every order of the runs (held as a set of runs done, the last run and the
// attribute in force), from the start to the cursor at the end.
size_t exact_least(const std::vector<const Run*>& runs, const TerminalState& start, int start_attribute,
                   const ScreenModel& after, const Attributes& at) {
    size_t n = runs.size(), attributes = at.size();
    int column = std::min(after.column(), COLUMNS);
    if (n == 0) return cursor_move_bytes(start.column, start.row, column, after.row());
    std::vector<size_t> cost((size_t{1} << n) * n * attributes, NONE);
    auto slot = [&](size_t mask, size_t last, size_t attribute) -> size_t& {
        return cost[(mask * n + last) * attributes + attribute];
    };
    for (size_t s = 0; s < n; s++) {
        size_t move = cursor_move_bytes(start.column, start.row, runs[s]->column, runs[s]->row);
        for (size_t b = 0; b < attributes; b++) {
            size_t c = runs[s]->cost[static_cast<size_t>(start_attribute)][b];
            if (c != NONE) slot(size_t{1} << s, s, b) = move + c;
        }
    }
    for (size_t mask = 1; mask < (size_t{1} << n); mask++) {
        for (size_t last = 0; last < n; last++) {
            if (!(mask & (size_t{1} << last))) continue;
            const Run& p = *runs[last];
            for (size_t a = 0; a < attributes; a++) {
                size_t v = slot(mask, last, a);
                if (v == NONE) continue;
                for (size_t s = 0; s < n; s++) {
                    if (mask & (size_t{1} << s)) continue;
                    const Run& r = *runs[s];
                    size_t move = cursor_move_bytes(p.end_column, p.row, r.column, r.row);
                    bool walk = r.walk_from >= 0 && runs[static_cast<size_t>(r.walk_from)] == &p;
                    for (size_t b = 0; b < attributes; b++) {
                        size_t best = r.cost[a][b] == NONE ? NONE : move + r.cost[a][b];
                        if (walk) best = std::min(best, r.walk[a][b]);
                        size_t& to = slot(mask | (size_t{1} << s), s, b);
                        if (best != NONE) to = std::min(to, v + best);
                    }
                }
            }
        }
    }
    size_t full = (size_t{1} << n) - 1, least = NONE;
    for (size_t last = 0; last < n; last++)
        for (size_t a = 0; a < attributes; a++) {
            size_t v = slot(full, last, a);
            if (v != NONE)
                least = std::min(least, v + cursor_move_bytes(runs[last]->end_column, runs[last]->row, column, after.row()));
        }
    return least;
}

size_t matrix_least(const Matrix& m, const std::vector<bool>& from) {
    size_t least = NONE;
    for (size_t a = 0; a < m.size(); a++)
        if (from[a])
            for (size_t c : m[a]) least = std::min(least, c);
    return least;
}

// A lower bound for any order: each run reached in the cheapest way from
// whichever run (or the start) suits it best, entered in the best attribute
// any other run can leave, and each row with its cheaper choice.
size_t relaxed_least(const std::vector<RowChoice>& rows, const TerminalState& start, int start_attribute,
                     const ScreenModel& after, const Attributes& at) {
    std::vector<const Run*> all;
    for (const RowChoice& row : rows)
        for (int v = 0; v < row.count; v++)
            for (const Run& run : row.runs[v]) all.push_back(&run);
    size_t n = at.size();
    // What each run can leave in force.
    std::vector<std::vector<bool>> leaves(all.size(), std::vector<bool>(n, false));
    for (size_t p = 0; p < all.size(); p++)
        for (size_t a = 0; a < n; a++)
            for (size_t b = 0; b < n; b++) leaves[p][b] = leaves[p][b] || all[p]->cost[a][b] != NONE;
    auto run_least = [&](const Run& s) {
        size_t arrive = cursor_move_bytes(start.column, start.row, s.column, s.row);
        std::vector<bool> entry(n, false);
        entry[static_cast<size_t>(start_attribute)] = true;
        for (size_t p = 0; p < all.size(); p++) {
            if (all[p] == &s) continue;
            arrive = std::min(arrive, cursor_move_bytes(all[p]->end_column, all[p]->row, s.column, s.row));
            for (size_t b = 0; b < n; b++) entry[b] = entry[b] || leaves[p][b];
        }
        size_t moved = arrive + matrix_least(s.cost, entry);
        // Or reached over the unchanged glyphs in front of it, from any
        // attribute.
        if (s.walk_from < 0) return moved;
        return std::min(moved, matrix_least(s.walk, std::vector<bool>(n, true)));
    };
    size_t total = 0;
    for (const RowChoice& row : rows) {
        size_t best = NONE;
        for (int v = 0; v < row.count; v++) {
            size_t sum = 0;
            for (const Run& run : row.runs[v]) sum += run_least(run);
            best = std::min(best, sum);
        }
        total += best;
    }
    int column = std::min(after.column(), COLUMNS);
    size_t end = all.empty() ? cursor_move_bytes(start.column, start.row, column, after.row()) : NONE;
    for (const Run* p : all) end = std::min(end, cursor_move_bytes(p->end_column, p->row, column, after.row()));
    return total + end;
}

// The least from `before` (what the terminal shows) to `after` in one
// encoding, from `start`.
size_t least_in(const ScreenModel& before, const ScreenModel& after, const Encoding& e, const TerminalState& start,
                bool& exact) {
    Attributes at;
    at.add(ATTR_NORMAL);
    at.add(start.attribute);
    for (int row = 1; row <= ROWS; row++)
        for (int column = 1; column <= COLUMNS; column++) at.add(after.cell(column, row).attribute);
    at.finish();
    std::vector<RowChoice> rows;
    size_t runs = 0;
    int choices = 0;
    for (int row = 1; row <= ROWS; row++) {
        RowChoice choice = row_choice(before, after, row, e, at);
        runs += std::max(choice.runs[0].size(), choice.runs[choice.count - 1].size());
        if (choice.count == 2) choices++;
        if (choice.runs[0].empty() && choice.count == 1) continue;
        rows.push_back(std::move(choice));
    }
    int start_attribute = at.index(start.attribute);
    exact = runs <= EXACT_RUNS && choices <= EXACT_ERASE_CHOICES;
    if (!exact) return relaxed_least(rows, start, start_attribute, after, at);
    size_t least = NONE;
    for (int pick = 0; pick < (1 << choices); pick++) {
        std::vector<const Run*> chosen;
        int k = 0;
        for (const RowChoice& row : rows) {
            int v = row.count == 2 ? (pick >> k++) & 1 : 0;
            for (const Run& run : row.runs[v]) chosen.push_back(&run);
        }
        least = std::min(least, exact_least(chosen, start, start_attribute, after, at));
    }
    return least;
}

size_t bells(const ScreenModel& before, const ScreenModel& after) {
    int rung = after.bells() - before.bells();
    return rung > 0 ? static_cast<size_t>(rung) : 0;
}

// The screen cleared (in the normal attribute, from the attribute in force)
// and everything that is not a blank written.
size_t least_after_clear(const ScreenModel& after, const Encoding& e, const TerminalState& start, bool& exact) {
    size_t clear = attribute_change_bytes(start.attribute, ATTR_NORMAL, start.attribute_known) + 4;  // ESC [ 2 J
    TerminalState cleared = start;
    cleared.attribute = ATTR_NORMAL;
    cleared.attribute_known = true;
    ScreenModel blank;
    return clear + least_in(blank, after, e, cleared, exact);
}

}  // namespace

// Two cells look the same when they show the same character in the same
// attribute; a blank that is not in reverse video looks the same in every
// foreground colour (in reverse video the colour is its background).
bool looks_same(const ScreenCell& a, const ScreenCell& b) {
    if (a.kind != b.kind || a.lead != b.lead) return false;
    if (a.kind != CELL_SINGLE && a.trail != b.trail) return false;
    bool plain_blanks =
        a.kind == CELL_SINGLE && a.lead == ' ' && !(a.attribute & ATTR_REVERSE) && !(b.attribute & ATTR_REVERSE);
    if (plain_blanks) return (a.attribute & ATTR_BLINK) == (b.attribute & ATTR_BLINK);
    return a.attribute == b.attribute;
}

TerminalState state_of(const ScreenModel& screen) {
    TerminalState state;
    state.column = screen.column() <= COLUMNS ? screen.column() : 0;
    state.row = screen.row();
    state.attribute = screen.attribute();
    state.attribute_known = true;
    return state;
}

// ESC [ r ; c H from anywhere; from a known row, a move up or down (ESC [ n A,
// ESC [ n B, ESC [ r d, line feeds) and one along the row (ESC [ n C, ESC [ n
// D, ESC [ c G, carriage return, backspaces), the column of the cursor
// needed for the relative ones.
size_t cursor_move_bytes(int from_column, int from_row, int column, int row) {
    if (from_row == row && from_column == column && column != 0) return 0;
    size_t position = 3 + (row != 1 ? decimal_digits(row) : 0) + (column != 1 ? 1 + decimal_digits(column) : 0);
    if (from_row == 0) return position;
    size_t vertical = 0;
    if (row > from_row) vertical = std::min({static_cast<size_t>(row - from_row), sequence_bytes(row - from_row), sequence_bytes(row)});
    else if (row < from_row) vertical = std::min(sequence_bytes(from_row - row), sequence_bytes(row));
    size_t horizontal = sequence_bytes(column);  // ESC [ c G
    if (column == 1) horizontal = 1;           // CR
    if (from_column != 0 && column > from_column) horizontal = std::min(horizontal, sequence_bytes(column - from_column));
    if (from_column != 0 && column < from_column)
        horizontal = std::min({horizontal, static_cast<size_t>(from_column - column), sequence_bytes(from_column - column)});
    if (from_column == column && column != 0) horizontal = 0;
    return std::min(position, vertical + horizontal);
}

size_t attribute_change_bytes(uint8_t from, uint8_t to, bool known) {
    if (known && from == to) return 0;
    // From the start: ESC [ 0 (; 7) (; 5) ; 3 c ; 4 0 m, the background set again.
    size_t reset = 3 + (to & ATTR_REVERSE ? 2 : 0) + (to & ATTR_BLINK ? 2 : 0) + 3 + 3 + 1;
    if (!known) return reset;
    // Only what differs: 7 or 27, 5 or 25, 3c, joined by ";".
    size_t params = 0, length = 0;
    if ((from ^ to) & ATTR_REVERSE) {
        params++;
        length += to & ATTR_REVERSE ? 1 : 2;
    }
    if ((from ^ to) & ATTR_BLINK) {
        params++;
        length += to & ATTR_BLINK ? 1 : 2;
    }
    if ((from ^ to) & 0x07) {
        params++;
        length += 2;
    }
    size_t changes = 3 + length + (params - 1);
    return std::min(reset, changes);
}

size_t utf8_length(const Cp932Codec& codec, const char* cp932, size_t count) {
    size_t total = 0;
    for (size_t i = 0; i < count;) {
        unsigned char b = static_cast<unsigned char>(cp932[i]);
        size_t step = is_lead_byte(b) && i + 1 < count ? 2 : 1;
        if (b < 0x80) {
            total += 1;
        } else {
            unsigned char out[4];
            size_t n = codec.to_utf8(reinterpret_cast<const unsigned char*>(cp932 + i), step, out);
            total += n ? n : step;  // "?" for each byte the terminal cannot be given
        }
        i += step;
    }
    return total;
}

ByteCount least_update(const ScreenModel& before, const ScreenModel& after, const Cp932Codec& codec,
                       const TerminalState& cp932_start, const TerminalState& utf8_start, LeastKind* kind) {
    ByteCount total;
    bool exact[4];
    for (bool utf8 : {false, true}) {
        Encoding e{codec, utf8};
        const TerminalState& start = utf8 ? utf8_start : cp932_start;
        bool& diff_exact = exact[utf8 ? 1 : 0];
        bool& clear_exact = exact[utf8 ? 3 : 2];
        size_t diff = least_in(before, after, e, start, diff_exact);
        size_t clear = least_after_clear(after, e, start, clear_exact);
        size_t least = std::min(diff, clear) + bells(before, after);
        // A lower bound above the other, exact, figure does not make it less exact.
        bool is_exact = diff <= clear ? diff_exact : clear_exact;
        (utf8 ? total.utf8 : total.cp932) = least;
        if (kind) (utf8 ? kind->utf8_exact : kind->cp932_exact) = is_exact;
    }
    return total;
}

ByteCount least_first_frame(const ScreenModel& after, const Cp932Codec& codec, LeastKind* kind) {
    ByteCount total;
    ScreenModel none;
    for (bool utf8 : {false, true}) {
        Encoding e{codec, utf8};
        bool exact = false;
        // The terminal's alternate screen first, which the form is drawn on.
        size_t alternate = utf8 ? std::strlen("\x1B[?1049h") : 0;
        size_t least = alternate + least_after_clear(after, e, TerminalState{}, exact) + bells(none, after);
        (utf8 ? total.utf8 : total.cp932) = least;
        if (kind) (utf8 ? kind->utf8_exact : kind->cp932_exact) = exact;
    }
    return total;
}

}  // namespace bench
