// The output converter fed the bytes the program writes, with the
// ScreenModel's cursor after each byte, as the terminal port feeds it.
//
// Input: byte 0 holds flags (0x01: a UTF-8 terminal, else a Shift-JIS one),
// the rest are the program's bytes.
//
// Checked for any bytes: no more than MAX_OUTPUT bytes per byte; nothing of
// an escape sequence comes out before its final byte, and then either
// nothing (a cursor position request, or a sequence too long to hold) or the
// whole sequence as it came.  On a Shift-JIS terminal, a second ScreenModel
// fed what the converter writes must end up showing what the program's
// ScreenModel shows, the bytes that are no CP932 character drawn as "?"
// (when every lead byte comes with a trail byte).  On
// a UTF-8 terminal the text is well-formed UTF-8 with only the control bytes
// the ScreenModel acts on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/screen_model.h"
#include "text/cp932.h"
#include "text/utf8.h"
#include "support/output_converter.h"
#include "fuzz_checks.h"

namespace {

using fuzz::require;

const Cp932Codec codec{};

// Follows the escape sequences in the program's bytes the way the
// ScreenModel reads them: ESC "[" opens a sequence, any other byte after ESC
// is dropped with it, parameter and intermediate bytes 0x20-0x3F go on, a
// final byte 0x40-0x7E ends it, anything else breaks it.  An ESC right after
// a lead byte first ends that character, which comes out as "?".
class SequenceTracker {
public:
    enum Step { TEXT, INSIDE, CUT_CHARACTER_THEN_INSIDE, FINISHED, BROKEN };
    Step feed(unsigned char b) {
        switch (state_) {
        case GROUND: {
            const bool lead_was_waiting = lead_waiting_;
            lead_waiting_ = !lead_was_waiting && is_lead_byte(b);
            if (lead_was_waiting && b >= 0x20 && !is_trail_byte(b)) broken_pair_seen_ = true;
            if (b != 0x1B) return TEXT;
            state_ = ESCAPE;
            bytes_ = "\x1B";
            return lead_was_waiting ? CUT_CHARACTER_THEN_INSIDE : INSIDE;
        }
        case ESCAPE:
            if (b != '[') {
                state_ = GROUND;
                return BROKEN;
            }
            state_ = CSI;
            bytes_ += '[';
            return INSIDE;
        case CSI:
            bytes_ += static_cast<char>(b);
            if (b >= 0x20 && b <= 0x3F) return INSIDE;
            state_ = GROUND;
            return b >= 0x40 && b <= 0x7E ? FINISHED : BROKEN;
        }
        return TEXT;
    }
    const std::string& sequence() const { return bytes_; }
    // A lead byte was followed by a byte that is no trail byte.
    bool broken_pair_seen() const { return broken_pair_seen_; }

private:
    enum State { GROUND, ESCAPE, CSI } state_ = GROUND;
    bool lead_waiting_ = false;
    bool broken_pair_seen_ = false;
    std::string bytes_;
};

// The converter holds up to 32 bytes of a sequence, ESC "[" included, and
// adds the final byte.
constexpr size_t HELD_SEQUENCE_MAX = 32 + 1;

void check_sequence_output(SequenceTracker::Step step, const SequenceTracker& tracker, const std::string& out) {
    if (step == SequenceTracker::INSIDE || step == SequenceTracker::BROKEN) {
        require(out.empty());
        return;
    }
    if (step == SequenceTracker::CUT_CHARACTER_THEN_INSIDE) {
        require(out == "?");
        return;
    }
    if (step != SequenceTracker::FINISHED) return;
    const std::string& sequence = tracker.sequence();
    if (sequence.back() == 'n' || sequence.size() > HELD_SEQUENCE_MAX) require(out.empty());
    else require(out == sequence);
}

bool no_cp932_character(unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }

// One cell of the program's screen against the terminal's: equal, except
// that a byte with no CP932 character shows as "?".
bool same_cell(const ScreenModel& program, const ScreenModel& terminal, int column, int row) {
    const ScreenCell& p = program.cell(column, row);
    const ScreenCell& t = terminal.cell(column, row);
    if (p.attribute != t.attribute) return false;
    if (p.kind == CELL_SINGLE && no_cp932_character(p.lead)) return t.kind == CELL_SINGLE && t.lead == '?';
    if (p.kind != t.kind || p.lead != t.lead) return false;
    return p.kind == CELL_SINGLE || p.trail == t.trail;
}

void check_same_screen(const ScreenModel& program, const ScreenModel& terminal) {
    for (int row = 1; row <= ScreenModel::ROWS; row++)
        for (int column = 1; column <= ScreenModel::COLUMNS; column++)
            require(same_cell(program, terminal, column, row));
    require(program.row() == terminal.row());
    require(program.column() == terminal.column());
    require(program.bells() == terminal.bells());
}

// Well-formed UTF-8; of the control bytes only ESC (of the sequences
// checked above and the converter's own cursor moves), BEL, BS, CR and LF.
void check_utf8_text(const std::string& out) {
    size_t i = 0;
    while (i < out.size()) {
        const unsigned char b = static_cast<unsigned char>(out[i]);
        const int length = utf8_sequence_length(b);
        require(length >= 1 && i + static_cast<size_t>(length) <= out.size());
        for (int k = 1; k < length; k++) require((static_cast<unsigned char>(out[i + k]) & 0xC0) == 0x80);
        if (length == 1 && is_control_byte(b)) require(b == 0x1B || b == 0x07 || b == '\b' || b == '\r' || b == '\n');
        i += static_cast<size_t>(length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool utf8 = (data[0] & 0x01) != 0;
    static ScreenModel program;
    static ScreenModel terminal;
    program.reset();
    terminal.reset();
    OutputConverter converter(utf8 ? &codec : nullptr);
    SequenceTracker tracker;
    std::string all;
    bool long_sequence_seen = false;
    size_t sequence_length = 0;
    for (size_t i = 1; i < size; i++) {
        // ESC [ and up to 16 parameter bytes: all the program ever sends.
        const unsigned char b = data[i];
        if (b == 0x1B) {
            sequence_length = 1;
        } else if ((sequence_length == 1 && b == '[') || (sequence_length > 1 && b >= 0x20 && b <= 0x3F)) {
            sequence_length++;
        } else {
            sequence_length = 0;
        }
        if (sequence_length > 18) long_sequence_seen = true;
        program.feed_byte(data[i]);
        char buffer[OutputConverter::MAX_OUTPUT + 16];
        const size_t n = converter.convert(data[i], program.column(), program.row(), buffer);
        require(n <= OutputConverter::MAX_OUTPUT);
        const std::string out(buffer, n);
        check_sequence_output(tracker.feed(data[i]), tracker, out);
        if (!utf8) terminal.feed(buffer, n);
        all += out;
    }
    // A lead byte with a wrong second byte is one cell pair to the
    // ScreenModel but two "?" on the terminal, and they part as soon as one
    // half is overwritten; the program never writes such pairs of its own.
    // The screens are compared only for streams the program can write: no
    // scrolling (it writes no line feed and nothing past row 25's end) and
    // no sequence longer than a cursor move; the terminal layer draws cells
    // from its own model, and that it shows what was drawn is checked in
    // its tests for any drawing.
    if (utf8) check_utf8_text(all);
    else if (!tracker.broken_pair_seen() && program.scrolls() == 0 && !long_sequence_seen)
        check_same_screen(program, terminal);
    return 0;
}
