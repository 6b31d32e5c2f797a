// Values the settings file cannot keep together: --set and --load refuse a
// given value that the file written would not give back, and tell of
// another setting that then reads back otherwise.  The commands run in this
// process on a scratch directory; the file on disk is compared as bytes.
#include "../settings/temp_dir.h"
#include "app/command_line.h"
#include "app/setting_values.h"
#include "app/settings_commands.h"
#include "items/items.h"
#include "items/setting_names.h"
#include "program_arguments.h"
#include "settings/options.h"
#include "settings/read_back.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sample is read from the source tree by its full path, so the tests do not depend on the
// directory they are started in.
const std::string sample = std::string(KCFG_SOURCE_DIR) + "/examples/KUMO.DEF";

// Runs the command line in this process; its messages into `err`.
int run(const std::vector<std::string>& given, std::string& err) {
    // The parse must give -1 before the command runs. This is only an EXPECT, so another result
    // marks the test failed and the command still runs.
    int argc = 0;
    char** argv = program_arguments(given, argc);
    CommandLine command;
    EXPECT_EQ(parse_command_line(argc, argv, command, stderr), -1);
    // Capture starts after the parse, so `err` holds only what the command itself prints. It has
    // to be ended by GetCapturedStderr before the next run, as gtest allows one stderr capture at
    // a time.
    testing::internal::CaptureStderr();
    int status = run_settings_command(command, argv);
    err = testing::internal::GetCapturedStderr();
    return status;
}

// Values are compared in their text form throughout, so a choice is "2" and an empty text setting
// is "".
std::string value_of(const Settings& settings, int index) {
    char value[SETTING_VALUE_SIZE];
    get_setting_value(settings, index, value);
    return value;
}

// The text is read over the defaults, so a case without a file and a case with a short one start
// from the same base.
Settings settings_of(const std::string& file) {
    Settings settings = default_settings();
    read_settings_text(settings, file.data(), file.size());
    return settings;
}

// The file as kcfg writes it for the settings that `file` gives.
std::string written(const std::string& file) {
    char out[SETTINGS_TEXT_MAX];
    // The formatter fills `out` and returns the length, both before the string is constructed from
    // them.
    return std::string(out, format_settings_file(settings_of(file), out));
}

// In the arguments, DIR stands for the scratch directory.
std::vector<std::string> in_dir(std::vector<std::string> arguments, const std::string& dir) {
    // The search begins again at the front after each replacement, so one string may hold DIR
    // several times, but `dir` must not contain those letters itself.
    for (std::string& a : arguments)
        for (size_t at = a.find("DIR"); at != std::string::npos; at = a.find("DIR")) a.replace(at, 3, dir);
    return arguments;
}

