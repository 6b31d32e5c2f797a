// The terminal layer over a real pseudo-terminal, and over pipes.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "support/screen_model.h"
#include "console/terminal.h"
#include "console/terminfo_abilities.h"
#include "text/cp932.h"
#include "text/utf8.h"
#include "support/cell_rows.h"

namespace {

constexpr int kDeadlineMs = 5000;
const char kClosing[] = "\x1B[0m\x1B[?25h";
const char kEnterAlternate[] = "\x1B[?1049h";
const char kLeaveAlternate[] = "\x1B[?1049l";

int64_t now_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool wait_readable(int fd, int timeout_ms) {
    struct pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, timeout_ms) == 1;
}

// Reads from fd until `marker` has come, or the deadline.
std::string read_until(int fd, const std::string& marker) {
    std::string got;
    int64_t deadline = now_ms() + kDeadlineMs;
    while (got.find(marker) == std::string::npos) {
        int64_t left = deadline - now_ms();
        if (left <= 0 || !wait_readable(fd, static_cast<int>(left))) break;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

void put(int fd, const std::string& bytes) { ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

struct Pty {
    Pty(int columns, int rows) {
        struct winsize size = {static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) master = slave = -1;
        tcgetattr(slave, &original);
    }
    ~Pty() {
        close(master);
        close(slave);
    }
    struct termios modes() const {
        struct termios t;
        tcgetattr(slave, &t);
        return t;
    }
    int master = -1;
    int slave = -1;
    struct termios original;
};

bool same_modes(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof(a.c_cc)) == 0;
}

bool is_raw(const struct termios& t) {
    return !(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) && !(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP)) &&
           !(t.c_oflag & OPOST) && t.c_cc[VMIN] == 1;
}

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TERM", "xterm-256color", 1);  // xterm's bytes, whatever terminal runs the tests
        alarm(30);  // a watchdog: a hung test fails instead of blocking the run
    }
    void TearDown() override {
        terminal_finish();
        alarm(0);
    }
    // Starts the layer on the pty, or fails the test; program_screen is the
    // screen it shows.
    ConsolePort* start(const Pty& pty) {
        EXPECT_EQ(terminal_start(pty.slave, pty.slave), TERMINAL_READY);
        ConsolePort* port = terminal_port();
        if (port) present_drawn(port);
        return port;
    }
    // A screen drawn by following escape text, erased as the program's own
    // screen is (plain blanks).
    void present_drawn(ConsolePort* port) {
        program_screen.reset();
        program_screen.set_plain_erase(true);
        port->present(program_screen);
    }
    void write_text(ConsolePort*, const char* text) { program_screen.feed(text, std::strlen(text)); }
    ScreenModel program_screen;
};

struct ModeCase {
    const char* name;
    tcflag_t termios::*field;
    tcflag_t bits;
};

const ModeCase kRawModeCases[] = {
    {"no echo", &termios::c_lflag, ECHO},
    {"no line editing", &termios::c_lflag, ICANON},
    {"no signal keys", &termios::c_lflag, ISIG},
    {"no literal-next key", &termios::c_lflag, IEXTEN},
    {"carriage return kept", &termios::c_iflag, ICRNL},
    {"no flow control keys", &termios::c_iflag, IXON},
    {"output unchanged", &termios::c_oflag, OPOST},
};

TEST_F(TerminalTest, RawModeSetAndRestoredByFinish) {
    Pty pty(80, 25);
    ASSERT_GE(pty.master, 0);
    ConsolePort* port = start(pty);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(terminal_input_is_tty());
    struct termios raw = pty.modes();
    for (const ModeCase& c : kRawModeCases) {
        EXPECT_TRUE(pty.original.*c.field & c.bits) << c.name << " (already off at the start)";
        EXPECT_FALSE(raw.*c.field & c.bits) << c.name;
    }
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    terminal_finish();
    EXPECT_TRUE(same_modes(pty.modes(), pty.original));
    EXPECT_NE(read_until(pty.master, kClosing).find(kClosing), std::string::npos);
    EXPECT_EQ(terminal_port(), nullptr);
}

