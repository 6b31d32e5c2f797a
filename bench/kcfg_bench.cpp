// The benchmark driver of `make bench`: takes every figure in one run and
// prints them in one table of figure, target and ratio, with the machine
// they come from and the detail behind each.
//
//   kcfg_bench [--no-1gib] [DATA_DIRECTORY]
//
// The settings files it reads are made in DATA_DIRECTORY (the build tree's
// bench data by default) and deleted again.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "screen_output.h"
#include "workload.h"

using namespace bench;

namespace {

// 1u << 20 is 1,048,576. Being a size_t, it makes products such as s.mib * MIB come out in size_t,
// so 1024 * MIB gives 1,073,741,824 without passing through a narrower type.
constexpr size_t MIB = 1u << 20;

// ---- the table ----

struct Row {
    std::string figure;
    std::string measured;
    std::string target;  // empty: reported without a target
    std::string ratio;
    int met = -1;  // 1 met, 0 missed, -1 no target
};
// The figure functions append to these two lists and print nothing themselves; main prints both at
// the end. The order of the calls in main is therefore the order of the table, and a figure that
// fails leaves a note and lets the run go on.
std::vector<Row> rows;
std::vector<std::string> notes;

// Declared apart from its definition because GCC does not take the attribute on a definition. It
// makes the compiler check each call's arguments against its format string, as for printf.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // The result holds at most 511 characters: vsnprintf cuts a longer text to fit and still ends
    // it with a zero. Lengthen the buffer before lengthening a note much.
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

// A ratio of 0 stands for "no ratio" and prints as "-"; 2.5 prints as "2.50x". Callers pass a
// comparison straight in as `met`, where true becomes 1 and false 0, and -1 when there is nothing
// to meet.
void add_row(const std::string& figure, const std::string& measured, const std::string& target, double ratio, int met) {
    rows.push_back({figure, measured, target, ratio > 0 ? format("%.2fx", ratio) : std::string("-"), met});
}

void print_table() {
    // The starting widths are the lengths of the four headings, so a column is never narrower than
    // its title, nor than the "-" printed for an empty target. The fifth column is last and needs
    // no width.
    size_t w[4] = {6, 8, 6, 5};
    for (const Row& r : rows) {
        w[0] = std::max(w[0], r.figure.size());
        w[1] = std::max(w[1], r.measured.size());
        w[2] = std::max(w[2], r.target.size());
        w[3] = std::max(w[3], r.ratio.size());
    }
    auto line = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                    const std::string& e) {
        // The * in the format takes its width from an int argument, hence the casts. The ratio
        // alone is aligned to the right, so that its digits line up.
        std::printf("%-*s | %-*s | %-*s | %*s | %s\n", static_cast<int>(w[0]), a.c_str(), static_cast<int>(w[1]),
                    b.c_str(), static_cast<int>(w[2]), c.c_str(), static_cast<int>(w[3]), d.c_str(), e.c_str());
    };
    line("Figure", "Measured", "Target", "Ratio", "Result");
    line(std::string(w[0], '-'), std::string(w[1], '-'), std::string(w[2], '-'), std::string(w[3], '-'), "------");
    for (const Row& r : rows)
        line(r.figure, r.measured, r.target.empty() ? "-" : r.target, r.ratio,
             r.met < 0 ? ""
             : r.met   ? "met"
                       : "MISSED");
}

// ---- the machine ----

std::string first_line_with(const char* path, const char* key) {
    // A file that cannot be opened makes the first getline fail, so the result is "?" just as for
    // a key that is not there.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(key), key) == 0) {
            // Takes what follows the first colon, without the blanks in front: "MemTotal:    16384
            // kB" gives "16384 kB". A matching line without a colon is returned whole, and a value
            // of blanks alone is returned as it is.
            size_t colon = line.find(':');
            std::string value = colon == std::string::npos ? line : line.substr(colon + 1);
            size_t start = value.find_first_not_of(" \t");
            return start == std::string::npos ? value : value.substr(start);
        }
    return "?";
}

