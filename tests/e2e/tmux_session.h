// The real program in a real terminal: tmux runs it in an 80x25 window; the
// test types with send-keys and reads the screen with capture-pane, waiting
// for what it expects with a deadline rather than sleeping.
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

class TmuxSession {
public:
    // Runs `command` (a shell command line) in a new tmux server of its own.
    TmuxSession(const std::string& command, int columns = 80, int rows = 25) {
        static int count = 0;
        socket_ = "kcfg-e2e-" + std::to_string(getpid()) + "-" + std::to_string(count++);
        // The pane stays after the program ends, so its exit status and last
        // screen can be read.
        run("tmux -u -L " + socket_ + " -f /dev/null start-server \\; set-option -g remain-on-exit on \\; " +
            "new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
            quote("env LANG=C.UTF-8 LC_ALL=C.UTF-8 " + command));
    }
    ~TmuxSession() { run("tmux -L " + socket_ + " kill-server 2>/dev/null"); }

    // Whether tmux can be run at all (a package build may lack it).
    static bool available() {
        static const bool found = std::system("command -v tmux > /dev/null 2>&1") == 0;
        return found;
    }

    // Keys in tmux's names ("Down", "Enter", "C-c", "IC", "DC", "BSpace").
    void keys(const std::string& names) { run("tmux -L " + socket_ + " send-keys -t 0 " + names); }
    // Text typed as it stands (UTF-8).
    void text(const std::string& literal) { run("tmux -L " + socket_ + " send-keys -t 0 -l " + quote(literal)); }

    // A window option of the session ("window-style", "fg=black,bg=white").
    void option(const std::string& name, const std::string& value) {
        run("tmux -L " + socket_ + " set-option -w -t 0 " + name + " " + quote(value));
    }
    // The window made another size, as a user drags a terminal's corner.
    void resize(int columns, int rows) {
        run("tmux -L " + socket_ + " resize-window -t 0 -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }
    // Everything the program sends to the terminal from now on is appended
    // to `file` as well.
    void record_output(const std::string& file) {
        run("tmux -L " + socket_ + " pipe-pane -O -t 0 " + quote("cat >> " + quote(file)));
    }
    // The screen as text, or with its attributes as escape sequences.
    std::string screen(bool attributes = false) const {
        return output("tmux -L " + socket_ + " capture-pane -p -N -t 0" + std::string(attributes ? " -e" : ""));
    }
    std::string line(int row) const {  // row from 1
        std::string s = screen();
        size_t start = 0;
        for (int r = 1; r < row && start != std::string::npos; r++) {
            start = s.find('\n', start);
            if (start != std::string::npos) start++;
        }
        if (start == std::string::npos) return "";
        return s.substr(start, s.find('\n', start) - start);
    }
    // Cursor column and row, from 1.
    std::pair<int, int> cursor() const {
        std::string s = output("tmux -L " + socket_ + " display-message -p -t 0 '#{cursor_x} #{cursor_y}'");
        int x = 0, y = 0;
        std::sscanf(s.c_str(), "%d %d", &x, &y);
        return {x + 1, y + 1};
    }
    // The terminal device of the pane, for a program that draws on a
    // device it is given (BRLTTY's TTY driver).
    std::string pane_tty() const {
        std::string tty = output("tmux -L " + socket_ + " display-message -p -t 0 '#{pane_tty}'");
        return tty.substr(0, tty.find('\n'));
    }
    bool exited() const { return output("tmux -L " + socket_ + " display-message -p -t 0 '#{pane_dead}'") == "1\n"; }
    int exit_status() const {
        return std::atoi(output("tmux -L " + socket_ + " display-message -p -t 0 '#{pane_dead_status}'").c_str());
    }

    // Waits until the condition holds; false when the deadline passed.
    bool wait_for(const std::function<bool()>& condition, int seconds = 10) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return condition();
    }
    bool wait_for_text(const std::string& text, int seconds = 10) const {
        return wait_for([&] { return screen().find(text) != std::string::npos; }, seconds);
    }
    bool wait_for_exit(int seconds = 10) const {
        return wait_for([&] { return exited(); }, seconds);
    }

    static std::string quote(const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    static std::string output(const std::string& command) {
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        if (!p) return out;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
        return out;
    }

private:
    static void run(const std::string& command) {
        if (std::system(command.c_str()) != 0) {
            // A failed tmux call shows up as a screen that never comes.
        }
    }
    std::string socket_;
};
