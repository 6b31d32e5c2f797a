// The fewest bytes that take a terminal from one screen to the next, for the
// output figures of the benchmark: the cells that change, the cursor moves
// to reach them and the attribute changes they need, and the cursor put where
// the program leaves it.  See README.md for how it is counted.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/screen_model.h"
#include "form/form.h"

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

// ESC [ row ; column H, with no leading zeros.
size_t cursor_move_bytes(int row, int column);
// The shortest SGR sequence that turns attribute `from` (a ScreenModel
// attribute byte) into `to`; 0 when they are equal.
size_t attribute_change_bytes(uint8_t from, uint8_t to);
// UTF-8 length of a CP932 text (a character CP932 lacks counts as "?").
size_t utf8_length(const Cp932Codec& codec, const char* cp932, size_t count);

// The least update from `before` to `after`: cells compared by what they
// show, the cursor starting where `before` has it and in the attribute
// `before` has in force.  A clear of the screen is used when that is
// cheaper.  Bells rung count one byte each.
ByteCount least_update(const ScreenModel& before, const ScreenModel& after, const Cp932Codec& codec);
// The least first frame: the terminal's contents, attribute and cursor are
// not known, so the screen is cleared in the normal attribute and every cell
// that is not a blank is written.
ByteCount least_first_frame(const ScreenModel& after, const Cp932Codec& codec);

// The same counts from the form's geometry alone (FormTable), for a move
// between two choice items of one page and for one choice step (Right or
// Left) on a choice item; selections as they are before the key.
ByteCount least_move(int from_item, int to_item, const Cp932Codec& codec);
ByteCount least_choice_step(int item, int from_selection, int to_selection, const Cp932Codec& codec);

}  // namespace bench
