#include "console/cell_grid.h"

#include <algorithm>
#include <cstring>

#include "text/sjis.h"

namespace {

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool same_cell(const ScreenCell& a, const ScreenCell& b) {
    return a.lead == b.lead && a.trail == b.trail && a.kind == b.kind && a.attribute == b.attribute;
}

// Writes the cell; true when it held something else.
bool set_cell(ScreenCell& at, const ScreenCell& cell) {
    const bool changed = !same_cell(at, cell);
    at = cell;
    return changed;
}

}  // namespace

void CellGrid::reset() {
    column_ = 1;
    row_ = 1;
    attribute_ = ATTR_NORMAL;
    bells_ = 0;
    scrolls_ = 0;
    pending_lead_ = 0;
    const ScreenCell blank = {' ', 0, CELL_SINGLE, ATTR_NORMAL};
    for (ScreenCell* row : cells_) std::fill(row, row + COLUMNS, blank);
    changed_rows_ = ALL_ROWS;  // a new screen: every row is to be shown
}

// A row is marked only where a cell comes to hold something else: the
// editor draws whole items again where one changed, and a key that changes
// nothing on a row leaves the row out of the next paint.
void CellGrid::erase(int row, int from_column, int to_column) {
    const ScreenCell blank = {' ', 0, CELL_SINGLE, plain_erase_ ? ATTR_NORMAL : attribute_};
    ScreenCell* from = &cells_[row - 1][from_column - 1];
    ScreenCell* to = &cells_[row - 1][to_column - 1] + 1;
    if (std::any_of(from, to, [&](const ScreenCell& c) { return !same_cell(c, blank); })) {
        changed_rows_ |= 1u << (row - 1);
        std::fill(from, to, blank);
    }
}

void CellGrid::new_line() {
    if (row_ < ROWS) {
        row_++;
        return;
    }
    // The console scrolls at the bottom row.
    std::memmove(cells_[0], cells_[1], sizeof(cells_[0]) * (ROWS - 1));
    changed_rows_ = ALL_ROWS;
    scrolls_++;
    erase(ROWS, 1, COLUMNS);
}

void CellGrid::put_character(unsigned char lead, unsigned char trail, int width) {
    if (column_ + width - 1 > COLUMNS) {  // no room left on this row: wrap
        column_ = 1;
        new_line();
    }
    ScreenCell* cell = &cells_[row_ - 1][column_ - 1];
    bool changed = false;
    // Writing over half of a double-byte character leaves a blank in its other half.
    if (cell[0].kind == CELL_TRAIL_HALF && column_ > 1) {
        cell[-1].lead = ' ';
        cell[-1].kind = CELL_SINGLE;
        changed = true;
    }
    if (cell[width - 1].kind == CELL_LEAD_HALF && column_ + width - 1 < COLUMNS) {
        cell[width].lead = ' ';
        cell[width].kind = CELL_SINGLE;
        changed = true;
    }
    if (width == 1) {
        changed |= set_cell(cell[0], {lead, trail, CELL_SINGLE, attribute_});
    } else {
        changed |= set_cell(cell[0], {lead, trail, CELL_LEAD_HALF, attribute_});
        changed |= set_cell(cell[1], {lead, trail, CELL_TRAIL_HALF, attribute_});
    }
    if (changed) changed_rows_ |= 1u << (row_ - 1);
    column_ += width;
}

void CellGrid::end_character() {
    if (!pending_lead_) return;
    pending_lead_ = 0;
    put_character('?', 0, 1);
}

void CellGrid::move_to(int column, int row) {
    end_character();
    row_ = clamp(row, 1, ROWS);
    column_ = clamp(column, 1, COLUMNS);
}

void CellGrid::set_attribute(uint8_t attribute) {
    end_character();
    attribute_ = attribute;
}

void CellGrid::put_text(const char* text) { put_text(text, std::strlen(text)); }

void CellGrid::put_text(const char* text, size_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    while (p < end) {
        if (pending_lead_ == 0) p = put_plain(p, end);
        if (p < end) put_byte(*p++);
    }
}

// Whole characters that cover whole cells of the cursor's row, the bulk of
// every text, go straight into their cells; the caller hands the rest to
// put_byte (a control byte, a lead byte without its trail byte, the end of
// the row, half of a double-byte character overwritten).  Returns where it
// stopped.
const unsigned char* CellGrid::put_plain(const unsigned char* p, const unsigned char* end) {
    const unsigned char* start = p;
    ScreenCell* row = cells_[row_ - 1];
    const uint8_t attribute = attribute_;
    int column = column_;
    bool changed = false;
    while (p < end && !is_control_byte(*p)) {
        unsigned char b = *p;
        if (!is_lead_byte(b)) {
            if (column > COLUMNS || row[column - 1].kind != CELL_SINGLE) break;
            changed |= set_cell(row[column - 1], {b, 0, CELL_SINGLE, attribute});
            column += 1;
            p += 1;
            continue;
        }
        if (end - p < 2 || p[1] < 0x20 || column + 1 > COLUMNS) break;
        if (row[column - 1].kind == CELL_TRAIL_HALF || row[column].kind == CELL_LEAD_HALF) break;
        changed |= set_cell(row[column - 1], {b, p[1], CELL_LEAD_HALF, attribute});
        changed |= set_cell(row[column], {b, p[1], CELL_TRAIL_HALF, attribute});
        column += 2;
        p += 2;
    }
    if (changed) changed_rows_ |= 1u << (row_ - 1);
    if (p != start) column_ = column;
    return p;
}

void CellGrid::put_byte(unsigned char b) {
    if (pending_lead_) {
        unsigned char lead = pending_lead_;
        pending_lead_ = 0;
        // Any byte that is not a control byte completes the character, as the
        // console takes it.
        if (b >= 0x20) {
            put_character(lead, b, 2);
            return;
        }
        put_character('?', 0, 1);
    }
    if (b == '\r') {
        column_ = 1;
    } else if (b == '\n') {
        new_line();
    } else if (b == '\b') {
        if (column_ > 1) column_--;
    } else if (b == 0x07) {
        bells_++;
    } else if (is_control_byte(b)) {
        // other control bytes show nothing
    } else if (is_lead_byte(b)) {
        pending_lead_ = b;
    } else {
        put_character(b, 0, 1);
    }
}

void CellGrid::put_braille(uint8_t dots) {
    end_character();
    put_character(dots, 0, 1);
    cells_[row_ - 1][column_ - 2].kind = CELL_BRAILLE;
}

void CellGrid::erase_line_end() {
    end_character();
    if (column_ <= COLUMNS) erase(row_, column_, COLUMNS);
}

void CellGrid::erase_screen() {
    end_character();
    for (int r = 1; r <= ROWS; r++) erase(r, 1, COLUMNS);
}

void CellGrid::ring_bell() {
    end_character();
    bells_++;
    if (bells_on_) bells_on_->bells_++;
}
