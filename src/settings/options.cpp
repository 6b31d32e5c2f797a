// The option line: one line of letters in which the braille word processor
// keeps most of its switches.  Most letters toggle a switch away from its
// default, so a line holds only what differs from the defaults.
#include "settings/options.h"

#include "form/form.h"
#include "settings/bytes.h"

#include <cstdio>
#include <cstring>

OptionState option_state;
uint8_t color_attributes[COLOR_AREA_COUNT];
int16_t print_options[PRINT_OPTION_COUNT];

namespace {

const OptionState default_state = {
    /*display_format_count*/ 0, /*dakuten_style*/ 0, /*blue_background*/ 1, /*line_numbers*/ 1,
    /*screen_text_lines*/ 22, /*page_by_data_lines*/ 0, /*position_guide*/ 0, /*cursor_blink*/ 1,
    /*key_input_method*/ 0, /*follow_level*/ 2, /*six_dot_layout*/ 0, /*braille_raised*/ 1,
    /*one_space_after_period*/ 0, /*confirm_file_on_save*/ 0, /*make_backup*/ 1, /*read_only_mode*/ 0,
    /*page_line_handling*/ 1, /*new_file_columns*/ 32, /*new_file_lines*/ 22,
    /*guide_beep*/ 0, /*click_sound*/ 0, /*cursor_beep_column*/ 0,
    /*speech_device*/ 0, /*speech_speed*/ 2, /*reading_mode*/ 2, /*read_position_on_input*/ 0,
    /*read_always*/ 0, /*pause_at_space*/ 0, /*bell_for_symbols*/ 1, /*skip_reading_on_input*/ 1,
    /*canon_display*/ 0, /*pin_display_control*/ 0, /*direct_display*/ 0, /*pin_display_model*/ 5,
    /*baud_rate_choice*/ 3, /*timeout*/ 1, /*data_drive*/ -1, /*check_u_sound*/ 0, /*check_long_vowel*/ 0,
    /*grade2_display*/ 0, /*manuscript_grid*/ 2, /*underline_display*/ 0, /*printer_braille_font*/ 1,
    /*profile*/ 0, /*search_dictionary*/ 2,
    /*quoted_text*/ "",
    /*passed_over*/ 0,
};

const uint8_t default_colors[COLOR_AREA_COUNT] = {0x02, 0x06, 0x07, 0x16, 0x07, 0x06, 0x16, 0x07};
const int16_t default_print_options[PRINT_OPTION_COUNT] = {0, 1, 0, 10, 0, 1, 0, 0, 66};

void toggle(int16_t& field) { field = static_cast<int16_t>(field == 0); }

// Counted letters step a value and wrap past their last value.
void step(int16_t& field, int16_t last) { field = static_cast<int16_t>(field >= last ? 0 : field + 1); }

bool is_digit(unsigned char b) { return b >= '0' && b <= '9'; }

unsigned char upper(unsigned char b) { return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 32) : b; }

// The quoted text after "'": up to the closing "'" or 64 bytes.  Returns the
// index at which scanning goes on.
size_t read_quoted_text(const unsigned char* line, size_t i) {
    size_t start = i + 1;
    size_t n = 0;
    while (n < 64 && line[start + n] != '\0' && line[start + n] != '\'') n++;
    std::memcpy(option_state.quoted_text, line + start, n);
    option_state.quoted_text[n] = '\0';
    size_t next = start + n;
    // The closing quote is consumed even right after 64 bytes, so that a
    // written 64-byte text reads back instead of opening a new quote.
    if (line[next] == '\'') return next + 1;
    return next;
}

void apply_j(unsigned char letter, unsigned char next) {
    OptionState& s = option_state;
    toggle(s.pin_display_control);
    s.direct_display = letter == 'j' ? 0 : 1;
    if (is_digit(next)) s.pin_display_control = 1;
    if (s.pin_display_control == 1) {
        s.pin_display_model = static_cast<int16_t>(next == '2' ? 2 : next == '4' ? 1 : next == '6' ? 3 : 0);
    }
}

void apply_q(unsigned char next, unsigned char after) {
    OptionState& s = option_state;
    s.key_input_method = static_cast<int16_t>(next == '1' ? 1 : next == '2' ? 2 : next == '3' ? 3 : 0);
    if (is_digit(next) && after >= '0' && after <= '3') s.follow_level = static_cast<int16_t>(after - '0');
}

int16_t baud_choice(unsigned char digit) {
    switch (digit) {
    case '1': return 0;
    case '2': return 1;
    case '4': return 2;
    case '9': return 3;
    case '0': return 4;
    default: return 0;
    }
}

