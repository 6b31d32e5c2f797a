// Writing the option line from the settings: a letter only where a setting differs
// from what the defaults give, in the order of the table of letters, which
// lets every letter that depends on an earlier one read back the same way.
#include "settings/option_writer.h"

#include "items/items.h"
#include "settings/option_table.h"

namespace {

// The letters of a row the table describes in full.
void write_simple_letter(const Settings& settings, const OptionLetter& row, LineWriter& w) {
    if (row.show != SHOW_SWITCH && row.show != SHOW_COUNT) return;
    int selection = choice_of(settings, row.item);
    if (row.show == SHOW_SWITCH) {
        if (selection != row.by_default) w.put(static_cast<char>(row.letter));
        return;
    }
    // As many steps as take the default to the choice, around the count.
    int16_t by_default = default_option_state.*row.field;
    int values = row.on + 1;
    w.repeat(static_cast<char>(row.letter), ((selection - by_default) % values + values) % values);
}

}  // namespace

int build_option_line(const Settings& settings, char* out) {
    LineWriter w{out, 0};
    w.put('/');
    for (int i = 0; i < OPTION_LETTER_COUNT; i++) {
        const OptionLetter& row = option_letters[i];
        if (row.show == SHOW_CODE) row.write(settings, w);
        else write_simple_letter(settings, row, w);
    }
    w.put('\n');
    out[w.length] = '\0';
    return w.length;
}
