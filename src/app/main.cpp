// kcfg: reads KUMO.DEF, lets the user edit every setting on five pages, and
// writes the file again when the user confirms.
#include "console/console.h"
#include "console/escapes.h"
#include "console/process_start.h"
#include "console/terminal.h"
#include "editor/editor.h"
#include "form/form.h"
#include "settings/options.h"
#include "settings/settings_file.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

const char usage_text[] =
    "Usage: kcfg [DIRECTORY]\n"
    "Edits KUMO.DEF, the settings file of the KUMO braille word processor.\n"
    "\n"
    "The settings file is KUMO.DEF in DIRECTORY, with or without its closing\n"
    "\"/\" (or kumo.def in any mix of case when KUMO.DEF is missing).  An\n"
    "argument that names a file stands for the directory that holds it.  An\n"
    "argument that names nothing is an error, but for DIRECTORY/KUMO.DEF (in\n"
    "any case), a new settings file in a directory that exists.  \"\\\"\n"
    "separates names only where the path as written does not exist.  Without\n"
    "an argument the settings file beside the program is used when there is\n"
    "one, else the one in the current directory.\n"
    "\n"
    "Keys on every item:\n"
    "  Down, Enter, Ctrl+X, Ctrl+J   next item\n"
    "  Up, Ctrl+E, Ctrl+K            previous item\n"
    "  Escape                        to the page's last row, whose choices turn\n"
    "                                the pages or end (Enter acts on the choice)\n"
    "  Insert, Ctrl+V, Alt+P         overwrite or insert entry in text fields\n"
    "  Ctrl+C                        end without saving\n"
    "On a choice: Right, Ctrl+D, Ctrl+L next choice; Left, Ctrl+S, Ctrl+H\n"
    "previous choice (also the letters E X S D and the digits 8 2 4 6).\n"
    "In a text field: Left and Right move; Backspace deletes before the cursor,\n"
    "Delete (or Ctrl+G) under it; in number fields the letters E X H P move up\n"
    "and down, S D K M left and right.  A file name takes no blank and no\n"
    "double quote, a guide no double quote (the bell rings): every field holds\n"
    "what the saved file gives back.\n"
    "At the prompt: Y or Enter saves, N or Escape goes back, Q or Ctrl+C ends\n"
    "without saving.  When another program has changed the file since it was\n"
    "read, a red question asks the same before it is overwritten.  After a\n"
    "failed save the old file is as it was and editing goes on.\n"
    "\n"
    "Exit status: 0 normally, saved or not; 1 after a save that failed, when\n"
    "none succeeded since; 2 before anything is drawn when the argument names\n"
    "nothing, when the settings file is there but cannot be read (no read\n"
    "permission, an I/O error, a directory: it is left as it is), or when the\n"
    "terminal cannot be used (smaller than 80 columns by 24 rows, or no\n"
    "conversion of Shift-JIS text).\n";

// Prints an answer to --help or --version; a failed write is an error like
// any other, not a silent success.
int print_answer(const char* text) {
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "kcfg: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// Answers --help and --version before anything else is touched: the exit
// status, or -1 when neither was given.
int answer_information_options(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0) return print_answer(usage_text);
        if (std::strcmp(argv[i], "--version") == 0) return print_answer("kcfg " KCFG_VERSION "\n");
    }
    return -1;
}

// Whether a save has failed and none has succeeded since: the exit status
// says so, and standard error why.
bool save_failed = false;
char failure_reason[256];

int save_settings(bool overwrite) {
    SaveResult result = overwrite ? overwrite_settings_file() : write_settings_file();
    if (result == SAVE_OK) {
        save_failed = false;
    } else if (result != SAVE_CHANGED_ON_DISK) {  // that one is a question, not yet a failure
        save_failed = true;
        std::snprintf(failure_reason, sizeof failure_reason, "%s", save_error_text());
    }
    return result;
}

// A path for standard error as row 2 shows it: a name's escape sequences
// must not reach the terminal.
const char* printable_path(const char* path) {
    static char shown[SETTINGS_PATH_MAX];
    printable_text(path, shown, sizeof shown);
    return shown;
}

// The settings file the command line names; false, with a message, when
// the argument names nothing that exists (a mistyped directory must not
// quietly edit KUMO.DEF one directory up).
bool find_settings_file(int argc, char** argv) {
    if (locate_settings_file(argc, argv) == PATH_FOUND) return true;
    const char* argument = choose_path_argument(argc, argv, PATH_RULE_HOST);
    std::fprintf(stderr, "kcfg: %s: %s\n", printable_path(argument), path_error_text());
    return false;
}

// Reads the settings file; false, with a message, when it is there but
// cannot be read: the defaults are not the user's settings, and a save would
// put them in place of the file.
bool read_settings() {
    if (read_located_settings_file()) return true;
    std::fprintf(stderr, "kcfg: cannot read %s: %s\n", printable_path(settings_file_on_disk()), read_error_text());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!open_standard_descriptors()) return 2;
    ignore_file_size_signal();
    int answered = answer_information_options(argc, argv);
    if (answered >= 0) return answered;
    std::setlocale(LC_CTYPE, "");

    init_form();
    load_defaults();
    if (!find_settings_file(argc, argv) || !read_settings()) return 2;
    state_to_form();

    int started = terminal_start(0, 1);
    if (started != TERMINAL_READY) {
        std::fprintf(stderr, "kcfg: %s\n", terminal_start_message(started));
        return 2;
    }
    set_console_port(terminal_port());

    edit_form(save_settings);
    move_cursor(1, 24);
    console_write(ESC_ERASE_LINE_0);
    move_cursor(1, 23);
    terminal_finish();
    if (!save_failed) return 0;
    std::fprintf(stderr, "kcfg: could not save %s: %s\n", printable_path(settings_file_on_disk()), failure_reason);
    return 1;
}
