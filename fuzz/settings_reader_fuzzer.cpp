// The settings file reader fed whole files: whatever the bytes, the form it
// leaves is one the editor can show, and the file written from it is a fixed
// point (reading it and writing again gives the same bytes).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_checks.h"
#include "settings/bytes.h"
#include "settings/option_state.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "items/settings.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;

namespace {

using fuzz::require;

void read_into_form(const char* bytes, size_t count) {
    form_settings = default_settings();
    read_settings_text(form_settings, bytes, count);
}

// The numbers the reader writes into text fields arrive whole: none is cut
// to fit its field.
void check_numbers_kept() {
    char page_size[8] = {};
    std::memcpy(page_size, item_field(form_settings, ITEM_NEW_FILE_SIZE), 4);
    require(page_size_valid(page_size));
    const long beep_column = field_number(form_settings, ITEM_CURSOR_BEEP_COLUMN);
    require(beep_column >= -9 && beep_column <= 99);
    // A print option's number is one its line may give, all of it.
    for (const PrintOption& option : print_option_table) {
        if (!is_text_field(option.item)) continue;
        const long n = field_number(form_settings, option.item);
        require(n >= option.lowest && n <= option.highest);
    }
}

// CR LF line ends throughout, ending with one, and nothing cut off at the
// size of the output buffer.
void check_written_text(const char* text, size_t length) {
    require(length >= 2 && length < SETTINGS_TEXT_MAX - 1);
    require(text[length] == '\0' && std::strlen(text) == length);
    require(text[length - 2] == '\r' && text[length - 1] == '\n');
    for (size_t i = 0; i < length; i++) {
        if (text[i] == '\n') require(i > 0 && text[i - 1] == '\r');
        if (text[i] == '\r') require(text[i + 1] == '\n');
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    form_settings = default_settings();
    fuzz::remember_field_tails();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    read_into_form(reinterpret_cast<const char*>(data), size);
    fuzz::check_form(form_settings);
    check_numbers_kept();

    static char first[SETTINGS_TEXT_MAX];
    const size_t first_length = format_settings_file(form_settings, first);
    check_written_text(first, first_length);

    read_into_form(first, first_length);
    fuzz::check_form(form_settings);
    static char second[SETTINGS_TEXT_MAX];
    const size_t second_length = format_settings_file(form_settings, second);
    require(second_length == first_length && std::memcmp(first, second, first_length) == 0);
    return 0;
}
