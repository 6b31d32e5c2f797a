// KUMO.DEF read from the located file and saved there: the bytes kept for
// the save's check, the lock, and what a failed save tells.
#include "settings/settings_file.h"

#include "items/items.h"
#include "items/setting_names.h"
#include "settings/bytes.h"
#include "settings/file_io.h"
#include "settings/read_report.h"
#include "settings/sections.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

SettingsFile::~SettingsFile() {
    if (location.dir_fd >= 0) close(location.dir_fd);
}

namespace {

// What a save comes to, by the step of replacing the file that failed.
SaveResult save_result(ReplaceResult r) {
    switch (r) {
    case REPLACE_OK: return SAVE_OK;
    case REPLACE_CANNOT_CREATE: return SAVE_CANNOT_CREATE;
    case REPLACE_WRITE_FAILED: return SAVE_WRITE_FAILED;
    case REPLACE_RENAME_FAILED: return SAVE_RENAME_FAILED;
    case REPLACE_NOT_REGULAR: return SAVE_NOT_REGULAR;
    case REPLACE_CHANGED_ON_DISK: return SAVE_CHANGED_ON_DISK;
    case REPLACE_UNSAFE_LINK: return SAVE_UNSAFE_LINK;
    case REPLACE_READ_ONLY: return SAVE_READ_ONLY;
    case REPLACE_LOCK_TIMED_OUT: return SAVE_LOCK_TIMED_OUT;
    case REPLACE_DAMAGED: return SAVE_DAMAGED;
    }
    return SAVE_CANNOT_CREATE;
}
}  // namespace

namespace {

void keep_bytes(SettingsFile& f, const char* bytes, size_t count, size_t& kept) {
    if (kept < KEPT_BYTES_MAX) std::memcpy(f.kept_bytes + kept, bytes, std::min(count, KEPT_BYTES_MAX - kept));
    kept += count;
}

}  // namespace

bool read_located_settings_file(SettingsFile& f, Settings& settings, ReadListener* heard) {
    f.location.read_state = FileState{};
    f.location.seen = false;
    f.read_failure = READ_OPENED;
    f.file_was_read = false;
    f.read_length = 0;
    if (f.location.dir_fd < 0) return true;
    int fd = -1;
    // Under the lock of a --set, the file that the lock found.
    ReadOpening opening =
        open_for_reading(f.location.dir_fd, f.location.file_name, &f.location.read_state, &fd, &f.lock);
    if (opening == READ_NO_FILE) return true;
    if (opening != READ_OPENED) {
        f.read_failure = opening;
        f.read_errno = errno;
        return false;
    }
    f.file_was_read = true;
    PieceReader reader;
    reader.start(settings, heard);
    size_t size = 0;
    bool whole = false;
    for (;;) {
        ssize_t n = read(fd, reader.room(), PieceReader::CHUNK);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {  // an I/O error: the form holds only a part of the file
            f.read_failure = READ_REFUSED;
            f.read_errno = errno;
            break;
        }
        if (n == 0) {
            whole = true;
            break;
        }
        keep_bytes(f, reader.room(), static_cast<size_t>(n), size);
        reader.take(static_cast<size_t>(n));
    }
    reader.finish();
    close(fd);
    f.read_length = size;
    // The save's check compares with these bytes; a file read only in part,
    // or too large to keep, by its size and times.
    if (whole && size <= KEPT_BYTES_MAX) {
        f.location.read_state.bytes = f.kept_bytes;
        f.location.read_state.size = static_cast<off_t>(size);
    }
    return whole;
}

const char* read_error_text(const SettingsFile& f) {
    return f.read_failure == READ_NOT_REGULAR ? gettext("not a regular file") : std::strerror(f.read_errno);
}

const char* settings_file_as_read(const SettingsFile& f, size_t* kept, size_t* length) {
    *kept = std::min(f.read_length, KEPT_BYTES_MAX);
    *length = f.read_length;
    return f.file_was_read ? f.kept_bytes : nullptr;
}

