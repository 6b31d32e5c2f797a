// The console that the rest of the program talks to: it shows a screen of
// cells and gives the keyboard's bytes.  A real terminal (terminal.h) and a
// scripted one for tests (tests/support/scripted_port.h) implement it;
// nothing above this layer touches a file descriptor.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/console.h"

class CellGrid;

class ConsolePort {
public:
    virtual ~ConsolePort() = default;
    // `screen` is what the console shows from now on, and for as long as it
    // lives: its changed rows and its new bells are sent before every wait
    // for a key and at the end.  The console takes its changed rows.
    virtual void present(CellGrid& screen) = 0;
    // Rows of the screen presented last to send again in full at its next
    // paint, as another screen stood in its place (bit r - 1 for row r).
    virtual void repaint_rows(uint32_t rows) { (void)rows; }
    // Sends what the screen shows now, without waiting for a key.
    virtual void flush() = 0;
    // One key (a typed byte or a named key), waiting for it.  At the end of
    // the input: the typed break, Ctrl+C, and input_closed() becomes true.
    virtual KeyEvent read_key() = 0;
    // True when a key can be read without waiting.
    virtual bool key_waiting() = 0;
    virtual bool input_closed() const = 0;
    // The next key whatever it is, the suspend key too (it closes the help
    // as any other key does); -1 at the end of the input.
    virtual int read_any_key() {
        KeyEvent key = read_key();
        return input_closed() && key == typed(KEY_BREAK) ? -1 : key;
    }
};
