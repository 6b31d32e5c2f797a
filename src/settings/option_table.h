// The option letters and the form items they feed, as one table in the
// order in which the writer puts the letters on the line.  Reading, the
// copy into the form and writing are all driven by it; a letter whose
// reading or writing depends on the next byte or on another letter has its
// rules in code next to the table (option_table.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "items/items.h"
#include "items/settings.h"
#include "settings/option_state.h"

// How reading a letter changes its field.
enum LetterRule : uint8_t {
    LETTER_SWITCH,   // switches its item between its two choices (FORM_SWITCH)
    LETTER_TOGGLE,   // switches the field between `off` and `on`
    LETTER_COUNTED,  // steps the field by one, from `last` back to 0
    LETTER_CODE,     // rules of its own (read_code_letter)
};

// How the field reaches its item, and how the item is written back.
enum ItemRule : uint8_t {
    SHOW_SWITCH,  // a choice of two: `by_default` unless the letter came an
                  // odd number of times; the letter is written once when the
                  // choice is not the default
    SHOW_COUNT,   // the choice is the field; written as as many letters as
                  // step the default to it
    SHOW_CODE,    // to_form and write below
    SHOW_NONE,    // shown and written by another row's code
};

// Appends the option line's bytes; never past 255 of them.
struct LineWriter {
    char* out;
    int length;
    void put(char c) {
        if (length < 255) out[length++] = c;
    }
    void put(const char* text) {
        while (*text) put(*text++);
    }
    void repeat(char c, int count) {
        for (int i = 0; i < count; i++) put(c);
    }
    void number(long n);
};

struct OptionLetter {
    unsigned char letter;         // as written; a lower-case letter reads as its capital
    int16_t OptionState::*field;  // what the letter sets (null: the quoted text, no field)
    LetterRule rule;
    int16_t off, on;              // toggle: its two values; counted: 0 and the last value
    ItemRule show;
    ItemName item;                // the item that shows the field
    int16_t by_default;           // switch: the choice without the letter
    // SHOW_CODE: sets the item's setting (or several) from the letters' state
    void (*to_form)(const OptionState&, Settings&);
    // SHOW_CODE: writes the letters for the item's setting
    void (*write)(const Settings&, LineWriter&);
};

// The item of a row that feeds none (the quoted text, "L").
constexpr ItemName NO_ITEM = static_cast<ItemName>(-1);

extern const OptionLetter option_letters[];
extern const int OPTION_LETTER_COUNT;
// For every byte of an option line, the row that reads it (a lower-case
// letter reads as its capital), or null for a byte that no rule reads.
struct LetterDispatch {
    const OptionLetter* row[256];
};
extern const LetterDispatch letter_dispatch;
inline const OptionLetter* letter_row(unsigned char byte) { return letter_dispatch.row[byte]; }


struct ReadListener;
// Reads the code letter at line[i] (upper-cased in `letter`); returns the
// index of the next byte to scan.
// A listener hears of what the letter's bytes cannot give.
size_t read_code_letter(OptionState& letters, const unsigned char* line, size_t i, unsigned char letter,
                        ReadListener* heard = nullptr);

// "J" or "j" (raw) before the byte `next`: the B.Note pin display control.
void read_pin_display_letter(OptionState& letters, unsigned char raw, unsigned char next);

// What the option letters read give the settings: every setting of the
// option line, from the letters' state.
void letters_to_settings(const OptionState& letters, Settings& settings);
