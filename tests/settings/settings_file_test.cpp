/*
 * Checks that settings files are read into the form and saved from it, using real files in a
 * temporary directory for each test. open_dir puts the form back to its defaults and reads through
 * the shared settings_file; the test then looks at the form, or compares written() with the bytes
 * on disk. The save tests begin with a file in place and an unsaved change, and may swap entries
 * of settings_file.file_ops to make a step of the save fail. The form and settings_file are
 * globals that outlive a test, so each test has to set up what it relies on.
 */
#include "as_nobody.h"
#include "settings_fixture.h"

#include "text/sjis.h"
#include "settings/file_io.h"
#include "settings/settings_file.h"
#include "temp_dir.h"
#include "support/settings_reading.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string golden_dir = std::string(KCFG_SOURCE_DIR) + "/tests/settings/golden/";

// Compares with a golden file; KCFG_UPDATE_GOLDEN=1 writes it instead.
void expect_golden(const std::string& name, const std::string& bytes) {
    // Only the variable's presence counts, even with an empty value. The comparison then reads
    // back the bytes just written, so it proves nothing about them: look at the changed golden
    // file by hand.
    if (std::getenv("KCFG_UPDATE_GOLDEN")) write_file(golden_dir + name, bytes);
    EXPECT_EQ(bytes, read_file(golden_dir + name)) << name;
}

// The text the form would give as a file, made without touching the disk. The returned count sets
// the length, and the string is a copy, so a later call may reuse the static buffer.
std::string written() {
    static char out[SETTINGS_TEXT_MAX];
    size_t n = format_settings_file(form_settings, out);
    return std::string(out, n);
}

class SettingsFileTest : public FreshForm {
protected:
    // Operations replaced by one test would otherwise still be in use in the next, as
    // settings_file is shared.
    void TearDown() override { settings_file.file_ops = &real_file_ops(); }
    // The form is reset first, so what it holds afterwards comes from this file or from the
    // defaults, not from an earlier read in the same test.
    void open_dir(const std::string& argument) {
        form_settings = default_settings();
        letters_read = default_option_state;
        read_settings_file(settings_file, form_settings, argument.c_str());
    }
    TempDir dir;
};

TEST_F(SettingsFileTest, DefaultsGiveTheStandardFile) {
    std::string text = written();
    expect_golden("defaults.def", text);
    // The file ends with the help header and one empty line.
    const std::string tail = "*5  Help file      0:memo.dic 1-3:help file\r\n\r\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("\r\n0  02 : 編集画面         緑色  \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n3  16 : ステータスライン 空色  反転\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n*2  Tab position set\r\n\r\n    \r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, RichFileIsReadAndWrittenInTheStandardLayout) {
    write_file(dir / "KUMO.DEF", read_file(golden_dir + "rich.def"));
    open_dir(dir.path());
    std::string first = written();
    expect_golden("rich_written.def", first);

    // What was written reads back to the same form.
    write_file(dir / "KUMO.DEF", first);
    // The reset in open_dir makes this a real check: a value the writer left out would come back
    // as its default.
    open_dir(dir.path());
    EXPECT_EQ(written(), first);
}

TEST_F(SettingsFileTest, ReadingThenWritingKeepsAStandardFileByteForByte) {
    set_choice(form_settings, ITEM_DATA_FORMAT, 1);
    set_field(ITEM_TAB_POSITIONS, "8 16 24");
    set_field(ITEM_F4_COMMAND, "cmd.exe");
    set_field(ITEM_F4_GUIDE, "ｶﾞｲﾄﾞ");
    set_field(ITEM_HELP_FILE_1, "help.hlp");
    set_choice(form_settings, ITEM_EDIT_SCREEN_COLOR, 5);
    std::string text = written();
    write_file(dir / "KUMO.DEF", text);
    open_dir(dir / "KUMO.DEF");
    // The save formats the form just read back, while the text to compare with was formatted
    // before the read, so a loss in either direction shows.
    ASSERT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), text);
}

