// Reads the settings file of a directory as kcfg does at its start, and does
// nothing else: the whole-process reading figures run this.
#include <cstdio>

#include "form/form.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "settings/settings.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;
// The settings file that the test finds, reads and writes.
static SettingsFile settings_file;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kcfg_bench_reader DIRECTORY\n", stderr);
        return 2;
    }
    form_settings = default_settings();
    read_settings_file(settings_file, form_settings, argv[1]);
    return 0;
}
