/*
 * Holds the program's command-line options as one constant table and derives from it, at compile
 * time, the two inputs of getopt_long: the array of long options and the string of short letters.
 * A parser passes getopt_options() and short_options() to getopt_long and turns each code it
 * returns back into its row with option_row(). As both inputs are computed from the rows, an
 * option is added or changed in one place only. Nothing here changes at run time, so the functions
 * can be called in any order.
 */
#include "app/command_options.h"
#include "app/messages.h"

#include <array>
#include <iterator>

// A constexpr variable at namespace scope would be local to this file; extern gives it the linkage
// that the header's declaration promises. The fields are positional, in the order of OptionRow,
// and the empty braces leave value_help with a null form. A row with required_argument fills
// needs, and the one with optional_argument fills values; elsewhere both are null. Codes must
// differ between rows, since option_row() returns the first match.
extern constexpr OptionRow option_rows[] = {
    {"help",
     no_argument,
     OPT_HELP,
     {"-h, --help", translatable("this text"), R"(.BR \-h ", " \-\-help)"},
     {},
     nullptr,
     nullptr,
     COMPLETE_NOTHING},
    {"version",
     no_argument,
     OPT_VERSION,
     {"-V, --version", translatable("the program's name and version"), R"(.BR \-V ", " \-\-version)"},
     {},
     nullptr,
     nullptr,
     COMPLETE_NOTHING},
    // Only "--marks=STYLE" takes a style: "--marks kana" is the marks and a
    // directory.
    {"marks",
     optional_argument,
     OPT_MARKS,
     {"--marks",
      translatable("on the screen: frames the selected choice of every\n"
                   "item with [ and ] and tells the current item again\n"
                   "on row 22 (label, [choice], its place as 3/7, in a\n"
                   "text field the entry mode; a question's gist and\n"
                   "keys), the cursor on the choice there, for braille\n"
                   "displays and screen readers, which read characters,\n"
                   "not colours (also KCFG_MARKS=1 in the environment)"),
      R"(.B \-\-marks)"},
     {"--marks=STYLE",
      translatable("the marks with row 22 in STYLE: text (as --marks),\n"
                   "kana (in hiragana that a Japanese voice such as\n"
                   "espeak-ng speaks, the place as \"4 of them, the 3rd\")\n"
                   "or braille (Japanese braille as Unicode braille\n"
                   "patterns, at most 40 cells, which BRLTTY shows dot\n"
                   "for dot with any table; needs a UTF-8 locale); in\n"
                   "both the cursor stands at column 1 of row 22, in a\n"
                   "text field where the typing goes, and the help of\n"
                   "F1 is in the style.  Also KCFG_MARKS=kana or\n"
                   "KCFG_MARKS=braille; the command line wins.  Only\n"
                   "the = form takes a style"),
      R"(.BI \-\-marks= STYLE)"},
     nullptr,
     translatable("text, kana or braille"),
     COMPLETE_VALUES},
    {"list",
     no_argument,
     OPT_LIST,
     {"--list",
      translatable("every setting the file holds, in the order of the form,\n"
                   "after a header: # kcfg VERSION listing, encoding UTF-8"),
      R"(.B \-\-list)"},
     {},
     nullptr,
     nullptr,
     COMPLETE_DIRECTORY},
    {"changed",
     no_argument,
     OPT_CHANGED,
     {"--changed",
      translatable("with --list: only the settings that differ from the\n"
                   "defaults, after a line that says so; --reset-all\n"
                   "--load of such a listing gives the defaults and them"),
      R"(.B \-\-changed)"},
     {},
     nullptr,
     nullptr,
     COMPLETE_DIRECTORY},
    {"get",
     required_argument,
     OPT_GET,
     {"--get NAME", translatable("one setting's VALUE"), R"(.BI \-\-get " NAME")"},
     {},
     translatable("a NAME"),
     nullptr,
     COMPLETE_SETTING_NAME},
    {"set",
     required_argument,
     OPT_SET,
     {"--set NAME=VALUE",
      translatable("sets one setting (give it as often as needed); the\n"
                   "values are checked as the form checks them, and the\n"
                   "file is saved once, only when every one is valid\n"
                   "and the file written gives each back (a speed\n"
                   "without a speech device it does not); a setting\n"
                   "not given that then reads back otherwise is told"),
      R"(.BI \-\-set " NAME" = VALUE)"},
     {},
     translatable("NAME=VALUE"),
     nullptr,
     COMPLETE_ASSIGNMENT},
    {"load",
     required_argument,
     OPT_LOAD,
     {"--load FILE",
      translatable("applies a listing that --list printed (FILE, or \"-\"\n"
                   "for standard input), then the --set's given with\n"
                   "it, and saves the file once; it takes every value a\n"
                   "settings file can hold and give back, also what the\n"
                   "form would not let be typed.  A listing line is\n"
                   "NAME=VALUE, or NAME:cp932=HEX for a value that the\n"
                   "locale's encoding cannot carry exactly; blank lines,\n"
                   "lines beginning with # and CR LF ends are allowed;\n"
                   "a listing without a single setting is an error,\n"
                   "and so is one past 1 MiB or with a line past 4096\n"
                   "bytes, where reading stops, and a CSV file, a comma\n"
                   "after every line"),
      R"(.BI \-\-load " FILE")"},
     {},
     translatable("a FILE"),
     nullptr,
     COMPLETE_LISTING},
    {"reset",
     required_argument,
     OPT_RESET,
     {"--reset NAME",
      translatable("sets the setting to its default, the value --get\n"
                   "gives without a settings file (give it as often as\n"
                   "needed); with --load and --set the resets come\n"
                   "first, and the file is saved once"),
      R"(.BI \-\-reset " NAME")"},
     {},
     translatable("a NAME"),
     nullptr,
     COMPLETE_SETTING_NAME},
    {"reset-all",
     no_argument,
     OPT_RESET_ALL,
     {"--reset-all", translatable("sets every setting to its default, as --reset does"), R"(.B \-\-reset\-all)"},
     {},
     nullptr,
     nullptr,
     COMPLETE_DIRECTORY},
    {"dry-run",
     no_argument,
     OPT_DRY_RUN,
     {"--dry-run",
      translatable("with --set, --load or --reset: reads and checks\n"
                   "everything, with the same refusals and exit\n"
                   "statuses, but writes nothing and takes no lock;\n"
                   "prints NAME: OLD -> NEW for every setting that would\n"
                   "change, given or not (a file that could not be\n"
                   "written: \"would fail: ...\", status 1)"),
      R"(.B \-\-dry\-run)"},
     {},
     nullptr,
     nullptr,
     COMPLETE_DIRECTORY},
    {"unchanged-status",
     no_argument,
     OPT_UNCHANGED_STATUS,
     {"--unchanged-status",
      translatable("with --set, --load or --reset: exit status 3, not 0,\n"
                   "when the file already held every value and was not\n"
                   "written"),
      R"(.B \-\-unchanged\-status)"},
     {},
     nullptr,
     nullptr,
     COMPLETE_DIRECTORY},
    {"check",
     no_argument,
     OPT_CHECK,
     {"--check",
      translatable("every line of the file that reading ignores or\n"
                   "changes, by its number, and why (a line that a\n"
                   "later one overrides names the later line)"),
      R"(.B \-\-check)"},
     {},
     nullptr,
     nullptr,
     COMPLETE_DIRECTORY},
    {"names",
     no_argument,
     OPT_NAMES,
     {"--names",
      translatable("every NAME with its label on the form and, on an\n"
                   "indented line, its values and its default"),
      R"(.B \-\-names)"},
     {},
     nullptr,
     nullptr,
     COMPLETE_DIRECTORY},
};
// The header declares the array without a bound, so code that includes it cannot take its size.
// OptionRows::end() relies on this count instead.
extern const size_t option_row_count = std::size(option_rows);

