#include "support/output_converter.h"

#include <cstring>

#include "console/escapes.h"
#include "text/sjis.h"

size_t put_cursor_position(char* out, int row, int column) {
    size_t n = 0;
    out[n++] = static_cast<char>(ESC_BYTE);
    out[n++] = static_cast<char>(CSI_INTRODUCER);
    n += put_decimal(out + n, row);
    out[n++] = ';';
    n += put_decimal(out + n, column);
    out[n++] = 'H';
    return n;
}

void OutputConverter::reset() {
    state_ = GROUND;
    sequence_length_ = 0;
    sequence_too_long_ = false;
    lead_ = 0;
}

size_t OutputConverter::convert(unsigned char byte, int column, int row, char* out) {
    switch (state_) {
    case ESCAPE:
        // Only CSI sequences are followed, as in the ScreenModel; any other
        // escape is dropped with its byte, so that the terminal does nothing
        // the model does not know of.
        if (byte == CSI_INTRODUCER) {
            state_ = CSI;
            sequence_[0] = static_cast<char>(ESC_BYTE);
            sequence_[1] = static_cast<char>(CSI_INTRODUCER);
            sequence_length_ = 2;
            sequence_too_long_ = false;
        } else {
            state_ = GROUND;
        }
        return 0;
    case CSI: return csi(byte, out);
    case GROUND: break;
    }
    return ground(byte, column, row, out);
}

size_t OutputConverter::csi(unsigned char byte, char* out) {
    if (is_csi_final_byte(byte)) {
        state_ = GROUND;
        // Device status requests ('n') stay here: the cursor position is
        // answered from the ScreenModel, and the terminal's own reply would
        // come in among the keys.
        if (byte == 'n' || sequence_too_long_) return 0;
        std::memcpy(out, sequence_, sequence_length_);
        out[sequence_length_] = static_cast<char>(byte);
        return sequence_length_ + 1;
    }
    if (byte >= 0x20 && byte <= 0x3F) {
        if (sequence_length_ < sizeof(sequence_)) sequence_[sequence_length_++] = static_cast<char>(byte);
        else sequence_too_long_ = true;
        return 0;
    }
    state_ = GROUND;  // a broken sequence: the ScreenModel drops it and this byte
    return 0;
}

size_t OutputConverter::ground(unsigned char byte, int column, int row, char* out) {
    size_t n = 0;
    if (lead_ != 0) {
        unsigned char lead = lead_;
        lead_ = 0;
        if (byte >= 0x20) return double_byte(lead, byte, column, row, out);
        out[n++] = '?';  // a lead byte cut short by a control byte: one column, as in the ScreenModel
    }
    switch (byte) {
    case ESC_BYTE: state_ = ESCAPE; return n;
    case BEL_BYTE:
    case '\b':
    case '\r':
    case '\n': out[n++] = static_cast<char>(byte); return n;
    default: break;
    }
    // Other control bytes move nothing in the ScreenModel; a terminal would
    // act on a tab or a shift-out.
    if (is_control_byte(byte)) return n;
    if (is_lead_byte(byte)) {
        lead_ = byte;
        lead_column_ = column;
        lead_row_ = row;
        return n;
    }
    return n + single(byte, out + n);
}

size_t OutputConverter::double_byte(unsigned char lead, unsigned char trail, int column, int row, char* out) const {
    const int start = column - 2;
    size_t n = 0;
    // The ScreenModel has moved the character to the next row, as it did not
    // fit at the end of this one: the terminal goes there too.
    if (lead_column_ != start || lead_row_ != row) n += put_cursor_position(out, row, start);
    char bytes[4];
    bool uncertain = false;
    size_t length = glyph(lead, trail, true, bytes, uncertain);
    if (!uncertain) {
        std::memcpy(out + n, bytes, length);
        return n + length;
    }
    // Drawn in one column or in two depending on the terminal: paint both
    // columns in the current attribute, draw the character at its start, and
    // go on at its end, which is right either way.
    out[n++] = ' ';
    out[n++] = ' ';
    n += put_cursor_position(out + n, row, start);
    std::memcpy(out + n, bytes, length);
    n += length;
    if (leave_uncertain_) {
        // The caller moves the cursor itself before it writes anything else.
        uncertain_ = true;
        return n;
    }
    // Past column 80 there is nowhere to go: the terminal stays at its edge.
    if (column <= ScreenModel::COLUMNS) n += put_cursor_position(out + n, row, column);
    return n;
}
