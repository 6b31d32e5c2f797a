// The program driven by a script: keys from a pipe, no terminal at all.
#include "../settings/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

const std::string sample = std::string(KCFG_SOURCE_DIR) + "/examples/KUMO.DEF";

// Runs the program on a copy of the sample with `keys` as its input; returns
// its exit status.
int run_with_keys(const TempDir& dir, const std::string& keys) {
    write_file(dir / "keys", keys);
    std::string command = std::string(KCFG_BINARY) + " " + dir.path() + " < " + dir.path() + "/keys > " +
                          dir.path() + "/screen 2> " + dir.path() + "/stderr";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ctrl+X is down and Ctrl+D right, in every field: a script needs no Escape,
// whose partner would be the next byte of the script.
const std::string down = "\x18", right = "\x04";

std::string repeat(const std::string& key, int count) {
    std::string keys;
    for (int i = 0; i < count; i++) keys += key;
    return keys;
}

TEST(ScriptedInput, KeysFromAPipeEditAndSave) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(sample));
    // Item 6 one choice on, then down to page 0's last row, its exit, Y.
    ASSERT_EQ(run_with_keys(dir, repeat(down, 3) + right + repeat(down, 15) + right + "\ry"), 0);
    std::string expected = read_file(sample);
    expected.replace(expected.find("/DD:"), 4, "/DDD:");
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), expected);
    EXPECT_EQ(read_file(dir / "stderr"), "");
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
        {"--help", "Usage: kcfg [DIRECTORY]"},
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