namespace {

// The 14 rows give 15 entries in the long table and room for 16 characters in the short one; both
// grow with the rows.
constexpr size_t ROWS = std::size(option_rows);

// Entry i comes from option_rows[i], so the index that getopt_long can report for a long option is
// also the index of its row.
constexpr std::array<option, ROWS + 1> getopt_table() {
    // The braces zero every entry. The loop fills all but the last, which stays zero as the end
    // mark that getopt_long needs; without it the scan would run past the array.
    std::array<option, ROWS + 1> table{};
    // The null third member is getopt_long's flag pointer: with it null, the code is returned
    // instead of being stored. So -h and --help both come back as 'h' and need one case in the
    // caller.
    for (size_t i = 0; i < ROWS; i++)
        table[i] = {option_rows[i].name, option_rows[i].has_arg, nullptr, option_rows[i].code};
    return table;
}

// ':' first: a missing value is told apart from an unknown option.
constexpr std::array<char, ROWS + 2> short_table() {
    // Room for the colon, a letter for every row and the closing NUL. The zero fill supplies that
    // NUL, so nothing has to append it after the loop.
    std::array<char, ROWS + 2> letters{};
    size_t n = 0;
    // The colon counts only in this leading place; after a letter it would mean that the option
    // takes a value. It also keeps getopt_long from printing its own error messages, which leaves
    // them to the caller.
    letters[n++] = ':';
    // Codes from OPT_LIST (256) up have no short form: OPT_MARKS is 262 and is skipped, while 'h'
    // and 'V' pass, which gives ":hV". No colon is added after a letter, so a row with a short
    // letter must be no_argument, or its short form would not accept the value.
    for (const OptionRow& row : option_rows)
        if (row.code < OPT_LIST) letters[n++] = static_cast<char>(row.code);
    return letters;
}

// Static storage keeps the pointers handed out below valid for the whole run, and constexpr means
// the tables are ready before any code runs.
constexpr std::array<option, ROWS + 1> getopt_rows = getopt_table();
constexpr std::array<char, ROWS + 2> short_letters = short_table();

}  // namespace

// Takes what getopt_long returned: 'V' gives the version row, 262 the marks row. The pointer is
// into the static table, so the caller neither frees it nor has to copy the row.
const OptionRow* option_row(int code) {
    for (const OptionRow& row : option_rows)
        if (row.code == code) return &row;
    // Also reached for getopt_long's own results, '?' for an unknown option, ':' for a missing
    // value and -1 at the end, as no row has these codes. A caller must test for null before using
    // the row.
    return nullptr;
}

const option* getopt_options() { return getopt_rows.data(); }

const char* short_options() { return short_letters.data(); }
