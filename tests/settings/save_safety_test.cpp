// The save against what else goes on on the machine: other writers, other
// users, directories that take no new file, hard links, extended attributes,
// symbolic links in shared directories, and signals in the middle.
#include "as_nobody.h"
#include "lock_holder.h"
#include "settings_fixture.h"

#include "app/settings_commands.h"
#include "settings/bytes.h"
#include "settings/file_io.h"
#include "settings/settings_file.h"
#include "temp_dir.h"
#include "support/settings_reading.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const std::string old_text = "*0\r\nDDD\r\n";

std::string written() {
    static char out[SETTINGS_TEXT_MAX];
    return std::string(out, format_settings_file(form_settings, out));
}

uid_t nobody_uid() {
    struct passwd* p = getpwnam("nobody");
    return p ? p->pw_uid : 65534;
}

gid_t nobody_gid() {
    struct passwd* p = getpwnam("nobody");
    return p ? p->pw_gid : 65534;
}

ino_t inode_of(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class SafeSaveTest : public FreshForm {
protected:
    void SetUp() override {
        FreshForm::SetUp();
        chmod(dir.path().c_str(), 0755);  // nobody may look in
        write_file(dir / "KUMO.DEF", old_text);
        open_dir(dir.path());
        set_choice(form_settings, ITEM_DATA_FORMAT, 0);  // differs from the file
    }
    void TearDown() override { settings_file.file_ops = &real_file_ops(); }
    void open_dir(const std::string& argument) {
        form_settings = default_settings();
        ASSERT_EQ(read_settings_file(settings_file, form_settings, argument.c_str()), PATH_FOUND);
    }
    // Every name in the scratch directory; a temporary file shows here.
    std::string listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string all;
        for (const std::string& name : names) all += name + " ";
        return all;
    }
    TempDir dir;
};

// ---- another program changes the file ----

TEST_F(SafeSaveTest, AFileChangedSinceItWasReadIsNotOverwritten) {
    struct Case {
        const char* what;
        void (*change)(const TempDir&);
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [](const TempDir&) {}, false},
        {"only its times", [](const TempDir& d) { utimensat(AT_FDCWD, (d / "KUMO.DEF").c_str(), nullptr, 0); }, false},
        {"the same bytes written again in place",
         [](const TempDir& d) {
             std::ofstream out(d / "KUMO.DEF", std::ios::binary | std::ios::in);
             out << old_text;
         },
         false},
        {"other bytes of the same length in place",
         [](const TempDir& d) {
             std::ofstream out(d / "KUMO.DEF", std::ios::binary | std::ios::in);
             out << "*0\r\nXXX\r\n";
         },
         true},
        {"a line added", [](const TempDir& d) { write_file(d / "KUMO.DEF", old_text + "*1\r\n"); }, true},
        {"replaced by another file with the same bytes",
         [](const TempDir& d) {
             write_file(d / "other", old_text);
             std::filesystem::rename(d / "other", d / "KUMO.DEF");
         },
         true},
        {"deleted", [](const TempDir& d) { std::filesystem::remove(d / "KUMO.DEF"); }, true},
        {"made a directory",
         [](const TempDir& d) {
             std::filesystem::remove(d / "KUMO.DEF");
             std::filesystem::create_directory(d / "KUMO.DEF");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "KUMO.DEF", old_text);
        open_dir(dir.path());
        set_choice(form_settings, ITEM_DATA_FORMAT, 0);
        c.change(dir);
        std::string before = std::filesystem::is_regular_file(dir / "KUMO.DEF") ? read_file(dir / "KUMO.DEF") : "";
        if (!c.changed) {
            EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
            EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
            continue;
        }
        EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_CHANGED_ON_DISK);
        EXPECT_NE(std::string(save_error_text(settings_file)), "");
        if (std::filesystem::is_regular_file(dir / "KUMO.DEF")) {
            EXPECT_EQ(read_file(dir / "KUMO.DEF"), before);
        }
        else EXPECT_FALSE(std::filesystem::is_regular_file(dir / "KUMO.DEF"));
        EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_CHANGED_ON_DISK);  // asked again, not given up
        // Only when the user says so.
        if (std::filesystem::is_directory(dir / "KUMO.DEF")) {
            EXPECT_EQ(overwrite_settings_file(settings_file, form_settings), SAVE_NOT_REGULAR);
            std::filesystem::remove(dir / "KUMO.DEF");
            continue;
        }
        EXPECT_EQ(overwrite_settings_file(settings_file, form_settings), SAVE_OK);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
        EXPECT_EQ(listing(), "KUMO.DEF ");
    }
}

// A file too large to keep (no real settings file is) is known by its size
// and time stamps: any write to it counts as a change.
TEST_F(SafeSaveTest, ALargeFileIsComparedByItsTimes) {
    const std::string large = old_text + std::string(100000, ';');
    write_file(dir / "KUMO.DEF", large);
    open_dir(dir.path());
    set_choice(form_settings, ITEM_DATA_FORMAT, 0);
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);

    write_file(dir / "KUMO.DEF", large);
    open_dir(dir.path());
    struct timespec later[2] = {{0, UTIME_OMIT}, {1, 0}};
    utimensat(AT_FDCWD, (dir / "KUMO.DEF").c_str(), later, 0);
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_CHANGED_ON_DISK);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), large);
}

TEST_F(SafeSaveTest, AMissingFileMustStillBeMissing) {
    TempDir empty;
    open_dir(empty.path());
    write_file(empty / "KUMO.DEF", "someone else's");
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_CHANGED_ON_DISK);
    EXPECT_EQ(read_file(empty / "KUMO.DEF"), "someone else's");

    TempDir still_empty;
    open_dir(still_empty.path());
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
}