TEST_F(TerminalTest, KeysArriveAsTheReadersExpectThem) {
    Pty pty(80, 25);
    ConsolePort* port = start(pty);
    ASSERT_NE(port, nullptr);
    put(pty.master, "\x03\r\x1B[A\x7F\x16\x1B[3~" u8"あ" "\x1B[H\x1B[4~\x1B[5~\x1BOF");
    ASSERT_TRUE(wait_readable(pty.slave, kDeadlineMs));
    const KeyEvent expected[] = {typed(3),     typed(13),     EVENT_UP,      typed(8),      typed(22),
                                 EVENT_DELETE, typed(0x82),   typed(0xA0),   EVENT_HOME,    EVENT_END,
                                 EVENT_PAGE_UP, EVENT_END};
    for (KeyEvent key : expected) EXPECT_EQ(port->read_key(), key);
}

TEST_F(TerminalTest, ACharacterWithoutACp932FormRingsTheBell) {
    Pty pty(80, 25);
    ConsolePort* port = start(pty);
    ASSERT_NE(port, nullptr);
    read_until(pty.master, kEnterAlternate);
    put(pty.master, u8"한€x");
    ASSERT_TRUE(wait_readable(pty.slave, kDeadlineMs));
    EXPECT_EQ(port->read_key(), typed('x'));
    port->flush();
    std::string sent = read_until(pty.master, "\a\a");
    EXPECT_NE(sent.find("\a\a"), std::string::npos) << sent;
}

TEST_F(TerminalTest, AltLetterLeavesTheLetterWaiting) {
    Pty pty(80, 25);
    ConsolePort* port = start(pty);
    ASSERT_NE(port, nullptr);
    put(pty.master, "\x1B" "d");
    ASSERT_TRUE(wait_readable(pty.slave, kDeadlineMs));
    EXPECT_EQ(port->read_key(), typed(27));
    EXPECT_TRUE(port->key_waiting());
    EXPECT_EQ(port->read_key(), typed('d'));
}

TEST_F(TerminalTest, LoneEscapeHasNothingWaiting) {
    Pty pty(80, 25);
    ConsolePort* port = start(pty);
    ASSERT_NE(port, nullptr);
    put(pty.master, "\x1B");
    ASSERT_TRUE(wait_readable(pty.slave, kDeadlineMs));
    EXPECT_EQ(port->read_key(), typed(27));
    EXPECT_FALSE(port->key_waiting());
}

struct SizeCase {
    int columns;
    int rows;
    int expected;
};

const SizeCase kSizeCases[] = {
    {79, 25, TERMINAL_TOO_SMALL}, {80, 23, TERMINAL_TOO_SMALL}, {40, 10, TERMINAL_TOO_SMALL},
    {80, 24, TERMINAL_READY},     {132, 50, TERMINAL_READY},    {0, 0, TERMINAL_READY},  // no size known
};

TEST_F(TerminalTest, SizeCheckedBeforeAnythingChanges) {
    for (const SizeCase& c : kSizeCases) {
        Pty pty(c.columns, c.rows);
        ASSERT_GE(pty.master, 0);
        EXPECT_EQ(terminal_start(pty.slave, pty.slave), c.expected) << c.columns << "x" << c.rows;
        if (c.expected == TERMINAL_TOO_SMALL) {
            EXPECT_TRUE(same_modes(pty.modes(), pty.original));
            EXPECT_EQ(terminal_port(), nullptr);
            EXPECT_FALSE(wait_readable(pty.master, 0));  // nothing drawn
            EXPECT_STRNE(terminal_start_message(c.expected), "");
        }
        terminal_finish();
    }
}

TEST_F(TerminalTest, CharacterSplitAcrossWritesConvertedWhole) {
    Pty pty(80, 25);
    ConsolePort* port = start(pty);
    ASSERT_NE(port, nullptr);
    write_text(port, "\x81");
    write_text(port, "\x9A");
    write_text(port, "漢");
    port->flush();
    std::string sent = read_until(pty.master, u8"漢");
    // The star takes one column or two: the cursor is put after it.
    const std::string tail = u8"\x1B[H★\x1B[3G漢";
    ASSERT_GE(sent.size(), tail.size());
    EXPECT_EQ(sent.substr(sent.size() - tail.size()), tail);
}

