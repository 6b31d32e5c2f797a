// The settings from the command line, as a member of staff meets them: the
// real program with --list, --get, --set, --check and --names, its output,
// its messages, its exit status and the file on disk.  Texts the program
// prints or takes are UTF-8 (u8"..."); the file is compared as CP932 bytes.
#include "../settings/as_nobody.h"
#include "../settings/lock_holder.h"
#include "../settings/long_paths.h"
#include "../settings/temp_dir.h"
#include "tmux_session.h"
#include "without_cp932_converter.h"

#include "app/setting_values.h"
#include "items/items.h"
#include "items/setting_names.h"
#include "settings/options.h"
#include "settings/read_back.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <pty.h>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "items/settings.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;

namespace {

const std::string sample = std::string(KCFG_SOURCE_DIR) + "/examples/KUMO.DEF";
const std::string rich = std::string(KCFG_SOURCE_DIR) + "/tests/settings/golden/rich.def";
const std::string golden_dir = std::string(KCFG_SOURCE_DIR) + "/tests/e2e/golden/";

std::string quote(const std::string& s) { return TmuxSession::quote(s); }

struct Outcome {
    int status;
    std::string out, err;
};

// Runs kcfg with the arguments in a UTF-8 locale (or as `environment`
// says), with no terminal: input from /dev/null, output and messages into
// files.
Outcome kcfg(const std::vector<std::string>& arguments, const std::string& environment = "LC_ALL=C.UTF-8") {
    TempDir scratch;
    std::string command = environment + " " + std::string(KCFG_BINARY);
    for (const std::string& a : arguments) command += " " + quote(a);
    command += " < /dev/null > " + scratch / "out" + " 2> " + scratch / "err";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(scratch / "out"), read_file(scratch / "err")};
}

// The same as an ordinary user, for what permissions refuse (tests run as
// root), from "/" since the test's own directory may be closed to nobody.
int kcfg_as_nobody(const std::vector<std::string>& arguments) {
    std::string command = "cd / && " + quote(program_for_nobody());
    for (const std::string& a : arguments) command += " " + quote(a);
    command += " < /dev/null > /dev/null 2>&1";
    return as_nobody([&] {
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    });
}

// What saving the form writes for a settings file read as it is.
std::string written_by_form(const std::string& file) {
    form_settings = default_settings();
    read_settings_text(form_settings, file.data(), file.size());
    static char out[SETTINGS_TEXT_MAX];
    return std::string(out, format_settings_file(form_settings, out));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The settings of a file that the file written of them does not give back
// (the option line cannot say everything a hand-made one can): a listing
// of it cannot be set whole.
std::vector<std::string> unkept_settings(const std::string& file) {
    Settings read = default_settings(), back;
    read_settings_text(read, file.data(), file.size());
    read_back(read, back);
    std::vector<std::string> names;
    for (int i = 0; i < SETTING_NAME_COUNT; i++) {
        char value[SETTING_VALUE_SIZE], again[SETTING_VALUE_SIZE];
        get_setting_value(read, i, value);
        get_setting_value(back, i, again);
        if (std::strcmp(value, again) != 0) names.push_back(setting_names[i].name);
    }
    return names;
}

// A run that set a listing of `file` whole, or refused each setting that the
// file cannot keep (the lines about them begin `before` NAME) and wrote nothing.
void expect_set_or_refused(const std::string& file, int status, const std::string& err, const std::string& before,
                           const std::string& what) {
    const std::vector<std::string> unkept = unkept_settings(file);
    if (unkept.empty()) {
        EXPECT_EQ(status, 0) << what << "\n" << err;
        return;
    }
    EXPECT_EQ(status, 2) << what;
    for (const std::string& name : unkept)
        EXPECT_NE(err.find(before + name), std::string::npos) << what << ": " << name << "\n" << err;
    EXPECT_EQ(lines_of(err).size(), unkept.size()) << what << "\n" << err;
}

// Compares with tests/e2e/golden/<name>; KCFG_UPDATE_GOLDEN=1 rewrites it.
void expect_golden(const std::string& name, const std::string& actual) {
    if (std::getenv("KCFG_UPDATE_GOLDEN")) write_file(golden_dir + name, actual);
    EXPECT_EQ(actual, read_file(golden_dir + name)) << name;
}

// ---- --list and --get ----

TEST(ListAndGet, EverySettingOfTheRichSampleInTheOrderOfTheForm) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(rich));
    Outcome list = kcfg({"--list", dir.path()});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.err, "");
    // The header names the program's version, which the golden file holds
    // as VERSION.
    const std::string version = kcfg({"--version"}).out.substr(5);  // "kcfg 1.60\n"
    const std::string header = "# kcfg " + version.substr(0, version.size() - 1) + " listing, encoding UTF-8\n";
    ASSERT_EQ(list.out.substr(0, header.size()), header);
    expect_golden("rich_list.txt", "# kcfg VERSION listing, encoding UTF-8\n" + list.out.substr(header.size()));
    std::vector<std::string> lines = lines_of(list.out.substr(header.size()));
    ASSERT_EQ(lines.size(), static_cast<size_t>(SETTING_NAME_COUNT));
    for (int i = 0; i < SETTING_NAME_COUNT; i++)
        EXPECT_EQ(lines[i].substr(0, lines[i].find('=')), setting_names[i].name);
    // The file is only read.
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(rich));
}

TEST(ListAndGet, OneSettingEachKind) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(rich));
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"display.data_format", "2\n"},             // a choice: its position
        {"files.new_file_size", "2830\n"},          // the page size
        {"print.copies", "1\n"},                    // a number, without the blank that aligns it
        {"files.help_file_3", u8"ヘルプ３.hlp\n"},  // a text, in UTF-8
        {"function_keys.f5_guide", u8"ﾍﾙﾌﾟ\n"},
        {"display.tab_positions", "8 16 24 32 40 48 56 64 72\n"},
        {"option_line.quoted_text", "quoted text\n"},
    };
    for (const auto& c : cases) {
        Outcome get = kcfg({"--get", c.name, dir.path()});
        EXPECT_EQ(get.status, 0) << c.name;
        EXPECT_EQ(get.out, c.value) << c.name;
        EXPECT_EQ(get.err, "") << c.name;
    }
    // Without a settings file, the defaults, as on the screen.
    TempDir empty;
    Outcome get = kcfg({"--get", "print.page_lines", empty.path()});
    EXPECT_EQ(get.status, 0);
    char by_default[SETTING_VALUE_SIZE];
    get_setting_value(default_settings(), find_setting("print.page_lines"), by_default);
    EXPECT_EQ(get.out, std::string(by_default) + "\n");
    EXPECT_FALSE(std::filesystem::exists(empty / "KUMO.DEF"));
}

TEST(ListAndGet, AnUnknownNameOrAnUnreadableFileIsStatus2) {
    TempDir dir;
    Outcome get = kcfg({"--get", "print.copy", dir.path()});
    EXPECT_EQ(get.status, 2);
    EXPECT_EQ(get.out, "");
    EXPECT_EQ(get.err,
              "kcfg: no setting is called 'print.copy' (kcfg --names lists them)\nkcfg: did you mean print.copies?\n");

    std::filesystem::create_directory(dir / "KUMO.DEF");
    Outcome list = kcfg({"--list", dir.path()});
    EXPECT_EQ(list.status, 2);
    EXPECT_EQ(list.out, "");
    EXPECT_NE(list.err.find("cannot read"), std::string::npos) << list.err;

    // A file the user may not read gives no defaults in its place.
    TempDir locked;
    write_file(locked / "KUMO.DEF", read_file(sample));
    chmod(locked.path().c_str(), 0755);
    chmod((locked / "KUMO.DEF").c_str(), 0600);
    EXPECT_EQ(kcfg_as_nobody({"--list", locked.path()}), 2);
    EXPECT_EQ(kcfg_as_nobody({"--set", "print.copies=2", locked.path()}), 2);
    EXPECT_EQ(read_file(locked / "KUMO.DEF"), read_file(sample));
}

TEST(ListAndGet, AFailedWriteOfTheOutputIsAnError) {
    TempDir dir;
    std::string command = std::string(KCFG_BINARY) + " --list " + dir.path() + " > /dev/full 2> /dev/null";
    int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Into a pipe that is closed a command ends quietly by SIGPIPE (141 in the
// shell), as commands do; the exit status table and the manual page say so.
TEST(ListAndGet, AClosedPipeEndsTheCommandBySigpipeAsDocumented) {
    TempDir dir;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        signal(SIGPIPE, SIG_DFL);
        dup2(ends[1], STDOUT_FILENO);
        execl(KCFG_BINARY, "kcfg", "--list", dir.path().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    const std::string commands = read_file(std::string(KCFG_SOURCE_DIR) + "/docs/commands.md");
    const std::string keys = read_file(std::string(KCFG_SOURCE_DIR) + "/docs/keys.md");
    const std::string manual = read_file(std::string(KCFG_SOURCE_DIR) + "/man/kcfg.1");
    EXPECT_NE(commands.find("\n| 141 | "), std::string::npos);
    EXPECT_NE(manual.find("\n.B 141\n"), std::string::npos);
    // and how a script's Ctrl+C pairs with the byte after it
    EXPECT_NE(keys.find("So is Ctrl+C followed at once by another byte"), std::string::npos);
    EXPECT_NE(manual.find("An Escape or a Ctrl+C followed at once by another byte"), std::string::npos);
}

// With standard output closed at the start, a command that prints would
// print into nothing and succeed: it fails with one line, before it looks
// for any file (the directory named here is not there, which would be
// status 2).  What prints nothing works as ever, and a closed standard error
// only loses the messages.
TEST(ListAndGet, AClosedStandardOutputIsToldBeforeAnyFile) {
    TempDir dir;
    auto run = [&](const std::string& arguments, const std::string& redirections) {
        const std::string command = "LC_ALL=C.UTF-8 " + quote(KCFG_BINARY) + " " + arguments + " < /dev/null " +
                                    redirections + " 2> " + quote(dir / "err");
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string missing = quote(dir / "none");
    for (const std::string& arguments : {"--list " + missing, "--get print.copies " + missing, "--check " + missing,
                                         "--dry-run --reset-all " + missing, std::string("--names"),
                                         std::string("--help"), std::string("--version")}) {
        EXPECT_EQ(run(arguments, ">&-"), 1) << arguments;
        EXPECT_EQ(read_file(dir / "err"), "kcfg: standard output is closed\n") << arguments;
    }
    write_file(dir / "KUMO.DEF", read_file(sample));
    EXPECT_EQ(run("--set print.copies=4 " + quote(dir.path()), ">&-"), 0) << read_file(dir / "err");
    EXPECT_EQ(read_file(dir / "err"), "");
    EXPECT_EQ(kcfg({"--get", "print.copies", dir.path()}).out, "4\n");
    // Standard error closed: the answer as ever.
    const std::string command =
        quote(KCFG_BINARY) + " --get print.copies " + quote(dir.path()) + " 2>&- > " + quote(dir / "out");
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_file(dir / "out"), "4\n");
}

// On a terminal a control character from the file is shown as "?", so that
// an escape sequence in the quoted text takes no effect; into a pipe it goes
// as it is, so that the listing can be set again.
TEST(ListAndGet, ControlCharactersReachATerminalAsQuestionMarks) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", "*0\r\n/'red \x1B[31m text'\r\n");
    EXPECT_EQ(kcfg({"--get", "option_line.quoted_text", dir.path()}).out, "red \x1B[31m text\n");

    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(KCFG_BINARY, KCFG_BINARY, "--get", "option_line.quoted_text", dir.path().c_str(),
              static_cast<char*>(nullptr));
        _exit(99);
    }
    std::string shown;
    char buffer[256];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(shown, "red ?[31m text\r\n");
}

// A byte with no UTF-8 form is shown as "?", and the setting is named.
TEST(ListAndGet, ABytePastShiftJisIsShownAsAQuestionMarkAndTold) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", "*5\r\n1 help\x80.hlp\r\n");
    Outcome get = kcfg({"--get", "files.help_file_1", dir.path()});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "help?.hlp\n");
    EXPECT_EQ(get.err, "kcfg: files.help_file_1: the value holds bytes that UTF-8 cannot show exactly; setting it "
                       "back gives other bytes\n");
}

