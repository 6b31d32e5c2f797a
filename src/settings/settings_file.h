// Finding, reading and writing the settings file KUMO.DEF: where it is
// (settings_path.cpp), and its reading and saving (settings_file.cpp); the
// text of its sections is read and written by sections.h, which the
// includers of this header take with it.
#pragma once
#include <cstddef>

#include "settings/file_io.h"
#include "settings/read_report.h"
#include "settings/sections.h"
#include "items/settings.h"

constexpr int SHOWN_PATH_MAX = 65;
// The longest path argument taken (it is resolved one name at a time, past
// the 4,096 bytes the system takes in one piece), a file name and the
// separator between them.
constexpr size_t ARGUMENT_PATH_MAX = 32768;
constexpr size_t SETTINGS_PATH_MAX = ARGUMENT_PATH_MAX + 256 + 8;

// How an argument is split into a drive and a directory.
enum PathRule { PATH_RULE_DOS = 0, PATH_RULE_HOST = 1 };

// Results of writing the settings file.
enum SaveResult {
    SAVE_OK = 0,
    SAVE_CANNOT_CREATE,    // the new file could not be made
    SAVE_WRITE_FAILED,     // writing or flushing it failed (disk full, I/O error)
    SAVE_RENAME_FAILED,    // it could not replace the settings file
    SAVE_NOT_REGULAR,      // the settings path names a directory, a device ...
    SAVE_CHANGED_ON_DISK,  // another program has changed the file since it was read: nothing written
                           // (save_found_file_created: a new file made meanwhile)
    SAVE_UNSAFE_LINK,      // a link another user made (a shared directory's, or for root any): not followed
    SAVE_READ_ONLY,        // the file is read-only (settings_file_is_read_only): nothing written
    SAVE_LOCK_TIMED_OUT,   // another program held the file's lock for 10 seconds: nothing written
    SAVE_DAMAGED,          // a rewrite in place failed half way, and the old bytes could not be put back
    SAVE_INTERNAL_ERROR,   // a setting holds a value no line of the file can give (a fault of kcfg's own): nothing written
};


constexpr size_t SETTINGS_DIRECTORY_MAX = ARGUMENT_PATH_MAX;
constexpr size_t SETTINGS_NAME_MAX = 256;

// Where the settings file is: the parts of the path argument, kept for the
// whole run, and the paths made of them.
struct SettingsLocation {
    // The paths are strings, each written whole before it is read: they are
    // made empty, not filled with 130 KB of zeros at every start.
    SettingsLocation() { directory[0] = disk_path[0] = display_path[0] = '\0'; }

    PathRule rule = PATH_RULE_HOST;
    char drive[3] = "";
    char directory[SETTINGS_DIRECTORY_MAX + 1];
    char file_name[SETTINGS_NAME_MAX] = "";
    char disk_path[SETTINGS_PATH_MAX];
    char display_path[SETTINGS_PATH_MAX * 2];
    // The argument is longer than any path the system can open: rather than
    // cut it (and so name some other directory), nothing is read or written.
    bool too_long = false;
    // The directory, open from the time the path is set: the file is read
    // and written relative to it, whatever the length of its path.
    int dir_fd = -1;
    // What was on disk when the file was read (then: when it was saved).
    FileState read_state;
    // What was there instead when a save found the file changed: what the
    // user is then asked to write over (`seen` since the read or the last
    // save; without, writing over takes whatever is there).
    FileState seen_state;
    bool seen = false;
};

// One settings file: where it is, and what became of finding, reading and
// saving it.  The functions below are handed one; it closes its directory
// when it goes.
struct SettingsFile {
    SettingsFile() = default;
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    SettingsLocation location;
    // The first 65 bytes (never half a character) of the settings path as
    // built when the file was read, shown on row 2 of every page.
    char shown_path[SHOWN_PATH_MAX + 1] = "";
    int path_errno = 0;
    // Why the settings file could not be read: READ_NOT_REGULAR, or
    // READ_REFUSED with the system's reason.
    ReadOpening read_failure = READ_OPENED;
    int read_errno = 0;
    // The file as the last read found it: whether there was one, its length,
    // and its bytes as read (or last saved), for the save's check that
    // nobody has changed it since.
    bool file_was_read = false;
    size_t read_length = 0;
    char kept_bytes[KEPT_BYTES_MAX];
    SaveResult last_result = SAVE_OK;
    int saved_errno = 0;
    // SAVE_DAMAGED: the bytes from here on may be the old file's.
    long long damaged_from = 0;
    // What the last save refused to write (SAVE_INTERNAL_ERROR).
    WriteFault write_fault;
    mutable char fault_text[96] = "";
    // Held from before the read to after the save by --set; a save takes
    // it for itself otherwise.
    FileLock lock;
    // Why the last lock could not be had (an errno value), 0 when it was.
    int lock_errno = 0;
    // The words of lock_note_text, made when they are asked for.
    mutable char lock_note[160] = "";
    // What the save and its lock do through: the system's own calls, or a
    // test's that make a disk fill up or a rename fail.
    const FileOps* file_ops = &real_file_ops();
};

// Whether an argument names a settings file that can be used.
enum PathResult {
    PATH_FOUND = 0,      // its directory is known and open (the file itself may be missing)
    PATH_NOT_FOUND = 1,  // it names nothing that exists, and is not a new KUMO.DEF in a directory that does
    PATH_TOO_LONG = 2,   // longer than any path the system can open
};

