// The program's messages go through GNU gettext (domain "kcfg", po/): in
// the locale's language where a catalogue has them, else in English as
// written.  A text that a constant table holds is marked with translatable()
// for xgettext and translated where it is shown.  What scripts read (the
// listings, --get's values, --dry-run's NAME: OLD -> NEW lines) is never
// translated.
#pragma once
#include <libintl.h>
#include <string>

constexpr const char* translatable(const char* text) { return text; }

// printf into a string: a translated text puts its parts in its own order.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
