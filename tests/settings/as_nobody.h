// Runs a piece of a test as the unprivileged user nobody, in a child
// process: root (as in CI) may write wherever it likes, so what an ordinary
// user meets (a directory or file they may not write) needs someone else.
#pragma once
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

// The child's exit status: what `body` returned (0 to 255), or 255 when the
// user could not be taken on, or the child did not end by itself.
template <typename Body>
int as_nobody(Body body) {
    struct passwd* nobody = getpwnam("nobody");
    if (!nobody) return 255;
    uid_t uid = nobody->pw_uid;
    gid_t gid = nobody->pw_gid;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 && geteuid() == 0) _exit(255);
        if (setgid(gid) != 0 || setuid(uid) != 0) _exit(255);
        _exit(body() & 0xFF);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 255;
    return WEXITSTATUS(status);
}