// What a UTF-8 terminal was sent, put back into CP932 for a ScreenModel.
// Up to the first character that has no CP932 form.
std::string to_cp932(const std::string& utf8) {
    const Cp932Codec codec{};
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        const size_t count = static_cast<size_t>(utf8_sequence_length(p[i]));
        unsigned char cp932[2];
        const size_t n = count > 0 && i + count <= utf8.size() ? codec.to_cp932(p + i, count, cp932) : 0;
        if (n == 0) break;
        out.append(reinterpret_cast<char*>(cp932), n);
        i += count;
    }
    return out;
}

TEST_F(TerminalTest, ResizeRepaintsTheScreen) {
    Pty pty(80, 25);
    ConsolePort* port = start(pty);
    ASSERT_NE(port, nullptr);
    const char drawn[] =
        "\x1B[0;37m\x1B[2J\x1B[01;01H\x1B[0;33mTitle \x1B[7;36m漢字★\x1B[0;37m"
        "\x1B[03;05H\x1B[7;33mAB→\x1B[0;32m☆ \x1B[0;37m\x1B[24;79Hｱｲ\x1B[10;20H\x1B[7;33m";
    write_text(port, drawn);
    port->flush();
    read_until(pty.master, "\x1B[10;20H");
    raise(SIGWINCH);
    EXPECT_FALSE(port->key_waiting());  // takes the wake-up and repaints
    put(pty.slave, "\x01");              // the end of the repaint
    std::string repaint = read_until(pty.master, "\x01");
    ASSERT_EQ(repaint.back(), '\x01');
    repaint.pop_back();
    EXPECT_NE(repaint.find("\x1B[2J"), std::string::npos);

    ScreenModel expected;
    expected.feed(drawn, sizeof(drawn) - 1);
    ScreenModel shown;
    std::string bytes = to_cp932(repaint);
    shown.feed(bytes.data(), bytes.size());
    for (int row = 1; row <= ScreenModel::ROWS; row++) {
        char want[2 * ScreenModel::COLUMNS];
        char got[2 * ScreenModel::COLUMNS];
        EXPECT_EQ(std::string(got, row_bytes(shown, row, got)), std::string(want, row_bytes(expected, row, want)))
            << "row " << row;
        // A blank shows no foreground colour, so only the rest must match.
        for (int column = 1; column <= ScreenModel::COLUMNS; column++) {
            const ScreenCell& want_cell = expected.cell(column, row);
            bool plain_blank = want_cell.lead == ' ' && (want_cell.attribute & (ATTR_REVERSE | ATTR_BLINK)) == 0;
            if (!plain_blank) {
                EXPECT_EQ(shown.cell(column, row).attribute, want_cell.attribute) << column << "," << row;
            }
        }
    }
    EXPECT_EQ(shown.column(), 20);
    EXPECT_EQ(shown.row(), 10);
}

// The console erases in the attribute in force; the terminal is left with
// plain blanks, as its own erase leaves them.
TEST_F(TerminalTest, AnEraseLeavesPlainBlanksWhateverTheAttributeInForce) {
    Pty pty(80, 25);
    ConsolePort* port = start(pty);
    ASSERT_NE(port, nullptr);
    write_text(port, "\x1B[24;01H\x1B[0;33mprompt\x1B[0;37m");
    port->flush();
    write_text(port, "\x1B[7;33m\x1B[24;01H\x1B[K\x1B[23;01H");
    port->flush();
    put(pty.slave, "\x01");  // after all the layer sent
    std::string sent = read_until(pty.master, "\x01");
    ScreenModel shown;
    std::string bytes = to_cp932(sent);
    shown.feed(bytes.data(), bytes.size());
    for (int column = 1; column <= ScreenModel::COLUMNS; column++) {
        EXPECT_EQ(shown.cell(column, 24).lead, ' ') << column;
        EXPECT_EQ(shown.cell(column, 24).attribute & ATTR_REVERSE, 0) << column;
    }
}

// Pipes in and out, as when the program is driven by a script.
struct Pipes {
    Pipes() {
        if (pipe(in) != 0 || pipe(out) != 0) in[0] = -1;
    }
    ~Pipes() {
        for (int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0) close(fd);
    }
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
};

const char* const kUtf8Locales[] = {"C.UTF-8", "C", "POSIX"};

