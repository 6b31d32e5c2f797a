#include "items/setting_names.h"

#include "items/items.h"

#include <cstring>

// The names as the list of items gives them, then the one value that is no
// form item.
const SettingName setting_names[] = {
#define FORM_ITEM(...)
#define FORM_SETTING(id, name, ...) {name, id},
#include "items/form_items.h"
#undef FORM_ITEM
#undef FORM_SETTING
    {"option_line.quoted_text", -1},
};
const int SETTING_NAME_COUNT = static_cast<int>(sizeof setting_names / sizeof setting_names[0]);

int find_setting(const char* name) {
    for (int i = 0; i < SETTING_NAME_COUNT; i++)
        if (std::strcmp(setting_names[i].name, name) == 0) return i;
    return -1;
}

const char* item_setting_name(int item) {
    for (int i = 0; i < SETTING_NAME_COUNT; i++)
        if (item >= 0 && setting_names[i].item == item) return setting_names[i].name;
    return "?";
}