TEST_F(SafeSaveTest, ItsOwnSaveIsNoChange) {
    ASSERT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    set_choice(form_settings, ITEM_DATA_FORMAT, 2);
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
}

// ---- the temporary file ----

// While the new contents are written and flushed they have no name: a
// program killed then (SIGKILL) leaves nothing behind.
std::vector<std::string>* names_seen = nullptr;
std::string seen_directory;
ssize_t write_and_look(int fd, const void* data, size_t count) {
    for (const auto& entry : std::filesystem::directory_iterator(seen_directory))
        names_seen->push_back(entry.path().filename().string());
    return ::write(fd, data, count);
}

TEST_F(SafeSaveTest, TheNewContentsHaveNoNameWhileTheyAreWritten) {
    std::vector<std::string> seen;
    names_seen = &seen;
    seen_directory = dir.path();
    FileOps ops = real_file_ops();
    ops.write = write_and_look;
    settings_file.file_ops = &ops;
    ASSERT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    ASSERT_FALSE(seen.empty());
    for (const std::string& name : seen) EXPECT_EQ(name, "KUMO.DEF");
    EXPECT_EQ(listing(), "KUMO.DEF ");
}

int no_unnamed_files(int) {
    errno = EOPNOTSUPP;
    return -1;
}
int no_proc(int, int, const char*) {
    errno = ENOENT;
    return -1;
}
ssize_t full_disk(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

// Where the file system has no unnamed files, or /proc is missing, a hidden
// temporary name takes their place; it is gone after the save, failed or not.
TEST_F(SafeSaveTest, WithoutUnnamedFilesATemporaryNameIsUsed) {
    const struct {
        const char* what;
        bool unnamed_files, proc, disk_full;
    } cases[] = {
        {"no unnamed files", false, true, false},
        {"no /proc", true, false, false},
        {"no unnamed files, the disk full", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "KUMO.DEF", old_text);
        open_dir(dir.path());
        set_choice(form_settings, ITEM_DATA_FORMAT, 0);
        FileOps ops = real_file_ops();
        if (!c.unnamed_files) ops.open_unnamed = no_unnamed_files;
        if (!c.proc) ops.give_name = no_proc;
        if (c.disk_full) ops.write = full_disk;
        settings_file.file_ops = &ops;
        EXPECT_EQ(write_settings_file(settings_file, form_settings), c.disk_full ? SAVE_WRITE_FAILED : SAVE_OK);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), c.disk_full ? old_text : written());
        EXPECT_EQ(listing(), "KUMO.DEF ");
        settings_file.file_ops = &real_file_ops();
    }
}

// A signal that ends the program waits for the save to be over: whenever it
// comes, the file is the old one or the new one, and no temporary file is
// left.  The child saves over and over, and is ended at a random moment.
TEST_F(SafeSaveTest, NoTemporaryFileIsLeftAfterACatchableSignal) {
    const int signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM};
    FileOps named = real_file_ops();
    named.open_unnamed = no_unnamed_files;  // a name all the time it is written
    const std::string new_text = written();
    unsigned random = 12345;
    for (int signal_number : signals) {
        for (int run = 0; run < 40; run++) {
            settings_file.file_ops = run % 2 ? &named : &real_file_ops();
            std::fflush(nullptr);
            pid_t child = fork();
            if (child == 0) {
                struct rlimit no_core = {0, 0};
                setrlimit(RLIMIT_CORE, &no_core);
                signal(signal_number, SIG_DFL);
                for (;;) overwrite_settings_file(settings_file, form_settings);
            }
            random = random * 1103515245u + 12345u;
            struct timespec pause = {0, static_cast<long>((random >> 8) % 3000000)};
            nanosleep(&pause, nullptr);
            kill(child, signal_number);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
            ASSERT_EQ(listing(), "KUMO.DEF ") << strsignal(signal_number) << ", run " << run;
            std::string now = read_file(dir / "KUMO.DEF");
            ASSERT_TRUE(now == old_text || now == new_text) << now;
        }
    }
}

// Sets a file's times back by `seconds`.
void age(const std::string& path, int seconds) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct timespec times[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// What SIGKILL left of another save is removed by the next save there: a
// regular file of the user's under a temporary name of kcfg's, that no save
// holds, and a minute old (a younger one may be another save's that it has
// not locked yet).  Everything else stays.
TEST_F(SafeSaveTest, TheNextSaveRemovesATemporaryFileLeftBehind) {
    write_file(dir / ".KUMO.DEF.Ab12Cd", "left by a killed save");
    write_file(dir / ".KUMO.DEF.Zz9900", "left by another");
    write_file(dir / ".KUMO.DEF.held42", "a save still under way");
    write_file(dir / ".KUMO.DEF.Ab12C", "too short a name");
    write_file(dir / ".KUMO.DEF.Ab12Cde", "too long a name");
    write_file(dir / ".KUMO.DEF.Ab-2Cd", "not a name kcfg makes");
    write_file(dir / "KUMO.DEF.Ab12Cd", "not hidden");
    write_file(dir / ".KUMO.DEF.nobody", "another user's");
    ASSERT_EQ(chown((dir / ".KUMO.DEF.nobody").c_str(), nobody_uid(), nobody_gid()), 0);
    std::filesystem::create_directory(dir / ".KUMO.DEF.direct");
    std::filesystem::create_symlink("KUMO.DEF", dir / ".KUMO.DEF.linked");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) age(entry.path(), 61);
    write_file(dir / ".KUMO.DEF.fresh0", "made a moment ago, not locked yet");
    age(dir / ".KUMO.DEF.fresh0", 50);
    LockHolder other(dir / ".KUMO.DEF.held42", 60000);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    EXPECT_EQ(listing(),
              ".KUMO.DEF.Ab-2Cd .KUMO.DEF.Ab12C .KUMO.DEF.Ab12Cde .KUMO.DEF.direct .KUMO.DEF.fresh0 .KUMO.DEF.held42 "
              ".KUMO.DEF.linked .KUMO.DEF.nobody KUMO.DEF KUMO.DEF.Ab12Cd ");
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
}

