// Reads the settings file of a directory as kcfg does at its start, and does
// nothing else: the whole-process reading figures run this.
#include <cstdio>

#include "items/items.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "items/settings.h"
#include "support/settings_reading.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kcfg_bench_reader DIRECTORY\n", stderr);
        return 2;
    }
    SettingsFile file;
    Settings settings = default_settings();
    read_settings_file(file, settings, argv[1]);
    return 0;
}
