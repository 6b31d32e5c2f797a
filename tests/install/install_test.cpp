// make install and make uninstall into a scratch DESTDIR: what is put there
// is byte for byte what the tree holds, uninstall takes all of it away, and
// install never builds (it stops with "run make first" instead).
#include "../e2e/tmux_session.h"
#include "../settings/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>

namespace {

const std::string source = KCFG_SOURCE_DIR;
const std::string program = KCFG_BINARY;

struct MakeRun {
    int status;
    std::string output;
};

// make TARGET in the source tree with BUILD, DESTDIR and PREFIX given.
MakeRun make(const std::string& target, const std::string& build, const std::string& destdir) {
    std::string out = TmuxSession::output("make --no-print-directory -C " + TmuxSession::quote(source) + " " + target +
                                          " BUILD=" + TmuxSession::quote(build) +
                                          " DESTDIR=" + TmuxSession::quote(destdir) + " PREFIX=/usr 2>&1; echo \"status $?\"");
    size_t at = out.rfind("status ");
    return {std::stoi(out.substr(at + 7)), out.substr(0, at)};
}

// Every file installed, and the tree file it must equal.
const std::pair<const char*, const char*> installed[] = {
    {"usr/share/man/man1/kcfg.1", "man/kcfg.1"},
    {"usr/share/bash-completion/completions/kcfg", "completion/kcfg"},
    {"usr/share/doc/kcfg/README.md", "README.md"},
    {"usr/share/doc/kcfg/examples/KUMO.DEF", "examples/KUMO.DEF"},
};

size_t files_below(const std::string& dir) {
    size_t n = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (!entry.is_directory()) n++;
    return n;
}

TEST(Install, PutsEveryFileInPlaceAndUninstallTakesThemAway) {
    TempDir dest;
    std::string build = std::filesystem::path(program).parent_path();
    MakeRun in = make("install", build, dest.path());
    ASSERT_EQ(in.status, 0) << in.output;
    EXPECT_EQ(read_file(dest / "usr/bin/kcfg"), read_file(program));
    struct stat st {};
    ASSERT_EQ(stat((dest / "usr/bin/kcfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    for (const auto& [where, from] : installed)
        EXPECT_EQ(read_file(dest / where), read_file(source + "/" + from)) << where;
    // The example stays a Shift-JIS file with CR LF ends, not a copy made text.
    EXPECT_NE(read_file(dest / "usr/share/doc/kcfg/examples/KUMO.DEF").find("\r\n"), std::string::npos);

    MakeRun out = make("uninstall", build, dest.path());
    ASSERT_EQ(out.status, 0) << out.output;
    EXPECT_EQ(files_below(dest.path()), 0u);
    EXPECT_FALSE(std::filesystem::exists(dest / "usr/share/doc/kcfg"));
}

TEST(Install, NeverBuildsAMissingOrStaleProgram) {
    TempDir dest, build;
    MakeRun missing = make("install", build.path(), dest.path());
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.output.find("run make first"), std::string::npos) << missing.output;

    // A program older than the sources it is built from.
    write_file(build / "kcfg", "#!/bin/sh\n");
    chmod((build / "kcfg").c_str(), 0755);
    struct timeval long_ago[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(utimes((build / "kcfg").c_str(), long_ago), 0);
    MakeRun stale = make("install", build.path(), dest.path());
    EXPECT_NE(stale.status, 0);
    EXPECT_NE(stale.output.find("run make first"), std::string::npos) << stale.output;
    EXPECT_EQ(files_below(dest.path()), 0u);
    // Nothing was configured or built in the build directory either.
    EXPECT_EQ(files_below(build.path()), 1u);
}

}  // namespace