void print_machine() {
    char date[64];
    std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M %Z", std::localtime(&now));
    struct utsname u;
    uname(&u);
    std::printf("Machine: %ld CPUs (nproc), %s, %s memory, %s %s, %s\n\n", sysconf(_SC_NPROCESSORS_ONLN),
                first_line_with("/proc/cpuinfo", "model name").c_str(),
                first_line_with("/proc/meminfo", "MemTotal").c_str(), u.sysname, u.release, date);
}

// ---- helpers ----

bool make_directory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

bool write_file(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // A short write is only remembered here and not returned at once, so that the file is still
    // closed below.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The result of fclose counts too, because buffered bytes may reach the disk, and fail to,
    // only then. It stands first in the condition so that it runs even when the write was short.
    return std::fclose(file) == 0 && ok;
}

bool copy_file(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    // The whole source is held in memory before the target is opened, which suits a small example
    // file but not the large generated ones.
    std::stringstream bytes;
    bytes << in.rdbuf();
    return write_file(to, bytes.str());
}

// A figure of runs of which some ended otherwise than they should is told
// of in the notes; a figure of none is no figure (false).
bool measured(const BestOf& best, const std::string& what) {
    // Runs left out are noted even when enough others remain for a figure, so a row in the table
    // can have a note beside it that says it rests on fewer runs.
    std::string text = left_out_text(best, what);
    if (!text.empty()) notes.push_back(text);
    // Callers divide by the times and use the peak memory only after this has returned true.
    return best.runs > 0;
}

void unmeasured_row(const std::string& figure, const std::string& target) {
    // The 0 for `met` shows the row as MISSED and makes main report missed targets, even when the
    // target text is empty: a figure that could not be taken never passes for a good one.
    add_row(figure, "no run ended as it should (notes)", target, 0, 0);
}

// --check's status for a file that writing back changes, as every file
// made here is.
constexpr int CHECK_FINDS_CHANGES = 1;

double free_gib(const std::string& path) {
    struct statvfs s;
    // Failure counts as no free space, so the caller skips its largest file instead of risking a
    // full disk.
    if (statvfs(path.c_str(), &s) != 0) return 0;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Both are turned
    // into double before the product, so it cannot overflow an integer type.
    return static_cast<double>(s.f_bavail) * static_cast<double>(s.f_frsize) / (1024.0 * 1024 * 1024);
}

// ---- 1: reading a 64 MiB settings file, against wc -l ----

// One 64 MiB file of the given kind, read by kcfg's reader and by wc -l:
// reported as a ratio, without a target (figure 5 holds the reader to
// linear time and bounded memory).
void reading_row(const std::string& data, const std::string& reader, FileKind kind, const char* name,
                 const char* label) {
    std::string dir = data + "/" + name;
    std::string file = dir + "/KUMO.DEF";
    size_t size = 64 * MIB;
    if (!make_directory(dir) || !write_settings_file_of_size(file, kind, size)) {
        notes.push_back("1: the 64 MiB file could not be written in " + dir);
        return;
    }
    // Once each first, so that both read from the page cache.
    run_process({"wc", "-l", file}, "", OUTPUT_DISCARD);
    // The results of these first runs are dropped; without them the first measured program would
    // also pay for reading the disk.
    run_process({reader, dir}, "", OUTPUT_DISCARD);
    BestOf wc = best_of(7, {"wc", "-l", file}, "");
    BestOf read = best_of(7, {reader, dir}, "");
    // Deleted before the results are looked at, so the early return below leaves no 64 MiB file
    // behind.
    unlink(file.c_str());
    bool ok = measured(wc, std::string("1 (") + name + "): wc -l");
    // measured stands before `&& ok` so that it runs even when wc already failed; the other way
    // round the reader's note would be lost.
    ok = measured(read, std::string("1 (") + name + "): reader") && ok;
    if (!ok) return unmeasured_row(label, "");
    double ratio = read.wall_ms / wc.wall_ms;
    // The rate is 64 MiB over the time in seconds: 32 ms is 0.032 s, which gives 2000 MiB/s. The
    // -1 keeps the row out of the verdict.
    add_row(label,
            format("%.1f ms, %.0f MiB/s (wc -l %.1f ms)", read.wall_ms, 64.0 / (read.wall_ms / 1e3), wc.wall_ms),
            "", ratio, -1);
    notes.push_back(format("1 (%s): whole processes, wall time, best of 7, file in the page cache; reader CPU %.1f ms, "
                           "wc -l CPU %.1f ms; reader peak RSS %ld KiB",
                           name, read.cpu_ms, wc.cpu_ms, read.peak_rss_kib));
}

