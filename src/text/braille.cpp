// Placeholder until the braille rules are filled in: one cell a byte.
#include "text/braille.h"

size_t braille_cells(const char* reading, size_t length, char32_t* cells, size_t capacity) {
    for (size_t i = 0; i < length && i < capacity; i++)
        cells[i] = reading[i] == ' ' ? char32_t{0x2800} : char32_t{0x2800} + (static_cast<unsigned char>(reading[i]) & 0x3F);
    return length;
}
