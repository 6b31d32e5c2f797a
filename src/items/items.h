// The table of items: the form's 89 fixed items, the screen layout of the
// five pages.  Each item that shows a setting is bound to its field of the
// Settings value (items/settings.h), which holds the current values; the
// table itself is constant.  The items are defined in form_items.h.
#pragma once
#include <cstdint>

#include "items/item_kinds.h"
#include "items/settings.h"

constexpr int ITEM_MAX_CHOICES = 17;  // the data drive: "0" and A to P

// The field of the settings value that an item shows: a choice's position or
// a text field's bytes; neither for labels and navigation rows.
struct ItemBinding {
    int16_t Settings::*choice;
    FieldText Settings::*text;
};
constexpr ItemBinding NO_BINDING = {nullptr, nullptr};
constexpr ItemBinding bind(int16_t Settings::*choice) { return {choice, nullptr}; }
constexpr ItemBinding bind(FieldText Settings::*text) { return {nullptr, text}; }

struct FormItem {
    int16_t label_column;   // screen column (from 1) of the label
    int16_t row;            // screen row (from 1) of label and value
    int16_t value_column;   // where the value starts; 0 page title, -1 header
    int16_t width;          // -1 label, 0 choice, >0 text field of that many bytes
    int16_t text_count;     // label plus choices
    int16_t selection;      // a navigation row's choice until the user steps it
    bool free_text;         // a field that takes any text, not only a number
    const char* unit;       // shown after a field's "]"
    ItemBinding value;
    const char* texts[1 + ITEM_MAX_CHOICES + 1];  // texts[0] label, texts[1..] choices
};

// The items by name, in the order of the form.
enum ItemName : int16_t {
#define FORM_ITEM(id, ...) id,
#define FORM_SETTING(id, ...) id,
#include "items/form_items.h"
#undef FORM_ITEM
#undef FORM_SETTING
    ITEM_NAME_END
};

constexpr int FORM_ITEM_COUNT = ITEM_NAME_END;
constexpr int PAGE_COUNT = 5;
static_assert(FORM_ITEM_COUNT == 89, "the form has 89 items");

extern const FormItem FormTable[FORM_ITEM_COUNT];

// The two items of colour area k (0 to 7) of section 1: its display mode and
// its colour.
constexpr int COLOR_AREA_COUNT = 8;
constexpr ItemName color_mode_item(int k) { return static_cast<ItemName>(ITEM_EDIT_SCREEN_MODE + 2 * k); }
constexpr ItemName color_item(int k) { return static_cast<ItemName>(ITEM_EDIT_SCREEN_COLOR + 2 * k); }
// The guide text and the command of function key F4 (k = 0) or F5 (k = 1),
// section 4.
constexpr int FUNCTION_KEY_COUNT = 2;
constexpr ItemName function_key_guide_item(int k) { return static_cast<ItemName>(ITEM_F4_GUIDE + 2 * k); }
constexpr ItemName function_key_command_item(int k) { return static_cast<ItemName>(ITEM_F4_COMMAND + 2 * k); }
// File n of section 5: 0 the user dictionary, 1 to 3 the help files.
constexpr int HELP_FILE_COUNT = 4;
constexpr ItemName help_file_item(int n) { return static_cast<ItemName>(ITEM_USER_DICTIONARY + n); }

// Whether a text field takes any text (names, commands) rather than a number.
bool is_free_text(int item);

inline bool is_text_field(int item) { return FormTable[item].width > 0; }
inline bool is_choice_item(int item) { return FormTable[item].width == 0; }

// The values the items show, in the settings value.  The choice of an item
// without a setting is 0; set_choice leaves it alone.
int choice_of(const Settings& settings, int item);
void set_choice(Settings& settings, int item, int choice);
// The value bytes of a text field (its width of them, no NUL); null for an
// item that is not a text field.
char* item_field(Settings& settings, int item);
const char* item_field(const Settings& settings, int item);
// A text field as the form shows it: "[", its value bytes, "]" and its unit,
// into out (DISPLAY_STRING_MAX bytes); returns the length.
constexpr int DISPLAY_STRING_MAX = FIELD_MAX_WIDTH + 16;
int display_string(const Settings& settings, int item, char* out);
