#include "app/settings_commands.h"

#include "app/kept_values.h"
#include "app/listing.h"
#include "app/load_command.h"
#include "app/locale_text.h"
#include "app/messages.h"
#include "app/name_suggestions.h"
#include "app/overridden_lines.h"
#include "app/refusal_text.h"
#include "editor/editor.h"
#include "app/setting_values.h"
#include "items/items.h"
#include "items/setting_names.h"
#include "text/sjis.h"
#include "settings/bytes.h"
#include "settings/options.h"
#include "settings/read_back.h"
#include "settings/read_report.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string shown_file_path(const SettingsFile& file) { return printable_path(settings_file_on_disk(file)); }

namespace {

// Room for a line of the file (256 bytes count) or a list of choices, in
// the locale's encoding: up to 4 bytes for each CP932 byte.
constexpr size_t TEXT_MAX = 1024;
constexpr size_t LOCALE_TEXT_MAX = TEXT_MAX * 4 + 1;

// ---- output ----

// Writes CP932 text in the locale's encoding.  On a terminal a control
// character is shown as "?", as ls shows one, so that an escape byte from a
// settings file takes no effect there; into a pipe or a file every byte goes
// as it is, so that what is listed can be set again.  False when the text
// could not be shown exactly.
bool put_text(FILE* out, const char* cp932) {
    char text[LOCALE_TEXT_MAX], shown[LOCALE_TEXT_MAX];
    bool exact = cp932_to_locale(cp932, text, sizeof text);
    if (isatty(fileno(out))) printable_text(text, shown, sizeof shown);
    std::fputs(isatty(fileno(out)) ? shown : text, out);
    return exact;
}

// The end of the output: a write that failed (a full disk, a closed pipe)
// is an error, not a silent success.
int finish_output(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, gettext("kcfg: cannot write to standard output: %s\n"), std::strerror(errno));
        return EXIT_FAILED;
    }
    return status;
}

// The name of the user with the number, or the number.
std::string user_name(uid_t uid) {
    struct passwd entry, *found = nullptr;
    char buffer[1024];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found) return found->pw_name;
    return std::to_string(uid);
}

// What a read-only file asks of the user, when its mode bits say it: a file
// that nobody may write was made so on purpose, and one that its owner may
// write is theirs to change.  "" otherwise (a file system mounted read-only,
// a group's file), which the save's reason tells.
std::string read_only_advice(const SettingsFile& file) {
    struct stat st;
    if (file.last_result != SAVE_READ_ONLY || stat(settings_file_on_disk(file), &st) != 0) return "";
    const std::string path = shown_file_path(file);
    if ((st.st_mode & 0222) == 0)
        return formatted(gettext("%s is read-only on purpose (no write permission at all); chmod u+w %s first"),
                         path.c_str(), path.c_str());
    if ((st.st_mode & S_IWUSR) != 0 && st.st_uid != geteuid())
        return formatted(gettext("%s belongs to %s: ask them, or run as root"), path.c_str(),
                         printable_argument(user_name(st.st_uid).c_str()).c_str());
    return "";
}

// ---- reading the file ----

// Reads the settings as the form does.  A missing file gives the defaults,
// as on the screen (unless it must be there); a file that is there but
// cannot be read is an error here, where --list would give the defaults as
// its values and --set would save them over it.
bool read_settings(SettingsFile& file, Settings& settings, bool must_exist, ReadListener* heard = nullptr) {
    settings = default_settings();
    if (!read_found_settings_file(file, settings, heard)) return false;
    size_t kept, length;
    if (settings_file_as_read(file, &kept, &length) || !must_exist) return true;
    std::fprintf(stderr, gettext("kcfg: cannot read %s: %s\n"), shown_file_path(file).c_str(), std::strerror(ENOENT));
    return false;
}

bool load_settings(SettingsFile& file, Settings& settings, const CommandLine& command, char** argv,
                   bool must_exist = false) {
    return find_settings_file(file, command, argv) && read_settings(file, settings, must_exist);
}

// ---- --list and --get ----

void put_value(const Settings& settings, int index) {
    char value[SETTING_VALUE_SIZE];
    get_setting_value(settings, index, value);
    if (!put_text(stdout, value))
        std::fprintf(stderr,
                     gettext("kcfg: %s: the value holds bytes that UTF-8 cannot show exactly; setting it back gives "
                             "other bytes\n"),
                     setting_names[index].name);
}

