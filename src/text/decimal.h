// Decimal numbers as every text of the program is read: the settings file,
// the form's fields, the command line and the terminal's cursor reports.
#pragma once

// Leading white space (0x09 to 0x0D and blank) skipped, an optional sign,
// digits up to the first non-digit; no digits give 0.  Saturates instead of
// overflowing.  `digits`, when given, tells whether there were any.
long read_decimal(const char* text, bool* digits = nullptr);
inline bool is_digit(unsigned char b) { return b >= '0' && b <= '9'; }
