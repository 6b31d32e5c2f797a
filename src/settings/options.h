// The settings as they are without a file: the defaults of every setting,
// and the print options of section 3 with their values without a line.
#pragma once
#include <cstdint>

#include "items/items.h"
#include "items/settings.h"

// The print options of section 3, as the list of items gives them
// (FORM_PRINT_OPTION): by their number in the file, the item that shows
// each, the values a line of the file may give it, its value without one,
// and the line the writer puts in the file for it.
struct PrintOption {
    ItemName item;
    int16_t index, lowest, highest, by_default;
    const char* line;
};
constexpr int PRINT_OPTION_COUNT = 0
#define FORM_ITEM(...)
#define FORM_SETTING(...)
#define FORM_PRINT_OPTION(...) +1
#include "items/form_items.h"
#undef FORM_ITEM
#undef FORM_SETTING
#undef FORM_PRINT_OPTION
    ;
struct PrintOptionTable {
    PrintOption option[PRINT_OPTION_COUNT];
    const PrintOption& operator[](int index) const { return option[index]; }
    const PrintOption* begin() const { return option; }
    const PrintOption* end() const { return option + PRINT_OPTION_COUNT; }
};
extern const PrintOptionTable print_option_table;
// Print option `index` set to `value`: a choice, or a number field's number
// right-aligned as the form shows it.
void set_print_option(Settings& settings, int index, int value);

// Every setting as it is when the file gives none: blank texts, the built-in
// colours and print options, and what the option letters' defaults show.
Settings default_settings();
