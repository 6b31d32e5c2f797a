// The file system under the settings file: reading it in pieces and
// replacing it safely.  The system calls go through a table that tests can
// replace to make a disk fill up or a rename fail.
#pragma once
#include <cstddef>
#include <sys/types.h>

struct FileOps {
    int (*open_temporary)(char* path_template);  // mkstemp
    ssize_t (*write)(int fd, const void* data, size_t count);
    int (*sync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The operations in use; restore_file_ops() puts the real ones back.
extern const FileOps* file_ops;
void restore_file_ops();

// Opens a regular file for reading; -1 when it is missing or not a regular
// file (a FIFO would otherwise block the program).
int open_for_reading(const char* path);

// Replaces the file at `path` with `data`: written to a temporary file in the
// same directory, flushed to disk and renamed over the old one, so that a
// failure at any point leaves the old file byte for byte as it was.  A
// symbolic link is kept and the file it points to replaced; the old file's
// permission bits are kept.  Returns REPLACE_OK, or the step that failed
// with errno set.
enum ReplaceResult {
    REPLACE_OK = 0,
    REPLACE_CANNOT_CREATE,  // the temporary file could not be made
    REPLACE_WRITE_FAILED,   // writing or flushing it failed
    REPLACE_RENAME_FAILED,  // it could not replace the file
    REPLACE_NOT_REGULAR,    // the path names a directory, a device ...
};
ReplaceResult replace_file(const char* path, const char* data, size_t count);