// A save's own temporary file is held (locked) for as long as it has a name,
// so that no other save takes it for a leftover.
bool temporary_file_was_held = false;
ssize_t write_and_try_its_lock(int fd, const void* data, size_t count) {
    for (const auto& entry : std::filesystem::directory_iterator(seen_directory)) {
        if (entry.path().filename().string().rfind(".KUMO.DEF.", 0) != 0) continue;
        int other = open(entry.path().c_str(), O_WRONLY | O_CLOEXEC);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        temporary_file_was_held = other >= 0 && fcntl(other, F_OFD_SETLK, &whole) != 0 && errno == EAGAIN;
        if (other >= 0) close(other);
    }
    return ::write(fd, data, count);
}

TEST_F(SafeSaveTest, ASavesOwnTemporaryFileIsHeld) {
    seen_directory = dir.path();
    FileOps ops = real_file_ops();
    ops.open_unnamed = no_unnamed_files;
    ops.write = write_and_try_its_lock;
    settings_file.file_ops = &ops;
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    EXPECT_TRUE(temporary_file_was_held);
    EXPECT_EQ(listing(), "KUMO.DEF ");
}

// Each settings file saves through operations of its own: one whose disk
// is full fails while another, saved between its tries, is written.
TEST_F(SafeSaveTest, EachFileSavesThroughItsOwnOperations) {
    TempDir other_dir;
    write_file(other_dir / "KUMO.DEF", old_text);
    SettingsFile other;
    Settings other_settings = default_settings();
    ASSERT_EQ(read_settings_file(other, other_settings, other_dir.path().c_str()), PATH_FOUND);
    set_choice(other_settings, ITEM_DATA_FORMAT, 0);
    FileOps full = real_file_ops();
    full.write = full_disk;
    settings_file.file_ops = &full;
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_WRITE_FAILED);
    EXPECT_EQ(write_settings_file(other, other_settings), SAVE_OK);
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_WRITE_FAILED);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), old_text);
    std::vector<char> other_text(SETTINGS_TEXT_MAX);
    EXPECT_EQ(read_file(other_dir / "KUMO.DEF"),
              std::string(other_text.data(), format_settings_file(other_settings, other_text.data())));
    EXPECT_EQ(listing(), "KUMO.DEF ");
}

// ---- a directory that takes no new file, or no rename ----

int refused_unnamed(int) {
    errno = EACCES;
    return -1;
}
int refused_named(int, const char*) {
    errno = EACCES;
    return -1;
}
int busy_rename(int, const char*, const char*) {
    errno = EBUSY;
    return -1;
}
int reserve_full(int, off_t, off_t) { return ENOSPC; }
int no_fallocate(int fd, off_t offset, off_t length) {
    if (offset == 0) return EOPNOTSUPP;
    return posix_fallocate(fd, offset, length);
}
int no_space_at_all(int, const char*) {
    errno = ENOSPC;
    return -1;
}
int no_space_unnamed(int) {
    errno = ENOSPC;
    return -1;
}

// Simulated: a directory that refuses the new file, a mount point that
// refuses the rename.  The file itself is rewritten where it is.
TEST_F(SafeSaveTest, WhereTheDirectoryRefusesTheFileIsRewrittenInPlace) {
    struct Case {
        const char* what;
        void (*replace)(FileOps&);
        SaveResult result;
        bool rewritten;
    };
    const Case cases[] = {
        {"no new file", [](FileOps& o) { o.open_unnamed = refused_unnamed; }, SAVE_OK, true},
        {"no new named file",
         [](FileOps& o) {
             o.open_unnamed = no_unnamed_files;
             o.open_named = refused_named;
         },
         SAVE_OK, true},
        {"a mount point", [](FileOps& o) { o.rename = busy_rename; }, SAVE_OK, true},
        {"no fallocate here", [](FileOps& o) { o.open_unnamed = refused_unnamed; o.reserve = no_fallocate; }, SAVE_OK, true},
        // A full disk still fails before any byte of the old file changes.
        {"the disk full",
         [](FileOps& o) {
             o.open_unnamed = refused_unnamed;
             o.reserve = reserve_full;
         },
         SAVE_WRITE_FAILED, false},
        // Other reasons are no call for writing in place.
        {"no space for a new file",
         [](FileOps& o) {
             o.open_unnamed = no_space_unnamed;
         },
         SAVE_CANNOT_CREATE, false},
        {"no space for a new named file",
         [](FileOps& o) {
             o.open_unnamed = no_unnamed_files;
             o.open_named = no_space_at_all;
         },
         SAVE_CANNOT_CREATE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "KUMO.DEF", old_text + std::string(5000, ';'));  // longer than the new contents
        open_dir(dir.path());
        set_choice(form_settings, ITEM_DATA_FORMAT, 0);
        ino_t inode = inode_of(dir / "KUMO.DEF");
        FileOps ops = real_file_ops();
        c.replace(ops);
        settings_file.file_ops = &ops;
        EXPECT_EQ(write_settings_file(settings_file, form_settings), c.result) << save_error_text(settings_file);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), c.rewritten ? written() : old_text + std::string(5000, ';'));
        EXPECT_EQ(inode_of(dir / "KUMO.DEF"), inode);
        EXPECT_EQ(listing(), "KUMO.DEF ");
        settings_file.file_ops = &real_file_ops();
    }
}

