/*
 * Drives a program through a pseudo-terminal one key at a time, taking silence as the sign that it
 * has finished answering. The child gets the slave side as its terminal; the parent keeps the
 * master and reads it through read_until_quiet at the start and after each key. The ReadEnd
 * returned steers the rest: only READ_QUIET lets the next key be typed, and any end but
 * READ_CLOSED gets the child killed before its exit status is collected.
 */
#include "terminal_session.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace bench {

namespace {

long long now_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

enum ReadEnd { READ_QUIET, READ_CLOSED, READ_DEADLINE };

// Reads the master side until `quiet_ms` pass with nothing to read (the
// first byte may take up to `first_ms`), the terminal is closed, or
// `deadline_ms` have gone by.
ReadEnd read_until_quiet(int master, std::string& out, int first_ms, int quiet_ms, int deadline_ms) {
    long long deadline = now_ms() + deadline_ms;
    bool any = false;
    for (;;) {
        long long left = deadline - now_ms();
        if (left <= 0) return READ_DEADLINE;
        int wait = any ? quiet_ms : first_ms;
        // A wait cut short here does not prove quiet: with quiet_ms 50 and 20 ms left, poll waits
        // 20 and a later pass returns READ_DEADLINE.
        if (wait > left) wait = static_cast<int>(left);
        struct pollfd p = {master, POLLIN, 0};
        int ready = poll(&p, 1, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return READ_CLOSED;
        }
        if (ready == 0) {
            if (wait == (any ? quiet_ms : first_ms)) return READ_QUIET;
            continue;  // only the rest before the deadline was waited: it is over now
        }
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return READ_CLOSED;  // EIO: every descriptor of the slave side is closed
        out.append(buffer, static_cast<size_t>(n));
        any = true;
    }
}

}  // namespace

TerminalSession run_on_terminal(const std::vector<std::string>& args, const std::string& keys, int columns,
                                int rows, int quiet_ms, int deadline_ms) {
    TerminalSession session;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    struct winsize size = {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        session.error = "no pseudo-terminal";
        return session;
    }
    // A master inherited by the program would stay open after close(master) here, and the terminal
    // would not hang up.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    pid_t pid = fork();
    if (pid == 0) {
        // TIOCSCTTY needs a session leader that has no controlling terminal yet, so setsid comes
        // first.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        // With descriptor 2 closed at the start, open itself returns 2; closing it then would undo
        // the redirection.
        if (null > 2) close(null);
        if (slave > 2) close(slave);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held a slave descriptor, the master would never report the program's end as
    // EIO.
    close(slave);
    if (pid < 0) {
        close(master);
        session.error = "fork failed";
        return session;
    }

    ReadEnd end = read_until_quiet(master, session.first_frame, deadline_ms, quiet_ms, deadline_ms);
    for (size_t i = 0; i < keys.size() && end == READ_QUIET; i++) {
        ssize_t written;
        do written = write(master, &keys[i], 1);
        while (written < 0 && errno == EINTR);
        if (written != 1) {
            session.error = "a key could not be written";
            break;
        }
        // Added once the key is written, so the size of key_output counts the keys typed; the
        // check for an early close relies on that.
        session.key_output.emplace_back();
        // After the last key the program ends: its output is read until it
        // closes the terminal.
        bool last = i + 1 == keys.size();
        end = read_until_quiet(master, session.key_output.back(), deadline_ms, last ? deadline_ms : quiet_ms,
                               deadline_ms);
        // Silence for the full deadline_ms can come back as READ_QUIET, but the terminal is still
        // open, so the program has not ended.
        if (last && end == READ_QUIET) end = READ_DEADLINE;
    }
    if (session.error.empty()) {
        if (end == READ_DEADLINE) session.error = "the program did not go quiet, or did not end after its last key";
        else if (session.key_output.size() < keys.size())
            session.error = "the program closed the terminal before its last key";
    }
    // Without the kill, waitpid could block on a program still waiting for keys; a killed one
    // reports exit_status -1.
    if (end != READ_CLOSED) kill(pid, SIGKILL);
    close(master);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    session.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return session;
}

}  // namespace bench
