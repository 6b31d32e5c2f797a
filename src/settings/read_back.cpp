#include "settings/read_back.h"

#include "settings/options.h"
#include "settings/settings_file.h"

void read_back(const Settings& settings, Settings& back) {
    // A read starts from the defaults, as the program does with every file.
    char written[SETTINGS_TEXT_MAX];
    const size_t length = format_settings_file(settings, written);
    back = default_settings();
    read_settings_text(back, written, length);
}