TEST_F(TerminalTest, ScriptOnPipes) {
    for (const char* locale : kUtf8Locales) {
        setenv("LC_ALL", locale, 1);
        Pipes pipes;
        ASSERT_GE(pipes.in[0], 0);
        put(pipes.in[1], "a\x1B[Ab\x1B" "d" u8"あ" "\x1B");
        close(pipes.in[1]);
        pipes.in[1] = -1;
        ASSERT_EQ(terminal_start(pipes.in[0], pipes.out[1]), TERMINAL_READY) << locale;
        ConsolePort* port = terminal_port();
        present_drawn(port);
        EXPECT_FALSE(terminal_input_is_tty());

        write_text(port, "★");
        EXPECT_FALSE(wait_readable(pipes.out[0], 0)) << "written before a flush";
        const KeyEvent expected[] = {typed('a'), EVENT_UP,    typed('b'),  typed(27),
                                     typed('d'), typed(0x82), typed(0xA0), typed(27)};
        for (KeyEvent key : expected) EXPECT_EQ(port->read_key(), key) << locale;
        std::string sent = read_until(pipes.out[0], u8"\x1B[3G");
        const std::string tail = u8"\x1B[H★\x1B[3G";
        ASSERT_GE(sent.size(), tail.size());
        EXPECT_EQ(sent.substr(sent.size() - tail.size()), tail) << locale;

        EXPECT_EQ(port->read_key(), typed(3));
        EXPECT_EQ(port->read_key(), typed(3));
        EXPECT_TRUE(port->input_closed());
        EXPECT_FALSE(port->key_waiting());
        terminal_finish();
    }
}

// On a terminal the entry for TERM teaches the keys' own sequences (rxvt's
// Home and End); keys from a pipe are the sequences every terminal sends,
// whatever TERM says.
TEST_F(TerminalTest, TheEntrysKeysOnATerminalOnly) {
    setenv("TERM", "rxvt", 1);
    if (!read_terminfo_entry("rxvt").found) GTEST_SKIP() << "this machine's terminfo database has no entry for rxvt";
    const char keys[] = "\x1B[7~\x1B[8~\x1B[1~x";
    {
        Pty pty(80, 25);
        ConsolePort* port = start(pty);
        ASSERT_NE(port, nullptr);
        put(pty.master, keys);
        ASSERT_TRUE(wait_readable(pty.slave, kDeadlineMs));
        for (KeyEvent key : {EVENT_HOME, EVENT_END, EVENT_HOME, typed('x')}) EXPECT_EQ(port->read_key(), key);
        terminal_finish();
    }
    Pipes pipes;
    put(pipes.in[1], keys);
    close(pipes.in[1]);
    pipes.in[1] = -1;
    ASSERT_EQ(terminal_start(pipes.in[0], pipes.out[1]), TERMINAL_READY);
    ConsolePort* port = terminal_port();
    for (KeyEvent key : {EVENT_HOME, typed('x')}) EXPECT_EQ(port->read_key(), key);
    terminal_finish();
}

// A typed character that CP932 has no form for is refused with the bell, as
// a field refuses a character it cannot hold; the keys after it are read.

// Keys from a pipe, the screen on a terminal whose modes stay as they are:
// there a line feed also returns the carriage, so it moves nothing down.
TEST_F(TerminalTest, NoLineFeedToATerminalLeftInItsOwnModes) {
    Pty pty(80, 25);
    ASSERT_GE(pty.master, 0);
    ASSERT_TRUE(pty.original.c_oflag & ONLCR) << "the pty adds carriage returns";
    Pipes pipes;
    ASSERT_GE(pipes.in[0], 0);
    ASSERT_EQ(terminal_start(pipes.in[0], pty.slave), TERMINAL_READY);
    ConsolePort* port = terminal_port();
    present_drawn(port);
    write_text(port, "\x1B[05;10HA");
    port->flush();
    read_until(pty.master, "A");
    write_text(port, "\x1B[06;11HB");
    port->flush();
    std::string sent = read_until(pty.master, "B");
    EXPECT_EQ(sent.find('\n'), std::string::npos) << sent;
    EXPECT_NE(sent.find("\x1B[BB"), std::string::npos) << sent;
}

// Ways out of the program, each in a child that runs the layer on the pty.
struct ExitCase {
    const char* name;
    int signal_number;  // 0: exit(3) after an error
};

