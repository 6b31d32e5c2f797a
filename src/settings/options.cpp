// The settings as they are without a file, and the print options.
#include "settings/options.h"

#include "items/items.h"
#include "settings/bytes.h"
#include "settings/option_state.h"
#include "settings/option_table.h"

#include <cstdio>
#include <cstring>


namespace {

// The print options in the order of the form.
constexpr PrintOption print_option_rows[PRINT_OPTION_COUNT] = {
#define FORM_ITEM(...)
#define FORM_SETTING(...)
#define FORM_PRINT_OPTION(id, name, field, index, lowest, highest, by_default, line, ...) \
    {id, index, lowest, highest, by_default, line},
#include "items/form_items.h"
#undef FORM_ITEM
#undef FORM_SETTING
#undef FORM_PRINT_OPTION
};

// ... and by their number in the file, each number given once.
constexpr PrintOptionTable by_index() {
    PrintOptionTable table{};
    for (const PrintOption& option : print_option_rows) table.option[option.index] = option;
    return table;
}

// by_index starts from a zeroed table, so a number given twice leaves another slot with index 0
// and a null line. The index test finds such a slot except at 0, where only the null line shows
// it. A number past the table already fails to compile as a constant expression.
constexpr bool every_index_once() {
    for (int i = 0; i < PRINT_OPTION_COUNT; i++)
        if (by_index().option[i].index != i || by_index().option[i].line == nullptr) return false;
    return true;
}
static_assert(every_index_once(), "the print options are numbered 0, 1, 2 ... in section 3, each once");

// The high hex digit is the mode and the low one the colour, area by area: 0x16 is mode 1, colour
// 6.
const uint8_t default_colors[COLOR_AREA_COUNT] = {0x02, 0x06, 0x07, 0x16, 0x07, 0x06, 0x16, 0x07};

}  // namespace

constexpr PrintOptionTable print_option_table = by_index();


Settings default_settings() {
    Settings s;
    std::memset(&s, 0, sizeof s);
    // Blanks go in after the zeroing, which would wipe them; an item for which item_field gives
    // null keeps its zeros here.
    for (int i = 0; i < FORM_ITEM_COUNT; i++)
        if (char* field = item_field(s, i)) std::memset(field, ' ', FIELD_MAX_WIDTH);
    for (int k = 0; k < COLOR_AREA_COUNT; k++) {
        set_choice(s, color_mode_item(k), default_colors[k] / 16);
        set_choice(s, color_item(k), default_colors[k] % 16);
    }
    for (const PrintOption& option : print_option_table) set_print_option(s, option.index, option.by_default);
    letters_to_settings(default_option_state, s);
    return s;
}

// Neither index nor value is checked here; read_print_option_line tests both before it calls. In a
// number field, 5 is written as " 5".
void set_print_option(Settings& settings, int index, int value) {
    ItemName item = print_option_table[index].item;
    if (!is_text_field(item)) return set_choice(settings, item, value);
    char text[16];
    std::snprintf(text, sizeof text, "%2d", value);
    copy_into_field(item_field(settings, item), static_cast<size_t>(FormTable[item].width), text);
}

