// The names by which the settings are known outside the form: stable,
// lower-case ASCII words grouped by page or file section, for the command
// line and for anyone reading a listing of the settings.
#pragma once
#include <cstdint>

// The named settings, in the order of the form, then option_line.quoted_text.
struct SettingName {
    const char* name;  // "display.data_format"
    int16_t item;      // its form item, or -1 for option_line.quoted_text
};
extern const SettingName setting_names[];
extern const int SETTING_NAME_COUNT;
// Index into setting_names of the setting called `name`, or -1.
int find_setting(const char* name);
// The name of the setting an item shows ("?" for an item that shows none).
const char* item_setting_name(int item);