TEST_F(SettingsFileTest, ADirectoryArgumentWithOrWithoutItsSlash) {
    std::filesystem::create_directory(dir / "braille");
    write_file(dir / "braille/KUMO.DEF", "*0\r\nDDD\r\n");
    write_file(dir / "braille/kcfg", "the program");
    // A decoy: an argument resolved to the parent directory would find this file and fail the path
    // check below.
    write_file(dir / "KUMO.DEF", "*0\r\nD\r\n");
    // Five ways to name one place. A path to some other file stands for the directory that holds
    // it, and a backslash separates names as a slash does.
    const char* arguments[] = {"braille", "braille/", "braille/kcfg", "braille\\kcfg", "braille/KUMO.DEF"};
    for (const char* argument : arguments) {
        open_dir(dir / argument);
        EXPECT_EQ(choice(ITEM_DATA_FORMAT), "英字") << argument;
        EXPECT_EQ(std::string(settings_file_on_disk(settings_file)), dir / "braille/KUMO.DEF") << argument;
    }
}

TEST_F(SettingsFileTest, ANameInAnyCaseIsFoundAndWrittenBack) {
    write_file(dir / "kumo.def", "*0\r\nDDD\r\n");
    open_dir(dir.path());
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "英字");
    EXPECT_EQ(std::string(settings_file_on_disk(settings_file)), dir / "kumo.def");
    ASSERT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    // Where the file system tells case apart, saving under the standard name would leave two
    // files, and the old one would keep its old settings.
    EXPECT_FALSE(std::filesystem::exists(dir / "KUMO.DEF"));
    EXPECT_EQ(read_file(dir / "kumo.def"), written());
}

TEST_F(SettingsFileTest, JapaneseAndLongDirectories) {
    // The u8 literal gives the UTF-8 name used on disk; the plain literal below is compared with
    // the CP932 text for the screen.
    std::string japanese = dir / u8"点字データ";
    std::filesystem::create_directory(japanese);
    write_file(japanese + "/KUMO.DEF", "*0\r\nDDD\r\n");
    open_dir(japanese);
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "英字");
    // The path shows in CP932 on the screen.
    EXPECT_NE(std::string(settings_file.shown_path).find("点字データ"), std::string::npos);

    std::string deep = dir.path();
    // The twelve names alone add 146 bytes, far more than the 65 that the shown path holds.
    for (int i = 0; i < 12; i++) deep += "/directory-" + std::to_string(i);
    std::filesystem::create_directories(deep);
    write_file(deep + "/KUMO.DEF", "*0\r\nDD\r\n");
    open_dir(deep + "/");
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "かな");
    EXPECT_EQ(std::string(settings_file_on_disk(settings_file)), deep + "/KUMO.DEF");
    // Only the text for the screen is cut; reading and saving go on with the full path.
    EXPECT_EQ(std::string(settings_file.shown_path), (deep + "/KUMO.DEF").substr(0, 65));
    ASSERT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    EXPECT_EQ(read_file(deep + "/KUMO.DEF"), written());
}

TEST_F(SettingsFileTest, AnArgumentLongerThanAnyPathNamesNoOtherDirectory) {
    // Cut to the system's limit it would name the directory "dir/aaa...a";
    // that directory exists, and must be neither read nor written.
    std::string name(200, 'a');
    // With a 20-byte temporary path, the loop stops at 4040 bytes, since one more name would make
    // 4241. The argument is then 4242 bytes long, and its first 4096 end 55 letters into the last
    // name.
    std::string cut = dir.path();
    while (cut.size() + name.size() + 1 <= 4096) cut += "/" + name;
    std::string argument = cut + "/" + name + "/";
    std::string existing = argument.substr(0, 4096);
    // The part after the last slash would be taken for a file name, so the cut argument would lead
    // to the directory before it.
    existing = existing.substr(0, existing.rfind('/'));
    std::filesystem::create_directories(existing);
    write_file(existing + "/KUMO.DEF", "*0\r\nDDD\r\n");
    // Resolved a name at a time, it names a directory that does not exist.
    open_dir(argument);
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), default_choice(ITEM_DATA_FORMAT));
    // The save has to fail for the missing last directory, not fall back to the one that exists.
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_CANNOT_CREATE);
    EXPECT_STREQ(save_error_text(settings_file), std::strerror(ENOENT));
    EXPECT_EQ(read_file(existing + "/KUMO.DEF"), "*0\r\nDDD\r\n");
}

