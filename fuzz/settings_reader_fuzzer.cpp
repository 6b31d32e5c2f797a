// The settings file reader fed whole files: whatever the bytes, the form it
// leaves is one the editor can show, and the file written from it is a fixed
// point (reading it and writing again gives the same bytes).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_checks.h"
#include "settings/bytes.h"
#include "settings/options.h"
#include "settings/settings_file.h"

namespace {

using fuzz::require;

void read_into_form(const char* bytes, size_t count) {
    init_form();
    load_defaults();
    read_settings_text(bytes, count);
    state_to_form();
}

// The numbers state_to_form writes into text fields arrive whole: none is cut
// to fit its field.
void check_numbers_kept() {
    const OptionState& s = option_state;
    require(field_number(ITEM_NEW_FILE_SIZE) == s.new_file_columns * 100 + s.new_file_lines);
    require(field_number(ITEM_CURSOR_BEEP_COLUMN) == s.cursor_beep_column);
    for (int i = 0; i < PRINT_OPTION_COUNT; i++)
        if (is_text_field(print_option_table[i].item)) require(field_number(print_option_table[i].item) == print_options[i]);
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
    init_form();
    fuzz::remember_field_tails();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    read_into_form(reinterpret_cast<const char*>(data), size);
    fuzz::check_form();
    check_numbers_kept();

    static char first[SETTINGS_TEXT_MAX];
    const size_t first_length = format_settings_file(first);
    check_written_text(first, first_length);

    read_into_form(first, first_length);
    fuzz::check_form();
    static char second[SETTINGS_TEXT_MAX];
    const size_t second_length = format_settings_file(second);
    require(second_length == first_length && std::memcmp(first, second, first_length) == 0);
    return 0;
}
