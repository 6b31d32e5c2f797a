/*
 * Checks how a command-line argument becomes the path of the settings file, in two steps: choosing
 * the argument, then deriving the path from it. The path tests go through one helper that stores
 * the argument's path in the shared settings file object and builds the full name from it. The
 * choice is tested apart, without that object.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The settings file that the test reads and writes.
static SettingsFile settings_file;

namespace {

std::string dos_path(const std::string& argument) {
    set_settings_path(settings_file, argument.c_str(), PATH_RULE_DOS);
    return build_settings_path(settings_file);
}

TEST(DosPathTest, DriveAndDirectoryOfTheArgument) {
    // A last part without a separator after it is dropped as a file name, unless it is exactly "."
    // or "..": "x.." goes, "A:.." stays and gains a backslash.
    const struct { const char* argument; const char* path; } cases[] = {
        {"C:\\BRL\\KCFG.EXE", "C:\\BRL\\KUMO.DEF"},
        {"C:\\BRL\\", "C:\\BRL\\KUMO.DEF"},
        {"C:\\BRL", "C:\\KUMO.DEF"},
        {"C:\\DATA\\", "C:\\DATA\\KUMO.DEF"},
        {"A:", "A:KUMO.DEF"},
        {"KCFG", "KUMO.DEF"},
        {"..", "..\\KUMO.DEF"},
        {".", ".\\KUMO.DEF"},
        {"A:..", "A:..\\KUMO.DEF"},
        {"C:\\BRL\\..", "C:\\BRL\\..\\KUMO.DEF"},
        {"x..", "KUMO.DEF"},
        {"C:/BRL/KCFG.EXE", "C:/BRL/KUMO.DEF"},
        {"   C:\\BRL\\", "C:\\BRL\\KUMO.DEF"},
        // ソ is 0x83 0x5C: its second byte is no separator.
        {"C:\\ソ\\", "C:\\ソ\\KUMO.DEF"},
        {"C:\\ソ", "C:\\KUMO.DEF"},
        {"/X", "/KUMO.DEF"},
    };
    for (const auto& c : cases) EXPECT_EQ(dos_path(c.argument), c.path) << c.argument;
}

TEST(DosPathTest, LongDirectoriesAreCutAndShownCut) {
    std::string dir = "C:\\" + std::string(70, 'a') + "\\";
    std::string path = dos_path(dir);
    // The directory part "\aaa...\" keeps its first 65 bytes.
    EXPECT_EQ(path, "C:\\" + std::string(64, 'a') + "\\KUMO.DEF");
    // Reads what the dos_path call above left behind. The full path has 2 + 65 + 9 = 76 bytes, so
    // the shown one ends after "C:\" and 62 letters.
    EXPECT_EQ(std::string(settings_file.shown_path), path.substr(0, 65));
}

TEST(PathArgumentTest, TheLastArgumentWhenAnyIsNotAnOption) {
    struct Case {
        std::vector<const char*> argv;
        PathRule rule;
        const char* chosen;
    };
    const Case cases[] = {
        {{"kcfg"}, PATH_RULE_HOST, "kcfg"},
        {{"kcfg", "-x", "-y"}, PATH_RULE_HOST, "kcfg"},
        {{"kcfg", "/home/user/braille/"}, PATH_RULE_HOST, "/home/user/braille/"},
        {{"kcfg", "/X", "C:\\DATA\\"}, PATH_RULE_DOS, "C:\\DATA\\"},
        {{"kcfg", "C:\\DATA\\", "/X"}, PATH_RULE_DOS, "/X"},
        {{"kcfg", "/X", "-Y"}, PATH_RULE_DOS, "kcfg"},
        {{"kcfg", "dir", "-v"}, PATH_RULE_HOST, "-v"},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        // The cast is only sound while the callee leaves the literals unwritten. No null pointer
        // ends this list, so the count must bound the search.
        for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
        EXPECT_STREQ(choose_path_argument(static_cast<int>(argv.size()), argv.data(), c.rule), c.chosen);
    }
}

}  // namespace