TEST_F(SettingsFileTest, ControlBytesInAPathAreShownAsQuestionMarks) {
    // ESC [2J clears a terminal's screen, so a path shown as it stands could act on the display.
    std::string name = dir / "a\x1B[2Jb";
    std::filesystem::create_directory(name);
    write_file(name + "/KUMO.DEF", "*0\r\nDDD\r\n");
    open_dir(name);
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "英字");
    // Only the escape byte is replaced; the rest is printable and stays. The read above shows that
    // the name used on disk keeps its real byte.
    EXPECT_NE(std::string(build_settings_path(settings_file)).find("a?[2Jb/KUMO.DEF"), std::string::npos);
    EXPECT_EQ(std::string(settings_file.shown_path).find('\x1B'), std::string::npos);
}

TEST_F(SettingsFileTest, ShownPathIsNeverCutInsideACharacter) {
    std::string name = dir.path() + "/";
    while (name.size() < 60) name += "x";
    // From 60 bytes on, the four characters take bytes 61 to 68 in CP932. The limit of 65 falls on
    // the first half of the third one, so the text has to end at 64.
    name += u8"漢字漢字";
    std::filesystem::create_directory(name);
    open_dir(name);
    size_t n = std::strlen(settings_file.shown_path);
    EXPECT_LE(n, 65u);
    // Steps by whole characters: a lead byte left alone at the end would carry i to n + 1.
    size_t i = 0;
    while (i < n) i += is_lead_byte(static_cast<unsigned char>(settings_file.shown_path[i])) ? 2 : 1;
    EXPECT_EQ(i, n);
}

TEST_F(SettingsFileTest, MissingOrUnreadableFilesLeaveTheDefaults) {
    open_dir(dir / "nothing-here/");
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), default_choice(ITEM_DATA_FORMAT));
    std::filesystem::create_directory(dir / "KUMO.DEF");  // a directory, not a file
    open_dir(dir.path());
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), default_choice(ITEM_DATA_FORMAT));
    // A FIFO in its place would block a plain open; it is passed over.
    TempDir other;
    // With no writer, a blocking open for reading would never return, so a mistake here makes the
    // test hang rather than fail.
    ASSERT_EQ(mkfifo((other / "KUMO.DEF").c_str(), 0600), 0);
    open_dir(other.path());
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), default_choice(ITEM_DATA_FORMAT));
}

