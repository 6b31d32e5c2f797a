/*
 * Follows a stream of console bytes and keeps the cells, cursor and attribute they would leave on
 * a screen. feed passes each byte to a three-state parser: in GROUND it is shown, obeyed or held
 * as a lead byte, while the parameters of a control sequence gather in params_ until the final
 * byte runs it. All parser state is in members, so a character or a sequence may be split between
 * calls. Every cell change sets its row's bit in changed_rows_, and the bits add up until they are
 * taken.
 */
#include "console/screen_model.h"

#include <cstring>

#include "console/escapes.h"
#include "text/sjis.h"

// The report hook and plain_erase_ stay as set. The attribute goes back to normal before the
// erase, which may fill cells with it, and the erase marks every row changed.
void ScreenModel::reset() {
    column_ = 1;
    row_ = 1;
    attribute_ = ATTR_NORMAL;
    bells_ = 0;
    scrolls_ = 0;
    state_ = GROUND;
    pending_lead_ = 0;
    param_length_ = 0;
    private_marker_ = false;
    for (int r = 1; r <= ROWS; r++) erase(r, 1, COLUMNS);
}

void ScreenModel::feed(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; i++) feed_byte(static_cast<unsigned char>(bytes[i]));
}

void ScreenModel::erase(int row, int from_column, int to_column) {
    changed_rows_ |= 1u << (row - 1);
    for (int c = from_column; c <= to_column; c++) {
        ScreenCell& cell = cells_[row - 1][c - 1];
        cell.lead = ' ';
        cell.trail = 0;
        cell.kind = CELL_SINGLE;
        cell.attribute = plain_erase_ ? ATTR_NORMAL : attribute_;
    }
}

void ScreenModel::new_line() {
    if (row_ < ROWS) {
        row_++;
        return;
    }
    // The console scrolls at the bottom row.
    std::memmove(cells_[0], cells_[1], sizeof(cells_[0]) * (ROWS - 1));
    // Sets the 25 low bits, since every row now shows other cells; row_ stays at the bottom.
    changed_rows_ = (1u << ROWS) - 1;
    scrolls_++;
    erase(ROWS, 1, COLUMNS);
}

