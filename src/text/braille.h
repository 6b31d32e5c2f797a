// Six-dot Japanese braille, as Unicode braille patterns, from a reading
// (form/readings.h).
#pragma once
#include <cstddef>

// The cells (U+2800 to U+28FF) of a reading of `length` CP932 bytes
// (hiragana, ー, ASCII digits and letters, blanks, 、 and 。; katakana reads
// as hiragana), words apart by U+2800, no blank first or last.  A character
// that no rule covers is the full eight-dot cell U+28FF, as a braille
// display shows what it cannot tell.  Writes at most `capacity` cells;
// returns how many the whole reading takes.
size_t braille_cells(const char* reading, size_t length, char32_t* cells, size_t capacity);