// Nothing there is a new file; something there that cannot be read is not,
// and the reader says so: the defaults it leaves are not the user's settings.
TEST_F(SettingsFileTest, AFileThatIsThereButCannotBeReadIsToldFromNoFile) {
    const struct {
        const char* what;
        void (*make)(const std::string& settings);  // settings: the path of KUMO.DEF
        // Mode bits do not hold root back, so the permission cases are read as an ordinary user.
        bool as_nobody;
        const char* reason;  // null: read, or nothing there to read
    } cases[] = {
        {"nothing", [](const std::string&) {}, false, nullptr},
        {"a link to nothing", [](const std::string& f) { std::filesystem::create_symlink("missing/settings.def", f); },
         false, nullptr},
        {"a readable file", [](const std::string& f) { write_file(f, "*0\r\nDDD\r\n"); }, true, nullptr},
        {"a directory", [](const std::string& f) { std::filesystem::create_directory(f); }, false,
         "not a regular file"},
        {"a FIFO", [](const std::string& f) { mkfifo(f.c_str(), 0644); }, false, "not a regular file"},
        // A process's own memory at address 0 fails to read.
        {"an I/O error", [](const std::string& f) { std::filesystem::create_symlink("/proc/self/mem", f); }, false,
         "Input/output error"},
        {"no read permission",
         [](const std::string& f) {
             write_file(f, "*0\r\nDDD\r\n");
             // Others keep write permission but lose read permission, so reading alone is refused.
             chmod(f.c_str(), 0622);
         },
         true, "Permission denied"},
        {"a directory that may not be searched",
         [](const std::string& f) {
             write_file(f, "*0\r\nDDD\r\n");
             // Only the owner may now pass through the directory, so the file cannot be reached
             // whatever its own mode.
             chmod(f.substr(0, f.rfind('/')).c_str(), 0700);
         },
         true, "Permission denied"},
    };
    for (const auto& c : cases) {
        TempDir d;
        // Lets the other user reach the file. This comes before make, as one case closes the
        // directory again.
        chmod(d.path().c_str(), 0755);
        c.make(d / "KUMO.DEF");
        form_settings = default_settings();
        letters_read = default_option_state;
        // 0: read (or nothing to read), 1: not read, for the reason expected.
        auto read = [&] {
            if (set_settings_path(settings_file, d.path().c_str(), PATH_RULE_HOST) != PATH_FOUND) return 2;
            if (read_located_settings_file(settings_file, form_settings)) return 0;
            // The result 2 stands for any surprise, such as a wrong reason or a failure where none
            // was expected, and matches neither value checked below.
            return c.reason && std::string(read_error_text(settings_file)) == c.reason ? 1 : 2;
        };
        int found = c.as_nobody ? as_nobody(read) : read();
        EXPECT_EQ(found, c.reason ? 1 : 0) << c.what;
        // The readable file is the one case that gives the form a value, and it runs as the other
        // user.
        if (!c.as_nobody) {
            EXPECT_EQ(choice(ITEM_DATA_FORMAT), default_choice(ITEM_DATA_FORMAT)) << c.what;  // in every case here
        }
    }
}

TEST_F(SettingsFileTest, BinaryFilesReadSafely) {
    write_file(dir / "KUMO.DEF", read_file(KCFG_BINARY));
    open_dir(dir.path());
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        if (FormTable[i].width == 0) {
            // texts[0] is not a choice, and choice c is texts[c + 1]. With 4 texts the choices are
            // 0 to 2, so the highest is text_count - 2.
            ASSERT_LE(choice_of(form_settings, i), FormTable[i].text_count - 2);
        }
    }
}

// ---- saving ----

std::string listing(const TempDir& d) {
    // Hidden names are listed too, so a temporary file left behind shows. The order of entries is
    // unspecified, so compare only listings of a single file.
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(d.path())) names += entry.path().filename().string() + " ";
    return names;
}

const std::string old_text = "*0\r\nDDD\r\n";

class SaveTest : public SettingsFileTest {
protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        write_file(dir / "KUMO.DEF", old_text);
        open_dir(dir.path());
        // An unsaved change: the file on disk still holds the choice read from old_text.
        set_choice(form_settings, ITEM_DATA_FORMAT, 0);
    }
    void expect_untouched() {
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), old_text);
        EXPECT_EQ(listing(dir), "KUMO.DEF ");  // no temporary file left
    }
};

TEST_F(SaveTest, ReplacesTheFileAndKeepsItsPermissions) {
    // A new file usually gets 0644, so a save that did not carry the old mode over would show.
    chmod((dir / "KUMO.DEF").c_str(), 0640);
    ASSERT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
    struct stat st;
    ASSERT_EQ(stat((dir / "KUMO.DEF").c_str(), &st), 0);
    // st_mode also holds the file type, which the mask removes.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(listing(dir), "KUMO.DEF ");
}

