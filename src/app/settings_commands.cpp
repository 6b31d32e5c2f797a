#include "app/settings_commands.h"

#include "app/locale_text.h"
#include "editor/editor.h"
#include "editor/setting_values.h"
#include "form/form.h"
#include "form/setting_names.h"
#include "form/sjis.h"
#include "settings/bytes.h"
#include "settings/file_io.h"
#include "settings/options.h"
#include "settings/read_report.h"
#include "settings/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
    char text[LOCALE_TEXT_MAX];
    bool exact = cp932_to_locale(cp932, text, sizeof text);
    if (isatty(fileno(out))) {
        for (char* p = text; *p; p++)
            if (is_control_byte(static_cast<unsigned char>(*p))) *p = '?';
    }
    std::fputs(text, out);
    return exact;
}

// The end of the output: a write that failed (a full disk, a closed pipe)
// is an error, not a silent success.
int finish_output(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kcfg: cannot write to standard output: %s\n", std::strerror(errno));
        return EXIT_FAILED;
    }
    return status;
}

// The settings file's path for messages: a control byte in a name is shown
// as "?", so that no escape sequence of a directory's name takes effect.
const char* shown_file_path() {
    static char shown[SETTINGS_PATH_MAX];
    std::snprintf(shown, sizeof shown, "%s", settings_file_on_disk());
    for (char* p = shown; *p; p++)
        if (is_control_byte(static_cast<unsigned char>(*p))) *p = '?';
    return shown;
}

// ---- reading the file ----

// Opens the settings file by its path; a FIFO does not block the open.
int open_path(const char* path) { return open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

// A settings path that names a FIFO, a device, a socket.
constexpr int NOT_REGULAR = -1;

// 0 when the settings file can be read, ENOENT when there is none, else why
// it cannot be (an errno value or NOT_REGULAR).
int readability(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : NOT_REGULAR;
    int fd = open_path(path);
    if (fd < 0) return errno;
    close(fd);
    return 0;
}

void tell_unreadable(int why) {
    std::fprintf(stderr, "kcfg: cannot read %s: %s\n", shown_file_path(),
                 why == NOT_REGULAR ? "not a regular file" : std::strerror(why));
}

// Reads the settings as the form does.  A missing file gives the defaults,
// as on the screen; a file that is there but cannot be read is an error
// here, where --list would give the defaults as its values and --set would
// save them over it.
bool load_settings(const char* path_argument) {
    init_form();
    load_defaults();
    read_settings_file(path_argument);
    state_to_form();
    int why = readability(settings_file_on_disk());
    if (why == 0 || why == ENOENT) return true;
    tell_unreadable(why);
    return false;
}

// ---- --list and --get ----

void put_value(int index) {
    char value[SETTING_VALUE_SIZE];
    get_setting_value(index, value);
    if (!put_text(stdout, value))
        std::fprintf(stderr,
                     "kcfg: %s: the value holds bytes that UTF-8 cannot show exactly; setting it back gives other "
                     "bytes\n",
                     setting_names[index].name);
}

int list_settings(const char* path_argument) {
    if (!load_settings(path_argument)) return EXIT_BAD_USE;
    for (int i = 0; i < SETTING_NAME_COUNT; i++) {
        std::printf("%s=", setting_names[i].name);
        put_value(i);
        std::putchar('\n');
    }
    return finish_output(EXIT_DONE);
}

int unknown_name(const char* name) {
    std::fprintf(stderr, "kcfg: no setting is called '%s' (kcfg --names lists them)\n", name);
    return EXIT_BAD_USE;
}

int get_setting(const char* name, const char* path_argument) {
    int index = find_setting(name);
    if (index < 0) return unknown_name(name);
    if (!load_settings(path_argument)) return EXIT_BAD_USE;
    put_value(index);
    std::putchar('\n');
    return finish_output(EXIT_DONE);
}

// ---- --set ----

// Why a value is refused, in words.
std::string refusal(SetResult r, int index) {
    int item = setting_names[index].item;
    size_t width = item >= 0 ? static_cast<size_t>(FormTable[item].width) : QUOTED_TEXT_MAX;
    char text[160];
    switch (r) {
    case SET_NOT_A_CHOICE:
    case SET_NO_SUCH_POSITION:
        std::snprintf(text, sizeof text, "%s: give 0 to %d, or a choice's text as the form shows it",
                      r == SET_NOT_A_CHOICE ? "not a choice" : "no such choice", FormTable[item].text_count - 2);
        return text;
    case SET_CONTROL_CHARACTER: return "a control character, which no field holds";
    case SET_NOT_FOR_FIELD: return "the field takes only digits, blanks and . + -";
    case SET_HALF_CHARACTER: return "half a double-byte character";
    case SET_TOO_LONG:
    case SET_CUT_INSIDE_CHARACTER:
        std::snprintf(text, sizeof text, "longer than the field's %zu bytes%s (a Japanese character takes 2)", width,
                      r == SET_CUT_INSIDE_CHARACTER ? ", which end inside a double-byte character" : "");
        return text;
    case SET_NOT_A_NUMBER: return "not a whole number";
    case SET_OUT_OF_RANGE: {
        long low, high;
        setting_number_range(index, &low, &high);
        std::snprintf(text, sizeof text, "out of range: %ld to %ld", low, high);
        return text;
    }
    case SET_PAGE_SIZE_REFUSED: return "not a new file's size: CCLL, columns 10 to 65 and lines 5 to 99";
    case SET_LEADING_BLANK: return "begins with a blank, which reading the file drops";
    case SET_BLANK: return "a blank in a file name, where reading the file ends the name";
    case SET_DOUBLE_QUOTE: return "a double quote, where reading the file ends the text";
    case SET_SINGLE_QUOTE: return "a single quote, which would end the quoted text";
    case SET_LINE_END: return "a CR, LF or end-of-file byte, which would end the line";
    case SET_OK: break;
    }
    return "";
}

// One NAME=VALUE applied to the form; false, after a line on standard
// error, when it is refused.
bool apply_assignment(const char* assignment) {
    const char* equals = std::strchr(assignment, '=');
    if (!equals) {
        std::fprintf(stderr, "kcfg: --set takes NAME=VALUE, not '%s'\n", assignment);
        return false;
    }
    std::string name(assignment, static_cast<size_t>(equals - assignment));
    const char* value = equals + 1;
    int index = find_setting(name.c_str());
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
        SetResult r = set_setting_value(index, cp932);
        if (r != SET_OK) why = refusal(r, index);
        break;
    }
    case LOCALE_TEXT_INVALID: why = "not valid UTF-8"; break;
    case LOCALE_TEXT_NO_CP932: why = "'" + std::string(bad, bad_length) + "' has no Shift-JIS (CP932) form"; break;
    case LOCALE_TEXT_TOO_LONG: why = refusal(SET_TOO_LONG, index); break;
    }
    if (why.empty()) return true;
    std::fprintf(stderr, "kcfg: %s: %s\n", assignment, why.c_str());
    return false;
}

