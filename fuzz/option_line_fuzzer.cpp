// One option line, read and written back: the form it gives is one the
// editor can show, the line written from that form reads back to the same
// form (but for what the letters cannot say), and writing again gives the
// same line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_checks.h"
#include "settings/bytes.h"
#include "settings/option_reader.h"
#include "settings/option_table.h"
#include "settings/option_writer.h"
#include "settings/options.h"
#include "items/settings.h"
#include "support/settings_reading.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;
// The option letters read, as the file reader keeps them.
static OptionState letters_read = default_option_state;

namespace {

using fuzz::require;

constexpr int LINE_SIZE = 256;

struct FormValues {
    int16_t selection[FORM_ITEM_COUNT];
    char page_size[5];
    char beep_column[3];
    char quoted_text[sizeof form_settings.quoted_text];
};

FormValues current_values() {
    FormValues v{};
    for (int i = 0; i < FORM_ITEM_COUNT; i++) v.selection[i] = static_cast<int16_t>(choice_of(form_settings, i));
    std::memcpy(v.page_size, item_field(form_settings, ITEM_NEW_FILE_SIZE), 4);
    std::memcpy(v.beep_column, item_field(form_settings, ITEM_CURSOR_BEEP_COLUMN), 2);
    std::strcpy(v.quoted_text, form_settings.quoted_text);
    return v;
}

// What the letters cannot say, as the form will show it after reading the
// line back: a B.Note model without B.Note control reads back as direct
// display on; Canon and "none" have a control of their own; without a speech
// device no speed is written; and only a beep column from 1 up is written.
void expect_what_letters_say(FormValues& v) {
    int16_t* s = v.selection;
    int16_t& direct = s[ITEM_PIN_DIRECT_DISPLAY];
    if (s[ITEM_PIN_DISPLAY] <= 3 && direct == 2) direct = 0;
    if (s[ITEM_PIN_DISPLAY] == 4) direct = 1;
    if (s[ITEM_PIN_DISPLAY] == 5) direct = 2;
    if (s[ITEM_SPEECH_DEVICE] == 0) s[ITEM_SPEECH_SPEED] = 2;
    if (read_decimal(v.beep_column) < 1) std::memcpy(v.beep_column, " 0", 2);
    // The quoted text is written without its trailing blanks.
    trim_trailing_spaces(v.quoted_text);
}

bool same_values(const FormValues& a, const FormValues& b) {
    return std::memcmp(a.selection, b.selection, sizeof a.selection) == 0 &&
           std::strcmp(a.page_size, b.page_size) == 0 && std::strcmp(a.beep_column, b.beep_column) == 0 &&
           std::strcmp(a.quoted_text, b.quoted_text) == 0;
}

// "/", the letters and one line end, within the buffer.
void check_line(const char* line, int length) {
    require(length >= 2 && length < LINE_SIZE - 1);
    require(static_cast<int>(std::strlen(line)) == length);
    require(line[0] == '/' && line[length - 1] == '\n');
    require(std::memchr(line, '\n', static_cast<size_t>(length - 1)) == nullptr);
}

void read_line(const char* line) {
    letters_read = default_option_state;
    apply_option_line(letters_read, line);
    letters_to_settings(letters_read, form_settings);
    fuzz::check_form(form_settings);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    form_settings = default_settings();
    letters_read = default_option_state;
    fuzz::remember_field_tails();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The line as the settings reader hands it over: cut at its first NUL,
    // CR, LF or 0x1A byte and after 256 bytes.
    std::vector<char> input(data, data + size);
    input.push_back('\0');
    clean_line(input.data(), 256);
    form_settings = default_settings();
    letters_read = default_option_state;
    read_line(input.data());

    char line[LINE_SIZE];
    const int length = build_option_line(form_settings, line);
    check_line(line, length);
    FormValues expected = current_values();
    expect_what_letters_say(expected);

    read_line(line);
    require(same_values(current_values(), expected));

    char again[LINE_SIZE];
    const int again_length = build_option_line(form_settings, again);
    require(again_length == length && std::strcmp(again, line) == 0);
    return 0;
}
