// The real program against what else happens to its file: other kcfg saving
// at the same moment, a lock held by someone else, a file its owner made
// read-only; and where it refuses to draw the form because nobody would see
// it.
#include "../settings/as_nobody.h"
#include "../settings/lock_holder.h"
#include "program.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <iterator>
#include <vector>

using namespace e2e;

namespace {

const std::string kcfg_binary = KCFG_BINARY;

std::string sh_quote(const std::string& s) { return TmuxSession::quote(s); }

// Runs a shell command; its exit status.
int shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string get(const std::string& name, const std::string& directory) {
    TempDir scratch;
    shell(kcfg_binary + " --get " + name + " " + sh_quote(directory) + " > " + scratch / "out");
    return read_file(scratch / "out");
}

// ---- two --set at once ----

// Two --set started together, through two names of one settings file: both
// end well and both changes are in the file.
TEST(TwoWriters, ConcurrentSetsKeepEveryChange) {
    struct Case {
        const char* what;
        void (*make)(const TempDir&);  // the file as "a/KUMO.DEF" and "b/KUMO.DEF"
    };
    const Case cases[] = {
        {"one directory",
         [](const TempDir& d) {
             std::filesystem::create_directory(d / "a");
             write_file(d / "a/KUMO.DEF", read_file(sample));
             std::filesystem::create_directory_symlink("a", d / "b");
         }},
        {"a hard-linked file in two directories",
         [](const TempDir& d) {
             std::filesystem::create_directory(d / "a");
             std::filesystem::create_directory(d / "b");
             write_file(d / "a/KUMO.DEF", read_file(sample));
             std::filesystem::create_hard_link(d / "a/KUMO.DEF", d / "b/KUMO.DEF");
         }},
        {"a symbolic link to the file in another directory",
         [](const TempDir& d) {
             std::filesystem::create_directory(d / "a");
             std::filesystem::create_directory(d / "b");
             write_file(d / "a/KUMO.DEF", read_file(sample));
             std::filesystem::create_symlink("../a/KUMO.DEF", d / "b/KUMO.DEF");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int pair = 0; pair < 20; pair++) {
            TempDir d;
            c.make(d);
            std::string script = kcfg_binary + " --set print.copies=7 " + d / "a" + " < /dev/null 2> " + d / "err1" +
                                 " & one=$!; " + kcfg_binary + " --set print.page_lines=55 " + d / "b" +
                                 " < /dev/null 2> " + d / "err2" + " & two=$!; wait $one; echo $? > " + d / "status1" +
                                 "; wait $two; echo $? > " + d / "status2";
            shell("sh -c " + sh_quote(script));
            ASSERT_EQ(read_file(d / "status1") + read_file(d / "status2"), "0\n0\n")
                << read_file(d / "err1") << read_file(d / "err2") << "pair " << pair;
            ASSERT_EQ(get("print.copies", d / "a") + get("print.page_lines", d / "a"), "7\n55\n") << "pair " << pair;
            if (std::string(c.what).find("hard") != std::string::npos) {
                ASSERT_EQ(read_file(d / "a/KUMO.DEF"), read_file(d / "b/KUMO.DEF"));
            }
        }
    }
}

// --set takes the lock before it reads: started while another writer holds
// it, it reads what that writer left, and adds its own change.
TEST(TwoWriters, SetReadsAfterTheWriterThatHoldsTheLock) {
    TempDir d;
    write_file(d / "KUMO.DEF", "*3\r\n5 2\r\n");
    LockHolder other(d / "KUMO.DEF", 300, d / "KUMO.DEF", "*3\r\n5 2\r\n8 55\r\n");
    ASSERT_TRUE(other.held());
    EXPECT_EQ(shell(kcfg_binary + " --set print.copies=7 " + d.path() + " < /dev/null"), 0);
    EXPECT_EQ(get("print.copies", d.path()) + get("print.page_lines", d.path()), "7\n55\n");
}

// A lock that is not let go of: after 10 seconds --set says so, names the
// file, and writes nothing.
TEST(TwoWriters, SetGivesUpOnALockHeldForTenSeconds) {
    TempDir d;
    write_file(d / "KUMO.DEF", read_file(sample));
    LockHolder other(d / "KUMO.DEF", 60000);
    ASSERT_TRUE(other.held());
    double start = seconds_now();
    EXPECT_EQ(shell(kcfg_binary + " --set print.copies=7 " + d.path() + " < /dev/null 2> " + d / "err"), 1);
    EXPECT_GE(seconds_now() - start, 9.9);
    EXPECT_EQ(read_file(d / "err"), "kcfg: could not save " + d / "KUMO.DEF" +
                                        ": another program has held its lock for 10 seconds; nothing written\n");
    EXPECT_EQ(read_file(d / "KUMO.DEF"), read_file(sample));
}

// ---- many writers at once ----

// Writers that each set a setting of their own.
struct Writer {
    const char* name;
    const char* value;
};
const Writer writers[] = {
    {"print.left_margin", "11"},      {"print.copies", "12"},          {"print.page_lines", "13"},
    {"speech.cursor_beep_column", "14"}, {"files.help_file_1", "W5.HLP"}, {"files.help_file_2", "W6.HLP"},
    {"files.help_file_3", "W7.HLP"},  {"files.user_dictionary", "W8.DIC"},
};

// Starts every writer at once on `through` with `program`, run by `run`;
// the exit status of each writer, noted in `d` (which `program`'s user may
// write).
std::vector<int> run_writers(const TempDir& d, const std::string& program, const std::string& through,
                             int (*run)(const std::string&) = shell) {
    std::string script;
    for (size_t i = 0; i < std::size(writers); i++)
        script += sh_quote(program) + " --set " + writers[i].name + "=" + writers[i].value + " " + sh_quote(through) +
                  " < /dev/null 2>> " + d / "err" + " & w" + std::to_string(i) + "=$!; ";
    for (size_t i = 0; i < std::size(writers); i++)
        script += "wait $w" + std::to_string(i) + "; echo $? > " + d / ("status" + std::to_string(i)) + "; ";
    run("cd / && sh -c " + sh_quote(script));
    std::vector<int> status;
    for (size_t i = 0; i < std::size(writers); i++) {
        std::string text = read_file(d / ("status" + std::to_string(i)));
        status.push_back(text.empty() ? -1 : std::atoi(text.c_str()));
    }
    return status;
}

// Every writer that ended well finds its change in the file.
void expect_every_change_kept(const std::vector<int>& status, const std::string& directory, const TempDir& d) {
    for (size_t i = 0; i < std::size(writers); i++) {
        SCOPED_TRACE(writers[i].name);
        EXPECT_NE(status[i], -1) << read_file(d / "err");
        if (status[i] == 0) {
            EXPECT_EQ(get(writers[i].name, directory), writers[i].value + std::string("\n")) << "a change told saved was lost";
        }
    }
}

// A directory that may be written and searched but not read (0333): no
// lock of the directory can be had there, nor is one needed; every change
// is kept, and no save is told to have gone without a lock.
TEST(ManyWriters, InADirectoryThatCannotBeRead) {
    struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    for (int round = 0; round < 10; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir d;
        chmod(d.path().c_str(), 0777);
        std::filesystem::create_directory(d / "x");
        write_file(d / "x/KUMO.DEF", read_file(sample));
        ASSERT_EQ(chown((d / "x/KUMO.DEF").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(chown((d / "x").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        chmod((d / "x").c_str(), 0333);
        std::vector<int> status =
            run_writers(d, program_for_nobody(), d / "x", [](const std::string& c) { return as_nobody([&] { return shell(c); }); });
        chmod((d / "x").c_str(), 0755);
        EXPECT_EQ(status, std::vector<int>(std::size(writers), 0)) << read_file(d / "err");
        EXPECT_EQ(read_file(d / "err"), "");
        expect_every_change_kept(status, d / "x", d);
    }
}

// Two --set that both find no file and both make it: the second is refused
// the name the first gave its file, reads that file and adds its change.
TEST(ManyWriters, CreatingOneNewFile) {
    for (int round = 0; round < 20; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir d;
        std::filesystem::create_directory(d / "x");
        std::vector<int> status = run_writers(d, kcfg_binary, d / "x");
        EXPECT_EQ(status, std::vector<int>(std::size(writers), 0)) << read_file(d / "err");
        expect_every_change_kept(status, d / "x", d);
    }
}

// Another user's flock on the directory or the file, as kcfg 1.60 and
// flock(1) take, holds up no save: kcfg's own lock is another kind.
TEST(TwoWriters, AnotherUsersFlockDoesNotHoldUpASave) {
    for (bool on_the_file : {false, true}) {
        SCOPED_TRACE(on_the_file ? "flock -x FILE" : "flock -x DIR");
        TempDir d;
        chmod(d.path().c_str(), 0755);
        write_file(d / "KUMO.DEF", read_file(sample));
        chmod((d / "KUMO.DEF").c_str(), 0644);
        LockHolder other(on_the_file ? d / "KUMO.DEF" : d.path(), 12000, "", "", HeldLock::nobodys_flock);
        ASSERT_TRUE(other.held());
        double start = seconds_now();
        EXPECT_EQ(shell(kcfg_binary + " --set print.copies=7 " + d.path() + " < /dev/null"), 0);
        EXPECT_LT(seconds_now() - start, 5.0);  // not the 10 s of a lock waited for
        EXPECT_EQ(get("print.copies", d.path()), "7\n");
    }
}

// Nothing saved, nothing to note: a file nobody may read, in a directory
// that takes no lock, is told as unreadable and no more.
TEST(TwoWriters, NoLockNoteWhenNothingIsSaved) {
    TempDir d;
    write_file(d / "KUMO.DEF", read_file(sample));
    chmod((d / "KUMO.DEF").c_str(), 0600);
    TempDir messages;
    chmod(messages.path().c_str(), 0777);
    chmod(d.path().c_str(), 0711);
    std::string command = "cd / && " + sh_quote(program_for_nobody()) + " --set print.copies=7 " + d.path() +
                          " < /dev/null 2> " + messages / "err";
    EXPECT_EQ(as_nobody([&] { return shell(command); }), 2);
    chmod(d.path().c_str(), 0755);
    EXPECT_EQ(read_file(messages / "err"), "kcfg: cannot read " + d / "KUMO.DEF" + ": Permission denied\n");
    EXPECT_EQ(read_file(d / "KUMO.DEF"), read_file(sample));
}

// ---- read-only files ----

// A file that nobody may write was made so on purpose, and is told with the
// chmod that undoes it; one that its owner may write is theirs to ask.
TEST(ReadOnly, SetRefusesAReadOnlyFileAndSaysWhatToDo) {
    struct Case {
        const char* what;
        bool as_nobody;
        bool nobodys_file;
        mode_t mode;
        const char* told;  // after the path
    };
    const char* const on_purpose = " is read-only on purpose (no write permission at all); chmod u+w ";
    const Case cases[] = {
        {"root's own 0444 file, for root", false, false, 0444, on_purpose},
        {"the user's own 0444 file in a directory open to all", true, true, 0444, on_purpose},
        {"root's 0444 file in a directory open to all, for another user", true, false, 0444, on_purpose},
        {"root's 0644 file in a directory open to all, for another user", true, false, 0644,
         " belongs to root: ask them, or run as root\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        chmod(d.path().c_str(), 0777);
        write_file(d / "KUMO.DEF", read_file(sample));
        if (c.nobodys_file) {
            struct passwd* nobody = getpwnam("nobody");
            ASSERT_EQ(chown((d / "KUMO.DEF").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        chmod((d / "KUMO.DEF").c_str(), c.mode);
        std::string command = "cd / && " + sh_quote(c.as_nobody ? program_for_nobody() : kcfg_binary) +
                              " --set print.copies=7 " + d.path() + " < /dev/null 2> " + d / "err";
        EXPECT_EQ(c.as_nobody ? as_nobody([&] { return shell(command); }) : shell(command), 1);
        std::string told = "kcfg: " + d / "KUMO.DEF" + c.told;
        if (c.told == on_purpose) told += d / "KUMO.DEF" + " first\n";
        EXPECT_EQ(read_file(d / "err"), told);
        EXPECT_EQ(read_file(d / "KUMO.DEF"), read_file(sample));
        struct stat st;
        ASSERT_EQ(stat((d / "KUMO.DEF").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.nobodys_file ? getpwnam("nobody")->pw_uid : 0u);
    }
}

class FormOnTerminal : public NeedsTmux {};

// The form says so when it opens; the first key clears it; a save anyway
// fails as any save does.
TEST_F(FormOnTerminal, AReadOnlyFileIsToldWhenTheFormOpens) {
    // Made read-only by the shell just before the program starts on it.
    Program p(read_file(sample), 80, 25, "sh -c 'chmod 0444 \"$1/KUMO.DEF\" && exec \"$0\" \"$1\"' ");
    const std::string notice = u8"書込み禁止のファイルです 保存できません: ";
    ASSERT_TRUE(p.session->wait_for_text(notice)) << p.session->screen();
    EXPECT_NE(p.session->line(24).find("/KUMO.DEF"), std::string::npos) << p.session->line(24);
    EXPECT_EQ(p.session->line(24).find(u8"読書専用"), std::string::npos);
    p.key("Down");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->line(24).find(notice) == std::string::npos; }));
    // The key is acted on too: the next item, at the end of the row, is current.
    EXPECT_TRUE(p.session->wait_for([&] { return p.session->cursor().first > 60; })) << p.session->screen();
    ASSERT_TRUE(p.fail_to_save());
    p.key("Escape");
    p.key("Right");
    ASSERT_TRUE(p.key("Enter", u8"作成しますか"));
    p.key("q");
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.status(), 1);
    EXPECT_EQ(read_file(p.dir / "stderr"), "kcfg: " + p.dir / "KUMO.DEF" +
                                               " is read-only on purpose (no write permission at all); chmod u+w " +
                                               p.dir / "KUMO.DEF" + " first\n");
    EXPECT_EQ(p.file(), read_file(sample));
}

// The form's save against another writer at the same moment: one that holds
// the lock while it writes is waited for and then asked about; a --set
// started with the save is applied after it, or its change is asked about.
// Every change is kept or told.
TEST_F(FormOnTerminal, ASaveRacingAnotherWriterKeepsOrTellsEveryChange) {
    for (bool real_set : {false, true}) {
        SCOPED_TRACE(real_set ? "a --set at the same moment" : "a writer holding the lock");
        Program p;
        ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
        for (int i = 0; i < 3; i++) p.key("Down");
        ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor().second == 8; }));
        p.key("Right");  // the form's change: "/DD:" becomes "/DDD:"
        ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor() == std::make_pair(42, 8); }));
        p.key("Escape");
        p.key("Right");
        ASSERT_TRUE(p.key("Enter", u8"作成しますか"));
        const std::string theirs = "*3\r\n5 7\r\n";
        std::unique_ptr<LockHolder> other;
        if (!real_set) {
            other = std::make_unique<LockHolder>(p.dir / "KUMO.DEF", 500, p.dir / "KUMO.DEF", theirs);
            ASSERT_TRUE(other->held());
        }
        p.session->keys("y");
        if (real_set) shell(kcfg_binary + " --set print.copies=7 " + p.dir.path() + " < /dev/null 2> " + p.dir / "err");
        bool asked = false;
        ASSERT_TRUE(p.session->wait_for([&] {
            asked = p.session->screen().find(u8"読込後に変更されています") != std::string::npos;
            return asked || std::filesystem::exists(p.dir / "after");
        }));
        if (!real_set) {
            EXPECT_TRUE(asked) << "the other writer's change was written over unseen";
        }
        if (asked) {
            // Told: their change is on disk until the user says otherwise.
            EXPECT_TRUE(p.file() == theirs || p.file().find("5   7 :") != std::string::npos) << p.file();
            p.key("y");
            ASSERT_TRUE(p.ended());
            EXPECT_NE(p.file().find("/DDD:"), std::string::npos);
        } else {
            // Kept: the --set came after the save and added its change.
            ASSERT_TRUE(p.ended());
            EXPECT_NE(p.file().find("/DDD:"), std::string::npos);
            EXPECT_NE(p.file().find("5   7 :"), std::string::npos);
        }
        EXPECT_EQ(p.status(), 0);
    }
}

// The directory moved away while the form is open, and another made in its
// place: the save asks before it writes anywhere.  N goes back to the form
// with the edits; Y saves to the path shown, checked as any save (the file
// there is not the one that was read); the moved file is left alone.
TEST_F(FormOnTerminal, ADirectoryMovedAwayIsAskedAbout) {
    Program p("", 80, 25,
              "env KCFG_MARKS=1 sh -c 'mkdir \"$1/sub\" && cp \"$2\" \"$1/sub/KUMO.DEF\" && exec \"$0\" \"$1/sub\"' ",
              "", " " + sh_quote(sample));
    // The sample comes as $2, after the directory that the program is given.
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係")) << p.session->screen();
    for (int i = 0; i < 3; i++) p.key("Down");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->line(22).find(u8"データ表示形式") != std::string::npos; }))
        << p.session->screen();
    p.key("Right");  // "/DD:" becomes "/DDD:"
    std::filesystem::rename(p.dir / "sub", p.dir / "moved");
    std::filesystem::create_directory(p.dir / "sub");
    const std::string question = u8"フォルダが移動されています";
    auto ask = [&] {
        p.key("Escape");
        p.key("Right");
        if (!p.key("Enter", u8"作成しますか")) return false;
        return p.key("y", question);
    };
    ASSERT_TRUE(ask()) << p.session->screen();
    EXPECT_NE(p.session->line(24).find(u8"/sub/KUMO.DEF に保存しますか Y:する N:入力に戻る"), std::string::npos)
        << p.session->line(24);
    EXPECT_TRUE(p.session->wait_for([&] {
        return p.session->line(22).rfind(question + u8" Y:する N:入力に戻る", 0) == 0 &&
               p.session->cursor() == std::make_pair(1, 22);
    })) << p.session->line(22);
    p.key("n");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->line(24).find(question) == std::string::npos; }));
    EXPECT_FALSE(std::filesystem::exists(p.dir / "sub/KUMO.DEF"));
    ASSERT_TRUE(ask()) << p.session->screen();
    ASSERT_TRUE(p.key("y", u8"読込後に変更されています")) << p.session->screen();
    p.key("y");
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.status(), 0) << read_file(p.dir / "stderr");
    EXPECT_NE(read_file(p.dir / "sub/KUMO.DEF").find("/DDD:"), std::string::npos);
    EXPECT_EQ(read_file(p.dir / "moved/KUMO.DEF"), read_file(sample));
}

