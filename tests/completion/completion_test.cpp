// The bash completion of completion/kcfg, run in a real bash as a TAB would
// run it: COMP_WORDS and COMP_CWORD set, _kcfg called, COMPREPLY read back.
#include "../settings/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

const std::string completion = std::string(KCFG_SOURCE_DIR) + "/completion/kcfg";

std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The replies, one a line, for the command line `words` with the cursor at
// the end of the last word, run in `dir`.
std::string complete(const std::vector<std::string>& words, const std::string& dir = "/") {
    std::string array;
    for (const std::string& w : words) array += shell_quoted(w) + " ";
    std::string script = "cd " + shell_quoted(dir) + " && . " + shell_quoted(completion) + " && COMP_WORDS=(" + array +
                         ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                         "; _kcfg; printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort";
    std::string out;
    FILE* p = popen(("bash --norc --noprofile -c " + shell_quoted(script) + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out == "\n" ? "" : out;
}

// A stand-in for kcfg, so that the names can be tried whether or not the
// kcfg built here has --names.
std::string fake_program(const TempDir& dir, bool lists_names) {
    std::string path = dir / "kcfg";
    std::string help = lists_names ? "  --names   the setting names" : "  --help";
    write_file(path, "#!/bin/sh\n"
                     "case \"$1\" in\n"
                     "  --help) echo 'Usage: kcfg [DIRECTORY]'; echo '" + help + "' ;;\n"
                     "  --names) echo 'display.data_format'; echo 'display.dakuten_style  a note';"
                     " echo 'files.backup'; touch \"$(dirname \"$0\")/asked\" ;;\n"
                     "esac\n");
    chmod(path.c_str(), 0755);
    return path;
}

TEST(Completion, OptionsForADash) {
    const struct { const char* word; const char* replies; } cases[] = {
        {"--v", "--version\n"},
        {"--s", "--set\n"},
        {"--n", "--names\n"},
        {"-", "--check\n--get\n--help\n--list\n--marks\n--names\n--set\n--version\n-V\n-h\n"},
        {"--x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(complete({"kcfg", c.word}), c.replies) << c.word;
    // After an option that ends the run, nothing.
    EXPECT_EQ(complete({"kcfg", "--help", ""}), "");
}

TEST(Completion, TheArgumentIsADirectory) {
    TempDir dir;
    std::filesystem::create_directory(dir / "braille");
    std::filesystem::create_directory(dir / "braille two");
    std::filesystem::create_directory(dir / "other");
    write_file(dir / "bfile", "");
    EXPECT_EQ(complete({"kcfg", "b"}, dir.path()), "braille\nbraille two\n");
    EXPECT_EQ(complete({"kcfg", "--list", "o"}, dir.path()), "other\n");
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
}

TEST(Completion, AKcfgWithoutNamesIsNotAskedAndGivesNone) {
    TempDir dir;
    std::string program = fake_program(dir, false);
    EXPECT_EQ(complete({program, "--get", ""}), "");
    EXPECT_EQ(complete({program, "--set", "d"}), "");
    // Asked, such a kcfg would have started the editor.
    EXPECT_FALSE(std::filesystem::exists(dir / "asked"));
}

// The kcfg built here: names when its --help lists --names, none otherwise,
// and in either case an answer rather than an editor waiting for keys.
TEST(Completion, TheBuiltKcfgAnswers) {
    std::string help;
    FILE* p = popen((std::string(KCFG_BINARY) + " --help").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) help.append(buf, n);
    pclose(p);
    std::string replies = complete({KCFG_BINARY, "--get", "display.data_f"});
    if (help.find("--names") != std::string::npos) EXPECT_EQ(replies, "display.data_format\n");
    else EXPECT_EQ(replies, "");
}

}  // namespace