// Without the C library's CP932 converter every command prints and takes
// the same texts: the program converts by its own table.
TEST(ListAndGet, WithoutTheCLibrarysCp932ConverterTheTextsAreTheSame) {
    WithoutCp932Converter without;
    if (std::string why = without.cannot_be_made(); !why.empty()) GTEST_SKIP() << why;
    const std::string environment = "LC_ALL=C.UTF-8 " + without.environment();
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(rich));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"--list", dir.path()}, {"--check", dir.path()}, {"--names"},
          {"--get", "files.help_file_3", dir.path()}}) {
        Outcome with = kcfg(command), alone = kcfg(command, environment);
        EXPECT_EQ(alone.status, with.status) << command[0];
        EXPECT_EQ(alone.out, with.out) << command[0];
        EXPECT_EQ(alone.err, with.err) << command[0];
    }
    EXPECT_EQ(kcfg({"--get", "files.help_file_3", dir.path()}, environment).out, u8"ヘルプ３.hlp\n");
    Outcome set = kcfg({"--set", u8"files.help_file_1=編集.hlp", dir.path()}, environment);
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_NE(read_file(dir / "KUMO.DEF").find("1     編集.hlp\r\n"), std::string::npos);
}

// ---- --set ----

TEST(Set, ValuesAreSavedAsTheFormSavesThem) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(sample));
    Outcome set = kcfg({"--set", u8"display.data_format=かな", "--set", "print.copies=2", "--set",
                        u8"function_keys.f4_guide=検索", "--set", "function_keys.f4_command=search.exe /a", "--set",
                        u8"display.page_line_handling=しない", dir.path()});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.err, "");
    EXPECT_EQ(set.out, "");

    // The same changes made on the form, and saved from it.
    written_by_form(read_file(sample));
    set_choice(form_settings, ITEM_DATA_FORMAT, 1);
    std::memcpy(item_field(form_settings, ITEM_COPIES), " 2", 2);
    std::memcpy(item_field(form_settings, ITEM_F4_GUIDE), "検索  ", 6);
    std::memcpy(item_field(form_settings, ITEM_F4_COMMAND), "search.exe /a", 13);
    set_choice(form_settings, ITEM_PAGE_LINE_HANDLING, 1);
    static char expected[SETTINGS_TEXT_MAX];
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), std::string(expected, format_settings_file(form_settings, expected)));
}

TEST(Set, ADirectoryWithoutASettingsFileGetsOne) {
    TempDir dir;
    Outcome set = kcfg({"--set=print.copies=3", dir.path()});
    EXPECT_EQ(set.status, 0) << set.err;
    form_settings = default_settings();
    std::memcpy(item_field(form_settings, ITEM_COPIES), " 3", 2);
    static char expected[SETTINGS_TEXT_MAX];
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), std::string(expected, format_settings_file(form_settings, expected)));
}

// The choices of display.data_format as a refusal lists them.
#define DATA_FORMATS u8"\t0  点字\n\t1  かな\n\t2  英字\n\t3  かなR\n\t4  英字R\n\t5  NABCC\n\t6  半角ｶﾀｶﾅ\n"

TEST(Set, AnyRefusedValueWritesNothingAndSaysWhy) {
    const struct {
        std::vector<std::string> assignments;
        std::string err;
    } cases[] = {
        {{"print.copy=2"},
         "kcfg: no setting is called 'print.copy' (kcfg --names lists them)\nkcfg: did you mean print.copies?\n"},
        {{"print.copies=0"}, "kcfg: print.copies=0: out of range: 1 to 99\n"},
        {{"print.copies=x"}, "kcfg: print.copies=x: not a whole number\n"},
        {{"display.data_format=7"}, u8"kcfg: display.data_format=7: no such choice; the choices are:\n" DATA_FORMATS},
        {{u8"display.data_format=ｶﾅ"}, u8"kcfg: display.data_format=ｶﾅ: not a choice; the choices are:\n" DATA_FORMATS},
        {{"files.new_file_size=0530"},
         "kcfg: files.new_file_size=0530: not a new file's size: CCLL, columns 10 to 65 and lines 5 to 99\n"},
        {{"display.tab_positions=8,16"},
         "kcfg: display.tab_positions=8,16: ',' at character 2: the field takes only digits, blanks and . + -\n"},
        {{u8"function_keys.f4_guide=abcde検"},
         u8"kcfg: function_keys.f4_guide=abcde検: longer than the field's 6 bytes, which end inside a double-byte "
         u8"character (a Japanese character takes 2)\n"},
        {{"function_keys.f4_guide=abcdefg"},
         "kcfg: function_keys.f4_guide=abcdefg: longer than the field's 6 bytes (a Japanese character takes 2)\n"},
        {{u8"files.help_file_1=€.hlp"}, u8"kcfg: files.help_file_1=€.hlp: '€' has no Shift-JIS (CP932) form\n"},
        {{"files.help_file_1=\xFF.hlp"}, "kcfg: files.help_file_1=?.hlp: not valid UTF-8\n"},
        {{"files.help_file_1=my help.hlp"},
         "kcfg: files.help_file_1=my help.hlp: a blank at character 3: reading the file ends a file name at a blank\n"},
        {{"option_line.quoted_text=it's"},
         "kcfg: option_line.quoted_text=it's: ''' at character 3: it would end the option line's quoted text\n"},
        {{"function_keys.f4_guide=a\"b"},
         "kcfg: function_keys.f4_guide=a\"b: '\"' at character 2: reading the file ends the text at a double quote\n"},
        // A value with a blank or a tab at either end, or none, in quotes.
        {{u8"function_keys.f4_command= 検索"},
         u8"kcfg: function_keys.f4_command=\" 検索\": a blank at character 1: reading the file drops a leading blank\n"},
        {{"display.data_format=9 "}, "kcfg: display.data_format=\"9 \": no such choice; the choices are:\n" DATA_FORMATS},
        {{"print.copies="}, "kcfg: print.copies=\"\": not a whole number\n"},
        {{"print.copies=\t0"}, "kcfg: print.copies=\"?0\": out of range: 1 to 99\n"},
        {{"files.help_file_1=a b "},
         "kcfg: files.help_file_1=\"a b \": a blank at character 2: reading the file ends a file name at a blank\n"},
        // Every refused value is told, and the valid ones are not saved either.
        {{"print.copies=2", "print.copies=0", "speech.device=9"},
         "kcfg: print.copies=0: out of range: 1 to 99\n"
         u8"kcfg: speech.device=9: no such choice; the choices are:\n\t0  未使用\n\t1  VSS\n\t2  YLV\n\t3  VSU\n"
         u8"\t4  AOKorFM-T\n\t5  OTJR\n\t6  NTT\n\t7  BRPC\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "KUMO.DEF", read_file(sample));
        std::vector<std::string> arguments;
        for (const std::string& a : c.assignments) arguments.push_back("--set=" + a);
        arguments.push_back(dir.path());
        Outcome set = kcfg(arguments);
        EXPECT_EQ(set.status, 2) << c.err;
        EXPECT_EQ(set.err, c.err);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample)) << c.err;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no file beside it";
    }
}

TEST(Set, TextsAreUtf8InAnyLocaleButShiftJis) {
    TempDir dir;
    EXPECT_EQ(kcfg({"--set", u8"files.help_file_1=ヘルプ.hlp", dir.path()}, "LC_ALL=C").status, 0);
    EXPECT_EQ(kcfg({"--get", "files.help_file_1", dir.path()}, "LC_ALL=C").out, u8"ヘルプ.hlp\n");
    EXPECT_NE(read_file(dir / "KUMO.DEF").find("1     ヘルプ.hlp\r\n"), std::string::npos);
}

// In a Shift-JIS locale the bytes go in and out as they are.
TEST(Set, AShiftJisLocaleTakesAndGivesTheBytesAsTheyAre) {
    TempDir locales;
    std::string make = "localedef -i ja_JP -f SHIFT_JIS " + locales / "ja_JP.SJIS" + " > /dev/null 2>&1";
    if (std::system(make.c_str()) < 0 || !std::filesystem::exists(locales / "ja_JP.SJIS/LC_CTYPE"))
        GTEST_SKIP() << "no Shift-JIS locale: localedef, the ja_JP source or the SHIFT_JIS map is missing";
    const std::string environment = "LOCPATH=" + locales.path() + " LC_ALL=ja_JP.SJIS";
    TempDir dir;
    // The normal literals here are CP932 bytes.
    Outcome set = kcfg({"--set", "files.help_file_1=ヘルプ.hlp", "--set", "display.data_format=かな", dir.path()},
                       environment);
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_NE(read_file(dir / "KUMO.DEF").find("1     ヘルプ.hlp\r\n"), std::string::npos);
    EXPECT_EQ(kcfg({"--get", "files.help_file_1", dir.path()}, environment).out, "ヘルプ.hlp\n");
    EXPECT_EQ(kcfg({"--get", "display.data_format", dir.path()}, environment).out, "1\n");
    EXPECT_NE(kcfg({"--names"}, environment).out.find("display.data_format  データ表示形式\n"), std::string::npos);
}

// Whether a message holds a byte that a terminal acts on: a control byte
// but its line end, or (UTF-8) a C1 control.
bool acts_on_a_terminal(const std::string& message) {
    for (size_t i = 0; i < message.size(); i++) {
        unsigned char c = static_cast<unsigned char>(message[i]);
        // The program's own lines of choices or names begin with a tab.
        if (c == '\t' && i > 0 && message[i - 1] == '\n') continue;
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) < 0xA0) return true;
    }
    return false;
}