// Each row runs one command in a directory of its own and checks status, messages and disk. Status
// 2 is a refusal and 3 is "unchanged", both with the file left as it was; with 0 the file is
// saved, perhaps with a note about another setting that is lost.
TEST(KeptValues, RefusedOrToldAsTheOptionLineAndTheKeysLinesHoldThem) {
    // Passed through the program's own writer, so that saving the same settings again gives the
    // same bytes. The last two rows need this: giving 0 is "unchanged", while giving 2 would also
    // write these bytes and must still be refused.
    const std::string pin_on = written("*0\r\n/J6(9\r\n");  // BN 46C, direct display on
    const struct {
        const char* what;
        std::string file;  // "" for none
        std::vector<std::string> arguments;
        int status;
        std::string err;
        const char* reads_back;  // NAME=VALUE that the file saved then gives; "" when nothing is written
    } cases[] = {
        {"the sample's BN 46C has no direct display left alone", read_file(sample),
         {"--set", "print.pin_direct_display=2"}, 2,
         "kcfg: print.pin_direct_display=2: the file cannot keep it with print.pin_display=3 (it would read back 0); "
         "with print.pin_display=5 it is kept\n", ""},
        {"no pin display has no direct display", "", {"--set", "print.pin_direct_display=0"}, 2,
         "kcfg: print.pin_direct_display=0: the file cannot keep it with print.pin_display=5 (it would read back 2); "
         "with print.pin_display=0 it is kept\n", ""},
        {"no speech device has no speed", "", {"--set", "speech.speed=4"}, 2,
         "kcfg: speech.speed=4: the file cannot keep it with speech.device=0 (it would read back 2); "
         "with speech.device=1 it is kept\n", ""},
        {"Canon has direct display off only, both given", "",
         {"--set", "print.pin_display=4", "--set", "print.pin_direct_display=0"}, 2,
         "kcfg: print.pin_direct_display=0: the file cannot keep it with print.pin_display=4 (it would read back 1); "
         "with print.pin_display=0 it is kept\n", ""},
        {"a guide without its command", "", {"--set", "function_keys.f4_guide=abc"}, 2,
         "kcfg: function_keys.f4_guide=abc: the file cannot keep it (it would read back empty); it is kept only "
         "with its key's command\n", ""},
        {"a listing's lines, by their numbers", "", {"--load", "DIR/listing", "DIR"}, 2,
         "kcfg: DIR/listing:1: speech.speed: the file cannot keep it with speech.device=0 (it would read back 2); "
         "with speech.device=1 it is kept\n"
         "kcfg: DIR/listing:3: print.pin_direct_display: the file cannot keep it with print.pin_display=4 (it would "
         "read back 1); with print.pin_display=0 it is kept\n", ""},
        {"a --set after the listing gives the device the speed needs", "",
         {"--load", "DIR/listing", "--set", "print.pin_direct_display=1", "--set", "speech.device=1", "DIR"}, 0, "",
         "speech.speed=4"},
        {"the speed the device took away", "*0\r\n/VV5(9\r\n", {"--set", "speech.device=0"}, 0,
         "kcfg: note: speech.speed now reads back 2 (it is kept only with a speech device)\n", "speech.speed=2"},
        {"the direct display no pin display has", "*0\r\n/j6(9\r\n", {"--set", "print.pin_display=5"}, 0,
         "kcfg: note: print.pin_direct_display now reads back 2 (it is kept with print.pin_display=3)\n",
         "print.pin_direct_display=2"},
        {"the guide of a command set empty", "*4\r\nF4   \"abc\"   cmd\r\n", {"--set", "function_keys.f4_command="}, 0,
         "kcfg: note: function_keys.f4_guide now reads back empty (it is kept only with its key's command)\n",
         "function_keys.f4_guide="},
        {"a hand-made file's Canon without B.Note control, and another value set", "*0\r\n/\xCAJ(9\r\n",
         {"--set", "print.copies=3"}, 0,
         "kcfg: note: print.pin_direct_display now reads back 1 (it is kept with print.pin_display=5)\n",
         "print.pin_direct_display=1"},
        {"a value given again: the last counts", "", {"--set", "speech.speed=4", "--set", "speech.speed=2"}, 0, "",
         "speech.speed=2"},
        {"already so and kept: unchanged", pin_on, {"--unchanged-status", "--set", "print.pin_direct_display=0"}, 3,
         "", ""},
        {"the same bytes, but not the value given: refused, not unchanged", pin_on,
         {"--unchanged-status", "--set", "print.pin_direct_display=2"}, 2,
         "kcfg: print.pin_direct_display=2: the file cannot keep it with print.pin_display=3 (it would read back 0); "
         "with print.pin_display=5 it is kept\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "KUMO.DEF";
        if (!c.file.empty()) write_file(path, c.file);
        write_file(dir / "listing", "speech.speed=4\nprint.pin_display=4\nprint.pin_direct_display=0\n");
        std::string err;
        std::vector<std::string> arguments = in_dir(c.arguments, dir.path());
        // Rows that do not end in DIR get the directory added here; the --load rows name it last
        // themselves.
        if (c.arguments.back() != "DIR") arguments.push_back(dir.path());
        EXPECT_EQ(run(arguments, err), c.status);
        // The expected message goes through the same DIR replacement, wrapped as a list of one,
        // because messages about a listing carry its path.
        EXPECT_EQ(err, in_dir({c.err}, dir.path())[0]);
        // Nothing may be written here: a file that was not there must not appear, and one that was
        // must keep its bytes.
        if (*c.reads_back == '\0') {
            if (c.file.empty()) EXPECT_FALSE(std::filesystem::exists(path));
            else EXPECT_EQ(read_file(path), c.file);
            continue;
        }
        const std::string assignment = c.reads_back;
        // Only the first '=' splits the row. An empty value, as in "function_keys.f4_guide=",
        // leaves "" to compare with.
        const size_t equals = assignment.find('=');
        const int index = find_setting(assignment.substr(0, equals).c_str());
        EXPECT_EQ(value_of(settings_of(read_file(path)), index), assignment.substr(equals + 1));
    }
}

// The refusal of a value, taken apart: the other setting's value with which
// it is lost and the one with which it is kept ("" when none is named), and
// what it would read back as.
struct Refusal {
    // `lost_with` and `kept_with` have the form NAME=VALUE, while `reads_back` is the bare value.
    std::string lost_with, reads_back, kept_with;
};
// For "... cannot keep it with print.pin_display=3 (it would read back 0); with
// print.pin_display=5 it is kept" this gives print.pin_display=3, 0 and print.pin_display=5. False
// means the line is no refusal of `assignment`.
bool parse_refusal(const std::string& line, const std::string& assignment, Refusal& r) {
    const std::string head = "kcfg: " + assignment + ": the file cannot keep it";
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    if (line.rfind(head, 0) != 0) return false;
    const size_t back = line.find("(it would read back ");
    const size_t close = line.find(')', back);
    if (back == std::string::npos || close == std::string::npos) return false;
    // 20 is the length of "(it would read back ".
    r.reads_back = line.substr(back + 20, close - back - 20);
    const size_t lost = head.size() + 6;  // past " with "
    // Without " with " right after the head, the message names no other setting. Otherwise the
    // name ends one short of the parenthesis, to drop the blank before it.
    r.lost_with = line.compare(head.size(), 6, " with ") == 0 ? line.substr(lost, back - 1 - lost) : "";
    // Searching from the closing parenthesis passes over the first " with ", which belongs to
    // `lost_with`. The 7 below is the length of "; with ".
    const size_t with = line.find("; with ", close);
    const size_t kept = line.find(" it is kept", with);
    r.kept_with = with == std::string::npos || kept == std::string::npos ? "" : line.substr(with + 7, kept - with - 7);
    return true;
}

// Every pair of two choice values on the sample that the file written does
// not give back, found by the program's own writing and reading: --set of
// the pair is refused, nothing written, one line for each value lost, which
// says what reading gives and names a value that keeps it, as the file
// then shows.
TEST(KeptValues, EveryPairOfChoicesOnTheSampleThatDoesNotReadBackIsRefused) {
    const std::string file = read_file(sample);
    const Settings on_sample = settings_of(file);
    std::vector<int> choices;
    for (int i = 0; i < SETTING_NAME_COUNT; i++)
        if (setting_kind(i) == SETTING_CHOICE) choices.push_back(i);
    // One less than the table's text count, so a choice's values run from 0 to text_count - 2.
    auto choice_count = [](int index) { return FormTable[setting_names[index].item].text_count - 1; };
    // `b` starts past `a`, so each two settings meet once and none is paired with itself; the
    // inner loops then try every combination of their values.
    for (size_t a = 0; a < choices.size(); a++)
        for (size_t b = a + 1; b < choices.size(); b++)
            for (int x = 0; x < choice_count(choices[a]); x++)
                for (int y = 0; y < choice_count(choices[b]); y++) {
                    // `pair` and `given` run in parallel: index k means the same setting in both,
                    // in the order of the --set arguments.
                    const int pair[2] = {choices[a], choices[b]};
                    const std::string given[2] = {std::string(setting_names[pair[0]].name) + "=" + std::to_string(x),
                                                  std::string(setting_names[pair[1]].name) + "=" + std::to_string(y)};
                    Settings settings = on_sample, back;
                    set_setting_value(settings, pair[0], std::to_string(x).c_str());
                    set_setting_value(settings, pair[1], std::to_string(y).c_str());
                    // This is the yardstick: what the file would give back, worked out without
                    // running the command.
                    read_back(settings, back);
                    // Pairs that survive are skipped before a directory is made or a command run,
                    // so only the lossy ones cost disk work.
                    if (value_of(back, pair[0]) == std::to_string(x) && value_of(back, pair[1]) == std::to_string(y))
                        continue;
                    SCOPED_TRACE(given[0] + " " + given[1]);
                    TempDir dir;
                    write_file(dir / "KUMO.DEF", file);
                    std::string err;
                    ASSERT_EQ(run({"--set", given[0], "--set", given[1], dir.path()}, err), 2);
                    // A refusal covers the whole command: if only one of the two values is lost,
                    // the other is not written either.
                    EXPECT_EQ(read_file(dir / "KUMO.DEF"), file);
                    std::istringstream lines(err);
                    std::string line;
                    for (int k = 0; k < 2; k++) {
                        // A value that reads back as given has no line of its own, so none is
                        // taken from the messages for it.
                        if (value_of(back, pair[k]) == value_of(settings, pair[k])) continue;
                        Refusal r;
                        ASSERT_TRUE(std::getline(lines, line) && parse_refusal(line, given[k], r)) << err;
                        EXPECT_EQ(r.reads_back, value_of(back, pair[k]));
                        // Named as it is, and set as named, the other setting keeps the value.
                        const size_t equals = r.kept_with.find('=');
                        ASSERT_NE(equals, std::string::npos) << line;
                        const int other = find_setting(r.kept_with.substr(0, equals).c_str());
                        ASSERT_GE(other, 0) << line;
                        // The value comes from `settings`, with the pair already applied, because
                        // the setting named may be the other one of the pair or a third that the
                        // sample set.
                        EXPECT_EQ(r.lost_with,
                                  std::string(setting_names[other].name) + "=" + value_of(settings, other));
                        // Only the named setting is changed on top of the pair. It may be the
                        // pair's other half, so only the lost value is checked afterwards.
                        Settings kept = settings, kept_back;
                        ASSERT_EQ(set_setting_value(kept, other, r.kept_with.substr(equals + 1).c_str()), SET_OK);
                        read_back(kept, kept_back);
                        EXPECT_EQ(value_of(kept_back, pair[k]), value_of(settings, pair[k])) << line;
                    }
                    // A line left over would be a message about a value that reading does give
                    // back.
                    EXPECT_FALSE(std::getline(lines, line)) << err;
                }
}

}  // namespace