// SIGKILL in the middle of a rewrite in place: the file has its old length
// or its new one, and never a tail of zeros; the old bytes are there until
// they are written over.
int writes_before_kill = 0;
ssize_t write_then_die(int fd, const void* data, size_t count) {
    if (writes_before_kill-- == 0) raise(SIGKILL);
    return ::write(fd, data, count);
}

TEST_F(SafeSaveTest, AKilledRewriteInPlaceLeavesNoZeros) {
    const std::string longer_old = old_text + std::string(5000, ';');
    for (const std::string& old : {old_text, longer_old}) {
        for (int writes = 0; writes < 3; writes++) {
            SCOPED_TRACE((old.size() < 100 ? "growing, " : "shrinking, ") + std::to_string(writes) + " writes");
            write_file(dir / "KUMO.DEF", old);
            open_dir(dir.path());
            set_choice(form_settings, ITEM_DATA_FORMAT, 0);
            const std::string now_written = written();
            std::fflush(nullptr);
            pid_t child = fork();
            if (child == 0) {
                FileOps ops = real_file_ops();
                ops.open_unnamed = refused_unnamed;  // a directory that takes no new file
                ops.write = write_then_die;
                settings_file.file_ops = &ops;
                writes_before_kill = writes;
                write_settings_file(settings_file, form_settings);
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            std::string now = read_file(dir / "KUMO.DEF");
            EXPECT_TRUE(now.size() == old.size() || now.size() == now_written.size()) << now.size();
            EXPECT_EQ(now.find('\0'), std::string::npos);
            // What is not written over yet is the old file's.
            size_t same = 0;
            while (same < now.size() && same < now_written.size() && now[same] == now_written[same]) same++;
            if (same < now.size()) {
                EXPECT_EQ(now.substr(same), old.substr(same));
            }
            EXPECT_EQ(listing(), "KUMO.DEF ");
        }
    }
}

// The real thing, as an ordinary user: a file the user may write in a
// directory the user may not, and a file in a sticky directory that is
// someone else's but open to the user.
TEST_F(SafeSaveTest, AWritableFileInADirectoryThatIsNot) {
    struct Case {
        const char* what;
        mode_t directory_mode;
        bool file_is_nobodys;
        mode_t file_mode;
    };
    const Case cases[] = {
        {"a root-owned directory holding the user's file", 0755, true, 0644},
        {"a sticky directory holding another's file open to all", 01777, false, 0666},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "KUMO.DEF", old_text);
        if (c.file_is_nobodys) {
            ASSERT_EQ(chown((dir / "KUMO.DEF").c_str(), nobody_uid(), nobody_gid()), 0);
        }
        chmod((dir / "KUMO.DEF").c_str(), c.file_mode);
        open_dir(dir.path());
        set_choice(form_settings, ITEM_DATA_FORMAT, 0);
        chmod(dir.path().c_str(), c.directory_mode);
        ino_t inode = inode_of(dir / "KUMO.DEF");
        EXPECT_EQ(as_nobody([] { return static_cast<int>(write_settings_file(settings_file, form_settings)); }), SAVE_OK);
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
        EXPECT_EQ(inode_of(dir / "KUMO.DEF"), inode);
        EXPECT_EQ(listing(), "KUMO.DEF ");
        std::filesystem::remove(dir / "KUMO.DEF");
    }
}

TEST_F(SafeSaveTest, ANewFileInADirectoryTheUserMayNotWriteFails) {
    TempDir empty;
    chmod(empty.path().c_str(), 0755);
    open_dir(empty.path());
    EXPECT_EQ(as_nobody([] { return static_cast<int>(write_settings_file(settings_file, form_settings)); }), SAVE_CANNOT_CREATE);
    EXPECT_FALSE(std::filesystem::exists(empty / "KUMO.DEF"));
}

// ---- a rewrite in place that fails half way ----

// Write calls counted from 1: those from `failing_from` to `failing_to`
// fail with ENOSPC; a truncation fails with EIO when `truncate_fails`.
int write_calls = 0, failing_from = 0, failing_to = 0;
bool truncate_fails = false;
ssize_t write_until_full(int fd, const void* data, size_t count) {
    ++write_calls;
    if (write_calls < failing_from || write_calls > failing_to) return ::write(fd, data, count);
    errno = ENOSPC;
    return -1;
}
int failing_truncate(int fd, off_t length) {
    if (!truncate_fails) return ftruncate(fd, length);
    errno = EIO;
    return -1;
}

