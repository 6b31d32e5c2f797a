// Running a program as a whole process and taking its measure: wall time,
// CPU time (user + system) and peak resident memory, as wait4 reports them
// for that one child (the figures getrusage(RUSAGE_CHILDREN) sums up over
// all children).  Each program is started by kcfg_bench_spawn (spawn.cpp).
#pragma once
#include <string>
#include <vector>

namespace bench {

struct ProcessRun {
    double wall_ms = 0;
    double cpu_ms = 0;
    long peak_rss_kib = 0;
    int exit_status = -1;  // -1 when it did not exit normally
    std::string output;    // standard output, when captured
};

enum OutputTo { OUTPUT_DISCARD, OUTPUT_CAPTURE };

// Runs `args` (args[0] is looked for on PATH) with standard input from
// `input_path` (/dev/null when empty) and standard error discarded.
ProcessRun run_process(const std::vector<std::string>& args, const std::string& input_path, OutputTo output);

// The best (least wall time, least CPU time) and the highest peak memory of
// the runs of `runs` that ended with `status`.  A run that ended otherwise
// (killed, or failed) is left out, however fast it was, and counted.
struct BestOf {
    double wall_ms = 0;
    double cpu_ms = 0;
    long peak_rss_kib = 0;
    int runs = 0;       // those that ended as they should, and are measured
    int left_out = 0;   // those that did not
    int wrong_status = 0;  // how the last of those ended: its exit status, -1 killed
};
BestOf best_of(int runs, const std::vector<std::string>& args, const std::string& input_path, int status = 0);
// "" when every run ended as it should; else what the note says of them.
std::string left_out_text(const BestOf& best, const std::string& what);

}  // namespace bench
