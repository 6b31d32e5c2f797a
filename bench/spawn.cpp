// Runs one program and reports its wall time, CPU time and peak memory.
//
//   kcfg_bench_spawn RESULT_FD PROGRAM [ARGUMENT...]
//
// The benchmark driver starts programs through this small process rather
// than itself: a child's peak resident memory counts the memory of the
// process it was forked from (the kernel takes the old image's high-water
// mark at exec), so the driver's own few MiB would show in every figure.
// Forked from here, the program starts from a process of a few hundred KiB.
// The standard descriptors are passed on as they are.
//
// Writes "wall_us cpu_us peak_rss_kib exit_status" to RESULT_FD.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

long long now_us() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

long long us(const struct timeval& tv) { return static_cast<long long>(tv.tv_sec) * 1000000 + tv.tv_usec; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    int result_fd = std::atoi(argv[1]);
    long long start = now_us();
    pid_t pid = fork();
    if (pid == 0) {
        close(result_fd);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    if (pid < 0) return 1;
    int status = 0;
    struct rusage usage;
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return 1;
    }
    long long wall = now_us() - start;
    char line[128];
    int n = std::snprintf(line, sizeof line, "%lld %lld %ld %d\n", wall, us(usage.ru_utime) + us(usage.ru_stime),
                          usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return write(result_fd, line, static_cast<size_t>(n)) == n ? 0 : 1;
}
