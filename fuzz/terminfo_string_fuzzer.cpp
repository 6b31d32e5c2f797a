// One string of a terminfo entry, sorted as kcfg sorts the entry's strings
// at start: whatever the entry holds, the sorting ends without a wild read
// (the terminfo library is asked to work out only strings that take
// numbers alone) and gives one of the three kinds, the same each time.
//
// Input: byte 0 picks the string (cup, cuu, setaf, ...), the rest is its
// value (up to the first NUL, as tigetstr gives it).
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/terminfo_abilities.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto string = static_cast<TerminfoString>(data[0] % TERMINFO_STRING_COUNT);
    const std::string value(reinterpret_cast<const char*>(data + 1), size - 1);
    const EntryAbility kind = classify_terminfo_string(string, value.c_str());
    fuzz::require(kind == ABILITY_AS_SENT || kind == ABILITY_OTHER_BYTES);
    fuzz::require(classify_terminfo_string(string, value.c_str()) == kind);
    return 0;
}
