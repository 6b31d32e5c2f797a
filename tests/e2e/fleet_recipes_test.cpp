// The scripts for many machines, taken from docs/commands.md as they are
// written and run with an ssh of the test's own: it runs each host's command
// in a directory of that host, and cannot reach kumo2; kumo3's settings
// file is read-only.  Each script must go on to the other machines, name
// both that failed and end with status 1, and the manual page must carry
// the same scripts.
#include "../settings/temp_dir.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

const std::string source = KCFG_SOURCE_DIR;

// The first indented block after the paragraph of docs/commands.md that
// begins with `lead`, without its indent: the script as a reader copies it.
std::string commands_script(const std::string& lead) {
    const std::string doc = read_file(source + "/docs/commands.md");
    size_t at = doc.find("\n" + lead);
    if (at == std::string::npos) return "";
    at = doc.find("\n\n    ", at);
    std::string script;
    for (at += 2; doc.compare(at, 4, "    ") == 0;) {
        const size_t end = doc.find('\n', at);
        script += doc.substr(at + 4, end + 1 - (at + 4));
        at = end + 1;
    }
    return script;
}

struct ScriptRun {
    int status;
    std::string err;
};

// Three machines, kumo1 to kumo3, each a directory with its kumo/ below,
// and a home with the settings to give them in ~/kumo.
class Fleet {
public:
    Fleet() {
        for (const char* dir : {"home/kumo", "bin", "hosts/kumo1/kumo", "hosts/kumo2/kumo", "hosts/kumo3/kumo", "work"})
            std::filesystem::create_directories(root / dir);
        std::filesystem::create_symlink(KCFG_BINARY, root / "bin/kcfg");
        write_file(root / "bin/ssh",
                   "#!/bin/sh\n"
                   "host=$1; shift\n"
                   "if [ \"$host\" = kumo2 ]; then\n"
                   "    echo \"ssh: connect to host $host port 22: Connection refused\" >&2; exit 255\n"
                   "fi\n"
                   "cd \"$FLEET/$host\" && exec sh -c \"$*\"\n");
        chmod((root / "bin/ssh").c_str(), 0755);
        const std::string sample = read_file(source + "/examples/KUMO.DEF");
        write_file(root / "home/kumo/KUMO.DEF", sample);
        EXPECT_EQ(run("kcfg --set print.copies=7 --set display.data_format=2 ~/kumo").status, 0);
        write_file(root / "hosts/kumo1/kumo/KUMO.DEF", sample);
        write_file(root / "hosts/kumo3/kumo/KUMO.DEF", sample);
        // No one may write it, root neither (kcfg keeps to the mode bits).
        chmod((root / "hosts/kumo3/kumo/KUMO.DEF").c_str(), 0444);
    }

    // A script run by bash in work/, with the test's ssh and the kcfg built
    // first on PATH.
    ScriptRun run(const std::string& script) const {
        const std::string command = "cd " + TmuxSession::quote(root / "work") + " && env HOME=" +
                                    TmuxSession::quote(root / "home") + " FLEET=" + TmuxSession::quote(root / "hosts") +
                                    " PATH=" + TmuxSession::quote(root / "bin") + ":\"$PATH\" bash -c " +
                                    TmuxSession::quote(script) + " > /dev/null 2> " +
                                    TmuxSession::quote(root / "stderr");
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(root / "stderr")};
    }
    std::string listing(const std::string& host_dir) const {
        return TmuxSession::output(std::string(KCFG_BINARY) + " --list " + TmuxSession::quote(root / host_dir));
    }

    TempDir root;
};

const char* const many_machines = "To many machines over ssh, one listing for all.";
const char* const keeping_listings = "The same, keeping each machine's listing";
const char* const way_back = "A listing holds every setting, so loading";
const char* const two_machines = "Comparing two machines' settings:";

TEST(FleetRecipes, EveryMachineIsTriedAndEachThatFailedIsNamed) {
    for (const char* lead : {many_machines, keeping_listings}) {
        SCOPED_TRACE(lead);
        const std::string script = commands_script(lead);
        ASSERT_NE(script.find("ssh"), std::string::npos) << "docs/commands.md has no script after: " << lead;
        Fleet fleet;
        const std::string kumo3_before = read_file(fleet.root / "hosts/kumo3/kumo/KUMO.DEF");
        const ScriptRun run = fleet.run(script);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("\nfailed: kumo2 kumo3\n"), std::string::npos) << run.err;
        // ssh's reason, and kcfg's own, are there as well.
        EXPECT_NE(run.err.find("kumo2 port 22: Connection refused"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("kcfg: "), std::string::npos) << run.err;
        // The machine after the one that failed got the settings.
        EXPECT_EQ(fleet.listing("hosts/kumo1/kumo"), fleet.listing("home/kumo"));
        EXPECT_EQ(read_file(fleet.root / "hosts/kumo3/kumo/KUMO.DEF"), kumo3_before);
    }
}

TEST(FleetRecipes, TheListingsKeptGiveEachMachineItsValuesBack) {
    Fleet fleet;
    const std::string kumo1_before = fleet.listing("hosts/kumo1/kumo");
    ASSERT_NE(kumo1_before, fleet.listing("home/kumo"));
    EXPECT_EQ(fleet.run(commands_script(keeping_listings)).status, 1);
    EXPECT_EQ(read_file(fleet.root / "work/before/kumo1.txt"), kumo1_before);
    EXPECT_EQ(read_file(fleet.root / "work/before/kumo3.txt"), fleet.listing("hosts/kumo3/kumo"));
    const std::string back = commands_script(way_back);
    ASSERT_NE(back.find("before/kumo1.txt"), std::string::npos) << back;
    const ScriptRun run = fleet.run(back);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fleet.listing("hosts/kumo1/kumo"), kumo1_before);
}

// Two machines compared, their listings' first lines left out: 0 when they
// hold the same settings, 1 when they differ, and neither when a listing
// could not be taken (kumo2 cannot be reached).
TEST(FleetRecipes, TwoMachinesAreComparedWithoutTheirHeaders) {
    Fleet fleet;
    const std::string script = commands_script(two_machines);
    ASSERT_NE(script.find("sed 1d"), std::string::npos) << script;
    const ScriptRun unreachable = fleet.run(script);
    EXPECT_NE(unreachable.status, 0);
    EXPECT_NE(unreachable.status, 1);
    std::string kumo1_and_kumo3 = script;
    for (size_t at; (at = kumo1_and_kumo3.find("kumo2")) != std::string::npos;) kumo1_and_kumo3.replace(at, 5, "kumo3");
    EXPECT_EQ(fleet.run(kumo1_and_kumo3).status, 0);
    ASSERT_EQ(fleet.run("kcfg --set print.copies=3 \"$FLEET/kumo1/kumo\"").status, 0);
    EXPECT_EQ(fleet.run(kumo1_and_kumo3).status, 1);
}

// The manual page's EXAMPLES carry the scripts of docs/commands.md, word for word.
TEST(FleetRecipes, TheManualPageCarriesTheSameScripts) {
    std::string manual = read_file(source + "/man/kcfg.1");
    for (size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.replace(at, 2, "-");
    const size_t examples = manual.find("\n.SH EXAMPLES\n");
    ASSERT_NE(examples, std::string::npos);
    for (const char* lead : {many_machines, keeping_listings, way_back, two_machines}) {
        const std::string script = commands_script(lead);
        ASSERT_FALSE(script.empty()) << lead;
        EXPECT_NE(manual.find(".nf\n" + script + ".fi\n", examples), std::string::npos) << script;
    }
}

}  // namespace
