// The program's bytes (CP932 text and escape sequences) turned into bytes
// for the terminal, one byte at a time, keeping the column grid of the
// original console, as a ScreenModel follows the same bytes: for the tests,
// fuzzers and benchmarks that draw a screen from an escape stream.  The
// program itself paints cells (ScreenPainter) and converts only glyphs.
//
// A pure object: it is told where the ScreenModel's cursor stands after each
// byte and writes into a buffer the caller owns.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/terminal_output.h"
#include "support/screen_model.h"

// Appends ESC [ row ; column H; returns its length (at most 12).
size_t put_cursor_position(char* out, int row, int column);

class OutputConverter : public GlyphConverter {
public:
    // The most bytes one input byte can produce.
    static constexpr size_t MAX_OUTPUT = 64;

    // `codec` as for GlyphConverter.
    explicit OutputConverter(const Cp932Codec* codec = nullptr) : GlyphConverter(codec) {}
    void reset();

    // `byte` has just been fed to the ScreenModel, whose cursor now stands at
    // (column, row).  Writes the terminal's bytes to `out` (room for
    // MAX_OUTPUT) and returns their count.
    size_t convert(unsigned char byte, int column, int row, char* out);

    // A character whose width differs between terminals is followed by a
    // move to its end; a caller that moves the cursor itself next can do
    // without it, and asks here afterwards whether the cursor was left where
    // the terminal put it.
    void leave_cursor_uncertain() { leave_uncertain_ = true; }
    bool take_uncertain() {
        bool uncertain = uncertain_;
        uncertain_ = false;
        return uncertain;
    }

private:
    enum State : uint8_t { GROUND, ESCAPE, CSI };
    size_t ground(unsigned char byte, int column, int row, char* out);
    size_t csi(unsigned char byte, char* out);
    size_t double_byte(unsigned char lead, unsigned char trail, int column, int row, char* out) const;

    State state_ = GROUND;
    // A CSI sequence is held until its final byte, so that a cursor position
    // request can be kept from the terminal.
    char sequence_[32];
    size_t sequence_length_ = 0;
    bool sequence_too_long_ = false;
    // A lead byte waiting for its trail byte, and where the cursor stood then.
    unsigned char lead_ = 0;
    int lead_column_ = 0;
    int lead_row_ = 0;
    bool leave_uncertain_ = false;
    mutable bool uncertain_ = false;  // set while converting
};
