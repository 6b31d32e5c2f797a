// The bash completion of completion/kcfg, run in a real bash as a TAB would
// run it: COMP_WORDS and COMP_CWORD set, _kcfg called, COMPREPLY read back.
#include "../e2e/tmux_session.h"
#include "../settings/temp_dir.h"
#include "app/command_options.h"
#include "items/setting_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <sys/stat.h>

namespace {

const std::string completion = std::string(KCFG_SOURCE_DIR) + "/completion/kcfg";

// The shell's quoting and a command's output, as the terminal tests have them.
std::string shell_quoted(const std::string& s) { return TmuxSession::quote(s); }
std::string output_of(const std::string& command) { return TmuxSession::output(command); }

// The replies, one a line, for the command line `words` with the cursor at
// the end of the last word, run in `dir`.
std::string complete(const std::vector<std::string>& words, const std::string& dir = "/") {
    std::string array;
    for (const std::string& w : words) array += shell_quoted(w) + " ";
    std::string script = "cd " + shell_quoted(dir) + " && . " + shell_quoted(completion) + " && COMP_WORDS=(" + array +
                         ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                         "; _kcfg; printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort";
    std::string out = output_of("bash --norc --noprofile -c " + shell_quoted(script) + " 2>&1");
    return out == "\n" ? "" : out;
}

// A stand-in for kcfg, so that the names can be tried whether or not the
// kcfg built here has --names.
std::string fake_program(const TempDir& dir, bool lists_names) {
    std::string path = dir / "kcfg";
    std::string help = lists_names ? "  --names   the setting names" : "  --help";
    write_file(path, "#!/bin/sh\n"
                     "case \"$1\" in\n"
                     "  --help) echo 'Usage: kcfg [DIRECTORY]'; echo '" +
                         help +
                         "' ;;\n"
                         "  --names) printf '%s\\n' 'display.data_format  label' '    0 \"a\", 1 \"b\"'"
                         " 'display.dakuten_style  (next to label)' '\t1 one' 'files.backup  text';"
                         " touch \"$(dirname \"$0\")/asked\" ;;\n"
                         "esac\n");
    chmod(path.c_str(), 0755);
    return path;
}

TEST(Completion, OptionsForADash) {
    const struct {
        const char* word;
        const char* replies;
    } cases[] = {
        {"--v", "--version\n"}, {"--s", "--set\n"}, {"--n", "--names\n"}, {"--m", "--marks\n"}, {"--x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(complete({"kcfg", c.word}), c.replies) << c.word;
    // After an option that ends the run, nothing.
    EXPECT_EQ(complete({"kcfg", "--help", ""}), "");
}

// A style after --marks= only: a plain --marks is followed by the directory.
TEST(Completion, StylesAfterMarksEquals) {
    TempDir dir;
    std::filesystem::create_directory(dir / "kumo");
    const struct {
        std::vector<std::string> words;
        const char* replies;
    } cases[] = {
        {{"kcfg", "--marks", "=", ""}, "braille\nkana\ntext\n"},
        {{"kcfg", "--marks", "=", "k"}, "kana\n"},
        {{"kcfg", "--marks", "="}, "braille\nkana\ntext\n"},
        {{"kcfg", "--marks", "k"}, "kumo\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(complete(c.words, dir.path()), c.replies) << ::testing::PrintToString(c.words);
}

TEST(Completion, TheArgumentIsADirectory) {
    TempDir dir;
    std::filesystem::create_directory(dir / "braille");
    std::filesystem::create_directory(dir / "braille two");
    std::filesystem::create_directory(dir / "other");
    write_file(dir / "bfile", "");
    EXPECT_EQ(complete({"kcfg", "b"}, dir.path()), "braille\nbraille two\n");
    EXPECT_EQ(complete({"kcfg", "--list", "o"}, dir.path()), "other\n");
    // After "--" a word that begins with "-" is the directory too.
    std::filesystem::create_directory(dir / "-kumo");
    EXPECT_EQ(complete({"kcfg", "--", "-"}, dir.path()), "-kumo\n");
}

// A listing is any file, or "-" for standard input.
TEST(Completion, AfterLoadAFileOrStandardInput) {
    TempDir dir;
    write_file(dir / "settings.txt", "");
    write_file(dir / "other.txt", "");
    std::filesystem::create_directory(dir / "saved");
    const struct {
        std::vector<std::string> words;
        const char* replies;
    } cases[] = {
        {{"kcfg", "--load", "s"}, "saved\nsettings.txt\n"},
        {{"kcfg", "--load", ""}, "-\nother.txt\nsaved\nsettings.txt\n"},
        {{"kcfg", "--load", "-"}, "-\n"},
        {{"kcfg", "--load", "=", "o"}, "other.txt\n"},
        {{"kcfg", "--set", "print.copies=1", "--load", "o"}, "other.txt\n"},
        {{"kcfg", "--load", "settings.txt", "o"}, ""},  // the directory now: other.txt is none
    };
    for (const auto& c : cases)
        EXPECT_EQ(complete(c.words, dir.path()), c.replies) << ::testing::PrintToString(c.words);
}

TEST(Completion, SettingNamesComeFromKcfgNames) {
    TempDir dir;
    std::string program = fake_program(dir, true);
    EXPECT_EQ(complete({program, "--get", "display."}), "display.dakuten_style\ndisplay.data_format\n");
    EXPECT_EQ(complete({program, "--get", ""}), "display.dakuten_style\ndisplay.data_format\nfiles.backup\n");
    // --set NAME=VALUE: the name with its "=", then no list for the value.
    EXPECT_EQ(complete({program, "--set", "fi"}), "files.backup=\n");
    EXPECT_EQ(complete({program, "--set", "files.backup", "="}), "");
    EXPECT_EQ(complete({program, "--set", "files.backup", "=", "o"}), "");
    // --get=NAME and --set=NAME=VALUE, which bash splits at each "=".
    EXPECT_EQ(complete({program, "--get", "="}), "display.dakuten_style\ndisplay.data_format\nfiles.backup\n");
    EXPECT_EQ(complete({program, "--get", "=", "f"}), "files.backup\n");
    EXPECT_EQ(complete({program, "--set", "=", "f"}), "files.backup=\n");
    EXPECT_EQ(complete({program, "--set", "=", "files.backup", "=", ""}), "");
}

// A choice's numbers after --set NAME=, however bash splits the words and
// whatever the case of the name; a number or a text has no list, nor does a
// value after another option.  Names typed in any case are completed.
TEST(Completion, ChoiceNumbersAndNamesInAnyCase) {
    TempDir dir;
    std::string program = fake_program(dir, true);
    const struct {
        std::vector<std::string> words;
        const char* replies;
    } cases[] = {
        {{program, "--set", "display.data_format", "="}, "0\n1\n"},
        {{program, "--set", "display.data_format", "=", "1"}, "1\n"},
        {{program, "--set", "display.data_format", "=", "2"}, ""},
        {{program, "--set", "Display.Data_Format", "=", ""}, "0\n1\n"},
        {{program, "--set", "=", "display.data_format", "=", ""}, "0\n1\n"},
        {{program, "--set", "=", "display.data_format", "="}, "0\n1\n"},
        {{program, "--set", "display.data_format=0"}, "0\n"},  // a word bash did not split
        {{program, "--set", "files.backup", "=", ""}, ""},
        {{program, "--set", "print.copies=1", "--set", "display.data_format", "=", ""}, "0\n1\n"},
        {{program, "--get", "display.data_format", "=", ""}, ""},
        {{program, "--get", "DISPLAY.DAT"}, "display.data_format\n"},
        {{program, "--set", "Files.B"}, "files.backup=\n"},
        {{program, "--reset", "fi"}, "files.backup\n"},
        {{program, "--reset", "=", "Fi"}, "files.backup\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(complete(c.words), c.replies) << ::testing::PrintToString(c.words);
}

TEST(Completion, AKcfgWithoutNamesIsNotAskedAndGivesNone) {
    TempDir dir;
    std::string program = fake_program(dir, false);
    EXPECT_EQ(complete({program, "--get", ""}), "");
    EXPECT_EQ(complete({program, "--set", "d"}), "");
    // Asked, such a kcfg would have started the editor.
    EXPECT_FALSE(std::filesystem::exists(dir / "asked"));
}

// The words of a row's values ("text, kana or braille"), one a line, sorted.
std::string value_words(const char* values) {
    std::string text = values;
    for (const char* joint : {", ", " or "})
        for (size_t at; (at = text.find(joint)) != std::string::npos;) text.replace(at, std::strlen(joint), "\n");
    std::vector<std::string> words;
    std::istringstream lines(text);
    for (std::string word; std::getline(lines, word);) words.push_back(word);
    std::sort(words.begin(), words.end());
    std::string sorted;
    for (const std::string& word : words) sorted += word + "\n";
    return sorted;
}

// Every option of the table of options, and no other, for a dash; after
// each, what its row says follows it: nothing, the directory, a setting's
// name, the name and its "=", a listing, or after "=" one of its values.
TEST(Completion, EveryOptionOfTheTable) {
    std::vector<std::string> options = {"--"};
    for (const OptionRow& row : option_table()) {
        options.push_back(std::string("--") + row.name);
        if (row.code < OPT_LIST) options.push_back(std::string("-") + static_cast<char>(row.code));
    }
    std::sort(options.begin(), options.end());
    std::string expected;
    for (const std::string& option : options) expected += option + "\n";
    EXPECT_EQ(complete({"kcfg", "-"}), expected);

    TempDir dir;
    const std::string program = fake_program(dir, true);
    std::filesystem::create_directory(dir / "dkumo");
    write_file(dir / "dlisting.txt", "");
    for (const OptionRow& row : option_table()) {
        const std::string option = std::string("--") + row.name;
        const char* after = "dkumo\n";
        switch (row.completion) {
        case COMPLETE_DIRECTORY:
        case COMPLETE_VALUES: break;  // the values only after "="
        case COMPLETE_NOTHING: after = ""; break;
        case COMPLETE_SETTING_NAME: after = "display.dakuten_style\ndisplay.data_format\n"; break;
        case COMPLETE_ASSIGNMENT: after = "display.dakuten_style=\ndisplay.data_format=\n"; break;
        case COMPLETE_LISTING: after = "dkumo\ndlisting.txt\n"; break;
        }
        EXPECT_EQ(complete({program, option, "d"}, dir.path()), after) << option;
        if (row.completion == COMPLETE_VALUES) {
            EXPECT_EQ(complete({program, option, "=", ""}, dir.path()), value_words(row.values)) << option;
        }
    }
}

// The kcfg built here gives every setting name, and nothing else: none of
// the lines of values that --names prints below each name.
TEST(Completion, TheBuiltKcfgGivesEverySettingName) {
    std::vector<std::string> names;
    for (int i = 0; i < SETTING_NAME_COUNT; i++) names.push_back(setting_names[i].name);
    std::sort(names.begin(), names.end());
    std::string expected;
    for (const std::string& name : names) expected += name + "\n";
    EXPECT_EQ(complete({KCFG_BINARY, "--get", ""}), expected);
    EXPECT_EQ(complete({KCFG_BINARY, "--set", "display.data_f"}), "display.data_format=\n");
}

}  // namespace
