/*
 * Gives the process a fixed start: gaps among descriptors 0 to 2 are filled and reported, and
 * SIGXFSZ is ignored, which is independent of that.
 */
#include "console/process_start.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

StandardDescriptors open_standard_descriptors() {
    StandardDescriptors found;
    for (int fd = 0; fd <= 2; fd++) {
        // F_GETFD only reads flags, so EBADF means the number is free.
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        found.closed[fd] = true;
        // The lowest free number is this one: the ones below are open.
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd < 0) {
            found.opened = false;
            return found;
        }
        if (null_fd != fd) {
            dup2(null_fd, fd);
            close(null_fd);
        }
    }
    return found;
}

void ignore_file_size_signal() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}