const ExitCase kExitCases[] = {
    {"exit", 0},             {"SIGTERM", SIGTERM},     {"SIGHUP", SIGHUP},       {"SIGINT", SIGINT},
    {"SIGQUIT", SIGQUIT},    {"SIGSEGV", SIGSEGV},     {"SIGBUS", SIGBUS},       {"SIGFPE", SIGFPE},
    {"SIGILL", SIGILL},      {"SIGABRT", SIGABRT},     {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},
    {"SIGALRM", SIGALRM},    {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},     {"SIGXCPU", SIGXCPU},
    {"SIGIO", SIGIO},        {"SIGPWR", SIGPWR},       {"SIGSYS", SIGSYS},       {"SIGTRAP", SIGTRAP},
    {"SIGRTMIN", SIGRTMIN},  {"SIGRTMAX", SIGRTMAX},
};

// Forks a child that starts the layer on the pty and then waits, reading
// keys; returns its pid once the layer is up.
pid_t start_child(const Pty& pty, int signal_number) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        setpgid(0, 0);  // its own process group, so that SIGTSTP stops it
        struct rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        if (signal_number > 0) signal(signal_number, SIG_DFL);
        if (terminal_start(pty.slave, pty.slave) != TERMINAL_READY) _exit(10);
        terminal_port()->flush();  // the form's screen taken
        if (write(ready[1], "r", 1) != 1) _exit(11);
        if (signal_number == 0) exit(3);
        for (;;) terminal_port()->read_key();
    }
    close(ready[1]);
    bool up = wait_readable(ready[0], kDeadlineMs);
    close(ready[0]);
    if (!up) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

TEST_F(TerminalTest, ModesRestoredOnEveryWayOut) {
    for (const ExitCase& c : kExitCases) {
        Pty pty(80, 25);
        ASSERT_GE(pty.master, 0);
        pid_t child = start_child(pty, c.signal_number);
        ASSERT_GT(child, 0) << c.name;
        if (c.signal_number) kill(child, c.signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child) << c.name;
        if (c.signal_number) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << c.name << " " << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << c.name << " " << status;
        }
        EXPECT_TRUE(same_modes(pty.modes(), pty.original)) << c.name;
        // The user's own screen back after the form's.
        std::string sent = read_until(pty.master, kLeaveAlternate);
        size_t entered = sent.find(kEnterAlternate);
        EXPECT_NE(entered, std::string::npos) << c.name;
        EXPECT_NE(sent.find(kClosing, entered), std::string::npos) << c.name;
        EXPECT_NE(sent.find(kLeaveAlternate, entered), std::string::npos) << c.name;
    }
}

