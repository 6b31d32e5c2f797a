// Runs a program on a pseudo-terminal and types keys to it one at a time,
// keeping what it sends to the terminal for each key: the bytes a real
// terminal receives, after everything the program's terminal layer does.
#pragma once
#include <string>
#include <vector>

namespace bench {

struct TerminalSession {
    std::string first_frame;               // sent before the first key
    std::vector<std::string> key_output;   // sent after each key, until the program went quiet
    int exit_status = -1;                  // -1 when it did not exit normally
    std::string error;                     // empty when every key's output was taken
};

// Starts `args` (args[0] a path) on a new pseudo-terminal of `columns` x
// `rows` as its controlling terminal (standard input and output; standard
// error discarded).  Waits for the first frame, then writes each byte of
// `keys` alone and reads until nothing more has come for `quiet_ms`.  The
// output after the last key is read until the program closes the terminal.
// A key whose output goes on past `deadline_ms` is an error.
TerminalSession run_on_terminal(const std::vector<std::string>& args, const std::string& keys, int columns,
                                int rows, int quiet_ms, int deadline_ms);

}  // namespace bench