// A rewrite in place that fails after its first byte (the disk full on its
// second write, an I/O error as it cuts the file) puts the old bytes back,
// also of a file over 64 KiB, which kcfg keeps no copy of; the next save
// expects the file as it is and writes over it without a question.  Only
// when putting them back fails too is the file told damaged, and from
// which byte on it may be old.
TEST_F(SafeSaveTest, ARewriteInPlaceThatFailsHalfWayPutsTheOldBytesBack) {
    struct Case {
        const char* what;
        size_t old_size;  // the new contents are about 1.3 KB
        int failing_from, failing_to;  // the write calls that fail (1: the first of the save)
        bool truncate_fails;
        SaveResult result;
        int error;
    };
    const int ever = 1000;
    const Case cases[] = {
        {"growing: the second write fails", 100, 2, 2, false, SAVE_WRITE_FAILED, ENOSPC},
        {"shrinking: the truncation fails", 5000, 0, 0, true, SAVE_WRITE_FAILED, EIO},
        {"over 64 KiB: the truncation fails", 100000, 0, 0, true, SAVE_WRITE_FAILED, EIO},
        {"growing: putting back fails too", 100, 2, ever, false, SAVE_DAMAGED, ENOSPC},
        {"shrinking: putting back fails too", 5000, 2, ever, true, SAVE_DAMAGED, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string old = old_text + std::string(c.old_size - old_text.size(), ';');
        write_file(dir / "KUMO.DEF", old);
        open_dir(dir.path());
        set_choice(form_settings, 6, 0);
        ino_t inode = inode_of(dir / "KUMO.DEF");
        FileOps ops = real_file_ops();
        ops.open_unnamed = refused_unnamed;  // a directory that takes no new file
        ops.write = write_until_full;
        ops.truncate = failing_truncate;
        settings_file.file_ops = &ops;
        write_calls = 0;
        failing_from = c.failing_from;
        failing_to = c.failing_to;
        truncate_fails = c.truncate_fails;
        const SaveResult result = write_settings_file(settings_file, form_settings);
        settings_file.file_ops = &real_file_ops();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(settings_file.saved_errno, c.error);
        EXPECT_EQ(inode_of(dir / "KUMO.DEF"), inode);
        const std::string now = read_file(dir / "KUMO.DEF");
        if (c.result == SAVE_WRITE_FAILED) {
            EXPECT_EQ(now, old);
        } else {
            // The new bytes up to where it says, the old ones after.
            const long long from = settings_file.damaged_from;
            const std::string all_new = written();
            ASSERT_GT(from, 0);
            EXPECT_EQ(now.substr(0, static_cast<size_t>(from)), all_new.substr(0, static_cast<size_t>(from)));
            EXPECT_EQ(now.substr(static_cast<size_t>(from)), old.substr(static_cast<size_t>(from)));
            EXPECT_EQ(save_failure_text(settings_file), dir / "KUMO.DEF" + " is damaged: bytes from " +
                                                            std::to_string(from) + " on may be old (" +
                                                            std::strerror(c.error) + ")");
        }
        EXPECT_EQ(listing(), "KUMO.DEF ");
        // What is on disk is what the next save expects.
        EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
    }
    truncate_fails = false;
}

// ---- hard links and extended attributes ----

TEST_F(SafeSaveTest, EveryHardLinkShowsTheNewSettings) {
    std::filesystem::create_directory(dir / "elsewhere");
    std::filesystem::create_hard_link(dir / "KUMO.DEF", dir / "elsewhere/KUMO.DEF");
    ino_t inode = inode_of(dir / "KUMO.DEF");
    ASSERT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
    EXPECT_EQ(read_file(dir / "elsewhere/KUMO.DEF"), written());
    EXPECT_EQ(inode_of(dir / "KUMO.DEF"), inode);
    EXPECT_EQ(listing(), "KUMO.DEF elsewhere ");

    // A full disk: both names keep the old settings.
    open_dir(dir.path());
    set_choice(form_settings, ITEM_DATA_FORMAT, 2);
    std::string before = read_file(dir / "KUMO.DEF");
    FileOps ops = real_file_ops();
    ops.reserve = reserve_full;
    settings_file.file_ops = &ops;
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_WRITE_FAILED);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), before);
    EXPECT_EQ(read_file(dir / "elsewhere/KUMO.DEF"), before);
}

// A POSIX ACL as the kernel stores it: owner rw, user nobody rw, group r,
// mask rw, others none.
std::string access_acl() {
    struct Entry {
        uint16_t tag, permissions;
        uint32_t id;
    };
    const Entry entries[] = {{0x01, 6, 0xFFFFFFFFu}, {0x02, 6, nobody_uid()}, {0x04, 4, 0xFFFFFFFFu},
                             {0x10, 6, 0xFFFFFFFFu}, {0x20, 0, 0xFFFFFFFFu}};
    uint32_t version = 2;
    std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
    acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return acl;
}

std::string attribute(const std::string& path, const char* name) {
    char value[256];
    ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "" : std::string(value, static_cast<size_t>(n));
}

TEST_F(SafeSaveTest, ExtendedAttributesAndAclsAreKept) {
    const std::string path = dir / "KUMO.DEF";
    if (setxattr(path.c_str(), "user.kcfg", "kept", 4, 0) != 0)
        GTEST_SKIP() << "this file system takes no user attributes: " << std::strerror(errno);
    const std::string acl = access_acl();
    bool with_acl = setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    open_dir(dir.path());
    set_choice(form_settings, ITEM_DATA_FORMAT, 0);
    ASSERT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    EXPECT_EQ(read_file(path), written());
    EXPECT_EQ(attribute(path, "user.kcfg"), "kept");
    if (with_acl) {
        EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl);
    } else {
        std::printf("no ACL on this file system (%s): the attribute alone is checked\n", std::strerror(errno));
    }
    EXPECT_EQ(listing(), "KUMO.DEF ");
}

// An attribute that may be read but not set by the user (security.*) is
// left out, and the save goes on.
TEST_F(SafeSaveTest, AnAttributeThatCannotBeCopiedDoesNotFailTheSave) {
    const std::string path = dir / "KUMO.DEF";
    if (setxattr(path.c_str(), "security.kcfg", "root's", 6, 0) != 0)
        GTEST_SKIP() << "this file system takes no security attributes: " << std::strerror(errno);
    setxattr(path.c_str(), "user.kcfg", "kept", 4, 0);
    ASSERT_EQ(chown(path.c_str(), nobody_uid(), nobody_gid()), 0);
    chmod(dir.path().c_str(), 0777);
    EXPECT_EQ(as_nobody([] { return static_cast<int>(write_settings_file(settings_file, form_settings)); }), SAVE_OK);
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(read_file(path), written());
    EXPECT_EQ(attribute(path, "security.kcfg"), "");
    EXPECT_EQ(listing(), "KUMO.DEF ");
}

