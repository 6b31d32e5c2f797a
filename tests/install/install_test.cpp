// make install and make uninstall into a scratch DESTDIR: what is put there
// is byte for byte what the tree holds, uninstall takes all of it away, and
// install never builds (it stops with "run make first" instead).  The
// documents are installed beside the README as in the tree, uncompressed,
// and every relative link among them leads to a file installed.
#include "../e2e/tmux_session.h"
#include "../settings/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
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

// Every file installed from the source tree, and the file it must equal.
const std::pair<const char*, const char*> installed[] = {
    {"usr/share/bash-completion/completions/kcfg", "completion/kcfg"},
    {"usr/share/doc/kcfg/README.md", "README.md"},
    {"usr/share/doc/kcfg/examples/KUMO.DEF", "examples/KUMO.DEF"},
};

// Every document: README.md, CONTRIBUTING.md and docs/*.md, as paths in
// the tree and below share/doc/kcfg.
std::vector<std::string> documents() {
    std::vector<std::string> found = {"README.md", "CONTRIBUTING.md"};
    for (const auto& entry : std::filesystem::directory_iterator(source + "/docs"))
        if (entry.path().extension() == ".md") found.push_back("docs/" + entry.path().filename().string());
    return found;
}

// The installed documents are the tree's, and tools/doc-check finds every
// relative link among them leading to a file (and heading) installed.
void expect_documents_installed(const std::string& doc_dir) {
    std::string files;
    for (const std::string& document : documents()) {
        EXPECT_EQ(read_file(doc_dir + "/" + document), read_file(source + "/" + document)) << document;
        files += " " + TmuxSession::quote(doc_dir + "/" + document);
    }
    EXPECT_GE(documents().size(), 4u);
    const std::string out =
        TmuxSession::output(TmuxSession::quote(source + "/tools/doc-check") + " links" + files + " 2>&1; echo \"status $?\"");
    EXPECT_NE(out.find("each resolves\nstatus 0\n"), std::string::npos) << out;
}

// The Maintainer field of debian/control, "NAME <ADDRESS>".
std::string package_maintainer() {
    const std::string control = read_file(source + "/debian/control");
    const size_t at = control.find("\nMaintainer: ") + 13;
    return control.substr(at, control.find('\n', at) - at);
}

// The program as `strip` leaves it, which is what install -s installs.
std::string stripped(const std::string& program_path, const TempDir& scratch) {
    const std::string out = scratch / "stripped";
    const std::string command = "strip -o " + TmuxSession::quote(out) + " " + TmuxSession::quote(program_path);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return read_file(out);
}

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
    // The program stripped, and still the program.
    TempDir scratch;
    const std::string installed_program = dest / "usr/bin/kcfg";
    EXPECT_EQ(read_file(installed_program), stripped(program, scratch));
    EXPECT_LT(read_file(installed_program).size(), read_file(program).size());
    EXPECT_EQ(TmuxSession::output(TmuxSession::quote(installed_program) + " --version"), "kcfg 1.60\n");
    struct stat st {};
    ASSERT_EQ(stat(installed_program.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    for (const auto& [where, from] : installed)
        EXPECT_EQ(read_file(dest / where), read_file(source + "/" + from)) << where;
    expect_documents_installed(dest / "usr/share/doc/kcfg");
    // The example stays a Shift-JIS file with CR LF ends, not a copy made text.
    EXPECT_NE(read_file(dest / "usr/share/doc/kcfg/examples/KUMO.DEF").find("\r\n"), std::string::npos);
    // The manual page names the package's maintainer, as --help does.
    const std::string maintainer = package_maintainer();
    EXPECT_EQ(read_file(dest / "usr/share/man/man1/kcfg.1"), read_file(build + "/kcfg.1"));
    EXPECT_NE(read_file(dest / "usr/share/man/man1/kcfg.1").find("\nReport bugs to " + maintainer + ".\n"),
              std::string::npos);
    EXPECT_NE(TmuxSession::output(TmuxSession::quote(program) + " --help").find("\nReport bugs to " + maintainer + ".\n"),
              std::string::npos);
    // The Japanese messages where the program looks for them.
    EXPECT_EQ(read_file(dest / "usr/share/locale/ja/LC_MESSAGES/kcfg.mo"),
              read_file(build + "/locale/ja/LC_MESSAGES/kcfg.mo"));

    // Twice: the second time there is nothing left to remove, and neither
    // says anything of an error.
    for (int round = 0; round < 2; round++) {
        MakeRun out = make("uninstall", build, dest.path());
        ASSERT_EQ(out.status, 0) << out.output;
        EXPECT_EQ(out.output.find("rror"), std::string::npos) << out.output;
        EXPECT_EQ(files_below(dest.path()), 0u);
        EXPECT_FALSE(std::filesystem::exists(dest / "usr/share/doc/kcfg"));
    }
}

// cmake --install, which the Debian package uses, leaves the program as
// built, so that debhelper still finds the debug information to keep in its
// debug package; the manual page is the one with the maintainer in, and the
// documents are those of make install.
TEST(Install, CmakeInstallKeepsTheDebugInformation) {
    TempDir dest;
    std::string build = std::filesystem::path(program).parent_path();
    const std::string out = TmuxSession::output("cmake --install " + TmuxSession::quote(build) + " --prefix " +
                                                TmuxSession::quote(dest / "usr") + " 2>&1; echo \"status $?\"");
    ASSERT_NE(out.find("status 0"), std::string::npos) << out;
    EXPECT_EQ(read_file(dest / "usr/bin/kcfg"), read_file(program));
    EXPECT_EQ(read_file(dest / "usr/share/man/man1/kcfg.1"), read_file(build + "/kcfg.1"));
    expect_documents_installed(dest / "usr/share/doc/kcfg");
    EXPECT_EQ(read_file(dest / "usr/share/locale/ja/LC_MESSAGES/kcfg.mo"),
              read_file(build + "/locale/ja/LC_MESSAGES/kcfg.mo"));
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
