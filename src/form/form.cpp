// The built-in form, made from the list of items in form_items.h.
#include "form/form.h"

#include <cstdio>

namespace {

// An item as the list defines it: its place, its kind, and its label
// followed by its choices (texts[1..]), the rest null.
struct ItemDefinition {
    int16_t label_column, row, value_column;
    ItemKind kind;
    const char* texts[1 + ITEM_MAX_CHOICES + 1];
};

const ItemDefinition definitions[FORM_ITEM_COUNT] = {
#define FORM_ITEM(id, label_column, row, value_column, kind, ...) \
    {label_column, row, value_column, kind, {__VA_ARGS__}},
#define FORM_SETTING(id, name, ...) FORM_ITEM(id, __VA_ARGS__)
#include "form/form_items.h"
#undef FORM_ITEM
#undef FORM_SETTING
};

// A text field's texts: its label and its display string, "[", the value
// bytes, "]" and the unit, in writable storage of its own.
constexpr int DISPLAY_MAX = FIELD_MAX_WIDTH + 16;
const char* field_texts[FORM_ITEM_COUNT][2];
char display_strings[FORM_ITEM_COUNT][DISPLAY_MAX];

int16_t count_texts(const ItemDefinition& d) {
    int16_t n = 0;
    while (n < 1 + ITEM_MAX_CHOICES && d.texts[n] != nullptr) n++;
    return n;
}

}  // namespace

FormItem FormTable[FORM_ITEM_COUNT];
// Indexed by page, so the order must follow the page numbers.
const ItemName page_first_item[PAGE_COUNT] = {
    ITEM_PAGE0_TITLE, ITEM_PAGE1_TITLE, ITEM_PAGE2_TITLE, ITEM_PAGE3_TITLE, ITEM_PAGE4_TITLE,
};
const ItemName page_navigation_row[PAGE_COUNT] = {
    ITEM_NAV_PAGE0, ITEM_NAV_PAGE1, ITEM_NAV_PAGE2, ITEM_NAV_PAGE3, ITEM_NAV_PAGE4,
};

bool is_page_title(int item) {
    for (ItemName title : page_first_item)
        if (item == title) return true;
    return false;
}

bool is_navigation_row(int item) {
    for (ItemName row : page_navigation_row)
        if (item == row) return true;
    return false;
}

void init_form() {
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        const ItemDefinition& d = definitions[i];
        FormItem& item = FormTable[i];
        item.label_column = d.label_column;
        item.row = d.row;
        item.value_column = d.value_column;
        item.selection = d.kind.selection;
        item.width = d.kind.width;
        if (d.kind.width > 0) {
            std::snprintf(display_strings[i], DISPLAY_MAX, "[%*s]%s", d.kind.width, "", d.kind.unit);
            field_texts[i][0] = d.texts[0];
            field_texts[i][1] = display_strings[i];
            item.texts = field_texts[i];
            item.text_count = 2;
        } else {
            item.texts = d.texts;
            item.text_count = count_texts(d);
        }
    }
}

char* item_field(int item) {
    if (item < 0 || item >= FORM_ITEM_COUNT || FormTable[item].width <= 0) return nullptr;
    return display_strings[item] + 1;
}

bool is_free_text(int item) { return item >= 0 && item < FORM_ITEM_COUNT && definitions[item].kind.free_text; }
