// What the program sends each kind of terminal, as TERM names it: the bytes
// of a whole run on a pty, keys typed ahead so that every run reads them in
// the same pieces.
#include "../settings/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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
#include <vector>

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
// the C.UTF-8 locale and without NO_COLOR, whatever the tests run in, given
// kKeys; or, with `signal_number`, sent that signal once the form is shown.
Captured run_with_term(const char* term, const std::string& directory, int signal_number = 0) {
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
    if (signal_number == 0 && write(master, kKeys, sizeof kKeys - 1) < 0) {
        // the run below then shows only the first frame
    }
    bool signalled = signal_number == 0;
    char buffer[4096];
    for (;;) {
        struct pollfd in = {master, POLLIN, 0};
        if (poll(&in, 1, kDeadlineMs) <= 0) break;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO: the program closed the terminal
        run.bytes.append(buffer, static_cast<size_t>(n));
        // The help line, row 23, is the first frame's last text.
        if (!signalled && run.bytes.find(u8"移動") != std::string::npos) signalled = kill(child, signal_number) == 0;
    }
    close(master);
    int status = 0;
    if (waitpid(child, &status, 0) == child)
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string golden_path() { return std::string(KCFG_SOURCE_DIR) + "/tests/e2e/golden/xterm_run.bytes"; }

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The control sequences (ESC [ parameters final) of a run, in order.
struct Sequence {
    std::string parameters;
    char final_byte;
};
std::vector<Sequence> sequences_of(const std::string& bytes) {
    std::vector<Sequence> found;
    for (size_t at = 0; (at = bytes.find("\x1B[", at)) != std::string::npos;) {
        size_t end = at + 2;
        while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) end++;
        if (end >= bytes.size()) break;
        found.push_back({bytes.substr(at + 2, end - at - 2), bytes[end]});
        at = end + 1;
    }
    return found;
}

// A colour among an attribute sequence's parameters: 30-49 (38 and 48 too).
bool sets_a_colour(const Sequence& s) {
    if (s.final_byte != 'm') return false;
    std::istringstream parameters(s.parameters);
    for (std::string p; std::getline(parameters, p, ';');)
        if (!p.empty() && std::atoi(p.c_str()) >= 30 && std::atoi(p.c_str()) <= 49) return true;
    return false;
}
bool has_parameter(const Sequence& s, const char* wanted) {
    std::istringstream parameters(s.parameters);
    for (std::string p; std::getline(parameters, p, ';');)
        if (p == wanted) return true;
    return false;
}

size_t count_of(const std::vector<Sequence>& sequences, bool (*wanted)(const Sequence&)) {
    size_t n = 0;
    for (const Sequence& s : sequences) n += wanted(s) ? 1 : 0;
    return n;
}

bool is_column_or_row_move(const Sequence& s) { return s.final_byte == 'G' || s.final_byte == 'd'; }
bool is_erase_line(const Sequence& s) { return s.final_byte == 'K'; }
bool is_alternate_screen(const Sequence& s) { return s.parameters == "?1049"; }
bool is_reverse(const Sequence& s) { return s.final_byte == 'm' && has_parameter(s, "7"); }

// The end of a run without the alternate screen: the terminal's default
// attributes and a visible cursor, row 24 erased, the cursor at column 1 of
// row 23.
const std::string kEndOnUserScreen = "\x1B[0m\x1B[?25h\x1B[24H\x1B[K\x1B[23H";

bool has_entry(const char* term) {
    std::string command = std::string("infocmp ") + term + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

class TerminalKinds : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(dir / "KUMO.DEF", read_file(std::string(KCFG_SOURCE_DIR) + "/examples/KUMO.DEF"));
    }
    // The scratch directory's name, shown on row 2, is another at every run:
    // it is given as DIR.
    Captured run(const char* term, int signal_number = 0) {
        Captured r = run_with_term(term, dir.path(), signal_number);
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

// A vt100 has no column or row moves, no colours and no alternate screen:
// the form is drawn with cursor addresses in reverse video alone, on the
// user's own screen, and the run ends with row 24 erased and the cursor at
// column 1 of row 23.
TEST_F(TerminalKinds, AVt100IsSentOnlyWhatItsEntryOffers) {
    if (!has_entry("vt100")) GTEST_SKIP() << "the terminfo database has no vt100 entry (infocmp vt100 fails)";
    Captured r = run("vt100");
    EXPECT_EQ(r.status, 0);
    std::vector<Sequence> sent = sequences_of(r.bytes);
    ASSERT_GT(sent.size(), 20u) << r.bytes;
    EXPECT_EQ(count_of(sent, is_column_or_row_move), 0u);
    EXPECT_EQ(count_of(sent, sets_a_colour), 0u);
    EXPECT_EQ(count_of(sent, is_alternate_screen), 0u);
    EXPECT_GT(count_of(sent, is_reverse), 0u);  // the selected choices still show
    ASSERT_GE(r.bytes.size(), kEndOnUserScreen.size());
    EXPECT_EQ(r.bytes.substr(r.bytes.size() - kEndOnUserScreen.size()), kEndOnUserScreen);
}

// A run that a signal ends leaves the screen as one that ends by a key does.
TEST_F(TerminalKinds, AVt100LeftBySignalsEndsAsAtALeave) {
    if (!has_entry("vt100")) GTEST_SKIP() << "the terminfo database has no vt100 entry (infocmp vt100 fails)";
    for (int signal_number : {SIGTERM, SIGHUP, SIGUSR1}) {
        Captured r = run("vt100", signal_number);
        EXPECT_EQ(r.status, 128 + signal_number) << signal_number;
        ASSERT_GE(r.bytes.size(), kEndOnUserScreen.size());
        EXPECT_EQ(r.bytes.substr(r.bytes.size() - kEndOnUserScreen.size()), kEndOnUserScreen) << signal_number;
        EXPECT_EQ(r.bytes.find("\x1B[?1049"), std::string::npos) << signal_number;
    }
}

// GNU screen's entry has colours but no background-colour erase: nothing is
// erased to the end of a row, every blank of the form is written in its
// colours; the alternate screen and the column moves are there.
TEST_F(TerminalKinds, GnuScreenGetsBlanksWrittenInsteadOfErased) {
    if (!has_entry("screen")) GTEST_SKIP() << "the terminfo database has no screen entry (infocmp screen fails)";
    Captured screen = run("screen"), xterm = run("xterm-256color");
    EXPECT_EQ(screen.status, 0);
    std::vector<Sequence> sent = sequences_of(screen.bytes);
    EXPECT_EQ(count_of(sent, is_erase_line), 0u);
    EXPECT_GT(count_of(sent, sets_a_colour), 0u);
    EXPECT_EQ(count_of(sent, is_alternate_screen), 2u);
    EXPECT_GT(count_of(sent, is_column_or_row_move), 0u);
    auto blanks = [](const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), ' '); };
    // Every cell of the first frame at least: the rows' ends and the blank rows too.
    EXPECT_GE(blanks(screen.bytes) - blanks(xterm.bytes), 80 * 5) << screen.bytes;
}

}  // namespace
