// The table of items, made from the list of items in form_items.h.
#include "items/items.h"

#include <cstdio>
#include <initializer_list>

namespace {

constexpr int16_t count_texts(std::initializer_list<const char*> texts) {
    return static_cast<int16_t>(texts.size());
}

}  // namespace

const FormItem FormTable[FORM_ITEM_COUNT] = {
#define FORM_ENTRY(binding, label_column, row, value_column, kind, ...)                                    \
    {label_column, row, value_column, kind.width, count_texts({__VA_ARGS__}), kind.selection, kind.free_text, \
     kind.unit, binding, {__VA_ARGS__}},
#define FORM_ITEM(id, ...) FORM_ENTRY(NO_BINDING, __VA_ARGS__)
#define FORM_SETTING(id, name, field, ...) FORM_ENTRY(bind(&Settings::field), __VA_ARGS__)
#include "items/form_items.h"
#undef FORM_ITEM
#undef FORM_SETTING
#undef FORM_ENTRY
};

bool is_free_text(int item) { return item >= 0 && item < FORM_ITEM_COUNT && FormTable[item].free_text; }

int choice_of(const Settings& settings, int item) {
    if (item < 0 || item >= FORM_ITEM_COUNT || FormTable[item].value.choice == nullptr) return 0;
    return settings.*FormTable[item].value.choice;
}

void set_choice(Settings& settings, int item, int choice) {
    if (item < 0 || item >= FORM_ITEM_COUNT || FormTable[item].value.choice == nullptr) return;
    settings.*FormTable[item].value.choice = static_cast<int16_t>(choice);
}

char* item_field(Settings& settings, int item) {
    if (item < 0 || item >= FORM_ITEM_COUNT || FormTable[item].value.text == nullptr) return nullptr;
    return (settings.*FormTable[item].value.text).bytes;
}

const char* item_field(const Settings& settings, int item) {
    if (item < 0 || item >= FORM_ITEM_COUNT || FormTable[item].value.text == nullptr) return nullptr;
    return (settings.*FormTable[item].value.text).bytes;
}

int display_string(const Settings& settings, int item, char* out) {
    const FormItem& f = FormTable[item];
    return std::snprintf(out, DISPLAY_STRING_MAX, "[%.*s]%s", f.width, item_field(settings, item), f.unit);
}
