/*
 * Turns a stream of bytes into changes of the grid with a three-state machine. Plain bytes go to
 * put_byte; after ESC and the CSI introducer, parameters gather in params_ until a final byte
 * hands them to run_csi. The state lives between calls, so a sequence may be split across feeds.
 */
#include "support/screen_model.h"

#include <cstring>

#include "console/escapes.h"
#include "text/sjis.h"

// Drops a half-read sequence too, so the next byte is read from GROUND; params_ needs no clearing,
// as param_length_ says how much of it counts.
void ScreenModel::reset() {
    CellGrid::reset();
    state_ = GROUND;
    param_length_ = 0;
    private_marker_ = false;
}

void ScreenModel::feed(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; i++) feed_byte(static_cast<unsigned char>(bytes[i]));
}

// Reads one number and steps over a ';' after it, so repeated calls walk the list: "5;12" gives 5,
// then 12. Digits past the limit are consumed but not added, which keeps the value at 99999 or
// less.
static int parse_number(const char*& p, const char* end, int fallback) {
    int value = 0;
    bool any = false;
    while (p < end && *p >= '0' && *p <= '9') {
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
        move_to(c, r);
        break;
    }
    case 'J': {
        int mode = parse_number(p, end, 0);
        if (mode == 2) {
            erase_screen();
        } else if (mode == 0 && column() <= COLUMNS) {
            erase_line_end();
            for (int r = row() + 1; r <= ROWS; r++) erase(r, 1, COLUMNS);
        }
        break;
    }
    case 'K':
        if (parse_number(p, end, 0) == 0) erase_line_end();
        break;
    case 'm': {
        // Starts from the current pen, so a colour replaces the low three bits alone: 31 puts 1
        // there.
        uint8_t pen = attribute();
        if (p == end) pen = ATTR_NORMAL;
        while (p < end) {
            int n = parse_number(p, end, 0);
            if (n == 0) pen = ATTR_NORMAL;
            else if (n == 4) pen |= ATTR_UNDERLINE;
            else if (n == 24) pen &= static_cast<uint8_t>(~ATTR_UNDERLINE);
            else if (n == 5) pen |= ATTR_BLINK;
            else if (n == 7) pen |= ATTR_REVERSE;
            else if (n == 27) pen &= static_cast<uint8_t>(~ATTR_REVERSE);
            else if (n >= 30 && n <= 37) pen = static_cast<uint8_t>((pen & ~0x07) | (n - 30));
            else if (n == 39) pen = static_cast<uint8_t>((pen & ~0x07) | ATTR_NORMAL);
            // parse_number does not move past a byte such as ':'; without this step the loop would
            // never end.
            if (p < end && (*p < '0' || *p > '9')) p++;  // skip anything odd
        }
        set_pen(pen);
        break;
    }
    // Moves stop at the edge: up 5 from row 3 computes -2 and gives row 1.
    case 'A': set_cursor(column(), clamp(row() - parse_number(p, end, 1), 1, ROWS)); break;
    case 'B': set_cursor(column(), clamp(row() + parse_number(p, end, 1), 1, ROWS)); break;
    case 'C': set_cursor(clamp(column() + parse_number(p, end, 1), 1, COLUMNS), row()); break;
    case 'D': set_cursor(clamp(column() - parse_number(p, end, 1), 1, COLUMNS), row()); break;
    case 'G': set_cursor(clamp(parse_number(p, end, 1), 1, COLUMNS), row()); break;
    case 'd': set_cursor(column(), clamp(parse_number(p, end, 1), 1, ROWS)); break;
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
        // The order of the tests matters: 0x3C to 0x3F lie inside the parameter range tested last,
        // so they must be caught before it.
        if (is_csi_final_byte(b)) {
            state_ = GROUND;
            run_csi(b);
        } else if (b >= 0x3C && b <= 0x3F) {
            private_marker_ = true;
        } else if (b >= 0x20 && b <= 0x3F) {
            if (param_length_ < static_cast<int>(sizeof(params_))) params_[param_length_++] = static_cast<char>(b);
        } else {
            state_ = GROUND;  // a broken sequence; the byte itself is dropped
        }
        return;
    case GROUND:
        break;
    }
    if (b == ESC_BYTE) {
        end_character();
        state_ = ESCAPE;
    } else {
        put_byte(b);
    }
}
