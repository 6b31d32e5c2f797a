// Reads the settings file of a directory as kcfg does at its start, and does
// nothing else: the whole-process reading figures run this.
#include <cstdio>

#include "form/form.h"
#include "settings/options.h"
#include "settings/settings_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kcfg_bench_reader DIRECTORY\n", stderr);
        return 2;
    }
    init_form();
    load_defaults();
    read_settings_file(argv[1]);
    state_to_form();
    return 0;
}
