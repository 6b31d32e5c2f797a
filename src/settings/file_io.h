// The file system under the settings file: its directory, reading it, and
// replacing it safely.  Everything works relative to a descriptor of the
// directory (openat, renameat), so that any directory that can be opened, a
// path of more than the system's 4,096 bytes among them, can also be saved
// into.  The system calls a save can fail in go through a table that tests
// replace, to make a disk fill up or a rename fail.
#pragma once
#include <cstddef>
#include <sys/types.h>
#include <time.h>

struct FileOps {
    int (*open_unnamed)(int dir_fd);                  // a file without a name (O_TMPFILE); -1 with errno
    int (*open_named)(int dir_fd, const char* name);  // a new file of that name (O_CREAT | O_EXCL)
    int (*give_name)(int fd, int dir_fd, const char* name);  // links an unnamed file in
    int (*open_in_place)(int dir_fd, const char* name);      // the old file, for writing over it
    int (*reserve)(int fd, off_t offset, off_t length);      // fallocate, keeping the size: 0 or an errno value
    ssize_t (*write)(int fd, const void* data, size_t count);
    int (*truncate)(int fd, off_t length);
    int (*sync)(int fd);
    int (*close)(int fd);
    int (*rename)(int dir_fd, const char* from, const char* to);
    int (*lock)(int fd, int operation);  // flock: 0, or -1 with errno
};

// The system's own operations.  Whoever saves hands the operations in; a
// test hands in a copy with some of them replaced.
const FileOps& real_file_ops();

// What was on disk under the settings file's name when it was read, so that
// a save can tell whether another program has changed it since.  Its bytes
// are kept when it is small (every real settings file is); a larger one is
// known by its size and time stamps alone.
constexpr size_t KEPT_BYTES_MAX = 65536;
struct FileState {
    bool exists = false;  // something had the name (after symbolic links)
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {0, 0};
    struct timespec changed = {0, 0};
    const char* bytes = nullptr;  // all `size` bytes of a regular file, or null
};

// Opens a directory for the *at calls ("" is the current one), also when its
// path is longer than the system takes in one piece.  -1 with errno.
int open_directory(const char* path);

// What a path names: nothing, a directory, or something else (a file, a
// device, a dangling symbolic link); -1 with errno when that cannot be told.
enum PathKind { PATH_NAMES_NOTHING = 0, PATH_NAMES_DIRECTORY = 1, PATH_NAMES_OTHER = 2 };
int path_kind(const char* path);

// What opening the settings file for reading found.
enum ReadOpening {
    READ_OPENED = 0,   // a regular file, open for reading
    READ_NO_FILE,      // nothing has the name (a symbolic link may, to nothing)
    READ_NOT_REGULAR,  // a directory, a FIFO, a device ...: never opened, as
                       // a FIFO would block the program
    READ_REFUSED,      // something has the name but cannot be opened (errno)
};
// Opens the settings file `name` in dir_fd for reading, following symbolic
// links as a save does, into `fd`, and notes what it is in `state` (the
// caller adds the bytes as it reads them).
ReadOpening open_for_reading(int dir_fd, const char* name, FileState* state, int* fd);

// What taking the save's lock came to.
enum LockResult {
    LOCK_TAKEN = 0,     // held: no other kcfg checks or writes the file meanwhile
    LOCK_TIMED_OUT,     // another program held it for all of LOCK_WAIT_SECONDS: nothing may be written
    LOCK_UNAVAILABLE,   // the directory cannot be opened for it, or the file system has no locks
};
constexpr int LOCK_WAIT_SECONDS = 10;

// The lock two kcfg take before they check and write one settings file, so
// that the second sees what the first wrote: an exclusive flock on the
// directory of the file that is really replaced (after its symbolic links),
// then on that file itself, whose other names (hard links in other
// directories) another kcfg may be saving through.  Always in that order, so
// two kcfg never wait for each other.  A lock that cannot be had at all
// (unavailable()) does not stop a save: it goes on with only its check, as
// before there were locks.  Held until release() or the object's end.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits at most LOCK_WAIT_SECONDS for both locks, taken through `ops`.
    LockResult take(int dir_fd, const char* name, const FileOps& ops);
    void release();
    // Whether take() has been called since the last release().
    bool taken() const { return taken_; }
    // Why the lock could not be had (an errno value; 0 when it is held), and
    // whether it was the directory that could not be opened for it.
    int unavailable() const { return unavailable_; }
    bool directory_closed() const { return directory_closed_; }
    // Whether the directory's own lock is held: no other kcfg is saving in it.
    bool holds_directory() const { return directory_locked_; }

private:
    int directory_fd_ = -1;
    int file_fd_ = -1;
    bool taken_ = false;
    int unavailable_ = 0;
    bool directory_closed_ = false;
    bool directory_locked_ = false;
};

// Whether the settings file may not be written: the caller has no write
// access to it, or is root and it has no write bit at all (a file made
// read-only says someone meant it to stay as it is).  A missing file is not
// read-only.
bool file_is_read_only(int dir_fd, const char* name);

// How replacing the file went: REPLACE_OK, or the step that failed.
enum ReplaceResult {
    REPLACE_OK = 0,
    REPLACE_CANNOT_CREATE,    // the new file could not be made
    REPLACE_WRITE_FAILED,     // writing or flushing it failed
    REPLACE_RENAME_FAILED,    // it could not replace the file
    REPLACE_NOT_REGULAR,      // the name stands for a directory, a device ...
    REPLACE_CHANGED_ON_DISK,  // the file is no longer the one that was read: nothing written
    REPLACE_UNSAFE_LINK,      // a symbolic link another user planted in a shared directory
    REPLACE_READ_ONLY,        // the file is read-only (file_is_read_only): nothing written
    REPLACE_LOCK_TIMED_OUT,   // another program held the lock too long: nothing written
};

// Replaces the file `name` in dir_fd with `data`.  A symbolic link is kept and
// the file it names replaced, unless another user planted it in a sticky
// world-writable directory (REPLACE_UNSAFE_LINK).  With `expected`, the file
// must still be what was read (else REPLACE_CHANGED_ON_DISK and nothing is
// written); without, it is overwritten whatever it has become.
//
// The new contents are made as a file without a name where the file system
// can (else a hidden temporary name), flushed to disk, given a name and
// renamed over the old file, so a failure at any point leaves the old file
// byte for byte as it was; its owner, permission bits and extended
// attributes (ACLs among them) are kept.  A file with more than one hard
// link, and a file whose directory takes no new file or no rename (a
// directory the user may not write, a sticky directory, a mount point), are
// rewritten in place: the new length is reserved first where the file
// system can (elsewhere its free space is looked at), so a full disk still
// fails before anything changes, but an I/O error, a power cut or SIGKILL in
// the middle can leave the file half written (with its old length or its
// new one, never with a tail of zeros).  Signals that end the program wait
// until the save is over; SIGKILL cannot wait, and a temporary file it
// leaves is removed by the next save in the directory.  On success `written`
// describes the new file (but
// for its bytes, which the caller keeps).  Returns REPLACE_OK, or what failed
// with errno set.
//
// The check and the write are made under `lock`: taken here unless the
// caller took it already (to read the file under it too), and held until the
// caller releases it.  When the file is found changed, `written` describes
// what is there instead, so that a later save can be told to write over
// just that.  Every call that can fail goes through `ops`.
ReplaceResult replace_file(int dir_fd, const char* name, const char* data, size_t count,
                           const FileState* expected, FileState* written, FileLock& lock, const FileOps& ops);
