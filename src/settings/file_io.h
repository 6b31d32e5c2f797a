// The file system under the settings file: its directory, reading it, and
// replacing it safely.  Everything works relative to a descriptor of the
// directory (openat, renameat), so that any directory that can be opened, a
// path of more than the system's 4,096 bytes among them, can also be saved
// into.  The system calls a save can fail in go through a table that tests
// replace, to make a disk fill up or a rename fail.
#pragma once
#include <climits>
#include <cstddef>
#include <sys/types.h>
#include <time.h>

struct FileOps {
    int (*open_unnamed)(int dir_fd);                  // a file without a name (O_TMPFILE); -1 with errno
    int (*open_named)(int dir_fd, const char* name);  // a new file of that name (O_CREAT | O_EXCL)
    int (*give_name)(int fd, int dir_fd, const char* name);  // links an unnamed file in; EEXIST when taken
    int (*open_in_place)(int dir_fd, const char* name);      // the old file, for writing over it
    int (*reserve)(int fd, off_t offset, off_t length);      // fallocate, keeping the size: 0 or an errno value
    ssize_t (*write)(int fd, const void* data, size_t count);
    int (*truncate)(int fd, off_t length);
    int (*sync)(int fd);
    int (*close)(int fd);
    int (*rename)(int dir_fd, const char* from, const char* to);
    // Gives `from` the name `to` only while nothing has it (EEXIST).
    int (*rename_new)(int dir_fd, const char* from, const char* to);
    // An open file description's write lock on the whole file, not waited
    // for: 0, or -1 with errno (EAGAIN or EACCES while another holds one).
    int (*lock)(int fd);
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
// How replacing the file went: REPLACE_OK, or the step that failed.
enum ReplaceResult {
    REPLACE_OK = 0,
    REPLACE_CANNOT_CREATE,    // the new file could not be made
    REPLACE_WRITE_FAILED,     // writing or flushing it failed
    REPLACE_RENAME_FAILED,    // it could not replace the file
    REPLACE_NOT_REGULAR,      // the name stands for a directory, a device ...
    REPLACE_CHANGED_ON_DISK,  // the file is no longer the one that was read: nothing written
                              // (errno EEXIST: a new file that another program made meanwhile)
    REPLACE_UNSAFE_LINK,      // a link another user made, that is not followed: nothing written
    REPLACE_READ_ONLY,        // the file is read-only (file_is_read_only): nothing written
    REPLACE_LOCK_TIMED_OUT,   // another program held the lock too long: nothing written
    REPLACE_DAMAGED,          // a rewrite in place failed, and so did putting the old bytes back
};

// Where a name leads after its symbolic links: a directory of its own and
// the last name in it, and the owners of the links followed on the way.
struct ResolvedName {
    static constexpr int LINKS_MAX = 40;
    int dir = -1;
    char name[NAME_MAX + 1] = "";
    uid_t link_owners[LINKS_MAX] = {};
    int links = 0;
    ResolvedName() = default;
    ~ResolvedName() { clear(); }
    ResolvedName(const ResolvedName&) = delete;
    ResolvedName& operator=(const ResolvedName&) = delete;
    void clear();
    // Takes `other`'s directory and name; `other` is left empty.
    void take_from(ResolvedName& other);
};

// What taking the save's lock came to.
enum LockResult {
    LOCK_TAKEN = 0,     // held, or there is no file yet to hold (a new one is never put over another)
    LOCK_TIMED_OUT,     // another program held it for all of LOCK_WAIT_SECONDS: nothing may be written
    LOCK_UNAVAILABLE,   // the file system takes no such lock
};
constexpr int LOCK_WAIT_SECONDS = 10;

// The settings file of one save, found once and locked.  The name's links
// are resolved once, to a directory descriptor and a last name; every read,
// check and write of the save goes through that pair, so that a link
// re-pointed meanwhile cannot send one of them to another file.  The file
// there is locked with a write lock of its open file description (not
// flock, which kcfg 1.60 took and which does not exclude this one, and not
// a process's fcntl lock, which ends when any descriptor of the file is
// closed), on a descriptor open for writing: only who may write the file
// can hold it.  After the lock is had, the name is resolved again, and
// when it leads elsewhere now (a save replaced the file meanwhile), the
// lock is let go and taken again on what it leads to.  A file that does
// not exist yet takes no lock; it is created only where nothing has the
// name meanwhile.  A lock that cannot be had at all (unavailable()) does
// not stop a save: it goes on with only its check, as before there were
// locks.  Held until release() or the object's end.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits at most LOCK_WAIT_SECONDS for the lock, taken through `ops`.
    LockResult take(int dir_fd, const char* name, const FileOps& ops);
    void release();
    // Whether take() has been called since the last release().
    bool taken() const { return taken_; }
    // Why the lock could not be had (an errno value; 0 when it is held).
    int unavailable() const { return unavailable_; }
    // Where the name led when the lock was taken: REPLACE_OK and the pair,
    // or why it could not be followed (errno in resolve_errno()).
    ReplaceResult resolved() const { return resolved_; }
    int resolve_errno() const { return resolve_errno_; }
    const ResolvedName& target() const { return target_; }
    // Whether a file was there to lock (held, or on a file system without
    // locks): else a file made since is not yet held.
    bool holds_file() const { return file_fd_ >= 0; }

private:
    ResolvedName target_;
    int file_fd_ = -1;
    bool taken_ = false;
    int unavailable_ = 0;
    ReplaceResult resolved_ = REPLACE_OK;
    int resolve_errno_ = 0;
};