// A closed output or pipe must make a write fail, not end the program with
// the terminal raw.
TEST_F(TerminalTest, SigpipeIsIgnored) {
    Pty pty(80, 25);
    ASSERT_GE(pty.master, 0);
    pid_t child = start_child(pty, -1);
    ASSERT_GT(child, 0);
    kill(child, SIGPIPE);
    int status = 0;
    int64_t deadline = now_ms() + 200;
    while (now_ms() < deadline) {
        ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "ended by SIGPIPE";
        wait_readable(-1, 5);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Waits for the child to stop; false at the deadline.
bool wait_stopped(pid_t child) {
    int64_t deadline = now_ms() + kDeadlineMs;
    int status = 0;
    while (now_ms() < deadline) {
        pid_t r = waitpid(child, &status, WUNTRACED | WNOHANG);
        if (r == child) return WIFSTOPPED(status);
        if (r < 0) return false;
        wait_readable(-1, 1);  // poll on nothing: a short pause between checks
    }
    return false;
}

// Suspended by the signal, or by Ctrl+Z, which raw mode hands to the program.
TEST_F(TerminalTest, SuspendGivesTheTerminalBack) {
    for (bool by_key : {false, true}) {
        Pty pty(80, 25);
        ASSERT_GE(pty.master, 0);
        pid_t child = start_child(pty, -1);
        ASSERT_GT(child, 0);
        EXPECT_TRUE(is_raw(pty.modes()));
        read_until(pty.master, "\x1B[2J");  // the first frame
        if (by_key) put(pty.master, "\x1A");
        else kill(child, SIGTSTP);
        EXPECT_TRUE(wait_stopped(child)) << by_key;
        EXPECT_TRUE(same_modes(pty.modes(), pty.original));
        std::string left = read_until(pty.master, kLeaveAlternate);
        EXPECT_NE(left.find(kClosing), std::string::npos);
        EXPECT_NE(left.find(kLeaveAlternate), std::string::npos);  // the shell's screen shown
        kill(child, SIGCONT);
        std::string back = read_until(pty.master, "\x1B[2J");
        EXPECT_NE(back.find(kEnterAlternate), std::string::npos);
        EXPECT_NE(back.find("\x1B[2J"), std::string::npos);  // repainted
        EXPECT_TRUE(is_raw(pty.modes()));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

}  // namespace

namespace {

// Compares what a terminal fed `sent` (UTF-8) shows with the program's screen:
// every character, and the attribute of every cell that is not a plain blank.
void expect_same_screen(const ScreenModel& shown, const ScreenModel& expected, int step) {
    for (int row = 1; row <= ScreenModel::ROWS; row++) {
        char want[2 * ScreenModel::COLUMNS];
        char got[2 * ScreenModel::COLUMNS];
        ASSERT_EQ(std::string(got, row_bytes(shown, row, got)), std::string(want, row_bytes(expected, row, want)))
            << "row " << row << " after step " << step;
        for (int column = 1; column <= ScreenModel::COLUMNS; column++) {
            const ScreenCell& cell = expected.cell(column, row);
            if (cell.lead == ' ' && cell.kind == CELL_SINGLE && (cell.attribute & (ATTR_REVERSE | ATTR_BLINK)) == 0)
                continue;
            ASSERT_EQ(shown.cell(column, row).attribute, cell.attribute)
                << column << "," << row << " after step " << step;
        }
    }
}

// Only what changed is sent, yet the terminal always ends up showing what the
// program drew: random drawing, flushed now and then, checked after every flush.
TEST_F(TerminalTest, WhatIsSentAlwaysShowsWhatWasDrawn) {
    setenv("LC_ALL", "C.UTF-8", 1);
    Pipes pipes;
    ASSERT_GE(pipes.in[0], 0);
    ASSERT_EQ(terminal_start(pipes.in[0], pipes.out[1]), TERMINAL_READY);
    ConsolePort* port = terminal_port();
    present_drawn(port);
    static const char* const pieces[] = {
        "\x1B[0;37m", "\x1B[7;33m", "\x1B[7;36m", "\x1B[0;32m", "\x1B[0;31m", "\x1B[0;33m", "\x1B[36m",
        "\x1B[K", "ab", " 点字 ", "★ ", "ﾏｽ目", "→", "[  ]字", "漢字漢字漢字", "   ", "\x07",
    };
    ScreenModel expected;
    expected.set_plain_erase(true);  // as a terminal erases
    ScreenModel shown;
    std::string utf8;
    unsigned state = 12345;
    auto next = [&state](unsigned range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    for (int step = 0; step < 400; step++) {
        char text[32];
        if (next(4) == 0) {
            std::snprintf(text, sizeof text, "\x1B[%02u;%02uH", 1 + next(25), 1 + next(80));
        } else if (next(40) == 0) {
            std::snprintf(text, sizeof text, "\x1B[0;37m\x1B[2J");
        } else {
            std::snprintf(text, sizeof text, "%s", pieces[next(sizeof pieces / sizeof pieces[0])]);
        }
        write_text(port, text);
        expected.feed(text, std::strlen(text));
        if (next(5) != 0) continue;
        port->flush();
        char buffer[65536];
        while (wait_readable(pipes.out[0], 0)) {
            ssize_t n = read(pipes.out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            std::string bytes = to_cp932(std::string(buffer, static_cast<size_t>(n)));
            shown.feed(bytes.data(), bytes.size());
        }
        expect_same_screen(shown, expected, step);
        if (::testing::Test::HasFatalFailure()) return;
        if (expected.column() <= ScreenModel::COLUMNS) {
            EXPECT_EQ(shown.column(), expected.column()) << step;
            EXPECT_EQ(shown.row(), expected.row()) << step;
        }
    }
    EXPECT_EQ(shown.bells(), expected.bells());
}

}  // namespace
