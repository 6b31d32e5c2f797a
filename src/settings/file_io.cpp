#include "settings/file_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr int OPEN_FLAGS = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

int real_open_unnamed(int dir_fd) { return openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); }

int real_open_named(int dir_fd, const char* name) {
    return openat(dir_fd, name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Linking a file that has no name takes a privilege by its descriptor
// (AT_EMPTY_PATH); through /proc any user may.
int real_give_name(int fd, int dir_fd, const char* name) {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, self, dir_fd, name, AT_SYMLINK_FOLLOW);
}

// Read and write where the file allows it; write only where it grants no reading.
int real_open_in_place(int dir_fd, const char* name) {
    int fd = openat(dir_fd, name, O_RDWR | OPEN_FLAGS);
    if (fd < 0 && errno == EACCES) fd = openat(dir_fd, name, O_WRONLY | OPEN_FLAGS);
    return fd;
}

int real_rename(int dir_fd, const char* from, const char* to) { return renameat(dir_fd, from, dir_fd, to); }

// renameat2 where the file system has it; elsewhere a hard link, which is
// refused as well when the name is taken, and the temporary name removed.
int real_rename_new(int dir_fd, const char* from, const char* to) {
    if (renameat2(dir_fd, from, dir_fd, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
    if (linkat(dir_fd, from, dir_fd, to, 0) != 0) return -1;
    unlinkat(dir_fd, from, 0);
    return 0;
}

int real_lock(int fd) {
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from the first byte, l_len 0: to any end the file will have
    return fcntl(fd, F_OFD_SETLK, &whole);
}

// Blocks for the bytes from offset on, without a change of the file's
// length: a file killed before it is written must not be longer, with zeros
// at its end.  (posix_fallocate would lengthen it, and where the file system
// has no fallocate it writes those zeros itself.)
int real_reserve(int fd, off_t offset, off_t length) {
    return fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length) == 0 ? 0 : errno;
}

const FileOps real_ops = {real_open_unnamed, real_open_named, real_give_name, real_open_in_place, real_reserve,
                          ::write, ftruncate, fsync, ::close, real_rename, real_rename_new, real_lock};

// Spreads the bits of a number over all of its bits.
uint64_t final_mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// ---- paths ----

// A descriptor for *at calls that is also good for listing and flushing the
// directory where its permissions allow.
int readable_directory(int path_fd) {
    int fd = openat(path_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return path_fd;
    ::close(path_fd);
    return fd;
}

// One name after the other, each relative to the directory before.
int walk_directory(const char* path) {
    int fd = open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const char* p = path;
    while (fd >= 0 && *p) {
        while (*p == '/') p++;
        if (!*p) break;
        const char* end = std::strchr(p, '/');
        size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        char component[NAME_MAX + 1];
        if (length > NAME_MAX) {
            ::close(fd);
            errno = ENAMETOOLONG;
            return -1;
        }
        std::memcpy(component, p, length);
        component[length] = '\0';
        int next = openat(fd, component, O_PATH | O_DIRECTORY | O_CLOEXEC);
        int saved = errno;
        ::close(fd);
        errno = saved;
        fd = next;
        p += length;
    }
    return fd < 0 ? -1 : readable_directory(fd);
}

bool is_missing(int error) { return error == ENOENT || error == ENOTDIR; }

// A sticky directory that everyone may write to (/tmp): whatever another
// user put there is not to be trusted, the kernel's rule for protected
// symbolic links.
bool foreign_in_shared_directory(int dir_fd, const struct stat& entry) {
    struct stat dir;
    if (fstat(dir_fd, &dir) != 0) return true;
    bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return shared && entry.st_uid != geteuid() && entry.st_uid != dir.st_uid;
}

using Target = ResolvedName;

// The file at the end of a resolved name, looked at without following a
// link; and opened for reading, never through a link nor blocking.
bool look_at(const Target& t, struct stat& st) { return fstatat(t.dir, t.name, &st, AT_SYMLINK_NOFOLLOW) == 0; }
int open_to_read(const Target& t) { return openat(t.dir, t.name, O_RDONLY | OPEN_FLAGS); }

// Follows symbolic links from `name` in dir_fd, so that the link itself
// survives the save.  A dangling link resolves to the file it names.
ReplaceResult resolve_links(int dir_fd, const char* name, Target& out) {
    out.clear();
    out.dir = fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
    if (out.dir < 0) return REPLACE_CANNOT_CREATE;
    std::snprintf(out.name, sizeof out.name, "%s", name);
    for (int hops = 0; hops < ResolvedName::LINKS_MAX; hops++) {
        struct stat st;
        if (!look_at(out, st) || !S_ISLNK(st.st_mode)) return REPLACE_OK;
        if (foreign_in_shared_directory(out.dir, st)) {
            errno = EACCES;
            return REPLACE_UNSAFE_LINK;
        }
        out.link_owners[out.links++] = st.st_uid;
        char target[PATH_MAX];
        ssize_t n = readlinkat(out.dir, out.name, target, sizeof target - 1);
        if (n <= 0) return REPLACE_CANNOT_CREATE;
        target[n] = '\0';
        char* slash = std::strrchr(target, '/');
        const char* last = slash ? slash + 1 : target;
        if (*last == '\0') last = ".";  // a link to a directory: refused as not a regular file
        if (std::strlen(last) > NAME_MAX) {
            errno = ENAMETOOLONG;
            return REPLACE_CANNOT_CREATE;
        }
        if (slash) {
            // A relative link is relative to the directory that holds it.
            char keep = slash[1];
            slash[1] = '\0';
            int next = openat(out.dir, target, O_PATH | O_DIRECTORY | O_CLOEXEC);
            slash[1] = keep;
            if (next < 0) return REPLACE_CANNOT_CREATE;
            ::close(out.dir);
            out.dir = next;
        }
        std::memmove(out.name, last, std::strlen(last) + 1);
    }
    errno = ELOOP;
    return REPLACE_CANNOT_CREATE;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void note_state(const struct stat& st, FileState& state) {
    state.exists = true;
    state.bytes = nullptr;
    state.device = st.st_dev;
    state.inode = st.st_ino;
    state.size = st.st_size;
    state.modified = st.st_mtim;
    state.changed = st.st_ctim;
}

// Whether a descriptor reads exactly these bytes and then its end.
bool reads_the_same(int fd, const char* bytes, size_t count) {
    char chunk[65536];
    size_t done = 0;
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return done == count;
        size_t got = static_cast<size_t>(n);
        if (got > count - done || std::memcmp(chunk, bytes + done, got) != 0) return false;
        done += got;
    }
}

// Whether the file at the target is still the one that was read: the same
// file (device and inode), and the same bytes; a file that was missing must
// still be missing.  What was not read whole (a directory, a file without
// read access, one too large to keep) must show the same size and times.
bool unchanged_since(const Target& t, bool exists, const struct stat& now, const FileState& was) {
    if (!was.exists || !exists) return was.exists == exists;
    if (now.st_dev != was.device || now.st_ino != was.inode || now.st_size != was.size) return false;
    if (!was.bytes) return same_time(now.st_mtim, was.modified) && same_time(now.st_ctim, was.changed);
    int fd = open_to_read(t);
    if (fd < 0) return false;
    bool same = reads_the_same(fd, was.bytes, static_cast<size_t>(was.size));
    ::close(fd);
    return same;
}

// Whether a regular file may not be written (file_is_read_only).  Another
// reason faccessat gives (the name gone meanwhile) is left to the save.
bool read_only(int dir_fd, const char* name, const struct stat& st) {
    if (faccessat(dir_fd, name, W_OK, AT_EACCESS) != 0)
        return errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY;
    return geteuid() == 0 && (st.st_mode & 0222) == 0;
}

// ---- the lock ----

struct timespec lock_deadline() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    t.tv_sec += LOCK_WAIT_SECONDS;
    return t;
}

bool is_past(const struct timespec& deadline) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

// The write lock on fd, tried every 10 ms until the deadline (F_OFD_SETLKW
// would wait without one).  Any refusal but "held by another" is a file
// system without such locks: its errno in `error`.
LockResult wait_for_lock(const FileOps& ops, int fd, const struct timespec& deadline, int& error) {
    for (;;) {
        if (ops.lock(fd) == 0) return LOCK_TAKEN;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EACCES) {
            error = errno;
            return LOCK_UNAVAILABLE;
        }
        if (is_past(deadline)) return LOCK_TIMED_OUT;
        const struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// A descriptor of the regular file `name` that the write lock can be put
// on: open for writing (so that only who may write the file can hold its
// lock), never following a link and never blocking, as a FIFO's would; -1
// when there is no such file, or it may not be written.
int open_for_lock(int dir_fd, const char* name) {
    int fd = openat(dir_fd, name, O_WRONLY | OPEN_FLAGS);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` in dir_fd leads, after its links, to the file open at fd;
// `again` holds where it leads now.
bool still_leads_to(int dir_fd, const char* name, int fd, Target& again) {
    struct stat locked, named;
    return resolve_links(dir_fd, name, again) == REPLACE_OK && fstat(fd, &locked) == 0 &&
           look_at(again, named) && same_file(locked, named);
}

// ---- writing ----

// Signals that end the program wait while the file is replaced: ended half
// way, the program would leave a temporary file behind, or a file rewritten
// in place half done.  Faults cannot wait, and SIGXFSZ is ignored (a write
// past a size limit fails instead).
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigfillset(&held);
        for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT, SIGXFSZ}) sigdelset(&held, s);
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// Writes all `count` bytes; `done` (when given) counts the bytes written.
bool write_all(const FileOps& ops, int fd, const char* data, size_t count, size_t* done = nullptr) {
    while (count > 0) {
        ssize_t n = ops.write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        count -= static_cast<size_t>(n);
        if (done) *done += static_cast<size_t>(n);
    }
    return true;
}

// The temporary names of one save.  Where the system has no random bytes
// to give, the clock and a count of the names made tell its tries apart.
struct TemporaryNames {
    unsigned made = 0;
    void next(char* name, size_t capacity);
};

// ".KUMO.DEF." and six letters or digits no other save is using.
void TemporaryNames::next(char* name, size_t capacity) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6];
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        uint64_t x = final_mix(static_cast<uint64_t>(ts.tv_nsec) ^ static_cast<uint64_t>(getpid()) << 32 ^ ++made);
        std::memcpy(random, &x, sizeof random);
    }
    char suffix[7];
    for (size_t i = 0; i < sizeof random; i++) suffix[i] = letters[random[i] % (sizeof letters - 1)];
    suffix[6] = '\0';
    std::snprintf(name, capacity, ".KUMO.DEF.%s", suffix);
}

constexpr int NAME_TRIES = 100;

// A new file is locked for as long as it is open (and, once named, exists):
// a later save in the directory removes only temporary files that no save
// holds, left by a kcfg that SIGKILL ended.  A file system without locks
// leaves it unlocked, and such files are then never removed.
void hold_as_ours(const FileOps& ops, int fd) {
    int saved = errno;
    if (ops.lock(fd) != 0) {
        // not held: no later save can tell it from a live one
    }
    errno = saved;
}

// Whether a name is one temporary_name makes: ".KUMO.DEF." and six ASCII
// letters or digits.
bool is_temporary_name(const char* name) {
    static const char prefix[] = ".KUMO.DEF.";
    if (std::strncmp(name, prefix, sizeof prefix - 1) != 0) return false;
    const char* suffix = name + sizeof prefix - 1;
    size_t length = 0;
    for (; suffix[length]; length++) {
        char c = suffix[length];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return length == 6;
}

// A temporary file younger than this may belong to a save that has made it
// and not yet locked it.
constexpr time_t LEFTOVER_AGE_SECONDS = 60;

// Removes what a killed save left in the directory: files of kcfg's
// temporary names, regular, the user's own, held by no save, and written
// to for the last time at least a minute ago.  No lock of the directory
// keeps another kcfg from being between making a temporary file and
// locking it: its age does.
void remove_leftovers(const FileOps& ops, int dir_fd) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    int listing = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) ::close(listing);
        return;
    }
    while (struct dirent* entry = readdir(dir)) {
        if (!is_temporary_name(entry->d_name)) continue;
        struct stat named, opened;
        if (fstatat(dir_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_uid != geteuid() ||
            now.tv_sec - named.st_mtim.tv_sec < LEFTOVER_AGE_SECONDS)
            continue;
        int fd = open_for_lock(dir_fd, entry->d_name);
        if (fd < 0) continue;
        bool same = fstat(fd, &opened) == 0 && same_file(opened, named);
        if (same && ops.lock(fd) == 0) unlinkat(dir_fd, entry->d_name, 0);
        ::close(fd);
    }
    closedir(dir);
}

// A new file beside the target: without a name when `unnamed` (the file
// system may have no such files: false is then left in `unnamed`), else
// under a temporary name, written into `name`.
int create_new_file(const FileOps& ops, TemporaryNames& names, int dir_fd, bool& unnamed, char* name,
                    size_t capacity) {
    name[0] = '\0';
    if (unnamed) {
        int fd = ops.open_unnamed(dir_fd);
        if (fd >= 0) hold_as_ours(ops, fd);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
        unnamed = false;
    }
    for (int i = 0; i < NAME_TRIES; i++) {
        names.next(name, capacity);
        int fd = ops.open_named(dir_fd, name);
        if (fd >= 0) hold_as_ours(ops, fd);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0) name[0] = '\0';
            return fd;
        }
    }
    name[0] = '\0';
    return -1;
}

int give_name(const FileOps& ops, TemporaryNames& names, int fd, int dir_fd, char* name, size_t capacity) {
    for (int i = 0; i < NAME_TRIES; i++) {
        names.next(name, capacity);
        if (ops.give_name(fd, dir_fd, name) == 0) return 0;
        if (errno != EEXIST) break;
    }
    name[0] = '\0';
    return -1;
}

// Extended attributes of the old file (ACLs among them, which also set the
// group bits) on the new one, where the file system takes them; what cannot
// be copied is left out, and the save goes on.
void copy_attributes(const Target& t, int to_fd) {
    int from_fd = open_to_read(t);
    if (from_fd < 0) return;
    char names[65536];
    char value[65536];
    ssize_t length = flistxattr(from_fd, names, sizeof names);
    for (ssize_t at = 0; length > 0 && at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        ssize_t n = fgetxattr(from_fd, names + at, value, sizeof value);
        if (n >= 0 && fsetxattr(to_fd, names + at, value, static_cast<size_t>(n), 0) != 0) {
            // not this file system's, or not ours to set: left out
        }
    }
    ::close(from_fd);
}

void give_old_owner_and_mode(const Target& t, int fd, bool exists, const struct stat& old) {
    mode_t mode;
    if (exists) {
        mode = old.st_mode & 07777;
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not our file to give away; it stays ours, with the same bits.
        }
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    if (exists) copy_attributes(t, fd);
}

// Flushes the directory entry of the rename; a failure here cannot undo the
// save and is not reported.
void sync_directory(int dir_fd) {
    int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

// Gives the written file its name: over the old file, or, for a new file,
// only while nothing else has the name (another program may have made it
// since the check: EEXIST, told as a change).  `name` is the temporary
// name, or empty while the file has none.
ReplaceResult name_written_file(const FileOps& ops, const Target& t, bool exists, int fd, TemporaryNames& names,
                                char* name, size_t capacity) {
    if (name[0] == '\0' && !exists) {
        if (ops.give_name(fd, t.dir, t.name) == 0) return REPLACE_OK;
        if (errno == EEXIST) return REPLACE_CHANGED_ON_DISK;
        return REPLACE_CANNOT_CREATE;  // no /proc: once more under a name
    }
    if (name[0] == '\0' && give_name(ops, names, fd, t.dir, name, capacity) != 0) return REPLACE_CANNOT_CREATE;
    // The name lives from here to the rename, the next system call; the
    // contents are on disk already.
    if ((exists ? ops.rename : ops.rename_new)(t.dir, name, t.name) == 0) return REPLACE_OK;
    return errno == EEXIST && !exists ? REPLACE_CHANGED_ON_DISK : REPLACE_RENAME_FAILED;
}

// The new contents in a file of their own, renamed over the target.  When
// the file system has unnamed files, the new one gets its name only just
// before the rename, so that nothing is left if the program is killed while
// it is written.
ReplaceResult replace_by_rename(const FileOps& ops, const Target& t, bool exists, const struct stat& old,
                                const char* data, size_t count) {
    bool unnamed = true;
    char name[32];
    TemporaryNames names;
    for (;;) {
        int fd = create_new_file(ops, names, t.dir, unnamed, name, sizeof name);
        if (fd < 0) return REPLACE_CANNOT_CREATE;
        give_old_owner_and_mode(t, fd, exists, old);
        ReplaceResult result = REPLACE_OK;
        if (!write_all(ops, fd, data, count) || ops.sync(fd) != 0) result = REPLACE_WRITE_FAILED;
        int saved = errno;
        // A named file is closed before its rename: the close may tell of
        // a write that failed late.
        if (!unnamed && ops.close(fd) != 0 && result == REPLACE_OK) {
            result = REPLACE_WRITE_FAILED;
            saved = errno;
        }
        if (result == REPLACE_OK) {
            result = name_written_file(ops, t, exists, fd, names, name, sizeof name);
            saved = errno;
            if (result == REPLACE_CANNOT_CREATE && unnamed) {
                // No /proc to link it through: once more under a name.
                ops.close(fd);
                unnamed = false;
                continue;
            }
        }
        if (unnamed) ops.close(fd);
        if (result != REPLACE_OK && name[0]) unlinkat(t.dir, name, 0);
        errno = saved;
        return result;
    }
}

// A directory that takes no new file, or no rename over this one: the file
// itself may still be writable.
bool calls_for_rewriting_in_place(ReplaceResult result, int error) {
    bool refused = error == EACCES || error == EPERM;
    if (result == REPLACE_CANNOT_CREATE) return refused;
    if (result == REPLACE_RENAME_FAILED) return refused || error == EBUSY;  // EBUSY: a mount point
    return false;
}

// Room for the new length, so that a full disk fails before any byte of the
// old contents changes.
int reserve_room(const FileOps& ops, int fd, off_t old_size, size_t count) {
    off_t length = static_cast<off_t>(count);
    int error = length > 0 ? ops.reserve(fd, 0, length) : 0;
    if (error != EOPNOTSUPP && error != ENOSYS && error != EINVAL && error != EBADF && error != ENODEV) return error;
    // No fallocate here: nothing is reserved, but growth the file system has
    // no room for fails all the same before any byte changes.
    struct statvfs fs;
    if (length <= old_size || fstatvfs(fd, &fs) != 0) return 0;
    unsigned long long room = static_cast<unsigned long long>(geteuid() == 0 ? fs.f_bfree : fs.f_bavail) * fs.f_frsize;
    return static_cast<unsigned long long>(length - old_size) > room ? ENOSPC : 0;
}

// The new bytes over the old ones: those inside the old length first, then
// any growth in one last write, or the file cut to its new length.  Killed
// in the middle, the file has its old length or its new one, never a tail
// of zeros.  `written`: how many of the new bytes are in place.
bool write_over(const FileOps& ops, int fd, off_t old_size, const char* data, size_t count, size_t& written) {
    size_t inside = std::min(count, static_cast<size_t>(old_size));
    written = 0;
    if (lseek(fd, 0, SEEK_SET) != 0 || !write_all(ops, fd, data, inside, &written) ||
        !write_all(ops, fd, data + inside, count - inside, &written))
        return false;
    return static_cast<off_t>(count) >= old_size || ops.truncate(fd, static_cast<off_t>(count)) == 0;
}

// All of the file's bytes, read through fd before anything is written
// over them: kcfg keeps no copy of a file over 64 KiB, nor of one it was
// told to write over.  Null (errno set) when they cannot be had.
std::unique_ptr<char[]> read_old_bytes(int fd, off_t size) {
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
    if (!bytes) {
        errno = ENOMEM;
        return nullptr;
    }
    for (off_t done = 0; done < size;) {
        ssize_t n = pread(fd, bytes.get() + done, static_cast<size_t>(size - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;  // shorter than its size: changed under us
            if (errno == EBADF) errno = EACCES;  // open for writing only: the file may not be read
            return nullptr;
        }
        done += n;
    }
    return bytes;
}

// After a rewrite in place failed with `written` new bytes in place: the
// old length again, then every old byte.  False when that fails as well;
// `damaged_from` is then where the bytes that may be old begin.
bool put_back(const FileOps& ops, int fd, const char* old, off_t old_size, size_t written, off_t& damaged_from) {
    damaged_from = static_cast<off_t>(written);
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    if (written == 0 && st.st_size == old_size) return true;  // nothing was changed
    if (st.st_size != old_size && ops.truncate(fd, old_size) != 0) return false;
    size_t restored = 0;
    if (lseek(fd, 0, SEEK_SET) == 0 && write_all(ops, fd, old, static_cast<size_t>(old_size), &restored) &&
        ops.sync(fd) == 0)
        return true;
    if (restored > 0) damaged_from = 0;  // old bytes in front of the new ones
    return false;
}

// The new contents written over the old file, which keeps its inode, its
// hard links, its owner and its attributes; a failure half way puts the
// old bytes back.  The result in `result`; false when the file cannot be
// opened for writing (errno set).
bool rewrite_in_place(const FileOps& ops, const Target& t, const char* data, size_t count, ReplaceResult& result,
                      ReplaceReport& report) {
    int fd = ops.open_in_place(t.dir, t.name);
    if (fd < 0) return false;
    struct stat st;
    result = REPLACE_WRITE_FAILED;
    int error = 0;
    std::unique_ptr<char[]> old;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = EINVAL;
        result = REPLACE_NOT_REGULAR;
    } else if ((error = reserve_room(ops, fd, st.st_size, count)) == 0 && !(old = read_old_bytes(fd, st.st_size))) {
        error = errno;
    }
    if (error != 0) {
        ops.close(fd);
        errno = error;
        return true;
    }
    size_t written = 0;
    result = REPLACE_OK;
    if (!write_over(ops, fd, st.st_size, data, count, written) || ops.sync(fd) != 0) {
        int first = errno;
        result = put_back(ops, fd, old.get(), st.st_size, written, report.damaged_from) ? REPLACE_WRITE_FAILED
                                                                                         : REPLACE_DAMAGED;
        // What is there now is what the next save expects.
        struct stat now;
        if (fstat(fd, &now) == 0) {
            note_state(now, report.state);
            report.has_state = true;
        }
        errno = first;
    }
    int saved = errno;
    if (ops.close(fd) != 0 && result == REPLACE_OK) {
        result = REPLACE_WRITE_FAILED;
        saved = errno;
    }
    errno = saved;
    return true;
}

// Root's saves are stopped by no permission, so a link another user made
// could send them anywhere: a symbolic link on the way is followed only
// when it is root's or its owner owns the file it leads to (or, leading to
// nothing yet, the directory where that would be made), and a file with
// more than one hard link, rewritten in place, only when it belongs to the
// owner of its directory (a user's directory with a hard link to one of
// root's files in it is how root would be made to write that file).
bool foreign_link_for_root(const Target& t, bool exists, const struct stat& file) {
    if (geteuid() != 0) return false;
    struct stat dir;
    if (fstat(t.dir, &dir) != 0) return true;
    for (int i = 0; i < t.links; i++) {
        uid_t owner = t.link_owners[i];
        if (owner != 0 && owner != (exists ? file.st_uid : dir.st_uid)) return true;
    }
    return exists && S_ISREG(file.st_mode) && file.st_nlink > 1 && file.st_uid != dir.st_uid;
}

ReplaceResult save_to_target(const FileOps& ops, const Target& t, const char* data, size_t count,
                             const FileState* expected, ReplaceReport& report) {
    struct stat old;
    std::memset(&old, 0, sizeof old);
    bool exists = look_at(t, old);
    if (!exists && errno != ENOENT) return REPLACE_CANNOT_CREATE;
    if (foreign_link_for_root(t, exists, old)) {
        errno = EACCES;
        return REPLACE_UNSAFE_LINK;
    }
    // Before the question of another program's change: no answer to it
    // would let this file be written.
    if (exists && S_ISREG(old.st_mode) && read_only(t.dir, t.name, old)) {
        errno = EACCES;
        return REPLACE_READ_ONLY;
    }
    if (expected && !unchanged_since(t, exists, old, *expected)) {
        errno = expected->exists ? EAGAIN : EEXIST;  // EEXIST: made since it was found missing
        return REPLACE_CHANGED_ON_DISK;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return REPLACE_NOT_REGULAR;
    }
    ReplaceResult result;
    // Every name of a hard-linked file keeps showing the settings; but a
    // file another user left in a shared directory is not written through.
    if (exists && old.st_nlink > 1 && !foreign_in_shared_directory(t.dir, old) &&
        rewrite_in_place(ops, t, data, count, result, report))
        return result;
    result = replace_by_rename(ops, t, exists, old, data, count);
    if (result == REPLACE_OK || !exists || !calls_for_rewriting_in_place(result, errno)) return result;
    int first_error = errno;
    ReplaceResult in_place;
    if (rewrite_in_place(ops, t, data, count, in_place, report)) return in_place;
    errno = first_error;  // the directory's refusal says most
    return result;
}

}  // namespace

const FileOps& real_file_ops() { return real_ops; }

int open_directory(const char* path) {
    if (*path == '\0') path = ".";
    if (std::strlen(path) < PATH_MAX) {
        int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) fd = open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 || errno != ENAMETOOLONG) return fd;
    }
    return walk_directory(path);
}

int path_kind(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (*path == '\0' || (slash && slash[1] == '\0')) {
        // Ends in "/": a directory or nothing.
        int fd = open_directory(path);
        if (fd < 0) return is_missing(errno) ? PATH_NAMES_NOTHING : -1;
        ::close(fd);
        return PATH_NAMES_DIRECTORY;
    }
    // The parent may be longer than the system takes in one piece: it is
    // opened a name at a time.
    size_t parent_length = slash ? static_cast<size_t>(slash - path + 1) : 0;
    const std::string parent(path, parent_length);
    int fd = open_directory(parent.c_str());
    if (fd < 0) return is_missing(errno) ? PATH_NAMES_NOTHING : -1;
    const char* last = path + parent_length;
    struct stat st;
    int kind = -1;
    if (fstatat(fd, last, &st, 0) == 0) kind = S_ISDIR(st.st_mode) ? PATH_NAMES_DIRECTORY : PATH_NAMES_OTHER;
    else if (is_missing(errno)) kind = fstatat(fd, last, &st, AT_SYMLINK_NOFOLLOW) == 0 ? PATH_NAMES_OTHER : PATH_NAMES_NOTHING;
    else if (errno == ELOOP) kind = PATH_NAMES_OTHER;
    int saved = errno;
    ::close(fd);
    errno = saved;
    return kind;
}

ReadOpening open_for_reading(int dir_fd, const char* name, FileState* state, int* fd, const FileLock* lock) {
    *state = FileState{};
    *fd = -1;
    // Whatever cannot even be looked at is there, unless the system says
    // that nothing is.
    auto failed = [] { return is_missing(errno) ? READ_NO_FILE : READ_REFUSED; };
    Target own;
    const bool locked = lock && lock->taken() && lock->resolved() == REPLACE_OK;
    if (!locked && resolve_links(dir_fd, name, own) != REPLACE_OK) return failed();
    const Target& t = locked ? lock->target() : own;
    struct stat st;
    if (!look_at(t, st)) return failed();
    note_state(st, *state);
    if (!S_ISREG(st.st_mode)) return READ_NOT_REGULAR;
    int opened = open_to_read(t);
    if (opened < 0) return failed();
    // What was opened may have been put there after the look.
    ReadOpening found = fstat(opened, &st) != 0 ? READ_REFUSED : !S_ISREG(st.st_mode) ? READ_NOT_REGULAR : READ_OPENED;
    if (found != READ_OPENED) {
        int saved = errno;
        ::close(opened);
        errno = saved;
        return found;
    }
    note_state(st, *state);
    *fd = opened;
    return READ_OPENED;
}

void ResolvedName::clear() {
    if (dir >= 0) ::close(dir);
    dir = -1;
    name[0] = '\0';
    links = 0;
}

void ResolvedName::take_from(ResolvedName& other) {
    clear();
    dir = other.dir;
    std::memcpy(name, other.name, sizeof name);
    std::memcpy(link_owners, other.link_owners, sizeof link_owners);
    links = other.links;
    other.dir = -1;
    other.clear();
}

LockResult FileLock::take(int dir_fd, const char* name, const FileOps& ops) {
    release();
    const struct timespec deadline = lock_deadline();
    taken_ = true;
    for (;;) {
        resolved_ = resolve_links(dir_fd, name, target_);
        if (resolved_ != REPLACE_OK) {
            // Nothing to lock: the save fails on it.
            resolve_errno_ = errno;
            return LOCK_TAKEN;
        }
        // No file yet, or one the caller may not write: nothing to hold,
        // and nothing another kcfg could replace meanwhile.
        int fd = open_for_lock(target_.dir, target_.name);
        if (fd < 0) return LOCK_TAKEN;
        LockResult result = wait_for_lock(ops, fd, deadline, unavailable_);
        if (result == LOCK_TIMED_OUT) {
            ::close(fd);
            release();
            return LOCK_TIMED_OUT;
        }
        file_fd_ = fd;
        if (result == LOCK_UNAVAILABLE) return LOCK_UNAVAILABLE;
        // The save that held the lock may have renamed a new file over
        // this one: then it is that one that must be locked.
        Target again;
        if (still_leads_to(dir_fd, name, fd, again)) {
            target_.take_from(again);
            return LOCK_TAKEN;
        }
        ::close(fd);
        file_fd_ = -1;
        // A name that keeps leading elsewhere is waited on no longer than
        // a lock that is held.
        if (is_past(deadline)) {
            release();
            return LOCK_TIMED_OUT;
        }
    }
}

void FileLock::release() {
    // Closing the descriptor ends its lock.
    if (file_fd_ >= 0) ::close(file_fd_);
    file_fd_ = -1;
    target_.clear();
    taken_ = false;
    unavailable_ = 0;
    resolved_ = REPLACE_OK;
    resolve_errno_ = 0;
}

bool file_is_read_only(int dir_fd, const char* name) {
    Target t;
    struct stat st;
    if (resolve_links(dir_fd, name, t) != REPLACE_OK || !look_at(t, st) || !S_ISREG(st.st_mode))
        return false;
    return read_only(t.dir, t.name, st);
}

ReplaceResult replace_file(int dir_fd, const char* name, const char* data, size_t count,
                           const FileState* expected, ReplaceReport& report, FileLock& lock, const FileOps& ops) {
    report = ReplaceReport{};
    // Waited for before the signals are held: Ctrl+C still ends a wait.  A
    // lock taken where there was no file yet is taken again: another
    // program may have made one since, which is checked and written under
    // its lock like any other.
    if (!lock.holds_file() && lock.take(dir_fd, name, ops) == LOCK_TIMED_OUT) {
        errno = EWOULDBLOCK;
        return REPLACE_LOCK_TIMED_OUT;
    }
    SignalsHeld held;
    if (lock.resolved() != REPLACE_OK) {
        errno = lock.resolve_errno();
        return lock.resolved();
    }
    const Target& t = lock.target();
    remove_leftovers(ops, t.dir);
    ReplaceResult result = save_to_target(ops, t, data, count, expected, report);
    int saved = errno;
    if (result == REPLACE_OK) sync_directory(t.dir);
    if (result == REPLACE_OK || result == REPLACE_CHANGED_ON_DISK) {
        // What is there now: what was written, or what the user is asked
        // to write over.
        struct stat st;
        report.state = FileState{};
        report.has_state = true;
        if (look_at(t, st)) note_state(st, report.state);
    }
    errno = saved;
    return result;
}