void reading_figure(const std::string& data, const std::string& reader) {
    reading_row(data, reader, FILE_MIXED, "mixed", "1 read 64 MiB mixed KUMO.DEF");
    reading_row(data, reader, FILE_OPTION_TEXT, "option-text", "1 read 64 MiB of long lines in section 0");
}

// ---- 6: --check and --list on the 64 MiB files ----

// Both commands on one 64 MiB file of the given kind, their output to
// /dev/null: --check against --list in time, and the peak memory of each,
// which must not grow with the file.
void check_row(const std::string& data, const std::string& kcfg, FileKind kind, const char* name) {
    // The prefix keeps these directories apart from those of figure 1, which uses the name "mixed"
    // as well.
    std::string dir = data + "/check-" + name;
    std::string file = dir + "/KUMO.DEF";
    if (!make_directory(dir) || !write_settings_file_of_size(file, kind, 64 * MIB)) {
        notes.push_back("6: the 64 MiB file could not be written in " + dir);
        return;
    }
    run_process({kcfg, "--check", dir}, "", OUTPUT_DISCARD);
    BestOf list = best_of(5, {kcfg, "--list", dir}, "");
    // --check is expected to end with status 1 on these files, so that status has to be named
    // here; otherwise its proper ending would not be the one asked for. --list above goes without
    // one.
    BestOf check = best_of(5, {kcfg, "--check", dir}, "", CHECK_FINDS_CHANGES);
    unlink(file.c_str());
    // rmdir removes only an empty directory, so the file has to go first.
    rmdir(dir.c_str());
    bool ok = measured(list, format("6 (%s): --list", name));
    ok = measured(check, format("6 (%s): --check", name)) && ok;
    if (!ok) return unmeasured_row(format("6 --check, 64 MiB %s", name), "<= 3x --list");
    // Both times are wall times of the same file. With --list at 100 ms, a --check of 250 ms gives
    // 2.50x and meets the target, and one of 310 ms gives 3.10x and misses it.
    double ratio = check.wall_ms / list.wall_ms;
    add_row(format("6 --check, 64 MiB %s", name), format("%.1f ms (--list %.1f ms)", check.wall_ms, list.wall_ms),
            "<= 3x --list", ratio, ratio <= 3.0);
    // 16 MiB in KiB, the unit of peak_rss_kib: 16384. The comparisons below are strict, so a peak
    // of exactly 16384 KiB misses.
    const long limit_kib = 16 * 1024;
    // The cast keeps the division from being one of whole numbers: 8192 of 16384 KiB shows as
    // 0.50x and not as 0.
    add_row(format("6 --check peak RSS, 64 MiB %s", name), format("%ld KiB", check.peak_rss_kib), "< 16 MiB",
            static_cast<double>(check.peak_rss_kib) / limit_kib, check.peak_rss_kib < limit_kib);
    add_row(format("6 --list peak RSS, 64 MiB %s", name), format("%ld KiB", list.peak_rss_kib), "< 16 MiB",
            static_cast<double>(list.peak_rss_kib) / limit_kib, list.peak_rss_kib < limit_kib);
    notes.push_back(format("6 (%s): whole processes, output to /dev/null, wall time, best of 5; --check CPU %.1f ms, "
                           "--list CPU %.1f ms",
                           name, check.cpu_ms, list.cpu_ms));
}

