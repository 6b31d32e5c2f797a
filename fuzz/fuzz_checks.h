// Rules every fuzz target checks after it has run the code under test.  A
// broken rule stops the process at once (__builtin_trap), so that libFuzzer
// keeps the input that broke it as a crash.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

#include "items/items.h"
#include "text/sjis.h"

namespace fuzz {

inline void require(bool ok) {
    if (!ok) __builtin_trap();
}

// What follows the "]" of each text field's display string (a unit such as
// "字", or nothing), as the form gives it.
struct FieldTails {
    char text[FORM_ITEM_COUNT][24];
};

inline FieldTails& field_tails() {
    static FieldTails tails;
    return tails;
}

// Called once, at the start.
inline void remember_field_tails() {
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        if (!is_text_field(i)) continue;
        const char* tail = FormTable[i].unit;
        require(std::strlen(tail) < sizeof field_tails().text[i]);
        std::strcpy(field_tails().text[i], tail);
    }
}

// "[", exactly `width` value bytes none of which is a control byte (a NUL
// would cut the value short on the screen and in the file, an escape would
// act on the screen when the field is drawn), "]" and the item's unit.
inline void check_field(const Settings& settings, int item) {
    char display[DISPLAY_STRING_MAX];
    require(display_string(settings, item, display) > 0);
    const int width = FormTable[item].width;
    require(display[0] == '[');
    for (int i = 1; i <= width; i++) require(!is_control_byte(static_cast<unsigned char>(display[i])));
    require(display[width + 1] == ']');
    require(std::strcmp(display + width + 2, field_tails().text[item]) == 0);
}

// A text field as the form shows it: "[", its value, "]" and its unit.
inline std::string shown_field(const Settings& settings, int item) {
    char display[DISPLAY_STRING_MAX];
    return std::string(display, static_cast<size_t>(display_string(settings, item, display)));
}

// Every choice item shows one of its own choices, and every text field keeps
// its shape.
inline void check_form(const Settings& settings) {
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        const FormItem& item = FormTable[i];
        const int choice = choice_of(settings, i);
        if (is_choice_item(i)) require(choice >= 0 && choice <= item.text_count - 2);
        if (is_text_field(i)) check_field(settings, i);
    }
}

// A text in which every lead byte is followed by a valid trail byte, so no
// character is cut in half.
inline bool whole_characters(const unsigned char* text, size_t length) {
    for (size_t i = 0; i < length; i++) {
        if (!is_lead_byte(text[i])) continue;
        if (i + 1 >= length || !is_trail_byte(text[i + 1])) return false;
        i++;
    }
    return true;
}

}  // namespace fuzz
