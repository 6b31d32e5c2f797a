// The command line as Linux tools take theirs: options anywhere, "--" ends
// them, an unknown option is an error with a hint, never a path.
#include "app/command_line.h"
#include "app/command_options.h"
#include "program_arguments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Parsed {
    int status;
    CommandLine command;
    std::string message;
};

// The command keeps pointers into the arguments, which last until the next parse.
Parsed parse(const std::vector<std::string>& given) {
    int argc = 0;
    char** argv = program_arguments(given, argc);
    Parsed p;
    char* text = nullptr;
    size_t length = 0;
    FILE* err = open_memstream(&text, &length);
    p.status = parse_command_line(argc, argv, p.command, err);
    std::fclose(err);
    p.message.assign(text, length);
    std::free(text);
    return p;
}

TEST(CommandLineTest, Commands) {
    const struct {
        std::vector<std::string> arguments;
        Command command;
        const char* directory;
    } cases[] = {
        {{}, COMMAND_EDIT, nullptr},
        {{"dir"}, COMMAND_EDIT, "dir"},
        {{"-h"}, COMMAND_HELP, nullptr},
        {{"--help"}, COMMAND_HELP, nullptr},
        {{"dir", "--help"}, COMMAND_HELP, nullptr},
        {{"-V"}, COMMAND_VERSION, nullptr},
        {{"--version", "/nonexistent/dir"}, COMMAND_VERSION, nullptr},
        {{"--list"}, COMMAND_LIST, nullptr},
        {{"--list", "dir"}, COMMAND_LIST, "dir"},
        {{"dir", "--list"}, COMMAND_LIST, "dir"},
        {{"--li", "dir"}, COMMAND_LIST, "dir"},  // a long option may be shortened
        {{"--check", "dir"}, COMMAND_CHECK, "dir"},
        {{"--names"}, COMMAND_NAMES, nullptr},
        // "--" ends the options: what follows is the directory, "-" or not.
        {{"--", "-dir"}, COMMAND_EDIT, "-dir"},
        {{"--list", "--", "--help"}, COMMAND_LIST, "--help"},
    };
    for (const auto& c : cases) {
        Parsed p = parse(c.arguments);
        std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(p.status, -1) << shown << p.message;
        EXPECT_EQ(p.command.command, c.command) << shown;
        EXPECT_EQ(p.command.directory ? std::string(p.command.directory) : "(none)",
                  c.directory ? std::string(c.directory) : "(none)")
            << shown;
        EXPECT_EQ(p.message, "") << shown;
    }
}

TEST(CommandLineTest, GetAndSetTakeTheirValues) {
    Parsed p = parse({"--get", "print.copies", "dir"});
    EXPECT_EQ(p.command.command, COMMAND_GET);
    EXPECT_STREQ(p.command.name, "print.copies");
    EXPECT_STREQ(p.command.directory, "dir");

    p = parse({"--set", "a=1", "dir", "--set=b=2", "--set", "c="});
    ASSERT_EQ(p.status, -1) << p.message;
    EXPECT_EQ(p.command.command, COMMAND_SET);
    ASSERT_EQ(p.command.assignments.size(), 3u);
    EXPECT_STREQ(p.command.assignments[0], "a=1");
    EXPECT_STREQ(p.command.assignments[1], "b=2");
    EXPECT_STREQ(p.command.assignments[2], "c=");
    EXPECT_STREQ(p.command.directory, "dir");
}

// --load takes one listing, with --set's before or after it, which apply
// after the listing whatever their place.
TEST(CommandLineTest, LoadTakesAListingAndSets) {
    const struct {
        std::vector<std::string> arguments;
        const char* listing;
        size_t assignments;
        bool unchanged_status;
    } cases[] = {
        {{"--load", "s.txt", "dir"}, "s.txt", 0, false},
        {{"--load=-"}, "-", 0, false},
        {{"--set", "a=1", "--load", "s.txt", "--set=b=2"}, "s.txt", 2, false},
        {{"--load", "s.txt", "--unchanged-status"}, "s.txt", 0, true},
        {{"--unchanged-status", "--set", "a=1"}, nullptr, 1, true},
    };
    for (const auto& c : cases) {
        Parsed p = parse(c.arguments);
        std::string shown = ::testing::PrintToString(c.arguments);
        ASSERT_EQ(p.status, -1) << shown << p.message;
        EXPECT_EQ(p.command.command, COMMAND_SET) << shown;
        EXPECT_EQ(p.command.listing ? std::string(p.command.listing) : "(none)",
                  c.listing ? std::string(c.listing) : "(none)")
            << shown;
        EXPECT_EQ(p.command.assignments.size(), c.assignments) << shown;
        EXPECT_EQ(p.command.unchanged_status, c.unchanged_status) << shown;
    }
}

