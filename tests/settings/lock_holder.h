// Another program that holds a lock on a file or a directory, in a child
// process of its own (a lock of this process would be taken by kcfg's own
// save in it too): the write lock of an open file description that kcfg
// takes before a save, or an exclusive flock, as kcfg 1.60 and flock(1)
// take, which does not stop a save.
#pragma once
#include "temp_dir.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

enum class HeldLock { kcfg, flock, nobodys_flock };

class LockHolder {
public:
    // Holds the lock on `path` from the constructor's return on, for
    // `hold_ms` milliseconds; then, still holding it, writes `then` into
    // `file` when one is given (a writer that kcfg must wait for), and lets
    // go by ending.
    LockHolder(const std::string& path, int hold_ms, const std::string& file = "", const std::string& then = "",
               HeldLock kind = HeldLock::kcfg) {
        int ready[2];
        if (pipe(ready) != 0) return;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            if (!take(path, kind)) _exit(1);
            if (write(ready[1], "x", 1) != 1) _exit(1);
            struct timespec pause = {hold_ms / 1000, (hold_ms % 1000) * 1000000L};
            nanosleep(&pause, nullptr);
            if (!file.empty()) write_file(file, then);
            _exit(0);
        }
        close(ready[1]);
        char byte;
        held_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~LockHolder() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // Whether the lock was had; wait() for the holder to let it go.
    bool held() const { return held_; }
    void wait() {
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    static bool take(const std::string& path, HeldLock kind) {
        if (kind == HeldLock::nobodys_flock) {
            struct passwd* nobody = getpwnam("nobody");
            if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                return false;
        }
        if (kind != HeldLock::kcfg) {
            int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            return fd >= 0 && flock(fd, LOCK_EX) == 0;
        }
        int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        return fd >= 0 && fcntl(fd, F_OFD_SETLKW, &whole) == 0;
    }

    pid_t pid_ = -1;
    bool held_ = false;
};

// Seconds on the monotonic clock, for how long a call waited.
inline double seconds_now() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
