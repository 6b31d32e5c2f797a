// The program's console on a Linux terminal (or on a pipe or a file, for
// scripts): a ConsolePort over an input and an output descriptor.
//
// On a terminal the layer puts the input in raw mode, converts between the
// program's CP932 and a UTF-8 terminal, turns key sequences into the bytes
// the key readers expect, answers cursor position requests itself and keeps
// the column grid of the original 80 x 25 console.  The form is drawn on the
// terminal's alternate screen; the terminal's modes, attributes, cursor and
// screen are given back on every way out: terminal_finish, exit, SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, every other signal that ends a program by default
// (SIGUSR1, SIGALRM, SIGXCPU ...), a crash, and while suspended (by SIGTSTP
// or by Ctrl+Z, which raw mode hands to the program).  SIGPIPE is ignored
// while the layer runs.
//
// Use:
//     int code = terminal_start(STDIN_FILENO, STDOUT_FILENO);
//     if (code != TERMINAL_READY) {
//         fprintf(stderr, "kcfg: %s\n", terminal_start_message(code));
//         return 2;
//     }
//     ... run the program on *terminal_port() ...
//     terminal_finish();
#pragma once

#include "console/port.h"

// What terminal_start reports.
constexpr int TERMINAL_READY = 0;
constexpr int TERMINAL_TOO_SMALL = 1;  // fewer than 80 columns or 24 rows
constexpr int TERMINAL_FAILED = 3;     // no pipe for the signal handlers, or raw mode refused

constexpr int TERMINAL_MIN_COLUMNS = 80;
constexpr int TERMINAL_MIN_ROWS = 24;

// Takes over the two descriptors: checks the size of a terminal on out_fd
// (skipped when out_fd is not a terminal, or when it reports no size), reads
// the locale's character set, puts a terminal on in_fd in raw mode and
// installs the signal handlers.  Nothing is drawn and nothing is changed when
// it reports anything but TERMINAL_READY.  Starting again finishes first.
int terminal_start(int in_fd, int out_fd);

// The port over the started descriptors; nullptr when not started.
ConsolePort* terminal_port();

// Sends what is still buffered, sets the terminal's default attributes and
// makes the cursor visible, restores the terminal's modes and the signal
// dispositions found at the start.  Safe to call twice; also run at exit.
void terminal_finish();

// True when the input given to terminal_start is a terminal (and so in raw
// mode); false for a pipe or a file, and when not started.
bool terminal_input_is_tty();

// A one-line message for a code terminal_start returned, without the
// program's name in front and without a line end.
const char* terminal_start_message(int code);
