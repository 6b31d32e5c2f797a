// The command line: what the program is asked to do, parsed as Linux tools
// parse theirs (getopt_long), and the usage text.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "editor/marks_style.h"

// Exit statuses.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;   // could not save, the check found differences, output failed
constexpr int EXIT_BAD_USE = 2;  // bad arguments, an unreadable settings file, an unusable terminal
constexpr int EXIT_UNCHANGED = 3;  // --set, --load or --reset with --unchanged-status: the file was so already

enum Command {
    COMMAND_EDIT,  // the form on the screen
    COMMAND_HELP,
    COMMAND_VERSION,
    COMMAND_LIST,
    COMMAND_GET,
    COMMAND_SET,
    COMMAND_CHECK,
    COMMAND_NAMES,
};

struct CommandLine {
    Command command = COMMAND_EDIT;
    const char* name = nullptr;            // --get NAME
    std::vector<const char*> assignments;  // --set NAME=VALUE, in order
    std::vector<const char*> resets;       // --reset NAME, in order, applied before the listing
    bool reset_all = false;                // --reset-all: every setting to its default, first
    const char* listing = nullptr;         // --load FILE ("-": standard input), applied before the --set's
    bool changed = false;                  // --list --changed: only the settings that differ from the defaults
    bool dry_run = false;                  // --dry-run: what --set, --load or --reset would change, nothing written
    bool unchanged_status = false;         // --unchanged-status: EXIT_UNCHANGED when nothing changed
    const char* directory = nullptr;       // the one argument that is no option, if any
    MarksStyle marks = MARKS_OFF;          // --marks[=STYLE]: the selected choices framed, for braille and speech
};

// Whether the command's answer goes to standard output (--help, --version,
// --list, --get, --check, --names, a --dry-run): with it closed, the command
// would say nothing and succeed.
bool command_prints(const CommandLine& command);

// Parses the arguments (getopt_long may reorder argv).  Returns -1 when the
// program goes on with `out`, or the exit status after a message on `err`
// (bad use: the message and a hint to --help).
int parse_command_line(int argc, char** argv, CommandLine& out, FILE* err);

// --help: the options as the table of options gives them.
std::string usage_text();
