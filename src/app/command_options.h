// The command-line options, one row each: what getopt_long takes, the lines
// of --help, what the bash completion offers after the option, and the
// words of its errors.  The manual page and completion/kcfg are checked
// against these rows by the tests, so that a new option cannot miss one.
#pragma once
#include <cstddef>
#include <getopt.h>

// getopt_long's values: a short option's letter, else a code above any letter.
enum OptionCode : int {
    OPT_HELP = 'h',
    OPT_VERSION = 'V',
    OPT_LIST = 256,
    OPT_GET,
    OPT_SET,
    OPT_CHECK,
    OPT_NAMES,
    OPT_LOAD,
    OPT_MARKS,
    OPT_UNCHANGED_STATUS,
    OPT_RESET,
    OPT_RESET_ALL,
    OPT_CHANGED,
    OPT_DRY_RUN,
};

// What the completion offers for the word after the option.
enum OptionCompletion {
    COMPLETE_DIRECTORY,     // no value: the next word is the directory (or another option)
    COMPLETE_NOTHING,       // the option ends the run (--help, --version)
    COMPLETE_SETTING_NAME,  // a setting's name
    COMPLETE_ASSIGNMENT,    // a setting's name and its "="
    COMPLETE_LISTING,       // a file, or "-" for standard input
    COMPLETE_VALUES,        // after "=" only: one of the row's values
};

// One entry of --help's option list: the form shown in its left column and
// the text beside it, lines separated by '\n'; and the line that names the
// same form after .TP in the manual page's OPTIONS.
struct OptionHelp {
    const char* form;
    const char* text;
    const char* manual;
};

struct OptionRow {
    const char* name;  // the long name, without "--"
    int has_arg;       // getopt_long's no_argument, required_argument, optional_argument
    int code;          // getopt_long's value: the short letter, or an OptionCode
    OptionHelp help;
    OptionHelp value_help;  // the "--NAME=VALUE" form of an optional value; form null when none
    const char* needs;      // "kcfg: --NAME needs ..." when the required value is missing
    const char* values;     // the values an optional value takes, as "a, b or c"
    OptionCompletion completion;
};

extern const OptionRow option_rows[];
extern const size_t option_row_count;

// Every row, in the order of --help, for a range-based for.
struct OptionRows {
    const OptionRow* begin() const { return option_rows; }
    const OptionRow* end() const { return option_rows + option_row_count; }
};
inline OptionRows option_table() { return {}; }

// The row of a getopt_long code; null when no option has it.
const OptionRow* option_row(int code);

// The table in getopt_long's form, closed by a row of zeros.
const option* getopt_options();

// The letters of the short options, as getopt_long takes them (":hV").
const char* short_options();
