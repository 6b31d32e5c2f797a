// kcfg: reads KUMO.DEF, lets the user edit every setting on five pages, and
// writes the file again when the user confirms.
#include "app/command_line.h"
#include "app/locale_text.h"
#include "app/messages.h"
#include "app/settings_commands.h"
#include "console/console.h"
#include "console/process_start.h"
#include "console/terminal.h"
#include "editor/editor.h"
#include "items/items.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "text/sjis.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <unistd.h>

namespace {

// Prints an answer to --help or --version; a failed write is an error like
// any other, not a silent success.
int print_answer(const char* text) {
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, gettext("kcfg: cannot write to standard output: %s\n"), std::strerror(errno));
        return EXIT_FAILED;
    }
    return EXIT_DONE;
}

// The marks mode and its style: --marks[=STYLE] on the command line, else
// KCFG_MARKS in the environment, where "kana" and "braille" name those
// styles and any other value but empty or "0" is the text style (a value
// never stops the program: it may be meant for another version of it).
MarksStyle marks_requested(const CommandLine& command) {
    if (command.marks != MARKS_OFF) return command.marks;
    const char* value = std::getenv("KCFG_MARKS");
    if (value == nullptr || value[0] == '\0' || std::strcmp(value, "0") == 0) return MARKS_OFF;
    const MarksStyle named = marks_style_named(value);
    return named == MARKS_OFF ? MARKS_TEXT : named;
}

// The form's saves, and what the program tells of them when the form has
// ended.
class FormSaves : public SettingsSaver {
public:
    int save(SettingsFile& file, const Settings& settings, bool overwrite) override {
        SaveResult result = overwrite ? overwrite_settings_file(file, settings) : write_settings_file(file, settings);
        if (result == SAVE_OK) {
            if (const char* note = lock_note_text(file)) std::snprintf(lock_note, sizeof lock_note, "%s", note);
            save_failed = false;
        } else if (result != SAVE_CHANGED_ON_DISK) {  // that one is a question, not yet a failure
            save_failed = true;
            failure = save_failure_text(file);
        }
        return result;
    }
    bool directory_moved(SettingsFile& file) override { return settings_directory_moved(file); }
    void follow_directory(SettingsFile& file) override { follow_moved_directory(file); }

    // Whether a save has failed and none has succeeded since: the exit
    // status says so, and standard error why.
    bool save_failed = false;
    std::string failure;
    // Why a save went without the lock.
    char lock_note[256] = "";
};

// The form is drawn for a person at a terminal: keys typed there with the
// screen going elsewhere (a file, a pager) would be typed blind, and a
// terminal that takes no cursor moves (TERM=dumb) shows the escapes as
// text.  Keys from a pipe or a file write the screen as they always have.
bool form_can_be_seen() {
    if (!isatty(STDIN_FILENO)) return true;
    if (!isatty(STDOUT_FILENO)) {
        std::fputs(gettext("kcfg: the form needs a terminal on standard output (kcfg --list prints the settings)\n"),
                   stderr);
        return false;
    }
    const char* term = std::getenv("TERM");
    if (term && std::strcmp(term, "dumb") == 0) {
        std::fputs(gettext("kcfg: the form cannot be drawn with TERM=dumb, which has no cursor moves (kcfg --list "
                           "prints the settings)\n"),
                   stderr);
        return false;
    }
    return true;
}

// The messages in the language that LANGUAGE, LC_ALL, LC_MESSAGES or LANG
// names, from the installed catalogues, or from KCFG_LOCALEDIR's when it is
// set (the build's, which the tests use), written in the locale's encoding;
// English where no catalogue has them.
void start_messages() {
    std::setlocale(LC_MESSAGES, "");
    const char* directory = std::getenv("KCFG_LOCALEDIR");
    bindtextdomain("kcfg", directory && directory[0] ? directory : KCFG_LOCALEDIR);
    bind_textdomain_codeset("kcfg", nl_langinfo(CODESET));
    textdomain("kcfg");
}

}  // namespace

int main(int argc, char** argv) {
    const StandardDescriptors standard = open_standard_descriptors();
    if (!standard.opened) return EXIT_BAD_USE;
    ignore_file_size_signal();
    // Before the arguments are looked at: a refused one is shown as the
    // locale's encoding makes it safe to show.
    std::setlocale(LC_CTYPE, "");
    start_messages();
    // Any other encoding would be taken for UTF-8 and its texts turned into
    // other characters.
    if (const char* codeset = unusable_locale_codeset()) {
        std::fprintf(stderr, gettext("kcfg: the locale's encoding %s cannot be used; set LANG=ja_JP.UTF-8\n"), codeset);
        return EXIT_BAD_USE;
    }
    CommandLine command;
    int status = parse_command_line(argc, argv, command, stderr);
    if (status >= 0) return status;
    // Its answer would go to /dev/null, and the command succeed with
    // nothing said: it fails before any file is looked at.
    if (standard.closed[STDOUT_FILENO] && command_prints(command)) {
        std::fputs(gettext("kcfg: standard output is closed\n"), stderr);
        return EXIT_FAILED;
    }
    // --help and --version are answered before anything else is touched.
    if (command.command == COMMAND_HELP) return print_answer(usage_text().c_str());
    if (command.command == COMMAND_VERSION) return print_answer("kcfg " KCFG_VERSION "\n");

    if (command.command != COMMAND_EDIT) return run_settings_command(command, argv);
    const MarksStyle marks = marks_requested(command);
    // Braille patterns have no Shift-JIS form: such a terminal would show
    // the focus line as "?".
    if (marks == MARKS_BRAILLE && locale_codeset_is_shift_jis()) {
        std::fprintf(stderr, gettext("kcfg: %s needs a UTF-8 locale (LANG=ja_JP.UTF-8)\n"),
                     command.marks == MARKS_BRAILLE ? "--marks=braille" : "KCFG_MARKS=braille");
        return EXIT_BAD_USE;
    }
    if (!form_can_be_seen()) return EXIT_BAD_USE;

    SettingsFile file;
    Settings settings = default_settings();
    if (!find_settings_file(file, command, argv) || !read_found_settings_file(file, settings)) return EXIT_BAD_USE;

    int started = terminal_start(0, 1);
    if (started != TERMINAL_READY) {
        std::fprintf(stderr, "kcfg: %s\n", terminal_start_message(started));
        return EXIT_BAD_USE;
    }
    Editor editor(*terminal_port(), settings, file, marks != MARKS_OFF);
    editor.set_marks_style(marks);

    FormSaves saves;
    editor.edit_form(&saves, settings_file_is_read_only(file));
    CellGrid& screen = editor.screen();
    move_cursor(screen, 1, 24);
    erase_line_end(screen);
    move_cursor(screen, 1, 23);
    terminal_finish();
    const std::string shown_path = shown_file_path(file);
    if (saves.lock_note[0])
        std::fprintf(stderr, gettext("kcfg: note: %s was saved without a lock: %s\n"), shown_path.c_str(), saves.lock_note);
    if (!saves.save_failed) return EXIT_DONE;
    std::fprintf(stderr, "kcfg: %s\n", saves.failure.c_str());
    return EXIT_FAILED;
}
