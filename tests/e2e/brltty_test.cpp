// The braille style as a braille display shows it: kcfg on a free Linux
// virtual console, BRLTTY reading that console (its Linux screen driver)
// and drawing its 40-cell display with the TTY driver in a tmux pane, once
// with the default text table and once with the Japanese contraction table
// in contracted mode.  Walking every item, the display's window holds the
// whole focus line as kcfg wrote it, and no full cell ⣿ (what BRLTTY shows
// for a character its table lacks) left of a text field's value.
//
// It needs root, BRLTTY, and KCFG_TEST_VT=N naming a virtual console that
// nothing uses (the test switches to it and back); otherwise it skips.
#include "program.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "form/pages.h"
#include "items/items.h"
#include "text/utf8.h"

using namespace e2e;

namespace {

constexpr int WINDOW_CELLS = 40;
constexpr char32_t FULL_CELL = 0x28FF;
constexpr char32_t STAR[2] = {0x2605, 0x2606};  // the mode indicator, ★ or ☆

bool is_braille(char32_t c) { return c >= 0x2800 && c <= 0x28FF; }

// A UTF-8 text as code points.
std::u32string code_points(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : b & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); k++) c = (c << 6) | (text[i + k] & 0x3F);
        out += c;
        i += length;
    }
    return out;
}

// A process started here, ended by its PID when the test is done with it.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { end(); }
    // `argv` with `environment`; on `console` (its controlling terminal and
    // standard streams) when one is given.
    void start(std::vector<std::string> argv, std::vector<std::string> environment, const std::string& console = "") {
        pid_ = fork();
        if (pid_ != 0) return;
        if (!console.empty()) {
            setsid();
            int fd = open(console.c_str(), O_RDWR);
            if (fd < 0) _exit(127);
            for (int target = 0; target < 3; target++) dup2(fd, target);
        } else {
            int null = open("/dev/null", O_RDWR);
            for (int target = 0; target < 3; target++) dup2(null, target);
        }
        std::vector<char*> args, env;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        for (std::string& e : environment) env.push_back(e.data());
        env.push_back(nullptr);
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    void end() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Switches to a virtual console, and back to the one that was active; the
// console is then given back to the kernel, free as it was found.
class ActiveConsole {
public:
    explicit ActiveConsole(int console) : control_(open("/dev/tty0", O_RDWR)), console_(console) {
        vt_stat state{};
        if (control_ >= 0 && ioctl(control_, VT_GETSTATE, &state) == 0) before_ = state.v_active;
        activate(console);
    }
    ~ActiveConsole() {
        if (before_ > 0) activate(before_);
        if (control_ < 0) return;
        ioctl(control_, VT_DISALLOCATE, console_);
        close(control_);
    }
    ActiveConsole(const ActiveConsole&) = delete;
    ActiveConsole& operator=(const ActiveConsole&) = delete;

private:
    void activate(int console) {
        if (ioctl(control_, VT_ACTIVATE, console) == 0) ioctl(control_, VT_WAITACTIVE, console);
    }
    int control_;
    int console_;
    int before_ = 0;
};

// Why the test cannot run here, or "" when it can.
std::string why_not(int& console) {
    const char* named = std::getenv("KCFG_TEST_VT");
    if (!named || !*named)
        return "KCFG_TEST_VT is not set: give it the number of a free virtual console (as root, with brltty "
               "installed) to try the braille style on BRLTTY";
    console = std::atoi(named);
    if (geteuid() != 0) return "not root: BRLTTY and the switch of virtual consoles need root";
    if (std::system("command -v brltty > /dev/null 2>&1") != 0) return "brltty is not installed";
    int control = open("/dev/tty0", O_RDWR);
    if (control < 0) return "no virtual consoles here (/dev/tty0)";
    vt_stat state{};
    bool got = ioctl(control, VT_GETSTATE, &state) == 0;
    close(control);
    if (!got || console < 1 || console > 15) return "KCFG_TEST_VT=" + std::string(named) + " is no virtual console 1-15";
    if (state.v_active == console || (state.v_state & (1u << console)))
        return "virtual console " + std::to_string(console) + " is in use";
    return "";
}

// The console's cells of one row, from /dev/vcsuN (a code point a cell).
std::u32string console_row(int console, int row) {
    // Read whole, in one call: the device takes no reads of odd sizes.
    std::string bytes(80 * 25 * 4, '\0');
    int fd = open(("/dev/vcsu" + std::to_string(console)).c_str(), O_RDONLY);
    ssize_t n = fd >= 0 ? read(fd, bytes.data(), bytes.size()) : -1;
    if (fd >= 0) close(fd);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    std::u32string cells;
    const size_t from = static_cast<size_t>(row - 1) * 80 * 4;
    for (size_t i = from; i + 4 <= bytes.size() && i < from + 80 * 4; i += 4) {
        uint32_t c;
        std::memcpy(&c, bytes.data() + i, 4);
        cells += static_cast<char32_t>(c);
    }
    return cells;
}

std::string utf8_of(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        unsigned char bytes[4];
        out.append(reinterpret_cast<char*>(bytes), utf8_encode(static_cast<uint32_t>(c), bytes));
    }
    return out;
}

