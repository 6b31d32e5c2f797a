// The fewest bytes that take a terminal from one screen to the next, for the
// output figures of the benchmark, in one cost model: the cells that change,
// reached by the shortest cursor moves from where the cursor really is,
// written in the cheapest order with the shortest attribute changes from the
// attribute the terminal is really in.  See README.md for the model.
#pragma once
#include <cstddef>
#include <cstdint>

#include "support/screen_model.h"
#include "items/items.h"

class Cp932Codec;

namespace bench {

// Two cells look the same on a terminal: the same character in the same
// attribute, or blanks not in reverse video, whatever their colour.
bool looks_same(const ScreenCell& a, const ScreenCell& b);

// A byte count twice over: as the program writes it (CP932) and as a UTF-8
// terminal receives it.
struct ByteCount {
    size_t cp932 = 0;
    size_t utf8 = 0;
};

// Where a terminal's cursor is and which attribute is in force.
struct TerminalState {
    int column = 0;  // 0: not known (past the last column, or after a character of uncertain width)
    int row = 0;     // 0: not known
    uint8_t attribute = ATTR_NORMAL;
    bool attribute_known = false;
};
// The state a ScreenModel that followed a terminal's bytes is in.
TerminalState state_of(const ScreenModel& screen);

// The shortest cursor move of the model from (from_column, from_row), either
// 0 when not known, to (column, row).
size_t cursor_move_bytes(int from_column, int from_row, int column, int row);
// The shortest attribute change of the model from `from` (a ScreenModel
// attribute byte; not known: `known` false) to `to`; 0 when they show the same.
size_t attribute_change_bytes(uint8_t from, uint8_t to, bool known = true);
// UTF-8 length of a CP932 text (a character CP932 lacks counts as "?").
size_t utf8_length(const Cp932Codec& codec, const char* cp932, size_t count);

// How a least was found: the cheapest of every order of the runs (exact), or
// a lower bound that lets each run come after whichever run suits it best
// (for screen changes of more runs than can be ordered every way).
struct LeastKind {
    bool cp932_exact = false;
    bool utf8_exact = false;
};

// The least update from `before` to `after`, starting from the terminal
// states given (the program's own console for CP932, the real terminal for
// UTF-8).  A clear of the screen is used when that is cheaper.  Bells rung
// count one byte each.
ByteCount least_update(const ScreenModel& before, const ScreenModel& after, const Cp932Codec& codec,
                       const TerminalState& cp932_start, const TerminalState& utf8_start, LeastKind* kind = nullptr);
// The least first frame: the terminal's contents, attribute and cursor are
// not known, so the screen is cleared in the normal attribute and every cell
// that is not a blank is written; on the terminal, the alternate screen is
// taken first.
ByteCount least_first_frame(const ScreenModel& after, const Cp932Codec& codec, LeastKind* kind = nullptr);

}  // namespace bench