void ScreenModel::put_character(unsigned char lead, unsigned char trail, int width) {
    // Wrapping waits for the next character: a single byte at column 80 leaves column_ at 81, and
    // only the one after it moves down. A double-byte character at column 80 needs 81, so it wraps
    // at once and column 80 keeps what it had.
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
    // Must run before the loop below overwrites the old kinds. The bound keeps cell[width] inside
    // this row.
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

// Reads one number, moves p past it and one semicolon, and gives the fallback when no digit is
// there: ";5" with fallback 1 yields 1, then 5.
static int parse_number(const char*& p, const char* end, int fallback) {
    int value = 0;
    bool any = false;
    while (p < end && *p >= '0' && *p <= '9') {
        // Further digits are consumed but dropped, so the value stays below 100000 and cannot
        // overflow.
        if (value < 10000) value = value * 10 + (*p - '0');
        any = true;
        p++;
    }
    if (p < end && *p == ';') p++;
    return any ? value : fallback;
}

static int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void ScreenModel::run_csi(unsigned char final_byte) {
    const char* p = params_;
    const char* end = params_ + param_length_;
    if (private_marker_) return;
    switch (final_byte) {
    case 'H':
    case 'f': {
        int r = parse_number(p, end, 1);
        int c = parse_number(p, end, 1);
        row_ = clamp(r, 1, ROWS);
        column_ = clamp(c, 1, COLUMNS);
        break;
    }
    case 'J': {
        int mode = parse_number(p, end, 0);
        if (mode == 2) {
            for (int r = 1; r <= ROWS; r++) erase(r, 1, COLUMNS);
        } else if (mode == 0 && column_ <= COLUMNS) {
            erase(row_, column_, COLUMNS);
            for (int r = row_ + 1; r <= ROWS; r++) erase(r, 1, COLUMNS);
        }
        break;
    }
    case 'K':
        if (parse_number(p, end, 0) == 0 && column_ <= COLUMNS) erase(row_, column_, COLUMNS);
        break;
    case 'm':
        if (p == end) attribute_ = ATTR_NORMAL;
        while (p < end) {
            int n = parse_number(p, end, 0);
            // The numbers apply in order: "0;7;33" goes from 0x07 to 0x0F to 0x0B, reverse yellow.
            if (n == 0) attribute_ = ATTR_NORMAL;
            else if (n == 5) attribute_ |= ATTR_BLINK;
            else if (n == 7) attribute_ |= ATTR_REVERSE;
            else if (n == 27) attribute_ &= static_cast<uint8_t>(~ATTR_REVERSE);
            else if (n >= 30 && n <= 37) attribute_ = static_cast<uint8_t>((attribute_ & ~0x07) | (n - 30));
            else if (n == 39) attribute_ = static_cast<uint8_t>((attribute_ & ~0x07) | ATTR_NORMAL);
            // parse_number does not move past such a byte, so without this step the loop would
            // never end.
            if (p < end && (*p < '0' || *p > '9')) p++;  // skip anything odd
        }
        break;
    case 'n':
        // After a write in column 80 column_ is 81, which is reported as 80.
        if (parse_number(p, end, 0) == 6 && report_hook_)
            report_hook_(report_context_, clamp(column_, 1, COLUMNS), row_);
        break;
    case 'A': row_ = clamp(row_ - parse_number(p, end, 1), 1, ROWS); break;
    case 'B': row_ = clamp(row_ + parse_number(p, end, 1), 1, ROWS); break;
    case 'C': column_ = clamp(column_ + parse_number(p, end, 1), 1, COLUMNS); break;
    case 'D': column_ = clamp(column_ - parse_number(p, end, 1), 1, COLUMNS); break;
    case 'G': column_ = clamp(parse_number(p, end, 1), 1, COLUMNS); break;
    case 'd': row_ = clamp(parse_number(p, end, 1), 1, ROWS); break;
    default: break;
    }
}

void ScreenModel::feed_byte(unsigned char b) {
    switch (state_) {
    case ESCAPE:
        if (b == CSI_INTRODUCER) {
            state_ = CSI;
            param_length_ = 0;
            private_marker_ = false;
        } else {
            state_ = GROUND;
        }
        return;
    case CSI:
        if (is_csi_final_byte(b)) {
            state_ = GROUND;
            run_csi(b);
        } else if (b >= 0x3C && b <= 0x3F) {
            private_marker_ = true;
        } else if (b >= 0x20 && b <= 0x3F) {
            // Bytes past the buffer are dropped, and the sequence still runs with those kept.
            if (param_length_ < static_cast<int>(sizeof(params_))) params_[param_length_++] = static_cast<char>(b);
        } else {
            state_ = GROUND;  // a broken sequence; the byte itself is dropped
        }
        return;
    case GROUND:
        break;
    }
    // This comes before b is classified, because a trail byte can equal an ASCII one: 0x83 0x5C is
    // one character, not a backslash. When b cannot be a trail, a "?" takes one cell and b then
    // has its own effect, so 0x83 and CR leave "?" and column 1.
    if (pending_lead_) {
        unsigned char lead = pending_lead_;
        pending_lead_ = 0;
        if (b >= 0x20 || b == ESC_BYTE) {  // a control byte ends the character unfinished
            if (b != ESC_BYTE) {
                put_character(lead, b, 2);
                return;
            }
        }
        put_character('?', 0, 1);
    }
    if (b == ESC_BYTE) {
        state_ = ESCAPE;
    } else if (b == BEL_BYTE) {
        bells_++;
    } else if (b == '\r') {
        column_ = 1;
    } else if (b == '\n') {
        new_line();
    } else if (b == '\b') {
        if (column_ > 1) column_--;
    } else if (is_control_byte(b)) {
        // other control bytes show nothing
    } else if (is_lead_byte(b)) {
        pending_lead_ = b;
    } else {
        put_character(b, 0, 1);
    }
}

size_t ScreenModel::row_bytes(int row, char* out) const {
    size_t n = 0;
    for (int c = 1; c <= COLUMNS; c++) {
        const ScreenCell& cell = cells_[row - 1][c - 1];
        // The lead half has already given both bytes.
        if (cell.kind == CELL_TRAIL_HALF) continue;
        out[n++] = static_cast<char>(cell.lead);
        if (cell.kind == CELL_LEAD_HALF) out[n++] = static_cast<char>(cell.trail);
    }
    return n;
}
