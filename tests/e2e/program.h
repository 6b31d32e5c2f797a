// The program as the end-to-end tests run it: the built binary in tmux on a
// scratch copy of a settings file, from a shell that records the terminal's
// modes before and after, the exit status and what went to standard error.
#pragma once
#include "../settings/temp_dir.h"
#include "../text/cp932_as_utf8.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <memory>

namespace e2e {

inline const std::string sample = std::string(KCFG_SOURCE_DIR) + "/examples/KUMO.DEF";

inline std::string to_utf8(const std::string& cp932) { return cp932_as_utf8(cp932); }

// The program in tmux on a scratch copy of `settings` (the sample unless
// given), started as `runner` kcfg `arguments` DIRECTORY `redirection`
// (`runner` a limit or valgrind, `redirection` one of the shell's).
class Program {
public:
    explicit Program(const std::string& settings = read_file(sample), int columns = 80, int rows = 25,
                     const std::string& runner = "", const std::string& arguments = "",
                     const std::string& redirection = "") {
        if (settings == "a directory") std::filesystem::create_directory(dir / "KUMO.DEF");
        else if (settings == "a link to nowhere") std::filesystem::create_symlink("nowhere/KUMO.DEF", dir / "KUMO.DEF");
        else if (settings == "a link to an I/O error")
            std::filesystem::create_symlink("/proc/self/mem", dir / "KUMO.DEF");
        else if (!settings.empty()) write_file(dir / "KUMO.DEF", settings);
        std::string d = dir.path();
        // The shell stays after the run, so that the screen the user is given
        // back can be read.
        std::string script = "stty -g > " + d + "/before; " + runner + KCFG_BINARY + " " + arguments + " " + d +
                             redirection + " 2> " + d + "/stderr; echo $? > " + d + "/status; stty -g > " + d +
                             "/after.part; mv " + d + "/after.part " + d + "/after; exec sleep 600";
        session = std::make_unique<TmuxSession>("sh -c " + TmuxSession::quote(script), columns, rows);
    }
    // Types one key and waits until the screen shows `expected`.
    bool key(const std::string& name, const std::string& expected = "") {
        std::string before = session->screen();
        session->keys(name);
        if (!expected.empty()) return session->wait_for_text(expected);
        // Without an expectation: wait until the key has been acted on.
        return session->wait_for([&] { return session->screen() != before; }, 2) || true;
    }
    bool ended(int seconds = 10) {
        return session->wait_for([&] { return std::filesystem::exists(dir / "after"); }, seconds);
    }
    // From any item: to the page's last row, its exit choice, Enter, and Y at
    // the prompt; true when the program then ended.
    bool save(int seconds = 10) {
        key("Escape");
        key("Right");
        key("Right");  // "終了" is the last choice; one more step stays there
        if (!key("Enter", u8"作成しますか")) return false;
        key("y");
        return ended(seconds);
    }
    // From an item of page 0: to its last row, its exit choice, Enter, and Y
    // at the prompt, for a save that fails; then a key, after which editing
    // goes on.  True when the message came and went.
    bool fail_to_save() {
        key("Escape");
        key("Right");
        if (!key("Enter", u8"作成しますか") || !key("y", u8"保存できません")) return false;
        key("Enter");
        return session->wait_for([&] { return session->line(24).find(u8"保存できません") == std::string::npos; });
    }
    int status() { return std::atoi(read_file(dir / "status").c_str()); }
    std::string file() { return read_file(dir / "KUMO.DEF"); }

    TempDir dir;
    std::unique_ptr<TmuxSession> session;
};

// The tests that run the program in tmux: without tmux (a package build may
// lack it) each is skipped, and says why.
class NeedsTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available())
            GTEST_SKIP()
                << "tmux is not installed: the end-to-end tests run kcfg in it (tools/install-deps installs it)";
    }
};

inline ::testing::AssertionResult modes_kept(Program& p) {
    std::string before = read_file(p.dir / "before"), after = read_file(p.dir / "after");
    if (!before.empty() && before == after) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "modes before: " << before << " after: " << after;
}

}  // namespace e2e
