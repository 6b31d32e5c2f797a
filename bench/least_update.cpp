#include "least_update.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/terminal_charset.h"
#include "form/sjis.h"

namespace bench {

namespace {

// The attributes the form is drawn in, as ScreenModel attribute bytes.
constexpr uint8_t NORMAL = ATTR_NORMAL;            // 0;37
constexpr uint8_t GREEN = 0x02;                    // 0;32, the mode indicator
constexpr uint8_t CURRENT = ATTR_REVERSE | 0x03;   // 7;33, the current item's choice
constexpr uint8_t SELECTED = ATTR_REVERSE | 0x06;  // 7;36, every other item's choice
constexpr uint8_t UNKNOWN = 0xFF;                  // whatever the terminal had

size_t digits(int n) {
    size_t d = 1;
    while (n >= 10) {
        n /= 10;
        d++;
    }
    return d;
}

ByteCount operator+(ByteCount a, ByteCount b) { return {a.cp932 + b.cp932, a.utf8 + b.utf8}; }
ByteCount same(size_t n) { return {n, n}; }  // escape sequences: the same bytes either way
ByteCount least(ByteCount a, ByteCount b) { return {std::min(a.cp932, b.cp932), std::min(a.utf8, b.utf8)}; }

// ---- cells ----

// One character on the screen: a single cell, or both halves of a
// double-byte character.
struct Glyph {
    int column;
    int width;
    ByteCount bytes;
    uint8_t attribute;
    bool blank;
};

Glyph glyph_at(const ScreenModel& screen, int column, int row, const Cp932Codec& codec) {
    const ScreenCell& cell = screen.cell(column, row);
    Glyph g{column, 1, {1, 1}, cell.attribute, false};
    bool pair = cell.kind == CELL_LEAD_HALF && column < ScreenModel::COLUMNS &&
                screen.cell(column + 1, row).kind == CELL_TRAIL_HALF;
    if (pair) {
        g.width = 2;
        char bytes[2] = {static_cast<char>(cell.lead), static_cast<char>(cell.trail)};
        g.bytes = {2, utf8_length(codec, bytes, 2)};
        return g;
    }
    // A half left alone shows a blank, as the terminal layer draws it.
    unsigned char byte = cell.kind == CELL_SINGLE ? cell.lead : ' ';
    g.blank = byte == ' ';
    if (byte >= 0x80) {
        char c = static_cast<char>(byte);
        g.bytes = {1, utf8_length(codec, &c, 1)};
    }
    return g;
}


bool glyph_changed(const ScreenModel& before, const ScreenModel& after, const Glyph& g, int row) {
    for (int c = g.column; c < g.column + g.width; c++)
        if (!looks_same(before.cell(c, row), after.cell(c, row))) return true;
    return false;
}

bool blank_in_normal(const Glyph& g) { return g.blank && (g.attribute & (ATTR_REVERSE | ATTR_BLINK)) == 0; }

// ---- the writer ----

// Where the terminal's cursor is and which attribute is in force, and what
// it has cost to get there.
struct Writer {
    int column;
    int row;
    uint8_t attribute;
    ByteCount spent;