// An argument that is echoed in a message (a refused NAME=VALUE, an unknown
// NAME or option) is shown as a path is: no escape sequence, bell or CR of it
// reaches the terminal.
TEST(Set, EchoedArgumentsCarryNoControlsToTheTerminal) {
    TempDir dir;
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"--set", "files.help_file_1=a\x1b]0;x\a\x1b[2Jb"},
         "kcfg: files.help_file_1=a?]0;x??[2Jb: an escape (0x1B) at character 2: no field holds a control character\n"},
        {{"--set", "display.data_format=7\rprint.copies"},
         u8"kcfg: display.data_format=7?print.copies: not a choice; the choices are:\n" DATA_FORMATS},
        {{"--set", "\x1b[8mprint.copies=2"}, "kcfg: no setting is called '?[8mprint.copies' (kcfg --names lists them)\n"},
        {{"--set", "print.copies\x9b" "2J"},
         "kcfg: --set print.copies?2J: the '=' is missing: --set NAME=VALUE, without blanks around the '='\n"
         "Try 'kcfg --help' for more information.\n"},
        {{"--set", "files.help_file_1=a\xc2\x9b" "2Jb"}, ""},
        {{"--get", "print\x07.copies"},
         "kcfg: no setting is called 'print?.copies' (kcfg --names lists them)\nkcfg: did you mean print.copies?\n"},
        {{"--\x1b[2J"}, "kcfg: unknown option '--?[2J'\nTry 'kcfg --help' for more information.\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(dir.path());
        Outcome run = kcfg(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_FALSE(acts_on_a_terminal(run.err)) << run.err;
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "KUMO.DEF"));

    // In a Shift-JIS locale 0x80 to 0x9F are lead bytes of Japanese text,
    // shown as they are; a byte that is no character there is not.
    TempDir locales;
    std::string make = "localedef -i ja_JP -f SHIFT_JIS " + locales / "ja_JP.SJIS" + " > /dev/null 2>&1";
    if (std::system(make.c_str()) < 0 || !std::filesystem::exists(locales / "ja_JP.SJIS/LC_CTYPE"))
        GTEST_SKIP() << "no Shift-JIS locale: localedef, the ja_JP source or the SHIFT_JIS map is missing";
    const std::string environment = "LOCPATH=" + locales.path() + " LC_ALL=ja_JP.SJIS";
    // The normal literals here are CP932 bytes.
    Outcome run = kcfg({"--set", "files.help_file_1=ヘルプ\x1b[2J.hlp", dir.path()}, environment);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "kcfg: files.help_file_1=ヘルプ?[2J.hlp: an escape (0x1B) at character 4: no field holds a control character\n");
    run = kcfg({"--get", "ヘルプ\xff\x81", dir.path()}, environment);
    EXPECT_EQ(run.err, "kcfg: no setting is called 'ヘルプ?" "?' (kcfg --names lists them)\n");
}

// A mistyped name is answered with the names perhaps meant; names are
// taken in any case of their letters.
TEST(Set, NamesInAnyCaseAndSuggestionsForMistypedOnes) {
    TempDir dir;
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {{"--set", "Print.COPIES=3"}, 0, ""},
        {{"--get", "PRINT.copies"}, 0, ""},
        {{"--get", "display.data_fromat"}, 2,
         "kcfg: no setting is called 'display.data_fromat' (kcfg --names lists them)\n"
         "kcfg: did you mean display.data_format?\n"},
        {{"--set", "display.DATA_FROMAT=1"}, 2,
         "kcfg: no setting is called 'display.DATA_FROMAT' (kcfg --names lists them)\n"
         "kcfg: did you mean display.data_format?\n"},
        {{"--get", "help_file"}, 2,
         "kcfg: no setting is called 'help_file' (kcfg --names lists them)\n"
         "kcfg: did you mean one of these?\n\tfiles.help_file_1\n\tfiles.help_file_2\n\tfiles.help_file_3\n"},
        {{"--get", "xyz"}, 2, "kcfg: no setting is called 'xyz' (kcfg --names lists them)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(dir.path());
        Outcome run = kcfg(arguments);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(kcfg({"--get", "print.copies", dir.path()}).out, "3\n");
}

// Characters whose CP932 form reads back as another character are saved in
// that form and shown so from then on, as docs/keys.md and the manual page
// say; one with no CP932 form at all is refused by name.
TEST(Set, CharactersThatComeBackInAnotherFormAndOnesWithNone) {
    // The documents' text with its lines joined.
    std::string keys = read_file(std::string(KCFG_SOURCE_DIR) + "/docs/keys.md");
    std::string manual = read_file(std::string(KCFG_SOURCE_DIR) + "/man/kcfg.1");
    std::replace(keys.begin(), keys.end(), '\n', ' ');
    std::replace(manual.begin(), manual.end(), '\n', ' ');
    const struct {
        const char* given;
        const char* back;
    } cases[] = {
        {u8"〜", u8"～"}, {u8"¥", "\\"}, {u8"‾", "~"}, {u8"−", u8"－"}, {u8"‖", u8"∥"},
        {u8"—", u8"―"}, {u8"¢", u8"￠"}, {u8"£", u8"￡"}, {u8"¬", u8"￢"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        TempDir dir;
        Outcome set = kcfg({"--set", std::string("function_keys.f4_command=a") + c.given + "b", dir.path()});
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(kcfg({"--get", "function_keys.f4_command", dir.path()}).out, std::string("a") + c.back + "b\n");
        const std::string told = std::string(c.given) + " as ";
        EXPECT_NE(keys.find(told), std::string::npos) << "docs/keys.md";
        EXPECT_NE(manual.find(told), std::string::npos) << "man/kcfg.1";
    }
    for (const char* none : {u8"¦", u8"한", u8"😀"}) {
        TempDir dir;
        Outcome set = kcfg({"--set", std::string("function_keys.f4_command=") + none, dir.path()});
        EXPECT_EQ(set.status, 2);
        EXPECT_EQ(set.err, std::string("kcfg: function_keys.f4_command=") + none + ": '" + none +
                               "' has no Shift-JIS (CP932) form\n");
    }
}


TEST(Set, ASaveThatFailsIsStatus1AndLeavesTheFile) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(sample));
    chmod((dir / "KUMO.DEF").c_str(), 0644);
    chmod(dir.path().c_str(), 0555);  // no new file may be made in it
    // A change (the sample has 2 copies): a value already so writes nothing.
    EXPECT_EQ(kcfg_as_nobody({"--set", "print.copies=3", dir.path()}), 1);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample));
}

// ---- the whole file: --list, then --set of every line ----

// Applies every line of the listing with --set to a directory without a
// settings file; that gives what saving the listed file from the form gives.
void expect_listing_rebuilds(const std::string& file, const std::string& what) {
    TempDir from, to;
    write_file(from / "KUMO.DEF", file);
    Outcome list = kcfg({"--list", from.path()});
    ASSERT_EQ(list.status, 0) << what;
    EXPECT_EQ(list.err, "") << what;
    std::vector<std::string> arguments;
    // Every line but the header.
    for (const std::string& line : lines_of(list.out))
        if (line[0] != '#') arguments.push_back("--set=" + line);
    arguments.push_back(to.path());
    Outcome set = kcfg(arguments);
    expect_set_or_refused(file, set.status, set.err, "kcfg: ", what);
    if (set.status == 0) EXPECT_EQ(read_file(to / "KUMO.DEF"), written_by_form(file)) << what;
    else EXPECT_FALSE(std::filesystem::exists(to / "KUMO.DEF")) << what;
}

TEST(WholeFile, TheListingRebuildsTheSamples) {
    expect_listing_rebuilds(read_file(rich), "rich sample");
    expect_listing_rebuilds(read_file(sample), "bundled sample");
    expect_listing_rebuilds("", "no settings");
}

// Random settings files: every section with values in and out of range,
// texts of single- and double-byte characters cut or not, junk lines, in
// sections of their own.  The tab line holds what its field takes: other
// characters are refused by --set (see below).
class RandomFile {
public:
    // Hand-edited: texts also hold bytes that UTF-8 cannot carry exactly,
    // and the tab line letters.
    explicit RandomFile(unsigned start, bool hand_edited = false) : rng_(start), hand_edited_(hand_edited) {}

