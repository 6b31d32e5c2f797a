// kcfg: reads KUMO.DEF, lets the user edit every setting on five pages, and
// writes the file again when the user confirms.
#include "app/command_line.h"
#include "app/settings_commands.h"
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

// Prints an answer to --help or --version; a failed write is an error like
// any other, not a silent success.
int print_answer(const char* text) {
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "kcfg: cannot write to standard output: %s\n", std::strerror(errno));
        return EXIT_FAILED;
    }
    return EXIT_DONE;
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
// quietly edit KUMO.DEF one directory up).  The DIRECTORY is the path as it
// is, whatever it begins with ("--" may have come before it); without one,
// only the program's own path is looked at.
bool find_settings_file(const CommandLine& command, char** argv) {
    PathResult result =
        command.directory ? set_settings_path(command.directory, PATH_RULE_HOST) : locate_settings_file(1, argv);
    if (result == PATH_FOUND) return true;
    const char* argument = command.directory ? command.directory : argv[0];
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
    if (!open_standard_descriptors()) return EXIT_BAD_USE;
    ignore_file_size_signal();
    CommandLine command;
    int status = parse_command_line(argc, argv, command, stderr);
    if (status >= 0) return status;
    // --help and --version are answered before anything else is touched.
    if (command.command == COMMAND_HELP) return print_answer(usage_text);
    if (command.command == COMMAND_VERSION) return print_answer("kcfg " KCFG_VERSION "\n");
    std::setlocale(LC_CTYPE, "");

    // The one argument that is no option names the settings file's
    // directory; without one, the path choice has the program's own path.
    const char* path_argument = command.directory ? command.directory : choose_path_argument(1, argv, PATH_RULE_HOST);
    if (command.command != COMMAND_EDIT) return run_settings_command(command, path_argument);

    init_form();
    load_defaults();
    if (!find_settings_file(command, argv) || !read_settings()) return EXIT_BAD_USE;
    state_to_form();

    int started = terminal_start(0, 1);
    if (started != TERMINAL_READY) {
        std::fprintf(stderr, "kcfg: %s\n", terminal_start_message(started));
        return EXIT_BAD_USE;
    }
    set_console_port(terminal_port());

    edit_form(save_settings);
    move_cursor(1, 24);
    console_write(ESC_ERASE_LINE_0);
    move_cursor(1, 23);
    terminal_finish();
    if (!save_failed) return EXIT_DONE;
    std::fprintf(stderr, "kcfg: could not save %s: %s\n", printable_path(settings_file_on_disk()), failure_reason);
    return EXIT_FAILED;
}
