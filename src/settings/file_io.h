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
    int (*reserve)(int fd, off_t offset, off_t length);      // posix_fallocate: 0 or an errno value
    ssize_t (*write)(int fd, const void* data, size_t count);
    int (*truncate)(int fd, off_t length);
    int (*sync)(int fd);
    int (*close)(int fd);
    int (*rename)(int dir_fd, const char* from, const char* to);
};

// The operations in use; restore_file_ops() puts the real ones back.
extern const FileOps* file_ops;
const FileOps& real_file_ops();
void restore_file_ops();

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

// How replacing the file went: REPLACE_OK, or the step that failed.
enum ReplaceResult {
    REPLACE_OK = 0,
    REPLACE_CANNOT_CREATE,    // the new file could not be made
    REPLACE_WRITE_FAILED,     // writing or flushing it failed
    REPLACE_RENAME_FAILED,    // it could not replace the file
    REPLACE_NOT_REGULAR,      // the name stands for a directory, a device ...
    REPLACE_CHANGED_ON_DISK,  // the file is no longer the one that was read: nothing written
    REPLACE_UNSAFE_LINK,      // a symbolic link another user planted in a shared directory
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
// rewritten in place: the new length is reserved first, so a full disk still
// fails before anything changes, but an I/O error or a power cut in the
// middle can leave the file half written.  Signals that end the program wait
// until the save is over.  On success `written` describes the new file (but
// for its bytes, which the caller keeps).  Returns REPLACE_OK, or what failed
// with errno set.
ReplaceResult replace_file(int dir_fd, const char* name, const char* data, size_t count,
                           const FileState* expected, FileState* written);
