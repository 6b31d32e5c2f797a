// The save against what else goes on on the machine: other writers, other
// users, directories that take no new file, hard links, extended attributes,
// symbolic links in shared directories, and signals in the middle.
#include "as_nobody.h"
#include "settings_fixture.h"

#include "settings/file_io.h"
#include "settings/settings_file.h"
#include "temp_dir.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
        set_choice(form_settings, 6, 0);  // differs from the file
    }
    void TearDown() override { restore_file_ops(); }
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
        set_choice(form_settings, 6, 0);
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
    set_choice(form_settings, 6, 0);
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
    set_choice(form_settings, 6, 2);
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
    file_ops = &ops;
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
        set_choice(form_settings, 6, 0);
        FileOps ops = real_file_ops();
        if (!c.unnamed_files) ops.open_unnamed = no_unnamed_files;
        if (!c.proc) ops.give_name = no_proc;
        if (c.disk_full) ops.write = full_disk;
        file_ops = &ops;
        EXPECT_EQ(write_settings_file(settings_file, form_settings), c.disk_full ? SAVE_WRITE_FAILED : SAVE_OK);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), c.disk_full ? old_text : written());
        EXPECT_EQ(listing(), "KUMO.DEF ");
        restore_file_ops();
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
            file_ops = run % 2 ? &named : &real_file_ops();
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
        set_choice(form_settings, 6, 0);
        ino_t inode = inode_of(dir / "KUMO.DEF");
        FileOps ops = real_file_ops();
        c.replace(ops);
        file_ops = &ops;
        EXPECT_EQ(write_settings_file(settings_file, form_settings), c.result) << save_error_text(settings_file);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), c.rewritten ? written() : old_text + std::string(5000, ';'));
        EXPECT_EQ(inode_of(dir / "KUMO.DEF"), inode);
        EXPECT_EQ(listing(), "KUMO.DEF ");
        restore_file_ops();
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
        set_choice(form_settings, 6, 0);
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
    set_choice(form_settings, 6, 2);
    std::string before = read_file(dir / "KUMO.DEF");
    FileOps ops = real_file_ops();
    ops.reserve = reserve_full;
    file_ops = &ops;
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
    set_choice(form_settings, 6, 0);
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
        chmod(shared.path().c_str(), c.directory_mode);
        if (c.directory_is_nobodys) {
            ASSERT_EQ(chown(shared.path().c_str(), nobody_uid(), nobody_gid()), 0);
        }
        std::filesystem::create_symlink(victim / "passwd", shared / "KUMO.DEF");
        if (c.link_is_nobodys) {
            ASSERT_EQ(lchown((shared / "KUMO.DEF").c_str(), nobody_uid(), nobody_gid()), 0);
        }
        open_dir(shared.path());
        set_choice(form_settings, 6, 2);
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

}  // namespace