// ---- symbolic links in shared directories ----

// In a sticky directory that everyone may write to, a symbolic link is only
// followed when it belongs to the user or to the directory's owner: another
// user's link could otherwise make root overwrite any file.
TEST_F(SafeSaveTest, ALinkAnotherUserPlantedInASharedDirectoryIsNotFollowed) {
    struct Case {
        const char* what;
        mode_t directory_mode;
        bool directory_is_nobodys;
        bool link_is_nobodys;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky shared directory", 01777, false, true, false},
        {"the user's own link there", 01777, false, false, true},
        {"the directory owner's link there", 01777, true, true, true},
        {"another user's link in a directory that is not sticky", 0777, false, true, true},
        {"another user's link in a sticky directory not open to all", 01775, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir shared;
        TempDir victim;
        write_file(victim / "passwd", "root:x:0:0\n");
        // The link's owner owns what it leads to, so that only the rule of
        // shared directories can stop it (root's own rule is tested below).
        if (c.link_is_nobodys) {
            ASSERT_EQ(chown((victim / "passwd").c_str(), nobody_uid(), nobody_gid()), 0);
        }
        chmod(shared.path().c_str(), c.directory_mode);
        if (c.directory_is_nobodys) {
            ASSERT_EQ(chown(shared.path().c_str(), nobody_uid(), nobody_gid()), 0);
        }
        std::filesystem::create_symlink(victim / "passwd", shared / "KUMO.DEF");
        if (c.link_is_nobodys) {
            ASSERT_EQ(lchown((shared / "KUMO.DEF").c_str(), nobody_uid(), nobody_gid()), 0);
        }
        open_dir(shared.path());
        set_choice(form_settings, ITEM_DATA_FORMAT, 2);
        if (c.followed) {
            EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
            EXPECT_EQ(read_file(victim / "passwd"), written());
        } else {
            EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_UNSAFE_LINK);
            EXPECT_NE(std::string(save_error_text(settings_file)).find("link"), std::string::npos);
            EXPECT_EQ(overwrite_settings_file(settings_file, form_settings), SAVE_UNSAFE_LINK);
            EXPECT_EQ(read_file(victim / "passwd"), "root:x:0:0\n");
        }
        EXPECT_TRUE(std::filesystem::is_symlink(shared / "KUMO.DEF"));
    }
}

// Root, whom no permission stops, follows a symbolic link only when it is
// root's or its owner owns the file it leads to (leading to nothing: the
// directory where the file would be made), and rewrites a file with more
// than one hard link only when it is the owner's of its directory; else
// nothing is written.  The fixtures belong to nobody or root.
TEST_F(SafeSaveTest, RootWritesThroughNoLinkOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "root's own rule: this test runs as root (as in CI)";
    const uid_t nobody = nobody_uid();
    const uid_t none = static_cast<uid_t>(-1);
    struct Case {
        const char* what;
        uid_t link_owner;  // none: the name is the file itself
        uid_t target_owner;
        bool target_exists;
        bool hard_link;
        uid_t directory_owner;  // of the directory that holds (or would hold) the file
        bool written;
    };
    const Case cases[] = {
        {"a user's link to root's file", nobody, 0, true, false, 0, false},
        {"a user's link to the user's file", nobody, nobody, true, false, 0, true},
        {"root's link to a user's file", 0, nobody, true, false, nobody, true},
        {"a user's link to nothing, in root's directory", nobody, 0, false, false, 0, false},
        {"a user's link to nothing, in the user's directory", nobody, 0, false, false, nobody, true},
        {"a user's link to the user's hard-linked file in root's directory", nobody, nobody, true, true, 0, false},
        {"root's hard-linked file in a user's directory", none, 0, true, true, nobody, false},
        {"a user's hard-linked file in root's directory", none, nobody, true, true, 0, false},
        {"a user's hard-linked file in the user's directory", none, nobody, true, true, nobody, true},
        {"root's hard-linked file in root's directory", none, 0, true, true, 0, true},
        {"root's file, one link, in a user's directory", none, 0, true, false, nobody, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir base;
        chmod(base.path().c_str(), 0755);
        const std::string home = base / "home", where = base / "where";
        for (const std::string& d : {home, where}) std::filesystem::create_directory(d);
        ASSERT_EQ(chown(home.c_str(), nobody, nobody_gid()), 0);
        ASSERT_EQ(chown(where.c_str(), c.directory_owner, c.directory_owner ? nobody_gid() : 0), 0);
        const std::string file = where + "/KUMO.DEF";
        if (c.target_exists) {
            write_file(file, old_text);
            ASSERT_EQ(chown(file.c_str(), c.target_owner, c.target_owner ? nobody_gid() : 0), 0);
            if (c.hard_link) std::filesystem::create_hard_link(file, where + "/other");
        }
        if (c.link_owner != none) {
            std::filesystem::create_symlink(file, home + "/KUMO.DEF");
            ASSERT_EQ(lchown((home + "/KUMO.DEF").c_str(), c.link_owner, c.link_owner ? nobody_gid() : 0), 0);
        }
        open_dir(c.link_owner != none ? home : where);
        set_choice(form_settings, 6, 2);
        const SaveResult result = write_settings_file(settings_file, form_settings);
        if (c.written) {
            EXPECT_EQ(result, SAVE_OK) << save_error_text(settings_file);
            EXPECT_EQ(read_file(file), written());
            continue;
        }
        EXPECT_EQ(result, SAVE_UNSAFE_LINK);
        EXPECT_EQ(save_failure_text(settings_file),
                  "could not save " + std::string(settings_file_on_disk(settings_file)) + ": another user's link, not followed");
        EXPECT_EQ(overwrite_settings_file(settings_file, form_settings), SAVE_UNSAFE_LINK);
        if (c.target_exists) {
            EXPECT_EQ(read_file(file), old_text);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
}

// ---- two writers at once: the lock ----

const std::string other_text = "*0\r\nXXX\r\n";  // what the other writer leaves

// The form's save waits for a writer that holds the lock, and then sees its
// change: it asks, instead of writing over it unseen.
TEST_F(SafeSaveTest, ASaveWaitsForTheLockAndThenSeesTheOtherWritersChange) {
    struct Case {
        const char* what;
        bool through_a_hard_link;  // the other writer locks the file, from another directory
    };
    for (const Case& c : {Case{"the file locked", false}, Case{"the file locked through a hard link", true}}) {
        SCOPED_TRACE(c.what);
        write_file(dir / "KUMO.DEF", old_text);
        std::filesystem::remove_all(dir / "elsewhere");
        if (c.through_a_hard_link) {
            std::filesystem::create_directory(dir / "elsewhere");
            std::filesystem::create_hard_link(dir / "KUMO.DEF", dir / "elsewhere/KUMO.DEF");
        }
        open_dir(dir.path());
        set_choice(form_settings, ITEM_DATA_FORMAT, 0);
        std::string locked = c.through_a_hard_link ? dir / "elsewhere/KUMO.DEF" : dir / "KUMO.DEF";
        LockHolder other(locked, 300, dir / "KUMO.DEF", other_text);
        ASSERT_TRUE(other.held());
        EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_CHANGED_ON_DISK);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), other_text);
        other.wait();
        EXPECT_EQ(overwrite_settings_file(settings_file, form_settings), SAVE_OK);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
    }
}

