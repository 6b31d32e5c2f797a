// --load: another machine's settings, as kcfg --list printed them, applied
// to this machine's file.  The listing is read whole before the settings
// file is locked (a listing that comes slowly down a pipe holds up no other
// writer), and applied after the file has been read under the lock.
#pragma once
#include <string>
#include <vector>

#include "items/settings.h"

// One line of the listing: the setting, the line, and the value in CP932.
struct LoadedValue {
    int index;  // into setting_names
    long line;
    std::string cp932;
};

// The values of the listing file at `path` ("-": standard input), read up
// to LISTING_BYTES_MAX bytes or a line longer than LISTING_LINE_MAX.  False,
// after a line on standard error for each of the first 20 refused lines
// (FILE:LINE: why), then how many more there are and what stopped the
// reading, or for a file that cannot be read.
bool read_listing_file(const char* path, std::vector<LoadedValue>& values);

// How a line about a value of the listing at `path` begins:
// "FILE:LINE: NAME".
std::string loaded_value_shown(const char* path, const LoadedValue& value);

// Applies the values to the settings, with the rules of a settings file
// rather than the form's: every value that a file can give and that reads
// back from the saved file is taken.  False, after a line on standard error
// for each value refused; the settings are then not to be saved.
bool apply_listing(const char* path, const std::vector<LoadedValue>& values, Settings& settings);