// --reset and --reset-all join the --set's and a --load; --dry-run goes
// with any of them, --changed with --list.
TEST(CommandLineTest, ResetsDryRunsAndChangedOnly) {
    const struct {
        std::vector<std::string> arguments;
        Command command;
        std::vector<std::string> resets;
        bool reset_all, dry_run, changed;
    } cases[] = {
        {{"--reset", "a", "dir"}, COMMAND_SET, {"a"}, false, false, false},
        {{"--reset", "a", "--reset=b", "--set", "c=1"}, COMMAND_SET, {"a", "b"}, false, false, false},
        {{"--reset-all", "--load", "s.txt"}, COMMAND_SET, {}, true, false, false},
        {{"--load", "s.txt", "--reset-all", "--reset", "a"}, COMMAND_SET, {"a"}, true, false, false},
        {{"--dry-run", "--set", "a=1"}, COMMAND_SET, {}, false, true, false},
        {{"--reset-all", "--dry-run", "--unchanged-status"}, COMMAND_SET, {}, true, true, false},
        {{"--list", "--changed", "dir"}, COMMAND_LIST, {}, false, false, true},
        {{"--changed", "--list"}, COMMAND_LIST, {}, false, false, true},
    };
    for (const auto& c : cases) {
        Parsed p = parse(c.arguments);
        std::string shown = ::testing::PrintToString(c.arguments);
        ASSERT_EQ(p.status, -1) << shown << p.message;
        EXPECT_EQ(p.command.command, c.command) << shown;
        EXPECT_EQ(std::vector<std::string>(p.command.resets.begin(), p.command.resets.end()), c.resets) << shown;
        EXPECT_EQ(p.command.reset_all, c.reset_all) << shown;
        EXPECT_EQ(p.command.dry_run, c.dry_run) << shown;
        EXPECT_EQ(p.command.changed, c.changed) << shown;
    }
}

// --marks is how the screen looks: it goes with the screen, before or after
// the directory, and is no command of its own; only --marks=STYLE takes a
// style, so "--marks kana" is the text style and a directory named kana.
TEST(CommandLineTest, MarksGoWithTheScreen) {
    const struct {
        std::vector<std::string> arguments;
        Command command;
        MarksStyle marks;
        const char* directory;
    } cases[] = {
        {{"dir"}, COMMAND_EDIT, MARKS_OFF, "dir"},
        {{"--marks"}, COMMAND_EDIT, MARKS_TEXT, nullptr},
        {{"dir", "--marks"}, COMMAND_EDIT, MARKS_TEXT, "dir"},
        {{"--ma", "dir"}, COMMAND_EDIT, MARKS_TEXT, "dir"},
        {{"--marks", "--marks"}, COMMAND_EDIT, MARKS_TEXT, nullptr},
        {{"--marks", "--list", "dir"}, COMMAND_LIST, MARKS_TEXT, "dir"},
        {{"--", "--marks"}, COMMAND_EDIT, MARKS_OFF, "--marks"},  // a directory named so
        {{"--marks=text", "dir"}, COMMAND_EDIT, MARKS_TEXT, "dir"},
        {{"--marks=kana"}, COMMAND_EDIT, MARKS_KANA, nullptr},
        {{"dir", "--marks=braille"}, COMMAND_EDIT, MARKS_BRAILLE, "dir"},
        {{"--mar=braille"}, COMMAND_EDIT, MARKS_BRAILLE, nullptr},
        {{"--marks=kana", "--marks"}, COMMAND_EDIT, MARKS_TEXT, nullptr},  // the last one given
        {{"--marks", "kana"}, COMMAND_EDIT, MARKS_TEXT, "kana"},
    };
    for (const auto& c : cases) {
        Parsed p = parse(c.arguments);
        std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(p.status, -1) << shown << p.message;
        EXPECT_EQ(p.command.command, c.command) << shown;
        EXPECT_EQ(p.command.marks, c.marks) << shown;
        EXPECT_EQ(p.command.directory ? std::string(p.command.directory) : "(none)",
                  c.directory ? std::string(c.directory) : "(none)")
            << shown;
    }
}