// The letters that only toggle a switch.  They are most of the letters, so
// they are looked up in a table rather than dispatched one by one.
struct ToggleLetter {
    unsigned char letter;
    int16_t OptionState::*field;
};
const ToggleLetter toggle_letters[] = {
    {'A', &OptionState::guide_beep},          {'B', &OptionState::make_backup},
    {'C', &OptionState::click_sound},         {'E', &OptionState::grade2_display},
    {'F', &OptionState::blue_background},     {'G', &OptionState::line_numbers},
    {'I', &OptionState::read_position_on_input}, {'O', &OptionState::read_only_mode},
    {'P', &OptionState::page_line_handling},  {'S', &OptionState::one_space_after_period},
    {'W', &OptionState::profile},             {'X', &OptionState::position_guide},
    {'Z', &OptionState::read_always},         {'!', &OptionState::bell_for_symbols},
    {'#', &OptionState::confirm_file_on_save}, {'%', &OptionState::skip_reading_on_input},
    {',', &OptionState::pause_at_space},      {':', &OptionState::dakuten_style},
    {'=', &OptionState::printer_braille_font}, {'@', &OptionState::cursor_blink},
    {0xB1, &OptionState::underline_display},  // ｱ
    {0xB3, &OptionState::check_u_sound},      // ｳ
    {0xB7, &OptionState::page_by_data_lines}, // ｷ
    {0xC0, &OptionState::timeout},            // ﾀ
    {0xC1, &OptionState::check_long_vowel},   // ﾁ
};
// For every byte of an option line: the switch it toggles (a spare one for
// the bytes that are passed over, so that both take the same path), and
// whether it is a letter with rules of its own.
constexpr unsigned char special_letters[] = "DJKLNQRTVY'(.[]{_\xCA";

struct LetterTable {
    int16_t OptionState::*toggled[256];
    bool special[256];
    LetterTable() : toggled{}, special{} {
        for (auto& field : toggled) field = &OptionState::passed_over;
        for (const ToggleLetter& t : toggle_letters) toggled[t.letter] = t.field;
        for (const unsigned char* p = special_letters; *p; p++) special[*p] = true;
        // Lower-case letters act as their capitals.
        for (int c = 'a'; c <= 'z'; c++) {
            toggled[c] = toggled[c - 32];
            special[c] = special[c - 32];
        }
    }
};
const LetterTable letters;

// Handles the letter at line[i]; returns the index of the next byte to scan.
size_t apply_letter(const unsigned char* line, size_t i) {
    OptionState& s = option_state;
    const unsigned char raw = line[i];
    const unsigned char next = line[i + 1];
    switch (upper(raw)) {
    case 'D': step(s.display_format_count, 7); break;
    case 'J': apply_j(raw, next); break;
    case 'K': step(s.six_dot_layout, 5); break;
    case 'L': return next != '\0' ? i + 2 : i + 1;
    case 'N':
        if (next == '\0') return i + 1;
        check_page_size(reinterpret_cast<const char*>(line + i + 1));
        return i + 2;
    case 'Q': apply_q(next, next != '\0' ? line[i + 2] : '\0'); break;
    case 'R':
        toggle(s.braille_raised);
        if (s.braille_raised == 0) s.six_dot_layout = 1;
        break;
    case 'T': s.screen_text_lines = s.screen_text_lines == 22 ? 17 : 22; break;
    case 'V':
        step(s.speech_device, 7);
        if (next >= '1' && next <= '5') {
            s.speech_speed = static_cast<int16_t>(next - '1');
            return i + 2;
        }
        break;
    case 'Y': step(s.reading_mode, 2); break;
    case '\'': return read_quoted_text(line, i);
    case '(':
        if (is_digit(next)) {
            s.baud_rate_choice = baud_choice(next);
            return i + 2;
        }
        s.baud_rate_choice = 0;
        break;
    case '.': {
        if (next == '\0') return i + 1;
        long n = read_decimal(reinterpret_cast<const char*>(line + i + 1));
        // Only what fits the two-character field is taken.
        if (n >= -9 && n <= 99) s.cursor_beep_column = static_cast<int16_t>(n);
        return i + 2;
    }
    case '[': {
        unsigned char drive = upper(next);
        if (drive >= 'A' && drive <= 'Z') {
            int position = drive - 'A';
            s.data_drive = static_cast<int16_t>(position <= 15 ? position : -1);
            return i + 2;
        }
        break;
    }
    // The search dictionary: "]" is what we write; "{" is read as well.
    case ']':
    case '{':
        if (next >= '0' && next <= '2') s.search_dictionary = static_cast<int16_t>(next - '0');
        break;
    case '_': s.manuscript_grid = s.manuscript_grid != 0 ? 0 : 2; break;
    case 0xCA:  // ﾊ
        toggle(s.canon_display);
        s.pin_display_control = s.canon_display;
        break;
    default: break;  // digits, blanks and everything else are passed over
    }
    return i + 1;
}