TEST_F(SaveTest, ASymbolicLinkIsKeptAndItsFileReplaced) {
    std::filesystem::create_directory(dir / "real");
    std::filesystem::rename(dir / "KUMO.DEF", dir / "real/settings.def");
    // A relative target is resolved from the link's own directory, not from the working directory.
    std::filesystem::create_symlink("real/settings.def", dir / "KUMO.DEF");
    open_dir(dir.path());
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "英字");
    set_choice(form_settings, ITEM_DATA_FORMAT, 1);
    ASSERT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    // Renaming the new file onto the link itself would put a regular file in its place and leave
    // the real one with the old text.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "KUMO.DEF"));
    EXPECT_EQ(read_file(dir / "real/settings.def"), written());
}

TEST_F(SaveTest, ANewFileWhenThereWasNone) {
    TempDir empty;
    open_dir(empty.path());
    ASSERT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    EXPECT_EQ(read_file(empty / "KUMO.DEF"), written());
}

TEST_F(SaveTest, ATargetThatIsNotAFileIsRefused) {
    TempDir other;
    std::filesystem::create_directory(other / "KUMO.DEF");
    open_dir(other.path());
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_NOT_REGULAR);
    EXPECT_TRUE(std::filesystem::is_directory(other / "KUMO.DEF"));
    EXPECT_NE(std::string(save_error_text(settings_file)), "");
}

// Fault injection: the real calls but for one that fails.
int failing_errno = 0;
size_t bytes_before_failure = 0;
// Takes bytes until the allowance is used up, then fails. With 100 left, a write of 1000 returns
// 100 and the next returns -1, so the writer has to go on after a short write to meet the error.
ssize_t write_until_full(int fd, const void* data, size_t count) {
    if (bytes_before_failure == 0) {
        errno = failing_errno;
        return -1;
    }
    size_t n = count < bytes_before_failure ? count : bytes_before_failure;
    bytes_before_failure -= n;
    return ::write(fd, data, n);
}
int failing_sync(int) {
    errno = EIO;
    return -1;
}
// Closes the descriptor for real before reporting failure, so that none stays open after the test.
int failing_close(int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
}
int failing_rename(int, const char*, const char*) {
    errno = EXDEV;
    return -1;
}
// This error ends the save, unlike the EOPNOTSUPP below, which makes it go on with a named
// temporary file.
int failing_open_unnamed(int) {
    errno = EMFILE;
    return -1;
}
int no_unnamed_files(int) {
    errno = EOPNOTSUPP;
    return -1;
}

// The real operations with some replaced; in use until the test ends.
FileOps& replaced_ops() {
    static FileOps ops;
    ops = real_file_ops();
    settings_file.file_ops = &ops;
    return ops;
}

TEST_F(SaveTest, AFullDiskLeavesTheOldFile) {
    replaced_ops().write = write_until_full;
    failing_errno = ENOSPC;
    // Less than the whole text, so the failure comes with the new file partly written.
    bytes_before_failure = 100;
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_WRITE_FAILED);
    EXPECT_STREQ(save_error_text(settings_file), std::strerror(ENOSPC));
    expect_untouched();
}

TEST_F(SaveTest, EveryFailureLeavesTheOldFile) {
    const struct {
        const char* what;
        void (*replace)(FileOps&);
        SaveResult result;
        int error;
    } cases[] = {
        {"flush", [](FileOps& ops) { ops.sync = failing_sync; }, SAVE_WRITE_FAILED, EIO},
        {"close",
         [](FileOps& ops) {
             ops.open_unnamed = no_unnamed_files;  // a named file is closed before its rename
             ops.close = failing_close;
         },
         SAVE_WRITE_FAILED, EIO},
        {"flush, named",
         [](FileOps& ops) {
             ops.open_unnamed = no_unnamed_files;
             ops.sync = failing_sync;
         },
         SAVE_WRITE_FAILED, EIO},
        {"rename, named",
         [](FileOps& ops) {
             ops.open_unnamed = no_unnamed_files;
             ops.rename = failing_rename;
         },
         SAVE_RENAME_FAILED, EXDEV},
        {"rename", [](FileOps& ops) { ops.rename = failing_rename; }, SAVE_RENAME_FAILED, EXDEV},
        {"create", [](FileOps& ops) { ops.open_unnamed = failing_open_unnamed; }, SAVE_CANNOT_CREATE, EMFILE},
    };
    for (const auto& c : cases) {
        // The cases share one directory: each failed save has to leave it as it was, which is also
        // the starting point of the next case.
        c.replace(replaced_ops());
        EXPECT_EQ(write_settings_file(settings_file, form_settings), c.result) << c.what;
        // The text has to give the error of the step that failed, not one from cleaning up after
        // it.
        EXPECT_STREQ(save_error_text(settings_file), std::strerror(c.error)) << c.what;
        expect_untouched();
        settings_file.file_ops = &real_file_ops();
    }
}