void check_figure(const std::string& data, const std::string& kcfg) {
    check_row(data, kcfg, FILE_MIXED, "mixed");
    check_row(data, kcfg, FILE_OPTION_TEXT, "long lines in section 0");
}

// ---- 7 and 8: --check as the file grows ----

// --check on a file of the kind and size, made for it in `dir`: run once to
// fill the page cache, then `runs` times.  False, with a note, when the
// file could not be written or no run ended as it should.
bool check_file_of_size(const std::string& kcfg, const std::string& dir, FileKind kind, size_t bytes, int runs,
                        const std::string& what, BestOf& check) {
    // The caller makes `dir` and removes it after its last size. Each call leaves the directory
    // empty again, which both the next size and the final rmdir rely on.
    std::string file = dir + "/KUMO.DEF";
    if (!write_settings_file_of_size(file, kind, bytes)) {
        notes.push_back(what + ": the file could not be written");
        // A write that failed halfway may have left part of the file; it would take up space and
        // keep the caller from removing the directory.
        unlink(file.c_str());
        return false;
    }
    run_process({kcfg, "--check", dir}, "", OUTPUT_DISCARD);
    // `check` is set only once the file has been written, and its figures mean something only when
    // the function returns true.
    check = best_of(runs, {kcfg, "--check", dir}, "", CHECK_FINDS_CHANGES);
    unlink(file.c_str());
    return measured(check, what);
}

void check_memory_figure(const std::string& data, const std::string& kcfg) {
    std::string dir = data + "/check-memory";
    if (!make_directory(dir)) return;
    const long limit_kib = 4096;
    // The same fixed limit applies to each size, so a --check that held the file in memory would
    // miss it clearly at 64 and 256 MiB.
    for (size_t mib : {1, 64, 256}) {
        std::string figure = format("7 --check peak RSS, %zu MiB mixed", mib);
        BestOf check;
        // A size that fails becomes a missed row, and the loop goes on to the next: the sizes do
        // not depend on each other here.
        if (!check_file_of_size(kcfg, dir, FILE_MIXED, mib * MIB, 3, format("7 (%zu MiB)", mib), check)) {
            unmeasured_row(figure, "< 4096 KiB");
            continue;
        }
        add_row(figure, format("%ld KiB (%.1f ms)", check.peak_rss_kib, check.wall_ms), "< 4096 KiB",
                static_cast<double>(check.peak_rss_kib) / limit_kib, check.peak_rss_kib < limit_kib);
    }
    rmdir(dir.c_str());
    notes.push_back("7: the mixed file of figure 1 at each size, output to /dev/null, the highest peak RSS of 3 runs");
}

// Nearly every line is overridden by a later one, and each such line is
// told of: the time must grow with the file, not with its square.
void check_colour_lines_figure(const std::string& data, const std::string& kcfg) {
    std::string dir = data + "/check-colours";
    if (!make_directory(dir)) return;
    // 0 means that there is no time for half the size to compare with, as at the first size.
    double before_ms = 0;
    size_t before_kib = 0;
    // Each size is twice the one before, which the "half the size" target below relies on. Keep
    // the doubling when adding sizes.
    for (size_t kib : {8, 16, 32, 64}) {
        std::string figure = format("8 --check, %zu KiB of colour lines", kib);
        BestOf check;
        if (!check_file_of_size(kcfg, dir, FILE_COLOUR_LINES, kib * 1024, 5, format("8 (%zu KiB)", kib), check)) {
            unmeasured_row(figure, "");
            // Forgets the older time, so that the next size is not compared with a quarter of its
            // size and called too slow.
            before_ms = 0;
            continue;
        }
        if (before_ms > 0) {
            // Twice the lines should take about twice the time: 10 ms then 20 ms is 2.00x and is
            // met. Time growing with the square would give 10 ms then 40 ms, 4.00x, and miss; 2.5
            // lies between the two with room for noise.
            double growth = check.wall_ms / before_ms;
            add_row(figure, format("%.1f ms (%zu KiB %.1f ms)", check.wall_ms, before_kib, before_ms),
                    "<= 2.5x half the size", growth, growth <= 2.5);
        } else {
            add_row(figure, format("%.1f ms", check.wall_ms), "", 0, -1);
        }
        // The growth alone would let a --check pass that is slow at each size, so the largest size
        // is held to a fixed time as well, in a row of its own.
        if (kib == 64)
            add_row("8 --check, 64 KiB of colour lines, time", format("%.1f ms", check.wall_ms), "< 50 ms",
                    check.wall_ms / 50.0, check.wall_ms < 50.0);
        before_ms = check.wall_ms;
        before_kib = kib;
    }
    rmdir(dir.c_str());
    notes.push_back("8: section 1 and random colour lines, output to /dev/null, wall time, best of 5");
}

