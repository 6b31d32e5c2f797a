// A terminal's 80x25 screen followed from the bytes it is sent (CP932 text,
// the escape sequences of escapes.h, BEL), for tests and benchmarks that
// check what a stream of bytes shows, cell by cell.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/cell_grid.h"

// Follows an escape stream into the cells of a CellGrid: what a terminal
// shows for the bytes it is sent.
class ScreenModel : public CellGrid {
public:
    ScreenModel() { reset(); }
    void reset();
    void feed(const char* bytes, size_t count);
    void feed_byte(unsigned char byte);

private:
    enum State : uint8_t { GROUND, ESCAPE, CSI };
    void run_csi(unsigned char final_byte);

    State state_ = GROUND;
    char params_[16];
    int param_length_ = 0;
    bool private_marker_ = false;
};
