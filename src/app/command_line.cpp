/*
 * Turns the program's arguments into a CommandLine and builds the text of --help. The parser takes
 * options one at a time from getopt_long, sorts them into commands and modifiers, and runs the
 * checks that need the whole line only after the last option. A refused line ends in a message on
 * the error stream, the hint to --help and EXIT_BAD_USE; an accepted one returns -1. The refusal
 * code reads getopt's globals (optopt, optind), so it has to run before getopt_long is called
 * again. The result holds pointers into argv, which must therefore outlive it. The usage text
 * walks the same option table that the messages take their names from.
 */
#include "app/command_line.h"

#include "app/command_options.h"
#include "app/messages.h"
#include "settings/settings_file.h"

#include <cstring>
#include <getopt.h>
#include <string>

namespace {

// Before the options.
constexpr const char* usage_before_the_options = translatable(
    "Usage: kcfg [--marks[=STYLE]] [DIRECTORY]  edit the settings on the screen\n"
    "       kcfg --list [--changed] [DIRECTORY]  every setting, one NAME=VALUE a line\n"
    "       kcfg --get NAME [DIRECTORY]        the VALUE of one setting\n"
    "       kcfg --set NAME=VALUE... [DIRECTORY]  change settings and save the file\n"
    "       kcfg --load FILE [--set NAME=VALUE...] [DIRECTORY]\n"
    "                                          apply a listing made by --list\n"
    "       kcfg --reset NAME... | --reset-all [--load FILE] [--set NAME=VALUE...]\n"
    "            [DIRECTORY]                   settings back to their defaults\n"
    "       kcfg --dry-run --set|--load|--reset ...  what would change\n"
    "       kcfg --check [DIRECTORY]           what reading the file drops or changes\n"
    "       kcfg --names                       every NAME, its label, values, default\n"
    "Edits KUMO.DEF, the settings file of the KUMO braille word processor.\n"
    "\n"
    "The settings file is KUMO.DEF in DIRECTORY, with or without its closing\n"
    "\"/\" (or kumo.def in any mix of case when KUMO.DEF is missing).  An\n"
    "argument that names a file stands for the directory that holds it.  An\n"
    "argument that names nothing is an error, but for DIRECTORY/KUMO.DEF (in\n"
    "any case), a new settings file in a directory that exists.  \"\\\"\n"
    "separates names only where the path as written does not exist.  Without\n"
    "an argument the settings file beside the program is used when there is\n"
    "one, else the one in the current directory.  A missing settings file\n"
    "gives the defaults; one that cannot be read is an error.\n"
    "\n"
    "Options (before or after DIRECTORY; long ones may be shortened):\n");

// After the options.
constexpr const char* usage_after_the_options = translatable(
    "  --                    ends the options; a DIRECTORY that begins with \"-\"\n"
    "                        follows it\n"
    "A choice's VALUE is its position from 0, in the order the form shows the\n"
    "choices; --set also takes the choice's text.  A text's VALUE is its text,\n"
    "without trailing blanks.  Texts are in the locale's encoding (UTF-8), and a\n"
    "listing in the one its header names (Shift_JIS, from a Shift-JIS locale).\n"
    "Blanks and tabs around a number or a choice are ignored; in a text they\n"
    "are part of it.  A refused value is shown as given, in double quotes when\n"
    "it has a blank or a tab at either end.\n"
    "Every command finds the settings file as the form does.  --set locks the\n"
    "file before it reads it, so two --set at once are applied one after the\n"
    "other (a lock held 10 seconds by another program: nothing is written,\n"
    "status 1), and saves only over the file it read: when another program has\n"
    "changed the file since, nothing is written and the exit status is 1 (a\n"
    "new file that another program made meanwhile is read, and the values set\n"
    "in it).  A read-only file is never written (standard error says what to\n"
    "do: chmod u+w a file made read-only on purpose, or ask its owner).  A file\n"
    "that already holds every value is not written at all: its inode, bytes\n"
    "and times stay as they were.\n"
    "Names may be given in any case of their letters; a mistyped one is answered\n"
    "with the names perhaps meant, a refused choice with every choice.  An\n"
    "abbreviation that two options share is told with both (--l: --list,\n"
    "--load); a --set without its '=' is told so, not taken for a directory.\n"
    "For example:\n"
    "  kcfg --marks ~/kumo\n"
    "  kcfg --get print.copies ~/kumo\n"
    "  kcfg --set print.copies=2 --set display.data_format=1 ~/kumo\n"
    "  kcfg --list ~/kumo > settings.txt && kcfg --load settings.txt /mnt/kumo\n"
    "  kcfg --list --changed ~/kumo > changed.txt\n"
    "  kcfg --dry-run --reset-all --load changed.txt /mnt/kumo\n"
    "\n"
    "The form is light text on black on every terminal theme; with NO_COLOR\n"
    "set (to anything but empty), or on a terminal without colours, no colour\n"
    "is sent: reverse video shows the choices, and underline on top of it the\n"
    "current item's.  The terminal needs 80 columns and 24 rows; made smaller\n"
    "while kcfg runs, it says so until it is large enough again, and keys typed\n"
    "meanwhile wait.  Keys typed at a terminal need the screen on one: with the\n"
    "output going elsewhere, or TERM=dumb, the form is not started (status 2).\n"
    "TERM's terminfo entry says which moves, colours and erases are sent, and\n"
    "whether the alternate screen is used (without it, the run ends with row 24\n"
    "erased and the cursor at column 1 of row 23).\n"
    "\n"
    "Keys on every item:\n"
    "  Down, Enter, Ctrl+X, Ctrl+J   next item (Down on a page's last row: the\n"
    "                                next page)\n"
    "  Up, Ctrl+E, Ctrl+K            previous item (on a page's first item: the\n"
    "                                last row of the page before)\n"
    "  Escape                        to the page's last row, whose choices turn\n"
    "                                the pages or end (Enter acts on the choice)\n"
    "  Home, End                     to the page's first item, to its last row\n"
    "                                (in a text field: to its first character,\n"
    "                                after its last one that is not a blank)\n"
    "  PageUp, PageDown              to the page before or after, as the last\n"
    "                                row's choices do\n"
    "  Insert, Ctrl+V, Alt+Shift+P   overwrite or insert entry in text fields\n"
    "                                (Alt+P sends a lower-case p: it does nothing)\n"
    "  Ctrl+C                        end without saving\n"
    "  Ctrl+Z                        suspend (the shell's fg brings it back)\n"
    "  F1                            help: the keys of where the cursor is (the\n"
    "                                next key closes it and is not acted on)\n"
    "On a choice: Right, Ctrl+D, Ctrl+L, 6, D, M next choice; Left, Ctrl+S,\n"
    "Ctrl+H, Backspace, 4, S, K previous choice; 8, E, H up; 2, X, P down.\n"
    "In a text field: Left, Right, Ctrl+S, Ctrl+D, Ctrl+L move; Backspace (or\n"
    "Ctrl+H) deletes before the cursor, Delete (Ctrl+G, Alt+Shift+D,\n"
    "Alt+Shift+V: Escape then D or V at once) under it; Up, Down, Enter,\n"
    "Escape, PageUp, PageDown leave the field.  In number fields the letters\n"
    "E X H P move up and down, S D K M left and right.  Home, End, PageUp and\n"
    "PageDown are read from TERM's terminfo entry and from the sequences every\n"
    "terminal sends; at the prompt and under F1 they do nothing.  A file name\n"
    "takes no blank and no double quote, a guide no double quote (the bell\n"
    "rings): every field holds what the saved file gives back.  A new file's\n"
    "size (page 1) out of range is refused in red, and the field goes back to\n"
    "the value it held before, to be edited again.\n"
    "At the prompt: Y or Enter saves, N or Escape goes back, Q or Ctrl+C ends\n"
    "without saving.  When another program has changed the file since it was\n"
    "read, a red question asks the same before it is overwritten.  After a\n"
    "failed save the old file is as it was and editing goes on.  A choice past\n"
    "its item's choices (a fault of kcfg's own) is never written: \"kcfg:\n"
    "internal error: NAME holds N\".\n"
    "\n"
    "Exit status:\n"
    "  0        done (on the screen: saved or not; --check: the file would be\n"
    "           written back byte for byte)\n"
    "  1        the settings could not be saved (on the screen: after a save that\n"
    "           failed, when none succeeded since, also told on standard error;\n"
    "           --set: also when another program changed the file since it was\n"
    "           read, when the file is read-only, when its lock was held 10\n"
    "           seconds by another program, when root does not follow another\n"
    "           user's link, or when a rewrite in place that failed left the file\n"
    "           damaged), --check found differences, or the\n"
    "           output could not be written (141 when it is a closed pipe; a\n"
    "           command that prints, with standard output closed, says so and\n"
    "           touches no file)\n"
    "  2        bad use (an unknown option, NAME or VALUE, a listing with a line\n"
    "           that cannot be applied or past a listing's limits), an argument\n"
    "           that names\n"
    "           nothing, a settings file that is there but cannot be read (no read\n"
    "           permission, an I/O error, a directory: it is left as it is), or a\n"
    "           terminal that cannot be used at the start (smaller than 80 columns\n"
    "           by 24 rows, or its modes cannot be set), keys typed at a terminal\n"
    "           with the output elsewhere, or TERM=dumb: nothing is drawn\n"
    "  3        --set, --load or --reset with --unchanged-status: nothing changed\n"
    "           (with --dry-run: nothing would change)\n"
    "  128 + N  ended by the signal N (143 SIGTERM, 129 SIGHUP, ...): nothing is\n"
    "           saved, but a save under way is finished first\n");

// gettext looks up each of these pieces as one whole message, so after a change to a single
// character here the English is shown until the translation's entry is changed too.
constexpr const char* usage_language = translatable(
    "\n"
    "Messages are in Japanese in a Japanese locale (LANG=ja_JP.UTF-8), in English\n"
    "otherwise.\n");

// KCFG_MAINTAINER is joined in as a neighbouring literal, so it has to be a string literal itself.
// This piece is added without a gettext lookup.
constexpr char usage_bugs[] =
    "\n"
    "Report bugs to " KCFG_MAINTAINER ".\n";

// The form in the left column, the text beside it from column 25.
void add_option_help(const OptionHelp& help, std::string& text) {
    // The left column is exactly 24 characters, two of them the indent: a form of 6 characters is
    // followed by 16 blanks. resize also cuts, so a form longer than 22 characters would lose its
    // end, and one of 22 would touch the text beside it.
    std::string left = std::string("  ") + help.form;
    left.resize(24, ' ');
    text += left;
    // The translation is what gets laid out, so a translator may break lines in other places than
    // the English does. Each line break inside it is followed by 24 blanks, which puts the next
    // line under the text and not under the form. The last line break is added after the loop, so
    // a help text should not end with one of its own.
    for (const char* c = gettext(help.text); *c; c++) {
        text += *c;
        if (*c == '\n') text.append(24, ' ');
    }
    text += '\n';
}

// A code without a row gives an empty string and not null, because the result goes straight to a
// %s.
const char* option_name(int code) {
    const OptionRow* row = option_row(code);
    return row ? row->name : "";
}

// Only options that choose a command get here; the parser deals with help, version, the modifiers
// and the refusals before it calls this. A new command option needs its own case, since a code not
// listed is taken for --names.
Command command_of(int code) {
    switch (code) {
    case OPT_LIST: return COMMAND_LIST;
    case OPT_GET: return COMMAND_GET;
    case OPT_SET:
    case OPT_RESET:
    case OPT_RESET_ALL:
    case OPT_LOAD: return COMMAND_SET;  // a listing or a reset is a set of --set's
    case OPT_CHECK: return COMMAND_CHECK;
    default: return COMMAND_NAMES;
    }
}

// Called after the specific message has been written, so that the hint comes last. It returns the
// status so that a caller can report and leave in one statement.
int bad_use(FILE* err) {
    std::fputs(gettext("Try 'kcfg --help' for more information.\n"), err);
    return EXIT_BAD_USE;
}

// An argument as standard error shows it: no control byte of it, nor any
// byte that is no character in the locale's encoding, reaches the terminal.
struct Shown {
    // The cleaned copy lives inside the object. A temporary lasts to the end of the full
    // expression, so Shown(x).text is good as an argument of one fprintf call, but the pointer
    // must not be kept beyond it.
    explicit Shown(const char* argument) { printable_text(argument, text, sizeof text); }
    char text[1024];
};

// The long options that an abbreviation such as "--l" may stand for, as
// "--list, --load"; empty when it stands for one or none.
std::string options_meant(const char* argument) {
    if (std::strncmp(argument, "--", 2) != 0) return "";
    const char* typed = argument + 2;
    // Only the part before a '=' is compared, so "--l=3" is looked up as "l".
    const size_t length = std::strcspn(typed, "=");
    std::string meant;
    int count = 0;
    for (const OptionRow& row : option_table()) {
        // A row counts when its name begins with what was typed. For "--l" the length is 1, and
        // both list and load match, which gives "--list, --load".
        if (std::strncmp(row.name, typed, length) != 0) continue;
        // getopt_long takes an exact name even when a longer one begins with it, so "--reset" is
        // not ambiguous beside "--reset-all".
        if (std::strlen(row.name) == length) return "";  // the whole name
        meant += std::string(count++ ? ", --" : "--") + row.name;
    }
    // A single match is no ambiguity, so the caller goes on to its message about an unknown
    // option.
    return count > 1 ? meant : "";
}

// What getopt_long refused: an unknown option, a missing value, or a value
// given to an option that takes none.
int refused_option(int result, char** argv, FILE* err) {
    // getopt_long answers ':' for a missing value only when the string of short options begins
    // with a colon; otherwise it answers '?' for this too. optopt then holds the code of the
    // option, and that option's row must exist and say what it needs.
    if (result == ':') {
        std::fprintf(err, gettext("kcfg: --%s needs %s\n"), option_name(optopt), gettext(option_row(optopt)->needs));
    } else if (option_row(optopt)) {
        // A known code together with '?' means a long option that was given a value it does not
        // take, such as "--list=x".
        std::fprintf(err, gettext("kcfg: --%s takes no value\n"), option_name(optopt));
    } else if (optopt != 0) {
        // An unknown short option leaves its letter in optopt. The letter is made into a string so
        // that it can pass through Shown like a whole argument.
        const char letter[2] = {static_cast<char>(optopt), '\0'};
        std::fprintf(err, gettext("kcfg: unknown option '-%s'\n"), Shown(letter).text);
    } else if (const std::string meant = options_meant(argv[optind - 1]); !meant.empty()) {
        // The value is cut off for the message: "--l=3" is reported as "--l".
        const std::string typed(argv[optind - 1], std::strcspn(argv[optind - 1], "="));
        std::fprintf(err, gettext("kcfg: %s is ambiguous: %s\n"), Shown(typed.c_str()).text, meant.c_str());
    } else {
        std::fprintf(err, gettext("kcfg: unknown option '%s'\n"), Shown(argv[optind - 1]).text);
    }
    return bad_use(err);
}

// An option that changes how a command works, given without that command.
const char* option_without_its_command(const CommandLine& command) {
    // Asked only once all options are read, because a modifier may stand before its command, as in
    // "--dry-run --set NAME=VALUE". Without any command the default is COMMAND_EDIT, so a lone
    // --dry-run is refused as well. Only the first mismatch found is told.
    const bool sets = command.command == COMMAND_SET;
    if (command.unchanged_status && !sets) return gettext("--unchanged-status goes only with --set, --load or --reset");
    if (command.dry_run && !sets) return gettext("--dry-run goes only with --set, --load or --reset");
    if (command.changed && command.command != COMMAND_LIST) return gettext("--changed goes only with --list");
    return nullptr;
}

// A --set without its '=': most often a blank typed in its place
// ("--set print.copies 3"), which would make the value a directory.
int missing_equals(const char* assignment, FILE* err) {
    std::fprintf(err, gettext("kcfg: --set %s: the '=' is missing: --set NAME=VALUE, without blanks around the '='\n"),
                 Shown(assignment).text);
    return bad_use(err);
}

}  // namespace