// ---- 2: bytes written for single keys ----

// "least" where every order of the runs was tried, "lower bound" where the
// screen change has too many runs for that.
std::string least_text(size_t bytes, bool exact) {
    return format("%s %zu B", exact ? "least" : "lower bound", bytes);
}

// `limit`: the most bytes the terminal may be sent, 0 for none.
void key_rows(const std::string& name, const KeyFigure& k, size_t limit) {
    const ByteCount& least = k.least;
    size_t terminal = k.terminal.size();
    // Bytes sent over the least that could do: 90 B against a least of 60 B is 1.50x. Where the
    // least is only a lower bound, the ratio may look worse than the output really is.
    double r8 = static_cast<double>(k.written_cp932) / static_cast<double>(least.cp932);
    double ru = static_cast<double>(terminal) / static_cast<double>(least.utf8);
    // The program's own stream draws whole items; the target is on what the
    // terminal receives.
    add_row("2 " + name + ", CP932",
            format("%zu B (%s)", k.written_cp932, least_text(least.cp932, k.least_kind.cp932_exact).c_str()), "", r8,
            -1);
    // A limit of 0 leaves the target empty and gives `met` -1, so the row is for information only.
    // With a limit, reaching it exactly still counts as met: 84 B passes a limit of 84.
    add_row("2 " + name + ", UTF-8 terminal",
            format("%zu B (%s)", terminal, least_text(least.utf8, k.least_kind.utf8_exact).c_str()),
            limit ? format("<= %zu B", limit) : "", ru, limit ? terminal <= limit : -1);
}

std::string parts_text(const OutputParts& p) {
    std::string text =
        format("%zu cursor moves (%zu B) + %zu attribute sets (%zu B) + %zu B text + %zu B other", p.cursor_moves,
               p.cursor_move_bytes, p.attribute_sets, p.attribute_bytes, p.text_bytes, p.other_sequence_bytes);
    // The moves told of here are already in the count of cursor moves above; this part only says
    // how many of them were followed at once by another.
    if (p.moves_moved_again != 0)
        text += format(" (%zu cursor moves, %zu B, followed straight by another)", p.moves_moved_again,
                       p.moves_moved_again_bytes);
    return text;
}

void parts_note(const std::string& name, const KeyFigure& k) {
    // Splits the same written_cp932 total that key_rows shows into its parts, so a reader can see
    // where bytes above the least went.
    notes.push_back(format("2: %s, CP932 %zu B = %s; least from the screens %zu B CP932 / %zu B UTF-8", name.c_str(),
                           k.written_cp932, parts_text(k.parts).c_str(), k.least.cp932, k.least.utf8));
    // The terminal layer's streams are streams of the cost model: one
    // shorter than the least would show the least counted wrong.
    if (k.terminal.size() < k.least.utf8)
        notes.push_back(format("2: %s: the terminal was sent %zu B, FEWER than the least of %zu B: the least is no "
                               "lower bound",
                               name.c_str(), k.terminal.size(), k.least.utf8));
    notes.push_back(format("2: %s, terminal %zu B = %s; characters sent over cells the key leaves as they were %zu, "
                           "over characters already sent for the key %zu, over blanks of their own (uncertain "
                           "width) %zu; the screen it leaves is %s",
                           name.c_str(), k.terminal.size(), parts_text(k.terminal_parts).c_str(), k.cells_unchanged,
                           k.cells_written_again, k.uncertain_width,
                           k.terminal_screen_right ? "the program's" : "NOT the program's"));
}

