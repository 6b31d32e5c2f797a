// --set saves only over the file that it read, as the form does: a file that
// another program writes, creates or removes between the read and the save
// is left as that program left it, and the exit status says so.  The change
// is made through the command's hook before the save, so no timing counts.
#include "../settings/temp_dir.h"
#include "app/command_line.h"
#include "app/settings_commands.h"
#include "items/items.h"
#include "items/settings.h"
#include "program_arguments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs the command line in this process; its messages into `err`.
int run(const std::vector<std::string>& given, std::string& err, BeforeSave before_save = nullptr) {
    int argc = 0;
    char** argv = program_arguments(given, argc);
    CommandLine command;
    EXPECT_EQ(parse_command_line(argc, argv, command, stderr), -1);
    testing::internal::CaptureStderr();
    int status = run_settings_command(command, argv, before_save);
    err = testing::internal::GetCapturedStderr();
    return status;
}

// Print option 5 is the number of copies.
const std::string two_copies = "*3\r\n5 2\r\n";
const std::string seven_copies = "*3\r\n5 7\r\n";

std::string changed_path;
std::string change_to;  // the file's new bytes, or "-" to remove it
void change_the_file(Settings&) {
    if (change_to == "-") std::remove(changed_path.c_str());
    else write_file(changed_path, change_to);
}

// A file made where there was none is read in its turn, and the value set
// in it: another program's new file is not replaced unseen.
TEST(SetCommand, AFileChangedSinceItWasReadIsLeftAsItIs) {
    const struct {
        const char* what;
        std::string before;  // "" for no file
        std::string after;   // what another program makes of it; "-" removes it
        bool started_again;
    } cases[] = {
        {"other bytes of the same length", two_copies, seven_copies, false},
        {"a file where there was none", "", seven_copies, true},
        {"the file removed", two_copies, "-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        changed_path = dir / "KUMO.DEF";
        if (!c.before.empty()) write_file(changed_path, c.before);
        change_to = c.after;
        std::string err;
        EXPECT_EQ(run({"--set", "print.copies=3", dir.path()}, err, change_the_file), c.started_again ? 0 : 1);
        if (c.started_again) {
            EXPECT_EQ(err, "");
            EXPECT_NE(read_file(changed_path).find("\r\n5   3 :"), std::string::npos) << read_file(changed_path);
            continue;
        }
        EXPECT_EQ(err, "kcfg: could not save " + changed_path + ": changed by another program since it was read\n");
        if (c.after == "-") EXPECT_FALSE(std::filesystem::exists(changed_path));
        else EXPECT_EQ(read_file(changed_path), c.after);
    }
}

// A value no command gives, made to reach the writer as a fault of the
// program would: refused, told as an internal error, nothing written.
void colour_mode_past_its_choices(Settings& settings) { set_choice(settings, color_mode_item(0), 4); }

TEST(SetCommand, AValueTheWriterCannotWriteIsAnInternalError) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", two_copies);
    std::string err;
    EXPECT_EQ(run({"--set", "print.copies=3", dir.path()}, err, colour_mode_past_its_choices), 1);
    EXPECT_EQ(err, "kcfg: internal error: colors.edit_screen_mode holds 4\n");
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), two_copies);
    auto entries = std::filesystem::directory_iterator(dir.path());
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << "no temporary file left";
}

TEST(SetCommand, AFileLeftAloneIsSaved) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", two_copies);
    std::string err;
    EXPECT_EQ(run({"--set", "print.copies=3", dir.path()}, err), 0);
    EXPECT_EQ(err, "");
    EXPECT_NE(read_file(dir / "KUMO.DEF").find("\r\n5   3 :"), std::string::npos) << read_file(dir / "KUMO.DEF");
}

}  // namespace