namespace {

void note_lock(SettingsFile& f, const FileLock& lock) { f.lock_errno = lock.unavailable(); }

// Saves over the file as it was read (`expected` the read state), or as a
// save last found it changed (the seen state).
SaveResult save_settings(SettingsFile& f, const Settings& settings, const FileState* expected) {
    build_settings_path(f);
    char text[SETTINGS_TEXT_MAX];
    size_t length = format_settings_file(settings, text, &f.write_fault);
    SaveResult result = SAVE_CANNOT_CREATE;
    if (f.write_fault.item >= 0) {
        result = SAVE_INTERNAL_ERROR;  // before anything is opened
    } else if (f.location.dir_fd < 0) {
        errno = f.location.too_long ? ENAMETOOLONG : f.path_errno != 0 ? f.path_errno : ENOENT;
    } else {
        ReplaceReport report;
        // A lock of the save's own lasts for the check and the write only.
        FileLock own;
        FileLock& lock = f.lock.taken() ? f.lock : own;
        result = save_result(
            replace_file(f.location.dir_fd, f.location.file_name, text, length, expected, report, lock, *f.file_ops));
        if (result != SAVE_LOCK_TIMED_OUT) note_lock(f, lock);
        f.damaged_from = report.damaged_from;
        if (result == SAVE_CHANGED_ON_DISK) f.location.seen_state = report.state;
        f.location.seen = result == SAVE_CHANGED_ON_DISK || (f.location.seen && result != SAVE_OK);
        // The next check is against what is on disk now: the save's own
        // bytes, or what a failed rewrite in place left (known by its size
        // and times).
        if (result != SAVE_OK && result != SAVE_CHANGED_ON_DISK && report.has_state) {
            f.location.read_state = report.state;
            f.location.seen = false;
        }
        if (result == SAVE_OK) {
            f.location.read_state = report.state;
            std::memcpy(f.kept_bytes, text, length);
            f.location.read_state.bytes = f.kept_bytes;
            f.location.read_state.size = static_cast<off_t>(length);
        }
    }
    f.saved_errno = errno;
    f.last_result = result;
    return f.last_result;
}

}  // namespace

SaveResult write_settings_file(SettingsFile& f, const Settings& settings) {
    return save_settings(f, settings, &f.location.read_state);
}

SaveResult overwrite_settings_file(SettingsFile& f, const Settings& settings) {
    return save_settings(f, settings, f.location.seen ? &f.location.seen_state : nullptr);
}

SaveResult lock_settings_file(SettingsFile& f) {
    if (f.location.dir_fd < 0) return SAVE_OK;  // nothing to lock: the save fails on its own
    if (f.lock.take(f.location.dir_fd, f.location.file_name, *f.file_ops) == LOCK_TIMED_OUT) {
        f.last_result = SAVE_LOCK_TIMED_OUT;
        return SAVE_LOCK_TIMED_OUT;
    }
    note_lock(f, f.lock);
    return SAVE_OK;
}

void unlock_settings_file(SettingsFile& f) { f.lock.release(); }

bool settings_file_is_read_only(const SettingsFile& f) {
    return f.location.dir_fd >= 0 && file_is_read_only(f.location.dir_fd, f.location.file_name);
}

const char* lock_note_text(const SettingsFile& f) {
    if (f.lock_errno == 0) return nullptr;
    std::snprintf(f.lock_note, sizeof f.lock_note, gettext("the file system takes no lock (%s)"),
                  std::strerror(f.lock_errno));
    return f.lock_note;
}

bool file_read_without_its_lock(const SettingsFile& f) {
    return f.file_was_read && f.lock.taken() && !f.lock.holds_file();
}

bool save_found_file_created(const SettingsFile& f) {
    return f.last_result == SAVE_CHANGED_ON_DISK && f.saved_errno == EEXIST;
}

const char* save_error_text(const SettingsFile& f) {
    switch (f.last_result) {
    // Translated, as the system's own reasons (strerror) are; the fault of
    // kcfg's own below is told as the manual gives it.
    case SAVE_NOT_REGULAR: return gettext("not a regular file");
    case SAVE_CHANGED_ON_DISK: return gettext("changed by another program since it was read");
    case SAVE_UNSAFE_LINK: return gettext("another user's link, not followed");
    case SAVE_READ_ONLY: return gettext("the file is read-only");
    case SAVE_LOCK_TIMED_OUT: return gettext("another program has held its lock for 10 seconds; nothing written");
    case SAVE_INTERNAL_ERROR:
        std::snprintf(f.fault_text, sizeof f.fault_text, "internal error: %s holds %d", item_setting_name(f.write_fault.item),
                      f.write_fault.value);
        return f.fault_text;
    default: return std::strerror(f.saved_errno);
    }
}