// Opens the settings file `name` in dir_fd for reading, following symbolic
// links as a save does, into `fd`, and notes what it is in `state` (the
// caller adds the bytes as it reads them).  Under a lock that is taken,
// through the file that the lock found.
ReadOpening open_for_reading(int dir_fd, const char* name, FileState* state, int* fd, const FileLock* lock = nullptr);

// Whether the settings file may not be written: the caller has no write
// access to it, or is root and it has no write bit at all (a file made
// read-only says someone meant it to stay as it is).  A missing file is not
// read-only.
bool file_is_read_only(int dir_fd, const char* name);

// What a save left on disk, besides its result.
struct ReplaceReport {
    // What the file is now, when the save changed it or found it changed
    // (but for its bytes, which the caller keeps when it wrote them): what
    // the next save expects.
    FileState state;
    bool has_state = false;
    // REPLACE_DAMAGED: the bytes from here on may be the old file's.
    off_t damaged_from = 0;
};

// Replaces the file `name` in dir_fd with `data`.  A symbolic link is kept and
// the file it names replaced, unless another user made it in a sticky
// world-writable directory, or, for root, unless it is the link of a user
// who does not own what it leads to (REPLACE_UNSAFE_LINK).  With `expected`,
// the file must still be what was read (else REPLACE_CHANGED_ON_DISK and
// nothing is written); without, it is overwritten whatever it has become.
//
// The new contents are made as a file without a name where the file system
// can (else a hidden temporary name), flushed to disk, given a name and
// renamed over the old file, so a failure at any point leaves the old file
// byte for byte as it was; its owner, permission bits and extended
// attributes (ACLs among them) are kept.  A new file is given its name only
// where nothing has it yet.  A file with more than one hard link, and a
// file whose directory takes no new file or no rename (a directory the user
// may not write, a sticky directory, a mount point), are rewritten in
// place: the new length is reserved first where the file system can
// (elsewhere its free space is looked at), so a full disk still fails
// before anything changes, and the old bytes are read first, so that a
// write or a truncation that fails half way puts them back (only when that
// fails too is the file left part new, part old: REPLACE_DAMAGED).  A power
// cut or SIGKILL in the middle can still leave it half written (with its
// old length or its new one, never with a tail of zeros).  Signals that end
// the program wait until the save is over; SIGKILL cannot wait, and a
// temporary file it leaves is removed by a later save in the directory once
// it is a minute old.  Returns REPLACE_OK, or what failed with errno set;
// `report` tells what is on disk now.
//
// The check and the write are made under `lock`: taken here unless the
// caller took it already (to read the file under it too), and held until the
// caller releases it.  When the file is found changed, the report describes
// what is there instead, so that a later save can be told to write over
// just that.  Every call that can fail goes through `ops`.
ReplaceResult replace_file(int dir_fd, const char* name, const char* data, size_t count,
                           const FileState* expected, ReplaceReport& report, FileLock& lock, const FileOps& ops);
