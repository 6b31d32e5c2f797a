// What the program sends each kind of terminal, as TERM names it: the bytes
// of a whole run on a pty, keys typed ahead so that every run reads them in
// the same pieces.
#include "../settings/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kDeadlineMs = 10000;

// Down three items, a choice to the right, up, then break: the form drawn,
// moved over and left without a save.
const char kKeys[] = "\x1B[B\x1B[B\x1B[B\x1B[C\x1B[A\x03";

struct Captured {
    std::string bytes;
    int status = -1;
};

// The program on a new pty of 80x25 with TERM `term` (nullptr: unset), in
// the C.UTF-8 locale and without NO_COLOR, whatever the tests run in.
Captured run_with_term(const char* term, const std::string& directory) {
    Captured run;
    struct winsize size = {};
    size.ws_col = 80;
    size.ws_row = 25;
    struct termios modes = {};
    cfmakeraw(&modes);  // keys typed ahead reach the program unchanged and unechoed
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, &modes, &size) != 0) return run;
    pid_t child = fork();
    if (child == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(master);
        if (term != nullptr) setenv("TERM", term, 1);
        else unsetenv("TERM");
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("NO_COLOR");
        execl(KCFG_BINARY, KCFG_BINARY, directory.c_str(), static_cast<char*>(nullptr));
        _exit(99);
    }
    close(slave);
    if (write(master, kKeys, sizeof kKeys - 1) < 0) {
        // the run below then shows only the first frame
    }
    char buffer[4096];
    for (;;) {
        struct pollfd in = {master, POLLIN, 0};
        if (poll(&in, 1, kDeadlineMs) <= 0) break;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO: the program closed the terminal
        run.bytes.append(buffer, static_cast<size_t>(n));
    }
    close(master);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

std::string golden_path() { return std::string(KCFG_SOURCE_DIR) + "/tests/e2e/golden/xterm_run.bytes"; }

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TerminalKinds : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(dir / "KUMO.DEF", read_file(std::string(KCFG_SOURCE_DIR) + "/examples/KUMO.DEF"));
    }
    // The scratch directory's name, shown on row 2, is another at every run:
    // it is given as DIR.
    Captured run(const char* term) {
        Captured r = run_with_term(term, dir.path());
        const std::string name = dir.path();
        for (size_t at; (at = r.bytes.find(name)) != std::string::npos;) r.bytes.replace(at, name.size(), "DIR");
        return r;
    }
    TempDir dir;
};

// xterm and its followers, and a terminal nothing is known of, are sent the
// bytes kcfg has always sent.
TEST_F(TerminalKinds, XtermLinuxAndUnknownTerminalsGetTheRecordedBytes) {
    const char* update = std::getenv("KCFG_UPDATE_GOLDEN");
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        std::ofstream(golden_path(), std::ios::binary) << run("xterm-256color").bytes;
        return;
    }
    const std::string expected = read_all(golden_path());
    ASSERT_FALSE(expected.empty()) << "missing " << golden_path();
    const char* terms[] = {"xterm-256color", "xterm", "linux", "no-such-terminal-kcfg", "", nullptr};
    for (const char* term : terms) {
        Captured r = run(term);
        EXPECT_EQ(r.status, 0) << (term ? term : "(unset)");
        EXPECT_TRUE(r.bytes == expected) << "TERM=" << (term ? term : "(unset)") << ": " << r.bytes.size()
                                         << " bytes, recorded " << expected.size();
    }
}

}  // namespace
