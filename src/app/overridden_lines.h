// The lines of a settings file that later lines override, for --check:
// every setting that such a line gives, a later line gives again, and
// reading the file without it gives the same settings (a shorter text over
// a longer one leaves the longer one's end in the field: that line still
// counts).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "items/settings.h"

class OverriddenLines {
public:
    // Finds them in the whole file's bytes, whose settings as read are
    // `settings`.  The work grows with the file: one read of it, and one
    // more only for the few lines that the first cannot decide.
    void find(const char* file, size_t length, const Settings& settings);
    // The line that overrides the line (the latest of the next lines that
    // give each of its settings again), or 0.
    long later_line(long line_number) const;

private:
    struct Overridden {
        uint32_t line, later;
    };
    std::vector<Overridden> lines_;  // in the order of the lines
};
