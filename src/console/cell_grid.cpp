#include "console/cell_grid.h"

#include <cstring>

#include "form/sjis.h"

namespace {

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void CellGrid::reset() {
    column_ = 1;
    row_ = 1;
    attribute_ = ATTR_NORMAL;
    bells_ = 0;
    scrolls_ = 0;
    pending_lead_ = 0;
    for (int r = 1; r <= ROWS; r++) erase(r, 1, COLUMNS);
}

void CellGrid::erase(int row, int from_column, int to_column) {
    changed_rows_ |= 1u << (row - 1);
    for (int c = from_column; c <= to_column; c++) {
        ScreenCell& cell = cells_[row - 1][c - 1];
        cell.lead = ' ';
        cell.trail = 0;
        cell.kind = CELL_SINGLE;
        cell.attribute = plain_erase_ ? ATTR_NORMAL : attribute_;
    }
}

void CellGrid::new_line() {
    if (row_ < ROWS) {
        row_++;
        return;
    }
    // The console scrolls at the bottom row.
    std::memmove(cells_[0], cells_[1], sizeof(cells_[0]) * (ROWS - 1));
    changed_rows_ = (1u << ROWS) - 1;
    scrolls_++;
    erase(ROWS, 1, COLUMNS);
}

void CellGrid::put_character(unsigned char lead, unsigned char trail, int width) {
    if (column_ + width - 1 > COLUMNS) {  // no room left on this row: wrap
        column_ = 1;
        new_line();
    }
    ScreenCell* cell = &cells_[row_ - 1][column_ - 1];
    changed_rows_ |= 1u << (row_ - 1);
    // Writing over half of a double-byte character leaves a blank in its other half.
    if (cell[0].kind == CELL_TRAIL_HALF && column_ > 1) {
        cell[-1].lead = ' ';
        cell[-1].kind = CELL_SINGLE;
    }
    if (cell[width - 1].kind == CELL_LEAD_HALF && column_ + width - 1 < COLUMNS) {
        cell[width].lead = ' ';
        cell[width].kind = CELL_SINGLE;
    }
    for (int i = 0; i < width; i++) {
        cell[i].lead = lead;
        cell[i].trail = trail;
        cell[i].attribute = attribute_;
        cell[i].kind = width == 1 ? CELL_SINGLE : (i == 0 ? CELL_LEAD_HALF : CELL_TRAIL_HALF);
    }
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

void CellGrid::put_text(const char* text) {
    for (; *text; text++) put_byte(static_cast<unsigned char>(*text));
}

void CellGrid::put_text(const char* text, size_t length) {
    for (size_t i = 0; i < length; i++) put_byte(static_cast<unsigned char>(text[i]));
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
}

size_t CellGrid::row_bytes(int row, char* out) const {
    size_t n = 0;
    for (int c = 1; c <= COLUMNS; c++) {
        const ScreenCell& cell = cells_[row - 1][c - 1];
        if (cell.kind == CELL_TRAIL_HALF) continue;
        out[n++] = static_cast<char>(cell.lead);
        if (cell.kind == CELL_LEAD_HALF) out[n++] = static_cast<char>(cell.trail);
    }
    return n;
}
