// The settings form: 89 fixed items that are both the screen layout and the
// one store of the current values once the settings file has been read.
// The items themselves are defined in form_items.h.
#pragma once
#include <cstdint>

struct FormItem {
    int16_t label_column;   // screen column (from 1) of the label
    int16_t row;            // screen row (from 1) of label and value
    int16_t value_column;   // where the value starts; 0 page title, -1 header
    int16_t selection;      // current choice of a choice item, from 0
    int16_t width;          // -1 label, 0 choice, >0 text field of that many bytes
    int16_t text_count;     // label plus choices (or display string); set by init_form
    const char* const* texts;  // texts[0] label, texts[1..] choices or display string
};

// The items by name, in the order of the form.
enum ItemName : int16_t {
#define FORM_ITEM(id, ...) id,
#define FORM_SETTING(id, ...) id,
#include "form/form_items.h"
#undef FORM_ITEM
#undef FORM_SETTING
    ITEM_NAME_END
};

constexpr int FORM_ITEM_COUNT = ITEM_NAME_END;
constexpr int PAGE_COUNT = 5;
constexpr int FIELD_MAX_WIDTH = 40;
constexpr int ITEM_MAX_CHOICES = 17;  // the data drive: "0" and A to P
static_assert(FORM_ITEM_COUNT == 89, "the form has 89 items");

// The kind of an item as the list of items gives it: the width (-1 label,
// 0 choice, above 0 a text field), the built-in selection of a choice, the
// unit shown after a field's "]", and whether a field takes any text or
// only what makes a number.
struct ItemKind {
    int16_t width;
    int16_t selection;
    bool free_text;
    const char* unit;
};
constexpr ItemKind LABEL = {-1, 0, false, ""};
constexpr ItemKind CHOICE = {0, 0, false, ""};
// A navigation row shows this choice until the user steps it.
constexpr ItemKind navigation(int16_t selection) { return {0, selection, false, ""}; }
constexpr ItemKind numeric(int16_t width) { return {width, 0, false, ""}; }
// A field that holds one number, shown with its unit.
constexpr ItemKind number(int16_t width, const char* unit) { return {width, 0, false, unit}; }
constexpr ItemKind free_text(int16_t width) { return {width, 0, true, ""}; }

extern FormItem FormTable[FORM_ITEM_COUNT];

// The title (first item) and the navigation row (last item) of each page.
extern const ItemName page_first_item[PAGE_COUNT];
extern const ItemName page_navigation_row[PAGE_COUNT];
bool is_page_title(int item);
bool is_navigation_row(int item);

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

// Links every item to its texts and gives each text field a fresh, writable
// display string of blanks.  Safe to call again (tests start from a clean form).
void init_form();

// The value bytes of a text field: the `width` bytes after the "[" of its
// display string.  Null for an item that is not a text field.
char* item_field(int item);
// Whether a text field takes any text (names, commands) rather than a number.
bool is_free_text(int item);

inline bool is_text_field(int item) { return FormTable[item].width > 0; }
inline bool is_choice_item(int item) { return FormTable[item].width == 0; }
// The text of the current choice of a choice item.
inline const char* current_choice(int item) {
    return FormTable[item].texts[FormTable[item].selection + 1];
}