int set_settings(const CommandLine& command, const char* path_argument) {
    if (!load_settings(path_argument)) return EXIT_BAD_USE;
    bool valid = true;
    for (const char* assignment : command.assignments) valid = apply_assignment(assignment) && valid;
    if (!valid) return EXIT_BAD_USE;  // nothing is written
    for (const char* assignment : command.assignments) {
        std::string name(assignment, static_cast<size_t>(std::strchr(assignment, '=') - assignment));
        int index = find_setting(name.c_str());
        if (guide_without_command(index))
            std::fprintf(stderr, "kcfg: %s: a guide text is saved only with its key's command, which is empty\n",
                         name.c_str());
    }
    if (write_settings_file() != SAVE_OK) {
        std::fprintf(stderr, "kcfg: could not save %s: %s\n", shown_file_path(), save_error_text());
        return EXIT_FAILED;
    }
    return EXIT_DONE;
}

// ---- --check ----

struct CheckReport {
    const char* path;
    std::string written;  // the file as it would be written back, "\n" in front
};

// Prints one note of the reader.  A line that reading ignores but that the
// file written back holds as well (the header, the comment lines, an empty
// line) loses nothing and is not told.
void print_note(void* context, long line_number, ReadNote note, const char* text, size_t length) {
    const CheckReport& report = *static_cast<const CheckReport*>(context);
    std::string line(text, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (read_note_ignores_line(note) && report.written.find("\n" + line + "\r\n") != std::string::npos) return;
    for (char& c : line)
        if (is_control_byte(static_cast<unsigned char>(c))) c = '?';
    std::printf("%s:%ld: %s: ", report.path, line_number, read_note_text(note));
    put_text(stdout, line.c_str());
    std::putchar('\n');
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

int check_settings(const char* path_argument) {
    init_form();
    load_defaults();
    read_settings_file(path_argument);
    state_to_form();
    static char written[SETTINGS_TEXT_MAX];
    size_t written_length = format_settings_file(written);

    // The file's first bytes, as many as could equal what is written back.
    const char* path = settings_file_on_disk();
    int why = readability(path);
    int fd = why == 0 ? open_path(path) : -1;
    if (fd < 0) {
        tell_unreadable(why != 0 ? why : errno);
        return EXIT_BAD_USE;
    }
    static char head[SETTINGS_TEXT_MAX + 1];
    size_t head_length = 0;
    struct stat st;
    bool read_failed = fstat(fd, &st) != 0;
    while (!read_failed && head_length < sizeof head) {
        ssize_t n = read(fd, head + head_length, sizeof head - head_length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read_failed = true;
        if (n <= 0) break;
        head_length += static_cast<size_t>(n);
    }
    int read_error = errno;
    close(fd);
    if (read_failed) {
        tell_unreadable(read_error);
        return EXIT_BAD_USE;
    }

    // The lines, now read again with the report listening.
    CheckReport report{shown_file_path(), "\n" + std::string(written, written_length)};
    init_form();
    load_defaults();
    set_read_report(print_note, &report);
    read_settings_file(path_argument);
    set_read_report(nullptr, nullptr);

    bool same = static_cast<size_t>(st.st_size) == written_length && head_length == written_length &&
                std::memcmp(head, written, written_length) == 0;
    if (!same)
        std::printf("%s:%ld: writing the file back changes it from this line on\n", report.path,
                    first_changed_line(head, head_length, written, written_length));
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
        const char* unit = FormTable[item].texts[1] + FormTable[item].width + 2;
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

int list_names() {
    init_form();
    for (int i = 0; i < SETTING_NAME_COUNT; i++) {
        std::printf("%s  ", setting_names[i].name);
        put_text(stdout, label_of(setting_names[i].item).c_str());
        std::fputs("\n    ", stdout);
        put_text(stdout, values_of(i).c_str());
        std::putchar('\n');
    }
    return finish_output(EXIT_DONE);
}

}  // namespace

int run_settings_command(const CommandLine& command, const char* path_argument) {
    switch (command.command) {
    case COMMAND_LIST: return list_settings(path_argument);
    case COMMAND_GET: return get_setting(command.name, path_argument);
    case COMMAND_SET: return set_settings(command, path_argument);
    case COMMAND_CHECK: return check_settings(path_argument);
    case COMMAND_NAMES: return list_names();
    default: return EXIT_BAD_USE;
    }
}
