// What a terminal can be sent, as the painter sees it: which cursor moves
// and erases it takes, in what bytes, whether it shows colours, and whether
// an erase takes the background in force.  The painter reckons the cost of
// every way to reach a cell from these bytes, and never sends a sequence the
// table leaves out.
//
// XTERM_ABILITIES is what kcfg has always sent: what xterm and its
// followers (VTE, tmux, the Linux console) all take.  A table for another
// terminal keeps these bytes for every ability it has and leaves out the
// ones it lacks.
#pragma once
#include <cstdint>

#include "console/escapes.h"

enum TerminalAbility : uint8_t {
    CURSOR_ADDRESS,   // ESC [ row ; column H: always there, the move that reaches every cell
    COLUMN_ADDRESS,   // ESC [ column G
    ROW_ADDRESS,      // ESC [ row d
    CURSOR_UP,        // ESC [ n A
    CURSOR_DOWN,      // ESC [ n B
    CURSOR_RIGHT,     // ESC [ n C
    CURSOR_LEFT,      // ESC [ n D
    LINE_FEED,        // LF: down a row (used only where the output keeps the column, see ScreenPainter)
    BACKSPACE,        // BS: left a column
    CARRIAGE_RETURN,  // CR: to column 1
    ERASE_LINE,       // ESC [ K: the rest of the row blank
    ABILITY_COUNT
};

// One control function's bytes: `lead`, then for a sequence with a final
// byte the number (left out when it is 1, every cursor sequence's default;
// the cursor address has the row and the column, joined by ';'), then
// `final_byte`.  Without a final byte, `lead` is the whole of it, and a move
// of n is it sent n times.
struct ControlSequence {
    const char* lead;  // nullptr: the terminal lacks it
    char final_byte;   // 0: no number
};

struct TerminalAbilities {
    ControlSequence sequences[ABILITY_COUNT];
    // Colours on the form's black; without, only reverse video and blinking
    // in the terminal's own colours (as NO_COLOR asks).
    bool colour;
    // An erase fills with the background in force (black under the form);
    // without it an erased cell takes the terminal's own background, so with
    // colours every blank is written instead.
    bool background_erase;
};

inline constexpr TerminalAbilities XTERM_ABILITIES = {
    {
        {"\x1B[", 'H'},
        {"\x1B[", 'G'},
        {"\x1B[", 'd'},
        {"\x1B[", 'A'},
        {"\x1B[", 'B'},
        {"\x1B[", 'C'},
        {"\x1B[", 'D'},
        {"\n", 0},
        {"\b", 0},
        {"\r", 0},
        {ESC_ERASE_LINE, 0},
    },
    true,
    true,
};