// A listing line: a value that the locale's encoding cannot carry exactly
// goes as its CP932 bytes in hex, which --load takes back whole.
void put_listing_line(const Settings& settings, int index) {
    char value[SETTING_VALUE_SIZE], text[LOCALE_TEXT_MAX];
    get_setting_value(settings, index, value);
    const bool exact = cp932_to_locale(value, text, sizeof text);
    if (listing_value_needs_hex(value, exact)) {
        std::string line;
        append_listing_line(line, setting_names[index].name, value, text, exact);
        std::fputs(line.c_str(), stdout);
        return;
    }
    std::printf("%s=", setting_names[index].name);
    put_text(stdout, value);
    std::putchar('\n');
}

int list_settings(const CommandLine& command, char** argv) {
    SettingsFile file;
    Settings settings;
    if (!load_settings(file, settings, command, argv)) return EXIT_BAD_USE;
    std::fputs(listing_header(locale_listing_encoding()).c_str(), stdout);
    // After the listing's header: --load applies only the lines given, so
    // --reset-all --load of this listing gives the file back.
    if (command.changed) std::puts("# only the settings that differ from the defaults");
    const Settings defaults = default_settings();
    for (int i = 0; i < SETTING_NAME_COUNT; i++)
        if (!command.changed || !same_setting_value(settings, defaults, i)) put_listing_line(settings, i);
    return finish_output(EXIT_DONE);
}

int unknown_name(const char* name) {
    std::fprintf(stderr, "kcfg: %s\n%s", unknown_name_text(name).c_str(), name_suggestion_lines(name).c_str());
    return EXIT_BAD_USE;
}

int get_setting(const CommandLine& command, char** argv) {
    int index = setting_by_name(command.name);
    if (index < 0) return unknown_name(command.name);
    SettingsFile file;
    Settings settings;
    if (!load_settings(file, settings, command, argv)) return EXIT_BAD_USE;
    put_value(settings, index);
    std::putchar('\n');
    return finish_output(EXIT_DONE);
}

// ---- --set ----

}  // namespace

std::string unknown_name_text(const char* name) {
    return formatted(gettext("no setting is called '%s' (kcfg --names lists them)"), printable_argument(name).c_str());
}

std::string name_suggestion_lines(const char* name) {
    std::vector<std::string_view> names;
    for (size_t index : nearest_setting_names(name)) names.emplace_back(setting_names[index].name);
    return suggestion_lines("kcfg: ", names);
}

std::string no_cp932_text(const std::string& character) {
    return formatted(gettext("'%s' has no Shift-JIS (CP932) form"), printable_argument(character.c_str()).c_str());
}

namespace {

// Every choice of a choice item, in the locale's encoding, by position.
std::string choices_refused(SetResult r, int item) {
    std::vector<std::string> choices;
    for (int c = 1; c < FormTable[item].text_count; c++) {
        char text[LOCALE_TEXT_MAX];
        cp932_to_locale(FormTable[item].texts[c], text, sizeof text);
        choices.emplace_back(text);
    }
    std::string text = choice_refusal_text(r == SET_NO_SUCH_POSITION, choices);
    text.pop_back();  // the caller ends the line
    return text;
}

CharacterRefusal character_refusal(SetResult r) {
    switch (r) {
    case SET_CONTROL_CHARACTER: return REFUSED_CONTROL;
    case SET_NOT_FOR_FIELD: return REFUSED_NOT_FOR_FIELD;
    case SET_HALF_CHARACTER: return REFUSED_HALF_CHARACTER;
    case SET_LEADING_BLANK: return REFUSED_LEADING_BLANK;
    case SET_BLANK: return REFUSED_BLANK;
    case SET_DOUBLE_QUOTE: return REFUSED_DOUBLE_QUOTE;
    case SET_SINGLE_QUOTE: return REFUSED_SINGLE_QUOTE;
    default: return REFUSED_LINE_END;
    }
}

// The character of the value at `at`, named with its place and why it is
// refused; it is quoted in the locale's encoding, or named by its code.
std::string character_refused(SetResult r, const char* value, size_t at) {
    const CharacterRefusal why = character_refusal(r);
    std::string character(cp932_character_at(value, at));
    char text[LOCALE_TEXT_MAX];
    if (why != REFUSED_HALF_CHARACTER && character.size() > 0 && !is_control_byte(static_cast<unsigned char>(character[0]))) {
        cp932_to_locale(character.c_str(), text, sizeof text);
        character = text;
    }
    return refused_character_text(character, cp932_character_number(value, at), why);
}

}  // namespace