    std::string make() {
        std::string file;
        for (int n = pick(0, 2); n > 0; n--) file += end(junk());
        for (int blocks = pick(2, 10); blocks > 0; blocks--) {
            static const char* const markers[] = {"*0  Option", "*1", "*2  Tab", "*3", "*4", "*5", "*7 unknown", "*"};
            int section = pick(0, 7);
            file += end(markers[section]);
            for (int n = pick(0, 6); n > 0; n--) file += end(section_line(section));
        }
        return file;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    std::string end(const std::string& line) { return line + (pick(0, 9) == 0 ? "\n" : "\r\n"); }

    // Whole CP932 characters that convert to UTF-8 and back to the same bytes.
    std::string text(int max_bytes, bool blanks) {
        static const char* const doubles[] = {"検", "索", "ヘ", "ル", "プ", "点", "字", "か", "な", "表"};
        std::string t;
        while (static_cast<int>(t.size()) < max_bytes) {
            int kind = pick(0, 9);
            if (kind < 5) t += static_cast<char>(pick('0', 'z'));
            else if (kind < 7) t += doubles[pick(0, 9)];
            else if (kind < 8) t += static_cast<char>(pick(0xA1, 0xDF));
            else if (hand_edited_ && kind < 9) t += no_round_trip[pick(0, 3)];
            else if (blanks) t += ' ';
        }
        return t;
    }
    // NEC row 13 and an NEC-selected IBM character, which come back as other
    // bytes; a byte with no character; a lead byte whose trail is a letter.
    static constexpr const char* no_round_trip[] = {"\x87\x90", "\xED\x40", "\x80", "\x81"};

    std::string junk() {
        switch (pick(0, 3)) {
        case 0: return "";
        case 1: return std::string(pick(1, 4), ' ');
        case 2: return ";; " + text(pick(0, 20), true);
        default: return text(pick(0, 30), true);
        }
    }
    std::string option_line() {
        static const char letters[] = "ABCDEFGIJKLNOPQRSTVWXYZ!#%(,.:=@[]{_0123456789 jq\xB1\xB3\xB7\xC0\xC1\xCA";
        std::string option = "/";
        for (int n = pick(0, 30); n > 0; n--) option += letters[pick(0, sizeof letters - 2)];
        // The quoted text in ASCII, so that a cut at 64 bytes never halves a
        // character; tabs in it are kept as they are.
        if (pick(0, 2) == 0) {
            std::string quoted;
            for (int n = pick(0, 70); n > 0; n--) quoted += static_cast<char>(pick(0x20, 0x7E));
            for (char& c : quoted)
                if (c == '\'') c = '\t';
            option += "'" + quoted + "'";
        }
        return option;
    }
    std::string section_line(int section) {
        char buffer[64];
        if (pick(0, 5) == 0 && section != 2) return junk();
        switch (section) {
        case 0: return option_line();
        case 1:
            std::snprintf(buffer, sizeof buffer, "%d  %d%d : colour", pick(0, 9), pick(0, 5), pick(0, 9));
            return buffer;
        case 2: {
            static const char numeric[] = "0123456789 .+-";
            std::string tabs(pick(0, 6), ' ');
            if (hand_edited_) return tabs + text(pick(0, 45), true);
            for (int n = pick(0, 45); n > 0; n--) tabs += numeric[pick(0, sizeof numeric - 2)];
            return tabs;
        }
        case 3: std::snprintf(buffer, sizeof buffer, "%d  %d : print", pick(0, 10), pick(-5, 120)); return buffer;
        case 4:
            return (pick(0, 1) ? "F" : "f") + std::to_string(pick(3, 6)) + "   \"" + text(pick(0, 8), true) + "\"   " +
                   text(pick(0, 45), true);
        case 5: return std::to_string(pick(0, 4)) + "     " + text(pick(0, 45), pick(0, 1) == 0);
        default: return junk();
        }
    }

    std::mt19937 rng_;
    bool hand_edited_;
};

TEST(WholeFile, TheListingRebuildsRandomFiles) {
    for (unsigned start = 1; start <= 40; start++) {
        std::string file = RandomFile(start).make();
        expect_listing_rebuilds(file, "random file " + std::to_string(start));
        if (HasFailure()) break;
    }
}

// The listing of any file, applied with --load to another machine's file
// (which holds settings of its own), makes it the file that saving the
// listed one from the form writes.
void expect_load_rebuilds(const std::string& file, const std::string& what) {
    TempDir from, to;
    write_file(from / "KUMO.DEF", file);
    write_file(to / "KUMO.DEF", read_file(sample));
    const std::string command = "LC_ALL=C.UTF-8 " + quote(KCFG_BINARY) + " --list " + quote(from.path()) + " | " +
                                "LC_ALL=C.UTF-8 " + quote(KCFG_BINARY) + " --load - " + quote(to.path()) + " 2> " +
                                quote(to / "err");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << what;
    expect_set_or_refused(file, WEXITSTATUS(status), read_file(to / "err"), ": ", what);
    EXPECT_EQ(read_file(to / "KUMO.DEF"), WEXITSTATUS(status) == 0 ? written_by_form(file) : read_file(sample)) << what;
}

TEST(Load, AListingRebuildsTheSamplesAndRandomFiles) {
    expect_load_rebuilds(read_file(rich), "rich sample");
    expect_load_rebuilds(read_file(sample), "bundled sample");
    expect_load_rebuilds("", "no settings");
    for (unsigned start = 1; start <= 60; start++) {
        expect_load_rebuilds(RandomFile(start, true).make(), "hand-edited random file " + std::to_string(start));
        if (HasFailure()) break;
    }
}

// --list writes a value that UTF-8 cannot carry exactly as its CP932 bytes.
TEST(Load, ValuesWithoutAUtf8FormAreListedInHex) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", "*5\r\n1 \x87\x90\xED\x40.hlp\r\n2 help\x80.hlp\r\n3 ok.hlp\r\n");
    Outcome list = kcfg({"--list", dir.path()});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.err, "");
    EXPECT_NE(list.out.find("\nfiles.help_file_1:cp932=8790ED402E686C70\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\nfiles.help_file_2:cp932=68656C70802E686C70\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\nfiles.help_file_3=ok.hlp\n"), std::string::npos) << list.out;
}

// Runs kcfg --load - with `listing` on standard input.
Outcome load(const std::string& listing, const std::vector<std::string>& more, const std::string& dir) {
    TempDir scratch;
    write_file(scratch / "listing", listing);
    std::string command = "LC_ALL=C.UTF-8 " + quote(KCFG_BINARY) + " --load -";
    for (const std::string& a : more) command += " " + quote(a);
    command += " " + quote(dir) + " < " + scratch / "listing" + " > " + scratch / "out" + " 2> " + scratch / "err";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(scratch / "out"), read_file(scratch / "err")};
}

// The listing of `count` lines without '=' and what is told of it: the
// first 20 lines, then how many more.
std::pair<std::string, std::string> lines_without_equals(int count) {
    std::string listing, told;
    for (int line = 1; line <= count; line++) {
        listing += "x\n";
        if (line <= 20) told += ":" + std::to_string(line) + ": not NAME=VALUE: the line has no '='\n";
    }
    if (count == 21) told += ": and 1 more problem\n";
    if (count > 21) told += ": and " + std::to_string(count - 20) + " more problems\n";
    return {listing, told};
}

TEST(Load, ListingFiles) {
    const auto [twenty, twenty_told] = lines_without_equals(20);
    const auto [one_more, one_more_told] = lines_without_equals(21);
    const auto [many, many_told] = lines_without_equals(300);
    const struct {
        const char* what;
        std::string listing;
        int status;
        std::string err;  // "kcfg: (standard input)" stands before each line that begins with ':'
        std::vector<std::pair<const char*, const char*>> values;  // --get afterwards
    } cases[] = {
        {"comments, blank lines and CR LF", "# from machine 1\r\n\r\n  \t\r\nprint.copies=3\r\n#x=1\r\n", 0, "",
         {{"print.copies", "3\n"}}},
        {"a byte-order mark", "\xEF\xBB\xBFprint.copies=4\n", 0, "", {{"print.copies", "4\n"}}},
        {"blanks in the value are kept", "function_keys.f4_guide= a b\nfunction_keys.f4_command=x  y\n", 0, "",
         {{"function_keys.f4_guide", " a b\n"}, {"function_keys.f4_command", "x  y\n"}}},
        {"names in any case", "Print.COPIES=5\n", 0, "", {{"print.copies", "5\n"}}},
        {"what the form refuses but a file holds", "display.tab_positions=every 8\n", 0, "",
         {{"display.tab_positions", "every 8\n"}}},
        {"bytes with no round trip", "files.help_file_1:cp932=8790ED40\n", 0, "", {}},
        {"an unknown name", "print.copies=2\nprint.copie=3\n", 2,
         ":2: no setting is called 'print.copie' (kcfg --names lists them)\nkcfg: did you mean print.copies?\n", {}},
        {"a name twice", "print.copies=2\nprint.copies=3\n", 2, ":2: print.copies is given twice, first on line 1\n", {}},
        {"a line without '='", "print.copies 2\n", 2, ":1: not NAME=VALUE: the line has no '='\n", {}},
        {"an empty listing", "", 2, ": no settings in it (did the --list that made it fail?)\n", {}},
        {"comments only", "# nothing\n\n", 2, ": no settings in it (did the --list that made it fail?)\n", {}},
        {"odd hex", "files.help_file_1:cp932=878\n", 2, ":1: an odd number of hex digits after :cp932=\n", {}},
        {"20 problems, each told", twenty, 2, twenty_told, {}},
        {"21 problems", one_more, 2, one_more_told, {}},
        {"300 problems", many, 2, many_told, {}},
        {"unknown names count as problems", many + "print.copie=3\n", 2,
         many_told.substr(0, many_told.rfind(':')) + ": and 281 more problems\n", {}},
        {"no such choice", "print.copies=2\ndisplay.data_format=9\n", 2,
         u8":2: display.data_format: no such choice; the choices are:\n" DATA_FORMATS, {}},
        {"a text too long for its field", "display.tab_positions=" + std::string(41, '8') + "\n", 2,
         ":1: display.tab_positions: longer than the field's 40 bytes (a Japanese character takes 2)\n", {}},
        {"a control byte", "function_keys.f4_command=a\x1B[2Jb\n", 2,
         ":1: function_keys.f4_command: an escape (0x1B) at character 2: no field holds a control character\n", {}},
        {"a file name the file cannot give back", "files.help_file_1=a b\n", 2,
         ":1: files.help_file_1: a blank at character 2: reading the file ends a file name at a blank; nor does a "
         "settings file give it back\n",
         {}},
        {"blanks and tabs around a number and a choice", "print.copies= 3\t\r\ndisplay.data_format=\t1 \n", 0, "",
         {{"print.copies", "3\n"}, {"display.data_format", "1\n"}}},
        // Told once, with the way back to a listing.
        {"a spreadsheet's CSV file", "print.copies=3,\r\nfiles.help_file_1=a.hlp,\r\ndisplay.data_format=1,,\r\n", 2,
         ": a CSV file, not a listing: every line ends in a comma; save it as text, or pass it through "
         "sed 's/,*\\r\\?$//' first\n",
         {}},
        {"a comma at the end of one line only", "print.copies=3\nfunction_keys.f4_command=a,\n", 0, "",
         {{"function_keys.f4_command", "a,\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir / "KUMO.DEF", read_file(sample));
        Outcome o = load(c.listing, {}, dir.path());
        EXPECT_EQ(o.status, c.status);
        std::string err;
        for (const std::string& line : lines_of(c.err))
            err += (line[0] == ':' ? "kcfg: (standard input)" : "") + line + "\n";
        EXPECT_EQ(o.err, err);
        if (c.status != 0) {
            EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample));
        }
        for (const auto& [name, value] : c.values) EXPECT_EQ(kcfg({"--get", name, dir.path()}).out, value) << name;
    }
}

// A listing that a spreadsheet opened and saved as CSV, a comma after every
// value: one line tells what it is and how to make it a listing again,
// instead of one for every value, and that way back gives the listing.
TEST(Load, ASpreadsheetsCsvFileIsToldOnceWithTheWayBack) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(rich));
    const std::string listing = kcfg({"--list", dir.path()}).out;
    std::string csv;
    for (const std::string& line : lines_of(listing)) csv += line + ",\r\n";
    write_file(dir / "my settings.csv", csv);
    TempDir other;
    Outcome o = kcfg({"--load", dir / "my settings.csv", other.path()});
    EXPECT_EQ(o.status, 2);
    const std::string way_back = "sed 's/,*\\r\\?$//' '" + dir / "my settings.csv" + "' > listing.txt";
    EXPECT_EQ(o.err, "kcfg: " + dir / "my settings.csv" +
                         ": a CSV file, not a listing: every line ends in a comma; save it as text, or take the commas "
                         "off: " + way_back + "\n");
    EXPECT_FALSE(std::filesystem::exists(other / "KUMO.DEF"));
    ASSERT_EQ(std::system(("cd " + quote(other.path()) + " && " + way_back).c_str()), 0);
    EXPECT_EQ(read_file(other / "listing.txt"), listing);
}

