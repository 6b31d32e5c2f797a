// Runs a piece of a test as the unprivileged user nobody, in a child
// process: root (as in CI) may write wherever it likes, so what an ordinary
// user meets (a directory or file they may not write) needs someone else.
#pragma once
#include "temp_dir.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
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

// The built kcfg where nobody may run it.  The build tree may lie in a
// directory closed to other users (a package built in /root, a clone in a
// directory made by mktemp), so nobody runs a copy of it in a directory of
// its own that anyone may search.  Made in the test process, before any
// child becomes nobody; removed when the test program ends.
inline const std::string& program_for_nobody() {
    static TempDir dir;
    static const std::string copy = [] {
        chmod(dir.path().c_str(), 0755);
        std::string path = dir / "kcfg";
        std::filesystem::copy_file(KCFG_BINARY, path, std::filesystem::copy_options::overwrite_existing);
        chmod(path.c_str(), 0755);
        return path;
    }();
    return copy;
}