std::string value_refusal_text(SetResult r, int index, const char* value, size_t at) {
    int item = setting_names[index].item;
    size_t width = item >= 0 ? static_cast<size_t>(FormTable[item].width) : QUOTED_TEXT_MAX;
    char text[160];
    switch (r) {
    case SET_NOT_A_CHOICE:
    case SET_NO_SUCH_POSITION: return choices_refused(r, item);
    case SET_CONTROL_CHARACTER:
    case SET_NOT_FOR_FIELD:
    case SET_HALF_CHARACTER:
    case SET_LEADING_BLANK:
    case SET_BLANK:
    case SET_DOUBLE_QUOTE:
    case SET_SINGLE_QUOTE:
    case SET_LINE_END: return character_refused(r, value, at);
    case SET_TOO_LONG:
    case SET_CUT_INSIDE_CHARACTER:
        if (r == SET_CUT_INSIDE_CHARACTER)
            std::snprintf(text, sizeof text,
                          gettext("longer than the field's %zu bytes, which end inside a double-byte character (a "
                                  "Japanese character takes 2)"),
                          width);
        else
            std::snprintf(text, sizeof text, gettext("longer than the field's %zu bytes (a Japanese character takes 2)"),
                          width);
        return text;
    case SET_NOT_A_NUMBER: return gettext("not a whole number");
    case SET_OUT_OF_RANGE: {
        long low, high;
        setting_number_range(index, &low, &high);
        std::snprintf(text, sizeof text, gettext("out of range: %ld to %ld"), low, high);
        return text;
    }
    case SET_PAGE_SIZE_REFUSED: return gettext("not a new file's size: CCLL, columns 10 to 65 and lines 5 to 99");
    case SET_OK: break;
    }
    return "";
}

