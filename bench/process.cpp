/*
 * Measures a command by forking a helper that runs it and sends back four numbers on a pipe, which
 * are parsed into times, memory and exit status. Repeated runs are then reduced to the least times
 * and the highest memory, and runs with an unexpected status are counted apart and put into words.
 * The parent drains the pipes before it waits for the child, so a child with much to write cannot
 * block forever.
 */
#include "process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// Reads until every write end of the pipe is closed. An interrupted read is tried again; another
// error ends the loop like end of file and keeps what came before.
void read_all(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
}

// For the forked child only: a failed open ends the process with _exit, which leaves the stdio
// buffers copied from the parent unflushed.
void redirect(const char* path, int flags, int fd) {
    int opened = open(path, flags);
    if (opened < 0) _exit(126);
    if (opened != fd) {
        dup2(opened, fd);
        close(opened);
    }
}

}  // namespace

ProcessRun run_process(const std::vector<std::string>& args, const std::string& input_path, OutputTo output) {
    ProcessRun result;
    // The program runs as a child of kcfg_bench_spawn, which reports on it
    // through a pipe of its own (fd 3).
    std::vector<std::string> spawn = {KCFG_BENCH_SPAWN, "3"};
    spawn.insert(spawn.end(), args.begin(), args.end());
    // These pointers lead into the strings of spawn, which must stay unchanged until execv.
    std::vector<char*> argv;
    for (const std::string& a : spawn) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out_pipe[2] = {-1, -1};
    int report_pipe[2] = {-1, -1};
    if (pipe(report_pipe) != 0) return result;
    if (output == OUTPUT_CAPTURE && pipe(out_pipe) != 0) return result;

    pid_t pid = fork();
    if (pid == 0) {
        // The report's descriptor first, so that no file opened below takes fd 3.
        close(report_pipe[0]);
        if (report_pipe[1] != 3) {
            dup2(report_pipe[1], 3);
            close(report_pipe[1]);
        }
        redirect(input_path.empty() ? "/dev/null" : input_path.c_str(), O_RDONLY, 0);
        if (output == OUTPUT_CAPTURE) {
            dup2(out_pipe[1], 1);
            close(out_pipe[0]);
            close(out_pipe[1]);
        } else {
            redirect("/dev/null", O_WRONLY, 1);
        }
        redirect("/dev/null", O_WRONLY, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent's own copy of the write end has to go, or reading the report would never reach
    // end of file.
    close(report_pipe[1]);
    if (pid < 0) {
        close(report_pipe[0]);
        return result;
    }
    if (output == OUTPUT_CAPTURE) {
        close(out_pipe[1]);
        read_all(out_pipe[0], result.output);
        close(out_pipe[0]);
    }
    std::string report;
    read_all(report_pipe[0], report);
    close(report_pipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    long long wall_us = 0, cpu_us = 0;
    long rss = 0;
    int exit_status = -1;
    // A report counts only with all four numbers; otherwise the defaults stay, with exit status
    // -1. "12500 8000 2048 0" gives 12.5 ms wall, 8 ms CPU, 2048 KiB and status 0.
    if (std::sscanf(report.c_str(), "%lld %lld %ld %d", &wall_us, &cpu_us, &rss, &exit_status) == 4) {
        result.wall_ms = static_cast<double>(wall_us) / 1e3;
        result.cpu_ms = static_cast<double>(cpu_us) / 1e3;
        result.peak_rss_kib = rss;
        result.exit_status = exit_status;
    }
    return result;
}

BestOf best_of(int runs, const std::vector<std::string>& args, const std::string& input_path, int status) {
    BestOf best;
    for (int i = 0; i < runs; i++) {
        ProcessRun r = run_process(args, input_path, OUTPUT_DISCARD);
        if (r.exit_status != status) {
            best.left_out++;
            best.wrong_status = r.exit_status;
            continue;
        }
        // The first counted run is taken whatever its time, since the initial 0 would beat every
        // real one.
        if (best.runs == 0 || r.wall_ms < best.wall_ms) best.wall_ms = r.wall_ms;
        if (best.runs == 0 || r.cpu_ms < best.cpu_ms) best.cpu_ms = r.cpu_ms;
        if (r.peak_rss_kib > best.peak_rss_kib) best.peak_rss_kib = r.peak_rss_kib;
        best.runs++;
    }
    return best;
}

// With 3 runs counted and 2 left out, the last killed, the text says "2 of 5 runs left out (the
// last killed)". A text too long for the buffer is cut short.
std::string left_out_text(const BestOf& best, const std::string& what) {
    if (best.left_out == 0) return "";
    const std::string how =
        best.wrong_status < 0 ? std::string("killed") : "with exit status " + std::to_string(best.wrong_status);
    char text[512];
    if (best.runs == 0)
        std::snprintf(text, sizeof text, "%s: none of %d runs ended as it should (the last %s): no figure",
                      what.c_str(), best.left_out, how.c_str());
    else
        std::snprintf(text, sizeof text, "%s: %d of %d runs left out (the last %s); the figure is of the other %d",
                      what.c_str(), best.left_out, best.left_out + best.runs, how.c_str(), best.runs);
    return text;
}

}  // namespace bench