// The settings file for a command line (argument 0 the program's own path):
// with a path argument, what set_settings_path makes of it; without one,
// the settings file beside the program when that directory holds one, else
// the one in the current directory (an installed kcfg is never to edit the
// KUMO.DEF of the directory of programs).
PathResult locate_settings_file(SettingsFile& file, int argc, char** argv);
// Splits the path argument and keeps its parts, without reading.  On this
// system a path that exists is taken as it is written ("\" separates only
// when it does not): a directory means KUMO.DEF in it, anything else the
// directory that holds it.  A path that names nothing is PATH_NOT_FOUND
// unless its last name is KUMO.DEF in any case, in a directory that exists.
// The parts are kept (and shown) in every case; only with PATH_FOUND can the
// file be read and written.
PathResult set_settings_path(SettingsFile& file, const char* path_argument, PathRule rule);
// Why the last path was not found ("No such file or directory").
const char* path_error_text(const SettingsFile& file);
// Reads the file at the kept location, when there is one, into the settings
// (which hold the defaults, or what else the lines the file does not give
// are to keep), and notes what it was for the save's check.  False when
// something has the name that cannot be read (no read permission, an I/O
// error, a directory): the settings then hold the defaults, or a part of the
// file, not the user's settings, and must not be saved over it.
// read_error_text() says why.
// With a listener, it hears of every line that reading ignores or changes.
bool read_located_settings_file(SettingsFile& file, Settings& settings, ReadListener* heard = nullptr);
// Why the settings file could not be read ("Permission denied").
const char* read_error_text(const SettingsFile& file);
// The settings file as the last read_located_settings_file read it: its
// first bytes (`kept` of them, at most KEPT_BYTES_MAX) and the count of all
// its bytes in `length`, for a comparison with what writing it back gives
// (until a save, which keeps its own bytes there); null when there was no
// file to read.
const char* settings_file_as_read(const SettingsFile& file, size_t* kept, size_t* length);
// The full path of the settings file from the kept parts.
const char* build_settings_path(SettingsFile& file);
// That path as the last build made it, CP932 for the screen.
const char* settings_path_text(const SettingsFile& file);

// Writes the whole file from the settings, unless the file on disk is no longer
// the one that was read (SAVE_CHANGED_ON_DISK).  The old file stays byte for
// byte as it was unless the new one is complete on disk (but see
// replace_file for the files rewritten in place).
SaveResult write_settings_file(SettingsFile& file, const Settings& settings);
// The same, over what the file had become when the last save found it
// changed: after the user has said so.  Changed once more since, it is
// SAVE_CHANGED_ON_DISK again, for the user to be asked again.
SaveResult overwrite_settings_file(SettingsFile& file, const Settings& settings);
// Takes the lock that saves take (FileLock) on the located file and holds
// it until unlock_settings_file, a new location or the file's end: taken
// before the read, no other kcfg changes the file between the read and the
// save.  SAVE_OK (lock_note_text() tells when no lock could be had) or
// SAVE_LOCK_TIMED_OUT.
SaveResult lock_settings_file(SettingsFile& file);
void unlock_settings_file(SettingsFile& file);
// Why the last save (or lock_settings_file) went without a lock, in words;
// null when it had one.
const char* lock_note_text(const SettingsFile& file);
// Whether the last save found that another program had made the file,
// missing when it was read, meanwhile: a --set then starts again.
bool save_found_file_created(const SettingsFile& file);
// Whether the last read found a file that the lock taken before it does not
// hold (it was made between the two): a --set then takes the lock again.
bool file_read_without_its_lock(const SettingsFile& file);
// Whether the directory that the kept path names now is another than the
// one opened when the path was set (the one moved away meanwhile, or
// nothing there now): a save would go into the directory opened, not to
// the path the user is shown.
bool settings_directory_moved(const SettingsFile& file);
// The kept path's directory opened again, for a save to the path shown
// (checked as any save: the file there is not the one that was read).
void follow_moved_directory(SettingsFile& file);
// Whether the located file is there and may not be written
// (file_is_read_only): no save of it can succeed.
bool settings_file_is_read_only(const SettingsFile& file);
// The reason of the last failed save in words ("No space left on device");
// for SAVE_DAMAGED, why the rewrite failed (damaged_from tells where).
const char* save_error_text(const SettingsFile& file);

// The path argument among the command line's arguments: the last argument
// when any argument is not an option, else argument 0, the program's own
// path.  Options begin with "-" on this system, "/" or "-" under DOS.
const char* choose_path_argument(int argc, char** argv, PathRule rule);
// The settings file's path as the file system takes it (in the locale's
// encoding); build_settings_path() gives it in CP932 for the screen.
const char* settings_file_on_disk(const SettingsFile& file);
// A path, a name or any text given by the user in the locale's encoding,
// fit for a terminal as row 2 shows it: control bytes, C1 controls and
// bytes that are no character in the locale's encoding (UTF-8, or
// Shift-JIS) become "?", so that no escape sequence in it acts on the
// terminal.  `out` holds at least strlen(in) + 1 bytes.
void printable_text(const char* in, char* out, size_t capacity);
// Text in the locale's encoding (a path, a system message) as CP932 for the
// screen; what has no CP932 form shows as "?".
void locale_text_to_cp932(const char* in, char* out, size_t capacity);
