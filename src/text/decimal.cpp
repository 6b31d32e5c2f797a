/*
 * Gathers a number's magnitude in one pass over the text and applies the sign last.
 */
#include "text/decimal.h"

#include <climits>

long read_decimal(const char* text, bool* digits) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p == ' ' || (*p >= 0x09 && *p <= 0x0D)) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long value = 0;
    if (digits != nullptr) *digits = is_digit(*p);
    for (; is_digit(*p); p++) {
        // Leaves room for a digit 9 before multiplying; LONG_MAX fails the test, so a saturated
        // value stays.
        if (value <= (LONG_MAX - 9) / 10) value = value * 10 + (*p - '0');
        else value = LONG_MAX;
    }
    // Saturated negatives give -LONG_MAX, never LONG_MIN.
    return negative ? -value : value;
}
