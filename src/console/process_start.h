// What the process needs before anything else runs: the three standard
// descriptors open, and a file size limit that fails a write rather than
// ending the program.
#pragma once

// Gives /dev/null to each of descriptors 0, 1 and 2 that is closed, so that
// no descriptor opened later (the terminal layer's pipe, the settings file)
// takes the number of one of them and is read or written as standard input
// or output.  A standard input closed at the start thus reads as the end of
// the input.  False when /dev/null cannot be opened.
bool open_standard_descriptors();

// Ignores SIGXFSZ: beyond a file size limit (ulimit -f) a write then fails
// with EFBIG and the save takes its ordinary failure path, instead of the
// signal ending the program in the middle of it.
void ignore_file_size_signal();