// Without the blank cells at the end: the display shows an erased cell as
// a blank, or in contracted mode as the braille blank.
std::u32string trimmed(std::u32string s) {
    while (!s.empty() && (s.back() == U' ' || s.back() == 0x2800)) s.pop_back();
    return s;
}

// Types keys on the console as if at its keyboard.
void type_on(int console, const std::string& keys) {
    int fd = open(("/dev/tty" + std::to_string(console)).c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return;
    for (char c : keys) ioctl(fd, TIOCSTI, &c);
    close(fd);
}

TEST(Brltty, TheDisplayShowsEveryFocusLineWhole) {
    int console = 0;
    std::string reason = why_not(console);
    if (!reason.empty()) GTEST_SKIP() << reason;
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed: the display is drawn in it";
    const std::vector<std::vector<std::string>> tables = {{}, {"-c", "ja", "-o", "braille-variant=contracted6"}};
    for (const std::vector<std::string>& table : tables) {
        const std::string which = table.empty() ? "default table" : "ja contracted";
        TempDir dir;
        write_file(dir / "KUMO.DEF", read_file(sample));
        const std::string tty = "/dev/tty" + std::to_string(console);
        // Made first, ended last: the console is switched back once kcfg
        // and BRLTTY have ended.
        std::unique_ptr<ActiveConsole> active;
        Child kcfg;
        kcfg.start({KCFG_BINARY, "--marks=braille", dir.path()}, {"TERM=linux", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, tty);
        active = std::make_unique<ActiveConsole>(console);
        TmuxSession display("sleep 600", 60, 5);
        std::vector<std::string> brltty = {"/usr/sbin/brltty", "-N", "-n", "-q", "-b", "tt", "-d", display.pane_tty(),
                                           "-B", "lines=1,columns=40", "-x", "lx"};
        if (access(brltty[0].c_str(), X_OK) != 0) brltty[0] = "/usr/bin/brltty";
        brltty.insert(brltty.end(), table.begin(), table.end());
        Child reader;
        reader.start(brltty, {"TERM=screen", "LANG=C.UTF-8"});

        for (int page = 0; page < PAGE_COUNT; page++) {
            for (int i = page_first_item[page] + 1; i <= page_navigation_row[page]; i++) {
                const FormItem& item = FormTable[i];
                if (item.width < 0) continue;  // a note, passed over
                std::u32string line, window;
                std::string fault = "not shown";
                bool shown = display.wait_for([&] {
                    const std::u32string marked = console_row(console, item.row);
                    const size_t star = static_cast<size_t>(item.value_column - 4);
                    if (marked.size() <= star || (marked[star] != STAR[0] && marked[star] != STAR[1])) return false;
                    line = trimmed(console_row(console, 22));
                    window = trimmed(code_points(display.line(1)));
                    // The window: the line's cells as kcfg wrote them, up to a
                    // field's value, which the table shows as it will.
                    size_t value = 0;
                    while (value < line.size() && is_braille(line[value])) value++;
                    const size_t same = item.width > 0 ? value : static_cast<size_t>(WINDOW_CELLS);
                    if (window.substr(0, same) != line.substr(0, same)) return (fault = "window differs"), false;
                    if (item.width == 0 && (value < line.size() || line.size() > WINDOW_CELLS))
                        return (fault = "not all braille within 40 cells"), false;
                    if (value > WINDOW_CELLS) return (fault = "the value starts past the window"), false;
                    if (window.substr(0, value).find(FULL_CELL) != std::u32string::npos) return (fault = "a full cell"), false;
                    return fault.clear(), true;
                }, 5);
                EXPECT_TRUE(shown) << which << " item " << i << ": " << fault << "\n  row 22: " << utf8_of(line)
                                   << "\n  window: " << utf8_of(window);
                type_on(console, is_navigation_row(i) ? "\r" : "\x1b[B");
            }
        }
        type_on(console, "\x03");
        reader.end();
        kcfg.end();
    }
}

}  // namespace