bool command_prints(const CommandLine& command) {
    switch (command.command) {
    case COMMAND_HELP:
    case COMMAND_VERSION:
    case COMMAND_LIST:
    case COMMAND_GET:
    case COMMAND_CHECK:
    case COMMAND_NAMES: return true;
    // The answer depends on dry_run too, so this can be asked only after the whole line is parsed.
    case COMMAND_SET: return command.dry_run;
    case COMMAND_EDIT: return false;  // the screen, when keys come from a pipe, is no answer
    }
    // Reached only by a value outside the enum. The switch has no default, so that a compiler can
    // warn when a new command is not listed.
    return false;
}

int parse_command_line(int argc, char** argv, CommandLine& out, FILE* err) {
    out = CommandLine();
    optind = 0;  // glibc: start afresh, as for a new program
    opterr = 0;  // the messages are ours
    // 0 stands for "no command yet", so no command option may have the code 0.
    int code, first = 0;  // the option of the command, once one was given
    while ((code = getopt_long(argc, argv, short_options(), getopt_options(), nullptr)) != -1) {
        switch (code) {
        // Help and version end the parsing at once: later arguments are not looked at and the
        // checks after the loop are skipped. A mistake that stands before them is still reported
        // first.
        case OPT_HELP: out.command = COMMAND_HELP; return -1;
        case OPT_VERSION: out.command = COMMAND_VERSION; return -1;
        case ':':
        case '?': return refused_option(code, argv, err);
        case OPT_MARKS:  // how the screen looks, with any command
            // optarg is null when --marks comes without "=STYLE", and then the text style is used.
            // MARKS_OFF is the answer for a name that is no style, so it cannot be asked for by
            // name.
            out.marks = optarg ? marks_style_named(optarg) : MARKS_TEXT;
            if (out.marks == MARKS_OFF) {
                std::fprintf(err, gettext("kcfg: unknown style '%s' for --marks (%s)\n"), Shown(optarg).text,
                             gettext(option_row(OPT_MARKS)->values));
                return bad_use(err);
            }
            // Modifiers skip the rest of the loop body, so they never count as a command and may
            // be combined with each other in any order.
            continue;
        case OPT_UNCHANGED_STATUS: out.unchanged_status = true; continue;
        case OPT_DRY_RUN: out.dry_run = true; continue;
        case OPT_CHANGED: out.changed = true; continue;
        default: break;
        }
        Command command = command_of(code);
        // --set's go together, and with one --load.
        const bool joins = command == COMMAND_SET && out.command == COMMAND_SET && !(code == OPT_LOAD && out.listing);
        // Options of the set family add up, so "--reset-all --load f --set a=1" passes. Any other
        // second command option is refused, and so is a second --load.
        if (first != 0 && !joins) {
            // The second test is for "--load a --set x=1 --load b": the option before is --set by
            // then, but the fault to tell is the repeated --load.
            if (first == code || (code == OPT_LOAD && out.listing))
                std::fprintf(err, gettext("kcfg: --%s may be given only once\n"), option_name(code));
            else
                std::fprintf(err, gettext("kcfg: --%s and --%s cannot be given together\n"), option_name(first),
                             option_name(code));
            return bad_use(err);
        }
        // This becomes the latest command option, not the very first: for "--set a=1 --reset b
        // --list" the message names --reset and --list.
        first = code;
        out.command = command;
        if (command == COMMAND_GET) out.name = optarg;
        // Only the presence of a '=' is checked here; "NAME=" and "=VALUE" both pass on to whoever
        // applies the assignments.
        if (code == OPT_SET && !std::strchr(optarg, '='))
            return missing_equals(optarg, err);
        // Order is kept within each list but not between them: "--set a=1 --reset a" and "--reset
        // a --set a=1" give the same CommandLine.
        if (code == OPT_SET) out.assignments.push_back(optarg);
        if (code == OPT_LOAD) out.listing = optarg;
        if (code == OPT_RESET) out.resets.push_back(optarg);
        if (code == OPT_RESET_ALL) out.reset_all = true;
    }
    if (const char* alone = option_without_its_command(out)) {
        std::fprintf(err, "kcfg: %s\n", alone);
        return bad_use(err);
    }
    // getopt_long has moved the arguments that are no options to the end of argv, so they begin at
    // optind, wherever they were typed.
    if (argc - optind > 1) {
        std::fprintf(err, gettext("kcfg: one DIRECTORY at most, not '%s' and '%s'\n"), Shown(argv[optind]).text,
                     Shown(argv[optind + 1]).text);
        return bad_use(err);
    }
    if (argc - optind == 1) out.directory = argv[optind];
    // This has to follow the assignment of the directory, which it tests.
    if (out.command == COMMAND_NAMES && out.directory) {
        std::fputs(gettext("kcfg: --names takes no DIRECTORY\n"), err);
        return bad_use(err);
    }
    // The value for going on lies outside the exit statuses, since 0 is already EXIT_DONE.
    return -1;
}

// The pieces are translated at the moment of the call, so the locale and the message catalogue
// have to be set up before it.
std::string usage_text() {
    std::string text = gettext(usage_before_the_options);
    for (const OptionRow& row : option_table()) {
        add_option_help(row.help, text);
        // A second entry, for the option's values, is printed only for rows that have one; a null
        // form marks the others.
        if (row.value_help.form) add_option_help(row.value_help, text);
    }
    return text + gettext(usage_after_the_options) + gettext(usage_language) + usage_bugs;
}
