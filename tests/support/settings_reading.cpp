/*
 * Gives tests one-call forms of cleaning a line and of finding and reading a settings file.
 */
#include "support/settings_reading.h"

#include <cstring>

#include "settings/bytes.h"

size_t clean_line(char* line, size_t limit) {
    size_t n = content_length(line, strnlen(line, limit));
    // With n equal to limit this writes line[limit], so the buffer needs limit + 1 bytes.
    line[n] = '\0';
    return n;
}

PathResult read_settings_file(SettingsFile& f, Settings& settings, const char* path_argument) {
    PathResult result = set_settings_path(f, path_argument, PATH_RULE_HOST);
    if (result == PATH_FOUND) read_located_settings_file(f, settings);
    return result;
}
