// The program driven by a script: keys from a pipe, no terminal at all.
#include "../settings/as_nobody.h"
#include "../settings/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

const std::string sample = std::string(KCFG_SOURCE_DIR) + "/examples/KUMO.DEF";

std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `program` (the built one by default) on the path `argument` with
// `keys` as its input, from the directory `from`; returns its exit status.
int run_program(const TempDir& dir, const std::string& keys, const std::string& argument,
                const std::string& program = KCFG_BINARY, const std::string& from = ".") {
    write_file(dir / "keys", keys);
    std::string command = "cd " + shell_quoted(from) + " && " + shell_quoted(program) + " " + argument + " < " + dir.path() +
                          "/keys > " + dir.path() + "/screen 2> " + dir.path() + "/stderr";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program on a copy of the sample with `keys` as its input; returns
// its exit status.
int run_with_keys(const TempDir& dir, const std::string& keys) { return run_program(dir, keys, dir.path()); }

// Ctrl+X is down and Ctrl+D right, in every field: a script needs no Escape,
// whose partner would be the next byte of the script.
const std::string down = "\x18", right = "\x04";

std::string repeat(const std::string& key, int count) {
    std::string keys;
    for (int i = 0; i < count; i++) keys += key;
    return keys;
}

// Item 6 one choice on, and saved.
const std::string edit_and_save = repeat(down, 3) + right + repeat(down, 15) + right + "\ry";

std::string sample_edited() {
    std::string expected = read_file(sample);
    expected.replace(expected.find("/DD:"), 4, "/DDD:");
    return expected;
}

TEST(ScriptedInput, KeysFromAPipeEditAndSave) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(sample));
    // Item 6 one choice on, then down to page 0's last row, its exit, Y.
    ASSERT_EQ(run_with_keys(dir, edit_and_save), 0);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), sample_edited());
    EXPECT_EQ(read_file(dir / "stderr"), "");
}

// A path argument that names nothing is an error before anything is drawn:
// a mistyped directory must not edit the KUMO.DEF above it.
TEST(CommandLine, AnArgumentThatNamesNothingIsAnError) {
    for (const char* argument : {"zz", "braille/zz", "missing/KUMO.DEF", "braille/zz/"}) {
        TempDir dir;
        std::filesystem::create_directory(dir / "braille");
        write_file(dir / "KUMO.DEF", read_file(sample));
        write_file(dir / "braille/KUMO.DEF", read_file(sample));
        EXPECT_EQ(run_program(dir, edit_and_save, dir / argument), 2) << argument;
        std::string error = read_file(dir / "stderr");
        EXPECT_EQ(error, "kcfg: " + (dir / argument) + ": No such file or directory\n") << argument;
        EXPECT_EQ(read_file(dir / "screen"), "") << argument;
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample));
        EXPECT_EQ(read_file(dir / "braille/KUMO.DEF"), read_file(sample));
    }
}

TEST(CommandLine, ANewSettingsFileNamedInADirectoryThatExists) {
    TempDir dir;
    std::filesystem::create_directory(dir / "new");
    EXPECT_EQ(run_program(dir, repeat(down, 18) + right + "\ry", dir / "new/KUMO.DEF"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "new/KUMO.DEF"));
    EXPECT_EQ(read_file(dir / "stderr"), "");
}

// Without an argument: the settings file beside the program when there is
// one, else the one in the current directory, never a new one beside an
// installed program.
TEST(CommandLine, WithoutAnArgumentBesideTheProgramOrInTheCurrentDirectory) {
    for (bool beside : {false, true}) {
        TempDir dir;
        std::filesystem::create_directories(dir / "bin");
        std::filesystem::create_directories(dir / "work");
        std::filesystem::copy_file(KCFG_BINARY, dir / "bin/kcfg");
        write_file(dir / "work/KUMO.DEF", read_file(sample));
        if (beside) write_file(dir / "bin/KUMO.DEF", read_file(sample));
        EXPECT_EQ(run_program(dir, edit_and_save, "", dir / "bin/kcfg", dir / "work"), 0) << read_file(dir / "stderr");
        EXPECT_EQ(read_file(dir / "work/KUMO.DEF"), beside ? read_file(sample) : sample_edited()) << beside;
        EXPECT_EQ(std::filesystem::exists(dir / "bin/KUMO.DEF"), beside);
        if (beside) {
            EXPECT_EQ(read_file(dir / "bin/KUMO.DEF"), sample_edited());
        }
    }
}