// A hand-made file can hold what no file kcfg writes gives back: "ﾊJ" is
// Canon without B.Note control, eight "V"s and a speed a speed without a
// speech device.  Its listing, loaded anywhere (here onto the file itself),
// is refused line by line, and nothing is written.
TEST(Load, AListingOfValuesTheFileCannotKeepIsRefused) {
    const std::string file = "*0\r\n/\xCAJVVVVVVVV5(9\r\n";
    TempDir dir;
    write_file(dir / "KUMO.DEF", file);
    const std::vector<std::string> listed = lines_of(kcfg({"--list", dir.path()}).out);
    auto line_of = [&](const std::string& listing_line) {
        auto at = std::find(listed.begin(), listed.end(), listing_line);
        EXPECT_NE(at, listed.end()) << listing_line;
        return std::to_string(at - listed.begin() + 1);
    };
    const std::string command = "LC_ALL=C.UTF-8 " + quote(KCFG_BINARY) + " --list " + quote(dir.path()) + " | " +
                                "LC_ALL=C.UTF-8 " + quote(KCFG_BINARY) + " --load - " + quote(dir.path()) + " 2> " +
                                quote(dir / "err");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(read_file(dir / "err"),
              "kcfg: (standard input):" + line_of("print.pin_direct_display=2") +
                  ": print.pin_direct_display: the file cannot keep it with print.pin_display=4 (it would read back "
                  "1); with print.pin_display=5 it is kept\n"
                  "kcfg: (standard input):" + line_of("speech.speed=4") +
                  ": speech.speed: the file cannot keep it with speech.device=0 (it would read back 2); with "
                  "speech.device=1 it is kept\n");
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), file);
}

// Input that goes on for ever, or is far more than any listing, is read no
// further than a listing may be: the first 20 problems, how many more, and
// why the reading stopped; nothing is written, status 2.  A run that did
// not stop would be killed at the deadline (status 137) rather than hold
// the suite up.
TEST(Load, InputThatNeverEndsStopsAtTheLimitsOfAListing) {
    TempDir dir, scratch;
    std::filesystem::create_directory(scratch / "rich");
    write_file(scratch / "rich/KUMO.DEF", read_file(rich));
    // The rich sample's listing, then comments and blanks up to 1 MiB.
    std::string full = kcfg({"--list", scratch / "rich"}).out;
    const std::string comment = "# " + std::string(1020, 'c') + "\n";
    while (full.size() + comment.size() <= size_t{1} << 20) full += comment;
    full += std::string((size_t{1} << 20) - full.size() - 1, ' ') + "\n";
    write_file(scratch / "full", full);
    write_file(scratch / "over", full + "\n");
    const long full_lines = static_cast<long>(std::count(full.begin(), full.end(), '\n'));
    auto run = [&](const std::string& before, const std::string& listing) {
        write_file(dir / "KUMO.DEF", read_file(sample));
        const std::string command = before + "LC_ALL=C.UTF-8 timeout -s KILL 60 " + quote(KCFG_BINARY) + " --load " +
                                    listing + " " + quote(dir.path()) + " > /dev/null 2> " + quote(scratch / "err");
        const int status = std::system(command.c_str());
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", read_file(scratch / "err")};
    };
    const std::string input = "kcfg: (standard input)";
    std::string yes_told;
    for (int line = 1; line <= 20; line++)
        yes_told += input + ":" + std::to_string(line) + ": not NAME=VALUE: the line has no '='\n";
    // 524,288 lines of "y" fill 1 MiB; the first byte past it is line 524,289's.
    yes_told += input + ": and 524268 more problems\n" + input +
                ":524289: more than 1 MiB, which no listing comes near: reading stops here\n";
    const struct {
        const char* what;
        std::string before, listing;
        int status;
        std::string err;
    } cases[] = {
        {"yes", "yes | ", "-", 2, yes_told},
        {"/dev/zero", "", "/dev/zero", 2,
         "kcfg: /dev/zero:1: a line longer than 4096 bytes, which no listing holds: reading stops here\n"},
        {"1 MiB of valid lines", "", quote(scratch / "full"), 0, ""},
        {"1 MiB and 1 byte of valid lines", "", "- < " + quote(scratch / "over"), 2,
         input + ":" + std::to_string(full_lines + 1) +
             ": more than 1 MiB, which no listing comes near: reading stops here\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = run(c.before, c.listing);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), c.status == 0 ? written_by_form(read_file(rich)) : read_file(sample));
    }
}

TEST(Load, SetsAfterTheListingAndAFileOfItsOwn) {
    TempDir dir, listings;
    write_file(listings / "s.txt", "print.copies=2\nprint.page_lines=60\n");
    Outcome o = kcfg({"--set", "print.copies=4", "--load", listings / "s.txt", dir.path()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(kcfg({"--get", "print.copies", dir.path()}).out, "4\n");
    EXPECT_EQ(kcfg({"--get", "print.page_lines", dir.path()}).out, "60\n");
    Outcome missing = kcfg({"--load", listings / "none.txt", dir.path()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "kcfg: cannot read " + listings / "none.txt" + ": No such file or directory\n");
    // The copy of the README and docs/commands.md: a failed listing stops the second step.
    const std::string copy = "(cd " + quote(listings.path()) + " && " + quote(KCFG_BINARY) +
                             " --list /nonexistent/a > s && " + quote(KCFG_BINARY) + " --load s " + quote(dir.path()) +
                             ") 2> /dev/null";
    EXPECT_NE(std::system(copy.c_str()), 0);
    // And so does a pipe without pipefail: the empty listing is refused.
    const std::string pipe = "(" + quote(KCFG_BINARY) + " --list /nonexistent/a | " + quote(KCFG_BINARY) +
                             " --load - " + quote(dir.path()) + ") 2> /dev/null";
    EXPECT_NE(std::system(pipe.c_str()), 0);
}

// The block of code of a document (docs/commands.md unless told) that begins
// with `first`: its indented lines, up to the first line that is not.
std::string commands_block(const std::string& first, const std::string& document = "docs/commands.md") {
    const std::string doc = read_file(std::string(KCFG_SOURCE_DIR) + "/" + document);
    size_t at = doc.find("\n    " + first + "\n");
    if (at == std::string::npos) return "";
    std::string block;
    for (const std::string& line : lines_of(doc.substr(at + 1))) {
        if (line.compare(0, 4, "    ") != 0) break;
        block += line.substr(4) + "\n";
    }
    return block;
}

// The recipes for copying of docs/commands.md, run as written: kcfg from PATH, ~ a
// home of the test's own, /mnt/old/kumo an old machine's directory, and ssh
// a stand-in that runs the command in the home of each host.  The README's
// cheat sheet carries the first, word for word.
TEST(Load, TheRecipesOfTheDocumentsCopyAndFailLoudly) {
    const char* const copy = "kcfg --list /mnt/old/kumo > settings.txt && kcfg --load settings.txt ~/kumo";
    EXPECT_EQ(commands_block(copy, "README.md"), commands_block(copy));
    const struct {
        const char* first;
        bool to_hosts;
    } recipes[] = {
        {copy, false},
        {"set -o pipefail", false},
        {"kcfg --list ~/kumo > settings.txt || exit 1", true},
    };
    const std::string bin = std::filesystem::path(KCFG_BINARY).parent_path().string();
    for (const auto& r : recipes) {
        SCOPED_TRACE(r.first);
        std::string block = commands_block(r.first);
        ASSERT_NE(block, "");
        for (bool old_there : {true, false}) {
            TempDir home;
            const std::string old = old_there ? home / "old" : home / "none";
            std::filesystem::create_directory(home / "old");
            write_file(home / "old/KUMO.DEF", read_file(rich));
            std::filesystem::create_directory(home / "kumo");
            write_file(home / "kumo/KUMO.DEF", r.to_hosts ? read_file(rich) : read_file(sample));
            for (const char* host : {"kumo1", "kumo2", "kumo3"}) {
                std::filesystem::create_directories(home / (std::string(host) + "/kumo"));
                write_file(home / (std::string(host) + "/kumo/KUMO.DEF"), read_file(sample));
            }
            std::string script = block;
            for (size_t at; (at = script.find("/mnt/old/kumo")) != std::string::npos;) script.replace(at, 13, old);
            // This machine's directory gone: its listing fails.
            if (r.to_hosts && !old_there) script = "rm -r " + quote(home / "kumo") + "\n" + script;
            script = "ssh() { h=$1; shift; (cd \"$HOME/$h\" && \"$@\"); }\ncd " + quote(home.path()) + "\n" + script;
            const std::string command = "HOME=" + quote(home.path()) + " PATH=" + quote(bin) +
                                        ":/usr/bin:/bin LC_ALL=C.UTF-8 bash -c " + quote(script) + " 2> /dev/null";
            const int status = std::system(command.c_str());
            const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (r.to_hosts) {
                // A listing that cannot be made stops the loop before any host.
                EXPECT_EQ(succeeded, old_there) << block;
                for (const char* host : {"kumo1", "kumo2", "kumo3"})
                    EXPECT_EQ(read_file(home / (std::string(host) + "/kumo/KUMO.DEF")),
                              old_there ? written_by_form(read_file(rich)) : read_file(sample))
                        << host;
                continue;
            }
            EXPECT_EQ(succeeded, old_there) << block;
            EXPECT_EQ(read_file(home / "kumo/KUMO.DEF"), old_there ? written_by_form(read_file(rich)) : read_file(sample));
        }
    }
}

// A file that already holds every value given is not written: the same
// inode, bytes and times; --unchanged-status tells that case by status 3.
TEST(Load, NothingChangedNothingWritten) {
    TempDir dir, listings;
    write_file(dir / "KUMO.DEF", written_by_form(read_file(rich)));
    write_file(listings / "all.txt", kcfg({"--list", dir.path()}).out);
    write_file(listings / "copies.txt", "print.copies=1\n");
    struct stat before;
    ASSERT_EQ(stat((dir / "KUMO.DEF").c_str(), &before), 0);
    const std::string bytes = read_file(dir / "KUMO.DEF");
    const struct {
        std::vector<std::string> arguments;
        int status;
    } unchanged[] = {
        {{"--set", "print.copies=1"}, 0},
        {{"--set", "print.copies=1", "--unchanged-status"}, 3},
        {{"--load", listings / "all.txt"}, 0},
        {{"--load", listings / "all.txt", "--unchanged-status"}, 3},
        {{"--load", listings / "copies.txt", "--set", "display.data_format=2", "--unchanged-status"}, 3},
    };
    for (const auto& c : unchanged) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(dir.path());
        Outcome o = kcfg(arguments);
        EXPECT_EQ(o.status, c.status) << ::testing::PrintToString(c.arguments) << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "");
        struct stat after;
        ASSERT_EQ(stat((dir / "KUMO.DEF").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
        EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), bytes);
    }
    // A change is written, and is status 0 with the option too.
    Outcome changed = kcfg({"--set", "print.copies=2", "--unchanged-status", dir.path()});
    EXPECT_EQ(changed.status, 0) << changed.err;
    EXPECT_NE(read_file(dir / "KUMO.DEF"), bytes);
    // A file that reading would write back otherwise is a change.
    TempDir raw;
    write_file(raw / "KUMO.DEF", read_file(rich));
    EXPECT_EQ(kcfg({"--set", "print.copies=1", "--unchanged-status", raw.path()}).status, 0);
    EXPECT_EQ(read_file(raw / "KUMO.DEF"), written_by_form(read_file(rich)));
    // A missing file is made, even of the defaults.
    TempDir none;
    EXPECT_EQ(kcfg({"--load", listings / "copies.txt", "--unchanged-status", none.path()}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(none / "KUMO.DEF"));
}

// What the reader takes but the form's field does not (letters in the tab
// positions) lists as it stands, and --set refuses it by name.
TEST(WholeFile, AValueTheFieldDoesNotTakeIsRefusedByName) {
    TempDir from, to;
    write_file(from / "KUMO.DEF", "*2\r\nevery 8\r\n");
    Outcome get = kcfg({"--get", "display.tab_positions", from.path()});
    EXPECT_EQ(get.out, "every 8\n");
    Outcome set = kcfg({"--set=display.tab_positions=every 8", to.path()});
    EXPECT_EQ(set.status, 2);
    EXPECT_EQ(set.err,
              "kcfg: display.tab_positions=every 8: 'e' at character 1: the field takes only digits, blanks and . + -\n");
}

// ---- --reset, --list --changed and --dry-run ----

// The value --get gives in `dir`, without its line end.
std::string got(const std::string& name, const std::string& dir) {
    std::string value = kcfg({"--get", name, dir}).out;
    if (!value.empty()) value.pop_back();
    return value;
}

// --reset NAME and --reset-all give the values --get gives without a file;
// the resets come before a listing and the --set's, and the file is saved
// once; a name is required, and a mistyped one is refused with the names
// perhaps meant.
TEST(Reset, SettingsGoBackToTheirDefaults) {
    TempDir none, listings;
    write_file(listings / "format.txt", "display.data_format=2\n");
    const std::string copies = got("print.copies", none.path());
    const std::string format = got("display.data_format", none.path());
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* copies;  // null: the default
        const char* format;  // null: the default; "sample": as the sample has it
        const char* message;
    } cases[] = {
        {{"--reset", "print.copies"}, 0, nullptr, "sample", ""},
        {{"--reset", "Print.Copies", "--reset=display.data_format"}, 0, nullptr, nullptr, ""},
        {{"--reset-all"}, 0, nullptr, nullptr, ""},
        {{"--reset", "print.copies", "--set", "print.copies=3"}, 0, "3", "sample", ""},
        {{"--set", "print.copies=3", "--reset-all"}, 0, "3", nullptr, ""},
        {{"--reset-all", "--load", listings / "format.txt"}, 0, nullptr, "2", ""},
        {{"--reset", "print.copie"}, 2, "sample", "sample", "kcfg: did you mean print.copies?\n"},
        {{"--reset", "print.copies", "--list"}, 2, "sample", "sample", "cannot be given together"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "KUMO.DEF", read_file(sample));
        const std::string sample_copies = got("print.copies", dir.path());
        const std::string sample_format = got("display.data_format", dir.path());
        ASSERT_NE(sample_copies, copies);
        ASSERT_NE(sample_format, format);
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(dir.path());
        const std::string shown = ::testing::PrintToString(c.arguments);
        Outcome o = kcfg(arguments);
        EXPECT_EQ(o.status, c.status) << shown << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << shown << o.err;
        auto expected = [](const char* value, const std::string& in_sample, const std::string& by_default) {
            return !value ? by_default : std::string(value) == "sample" ? in_sample : value;
        };
        EXPECT_EQ(got("print.copies", dir.path()), expected(c.copies, sample_copies, copies)) << shown;
        EXPECT_EQ(got("display.data_format", dir.path()), expected(c.format, sample_format, format)) << shown;
        if (c.status != 0) {
            EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample)) << shown;
        }
    }
    // Every setting: the listing of a file reset whole is that of none.
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(sample));
    ASSERT_EQ(kcfg({"--reset-all", dir.path()}).status, 0);
    EXPECT_EQ(kcfg({"--list", dir.path()}).out, kcfg({"--list", none.path()}).out);
    // Nothing to change: status 3 with --unchanged-status, the file untouched.
    const std::string bytes = read_file(dir / "KUMO.DEF");
    EXPECT_EQ(kcfg({"--reset", "print.copies", "--unchanged-status", dir.path()}).status, 3);
    EXPECT_EQ(kcfg({"--reset-all", "--unchanged-status", dir.path()}).status, 3);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), bytes);
}

