// Shortcuts of the tests to a settings file and its lines, which the program
// reaches by steps of its own.
#pragma once
#include <cstddef>

#include "items/settings.h"
#include "settings/settings_file.h"

// Cuts the line in place before its first NUL, LF, CR or 0x1A byte, and after
// at most `limit` bytes; returns the new length.
size_t clean_line(char* line, size_t limit);
// set_settings_path (this system's rule) and, when found, the read.
PathResult read_settings_file(SettingsFile& file, Settings& settings, const char* path_argument);