// Yes to the question writes over the change that was asked about, and
// only that: a file changed once more meanwhile is asked about again.
TEST_F(SafeSaveTest, WritingOverAChangeChecksAgain) {
    write_file(dir / "KUMO.DEF", other_text);
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_CHANGED_ON_DISK);
    write_file(dir / "KUMO.DEF", old_text + "*1\r\n");
    EXPECT_EQ(overwrite_settings_file(settings_file, form_settings), SAVE_CHANGED_ON_DISK);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), old_text + "*1\r\n");
    EXPECT_EQ(overwrite_settings_file(settings_file, form_settings), SAVE_OK);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
}

// Another kcfg --set, started in the middle of this process's save: it
// ends meanwhile unless the save's lock holds it up.
class OtherSet {
public:
    OtherSet(const std::string& assignment, const std::string& directory) {
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            execl(KCFG_BINARY, "kcfg", "--set", assignment.c_str(), directory.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~OtherSet() { wait(); }
    // Whether it ended within `ms` milliseconds.
    bool ended_within(int ms) {
        for (int waited = 0; waited < ms; waited += 10) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
            struct timespec pause = {0, 10 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        return false;
    }
    int wait() {
        if (pid_ > 0 && waitpid(pid_, &status_, 0) == pid_) pid_ = -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    OtherSet(const OtherSet&) = delete;
    OtherSet& operator=(const OtherSet&) = delete;

private:
    pid_t pid_ = -1;
    int status_ = 0;
};

// What the save's writes and lock do besides their work, once: re-point
// the link (after the lock is had), or start another --set (as the new
// contents are written, after the check).
std::string repoint_link, repoint_to;
std::unique_ptr<OtherSet> other_set;
std::string other_assignment, other_directory;
int lock_and_repoint(int fd) {
    int result = real_file_ops().lock(fd);
    if (!repoint_link.empty()) {
        std::filesystem::remove(repoint_link);
        std::filesystem::create_symlink(repoint_to, repoint_link);
        repoint_link.clear();
    }
    return result;
}
ssize_t write_while_another_saves(int fd, const void* data, size_t count) {
    if (!other_assignment.empty()) {
        other_set = std::make_unique<OtherSet>(other_assignment, other_directory);
        other_set->ended_within(1000);
        other_assignment.clear();
    }
    return ::write(fd, data, count);
}

// A --set whose link is re-pointed to another file just after it locked
// the first: it reads, checks and writes the file it holds, so that another
// --set through the link, started in the middle of its save, waits for it
// and keeps both changes.
TEST_F(SafeSaveTest, ALinkRePointedAfterTheLockChangesNoFileUnlocked) {
    for (const char* d : {"a", "b", "w"}) std::filesystem::create_directory(dir / d);
    write_file(dir / "a/KUMO.DEF", old_text);
    write_file(dir / "b/KUMO.DEF", old_text);
    std::filesystem::create_symlink("../a/KUMO.DEF", dir / "w/KUMO.DEF");
    open_dir(dir / "w");
    set_choice(form_settings, 6, 0);
    FileOps ops = real_file_ops();
    ops.lock = lock_and_repoint;
    ops.write = write_while_another_saves;
    settings_file.file_ops = &ops;
    repoint_link = dir / "w/KUMO.DEF";
    repoint_to = "../b/KUMO.DEF";
    other_assignment = "print.copies=7";
    other_directory = dir / "w";
    ASSERT_EQ(lock_settings_file(settings_file), SAVE_OK);
    Settings read = default_settings();
    ASSERT_TRUE(read_located_settings_file(settings_file, read));
    set_choice(read, 6, 0);
    EXPECT_EQ(write_settings_file(settings_file, read), SAVE_OK);
    unlock_settings_file(settings_file);
    ASSERT_TRUE(other_set);
    EXPECT_EQ(other_set->wait(), 0);
    other_set.reset();
    Settings now = default_settings();
    read_settings_text(now, read_file(dir / "b/KUMO.DEF").data(), read_file(dir / "b/KUMO.DEF").size());
    EXPECT_EQ(choice_of(now, 6), 0) << "this save's change was lost";
    EXPECT_EQ(field_number(now, ITEM_COPIES), 7) << "the other --set's change was lost";
    EXPECT_EQ(read_file(dir / "a/KUMO.DEF"), old_text);
}

// Two saves that both find no file: the one that gives the new file its
// name second is told the file was made meanwhile, and the other's stays.
TEST_F(SafeSaveTest, ANewFileMadeMeanwhileIsNotReplaced) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "an unnamed file linked in" : "a named file renamed");
        TempDir empty;
        open_dir(empty.path());
        FileOps ops = real_file_ops();
        ops.write = write_while_another_saves;
        if (!unnamed) ops.open_unnamed = no_unnamed_files;
        settings_file.file_ops = &ops;
        other_assignment = "print.copies=7";
        other_directory = empty.path();
        EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_CHANGED_ON_DISK);
        EXPECT_TRUE(save_found_file_created(settings_file));
        ASSERT_TRUE(other_set);
        EXPECT_EQ(other_set->wait(), 0);
        other_set.reset();
        const std::string theirs = read_file(empty / "KUMO.DEF");
        EXPECT_NE(theirs.find("5   7 :"), std::string::npos) << theirs;
        // Yes to the question writes over just that file.
        EXPECT_EQ(overwrite_settings_file(settings_file, form_settings), SAVE_OK);
        EXPECT_EQ(read_file(empty / "KUMO.DEF"), written());
        settings_file.file_ops = &real_file_ops();
    }
}