// --list --changed gives only what differs from the defaults, in the order
// of --list; --reset-all --load of it gives the file back, and the same
// listing loaded into another file keeps that file's other values.
TEST(ListChanged, OnlyWhatDiffersAndTheWayBack) {
    TempDir dir, copy, none, listings;
    write_file(dir / "KUMO.DEF", read_file(sample));
    Outcome changed = kcfg({"--list", "--changed", dir.path()});
    ASSERT_EQ(changed.status, 0) << changed.err;
    const std::vector<std::string> lines = lines_of(changed.out);
    ASSERT_GE(lines.size(), 2u);
    // The listing's header, then the line that says what it holds.
    EXPECT_EQ(lines[0].rfind("# kcfg ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "# only the settings that differ from the defaults");
    std::vector<std::string> expected;
    const std::vector<std::string> listed = lines_of(kcfg({"--list", dir.path()}).out);
    const std::vector<std::string> defaults = lines_of(kcfg({"--list", none.path()}).out);
    ASSERT_EQ(listed.size(), defaults.size());
    for (size_t i = 0; i < listed.size(); i++)
        if (listed[i] != defaults[i]) expected.push_back(listed[i]);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
    // Of the defaults, only the header and the line that says so.
    EXPECT_EQ(kcfg({"--list", "--changed", none.path()}).out, lines[0] + "\n" + lines[1] + "\n");

    write_file(listings / "changed.txt", changed.out);
    write_file(copy / "KUMO.DEF", read_file(sample));
    ASSERT_EQ(kcfg({"--set", "print.copies=7", copy.path()}).status, 0);
    EXPECT_EQ(kcfg({"--reset-all", "--load", listings / "changed.txt", copy.path()}).status, 0);
    EXPECT_EQ(kcfg({"--list", copy.path()}).out, kcfg({"--list", dir.path()}).out);
    // Without --reset-all only the lines given are applied.
    ASSERT_EQ(changed.out.find("speech.speed="), std::string::npos);
    ASSERT_EQ(kcfg({"--set", "speech.speed=4", copy.path()}).status, 0);
    EXPECT_EQ(kcfg({"--load", listings / "changed.txt", copy.path()}).status, 0);
    EXPECT_EQ(got("speech.speed", copy.path()), "4");

    EXPECT_EQ(kcfg({"--changed", dir.path()}).err,
              "kcfg: --changed goes only with --list\nTry 'kcfg --help' for more information.\n");
}

// --dry-run reads and checks as the command would, prints what would
// change, given or dependent, and leaves the file as it was, its lock too.
TEST(DryRun, WhatWouldChangeAndNothingWritten) {
    TempDir listings;
    write_file(listings / "copies.txt", "print.copies=4\n");
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--set", "print.copies=3"}, 0, "print.copies: 2 -> 3\n", ""},
        {{"--set", "print.copies=2"}, 0, "", ""},
        {{"--set", "print.copies=2", "--unchanged-status"}, 3, "", ""},
        {{"--set", "print.copies=3", "--unchanged-status"}, 0, "print.copies: 2 -> 3\n", ""},
        {{"--load", listings / "copies.txt", "--set", "display.data_format=0"},
         0,
         "display.data_format: 1 -> 0\nprint.copies: 2 -> 4\n",
         ""},
        {{"--reset", "print.copies"}, 0, "print.copies: 2 -> 1\n", ""},
        // A text as --list gives it, in double quotes when a blank or
        // nothing would not be seen.
        {{"--set", u8"function_keys.f4_guide= ab"}, 0, u8"function_keys.f4_guide: 辞書 -> \" ab\"\n", ""},
        {{"--set", "function_keys.f4_guide="}, 0, u8"function_keys.f4_guide: 辞書 -> \"\"\n", ""},
        // The same refusals.
        {{"--set", "print.copies=x"}, 2, "", "kcfg: print.copies=x: not a whole number\n"},
        {{"--reset", "print.copie"}, 2, "", "did you mean print.copies?"},
        {{"--dry-run"}, 2, "", "kcfg: --dry-run goes only with --set, --load or --reset\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "KUMO.DEF", read_file(sample));
        struct stat before, after;
        ASSERT_EQ(stat((dir / "KUMO.DEF").c_str(), &before), 0);
        std::vector<std::string> arguments = {"--dry-run"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back(dir.path());
        const std::string shown = ::testing::PrintToString(c.arguments);
        Outcome o = kcfg(arguments);
        EXPECT_EQ(o.status, c.status) << shown << o.err;
        EXPECT_EQ(o.out, c.out) << shown;
        EXPECT_NE(o.err.find(c.err), std::string::npos) << shown << o.err;
        if (!*c.err) {
            EXPECT_EQ(o.err, "") << shown;
        }
        ASSERT_EQ(stat((dir / "KUMO.DEF").c_str(), &after), 0);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << shown;
        EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec) << shown;
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample)) << shown;
    }
    // A setting not given that would read back otherwise.
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(sample));
    ASSERT_EQ(kcfg({"--set", "speech.speed=4", dir.path()}).status, 0);
    Outcome o = kcfg({"--dry-run", "--set", "speech.device=0", dir.path()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "speech.device: 2 -> 0\nspeech.speed: 4 -> 2\n");
}

