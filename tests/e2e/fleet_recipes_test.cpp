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

#include <string>
#include <vector>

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

// The lines of a script with their blanks at either end taken off.
std::vector<std::string> trimmed_lines(const std::string& script) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < script.size();) {
        size_t end = script.find('\n', at);
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(at, end - at);
        line.erase(0, line.find_first_not_of(' '));
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Whether `manual` is `readme` word for word, with its own indents, and
// with a document's line broken only after an && or a || (where the shell goes
// on reading the command on the next line), so that it runs the same and
// fits a page of 80 columns.
bool same_script(const std::string& readme, const std::string& manual) {
    const std::vector<std::string> wanted = trimmed_lines(readme), given = trimmed_lines(manual);
    size_t g = 0;
    for (const std::string& line : wanted) {
        if (g == given.size()) return false;
        std::string joined = given[g++];
        for (; joined != line; joined += " " + given[g++]) {
            const bool goes_on = joined.size() >= 2 && (joined.compare(joined.size() - 2, 2, "&&") == 0 ||
                                                        joined.compare(joined.size() - 2, 2, "||") == 0);
            if (!goes_on || g == given.size() || joined.size() >= line.size()) return false;
        }
    }
    return g == given.size();
}

TEST(FleetRecipes, AScriptBrokenOnlyAfterAndOrOrIsTheSame) {
    EXPECT_TRUE(same_script("a && b || c\nd\n", "a &&\n    b ||\n        c\nd\n"));
    EXPECT_TRUE(same_script("a && b\n", "a && b\n"));
    EXPECT_FALSE(same_script("a b\n", "a\n    b\n"));
    EXPECT_FALSE(same_script("a && b\n", "a &&\n    c\n"));
    EXPECT_FALSE(same_script("a && b\n", "a && b\nc\n"));
    EXPECT_FALSE(same_script("a && b\nc\n", "a && b\n"));
}

// The manual page's EXAMPLES carry the scripts of docs/commands.md, word for word.
TEST(FleetRecipes, TheManualPageCarriesTheSameScripts) {
    std::string manual = read_file(source + "/man/kcfg.1");
    for (size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.replace(at, 2, "-");
    const size_t examples = manual.find("\n.SH EXAMPLES\n");
    ASSERT_NE(examples, std::string::npos);
    std::vector<std::string> blocks;
    for (size_t at = examples; (at = manual.find("\n.nf\n", at)) != std::string::npos;) {
        const size_t end = manual.find("\n.fi\n", at);
        if (end == std::string::npos) break;
        blocks.push_back(manual.substr(at + 5, end + 1 - (at + 5)));
        at = end;
    }
    for (const char* lead : {many_machines, keeping_listings, way_back, two_machines}) {
        const std::string script = commands_script(lead);
        ASSERT_FALSE(script.empty()) << lead;
        EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(),
                                [&](const std::string& block) { return same_script(script, block); }))
            << script;
    }
}

}  // namespace
