// Finding, reading and writing the settings file KUMO.DEF.
#pragma once
#include <cstddef>

constexpr int SHOWN_PATH_MAX = 65;
// The system's path limit, a file name and the separator between them.
constexpr size_t SETTINGS_PATH_MAX = 4096 + 256 + 8;

// The first 65 bytes (never half a character) of the settings path as built
// when the file was read, shown on row 2 of every page.
extern char shown_path[SHOWN_PATH_MAX + 1];

// How an argument is split into a drive and a directory.
enum PathRule { PATH_RULE_DOS = 0, PATH_RULE_HOST = 1 };

// Splits the path argument, keeps its drive and directory for the run, sets
// the shown path and reads the file when it can be opened.
void read_settings_file(const char* path_argument);
// Splits the path argument and keeps its parts, without reading (tests and
// read_settings_file).
void set_settings_path(const char* path_argument, PathRule rule);
// The full path of the settings file from the kept parts.
const char* build_settings_path();

// Feeds the settings text to the section readers, as the file reader does
// (tests read from memory through this).
void read_settings_text(const char* bytes, size_t count);

// Results of writing the settings file.
enum SaveResult {
    SAVE_OK = 0,
    SAVE_CANNOT_CREATE,   // the temporary file could not be made
    SAVE_WRITE_FAILED,    // writing or flushing it failed (disk full, I/O error)
    SAVE_RENAME_FAILED,   // it could not replace the settings file
    SAVE_NOT_REGULAR,     // the settings path names a directory, a device ...
};
// Writes the whole file from the form.  The old file stays byte for byte as
// it was unless the new one is complete on disk.
SaveResult write_settings_file();
// The reason of the last failed save in words ("No space left on device").
const char* save_error_text();
// The file's contents as they are written, into out; returns the length
// (tests compare it with golden files).  out holds at least SETTINGS_TEXT_MAX.
constexpr size_t SETTINGS_TEXT_MAX = 4096;
size_t format_settings_file(char* out);

// The path argument among the command line's arguments: the last argument
// when any argument is not an option, else argument 0, the program's own
// path.  Options begin with "-" on this system, "/" or "-" under DOS.
const char* choose_path_argument(int argc, char** argv, PathRule rule);
// The settings file's path as the file system takes it (in the locale's
// encoding); build_settings_path() gives it in CP932 for the screen.
const char* settings_file_on_disk();
// Text in the locale's encoding (a path, a system message) as CP932 for the
// screen; what has no CP932 form shows as "?".
void locale_text_to_cp932(const char* in, char* out, size_t capacity);