// What a save could not do is told as it would fail, status 1, and no lock
// is waited for.
TEST(DryRun, ASaveThatWouldFailAndALockHeld) {
    TempDir dir, none;
    write_file(dir / "KUMO.DEF", read_file(sample));
    chmod((dir / "KUMO.DEF").c_str(), 0444);
    Outcome o = kcfg({"--dry-run", "--set", "print.copies=3", dir.path()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "print.copies: 2 -> 3\n");
    EXPECT_EQ(o.err.rfind("kcfg: would fail: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find("read-only"), std::string::npos) << o.err;
    // A file that holds every value already is not written: nothing fails.
    EXPECT_EQ(kcfg({"--dry-run", "--set", "print.copies=2", dir.path()}).status, 0);
    // A new file in a directory that ordinary users may not write.
    chmod(none.path().c_str(), 0755);
    EXPECT_EQ(kcfg_as_nobody({"--dry-run", "--set", "print.copies=3", none.path()}), 1);
    EXPECT_FALSE(std::filesystem::exists(none / "KUMO.DEF"));

    chmod((dir / "KUMO.DEF").c_str(), 0644);
    LockHolder other(dir / "KUMO.DEF", 60000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kcfg({"--dry-run", "--set", "print.copies=3", dir.path()}).status, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// --names gives each default on the indented line of its values, the name
// still the first word of its own line.
TEST(Names, EachDefaultOnItsIndentedLine) {
    TempDir none;
    const std::vector<std::string> lines = lines_of(kcfg({"--names"}).out);
    ASSERT_EQ(lines.size(), 2u * SETTING_NAME_COUNT);
    const struct {
        const char* name;
        const char* default_text;
    } cases[] = {
        {"display.key_input_method", u8"; default: 0 \"6点(ﾛｰﾏｼﾞ)\""},
        {"speech.speed", u8"; default: 2 \" ３ \""},
        {"print.copies", "; default: 1"},
        {"function_keys.f4_guide", "; default: \""},
    };
    for (const auto& c : cases) {
        auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.rfind(std::string(c.name) + "  ", 0) == 0; });
        ASSERT_NE(at, lines.end()) << c.name;
        const std::string& values = *(at + 1);
        EXPECT_EQ(values.rfind("    ", 0), 0u) << values;
        EXPECT_NE(values.find(c.default_text), std::string::npos) << values;
    }
    // Every default is the value --get gives without a file.
    for (int i = 0; i < SETTING_NAME_COUNT; i++) {
        const std::string& values = lines[2 * static_cast<size_t>(i) + 1];
        const std::string value = got(setting_names[i].name, none.path());
        const bool text = setting_kind(i) == SETTING_TEXT || setting_kind(i) == SETTING_QUOTED_TEXT;
        const std::string shown = text ? "\"" + value + "\"" : value;
        EXPECT_NE(values.find("; default: " + shown), std::string::npos) << setting_names[i].name << ": " << values;
    }
}

// ---- --check ----

TEST(Check, TheRichSampleLineByLine) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(rich));
    Outcome check = kcfg({"--check", dir.path()});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err, "");
    // The directory varies from run to run; the golden file has DIR instead.
    std::string out = check.out;
    for (size_t at; (at = out.find(dir.path())) != std::string::npos;) out.replace(at, dir.path().size(), "DIR");
    expect_golden("rich_check.txt", out);
}

TEST(Check, AFileWrittenByTheProgramIsWrittenBackTheSame) {
    for (const std::string& file : {written_by_form(read_file(rich)), read_file(sample)}) {
        TempDir dir;
        write_file(dir / "KUMO.DEF", file);
        Outcome check = kcfg({"--check", dir.path()});
        EXPECT_EQ(check.status, 0) << check.out;
        EXPECT_EQ(check.out, "");
        EXPECT_EQ(check.err, "");
    }
}

TEST(Check, EachKindOfIgnoredOrChangedLine) {
    const std::string standard = written_by_form("");
    // Lines put in after the header, as line 2, or in place of the colour
    // line of area 0 (line 13).
    const struct {
        const char* inserted;
        int at_line;
        const char* told;
    } cases[] = {
        {"a note", 2, "2: ignored: before the first section marker: a note"},
        {"*8", 2, "2: ignored: no such section (0 to 5); its lines are ignored too: *8"},
        {"   ", 13, "13: ignored: blanks only:"},
        {";; my colours", 13, "13: ignored: not a line of its section: ;; my colours"},
        {"9  13", 13, "13: ignored: no such colour area (0 to 7): 9  13"},
        {"0  48", 13, "13: ignored: value out of range: 0  48"},
        {"0", 13, "13: ignored: no value: 0"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = lines_of(standard);
        lines.insert(lines.begin() + (c.at_line - 1), std::string(c.inserted) + "\r");
        std::string file;
        for (const std::string& l : lines) file += l + "\n";
        TempDir dir;
        write_file(dir / "KUMO.DEF", file);
        Outcome check = kcfg({"--check", dir.path()});
        EXPECT_EQ(check.status, 1) << c.inserted;
        EXPECT_NE(check.out.find(dir / "KUMO.DEF:" + c.told), std::string::npos) << check.out;
        EXPECT_NE(check.out.find(dir / "KUMO.DEF:" + std::to_string(c.at_line) +
                                 ": writing the file back changes it from this line on\n"),
                  std::string::npos)
            << check.out;
    }
    // Values the reader changes, in the sections where they are.
    const struct {
        std::string file;
        const char* told;
    } changed[] = {
        {"*0\r\n/N0530\r\n", "2: changed: the new file size after N is out of range"},
        {"*0\r\n/'" + std::string(70, 'q') + "'\r\n", "2: changed: the quoted text is cut at 64 bytes"},
        {"*3\r\n5 0\r\n", "2: ignored: value out of range: 5 0"},
        {"*4\r\nF6 \"x\" y\r\n", "2: ignored: no such function key (F4 and F5): F6 \"x\" y"},
        {"*2\r\n" + std::string(41, '8') + "\r\n", "2: changed: the text is longer than its field and is cut"},
        {"*5\r\n1 \"help one.hlp\"\r\n", "2: changed: the name ends at a blank; the rest is dropped"},
        {"*2\r\n8 16\x1B"
         "24\r\n",
         "2: changed: a control character is read as a blank: 8 16?24"},
        {"*2\r\n  \t8 16\r\n", "2: changed: the tab before the tab positions is dropped:   ?8 16"},
        {"*0\r\n/DN\r\n", "2: changed: the N at the end of the option line gives no size and is dropped: /DN"},
        // A line whose every setting a later line gives again.
        {"*5\r\n1 one.hlp\r\n1 two.hlp\r\n", "2: ignored: overridden by line 3: 1 one.hlp"},
        {"*3\r\n5 3\r\n0 1\r\n5 4\r\n", "2: ignored: overridden by line 4: 5 3"},
        {"*1\r\n0 02\r\n0 03\r\n", "2: ignored: overridden by line 3: 0 02"},
        {"*4\r\nF4 \"a\" x\r\nF4 \"b\" y\r\n", "2: ignored: overridden by line 3: F4 \"a\" x"},
    };
    for (const auto& c : changed) {
        TempDir dir;
        write_file(dir / "KUMO.DEF", c.file);
        Outcome check = kcfg({"--check", dir.path()});
        EXPECT_EQ(check.status, 1) << c.told;
        EXPECT_NE(check.out.find(dir / "KUMO.DEF:" + c.told), std::string::npos) << check.out;
    }
}

// A later line that leaves something of an earlier one in place does not
// override it: a shorter name leaves the end of the longer in the field, a
// key without a command keeps the earlier command.
TEST(Check, ALineALaterOneLeavesPartOfIsNotOverridden) {
    for (const char* file : {"*5\r\n1 longname.hlp\r\n1 a.hlp\r\n", "*4\r\nF4 \"a\" cmd\r\nF4 \"b\"\r\n"}) {
        TempDir dir;
        write_file(dir / "KUMO.DEF", file);
        Outcome check = kcfg({"--check", dir.path()});
        EXPECT_EQ(check.status, 1);
        EXPECT_EQ(check.out.find("overridden"), std::string::npos) << check.out;
    }
}

TEST(Check, ALayoutOfItsOwnIsADifferenceWithoutALostLine) {
    // A colour line written with a tab: read whole, written in the standard layout.
    std::string file = written_by_form("");
    file.replace(file.find("0  02 : "), 8, "0\t02 : ");
    TempDir dir;
    write_file(dir / "KUMO.DEF", file);
    Outcome check = kcfg({"--check", dir.path()});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, dir / "KUMO.DEF:13: writing the file back changes it from this line on\n");
}

TEST(Check, AFileThatCannotBeReadIsStatus2) {
    TempDir missing;
    Outcome check = kcfg({"--check", missing.path()});
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.err, "kcfg: cannot read " + missing / "KUMO.DEF" + ": No such file or directory\n");
    TempDir dir;
    std::filesystem::create_directory(dir / "KUMO.DEF");
    EXPECT_EQ(kcfg({"--check", dir.path()}).status, 2);
    TempDir fifo;
    mkfifo((fifo / "KUMO.DEF").c_str(), 0644);
    check = kcfg({"--check", fifo.path()});
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.err, "kcfg: cannot read " + fifo / "KUMO.DEF" + ": not a regular file\n");
    // A control byte in the directory's name reaches no terminal.
    std::filesystem::create_directory(dir / "a\x1B[2Jb");
    check = kcfg({"--check", dir / "a\x1B[2Jb"});
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.err, "kcfg: cannot read " + dir / "a?[2Jb/KUMO.DEF" + ": No such file or directory\n");
}

// ---- --names and the arguments ----

TEST(Names, EveryNameWithItsLabelAndValues) {
    Outcome names = kcfg({"--names"});
    EXPECT_EQ(names.status, 0);
    std::vector<std::string> lines = lines_of(names.out);
    ASSERT_EQ(lines.size(), static_cast<size_t>(2 * SETTING_NAME_COUNT));
    for (int i = 0; i < SETTING_NAME_COUNT; i++)
        EXPECT_EQ(lines[2 * i].substr(0, lines[2 * i].find(' ')), setting_names[i].name);
    EXPECT_NE(names.out.find(u8"display.data_format  データ表示形式\n    0 \"点字\", 1 \"かな\""), std::string::npos);
    EXPECT_NE(names.out.find("print.copies  " + std::string(u8"印刷部数") + "\n    a number from 1 to 99"),
              std::string::npos);
}

// docs/names.md and the manual page name every setting, so that nobody has
// to guess.  The table of docs/names.md is the one --names prints, row for
// row: the name, the label on the form and the values, without the default.
TEST(Names, TheDocumentsAndTheManualPageNameEverySetting) {
    const std::string names_doc = read_file(std::string(KCFG_SOURCE_DIR) + "/docs/names.md");
    const std::string manual = read_file(std::string(KCFG_SOURCE_DIR) + "/man/kcfg.1");
    for (int i = 0; i < SETTING_NAME_COUNT; i++) {
        const std::string name = setting_names[i].name;
        EXPECT_NE(manual.find("\n.B " + name + "\n"), std::string::npos) << name << " in man/kcfg.1";
    }
    Outcome names = kcfg({"--names"});
    ASSERT_EQ(names.status, 0) << names.err;
    const std::vector<std::string> lines = lines_of(names.out);
    std::vector<std::string> expected;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const size_t gap = lines[i].find("  ");
        const std::string values = lines[i + 1].substr(4, lines[i + 1].rfind("; default: ") - 4);
        expected.push_back("| `" + lines[i].substr(0, gap) + "` | " + lines[i].substr(gap + 2) + " | " + values + " |");
    }
    ASSERT_EQ(expected.size(), static_cast<size_t>(SETTING_NAME_COUNT));
    std::vector<std::string> rows;
    for (const std::string& line : lines_of(names_doc))
        if (line.rfind("| `", 0) == 0) rows.push_back(line);
    EXPECT_EQ(rows, expected) << "docs/names.md";
}