namespace {

// A NAME=VALUE as the lines about it show it: the value in double quotes
// when it is empty or has a blank or a tab at either end, which would
// otherwise not be seen ("print.copies=\"3 \"": the blank is part of what
// was given).
std::string shown_assignment(const char* assignment) {
    const char* equals = std::strchr(assignment, '=');
    const std::string shown = printable_argument(assignment);
    if (!equals) return shown;
    const char* value = equals + 1;
    const size_t length = std::strlen(value);
    auto padding = [](char c) { return c == ' ' || c == '\t'; };
    if (length > 0 && !padding(value[0]) && !padding(value[length - 1])) return shown;
    const size_t name_length = printable_argument(std::string(assignment, equals).c_str()).size();
    return shown.substr(0, name_length + 1) + '"' + shown.substr(name_length + 1) + '"';
}

// One NAME=VALUE applied to the form; false, after a line on standard
// error, when it is refused.
bool apply_assignment(Settings& settings, const char* assignment) {
    const char* equals = std::strchr(assignment, '=');  // the command line has refused one without
    std::string name(assignment, static_cast<size_t>(equals - assignment));
    const char* value = equals + 1;
    int index = setting_by_name(name.c_str());
    if (index < 0) {
        unknown_name(name.c_str());
        return false;
    }
    char cp932[TEXT_MAX];
    const char* bad = nullptr;
    size_t bad_length = 0;
    std::string why;
    switch (locale_to_cp932(value, cp932, sizeof cp932, &bad, &bad_length)) {
    case LOCALE_TEXT_OK: {
        size_t at = 0;
        SetResult r = set_setting_value(settings, index, cp932, &at);
        if (r != SET_OK) why = value_refusal_text(r, index, cp932, at);
        break;
    }
    case LOCALE_TEXT_INVALID: why = gettext("not valid UTF-8"); break;
    case LOCALE_TEXT_UTF8:
        why = gettext("UTF-8, not Shift-JIS as the locale's encoding: it would be saved as other characters (give it "
                      "with LANG=ja_JP.UTF-8)");
        break;
    case LOCALE_TEXT_NO_CP932:
        why = no_cp932_text(std::string(bad, bad_length));
        break;
    case LOCALE_TEXT_TOO_LONG: why = value_refusal_text(SET_TOO_LONG, index, ""); break;
    }
    if (why.empty()) return true;
    std::fprintf(stderr, "kcfg: %s: %s\n", shown_assignment(assignment).c_str(), why.c_str());
    return false;
}

// The lock of a save, taken before the read and held to the end of the
// save: a second kcfg --set on the file waits, then reads what this one
// wrote, so that both changes are kept.
bool lock_found_settings_file(SettingsFile& file) {
    if (lock_settings_file(file) != SAVE_OK) {
        std::fprintf(stderr, "kcfg: %s\n", save_failure_text(file).c_str());
        return false;
    }
    return true;
}

// Whether the settings would be saved as the bytes that the read found, so
// that the file is left untouched: the same inode, bytes and times, and no
// change for backups or configuration tools to see.
bool saving_changes_nothing(const SettingsFile& file, const Settings& settings) {
    size_t kept, length;
    const char* as_read = settings_file_as_read(file, &kept, &length);
    if (!as_read || kept != length) return false;
    char written[SETTINGS_TEXT_MAX];
    const size_t written_length = format_settings_file(settings, written);
    return written_length == length && std::memcmp(written, as_read, length) == 0;
}

// The setting of a NAME=VALUE that has been applied.
int assigned_setting(const char* assignment) {
    const size_t name_length = static_cast<size_t>(std::strchr(assignment, '=') - assignment);
    return setting_by_name(std::string(assignment, name_length).c_str());
}

// Every value given, the listing's first, as the lines about them begin.
std::vector<GivenValue> given_values(const CommandLine& command, const std::vector<LoadedValue>& listing) {
    std::vector<GivenValue> given;
    for (int index = 0; command.reset_all && index < SETTING_NAME_COUNT; index++)
        given.push_back({index, std::string("--reset-all: ") + setting_names[index].name});
    for (const char* name : command.resets) given.push_back({setting_by_name(name), std::string("--reset ") + name});
    for (const LoadedValue& v : listing) given.push_back({v.index, loaded_value_shown(command.listing, v)});
    for (const char* assignment : command.assignments)
        given.push_back({assigned_setting(assignment), shown_assignment(assignment)});
    return given;
}

// --reset NAME and --reset-all: the defaults, as --get gives them without
// a settings file.  False, after a line on standard error, for a name that
// no setting has.
bool apply_resets(const CommandLine& command, Settings& settings) {
    const Settings defaults = default_settings();
    for (int index = 0; command.reset_all && index < SETTING_NAME_COUNT; index++)
        reset_setting(settings, index, defaults);
    bool valid = true;
    for (const char* name : command.resets) {
        const int index = setting_by_name(name);
        if (index >= 0) reset_setting(settings, index, defaults);
        else valid = false, unknown_name(name);
    }
    return valid;
}

// A value as --list gives it, after its '=' (or "cp932=HEX"), in double
// quotes when it is empty or a blank at either end would not be seen.
std::string listed_value(const Settings& settings, int index) {
    char value[SETTING_VALUE_SIZE], text[LOCALE_TEXT_MAX];
    get_setting_value(settings, index, value);
    const bool exact = cp932_to_locale(value, text, sizeof text);
    std::string line;
    append_listing_line(line, "", value, text, exact);
    std::string listed = line.substr(1, line.size() - 2);
    if (isatty(fileno(stdout))) listed = printable_argument(listed.c_str());
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (listed.empty() || blank(listed.front()) || blank(listed.back())) return '"' + listed + '"';
    return listed;
}

// Whether a save would fail before it wrote anything: a read-only file, or
// a new one in a directory that takes none.  The reason is left in `file`,
// as a save would leave it.
bool save_would_fail(SettingsFile& file) {
    size_t kept, length;
    if (settings_file_as_read(file, &kept, &length)) {
        if (!settings_file_is_read_only(file)) return false;
        file.last_result = SAVE_READ_ONLY;
        return true;
    }
    if (faccessat(file.location.dir_fd, ".", W_OK, AT_EACCESS) == 0) return false;
    file.last_result = SAVE_CANNOT_CREATE;
    file.saved_errno = errno;
    return true;
}

// --dry-run: every setting that the saved file would read back otherwise
// than it does now, given or not, as NAME: OLD -> NEW; nothing written.
int dry_run(SettingsFile& file, const Settings& before, const Settings& settings, bool unchanged_status) {
    Settings back;
    read_back(settings, back);
    for (int index = 0; index < SETTING_NAME_COUNT; index++)
        if (!same_setting_value(before, back, index))
            std::printf("%s: %s -> %s\n", setting_names[index].name, listed_value(before, index).c_str(),
                        listed_value(back, index).c_str());
    const bool unchanged = saving_changes_nothing(file, settings);
    const bool fails = !unchanged && save_would_fail(file);
    if (fails) std::fprintf(stderr, gettext("kcfg: would fail: %s\n"), save_failure_text(file).c_str());
    return finish_output(fails ? EXIT_FAILED : unchanged && unchanged_status ? EXIT_UNCHANGED : EXIT_DONE);
}

// How often --set starts again on a file that another program made, or
// replaced, between its lock and its save, before it gives up.
constexpr int SET_PASSES_MAX = 10;

int set_settings(const CommandLine& command, char** argv, BeforeSave before_save) {
    SettingsFile file;
    Settings settings;
    if (!find_settings_file(file, command, argv)) return EXIT_BAD_USE;
    std::vector<LoadedValue> listing;
    if (command.listing && !read_listing_file(command.listing, listing)) return EXIT_BAD_USE;
    // A new file that another program made between the read and the save
    // is read in its turn, and the values applied to it.
    KeptValuesReport kept;
    for (int pass = 0;; pass++) {
        // A dry run takes no lock: it writes nothing, and makes no other
        // run wait.
        if (!command.dry_run && !lock_found_settings_file(file)) return EXIT_FAILED;
        if (!read_settings(file, settings, false)) return EXIT_BAD_USE;
        // Made between the lock and the read: read once more under its
        // lock (a file the user may not write never has one).
        if (!command.dry_run && pass < 2 && file_read_without_its_lock(file)) {
            unlock_settings_file(file);
            continue;
        }
        const Settings before = settings;
        // The resets first, then the listing, so that a --set changes what
        // they give.
        bool valid = apply_resets(command, settings);
        valid = (!command.listing || apply_listing(command.listing, listing, settings)) && valid;
        for (const char* assignment : command.assignments) valid = apply_assignment(settings, assignment) && valid;
        if (!valid) return EXIT_BAD_USE;  // nothing is written
        // A value that the saved file would not give back is refused as well:
        // the run would say it was set, and the file hold another.
        kept = check_kept_values(before, settings, given_values(command, listing));
        for (const std::string& refusal : kept.refusals) std::fprintf(stderr, "kcfg: %s\n", refusal.c_str());
        if (!kept.refusals.empty()) return EXIT_BAD_USE;
        if (command.dry_run) return dry_run(file, before, settings, command.unchanged_status);
        if (before_save) before_save(settings);
        if (saving_changes_nothing(file, settings)) return command.unchanged_status ? EXIT_UNCHANGED : EXIT_DONE;
        // Only over the file that was read: one that another program has
        // changed since is left as it is (SAVE_CHANGED_ON_DISK).
        if (write_settings_file(file, settings) == SAVE_OK) break;
        if (!save_found_file_created(file) || pass >= SET_PASSES_MAX) {
            std::fprintf(stderr, "kcfg: %s\n", save_failure_text(file).c_str());
            return EXIT_FAILED;
        }
        unlock_settings_file(file);
    }
    // Told only of a save that took place: a run that writes nothing (a
    // file that cannot be read, a value refused) has nothing to note.
    for (const std::string& note : kept.notes) std::fprintf(stderr, "kcfg: %s\n", note.c_str());
    if (const char* note = lock_note_text(file))
        std::fprintf(stderr, gettext("kcfg: note: %s was saved without a lock: %s\n"), shown_file_path(file).c_str(),
                     note);
    return EXIT_DONE;
}

// ---- --check ----

// The lines of the file that writing the settings back gives: a line that
// reading ignores but that the written file holds as well loses nothing.
class WrittenLines {
public:
    WrittenLines(const char* text, size_t length) {
        for (size_t start = 0; start < length;) {
            const char* end = static_cast<const char*>(std::memchr(text + start, '\n', length - start));
            size_t stop = end ? static_cast<size_t>(end - text) : length;
            // Every written line ends in CR LF.
            if (end && stop > start && text[stop - 1] == '\r') lines_.emplace_back(text + start, stop - 1 - start);
            start = stop + 1;
        }
    }
    bool holds(std::string_view line) const {
        for (std::string_view written : lines_)
            if (written == line) return true;
        return false;
    }

private:
    std::vector<std::string_view> lines_;
};

// The number in decimal at out; returns the bytes written.
size_t put_number(long number, char* out) {
    char digits[24];
    size_t n = 0;
    unsigned long value = number < 0 ? 0 - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
    do digits[n++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    size_t length = 0;
    if (number < 0) out[length++] = '-';
    while (n > 0) out[length++] = digits[--n];
    return length;
}

// Prints each note of the reader as it comes: the file's path, the line's
// number, why, and the line as the locale shows it.  A large damaged file
// has a note for nearly every line: they are put together in a buffer of
// their own and written 64 KiB at a time, and a line with two or three
// notes is converted once.
class NotePrinter {
public:
    NotePrinter(std::string_view path, const WrittenLines& written, const OverriddenLines& overridden, bool terminal,
                bool shift_jis)
        : path_(path.substr(0, SETTINGS_PATH_MAX)), written_(written), overridden_(overridden), terminal_(terminal),
          to_locale_(shift_jis) {}

    // The reader's report.
    static void report(void* context, long line_number, ReadNote note, const char* text, size_t length) {
        static_cast<NotePrinter*>(context)->print(line_number, note, text, length);
    }
    // A line that gives settings: told of when a later line overrides it.
    static void given(void* context, long line_number, int, const char* text, size_t length) {
        static_cast<NotePrinter*>(context)->print_overridden(line_number, text, length);
    }
    void flush() {
        std::fwrite(out_, 1, used_, stdout);
        used_ = 0;
    }

private:
    // The longest note: the path, the line's number, why, and a line of the
    // file in the locale's encoding.
    static constexpr size_t NOTE_MAX = SETTINGS_PATH_MAX + 32 + 160 + LOCALE_TEXT_MAX;

    void print(long line_number, ReadNote note, const char* text, size_t length);
    void print_overridden(long line_number, const char* text, size_t length);
    void put_note(long line_number, std::string_view why, const char* text, size_t length);
    size_t show(const char* text, size_t length, char* into);

    const std::string_view path_;
    const WrittenLines& written_;
    const OverriddenLines& overridden_;
    long overridden_told_ = 0;  // the last overridden line told of
    const bool terminal_;  // standard output, asked once
    const LineToLocale to_locale_;
    char out_[NOTE_MAX + 65536];
    size_t used_ = 0;
    // The last line shown, as read and as shown.
    char line_[TEXT_MAX];
    size_t line_length_ = TEXT_MAX + 1;  // none yet
    char shown_[LOCALE_TEXT_MAX];
    size_t shown_length_ = 0;
};

void NotePrinter::print(long line_number, ReadNote note, const char* text, size_t length) {
    // Without its line end.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) length--;
    // The header, the comment lines and empty lines are ignored, and written
    // back as they were: nothing to tell.
    if (read_note_ignores_line(note) && written_.holds(std::string_view(text, length))) return;
    put_note(line_number, read_note_text(note), text, length);
}

void NotePrinter::print_overridden(long line_number, const char* text, size_t length) {
    if (line_number == overridden_told_) return;  // a line that gives two settings
    const long later = overridden_.later_line(line_number);
    if (later == 0) return;
    overridden_told_ = line_number;
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) length--;
    put_note(line_number, "ignored: overridden by line " + std::to_string(later), text, length);
}

void NotePrinter::put_note(long line_number, std::string_view why, const char* text, size_t length) {
    if (length > TEXT_MAX) length = TEXT_MAX;
    if (used_ > sizeof out_ - NOTE_MAX) flush();
    char* out = out_ + used_;
    size_t n = 0;
    auto put = [&](std::string_view piece) {
        std::memcpy(out + n, piece.data(), piece.size());
        n += piece.size();
    };
    put(path_);
    put(":");
    n += put_number(line_number, out + n);
    put(": ");
    put(why.substr(0, 160));
    put(": ");
    n += show(text, length, out + n);
    put("\n");
    used_ += n;
}

// The line as the locale shows it, into `into`; returns the bytes written.
size_t NotePrinter::show(const char* text, size_t length, char* into) {
    if (length != line_length_ || std::memcmp(text, line_, length) != 0) {
        if (!terminal_) {
            shown_length_ = to_locale_.convert(text, length, shown_);
        } else {
            char converted[LOCALE_TEXT_MAX];
            converted[to_locale_.convert(text, length, converted)] = '\0';
            printable_text(converted, shown_, sizeof shown_);
            shown_length_ = std::strlen(shown_);
        }
        std::memcpy(line_, text, length);
        line_length_ = length;
    }
    std::memcpy(into, shown_, shown_length_);
    return shown_length_;
}

// The number of the first line that writing the file back changes.
long first_changed_line(const char* file, size_t file_length, const char* written, size_t written_length) {
    size_t i = 0;
    while (i < file_length && i < written_length && file[i] == written[i]) i++;
    long line = 1;
    for (size_t k = 0; k < i; k++)
        if (file[k] == '\n') line++;
    return line;
}

// The file is read twice: once for the settings, whose written form tells
// which ignored lines are written back anyway, and once more to tell of
// every line as reading finds it, so that nothing is kept line by line.
// A file small enough to be kept whole is read once more in between, from
// memory, for the lines that later lines override.
int check_settings(const CommandLine& command, char** argv) {
    SettingsFile file;
    Settings settings;
    if (!find_settings_file(file, command, argv) || !read_settings(file, settings, true)) return EXIT_BAD_USE;
    char written[SETTINGS_TEXT_MAX];
    const size_t written_length = format_settings_file(settings, written);
    const WrittenLines written_lines(written, written_length);
    // Only a file whose bytes were all kept is looked into.
    OverriddenLines overridden;
    {
        size_t kept, length;
        const char* as_read = settings_file_as_read(file, &kept, &length);
        if (as_read && kept == length) overridden.find(as_read, length, settings);
    }

    const std::string shown_path = shown_file_path(file);
    const char* path = shown_path.c_str();
    NotePrinter printer(path, written_lines, overridden, isatty(fileno(stdout)) == 1, locale_codeset_is_shift_jis());
    Settings again = default_settings();
    ReadListener heard(NotePrinter::report, &printer, NotePrinter::given);
    const bool read = read_found_settings_file(file, again, &heard);
    printer.flush();
    if (!read) return EXIT_BAD_USE;
    size_t kept, length;
    const char* as_read = settings_file_as_read(file, &kept, &length);
    bool same = as_read && length == written_length && kept == written_length &&
                std::memcmp(as_read, written, written_length) == 0;
    if (!same)
        std::printf("%s:%ld: writing the file back changes it from this line on\n", path,
                    first_changed_line(as_read ? as_read : "", as_read ? kept : 0, written, written_length));
    return finish_output(same ? EXIT_DONE : EXIT_FAILED);
}

// ---- --names ----

// A label as the form shows it, without the blanks around it; an item
// without a label of its own is named after the one it stands next to.
std::string label_of(int item) {
    if (item < 0) return "(the quoted text of the option line, not on the form)";
    std::string label = FormTable[item].texts[0];
    label.erase(0, label.find_first_not_of(' '));
    label.erase(label.find_last_not_of(' ') + 1);
    if (label.empty() && item > 0) return "(next to " + label_of(item - 1) + ")";
    return label;
}

std::string values_of(int index) {
    int item = setting_names[index].item;
    char text[TEXT_MAX];
    switch (setting_kind(index)) {
    case SETTING_CHOICE: {
        std::string choices;
        for (int c = 1; c < FormTable[item].text_count; c++) {
            std::snprintf(text, sizeof text, "%s%d \"%s\"", c > 1 ? ", " : "", c - 1, FormTable[item].texts[c]);
            choices += text;
        }
        return choices;
    }
    case SETTING_NUMBER: {
        if (item == ITEM_NEW_FILE_SIZE) return "CCLL, the columns (10 to 65) and lines (5 to 99) of a new file";
        long low, high;
        setting_number_range(index, &low, &high);
        const char* unit = FormTable[item].unit;
        std::snprintf(text, sizeof text, "a number from %ld to %ld%s%s%s", low, high, *unit ? " (" : "", unit,
                      *unit ? ")" : "");
        return text;
    }
    case SETTING_TEXT:
    case SETTING_QUOTED_TEXT: break;
    }
    unsigned rules = setting_text_rules(index);
    bool numeric = item >= 0 && field_type(static_cast<int16_t>(item)) == TEXT_NUMERIC;
    std::snprintf(text, sizeof text, "text of at most %d bytes: %s%s%s%s%s",
                  item >= 0 ? FormTable[item].width : static_cast<int>(QUOTED_TEXT_MAX),
                  numeric ? "digits, blanks and . + -" : "any characters",
                  rules & rule_bit(SET_LEADING_BLANK) && !(rules & rule_bit(SET_BLANK)) ? ", not beginning with a blank"
                                                                                        : "",
                  rules & rule_bit(SET_BLANK) ? ", no blanks" : "", rules & rule_bit(SET_DOUBLE_QUOTE) ? ", no \"" : "",
                  rules & rule_bit(SET_SINGLE_QUOTE) ? ", no '" : "");
    return text;
}

// A default as --names shows it: a choice by its position and its text as
// the form shows it, a number as it is, a text in double quotes.
std::string default_of(int index, const Settings& defaults) {
    char value[SETTING_VALUE_SIZE];
    get_setting_value(defaults, index, value);
    switch (setting_kind(index)) {
    case SETTING_CHOICE: {
        const int position = std::atoi(value);
        return std::string(value) + " \"" + FormTable[setting_names[index].item].texts[position + 1] + "\"";
    }
    case SETTING_NUMBER: return value;
    case SETTING_TEXT:
    case SETTING_QUOTED_TEXT: break;
    }
    return std::string("\"") + value + "\"";
}

int list_names() {
    const Settings defaults = default_settings();
    for (int i = 0; i < SETTING_NAME_COUNT; i++) {
        std::printf("%s  ", setting_names[i].name);
        put_text(stdout, label_of(setting_names[i].item).c_str());
        std::fputs("\n    ", stdout);
        put_text(stdout, (values_of(i) + "; default: " + default_of(i, defaults)).c_str());
        std::putchar('\n');
    }
    return finish_output(EXIT_DONE);
}

}  // namespace

