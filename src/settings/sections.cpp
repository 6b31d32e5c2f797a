// KUMO.DEF: where it is, how its six sections are read, and how it is
// written back in full from the form.
#include "settings/settings_file.h"

#include "items/items.h"
#include "settings/bytes.h"
#include "settings/file_io.h"
#include "settings/option_reader.h"
#include "settings/option_state.h"
#include "settings/option_table.h"
#include "settings/option_writer.h"
#include "settings/options.h"
#include "settings/read_report.h"
#include "text/cp932.h"
#include "text/sjis.h"
#include "text/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SettingsFile::~SettingsFile() {
    if (location.dir_fd >= 0) close(location.dir_fd);
}

namespace {

constexpr size_t DOS_ARGUMENT_MAX = 80;
constexpr size_t DOS_DIRECTORY_MAX = 65;

// What a save comes to, by the step of replacing the file that failed.
SaveResult save_result(ReplaceResult r) {
    switch (r) {
    case REPLACE_OK: return SAVE_OK;
    case REPLACE_CANNOT_CREATE: return SAVE_CANNOT_CREATE;
    case REPLACE_WRITE_FAILED: return SAVE_WRITE_FAILED;
    case REPLACE_RENAME_FAILED: return SAVE_RENAME_FAILED;
    case REPLACE_NOT_REGULAR: return SAVE_NOT_REGULAR;
    case REPLACE_CHANGED_ON_DISK: return SAVE_CHANGED_ON_DISK;
    case REPLACE_UNSAFE_LINK: return SAVE_UNSAFE_LINK;
    case REPLACE_READ_ONLY: return SAVE_READ_ONLY;
    case REPLACE_LOCK_TIMED_OUT: return SAVE_LOCK_TIMED_OUT;
    case REPLACE_DAMAGED: return SAVE_DAMAGED;
    }
    return SAVE_CANNOT_CREATE;
}

bool is_separator(const char* text, size_t i, const bool* second) {
    return text[i] == '/' || (text[i] == '\\' && !second[i]);
}

// Marks the bytes that are the second byte of a double-byte character,
// counting from the first byte.
void mark_second_bytes(const char* text, size_t n, bool sjis, bool* second) {
    bool after_lead = false;
    for (size_t i = 0; i < n; i++) {
        second[i] = after_lead;
        after_lead = sjis && !after_lead && is_lead_byte(static_cast<unsigned char>(text[i]));
    }
}

// "." or ".." at the end, standing alone after a separator, the drive or the
// start: the whole rest is a directory.
bool ends_in_dot_directory(const char* p, size_t start, size_t n) {
    for (size_t dots = 2; dots >= 1; dots--) {
        if (n < start + dots) continue;
        size_t at = n - dots;
        if (std::memcmp(p + at, "..", dots) != 0) continue;
        if (at == start || p[at - 1] == '\\' || p[at - 1] == '/') return true;
    }
    return false;
}

// Splits the considered bytes into drive and directory.
void split_path(SettingsFile& f, const char* p, size_t n, bool sjis, bool dos) {
    bool second[SETTINGS_DIRECTORY_MAX + 1];
    mark_second_bytes(p, n, sjis, second);
    size_t start = 0;
    f.location.drive[0] = '\0';
    if (dos && n >= 2 && p[1] == ':') {
        std::memcpy(f.location.drive, p, 2);
        f.location.drive[2] = '\0';
        start = 2;
    }
    size_t end = start;  // the directory is p[start, end)
    if (ends_in_dot_directory(p, start, n)) {
        end = n;
    } else {
        for (size_t i = n; i > start; i--) {
            if (is_separator(p, i - 1, second)) {
                end = i;
                break;
            }
        }
    }
    size_t length = end - start;
    if (dos && length > DOS_DIRECTORY_MAX) length = DOS_DIRECTORY_MAX;
    std::memcpy(f.location.directory, p + start, length);
    f.location.directory[length] = '\0';
    if (!dos) {
        // The file is opened with "/"; a "\" that separated names becomes one.
        for (size_t i = 0; i < length; i++)
            if (f.location.directory[i] == '\\' && !second[start + i]) f.location.directory[i] = '/';
    }
}

bool same_name_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (ascii_upper(static_cast<unsigned char>(*a)) != ascii_upper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// A settings file copied from a DOS disk is often "kumo.def": when KUMO.DEF
// is missing, a name that differs from it only in case is taken instead.
// Sets the file name; true when a file of either name is there.
bool find_file_name(SettingsFile& f, int dir_fd) {
    std::strcpy(f.location.file_name, "KUMO.DEF");
    struct stat st;
    if (fstatat(dir_fd, f.location.file_name, &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
    int listing = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) close(listing);
        return false;
    }
    char best[SETTINGS_NAME_MAX] = "";
    while (struct dirent* entry = readdir(dir)) {
        if (!same_name_ignoring_case(entry->d_name, "KUMO.DEF")) continue;
        if (best[0] == '\0' || std::strcmp(entry->d_name, best) < 0)
            std::snprintf(best, sizeof best, "%s", entry->d_name);
    }
    closedir(dir);
    if (best[0]) std::strcpy(f.location.file_name, best);
    return best[0] != '\0';
}

void close_directory(SettingsFile& f) {
    f.lock.release();
    if (f.location.dir_fd >= 0) close(f.location.dir_fd);
    f.location.dir_fd = -1;
}

// Takes the first `length` bytes of `path` as the directory and opens it.
PathResult use_directory(SettingsFile& f, const char* path, size_t length) {
    close_directory(f);
    std::memcpy(f.location.directory, path, length);
    f.location.directory[length] = '\0';
    f.location.drive[0] = '\0';
    f.location.dir_fd = open_directory(f.location.directory);
    if (f.location.dir_fd >= 0) return PATH_FOUND;
    f.path_errno = errno;
    return PATH_NOT_FOUND;
}

// The argument with every "\" that separates names (not the second byte of
// a double-byte character) as "/".
void with_slashes(const char* p, size_t n, bool sjis, char* out) {
    bool second[SETTINGS_DIRECTORY_MAX + 1];
    mark_second_bytes(p, n, sjis, second);
    for (size_t i = 0; i < n; i++) out[i] = p[i] == '\\' && !second[i] ? '/' : p[i];
    out[n] = '\0';
}

size_t directory_length(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? static_cast<size_t>(slash - path + 1) : 0;
}

// Where the argument (n bytes, at most SETTINGS_DIRECTORY_MAX) points on this system:
// first as written, then with "\" as a separator.
PathResult locate_argument(SettingsFile& f, const char* p, size_t n, bool sjis) {
    if (n == 0) {  // an empty argument ("$DIR" unset) names nothing
        close_directory(f);
        f.path_errno = ENOENT;
        return PATH_NOT_FOUND;
    }
    char converted[SETTINGS_DIRECTORY_MAX + 1];
    with_slashes(p, n, sjis, converted);
    const char* candidates[2] = {p, std::strcmp(p, converted) != 0 ? converted : nullptr};
    int error = ENOENT;
    for (const char* c : candidates) {
        if (!c) continue;
        int kind = path_kind(c);
        if (kind == PATH_NAMES_DIRECTORY) return use_directory(f, c, std::strlen(c));
        if (kind == PATH_NAMES_OTHER) return use_directory(f, c, directory_length(c));
        if (kind < 0) error = errno;
    }
    // Nothing there: a new settings file, in a directory that exists.
    for (const char* c : candidates) {
        if (!c) continue;
        size_t length = directory_length(c);
        if (same_name_ignoring_case(c + length, "KUMO.DEF") && use_directory(f, c, length) == PATH_FOUND) return PATH_FOUND;
    }
    close_directory(f);
    f.path_errno = error;
    return PATH_NOT_FOUND;
}

void make_display_path(SettingsFile& f, bool sjis) {
    if (sjis) std::snprintf(f.location.display_path, sizeof f.location.display_path, "%s", f.location.disk_path);
    else locale_text_to_cp932(f.location.disk_path, f.location.display_path, sizeof f.location.display_path);
    // A file name may hold control bytes, an escape among them: on the
    // screen they are "?", so that no sequence of theirs takes effect.
    for (char* p = f.location.display_path; *p; p++)
        if (is_control_byte(static_cast<unsigned char>(*p))) *p = '?';
}

void set_shown_path(SettingsFile& f) {
    size_t n = whole_character_prefix(f.location.display_path,
                                      std::min(std::strlen(f.location.display_path), static_cast<size_t>(SHOWN_PATH_MAX)));
    std::memcpy(f.shown_path, f.location.display_path, n);
    f.shown_path[n] = '\0';
}

// ---- reading ----

// The file is read in pieces of at most 1,013 bytes (a longer line arrives
// in several), and only the first 256 bytes of a piece count.
constexpr size_t PIECE_MAX = 1013;
constexpr size_t PIECE_LINE_LIMIT = 256;

// How far reading has come: the section being read and, for the read
// report, whether a marker came yet, whether the piece being read goes on
// past the 256 bytes that count, and the piece's first bytes as they are in
// the file (the reader writes a NUL among them).
struct SectionProgress {
    unsigned char current_section = 0;
    bool section_seen = false;
    bool piece_is_long = false;
    char reported_bytes[PIECE_LINE_LIMIT];
    size_t reported_count = 0;
    // What the option letters read so far have set; the settings take it
    // when the whole file has been read (section 0 may come more than once).
    OptionState letters;
    ReadListener* heard = nullptr;  // who listens to this read, if anyone
};

// What note_given names a line's settings by.
enum GivenSetting : int {
    GIVEN_COLOR = 0,                             // + the area, 0 to 7
    GIVEN_TAB_POSITIONS = GIVEN_COLOR + 8,
    GIVEN_PRINT_OPTION,                          // + the option, 0 to 8
    GIVEN_GUIDE = GIVEN_PRINT_OPTION + PRINT_OPTION_COUNT,  // + the key, F4 0 and F5 1
    GIVEN_COMMAND = GIVEN_GUIDE + 2,
    GIVEN_HELP_FILE = GIVEN_COMMAND + 2,         // + the file, 0 to 3
};

const char* skip(const char* p, const char* bytes) {
    while (*p && std::strchr(bytes, *p)) p++;
    return p;
}

// A control byte is a blank once it is in a field (copy_into_field), so the
// readers that fill fields take it for one where a blank counts: leading ones
// are skipped and one ends a file name.  A file written from the form then
// reads back to the same form.
bool is_blank(char c) { return c == ' ' || is_control_byte(static_cast<unsigned char>(c)); }

const char* skip_blanks(const char* p) {
    while (*p && is_blank(*p)) p++;
    return p;
}

// copy_into_field, with a note when the text does not go in as it is.
void copy_noted(ReadListener* heard, char* field, size_t width, const char* text) {
    if (read_report_wanted(heard)) {
        if (trimmed_length(text) > width) note_read(heard, READ_TEXT_CUT);
        for (size_t i = 0; i < width && text[i]; i++) {
            if (is_control_byte(static_cast<unsigned char>(text[i]))) {
                note_read(heard, READ_CONTROL_BYTE);
                break;
            }
        }
    }
    copy_into_field(field, width, text);
}

void read_color_line(ReadListener* heard, Settings& settings, const char* line) {
    long k = read_decimal(line);
    if (k < 0 || k > 7) return note_read(heard, READ_NO_SUCH_COLOR_AREA);
    const char* p = skip(line + 1, "\t ");
    if (p[0] == '\0') return note_read(heard, READ_NO_VALUE);
    char b0 = p[0], b1 = p[1];
    if (!is_digit(b0) && !is_digit(b1)) return note_read(heard, READ_NO_VALUE);
    int value = (b0 - 48) * 16 + (b1 - 48);
    // Only what the form can show is taken; otherwise the area keeps its value.
    if (value < 0 || value / 16 > 3 || value % 16 > 7) return note_read(heard, READ_VALUE_OUT_OF_RANGE);
    set_choice(settings, color_mode_item(static_cast<int>(k)), value / 16);
    set_choice(settings, color_item(static_cast<int>(k)), value % 16);
    note_given(heard, GIVEN_COLOR + static_cast<int>(k));
}

void read_tab_line(ReadListener* heard, Settings& settings, const char* line) {
    const char* p = skip_blanks(line);
    // The blanks that the file puts before them are skipped, and so is a
    // tab: reading mends such a line rather than keep the tab in the field.
    for (const char* q = line; q < p; q++) {
        if (*q != ' ') {
            note_read(heard, READ_LEADING_TAB);
            break;
        }
    }
    copy_noted(heard, settings.tab_positions.bytes, 40, p);
    note_given(heard, GIVEN_TAB_POSITIONS);
}

void read_print_option_line(ReadListener* heard, Settings& settings, const char* line) {
    long n = read_decimal(line);
    if (n < 0 || n >= PRINT_OPTION_COUNT) return note_read(heard, READ_NO_SUCH_PRINT_OPTION);
    const PrintOption& option = print_option_table[static_cast<int>(n)];
    long v = read_decimal(skip(line + 1, "\t "));
    if (v < option.lowest || v > option.highest) return note_read(heard, READ_VALUE_OUT_OF_RANGE);
    set_print_option(settings, option.index, static_cast<int>(v));
    note_given(heard, GIVEN_PRINT_OPTION + static_cast<int>(n));
}

void read_function_key_line(ReadListener* heard, Settings& settings, const char* line) {
    long key = read_decimal(line + 1) - 4;
    if (key != 0 && key != 1) return note_read(heard, READ_NO_SUCH_FUNCTION_KEY);
    int k = static_cast<int>(key);
    const char* p = skip(line + 2, " ");
    if (*p == '\0') return note_read(heard, READ_NO_VALUE);
    p++;  // the opening double quote
    const char* token = skip(p, "\"\t");
    const char* end = token;
    while (*end && *end != '"' && *end != '\t') end++;
    if (end == token) return note_read(heard, READ_NO_VALUE);
    // A guide of blanks is kept blank; its command is still read, so that a
    // key saved with a blank guide does not lose its command.
    char guide[260];
    size_t length = std::min(static_cast<size_t>(end - token), sizeof guide - 1);
    std::memcpy(guide, token, length);
    guide[length] = '\0';
    copy_noted(heard, item_field(settings, function_key_guide_item(k)), 6, guide);
    note_given(heard, GIVEN_GUIDE + k);
    if (*end == '\0' || end[1] == '\0') return;  // no command
    const char* command = skip_blanks(end + 2);
    if (!*command) return;
    copy_noted(heard, item_field(settings, function_key_command_item(k)), 40, command);
    note_given(heard, GIVEN_COMMAND + k);
}

void read_help_file_line(ReadListener* heard, Settings& settings, const char* line) {
    long n = read_decimal(line);
    if (n < 0 || n >= HELP_FILE_COUNT) return note_read(heard, READ_NO_SUCH_HELP_FILE);
    const char* name = line + 1;
    while (*name && (*name == '"' || is_blank(*name))) name++;
    const char* end = name;
    while (*end && *end != '"' && !is_blank(*end)) end++;
    if (end == name) return note_read(heard, READ_NO_VALUE);
    if (read_report_wanted(heard)) {
        const char* rest = end;
        while (*rest && (*rest == '"' || is_blank(*rest))) rest++;
        if (*rest) note_read(heard, READ_NAME_ENDS_AT_BLANK);
    }
    char text[260];
    size_t length = std::min(static_cast<size_t>(end - name), sizeof text - 1);
    std::memcpy(text, name, length);
    text[length] = '\0';
    copy_noted(heard, item_field(settings, help_file_item(static_cast<int>(n))), 40, text);
    note_given(heard, GIVEN_HELP_FILE + static_cast<int>(n));
}

bool ends_line(char c) { return c == '\0' || c == '\n' || c == '\r' || c == 0x1A; }

// Whether a piece that begins with this byte is read at all: a marker, or a
// line the current section may take.  Most pieces are decided here.
bool section_takes(const SectionProgress& at, char first) {
    switch (at.current_section) {
    case '0':
    case '2': return true;
    case '1':
    case '3':
    case '5': return is_digit(first);
    case '4': return first == 'F' || first == 'f';
    default: return false;
    }
}
bool piece_is_read(const SectionProgress& at, char first) { return first == '*' || section_takes(at, first); }

// Why a line that its section does not take is ignored.
ReadNote ignored_line_note(const SectionProgress& at, const char* bytes, size_t count) {
    size_t i = 0;
    while (i < count && bytes[i] == ' ') i++;
    if (i == count || ends_line(bytes[i])) return READ_BLANKS_ONLY;
    if (!at.section_seen) return READ_BEFORE_FIRST_SECTION;
    if (at.current_section < '0' || at.current_section > '5') return READ_IN_UNKNOWN_SECTION;
    return READ_NOT_FOR_SECTION;
}

// The piece's bytes without its line end.
size_t without_line_end(const char* bytes, size_t count) {
    if (count > 0 && bytes[count - 1] == '\n') count--;
    if (count > 0 && bytes[count - 1] == '\r') count--;
    return count;
}

// A piece that piece_is_read, where it lies in the reader's buffer (below),
// and the length of its content: the bytes before its first NUL, LF, CR or
// 0x1A, at most 256 (the rest never counts).  A NUL is written after the
// content, over a byte of the piece or the byte after the file's last piece
// (which the buffer keeps free), and the section reader reads it there.
void read_settings_piece(SectionProgress& at, Settings& settings, char* piece, size_t content) {
    ReadListener* heard = at.heard;
    if (content == 0) return;
    piece[content] = '\0';
    if (piece[0] == '*') {  // a marker: its second byte names the section
        at.current_section = static_cast<unsigned char>(piece[1]);
        at.section_seen = true;
        if (at.current_section < '0' || at.current_section > '5') note_read(heard, READ_UNKNOWN_SECTION);
        return;
    }
    const char* line = piece;
    // A line of blanks is passed over.  Only sections 0 and 2 take a line
    // that begins with a blank, and one without a letter changes nothing in
    // section 0, unless a report wants to hear of the line.
    if ((at.current_section == '2' || read_report_wanted(heard)) && trimmed_length(line) == 0)
        return note_read(heard, READ_BLANKS_ONLY);
    if (read_report_wanted(heard)) {
        const size_t counted =
            at.piece_is_long ? at.reported_count : without_line_end(at.reported_bytes, at.reported_count);
        if (content < counted) note_read(heard, READ_LINE_ENDS_EARLY);
        else if (at.piece_is_long) note_read(heard, READ_LONG_LINE);
    }
    switch (at.current_section) {
    case '0': apply_option_line(at.letters, line, heard); break;
    case '1': read_color_line(heard, settings, line); break;
    case '2': read_tab_line(heard, settings, line); break;
    case '3': read_print_option_line(heard, settings, line); break;
    case '4': read_function_key_line(heard, settings, line); break;
    case '5': read_help_file_line(heard, settings, line); break;
    default: break;
    }
}

// The end of the piece at `piece`, of which `most` bytes are there (at most
// 1,013): after its LF, or after 1,013 bytes; 0 when it may go on past the
// bytes there.  The LF is looked for from the content's end, where it
// mostly is, or in the byte after (a CR LF).
size_t piece_length(const char* piece, size_t most, size_t content) {
    if (content < most && piece[content] == '\n') return content + 1;
    if (content + 1 < most && piece[content + 1] == '\n') return content + 2;
    if (const void* lf = std::memchr(piece + content, '\n', most - content))
        return static_cast<size_t>(static_cast<const char*>(lf) - piece) + 1;
    return most == PIECE_MAX ? most : 0;
}

// Cuts the file into the pieces the section readers take: up to and
// including a LF, at most 1,013 bytes; a longer line arrives in pieces.  The
// file is read 64 KiB at a time into one buffer, after the start of a piece
// that the last read left unfinished, and every piece is read where it lies.
struct PieceReader : SectionProgress {
    static constexpr size_t CHUNK = 65536;
    // The unfinished piece, the bytes read, then room for the NUL after the
    // file's last piece.
    char buffer[PIECE_MAX + CHUNK + 1];
    size_t held = 0;  // bytes of the unfinished piece at the start
    long line_number = 1;  // for the read report
    Settings* settings = nullptr;  // what the lines read set

    // Reading begins with the option letters as no letter has set them.
    void start(Settings& into, ReadListener* listener) {
        settings = &into;
        heard = listener;
        letters = default_option_state;
        held = 0;
        line_number = 1;
        current_section = 0;
        section_seen = false;
    }
    // Where the next bytes go: CHUNK of them at most.
    char* room() { return buffer + held; }
    // Reads every piece that ends among the held bytes and `count` new ones
    // at room(), and holds the rest for the next read.
    void take(size_t count) {
        const size_t end = held + count;
        size_t at = 0;
        while (at < end) {
            char* piece = buffer + at;
            const size_t most = std::min(end - at, PIECE_MAX);
            const bool read = piece_is_read(*this, piece[0]);
            const size_t content = read ? content_length(piece, std::min(most, PIECE_LINE_LIMIT)) : 0;
            const size_t length = piece_length(piece, most, content);
            if (length == 0) break;  // it may go on in the next read
            read_piece(piece, length, read, content);
            at += length;
        }
        held = end - at;
        std::memmove(buffer, buffer + at, held);
    }
    // The file's last piece, without a LF; then the option letters read
    // give their settings.
    void finish() {
        if (held != 0) {
            const bool read = piece_is_read(*this, buffer[0]);
            read_piece(buffer, held, read, read ? content_length(buffer, std::min(held, PIECE_LINE_LIMIT)) : 0);
            held = 0;
        }
        letters_to_settings(letters, *settings);
    }
    void read_piece(char* piece, size_t length, bool read, size_t content) {
        // Any listener hears the line's number, also one that only wants to
        // know which lines give which settings.
        if (heard != nullptr) report_piece(piece, length);
        if (read) read_settings_piece(*this, *settings, piece, content);
        else if (read_report_wanted(heard) && !ends_line(piece[0])) note_read(heard, ignored_line_note(*this, piece, reported_count));
    }
    void report_piece(const char* piece, size_t length) {
        const bool lf = piece[length - 1] == '\n';
        const bool cr_before_lf = lf && length >= 2 && piece[length - 2] == '\r';
        reported_count = std::min(length, PIECE_LINE_LIMIT);
        std::memcpy(reported_bytes, piece, reported_count);
        heard->begin_line(line_number, reported_bytes, reported_count);
        piece_is_long = length - (lf ? 1 + cr_before_lf : 0) > PIECE_LINE_LIMIT;
        if (!lf && length == PIECE_MAX) note_read(heard, READ_LINE_SPLIT);
        line_number += lf;
    }
};

// ---- writing ----

struct TextWriter {
    char* out;
    size_t length;
    void put(const char* text) {
        for (; *text && length < SETTINGS_TEXT_MAX - 1; text++) {
            if (*text == '\n') {
                out[length++] = '\r';
                if (length >= SETTINGS_TEXT_MAX - 1) break;
            }
            out[length++] = *text;
        }
        out[length] = '\0';
    }
    void line(const char* text) {
        put(text);
        put("\n");
    }
};

const char* const color_line_formats[COLOR_AREA_COUNT] = {
    "0  %1d%1d : 編集画面         %s色  %s",
    "1  %1d%1d : 頁行             %s色  %s",
    "2  %1d%1d : 編集データガイド %s色  %s",
    "3  %1d%1d : ステータスライン %s色  %s",
    "4  %1d%1d : ガイドメッセージ %s色  %s",
    "5  %1d%1d : 短文登録、呼出   %s色  %s",
    "6  %1d%1d : シフトガイド     %s色  %s",
    "7  %1d%1d : 行番号           %s色  %s",
};

void write_color_lines(const Settings& settings, TextWriter& w) {
    for (int k = 0; k < COLOR_AREA_COUNT; k++) {
        const FormItem& mode_item = FormTable[color_mode_item(k)];
        const FormItem& colour_item = FormTable[color_item(k)];
        int mode = choice_of(settings, color_mode_item(k));
        int colour = choice_of(settings, color_item(k));
        // The names are the choice texts of the mode and colour items; mode 0 has none.
        const char* mode_name = mode == 0 ? "" : mode_item.texts[mode + 1];
        char line[128];
        std::snprintf(line, sizeof line, color_line_formats[k], mode, colour,
                      colour_item.texts[colour + 1], mode_name);
        w.line(line);
    }
}

void write_print_option_lines(const Settings& settings, TextWriter& w) {
    for (int i = 0; i < PRINT_OPTION_COUNT; i++) {
        ItemName item = print_option_table[i].item;
        long value = is_text_field(item) ? field_number(settings, item) : choice_of(settings, item);
        char line[160];
        std::snprintf(line, sizeof line, print_option_table[i].line, static_cast<int>(value));
        w.line(line);
    }
}

void write_function_key_lines(const Settings& settings, TextWriter& w) {
    for (int k = 0; k < FUNCTION_KEY_COUNT; k++) {
        char command[FIELD_MAX_WIDTH + 1];
        field_text(settings, function_key_command_item(k), command);
        if (command[0] == '\0') continue;
        char guide[8];
        std::memcpy(guide, item_field(settings, function_key_guide_item(k)), 6);
        guide[6] = '\0';
        char line[96];
        std::snprintf(line, sizeof line, "F%d   \"%s\"   %s", 4 + k, guide, command);
        w.line(line);
    }
}

void write_help_file_lines(const Settings& settings, TextWriter& w) {
    for (int n = 0; n < HELP_FILE_COUNT; n++) {
        char name[FIELD_MAX_WIDTH + 1];
        field_text(settings, help_file_item(n), name);
        if (name[0] == '\0') continue;
        char line[64];
        std::snprintf(line, sizeof line, "%d     %s", n, name);
        w.line(line);
    }
}

}  // namespace

void locale_text_to_cp932(const char* in, char* out, size_t capacity) {
    if (capacity == 0) return;
    if (locale_codeset_is_shift_jis()) {
        std::snprintf(out, capacity, "%s", in);
        return;
    }
    const Cp932Codec codec{};
    size_t room = capacity - 1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    while (*p && room > 0) {
        const size_t length = utf8_character_length(p);
        unsigned char cp932[2];
        const size_t n = length > 0 ? codec.to_cp932(p, length, cp932) : 0;
        if (n > room) break;  // the whole character or nothing
        if (n == 0) {
            // Not valid UTF-8 here, or no CP932 form: one "?" for the character.
            *out++ = '?';
            room--;
            p++;
            while ((*p & 0xC0) == 0x80) p++;
            continue;
        }
        std::memcpy(out, cp932, n);
        out += n;
        room -= n;
        p += length;
    }
    *out = '\0';
}

const char* choose_path_argument(int argc, char** argv, PathRule rule) {
    int paths = 0;
    for (int i = 1; i < argc; i++) {
        char first = argv[i][0];
        bool option = first == '-' || (rule == PATH_RULE_DOS && first == '/');
        if (!option) paths++;
    }
    return paths >= 1 ? argv[argc - 1] : argv[0];
}

// The file's name in the kept directory, the full path and the shown path.
void finish_location(SettingsFile& f, bool sjis) {
    if (f.location.dir_fd >= 0) find_file_name(f, f.location.dir_fd);
    else std::strcpy(f.location.file_name, "KUMO.DEF");
    build_settings_path(f);
    make_display_path(f, sjis);
    set_shown_path(f);
}

PathResult set_settings_path(SettingsFile& f, const char* path_argument, PathRule rule) {
    f.location.rule = rule;
    f.location.read_state = FileState{};
    f.location.seen = false;
    close_directory(f);
    const char* p = path_argument;
    while (*p == ' ') p++;
    bool dos = rule == PATH_RULE_DOS;
    bool sjis = dos || locale_codeset_is_shift_jis();
    size_t n = std::strlen(p);
    size_t limit = dos ? DOS_ARGUMENT_MAX : SETTINGS_DIRECTORY_MAX;
    f.location.too_long = !dos && n > limit;
    PathResult result = PATH_FOUND;
    if (dos || f.location.too_long) {
        split_path(f, p, n > limit ? limit : n, sjis, dos);
        if (f.location.too_long) result = PATH_TOO_LONG;
        f.path_errno = ENAMETOOLONG;
    } else {
        result = locate_argument(f, p, n, sjis);
        // What cannot be found is still shown as the argument names it.
        if (result != PATH_FOUND) split_path(f, p, n, sjis, false);
    }
    finish_location(f, sjis);
    return result;
}

PathResult locate_settings_file(SettingsFile& f, int argc, char** argv) {
    const char* program = argc >= 1 && argv[0] ? argv[0] : "";
    const char* argument = argc >= 1 ? choose_path_argument(argc, argv, PATH_RULE_HOST) : program;
    if (argument != program) return set_settings_path(f, argument, PATH_RULE_HOST);
    f.location.rule = PATH_RULE_HOST;
    f.location.read_state = FileState{};
    f.location.seen = false;
    f.location.too_long = false;
    size_t length = directory_length(program);
    PathResult result = length > 0 && length <= SETTINGS_DIRECTORY_MAX ? use_directory(f, program, length) : PATH_NOT_FOUND;
    // Beside the program only when a settings file is there.
    if (result != PATH_FOUND || !find_file_name(f, f.location.dir_fd)) result = use_directory(f, "", 0);
    finish_location(f, locale_codeset_is_shift_jis());
    return result;
}

const char* path_error_text(const SettingsFile& f) { return std::strerror(f.path_errno); }

const char* settings_file_on_disk(const SettingsFile& f) { return f.location.disk_path; }

const char* build_settings_path(SettingsFile& f) {
    bool dos = f.location.rule == PATH_RULE_DOS;
    const char* dir = f.location.directory;
    size_t n = std::strlen(dir);
    bool needs_separator = false;
    if (n > 0) {
        bool second[SETTINGS_DIRECTORY_MAX + 1];
        mark_second_bytes(dir, n, dos || locale_codeset_is_shift_jis(), second);
        needs_separator = !is_separator(dir, n - 1, second);
    }
    std::snprintf(f.location.disk_path, sizeof f.location.disk_path, "%s%s%s%s", f.location.drive, dir,
                  needs_separator ? (dos ? "\\" : "/") : "", f.location.file_name);
    return dos ? f.location.disk_path : f.location.display_path;
}

const char* settings_path_text(const SettingsFile& f) {
    return f.location.rule == PATH_RULE_DOS ? f.location.disk_path : f.location.display_path;
}

bool file_holds_text(int item, const char* text) {
    bool file_name = item >= help_file_item(0) && item < help_file_item(HELP_FILE_COUNT);
    bool guide = item == function_key_guide_item(0) || item == function_key_guide_item(1);
    if (!file_name && !guide) return true;
    size_t length = trimmed_length(text);
    for (size_t i = 0; i < length; i++) {
        // A double quote ends a guide and a file name, a blank a file name.
        if (text[i] == '"' || (file_name && is_blank(text[i]))) return false;
    }
    return true;
}

void as_file_gives_back(int item, char* text, size_t width) {
    if (item == ITEM_TAB_POSITIONS || item == function_key_command_item(0) || item == function_key_command_item(1)) {
        // The tab positions and a command are read from their first byte
        // that is not a blank.
        size_t blanks = 0;
        while (blanks < width && is_blank(text[blanks])) blanks++;
        std::memmove(text, text + blanks, width - blanks);
        std::memset(text + width - blanks, ' ', blanks);
        return;
    }
    long value = read_decimal(text);
    long kept = value;
    if (item == ITEM_CURSOR_BEEP_COLUMN && value < 1) kept = 0;  // no beep column: none is written
    for (const PrintOption& option : print_option_table)
        if (option.item == item) kept = std::max<long>(option.lowest, std::min<long>(option.highest, value));
    if (kept == value) return;
    char number[FIELD_MAX_WIDTH + 1];
    std::snprintf(number, sizeof number, "%*ld", static_cast<int>(width), kept);
    std::memcpy(text, number, width);
}

void read_settings_text(Settings& settings, const char* bytes, size_t count, ReadListener* heard) {
    PieceReader reader;
    reader.start(settings, heard);
    while (count > 0) {
        const size_t n = std::min(count, PieceReader::CHUNK);
        std::memcpy(reader.room(), bytes, n);
        reader.take(n);
        bytes += n;
        count -= n;
    }
    reader.finish();
}

namespace {

void keep_bytes(SettingsFile& f, const char* bytes, size_t count, size_t& kept) {
    if (kept < KEPT_BYTES_MAX) std::memcpy(f.kept_bytes + kept, bytes, std::min(count, KEPT_BYTES_MAX - kept));
    kept += count;
}

}  // namespace

bool read_located_settings_file(SettingsFile& f, Settings& settings, ReadListener* heard) {
    f.location.read_state = FileState{};
    f.location.seen = false;
    f.read_failure = READ_OPENED;
    f.file_was_read = false;
    f.read_length = 0;
    if (f.location.dir_fd < 0) return true;
    int fd = -1;
    // Under the lock of a --set, the file that the lock found.
    ReadOpening opening =
        open_for_reading(f.location.dir_fd, f.location.file_name, &f.location.read_state, &fd, &f.lock);
    if (opening == READ_NO_FILE) return true;
    if (opening != READ_OPENED) {
        f.read_failure = opening;
        f.read_errno = errno;
        return false;
    }
    f.file_was_read = true;
    PieceReader reader;
    reader.start(settings, heard);
    size_t size = 0;
    bool whole = false;
    for (;;) {
        ssize_t n = read(fd, reader.room(), PieceReader::CHUNK);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {  // an I/O error: the form holds only a part of the file
            f.read_failure = READ_REFUSED;
            f.read_errno = errno;
            break;
        }
        if (n == 0) {
            whole = true;
            break;
        }
        keep_bytes(f, reader.room(), static_cast<size_t>(n), size);
        reader.take(static_cast<size_t>(n));
    }
    reader.finish();
    close(fd);
    f.read_length = size;
    // The save's check compares with these bytes; a file read only in part,
    // or too large to keep, by its size and times.
    if (whole && size <= KEPT_BYTES_MAX) {
        f.location.read_state.bytes = f.kept_bytes;
        f.location.read_state.size = static_cast<off_t>(size);
    }
    return whole;
}

const char* read_error_text(const SettingsFile& f) {
    return f.read_failure == READ_NOT_REGULAR ? "not a regular file" : std::strerror(f.read_errno);
}

const char* settings_file_as_read(const SettingsFile& f, size_t* kept, size_t* length) {
    *kept = std::min(f.read_length, KEPT_BYTES_MAX);
    *length = f.read_length;
    return f.file_was_read ? f.kept_bytes : nullptr;
}

PathResult read_settings_file(SettingsFile& f, Settings& settings, const char* path_argument) {
    PathResult result = set_settings_path(f, path_argument, PATH_RULE_HOST);
    if (result == PATH_FOUND) read_located_settings_file(f, settings);
    return result;
}

size_t format_settings_file(const Settings& settings, char* out) {
    TextWriter w{out, 0};
    char option_line[256];
    build_option_line(settings, option_line);
    w.line("==== KUMO.DEF ===");
    w.line("");
    w.line("*0  Option");
    w.line("");
    w.put(option_line);
    w.line("");
    w.line("*1  Color");
    w.line("");
    w.line(";;   0x: normal  1x:reverse  2x:brink normal  3x:brink reverse");
    w.line(";;   x0: black   x1: red     x2: green        x3: yellow");
    w.line(";;   x4: blue    x5: pink    x6: sky          x7: white");
    w.line("");
    write_color_lines(settings, w);
    w.line("");
    w.line("*2  Tab position set");
    w.line("");
    char tabs[FIELD_MAX_WIDTH + 8] = "    ";
    field_text(settings, ITEM_TAB_POSITIONS, tabs + 4);
    w.line(tabs);
    w.line("");
    w.line("*3  Print Option");
    w.line("");
    write_print_option_lines(settings, w);
    w.line("");
    w.line("*4  Function KEY 4, 5");
    w.line("");
    write_function_key_lines(settings, w);
    w.line("");
    w.line("*5  Help file      0:memo.dic 1-3:help file");
    w.line("");
    write_help_file_lines(settings, w);
    return w.length;
}

namespace {

void note_lock(SettingsFile& f, const FileLock& lock) { f.lock_errno = lock.unavailable(); }

// Saves over the file as it was read (`expected` the read state), or as a
// save last found it changed (the seen state).
SaveResult save_settings(SettingsFile& f, const Settings& settings, const FileState* expected) {
    build_settings_path(f);
    char text[SETTINGS_TEXT_MAX];
    size_t length = format_settings_file(settings, text);
    SaveResult result = SAVE_CANNOT_CREATE;
    if (f.location.dir_fd < 0) {
        errno = f.location.too_long ? ENAMETOOLONG : f.path_errno != 0 ? f.path_errno : ENOENT;
    } else {
        ReplaceReport report;
        // A lock of the save's own lasts for the check and the write only.
        FileLock own;
        FileLock& lock = f.lock.taken() ? f.lock : own;
        result = save_result(
            replace_file(f.location.dir_fd, f.location.file_name, text, length, expected, report, lock, *f.file_ops));
        if (result != SAVE_LOCK_TIMED_OUT) note_lock(f, lock);
        f.damaged_from = report.damaged_from;
        if (result == SAVE_CHANGED_ON_DISK) f.location.seen_state = report.state;
        f.location.seen = result == SAVE_CHANGED_ON_DISK || (f.location.seen && result != SAVE_OK);
        // The next check is against what is on disk now: the save's own
        // bytes, or what a failed rewrite in place left (known by its size
        // and times).
        if (result != SAVE_OK && result != SAVE_CHANGED_ON_DISK && report.has_state) {
            f.location.read_state = report.state;
            f.location.seen = false;
        }
        if (result == SAVE_OK) {
            f.location.read_state = report.state;
            std::memcpy(f.kept_bytes, text, length);
            f.location.read_state.bytes = f.kept_bytes;
            f.location.read_state.size = static_cast<off_t>(length);
        }
    }
    f.saved_errno = errno;
    f.last_result = result;
    return f.last_result;
}

}  // namespace

SaveResult write_settings_file(SettingsFile& f, const Settings& settings) {
    return save_settings(f, settings, &f.location.read_state);
}

SaveResult overwrite_settings_file(SettingsFile& f, const Settings& settings) {
    return save_settings(f, settings, f.location.seen ? &f.location.seen_state : nullptr);
}

SaveResult lock_settings_file(SettingsFile& f) {
    if (f.location.dir_fd < 0) return SAVE_OK;  // nothing to lock: the save fails on its own
    if (f.lock.take(f.location.dir_fd, f.location.file_name, *f.file_ops) == LOCK_TIMED_OUT) {
        f.last_result = SAVE_LOCK_TIMED_OUT;
        return SAVE_LOCK_TIMED_OUT;
    }
    note_lock(f, f.lock);
    return SAVE_OK;
}

void unlock_settings_file(SettingsFile& f) { f.lock.release(); }

bool settings_file_is_read_only(const SettingsFile& f) {
    return f.location.dir_fd >= 0 && file_is_read_only(f.location.dir_fd, f.location.file_name);
}

const char* lock_note_text(const SettingsFile& f) {
    if (f.lock_errno == 0) return nullptr;
    std::snprintf(f.lock_note, sizeof f.lock_note, "the file system takes no lock (%s)", std::strerror(f.lock_errno));
    return f.lock_note;
}

bool settings_directory_moved(const SettingsFile& f) {
    if (f.location.dir_fd < 0) return false;
    int now = open_directory(f.location.directory);
    struct stat opened, named;
    bool same = now >= 0 && fstat(now, &named) == 0 && fstat(f.location.dir_fd, &opened) == 0 &&
                opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    if (now >= 0) close(now);
    return !same;
}

void follow_moved_directory(SettingsFile& f) {
    close_directory(f);
    f.location.dir_fd = open_directory(f.location.directory);
    if (f.location.dir_fd < 0) f.path_errno = errno;
}

bool file_read_without_its_lock(const SettingsFile& f) {
    return f.file_was_read && f.lock.taken() && !f.lock.holds_file();
}

bool save_found_file_created(const SettingsFile& f) {
    return f.last_result == SAVE_CHANGED_ON_DISK && f.saved_errno == EEXIST;
}

const char* save_error_text(const SettingsFile& f) {
    switch (f.last_result) {
    case SAVE_NOT_REGULAR: return "not a regular file";
    case SAVE_CHANGED_ON_DISK: return "changed by another program since it was read";
    case SAVE_UNSAFE_LINK: return "another user's link, not followed";
    case SAVE_READ_ONLY: return "the file is read-only";
    case SAVE_LOCK_TIMED_OUT: return "another program has held its lock for 10 seconds; nothing written";
    default: return std::strerror(f.saved_errno);
    }
}

namespace {

// The length of the Shift-JIS character at p (a byte from 0x80 on), or 0.
size_t sjis_character_length(const unsigned char* p) {
    if (p[0] >= 0xA1 && p[0] <= 0xDF) return 1;  // half-width katakana
    return is_lead_byte(p[0]) && is_trail_byte(p[1]) ? 2 : 0;
}

}  // namespace

void printable_text(const char* in, char* out, size_t capacity) {
    if (capacity == 0) return;
    bool sjis = locale_codeset_is_shift_jis();
    size_t o = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    while (*p && o + 1 < capacity) {
        if (is_control_byte(*p)) {
            out[o++] = '?';
            p++;
            continue;
        }
        // In UTF-8 a C1 control (U+0080 to U+009F) or a byte that starts no
        // character could act on a terminal as well.  In Shift-JIS 0x80 to
        // 0x9F are lead bytes of Japanese text; a lead byte without its
        // trail byte, and a byte that is no character (0x80, 0xA0, 0xFD to
        // 0xFF), is no text either.
        size_t length = *p < 0x80 ? 1 : sjis ? sjis_character_length(p) : utf8_character_length(p);
        if (length == 0 || (!sjis && p[0] == 0xC2 && p[1] < 0xA0)) {
            out[o++] = '?';
            p += length == 0 ? 1 : length;
            continue;
        }
        if (o + length >= capacity) break;
        std::memcpy(out + o, p, length);
        o += length;
        p += length;
    }
    out[o] = '\0';
}