TEST(Arguments, AnUnknownOptionIsAnErrorNotAPath) {
    TempDir dir;
    std::filesystem::create_directory(dir / "u");
    // Outcome from the directory: today's "kcfg u/a -q" opened ./KUMO.DEF.
    std::string command = "cd " + dir.path() + " && " + KCFG_BINARY + " u/a -q < /dev/null > out 2> err";
    int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(read_file(dir / "err"), "kcfg: unknown option '-q'\nTry 'kcfg --help' for more information.\n");
    EXPECT_EQ(read_file(dir / "out"), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "KUMO.DEF"));

    Outcome help = kcfg({"-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: kcfg [--marks[=STYLE]] [DIRECTORY]", 0), 0u);
    EXPECT_EQ(kcfg({"-V"}).out, "kcfg 1.60\n");
}

// A mistyped directory is an error for every command, never the KUMO.DEF
// of the directory above it; so is an argument longer than any path.
// Only --marks=STYLE takes a style: "kcfg --marks braille" names a
// directory, and where none is there the message says how a style is asked
// for; a name that is no style gets the plain message.
TEST(Arguments, AStyleGivenAsTheDirectorySaysHowToAskForIt) {
    TempDir cwd;
    std::filesystem::create_directory(cwd / "kana");
    const std::string here = "cd " + quote(cwd.path()) + " && LC_ALL=C.UTF-8";
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* err;
    } cases[] = {
        {{"--marks", "braille"}, 2, "kcfg: braille: No such file or directory (for the style write --marks=braille)\n"},
        {{"text"}, 2, "kcfg: text: No such file or directory (for the style write --marks=text)\n"},
        {{"--list", "braille"}, 2, "kcfg: braille: No such file or directory (for the style write --marks=braille)\n"},
        {{"--marks", "Braille"}, 2, "kcfg: Braille: No such file or directory\n"},
        {{"--list", "kana"}, 0, ""},  // there: the directory it names
    };
    for (const auto& c : cases) {
        Outcome run = kcfg(c.arguments, here);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(run.err, c.err) << ::testing::PrintToString(c.arguments);
    }
}

// The style from the command line, else from KCFG_MARKS, whose values
// other than kana and braille are the text style and never an error; braille
// patterns have no Shift-JIS form, so a Shift-JIS locale refuses them.
TEST(Arguments, TheMarksStyleComesFromTheCommandLineThenTheEnvironment) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(sample));
    // Keys from a pipe: the form drawn and left at once.  Row 22 in braille
    // holds patterns of U+2800 to U+28FF (E2 A0 80 to E2 A3 BF in UTF-8).
    auto braille_drawn = [&](const std::vector<std::string>& arguments, const std::string& environment) {
        std::vector<std::string> with_dir = arguments;
        with_dir.push_back(dir.path());
        Outcome run = kcfg(with_dir, "LC_ALL=C.UTF-8 " + environment);
        EXPECT_EQ(run.status, 0) << environment << " " << run.err;
        return run.out.find("\xE2\xA0") != std::string::npos || run.out.find("\xE2\xA1") != std::string::npos;
    };
    EXPECT_TRUE(braille_drawn({"--marks=braille"}, ""));
    EXPECT_TRUE(braille_drawn({}, "KCFG_MARKS=braille"));
    EXPECT_FALSE(braille_drawn({"--marks=text"}, "KCFG_MARKS=braille"));
    EXPECT_FALSE(braille_drawn({"--marks"}, "KCFG_MARKS=braille"));
    EXPECT_FALSE(braille_drawn({}, "KCFG_MARKS=brl"));
    EXPECT_FALSE(braille_drawn({}, "KCFG_MARKS=kana"));
    EXPECT_TRUE(braille_drawn({"--marks=braille"}, "KCFG_MARKS=0"));

    TempDir locales;
    std::string make = "localedef -i ja_JP -f SHIFT_JIS " + locales / "ja_JP.SJIS" + " > /dev/null 2>&1";
    if (std::system(make.c_str()) < 0 || !std::filesystem::exists(locales / "ja_JP.SJIS/LC_CTYPE"))
        GTEST_SKIP() << "no Shift-JIS locale: localedef, the ja_JP source or the SHIFT_JIS map is missing";
    const std::string sjis = "LOCPATH=" + locales.path() + " LC_ALL=ja_JP.SJIS";
    Outcome refused = kcfg({"--marks=braille", dir.path()}, sjis);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "kcfg: --marks=braille needs a UTF-8 locale (LANG=ja_JP.UTF-8)\n");
    EXPECT_EQ(refused.out, "");
    refused = kcfg({dir.path()}, sjis + " KCFG_MARKS=braille");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "kcfg: KCFG_MARKS=braille needs a UTF-8 locale (LANG=ja_JP.UTF-8)\n");
    EXPECT_EQ(kcfg({"--marks=kana", dir.path()}, sjis + " KCFG_MARKS=braille").status, 0);
    EXPECT_EQ(kcfg({"--marks=braille", "--list", dir.path()}, sjis).status, 0);  // no screen, nothing to refuse
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample));
}

TEST(Arguments, AnArgumentThatNamesNothingIsStatus2ForEveryCommand) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(sample));
    const std::vector<std::vector<std::string>> commands = {{"--list"},
                                                            {"--get", "print.copies"},
                                                            {"--set", "print.copies=3"},
                                                            {"--check"}};
    const struct {
        std::string argument;
        std::string why;
    } arguments[] = {
        {dir / "zz", "No such file or directory"},
        {dir / "zz/KUMO.DEF", "No such file or directory"},
        {dir / std::string(4100, 'x'), "File name too long"},
    };
    for (const auto& a : arguments) {
        for (std::vector<std::string> command : commands) {
            SCOPED_TRACE(command[0] + " " + a.argument.substr(0, 60));
            command.push_back(a.argument);
            Outcome run = kcfg(command);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "kcfg: " + a.argument + ": " + a.why + "\n");
        }
    }
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "nothing made";
}

// A path that exists is taken as it is written: a file stands for its
// directory; a new KUMO.DEF, in any case, is made in a directory that exists.
TEST(Arguments, AFileStandsForItsDirectoryAndANewSettingsFileIsMade) {
    TempDir dir;
    write_file(dir / "KUMO.DEF", "*3\r\n5 2\r\n");
    write_file(dir / "kcfg.exe", "");
    Outcome get = kcfg({"--get", "print.copies", dir / "kcfg.exe"});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "2\n");

    std::filesystem::create_directory(dir / "new");
    EXPECT_EQ(kcfg({"--get", "print.copies", dir / "new/kumo.def"}).out, "1\n");
    Outcome check = kcfg({"--check", dir / "new/kumo.def"});
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.err, "kcfg: cannot read " + dir / "new/KUMO.DEF" + ": No such file or directory\n");
    Outcome set = kcfg({"--set", "print.copies=4", dir / "new/kumo.def"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(kcfg({"--get", "print.copies", dir / "new"}).out, "4\n");
}

// A directory whose path is longer than the system opens in one piece is
// read, checked and saved into as on the screen.
TEST(Arguments, ALongDirectoryIsReadAndSaved) {
    TempDir base;
    const std::string deep = make_long_directory(base.path(), 4096);
    ASSERT_EQ(deep.size(), 4096u);
    write_at(deep, "KUMO.DEF", "*3\r\n5 2\r\n");
    EXPECT_EQ(kcfg({"--get", "print.copies", deep}).out, "2\n");
    EXPECT_EQ(kcfg({"--check", deep}).status, 1);
    Outcome set = kcfg({"--set", "print.copies=4", deep});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(kcfg({"--get", "print.copies", deep}).out, "4\n");
    EXPECT_EQ(kcfg({"--check", deep}).status, 0);
    EXPECT_NE(read_at(deep, "KUMO.DEF").find("\r\n5   4 :"), std::string::npos);

    // Given whole, as an absolute path longer than the system takes in one
    // piece, it is resolved a name at a time.
    const std::string deeper = make_long_directory(base.path(), 6000);
    ASSERT_EQ(deeper.size(), 6000u);
    set = kcfg({"--set", "print.copies=5", deeper});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(kcfg({"--get", "print.copies", deeper}).out, "5\n");
    EXPECT_EQ(kcfg({"--get", "print.copies", deeper + "/KUMO.DEF"}).out, "5\n");
}

// Without a DIRECTORY the settings file beside the program is used when
// there is one, else the one in the current directory; the NAME of --get
// and the NAME=VALUE of --set are never taken for a path.
TEST(Arguments, WithoutADirectoryBesideTheProgramOrInTheCurrentDirectory) {
    for (bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "beside the program" : "in the current directory");
        TempDir dir;
        std::filesystem::create_directories(dir / "bin");
        std::filesystem::create_directories(dir / "work");
        std::filesystem::copy_file(KCFG_BINARY, dir / "bin/kcfg");
        write_file(dir / "work/KUMO.DEF", "*3\r\n5 2\r\n");
        if (beside) write_file(dir / "bin/KUMO.DEF", "*3\r\n5 5\r\n");
        const std::string run = "cd " + quote(dir / "work") + " && " + quote(dir / "bin/kcfg") + " ";
        std::string out = dir / "out";
        EXPECT_EQ(WEXITSTATUS(std::system((run + "--get print.copies > " + out).c_str())), 0);
        EXPECT_EQ(read_file(out), beside ? "5\n" : "2\n");
        EXPECT_EQ(WEXITSTATUS(std::system((run + "--set print.copies=4 < /dev/null").c_str())), 0);
        EXPECT_EQ(WEXITSTATUS(std::system((run + "--get print.copies > " + out).c_str())), 0);
        EXPECT_EQ(read_file(out), "4\n");
        EXPECT_EQ(std::filesystem::exists(dir / "bin/KUMO.DEF"), beside) << "never a new one beside the program";
        EXPECT_EQ(read_file(dir / "work/KUMO.DEF") == "*3\r\n5 2\r\n", beside);
    }
}

TEST(Arguments, ADirectoryThatBeginsWithADashFollowsTheDoubleDash) {
    TempDir dir;
    std::filesystem::create_directory(dir / "-kumo");
    std::string command = "cd " + dir.path() + " && " + KCFG_BINARY + " --set print.copies=4 -- -kumo < /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "-kumo/KUMO.DEF"));
    // Never the settings file beside the program instead.
    command = "cd " + dir.path() + " && " + KCFG_BINARY + " --get print.copies -- -kumo > out";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    EXPECT_EQ(read_file(dir / "out"), "4\n");
}

}  // namespace
