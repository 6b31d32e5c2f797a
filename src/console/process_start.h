// What the process needs before anything else runs: the three standard
// descriptors open, and a file size limit that fails a write rather than
// ending the program.
#pragma once

// Which of the standard descriptors were closed at the start (each then
// holds /dev/null), for the program to act on: a command whose answer goes
// to a closed standard output would otherwise succeed with nothing said.
struct StandardDescriptors {
    bool opened = true;  // false: /dev/null could not be opened
    bool closed[3] = {};  // by number: input, output, error
};

// Gives /dev/null to each of descriptors 0, 1 and 2 that is closed, so that
// no descriptor opened later (the terminal layer's pipe, the settings file)
// takes the number of one of them and is read or written as standard input
// or output.  A standard input closed at the start thus reads as the end of
// the input.
StandardDescriptors open_standard_descriptors();

// Ignores SIGXFSZ: beyond a file size limit (ulimit -f) a write then fails
// with EFBIG and the save takes its ordinary failure path, instead of the
// signal ending the program in the middle of it.
void ignore_file_size_signal();