void screen_figures(const std::string& kcfg, const std::string& session_dir) {
    ScreenFigures f = measure_screen_output(kcfg, session_dir);
    // An error ends figure 2 with a note and no rows, since none of the fields below would be
    // worth printing.
    if (!f.error.empty()) {
        notes.push_back("2: " + f.error);
        return;
    }
    // Of the four screen changes, only the move has a limit, 84 B to the terminal; the others pass
    // 0 and are reported without a target.
    key_rows(format("move item %d to %d", f.move_from, f.move_to), f.move, 84);
    key_rows(format("choice step (Right, item %d)", f.step_item), f.step, 0);
    key_rows("page change (page 0 to 1)", f.page_change, 0);
    key_rows("first frame", f.first_frame, 0);
    parts_note("move", f.move);
    parts_note("choice step", f.step);
    parts_note("page change", f.page_change);
    parts_note("first frame", f.first_frame);
    notes.push_back(format("2: terminal: kcfg on an 80x25 pseudo-terminal, LC_ALL=C.UTF-8, %zu keys typed one at a "
                           "time (the last Ctrl+C), each key's output read until 100 ms without a byte; %zu B in "
                           "all, %zu B after Ctrl+C; exit status %d; %zu of %zu screens differ from the program's",
                           f.keys, f.terminal_bytes, f.closing_bytes, f.exit_status, f.wrong_screens, f.screens));
    // without_bce is read in the order first frame, move, choice step, page change, which differs
    // from the order of the rows above. The figure in brackets after each is the same step under
    // the usual TERM.
    notes.push_back(format("2: terminal with TERM=screen (no background-colour erase: blanks written, not erased): "
                           "first frame %zu B (xterm %zu), move %zu B (%zu), choice step %zu B (%zu), page change "
                           "%zu B (%zu); %zu B in all (%zu); exit status %d",
                           f.without_bce[0], f.first_frame.terminal.size(), f.without_bce[1], f.move.terminal.size(),
                           f.without_bce[2], f.step.terminal.size(), f.without_bce[3],
                           f.page_change.terminal.size(), f.without_bce_total, f.terminal_bytes,
                           f.without_bce_exit_status));
}

// ---- 3, 4: a whole session, against a program that only writes its bytes ----

