// The bytes kcfg writes for single keys, against the least the screen change
// needs: counted in-process on a scripted console (CP932, as the program
// composes them, and UTF-8 through the terminal layer's own converter), and
// on the real program's output to a pipe (UTF-8).
#pragma once
#include <string>

#include "least_update.h"

namespace bench {

// How the CP932 bytes of one key's output divide up.
struct OutputParts {
    size_t cursor_moves = 0, cursor_move_bytes = 0;
    size_t attribute_sets = 0, attribute_bytes = 0;
    size_t other_sequence_bytes = 0;  // erase, bell ...
    size_t text_bytes = 0;
};

struct KeyFigure {
    ByteCount written;         // in-process: CP932, and UTF-8 through the converter
    size_t real_utf8 = 0;      // the real program's bytes to the pipe
    ByteCount least;           // from the screens before and after
    ByteCount geometry_least;  // from the form's geometry (moves and steps only)
    OutputParts parts;
};

struct ScreenFigures {
    KeyFigure first_frame, move, step, page_change;
    int move_from = 0, move_to = 0;  // items
    int step_item = 0, step_from = 0, step_to = 0;
    // Every real run's output equalled the in-process UTF-8 count plus the
    // terminal layer's closing sequence.
    bool real_agrees = false;
    std::string error;  // why the figures could not be taken
};

// `settings_dir` holds the KUMO.DEF read; keys files go to `work_dir`.
ScreenFigures measure_screen_output(const std::string& kcfg, const std::string& settings_dir,
                                    const std::string& work_dir);

}  // namespace bench
