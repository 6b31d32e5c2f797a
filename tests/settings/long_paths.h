// Directories whose path is longer than the system takes in one piece, and
// their files, made and read one name at a time.
#pragma once
#include "settings/file_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A directory path of exactly `length` bytes below `base`, made one name at
// a time (mkdir takes no path as long as the system's limit).
inline std::string make_long_directory(const std::string& base, size_t length) {
    std::string path = base;
    int fd = open(base.c_str(), O_PATH | O_DIRECTORY);
    while (fd >= 0 && path.size() < length) {
        size_t left = length - path.size() - 1;  // after the "/"
        // Never leave a last piece too short to be a name of its own.
        size_t take = left > 200 ? (left - 200 < 20 ? left - 20 : 200) : left;
        std::string name(take, 'd');
        mkdirat(fd, name.c_str(), 0755);
        int next = openat(fd, name.c_str(), O_PATH | O_DIRECTORY);
        close(fd);
        fd = next;
        path += "/" + name;
    }
    if (fd >= 0) close(fd);
    return fd >= 0 ? path : "";
}

// Writes a file in a directory whose path may be too long to open in one go.
inline void write_at(const std::string& directory, const std::string& name, const std::string& bytes) {
    int dir_fd = open_directory(directory.c_str());
    ASSERT_GE(dir_fd, 0) << directory.size();
    int fd = openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    close(dir_fd);
}

inline std::string read_at(const std::string& directory, const std::string& name) {
    int dir_fd = open_directory(directory.c_str());
    int fd = dir_fd >= 0 ? openat(dir_fd, name.c_str(), O_RDONLY) : -1;
    std::string bytes;
    char buffer[8192];
    ssize_t n;
    while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    if (fd >= 0) close(fd);
    if (dir_fd >= 0) close(dir_fd);
    return bytes;
}
