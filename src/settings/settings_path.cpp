// Where KUMO.DEF is: the path argument split into its drive, directory and
// file name, the directory opened, and the paths shown and opened.
#include "settings/settings_file.h"

#include "settings/bytes.h"
#include "settings/file_io.h"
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

namespace {

constexpr size_t DOS_ARGUMENT_MAX = 80;
constexpr size_t DOS_DIRECTORY_MAX = 65;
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