// A choice past its item's choices is a fault of the program that made it:
// the writer refuses it, before anything is opened, instead of writing what
// the table holds past its end (a colour mode gave "(null)").
TEST_F(SaveTest, AValueTheFileCannotHoldIsAnInternalErrorAndNothingIsWritten) {
    const struct {
        const char* what;
        int item;
        int value;
        const char* text;
    } cases[] = {
        {"a colour mode, named in section 1", color_mode_item(0), 4, "internal error: colors.edit_screen_mode holds 4"},
        {"a colour, by its number", ITEM_LINE_NUMBER_COLOR, 8, "internal error: colors.line_number_color holds 8"},
        {"an option letter's choice", ITEM_DATA_FORMAT, 7, "internal error: display.data_format holds 7"},
        {"a print option", ITEM_PRINT_DATA_KIND, 3, "internal error: print.data_kind holds 3"},
        {"below the first choice", ITEM_KEY_INPUT_METHOD, -1, "internal error: display.key_input_method holds -1"},
    };
    for (const auto& c : cases) {
        // Names the case in failures reported from inside expect_untouched as well.
        SCOPED_TRACE(c.what);
        SettingsFileTest::SetUp();
        write_file(dir / "KUMO.DEF", old_text);
        open_dir(dir.path());
        set_choice(form_settings, c.item, c.value);
        char text[SETTINGS_TEXT_MAX];
        WriteFault fault;
        // A refused form gives length 0 and an empty text, not the part formatted before the bad
        // item, and the fault tells which item and value caused it.
        EXPECT_EQ(format_settings_file(form_settings, text, &fault), 0u);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(fault.item, c.item);
        EXPECT_EQ(fault.value, c.value);
        EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_INTERNAL_ERROR);
        EXPECT_STREQ(save_error_text(settings_file), c.text);
        expect_untouched();
        // The other way of saving has to refuse the same form and leave the file alone too.
        EXPECT_EQ(overwrite_settings_file(settings_file, form_settings), SAVE_INTERNAL_ERROR);
        expect_untouched();
    }
}

// A directory and a file that an ordinary user may not write: nothing can
// be saved, and nothing changes.
TEST_F(SaveTest, AReadOnlyDirectoryLeavesTheOldFile) {
    // Nobody has write permission now, but root would pass all the same, so the save runs as the
    // ordinary user.
    chmod(dir.path().c_str(), 0555);
    // The file is root's: the user's save is refused before anything is made.
    EXPECT_EQ(as_nobody([] { return static_cast<int>(write_settings_file(settings_file, form_settings)); }),
              SAVE_READ_ONLY);
    chmod(dir.path().c_str(), 0755);
    expect_untouched();
}

}  // namespace

namespace {

TEST_F(SettingsFileTest, TheBundledSampleReadsAndWritesBackUnchanged) {
    const std::string sample = read_file(std::string(KCFG_SOURCE_DIR) + "/examples/KUMO.DEF");
    write_file(dir / "KUMO.DEF", sample);
    open_dir(dir.path());
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "かな");
    // The field keeps its full width: 8 letters and 32 spaces make 40 bytes.
    EXPECT_EQ(field(ITEM_F5_COMMAND), "memo.bat" + std::string(32, ' '));
    // The sample is already in the standard layout, so it needs no separate golden file.
    EXPECT_EQ(written(), sample);
}

}  // namespace