// ---- where the form would be drawn ----

// Keys typed at a terminal with the screen going elsewhere, or a terminal
// that takes no cursor moves: the form is not started.
TEST_F(FormOnTerminal, TheFormIsNotDrawnWhereNobodySeesIt) {
    struct Case {
        const char* what;
        std::string runner;
        bool to_a_file;
        std::string message;
    };
    const Case cases[] = {
        {"the screen into a file", "", true,
         "kcfg: the form needs a terminal on standard output (kcfg --list prints the settings)\n"},
        {"TERM=dumb", "TERM=dumb ", false,
         "kcfg: the form cannot be drawn with TERM=dumb, which has no cursor moves (kcfg --list prints the "
         "settings)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir out;
        Program p(read_file(sample), 80, 25, c.runner, "", c.to_a_file ? " > " + out / "screen" : "");
        ASSERT_TRUE(p.ended());
        EXPECT_EQ(p.status(), 2);
        EXPECT_EQ(read_file(p.dir / "stderr"), c.message);
        EXPECT_EQ(read_file(out / "screen"), "");
        EXPECT_TRUE(modes_kept(p));
        EXPECT_EQ(p.file(), read_file(sample));
    }
}

// A TERM without a terminfo entry here, or none at all, is drawn on as
// always.
TEST_F(FormOnTerminal, AnUnknownOrUnsetTermGetsTheForm) {
    for (const char* runner : {"TERM=kcfg-no-such-terminal ", "env -u TERM "}) {
        SCOPED_TRACE(runner);
        Program p(read_file(sample), 80, 25, runner);
        ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係")) << p.session->screen();
        p.key("C-c");
        ASSERT_TRUE(p.ended());
        EXPECT_EQ(p.status(), 0);
        EXPECT_EQ(read_file(p.dir / "stderr"), "");
    }
}

// Keys from a pipe write the screen to standard output, whatever TERM says.
TEST(FormFromAPipe, TermDumbStillGetsTheScreen) {
    TempDir d;
    write_file(d / "KUMO.DEF", read_file(sample));
    EXPECT_EQ(shell("printf '\\003' | TERM=dumb " + kcfg_binary + " " + d.path() + " > " + d / "screen 2> " +
                    d / "err"),
              0);
    EXPECT_NE(read_file(d / "screen").find("\x1b["), std::string::npos);
    EXPECT_EQ(read_file(d / "err"), "");
}

}  // namespace
