// The option letters' state as no letter has changed it, and the page size
// rule.
#include "settings/option_state.h"

#include "text/decimal.h"

namespace {

// Each field by its name, so that a field added, moved or removed cannot
// shift the others' values.  Every one not named is 0 (no letter switched,
// no quoted text).
constexpr OptionState no_letters_given() {
    OptionState s{};
    s.display_format_count = 0;
    s.key_input_method = 0;
    s.follow_level = 2;
    s.six_dot_layout = 0;
    s.braille_raised = 1;
    s.new_file_columns = 32;
    s.new_file_lines = 22;
    s.cursor_beep_column = 0;
    s.speech_device = 0;
    s.speech_speed = 2;
    s.reading_mode = 2;
    s.canon_display = 0;
    s.pin_display_control = 0;
    s.direct_display = 0;
    s.pin_display_model = 5;
    s.baud_rate_choice = 3;
    s.data_drive = -1;
    s.check_u_sound = 0;
    s.check_long_vowel = 0;
    s.search_dictionary = 2;
    return s;
}

}  // namespace

const OptionState default_option_state = no_letters_given();

namespace {

// The page size rule: CCLL, 10 to 65 columns of 5 to 99 lines.
bool page_size_fits(long n) {
    return n >= PAGE_SIZE_LOWEST && n <= PAGE_SIZE_HIGHEST && n / 100 <= PAGE_COLUMNS_HIGHEST &&
           n % 100 >= PAGE_LINES_LOWEST;
}

}  // namespace

bool page_size_valid(const char* text) { return page_size_fits(read_decimal(text)); }

bool check_page_size(OptionState& letters, const char* text) {
    long n = read_decimal(text);
    if (!page_size_fits(n)) return false;
    letters.new_file_columns = static_cast<int16_t>(n / 100);
    letters.new_file_lines = static_cast<int16_t>(n % 100);
    return true;
}