int16_t nonzero_to_zero(int16_t field) { return field != 0 ? 0 : 1; }

void put_number(int item, const char* format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    copy_into_field(item_field(item), static_cast<size_t>(FormTable[item].width), text);
}

}  // namespace

void load_defaults() {
    option_state = default_state;
    std::memcpy(color_attributes, default_colors, sizeof color_attributes);
    std::memcpy(print_options, default_print_options, sizeof print_options);
}

void apply_option_line(const char* text) {
    const unsigned char* line = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (unsigned char byte = line[i]) {
        if (letters.special[byte]) {
            i = apply_letter(line, i);
        } else {
            toggle(option_state.*letters.toggled[byte]);
            i++;
        }
    }
}

bool check_page_size(const char* text) {
    long n = read_decimal(text);
    if (n < 0 || n > 9999) return false;
    long columns = n / 100;
    long lines = n % 100;
    if (columns < 10 || columns > 65 || lines < 5) return false;
    option_state.new_file_columns = static_cast<int16_t>(columns);
    option_state.new_file_lines = static_cast<int16_t>(lines);
    return true;
}

void state_to_form() {
    const OptionState& s = option_state;
    auto select = [](int item, int value) { FormTable[item].selection = static_cast<int16_t>(value); };

    select(6, s.display_format_count > 1 ? s.display_format_count - 1 : s.display_format_count);
    select(7, s.dakuten_style);
    select(16, s.page_by_data_lines != 0 ? 1 : 0);
    select(15, s.screen_text_lines == 22 ? 0 : 1);

    // Switches shown as "on" (choice 0) when set.
    static const struct { int16_t item; int16_t OptionState::*field; } switches[] = {
        {87, &OptionState::blue_background},      {10, &OptionState::line_numbers},
        {17, &OptionState::position_guide},       {13, &OptionState::cursor_blink},
        {8, &OptionState::braille_raised},        {18, &OptionState::one_space_after_period},
        {25, &OptionState::confirm_file_on_save}, {26, &OptionState::make_backup},
        {27, &OptionState::read_only_mode},       {9, &OptionState::page_line_handling},
        {66, &OptionState::guide_beep},           {67, &OptionState::click_sound},
        {61, &OptionState::read_position_on_input}, {62, &OptionState::read_always},
        {63, &OptionState::pause_at_space},       {64, &OptionState::bell_for_symbols},
        {55, &OptionState::timeout},              {14, &OptionState::grade2_display},
        {11, &OptionState::manuscript_grid},      {12, &OptionState::underline_display},
        {65, &OptionState::skip_reading_on_input}, {50, &OptionState::printer_braille_font},
        {28, &OptionState::profile},
    };
    for (const auto& sw : switches) select(sw.item, nonzero_to_zero(s.*sw.field));

    select(3, s.key_input_method);
    select(4, s.follow_level);
    select(5, s.six_dot_layout);

    char page_size[8];
    std::snprintf(page_size, sizeof page_size, "%02d%02d", s.new_file_columns % 100, s.new_file_lines % 100);
    copy_into_field(item_field(23), 4, page_size);

    for (int k = 0; k < COLOR_AREA_COUNT; k++) {
        select(71 + 2 * k, color_attributes[k] / 16);
        select(72 + 2 * k, color_attributes[k] % 16);
    }
    put_number(68, "%2d", s.cursor_beep_column);
    select(58, s.speech_device);
    select(59, s.speech_speed);
    select(60, s.reading_mode);
    select(52, s.canon_display != 0 ? 4 : s.pin_display_model);
    select(53, s.pin_display_control == 0 ? 2 : (s.direct_display != 0 ? 0 : 1));
    select(54, s.baud_rate_choice);
    select(24, s.data_drive == -1 ? 0 : s.data_drive + 1);
    select(19, s.check_u_sound == 0 && s.check_long_vowel == 0 ? 0 : (s.check_u_sound == 1 ? 1 : 2));

    static const int16_t print_choice_items[] = {40, 41, 42, -1, 45, -1, 47, 49, -1};
    static const int16_t print_number_items[] = {-1, -1, -1, 43, -1, 48, -1, -1, 51};
    for (int i = 0; i < PRINT_OPTION_COUNT; i++) {
        if (print_choice_items[i] >= 0) select(print_choice_items[i], print_options[i]);
        else put_number(print_number_items[i], "%2d", print_options[i]);
    }
    select(29, s.search_dictionary);
}
