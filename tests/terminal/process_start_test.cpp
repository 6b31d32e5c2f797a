// The process set-up that runs before anything else, each case in a child so
// that the test program's own descriptors and signals stay as they are.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/process_start.h"

namespace {

// Runs `body` in a child and returns its exit status (-1 when it did not
// exit of its own).
template <typename Body>
int in_child(Body body) {
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool is_dev_null(int fd) {
    struct stat st, null_st;
    return fstat(fd, &st) == 0 && stat("/dev/null", &null_st) == 0 && S_ISCHR(st.st_mode) &&
           st.st_rdev == null_st.st_rdev;
}

TEST(ProcessStart, ClosedStandardDescriptorsGetDevNull) {
    const struct { const char* name; bool closed[3]; } cases[] = {
        {"standard input", {true, false, false}},
        {"standard output", {false, true, false}},
        {"standard error", {false, false, true}},
        {"input and error", {true, false, true}},
        {"all three", {true, true, true}},
        {"none", {false, false, false}},
    };
    for (const auto& c : cases) {
        int status = in_child([&] {
            for (int fd = 0; fd <= 2; fd++)
                if (c.closed[fd]) close(fd);
            const StandardDescriptors found = open_standard_descriptors();
            if (!found.opened) return 10;
            for (int fd = 0; fd <= 2; fd++) {
                if (fcntl(fd, F_GETFD) < 0) return 11 + fd;
                if (c.closed[fd] && !is_dev_null(fd)) return 14 + fd;
                if (found.closed[fd] != c.closed[fd]) return 20 + fd;  // told as it was found
            }
            // What is opened next never takes one of their numbers.
            int fds[2];
            if (pipe(fds) != 0 || fds[0] <= 2 || fds[1] <= 2) return 17;
            // A closed input reads as its end.
            char byte;
            if (c.closed[0] && read(0, &byte, 1) != 0) return 18;
            return 0;
        });
        EXPECT_EQ(status, 0) << c.name;
    }
}

TEST(ProcessStart, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
    char name[] = "/tmp/kcfg-test-size-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    int status = in_child([&] {
        ignore_file_size_signal();
        struct rlimit one = {1, 1};
        if (setrlimit(RLIMIT_FSIZE, &one) != 0) return 10;
        char bytes[16] = "0123456789abcde";
        ssize_t n = write(fd, bytes, sizeof bytes);  // one byte fits
        if (n != 1) return 11;
        n = write(fd, bytes, sizeof bytes);
        return n < 0 && errno == EFBIG ? 0 : 12;
    });
    close(fd);
    unlink(name);
    EXPECT_EQ(status, 0);
}

}  // namespace