void session_figures(const std::string& kcfg, const std::string& replay, const std::string& session_dir,
                     const std::string& data) {
    std::string keys = data + "/session-keys.bin";
    std::string capture = data + "/session-output.bin";
    // The keys go through a file, so that each of the many runs below gets exactly the same input
    // from its start.
    if (!write_file(keys, session_keys())) {
        notes.push_back("3: the key file could not be written");
        return;
    }
    // This one captured run serves two ends: it shows that the session runs to its end, and its
    // output is what the minimal writer sends. Both programs are thus measured on the same bytes.
    ProcessRun once = run_process({kcfg, session_dir}, keys, OUTPUT_CAPTURE);
    if (once.exit_status != 0 || !write_file(capture, once.output)) {
        notes.push_back("3: kcfg did not run to its end");
        return;
    }
    size_t clears = 0;
    // Counts the full screen clears in the output for the note. The search goes on one byte after
    // each match, which finds every clear since the sequence cannot overlap itself.
    for (size_t at = once.output.find("\x1B[2J"); at != std::string::npos; at = once.output.find("\x1B[2J", at + 1))
        clears++;
    const int runs = 40;
    BestOf k = best_of(runs, {kcfg, session_dir}, keys);
    // The minimal writer gets the captured output as its argument and no input; it stands for the
    // cost of starting a process and sending those bytes, below which kcfg cannot be expected to
    // go.
    BestOf r = best_of(runs, {replay, capture}, "");
    unlink(capture.c_str());
    unlink(keys.c_str());
    bool ok = measured(k, "3: kcfg");
    ok = measured(r, "3: minimal writer") && ok;
    if (!ok) {
        unmeasured_row("3 start to exit, CPU (user+sys)", "<= 2x minimal");
        return unmeasured_row("4 peak RSS of a whole run", "< 4096 KiB");
    }
    // CPU time and not wall time, as the target is about work done; the wall times go into the
    // note below.
    double ratio = k.cpu_ms / r.cpu_ms;
    add_row("3 start to exit, CPU (user+sys)", format("%.2f ms (minimal writer %.2f ms)", k.cpu_ms, r.cpu_ms),
            "<= 2x minimal", ratio, ratio <= 2.0);
    add_row("4 peak RSS of a whole run", format("%ld KiB (minimal writer %ld KiB)", k.peak_rss_kib, r.peak_rss_kib),
            "< 4096 KiB", static_cast<double>(k.peak_rss_kib) / 4096.0, k.peak_rss_kib < 4096);
    notes.push_back(format("3: %zu keys, %zu screen clears, %zu B to the pipe; best of %d, whole-process wall time "
                           "%.2f ms (minimal %.2f ms)",
                           session_keys().size(), clears, once.output.size(), runs, k.wall_ms, r.wall_ms));
}

// ---- 5: reading 64 MiB, 256 MiB and 1 GiB ----

