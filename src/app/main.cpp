// kcfg: reads KUMO.DEF, lets the user edit every setting on five pages, and
// writes the file again when the user confirms.
#include "console/console.h"
#include "console/terminal.h"
#include "editor/editor.h"
#include "editor/save_failure.h"
#include "form/form.h"
#include "settings/options.h"
#include "settings/settings_file.h"

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

const char usage_text[] =
    "Usage: kcfg [DIRECTORY/]\n"
    "Edits KUMO.DEF, the settings file of the KUMO braille word processor.\n"
    "\n"
    "The settings file is KUMO.DEF in DIRECTORY (or kumo.def in any case when\n"
    "KUMO.DEF is missing).  Without an argument it is looked for beside the\n"
    "program as it was started (the current directory when found on PATH).\n"
    "An argument that is not a directory is taken as a file name: the file is\n"
    "looked for in the directory that holds it.\n"
    "\n"
    "Keys:\n"
    "  Up, Down, Enter       previous and next item (also Ctrl+E, Ctrl+X)\n"
    "  Left, Right           previous and next choice (also Ctrl+S, Ctrl+D)\n"
    "  Escape                to the page's last row, where the pages change\n"
    "                        and the program ends (Enter on a choice there)\n"
    "  Insert, Ctrl+V        insert or overwrite in text fields\n"
    "  Backspace, Delete     delete before or under the cursor\n"
    "  Ctrl+C                end without saving\n"
    "  At the prompt: Y saves, N goes back to editing, Q ends without saving.\n"
    "\n"
    "Exit status: 0 normally, 1 when the settings could not be saved,\n"
    "2 when the terminal is smaller than 80 columns by 24 rows.\n";

// Answers --help and --version before anything else is touched; 1 when one
// was given.
bool answer_information_options(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage_text, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("kcfg " KCFG_VERSION);
            return true;
        }
    }
    return false;
}

// Tells, on row 24 and in red, that the settings could not be saved, and
// waits for a key so the message can be read before the program ends.
void show_save_failure() {
    char reason[256];
    locale_text_to_cp932(save_error_text(), reason, sizeof reason);
    show_save_failure_message(build_settings_path(), reason);
    console_port()->flush();
    console_port()->read_byte();
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");
    if (answer_information_options(argc, argv)) return 0;

    init_form();
    load_defaults();
    read_settings_file(choose_path_argument(argc, argv, PATH_RULE_HOST));
    state_to_form();

    int started = terminal_start(0, 1);
    if (started != TERMINAL_READY) {
        std::fprintf(stderr, "kcfg: %s\n", terminal_start_message(started));
        return 2;
    }
    set_console_port(terminal_port());

    int status = 0;
    if (edit_form() != 0 && write_settings_file() != SAVE_OK) {
        show_save_failure();
        status = 1;
    }
    move_cursor(1, 24);
    console_write("\x1B[0K");
    move_cursor(1, 23);
    terminal_finish();
    if (status != 0)
        std::fprintf(stderr, "kcfg: could not save %s: %s\n", settings_file_on_disk(), save_error_text());
    return status;
}
