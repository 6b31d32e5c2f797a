// The settings form: 89 fixed items that are both the screen layout and the
// one store of the current values once the settings file has been read.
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

constexpr int FORM_ITEM_COUNT = 89;
constexpr int FORM_TEXT_COUNT = 361;  // labels, choices and display strings
constexpr int FORM_TEXT_LIST_SIZE = FORM_TEXT_COUNT + FORM_ITEM_COUNT;  // with the empty text closing each item
constexpr int PAGE_COUNT = 5;
constexpr int FIELD_MAX_WIDTH = 40;

extern FormItem FormTable[FORM_ITEM_COUNT];

// First item (page title) and navigation row of each page.
extern const int16_t page_first_item[PAGE_COUNT];
extern const int16_t page_navigation_row[PAGE_COUNT];

// Index of the item that has the cursor; 3 to 88 whenever a key is read.
extern int16_t current_item;

// Links every item to its texts and gives each text field a fresh, writable
// display string of blanks.  Safe to call again (tests start from a clean form).
void init_form();

// The value bytes of a text field: the `width` bytes after the "[" of its
// display string.  Null for an item that is not a text field.
char* item_field(int item);

inline bool is_text_field(int item) { return FormTable[item].width > 0; }
inline bool is_choice_item(int item) { return FormTable[item].width == 0; }
inline bool is_navigation_row(int item) {
    return item == 21 || item == 38 || item == 56 || item == 69 || item == 88;
}
// The text of the current choice of a choice item.
inline const char* current_choice(int item) {
    return FormTable[item].texts[FormTable[item].selection + 1];
}