std::string save_failure_text(const SettingsFile& file) {
    const std::string path = shown_file_path(file);
    // A value the writer refused is a fault of kcfg's own, told as one
    // rather than as the file's.
    if (file.last_result == SAVE_INTERNAL_ERROR) return save_error_text(file);
    if (file.last_result == SAVE_DAMAGED)
        return formatted(gettext("%s is damaged: bytes from %s on may be old (%s)"), path.c_str(),
                         std::to_string(file.damaged_from).c_str(), save_error_text(file));
    const std::string advice = read_only_advice(file);
    if (!advice.empty()) return advice;
    return formatted(gettext("could not save %s: %s"), path.c_str(), save_error_text(file));
}

std::string printable_path(const char* path) {
    char shown[SETTINGS_PATH_MAX];
    printable_text(path, shown, sizeof shown);
    return shown;
}

std::string printable_argument(const char* argument) {
    char shown[ARGUMENT_SHOWN_MAX];
    printable_text(argument, shown, sizeof shown);
    return shown;
}

bool find_settings_file(SettingsFile& file, const CommandLine& command, char** argv) {
    PathResult result = command.directory ? set_settings_path(file, command.directory, PATH_RULE_HOST)
                                          : locate_settings_file(file, 1, argv);
    if (result == PATH_FOUND) return true;
    const char* argument = command.directory ? command.directory : argv[0];
    const std::string shown = printable_path(argument);
    // "kcfg --marks braille" takes braille for the directory: only
    // --marks=braille asks for the style.
    if (command.directory && marks_style_named(argument) != MARKS_OFF &&
        std::strcmp(path_error_text(file), std::strerror(ENOENT)) == 0) {
        std::fprintf(stderr, gettext("kcfg: %s: %s (for the style write --marks=%s)\n"), shown.c_str(),
                     path_error_text(file), argument);
        return false;
    }
    std::fprintf(stderr, "kcfg: %s: %s\n", shown.c_str(), path_error_text(file));
    return false;
}

bool read_found_settings_file(SettingsFile& file, Settings& settings, ReadListener* heard) {
    if (read_located_settings_file(file, settings, heard)) return true;
    std::fprintf(stderr, gettext("kcfg: cannot read %s: %s\n"), shown_file_path(file).c_str(), read_error_text(file));
    return false;
}

int run_settings_command(const CommandLine& command, char** argv, BeforeSave before_save) {
    switch (command.command) {
    case COMMAND_LIST: return list_settings(command, argv);
    case COMMAND_GET: return get_setting(command, argv);
    case COMMAND_SET: return set_settings(command, argv, before_save);
    case COMMAND_CHECK: return check_settings(command, argv);
    case COMMAND_NAMES: return list_names();
    default: return EXIT_BAD_USE;
    }
}
