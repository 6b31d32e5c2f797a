// The bytes kcfg writes for single keys, against the least the screen change
// needs: the program's own CP932 bytes, counted in-process on a scripted
// console, and the bytes a UTF-8 terminal receives from the real program on
// a pseudo-terminal, after the terminal layer has worked out what changed.
#pragma once
#include <string>

#include "least_update.h"

namespace bench {

// How the bytes of one key's output divide up.
struct OutputParts {
    size_t cursor_moves = 0, cursor_move_bytes = 0;  // CSI H, G, d, A to D; line feeds, returns, backspaces
    // Cursor moves followed straight by another cursor move.
    size_t moves_moved_again = 0, moves_moved_again_bytes = 0;
    size_t attribute_sets = 0, attribute_bytes = 0;
    size_t other_sequence_bytes = 0;  // erase, bell ...
    size_t text_bytes = 0;
};

struct KeyFigure {
    size_t written_cp932 = 0;  // in-process: what the program composes
    std::string terminal;      // what the pseudo-terminal received (UTF-8)
    ByteCount least;           // from the screens before and after
    LeastKind least_kind;      // exact, or a lower bound
    OutputParts parts;         // of the CP932 bytes
    OutputParts terminal_parts;
    // The terminal's bytes, followed by a terminal, left the screen the
    // program composed (every cell and the cursor).
    bool terminal_screen_right = false;
    size_t cells_unchanged = 0;      // characters sent over cells the key does not change
    size_t cells_written_again = 0;  // characters sent over a character already sent for this key
    size_t uncertain_width = 0;      // characters drawn over two blanks of their own (width unknown)
};

struct ScreenFigures {
    KeyFigure first_frame, move, step, page_change;
    int move_from = 0, move_to = 0;  // items
    int step_item = 0, step_from = 0, step_to = 0;
    // The real session: keys typed, screens that differed from the
    // in-process run's, bytes received in all, and how the program ended.
    size_t keys = 0;
    size_t screens = 0;  // compared: the first frame and one after each key but Ctrl+C
    size_t wrong_screens = 0;
    size_t terminal_bytes = 0;
    size_t closing_bytes = 0;  // after the last key (Ctrl+C)
    int exit_status = -1;
    // The same keys with TERM=screen, whose entry lacks the background-colour
    // erase (as tmux's does): every blank is written instead of erased.  The
    // first frame, the move, the step and the page change, and all bytes.
    size_t without_bce[4] = {};
    size_t without_bce_total = 0;
    int without_bce_exit_status = -1;
    std::string error;  // why the figures could not be taken
};

// `settings_dir` holds the KUMO.DEF read (a copy: Ctrl+C leaves it as it is);
// `kcfg` is the real program.
ScreenFigures measure_screen_output(const std::string& kcfg, const std::string& settings_dir);

}  // namespace bench