    void move_to(int c, int r) {
        if (c == column && r == row) return;
        spent = spent + same(cursor_move_bytes(r, c));
        column = c;
        row = r;
    }
    void set_attribute(uint8_t a) {
        spent = spent + same(attribute_change_bytes(attribute, a));
        attribute = a;
    }
    // Writes a glyph at the cursor; a blank takes whatever attribute is in
    // force when that looks the same.
    void put(const Glyph& g) {
        bool any_normal_blank = blank_in_normal(g) && (attribute & (ATTR_REVERSE | ATTR_BLINK)) == 0;
        if (!any_normal_blank) set_attribute(g.attribute);
        spent = spent + g.bytes;
        column += g.width;
    }
};

// The glyphs of a row, left to right.
int row_glyphs(const ScreenModel& screen, int row, const Cp932Codec& codec, Glyph (&out)[ScreenModel::COLUMNS]) {
    int n = 0;
    for (int c = 1; c <= ScreenModel::COLUMNS;) {
        out[n] = glyph_at(screen, c, row, codec);
        c += out[n].width;
        n++;
    }
    return n;
}

// Writes the changed glyphs of a row from glyph `from` on.  With `allow_erase`
// the rest of a row that is all blanks is erased with ESC [ K when that is
// cheaper.  Between two changed glyphs the unchanged ones are written again
// when that costs less than a cursor move.
Writer write_row(Writer w, const Glyph* glyphs, const bool* changed, int count, int from, int row, bool allow_erase) {
    for (int i = from; i < count; i++) {
        if (!changed[i]) continue;
        if (allow_erase) {
            bool rest_blank = true;
            for (int j = i; j < count && rest_blank; j++) rest_blank = blank_in_normal(glyphs[j]);
            if (rest_blank) {
                Writer erase = w;
                erase.move_to(glyphs[i].column, row);
                if (erase.attribute & (ATTR_REVERSE | ATTR_BLINK)) erase.set_attribute(NORMAL);
                erase.spent = erase.spent + same(3);  // ESC [ K
                Writer write = write_row(w, glyphs, changed, count, i, row, false);
                return erase.spent.cp932 <= write.spent.cp932 ? erase : write;
            }
        }
        // Reach the glyph: a cursor move, or the glyphs in between again.
        Writer jump = w;
        jump.move_to(glyphs[i].column, row);
        if (w.row == row && w.column < glyphs[i].column) {
            Writer walk = w;
            int j = i - 1;
            while (j >= 0 && glyphs[j].column > w.column) j--;
            bool aligned = j >= 0 && glyphs[j].column == w.column;
            if (aligned) {
                for (int k = j; k < i; k++) walk.put(glyphs[k]);
                Writer a = jump, b = walk;
                a.put(glyphs[i]);
                b.put(glyphs[i]);
                w = b.spent.cp932 < a.spent.cp932 ? b : a;
                continue;
            }
        }
        jump.put(glyphs[i]);
        w = jump;
    }
    return w;
}

Writer write_changes(Writer w, const ScreenModel& before, const ScreenModel& after, const Cp932Codec& codec) {
    for (int row = 1; row <= ScreenModel::ROWS; row++) {
        Glyph glyphs[ScreenModel::COLUMNS];
        bool changed[ScreenModel::COLUMNS];
        int count = row_glyphs(after, row, codec, glyphs);
        bool any = false;
        for (int i = 0; i < count; i++) any |= changed[i] = glyph_changed(before, after, glyphs[i], row);
        if (any) w = write_row(w, glyphs, changed, count, 0, row, true);
    }
    int column = std::min(after.column(), static_cast<int>(ScreenModel::COLUMNS));
    w.move_to(column, after.row());
    return w;
}

ByteCount bells(const ScreenModel& before, const ScreenModel& after) {
    int rung = after.bells() - before.bells();
    return same(rung > 0 ? static_cast<size_t>(rung) : 0);
}

// ---- the form's geometry ----

size_t text_length(const char* text) { return std::strlen(text); }

ByteCount text_bytes(const Cp932Codec& codec, const char* text) {
    size_t n = text_length(text);
    return {n, utf8_length(codec, text, n)};
}

// A choice cell: a blank, the choice, a blank.
ByteCount cell_bytes(const FormItem& item, int selection, const Cp932Codec& codec) {
    return text_bytes(codec, item.texts[selection + 1]) + same(2);
}

int cell_column(const FormItem& item, int selection) {
    int column = item.value_column;
    for (int j = 1; j <= selection; j++) column += static_cast<int>(text_length(item.texts[j])) + 2;
    return column;
}

// The unselected cells in front of the selected one, as bytes.
ByteCount cells_before(const FormItem& item, int selection, const Cp932Codec& codec) {
    ByteCount total;
    for (int j = 0; j < selection; j++) total = total + cell_bytes(item, j, codec);
    return total;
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

size_t cursor_move_bytes(int row, int column) { return 4 + digits(row) + digits(column); }

size_t attribute_change_bytes(uint8_t from, uint8_t to) {
    if (from == to) return 0;
    // From the start: ESC [ 0 ; (7 ;) (5 ;) 3 c m.
    size_t reset = 4 + (to & ATTR_REVERSE ? 2 : 0) + (to & ATTR_BLINK ? 2 : 0) + 3;
    if (from == UNKNOWN) return reset;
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

ByteCount least_update(const ScreenModel& before, const ScreenModel& after, const Cp932Codec& codec) {
    Writer start{before.column(), before.row(), before.attribute(), {}};
    Writer diff = write_changes(start, before, after, codec);
    // Or clear the screen in the normal attribute and draw what is not blank.
    Writer clear = start;
    clear.set_attribute(NORMAL);
    clear.spent = clear.spent + same(4);  // ESC [ 2 J
    ScreenModel blank;
    clear = write_changes(clear, blank, after, codec);
    return least(diff.spent, clear.spent) + bells(before, after);
}

ByteCount least_first_frame(const ScreenModel& after, const Cp932Codec& codec) {
    Writer w{0, 0, UNKNOWN, {}};
    w.set_attribute(NORMAL);
    w.spent = w.spent + same(4);  // ESC [ 2 J
    ScreenModel blank;
    w = write_changes(w, blank, after, codec);
    ScreenModel none;
    return w.spent + bells(none, after);
}

ByteCount least_move(int from_item, int to_item, const Cp932Codec& codec) {
    const FormItem& from = FormTable[from_item];
    const FormItem& to = FormTable[to_item];
    // The key before left the normal attribute in force and the cursor on
    // the leading blank of the selected cell of `from`.
    ByteCount total;
    // The indicator of `from` goes: its two columns become blanks; the blank
    // after it shows no change.
    total = total + same(cursor_move_bytes(from.row, from.value_column - 3)) + same(2);
    // On to the selected cell of `from`, which turns from the current-item to
    // the selected-choice highlight: over the blank and the cells in front of
    // it, or with a cursor move.
    ByteCount walk = same(1) + cells_before(from, from.selection, codec);
    total = total + least(walk, same(cursor_move_bytes(from.row, cell_column(from, from.selection))));
    total = total + same(attribute_change_bytes(NORMAL, SELECTED)) + cell_bytes(from, from.selection, codec);
    // The indicator of `to`, in green.
    total = total + same(cursor_move_bytes(to.row, to.value_column - 3));
    total = total + same(attribute_change_bytes(SELECTED, GREEN)) + text_bytes(codec, mode_indicator[EditMode]);
    // Its selected cell in the current-item highlight.
    uint8_t in_force = GREEN;
    ByteCount reach = same(1);  // the blank after the indicator
    if (to.selection > 0) {
        ByteCount over = reach + same(attribute_change_bytes(GREEN, NORMAL)) + cells_before(to, to.selection, codec);
        ByteCount jump = same(cursor_move_bytes(to.row, cell_column(to, to.selection)));
        reach = least(over, jump);
        in_force = over.cp932 < jump.cp932 ? NORMAL : GREEN;
    }
    total = total + reach + same(attribute_change_bytes(in_force, CURRENT)) + cell_bytes(to, to.selection, codec);
    // The cursor back on the cell's leading blank.
    total = total + same(cursor_move_bytes(to.row, cell_column(to, to.selection)));
    if (is_navigation_row(to_item)) total = total + same(1);  // the bell
    return total;
}

ByteCount least_choice_step(int item_index, int from_selection, int to_selection, const Cp932Codec& codec) {
    const FormItem& item = FormTable[item_index];
    if (from_selection == to_selection) return {};
    // The cursor is on the leading blank of the old choice, the normal
    // attribute in force.  Old cell to normal, new cell to the current-item
    // highlight, cursor on the new cell: in either order, the cheaper one.
    int old_column = cell_column(item, from_selection);
    int new_column = cell_column(item, to_selection);
    ByteCount old_cell = cell_bytes(item, from_selection, codec);
    ByteCount new_cell = cell_bytes(item, to_selection, codec);
    ByteCount to_new = same(cursor_move_bytes(item.row, new_column));
    ByteCount to_old = same(cursor_move_bytes(item.row, old_column));
    // Old first: no move to it; the new cell follows at once when it is the next.
    ByteCount old_first = old_cell +
                          (new_column == old_column + static_cast<int>(old_cell.cp932) ? ByteCount{} : to_new) +
                          same(attribute_change_bytes(NORMAL, CURRENT)) + new_cell + to_new;
    // New first: then back to the old one (unless it follows), then to the new.
    ByteCount new_first = to_new + same(attribute_change_bytes(NORMAL, CURRENT)) + new_cell +
                          (old_column == new_column + static_cast<int>(new_cell.cp932) ? ByteCount{} : to_old) +
                          same(attribute_change_bytes(CURRENT, NORMAL)) + old_cell + to_new;
    return least(old_first, new_first);
}

}  // namespace bench
