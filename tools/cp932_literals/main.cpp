// cp932_literals SOURCE COPY: writes the copy of SOURCE that the build
// compiles, its literals turned into CP932 escapes (literals.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cp932_literals/literals.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cp932_literals SOURCE COPY\n");
        return 2;
    }
    const std::string source_path = argv[1];
    const std::string copy_path = argv[2];
    std::ifstream source(source_path, std::ios::binary);
    std::ostringstream text;
    text << source.rdbuf();
    if (!source) {
        std::fprintf(stderr, "%s: cannot read: %s\n", source_path.c_str(), std::strerror(errno));
        return 1;
    }
    std::string copy;
    std::string error;
    if (!cp932_literals(text.str(), source_path, copy, error)) {
        std::fprintf(stderr, "%s:%s\n", source_path.c_str(), error.c_str());
        return 1;
    }
    // Written beside and renamed, so that a failed run leaves no half copy
    // that the next build would take for done.
    const std::string temporary = copy_path + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << copy;
    out.close();
    if (!out || std::rename(temporary.c_str(), copy_path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot write: %s\n", copy_path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