void large_file_figures(const std::string& data, const std::string& reader, bool allow_gib) {
    std::string dir = data + "/large";
    if (!make_directory(dir)) return;
    std::string file = dir + "/KUMO.DEF";
    struct Size {
        size_t mib;
        int runs;
    };
    // Smallest first: the comparison after the loop sets the last size measured against the first.
    // Larger files get fewer runs to keep the benchmark short.
    std::vector<Size> sizes = {{64, 5}, {256, 3}, {1024, 2}};
    double first_per_mib = 0, last_per_mib = 0;
    long first_rss = 0, last_rss = 0;
    size_t last_mib = 0;
    for (const Size& s : sizes) {
        double free = free_gib(data);
        // Only the 1 GiB size can be skipped. The space is looked up anew for each size, after the
        // earlier file has been deleted, and 3 GiB is asked for so that the disk is not driven to
        // its end.
        if (s.mib == 1024 && (!allow_gib || free < 3.0)) {
            notes.push_back(allow_gib ? format("5: 1 GiB skipped: %.1f GiB free, 3 GiB wanted", free)
                                      : std::string("5: 1 GiB skipped (--no-1gib)"));
            continue;
        }
        if (!write_settings_file_of_size(file, FILE_LONG_AND_JUNK, s.mib * MIB)) {
            notes.push_back(format("5: the %zu MiB file could not be written", s.mib));
            unlink(file.c_str());
            continue;
        }
        run_process({reader, dir}, "", OUTPUT_DISCARD);
        BestOf b = best_of(s.runs, {reader, dir}, "");
        unlink(file.c_str());
        if (!measured(b, format("5 (%zu MiB)", s.mib))) {
            unmeasured_row(format("5 read %zu MiB long lines + junk", s.mib), "");
            continue;
        }
        // Time per MiB makes the sizes comparable: 128 ms for 64 MiB and 512 ms for 256 MiB are
        // both 2 ms/MiB, as reading in linear time should give.
        double per_mib = b.wall_ms / static_cast<double>(s.mib);
        // 0 marks that no size has been measured yet, which works because the peak memory of a
        // process that ran is above 0. Later sizes change only the `last` values.
        if (first_rss == 0) {
            first_per_mib = per_mib;
            first_rss = b.peak_rss_kib;
        }
        last_per_mib = per_mib;
        last_rss = b.peak_rss_kib;
        last_mib = s.mib;
        add_row(format("5 read %zu MiB long lines + junk", s.mib),
                format("%.0f ms, %.3f ms/MiB, peak RSS %ld KiB", b.wall_ms, per_mib, b.peak_rss_kib), "", 0, -1);
    }
    rmdir(dir.c_str());
    // With no size above 64 MiB measured there is nothing to compare, and the two growth rows are
    // left out.
    if (last_mib > 64) {
        double growth = last_per_mib / first_per_mib;
        add_row(format("5 time per MiB, %zu MiB vs 64 MiB", last_mib),
                format("%.3f vs %.3f ms/MiB", last_per_mib, first_per_mib), "linear: <= 1.25x", growth, growth <= 1.25);
        // Signed, so that a larger file needing less memory gives a negative growth, which meets
        // the target. The row passes 0 as its ratio, since its target is a difference in KiB.
        long rss_growth = last_rss - first_rss;
        add_row(format("5 peak RSS, %zu MiB vs 64 MiB", last_mib), format("%ld vs %ld KiB", last_rss, first_rss),
                "constant: +<= 128 KiB", 0, rss_growth <= 128);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // The last argument, 1, replaces a value that is already set, so the caller's own locale does
    // not change the figures. Both variables are set before the first program is started.
    setenv("LC_ALL", "C.UTF-8", 1);  // kcfg then talks UTF-8, as to today's terminals
    setenv("TERM", "xterm-256color", 1);  // and xterm's bytes, whatever terminal runs the benchmark
    bool allow_gib = true;
    std::string data = KCFG_BENCH_DATA;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--no-1gib") == 0) {
            allow_gib = false;
        } else if (argv[i][0] == '-') {
            // Not a directory to fill with test files: "--help" once became one.
            std::fprintf(stderr, "usage: kcfg_bench [--no-1gib] [DATA_DIRECTORY]\n");
            return 2;
        } else {
            data = argv[i];
        }
    }
    // mkdir makes only the last part of a path, so the parent directory has to exist already.
    if (!make_directory(data)) {
        std::fprintf(stderr, "kcfg_bench: cannot use %s\n", data.c_str());
        return 2;
    }
    std::string session_dir = data + "/session";
    if (!make_directory(session_dir) ||
        !copy_file(std::string(KCFG_SOURCE_DIR) + "/examples/KUMO.DEF", session_dir + "/KUMO.DEF")) {
        std::fprintf(stderr, "kcfg_bench: cannot set up %s\n", session_dir.c_str());
        return 2;
    }

    print_machine();
    // Shows the machine at once even when the output goes to a pipe or file, since the
    // measurements that follow take a while and the table comes only after them.
    std::fflush(stdout);
    reading_figure(data, KCFG_BENCH_READER);
    screen_figures(KCFG_BINARY, session_dir);
    session_figures(KCFG_BINARY, KCFG_BENCH_REPLAY, session_dir, data);
    large_file_figures(data, KCFG_BENCH_READER, allow_gib);
    check_figure(data, KCFG_BINARY);
    check_memory_figure(data, KCFG_BINARY);
    check_colour_lines_figure(data, KCFG_BINARY);

    print_table();
    std::printf("\n");
    for (const std::string& n : notes) std::printf("%s\n", n.c_str());
    bool all_met = true;
    // Rows without a target hold -1 and pass; only a 0, from a missed target or a figure that
    // could not be taken, changes the verdict.
    for (const Row& r : rows) all_met = all_met && r.met != 0;
    std::printf("\n%s\n", all_met ? "Every target met." : "Some targets missed: see bench/README.md.");
    // Missed targets are told of in the text alone. A script that looks at the status sees 0 for
    // them too, and 2 only for wrong arguments or a directory that could not be set up.
    return 0;
}
