#include "settings/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const FileOps real_ops = {mkstemp, ::write, fsync, ::close, ::rename};

// Follows symbolic links from `path` to the file they name, so that the
// link itself survives the save.  A dangling link resolves to its target.
bool resolve_links(const char* path, char* out, size_t capacity) {
    if (std::strlen(path) >= capacity) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::strcpy(out, path);
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(out, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char target[PATH_MAX];
        ssize_t n = readlink(out, target, sizeof target - 1);
        if (n < 0) return false;
        target[n] = '\0';
        if (target[0] == '/') {
            if (static_cast<size_t>(n) >= capacity) break;
            std::strcpy(out, target);
            continue;
        }
        // A relative link is relative to the directory that holds it.
        char* slash = std::strrchr(out, '/');
        size_t keep = slash ? static_cast<size_t>(slash - out + 1) : 0;
        if (keep + static_cast<size_t>(n) >= capacity) break;
        std::memcpy(out + keep, target, static_cast<size_t>(n) + 1);
    }
    errno = ELOOP;
    return false;
}

bool write_all(int fd, const char* data, size_t count) {
    while (count > 0) {
        ssize_t n = file_ops->write(fd, data, count);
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
    }
    return true;
}

// Flushes the directory entry of the rename; a failure here cannot undo the
// save and is not reported.
void sync_directory(const char* file_path) {
    char dir[PATH_MAX];
    const char* slash = std::strrchr(file_path, '/');
    if (!slash) {
        std::strcpy(dir, ".");
    } else {
        size_t n = static_cast<size_t>(slash - file_path);
        if (n == 0) n = 1;
        std::memcpy(dir, file_path, n);
        dir[n] = '\0';
    }
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

}  // namespace

const FileOps* file_ops = &real_ops;

void restore_file_ops() { file_ops = &real_ops; }

int open_for_reading(const char* path) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

ReplaceResult replace_file(const char* path, const char* data, size_t count) {
    char target[PATH_MAX];
    if (!resolve_links(path, target, sizeof target)) return REPLACE_CANNOT_CREATE;

    struct stat old;
    bool exists = stat(target, &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return REPLACE_NOT_REGULAR;
    }

    char temporary[PATH_MAX];
    const char* slash = std::strrchr(target, '/');
    size_t dir_length = slash ? static_cast<size_t>(slash - target + 1) : 0;
    if (dir_length + 16 >= sizeof temporary) {
        errno = ENAMETOOLONG;
        return REPLACE_CANNOT_CREATE;
    }
    std::memcpy(temporary, target, dir_length);
    std::strcpy(temporary + dir_length, ".KUMO.DEF.XXXXXX");

    int fd = file_ops->open_temporary(temporary);
    if (fd < 0) return REPLACE_CANNOT_CREATE;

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

    ReplaceResult result = REPLACE_OK;
    if (!write_all(fd, data, count) || file_ops->sync(fd) != 0) result = REPLACE_WRITE_FAILED;
    int saved = errno;
    if (file_ops->close(fd) != 0 && result == REPLACE_OK) {
        result = REPLACE_WRITE_FAILED;
        saved = errno;
    }
    if (result == REPLACE_OK && file_ops->rename(temporary, target) != 0) {
        result = REPLACE_RENAME_FAILED;
        saved = errno;
    }
    if (result != REPLACE_OK) {
        unlink(temporary);
        errno = saved;
        return result;
    }
    sync_directory(target);
    return REPLACE_OK;
}
