// The least a program can do to put kcfg's screen on a terminal: write the
// bytes kcfg wrote, captured in a file, with one write, and end.
#include <fcntl.h>
#include <unistd.h>

namespace {
char bytes[1 << 20];
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    ssize_t n = read(fd, bytes, sizeof bytes);
    close(fd);
    if (n < 0) return 1;
    return write(1, bytes, static_cast<size_t>(n)) == n ? 0 : 1;
}