// A lock another program does not let go of: after 10 seconds the save is
// told, and nothing is written.
TEST_F(SafeSaveTest, ALockHeldPastTenSecondsFailsTheSave) {
    LockHolder other(dir / "KUMO.DEF", 60000);
    ASSERT_TRUE(other.held());
    double start = seconds_now();
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_LOCK_TIMED_OUT);
    EXPECT_GE(seconds_now() - start, LOCK_WAIT_SECONDS - 0.1);
    EXPECT_NE(std::string(save_error_text(settings_file)).find("lock"), std::string::npos) << save_error_text(settings_file);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), old_text);
    EXPECT_EQ(listing(), "KUMO.DEF ");
}

int no_locks_here(int) {
    errno = ENOLCK;
    return -1;
}

// Where no lock can be had, the save goes on with its check, and says so.
TEST_F(SafeSaveTest, WithoutLocksTheSaveGoesOnAndTellsIt) {
    FileOps ops = real_file_ops();
    ops.lock = no_locks_here;
    settings_file.file_ops = &ops;
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK);
    ASSERT_NE(lock_note_text(settings_file), nullptr);
    EXPECT_NE(std::string(lock_note_text(settings_file)).find(std::strerror(ENOLCK)), std::string::npos) << lock_note_text(settings_file);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
    write_file(dir / "KUMO.DEF", other_text);
    EXPECT_EQ(write_settings_file(settings_file, form_settings), SAVE_CHANGED_ON_DISK);  // the check still holds
    settings_file.file_ops = &real_file_ops();
}

// ---- read-only files ----

// A file its user may not write, or one with no write bit at all that root
// would write all the same, is not replaced: its owner meant it to stay.
TEST_F(SafeSaveTest, AReadOnlyFileIsNotWritten) {
    struct Case {
        const char* what;
        bool file_is_nobodys;
        mode_t file_mode;
        bool as_nobody;
        bool read_only;
    };
    const Case cases[] = {
        {"the user's own 0444 file in a directory open to all", true, 0444, true, true},
        {"root's 0444 file in a directory open to all, for another user", false, 0444, true, true},
        {"root's own 0444 file, for root", false, 0444, false, true},
        {"root's own 0400 file, for root", false, 0400, false, true},
        {"another user's 0644 file, for root", true, 0644, false, false},
        {"another user's 0666 file, for the user", false, 0666, true, false},
    };
    chmod(dir.path().c_str(), 0777);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "KUMO.DEF", old_text);
        uid_t owner = c.file_is_nobodys ? nobody_uid() : 0;
        ASSERT_EQ(chown((dir / "KUMO.DEF").c_str(), owner, c.file_is_nobodys ? nobody_gid() : 0), 0);
        chmod((dir / "KUMO.DEF").c_str(), c.file_mode);
        open_dir(dir.path());
        set_choice(form_settings, ITEM_DATA_FORMAT, 0);
        auto save = [&c] {
            bool told = settings_file_is_read_only(settings_file);
            SaveResult result = write_settings_file(settings_file, form_settings);
            if (told != c.read_only) return 100;
            return static_cast<int>(result);
        };
        int result = c.as_nobody ? as_nobody(save) : save();
        if (c.read_only) {
            EXPECT_EQ(result, SAVE_READ_ONLY);
            EXPECT_EQ(read_file(dir / "KUMO.DEF"), old_text);
            struct stat st;
            ASSERT_EQ(stat((dir / "KUMO.DEF").c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, owner);
            EXPECT_EQ(st.st_mode & 07777, c.file_mode);
        } else {
            EXPECT_EQ(result, SAVE_OK);
            EXPECT_EQ(read_file(dir / "KUMO.DEF"), written());
        }
        EXPECT_EQ(listing(), "KUMO.DEF ");
        std::filesystem::remove(dir / "KUMO.DEF");
    }
}

}  // namespace
