// The byte-level console that the rest of the program talks to.  A real
// terminal (terminal.h) and a scripted one for tests (scripted_port.h)
// implement it; nothing above this layer touches a file descriptor.
#pragma once
#include <cstddef>

class ConsolePort {
public:
    virtual ~ConsolePort() = default;
    // Bytes as the program composes them: CP932 text and escape sequences.
    // A cursor position request "\x1B[6n" among them is answered by placing
    // ESC [ row ; column R ahead of the keyboard input.
    virtual void write(const char* bytes, size_t count) = 0;
    // Sends everything written so far to the screen (before every wait).
    virtual void flush() = 0;
    // One byte, waiting for it.  At the end of the input: KEY_BREAK (3),
    // and input_closed() becomes true.
    virtual unsigned char read_byte() = 0;
    // True when a byte can be read without waiting.
    virtual bool byte_waiting() = 0;
    // Drops what remains of a cursor position report; typed keys stay.
    virtual void discard_reply() = 0;
    virtual bool input_closed() const = 0;
};

// The port that console output and key reading use.
void set_console_port(ConsolePort* port);
ConsolePort* console_port();
