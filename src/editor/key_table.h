// The keys of each kind of place on the form, with what they do: the key
// readers map the console's keys (typed bytes and named keys) to what the
// editor acts on through these tables, and the help key (F1)
// shows the same tables as text, so that the help cannot drift from the keys.
#pragma once
#include <cstddef>

#include "console/console.h"
#include "form/readings.h"

// One line of the help, with its readings (form/readings.h): the names of
// the keys whose bindings (KeyBinding::line) give its line, or for a line
// about typing what is typed; then what they do.
struct HelpLine {
    uint8_t line;
    ReadText typed;  // no text: the names of the line's keys
    ReadText action;
};

// The help of one kind of place: its title, its lines, and the key tables
// whose bindings name the keys of each line, in the order the names are told.
struct HelpPage {
    ReadText title;
    const HelpLine* lines;
    int line_count;
    const KeyMap* maps[2];
    int map_count;
};

// Calls `each` with the name of every key bound to help line `line`, in the
// order of the page's tables.
template <class Each>
void for_each_key_name(const HelpPage& page, int line, Each each) {
    for (int m = 0; m < page.map_count; m++)
        for (int k = 0; k < page.maps[m]->count; k++) {
            const KeyBinding& key = page.maps[m]->keys[k];
            if (key.line == line && key.name) each(key.name);
        }
}

// Reading keys: a choice item (and the last row and the questions on row 24,
// which are choices too), a text field.
extern const KeyMap choice_key_map;
extern const KeyMap text_key_map;
// In a number field the letters of the choice keys move as well, after the
// text field's keys.
extern const KeyMap number_letter_map;

// The lines of the questions on row 24, in the order of the answers.
constexpr int ANSWER_SAVE_LINE = 0;   // Y, Enter
constexpr int ANSWER_BACK_LINE = 1;   // N, Escape
constexpr int ANSWER_LEAVE_LINE = 2;  // Q, Ctrl+C
extern const KeyMap answer_key_map;
// The line of an answer key, -1 for a key that answers nothing.
int answer_line(KeyCode key);

extern const HelpPage choice_help;
extern const HelpPage text_help;
extern const HelpPage number_help;
extern const HelpPage last_row_help;
extern const HelpPage prompt_help;
extern const HelpPage overwrite_help;
extern const HelpPage failure_help;
extern const HelpPage moved_help;

// Every help page, for the readings of their texts.
constexpr int HELP_PAGE_COUNT = 8;
extern const HelpPage* const help_pages[HELP_PAGE_COUNT];
// The help's last line, how it closes.
extern const ReadText help_closing_line;
// The reading of a key's name as the help tells it (KeyBinding::name), and
// of any other text of the help (a title, what is typed, what keys do),
// found by its bytes; NO_READING for a text the help does not have.
TextReading key_name_reading(const char* name);
TextReading help_text_reading(const char* text);

// The longest help text, its lines ending in "\n".
constexpr size_t HELP_TEXT_SIZE = 1024;
// The help as the terminal shows it: the title, a line for each of the
// page's lines (the names padded to the column of what they do), last how
// the help closes.  `out` holds HELP_TEXT_SIZE bytes.
void compose_help(const HelpPage& page, char* out);
