// Random program streams for the painter's tests: what the program writes
// for a key or a page, in steps fed to a ScreenModel.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/screen_model.h"

namespace random_screens {

// A generator of our own, so that every compiler and library draws the same
// cases.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool one_in(int n) { return below(n) == 0; }

private:
    uint64_t state_;
};

// The attributes the program sets, and a few a terminal may meet besides.
const char* const kAttributes[] = {
    "\x1B[0;37m", "\x1B[7;33m", "\x1B[7;36m", "\x1B[0;33m", "\x1B[36m",
    "\x1B[0;32m", "\x1B[0;31m", "\x1B[5m",    "\x1B[0;5;7;35m", "\x1B[0m",
};

// Characters: ASCII, blanks (often, as the form has many), katakana, kana,
// kanji, the stars, the arrows (uncertain width), a byte CP932 lacks.
const char* const kTexts[] = {
    "A", "z", "0", " ", " ", "  ", "    ", "\xB1", "\xCA\xDF", "\x82\xA9", "\x82\xC8", "\x89\xBF",
    "\x81\x9A", "\x81\x99", "\x81\xA8", "\x81\xA9", "\x81\xAA", "\xFD", "[", "]",
};

inline void append_position(std::string& out, int column, int row) {
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "\x1B[%02d;%02dH", row, column);
    out += bytes;
}

// One step of the program: most change a few cells near each other, as a
// key does; some draw much of the screen, as a page change does.
// `defined_only`: a byte that CP932 lacks is written as "?" instead, for
// tests that compare what a terminal shows with the text (the same draws
// either way).
inline std::string random_step(Random& random, bool defined_only = false) {
    std::string out;
    int pieces = random.one_in(6) ? 20 + random.below(80) : 1 + random.below(5);
    int row = 1 + random.below(ScreenModel::ROWS), column = 1 + random.below(ScreenModel::COLUMNS);
    for (int p = 0; p < pieces; p++) {
        if (random.one_in(3)) {
            row = std::max(1, std::min(ScreenModel::ROWS, row + random.below(5) - 2));
            column = 1 + random.below(ScreenModel::COLUMNS);
        }
        append_position(out, column, row);
        if (random.one_in(2)) out += kAttributes[random.below(sizeof kAttributes / sizeof *kAttributes)];
        int length = 1 + random.below(random.one_in(4) ? 40 : 6);
        for (int i = 0; i < length; i++) {
            const char* text = kTexts[random.below(sizeof kTexts / sizeof *kTexts)];
            out += defined_only && std::strcmp(text, "\xFD") == 0 ? "?" : text;
        }
        if (random.one_in(8)) out += "\x1B[K";
        if (random.one_in(12)) out += "\r\n";
        if (random.one_in(15)) out += "\b\b";
        if (random.one_in(20)) out += "\x07";
        if (random.one_in(3)) out += "\x1B[0;37m";
    }
    if (random.one_in(40)) out = "\x1B[0;37m\x1B[2J" + out;
    // Drawn one after the other: the order of a call's arguments differs
    // between compilers.
    int last_row = 1 + random.below(ScreenModel::ROWS);
    int last_column = 1 + random.below(ScreenModel::COLUMNS);
    append_position(out, last_column, last_row);
    return out;
}

}  // namespace random_screens