// The path on standard error after a failed save is printed as row 2 shows
// it: a name's escape sequences never reach the terminal.
TEST(CommandLine, APathOnStandardErrorHoldsNoControlByte) {
    TempDir dir;
    std::string name = dir / "a\x1B]0;owned\x07\x1B[2Jb";
    std::filesystem::create_directories(name);
    // A new file, in a directory that is not there.
    std::filesystem::create_symlink("nowhere/KUMO.DEF", name + "/KUMO.DEF");
    EXPECT_EQ(run_program(dir, edit_and_save + "\r", shell_quoted(name)), 1);
    std::string error = read_file(dir / "stderr");
    EXPECT_NE(error.find("could not save " + dir.path() + "/a?]0;owned??[2Jb/KUMO.DEF"), std::string::npos) << error;
    EXPECT_EQ(error.find('\x1B'), std::string::npos);
    EXPECT_EQ(error.find('\x07'), std::string::npos);
    // So is a settings file that cannot be read,
    std::filesystem::remove(name + "/KUMO.DEF");
    std::filesystem::create_directory(name + "/KUMO.DEF");
    EXPECT_EQ(run_program(dir, edit_and_save, shell_quoted(name)), 2);
    EXPECT_EQ(read_file(dir / "stderr"),
              "kcfg: cannot read " + dir.path() + "/a?]0;owned??[2Jb/KUMO.DEF: not a regular file\n");
    // and an argument that names nothing.
    EXPECT_EQ(run_program(dir, "", shell_quoted(name + "/x\x1B[31m")), 2);
    EXPECT_EQ(read_file(dir / "stderr").find('\x1B'), std::string::npos) << read_file(dir / "stderr");
}

// A settings file that is there but cannot be read, as an ordinary user
// meets one (another user's file, a directory they may not search): the
// run ends before anything is drawn, and the file is left as it was, where
// the defaults would have been saved over it.
TEST(CommandLine, ASettingsFileTheUserMayNotReadEndsTheRunUntouched) {
    const struct {
        const char* what;
        mode_t file_mode, directory_mode;
    } cases[] = {
        {"another user's file", 0600, 0755},
        {"a file the user may write but not read", 0622, 0755},
        {"in a directory the user may not search", 0644, 0700},
    };
    for (const auto& c : cases) {
        TempDir dir;  // what the program writes: anyone's to write
        chmod(dir.path().c_str(), 0777);
        const std::string settings = dir / "settings";
        std::filesystem::create_directory(settings);
        write_file(settings + "/KUMO.DEF", read_file(sample));
        chmod((settings + "/KUMO.DEF").c_str(), c.file_mode);
        chmod(settings.c_str(), c.directory_mode);
        // From the scratch directory: the test's own may be closed to nobody.
        const std::string& program = program_for_nobody();
        int status = as_nobody([&] { return run_program(dir, edit_and_save, settings, program, dir.path()); });
        ASSERT_NE(status, 255) << c.what << ": no user nobody to run as";
        EXPECT_EQ(status, 2) << c.what;
        EXPECT_EQ(read_file(dir / "stderr"), "kcfg: cannot read " + settings + "/KUMO.DEF: Permission denied\n")
            << c.what;
        EXPECT_EQ(read_file(dir / "screen"), "") << c.what;
        chmod(settings.c_str(), 0755);
        EXPECT_EQ(read_file(settings + "/KUMO.DEF"), read_file(sample)) << c.what;
        auto names = std::filesystem::directory_iterator(settings);
        EXPECT_EQ(std::distance(begin(names), end(names)), 1) << c.what;  // no new file beside it
    }
}

TEST(ScriptedInput, TheEndOfTheInputEndsWithoutSaving) {
    const std::string scripts[] = {
        "",
        repeat(down, 3) + right,
        repeat(down, 18) + right + "\r",  // at the prompt
        repeat(down, 18) + "\r" + "0530",  // inside a page-size field that must be mended
    };
    for (const std::string& keys : scripts) {
        TempDir dir;
        write_file(dir / "KUMO.DEF", read_file(sample));
        EXPECT_EQ(run_with_keys(dir, keys), 0);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample));
    }
}

}  // namespace

namespace {

TEST(InformationOptions, HelpAndVersionAnswerWithoutTheTerminal) {
    TempDir dir;
    const struct { const char* arguments; const char* shows; } cases[] = {
        {"--help", "Usage: kcfg [--marks[=STYLE]] [DIRECTORY]"},
        {"--version", "kcfg 1.60\n"},
        {"--version /nonexistent/dir", "kcfg 1.60\n"},
    };
    for (const auto& c : cases) {
        std::string command = std::string(KCFG_BINARY) + " " + c.arguments + " < /dev/null > " + dir.path() + "/out";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.arguments;
        EXPECT_NE(read_file(dir / "out").find(c.shows), std::string::npos) << c.arguments;
        EXPECT_EQ(read_file(dir / "out").find('\x1B'), std::string::npos) << "no terminal output";
    }
    // A failed write is not reported as success.
    int status = std::system((std::string(KCFG_BINARY) + " --version > /dev/full 2> /dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
