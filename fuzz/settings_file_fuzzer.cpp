// The settings file read from disk, where it arrives in chunks of 64 KiB, so
// that a line can begin in one chunk and end in the next: the form must be
// the same as when the same bytes are read in one piece.
//
// The file is the input behind a line of blanks that fills the first chunk up
// to a point chosen by the input's last byte, so that the chunk boundary
// falls inside the input's first kilobyte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_checks.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "items/settings.h"
#include "support/settings_reading.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;
// The settings file that the test finds, reads and writes.
static SettingsFile settings_file;

namespace {

using fuzz::require;

constexpr size_t CHUNK = 65536;  // what read_settings_file reads at a time

std::string directory;

// Every value the form holds, and the quoted text kept for the writer.
std::string form_values() {
    std::string values;
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        values += std::to_string(choice_of(form_settings, i)) + ",";
        if (is_text_field(i)) values += fuzz::shown_field(form_settings, i);
    }
    return values + form_settings.quoted_text;
}

void write_file(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    require(f != nullptr);
    require(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    require(std::fclose(f) == 0);
}

void remove_directory() {
    unlink((directory + "KUMO.DEF").c_str());
    rmdir(directory.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/kcfg-fuzz-XXXXXX";
    require(mkdtemp(name) != nullptr);
    directory = std::string(name) + "/";
    std::atexit(remove_directory);
    form_settings = default_settings();
    fuzz::remember_field_tails();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t in_first_chunk = std::min<size_t>(size, data[size - 1] * 4u);
    // A line of blanks, which no section takes, cut into pieces of 1,013
    // bytes as every long line is.
    std::string bytes(CHUNK - in_first_chunk - 1, ' ');
    bytes += '\n';
    bytes.append(reinterpret_cast<const char*>(data), size);

    form_settings = default_settings();
    read_settings_text(form_settings, bytes.data(), bytes.size());
    const std::string in_one_piece = form_values();

    write_file(directory + "KUMO.DEF", bytes);
    form_settings = default_settings();
    read_settings_file(settings_file, form_settings, directory.c_str());
    fuzz::check_form(form_settings);
    require(form_values() == in_one_piece);
    return 0;
}