TEST(CommandLineTest, BadUseIsToldWithAHintAndStatus2) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        // Today's "kcfg u/a -q" would have opened ./KUMO.DEF.
        {{"u/a", "-q"}, "kcfg: unknown option '-q'\n"},
        {{"--quiet"}, "kcfg: unknown option '--quiet'\n"},
        {{"-x", "dir"}, "kcfg: unknown option '-x'\n"},
        {{"--get"}, "kcfg: --get needs a NAME\n"},
        {{"dir", "--set"}, "kcfg: --set needs NAME=VALUE\n"},
        {{"--list=x"}, "kcfg: --list takes no value\n"},
        {{"--help=x"}, "kcfg: --help takes no value\n"},
        {{"--marks=1"}, "kcfg: unknown style '1' for --marks (text, kana or braille)\n"},
        {{"--marks="}, "kcfg: unknown style '' for --marks (text, kana or braille)\n"},
        {{"--marks=Braille"}, "kcfg: unknown style 'Braille' for --marks (text, kana or braille)\n"},
        {{"a", "b"}, "kcfg: one DIRECTORY at most, not 'a' and 'b'\n"},
        {{"--list", "--check"}, "kcfg: --list and --check cannot be given together\n"},
        {{"--set", "a=1", "--get", "a"}, "kcfg: --set and --get cannot be given together\n"},
        {{"--get", "a", "--get", "b"}, "kcfg: --get may be given only once\n"},
        {{"--names", "dir"}, "kcfg: --names takes no DIRECTORY\n"},
        {{"--load"}, "kcfg: --load needs a FILE\n"},
        {{"--load", "a", "--load", "b"}, "kcfg: --load may be given only once\n"},
        {{"--set", "x=1", "--load", "a", "--load", "b"}, "kcfg: --load may be given only once\n"},
        {{"--load", "a", "--list"}, "kcfg: --load and --list cannot be given together\n"},
        {{"--get", "x", "--load", "a"}, "kcfg: --get and --load cannot be given together\n"},
        {{"--unchanged-status", "--list"}, "kcfg: --unchanged-status goes only with --set, --load or --reset\n"},
        {{"--reset"}, "kcfg: --reset needs a NAME\n"},
        {{"dir", "--reset"}, "kcfg: --reset needs a NAME\n"},
        {{"--reset-all=x"}, "kcfg: --reset-all takes no value\n"},
        {{"--reset", "a", "--get", "a"}, "kcfg: --reset and --get cannot be given together\n"},
        {{"--res", "a"}, "kcfg: --res is ambiguous: --reset, --reset-all\n"},
        {{"--dry-run", "dir"}, "kcfg: --dry-run goes only with --set, --load or --reset\n"},
        {{"--dry-run", "--list"}, "kcfg: --dry-run goes only with --set, --load or --reset\n"},
        {{"--changed", "dir"}, "kcfg: --changed goes only with --list\n"},
        {{"--changed", "--set", "a=1"}, "kcfg: --changed goes only with --list\n"},
        {{"--unchanged-status=1"}, "kcfg: --unchanged-status takes no value\n"},
        // A blank for the '=', which would make the value a directory.
        {{"--set", "print.copies", "3", "W"},
         "kcfg: --set print.copies: the '=' is missing: --set NAME=VALUE, without blanks around the '='\n"},
        {{"dir", "--set=print.copies"},
         "kcfg: --set print.copies: the '=' is missing: --set NAME=VALUE, without blanks around the '='\n"},
        // An abbreviation of two options names both.
        {{"--l"}, "kcfg: --l is ambiguous: --list, --load\n"},
        {{"--l=x", "dir"}, "kcfg: --l is ambiguous: --list, --load\n"},
    };
    for (const auto& c : cases) {
        Parsed p = parse(c.arguments);
        std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(p.status, EXIT_BAD_USE) << shown;
        EXPECT_EQ(p.message, std::string(c.message) + "Try 'kcfg --help' for more information.\n") << shown;
    }
}

// --help is read on any terminal: every line fits 80 columns, and it is
// ASCII, so that the same bytes read right in a UTF-8 or a Shift-JIS locale
// (a Japanese literal here would be Shift-JIS bytes on a UTF-8 terminal).
TEST(CommandLineTest, TheUsageTextFitsEightyColumnsInAscii) {
    std::string text = usage_text();
    size_t line_start = 0;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        EXPECT_TRUE(byte == '\n' || (byte >= ' ' && byte < 0x7F)) << "byte " << int(byte) << " at " << i;
        if (byte != '\n') continue;
        EXPECT_LE(i - line_start, 80u) << text.substr(line_start, i - line_start);
        line_start = i + 1;
    }
    EXPECT_EQ(line_start, text.size()) << "the last line ends with a line feed";
}

// The manual page's OPTIONS has an entry for every form of every option, and
// none for an option that is no more: each .TP there names one (the nested
// entries of the styles and "--" aside).
TEST(CommandLineTest, TheManualPageListsEveryOptionOfTheTable) {
    std::ifstream page(std::string(KCFG_SOURCE_DIR) + "/man/kcfg.1");
    std::set<std::string> listed;
    bool in_options = false, after_tp = false;
    for (std::string line; std::getline(page, line);) {
        if (line.compare(0, 4, ".SH ") == 0) in_options = line == ".SH OPTIONS";
        if (in_options && after_tp && line.find("\\-") != std::string::npos && line != ".B \\-\\-") listed.insert(line);
        after_tp = line == ".TP";
    }
    std::set<std::string> expected;
    for (const OptionRow& row : option_table()) {
        expected.insert(row.help.manual);
        if (row.value_help.form) expected.insert(row.value_help.manual);
    }
    EXPECT_EQ(listed, expected);
}

// Each row's parts agree with one another: the form of --help names the
// option, and a value that getopt_long may find missing has the words for it.
TEST(CommandLineTest, EveryRowOfTheTableIsWhole) {
    for (const OptionRow& row : option_table()) {
        const std::string form = row.help.form;
        const std::string name = std::string("--") + row.name;
        EXPECT_NE(form.find(name), std::string::npos) << form;
        EXPECT_EQ(row.needs != nullptr, row.has_arg == required_argument) << name;
        EXPECT_EQ(row.value_help.form != nullptr, row.has_arg == optional_argument) << name;
        EXPECT_EQ(row.values != nullptr, row.completion == COMPLETE_VALUES) << name;
        EXPECT_NE(usage_text().find("  " + form + "  "), std::string::npos) << form;
    }
}

}  // namespace
