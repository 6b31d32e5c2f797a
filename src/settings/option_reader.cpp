// Reading option lines: one byte after the other, each letter as the table
// of letters says (a letter that takes the bytes after it moves the reading
// past them).  The settings file reader hands over at most 256 bytes of a
// line, so a file with megabytes of text in section 0 is still read in time
// linear in its size, by this plain loop.
#include "settings/option_reader.h"

#include "settings/bytes.h"
#include "settings/option_table.h"

namespace {

void toggle(int16_t& field, const OptionLetter& row) { field = field == row.off ? row.on : row.off; }

// Counted letters step a value and wrap past their last value.
void step(int16_t& field, const OptionLetter& row) {
    field = static_cast<int16_t>(field >= row.on ? 0 : field + 1);
}

}  // namespace

void apply_option_line(OptionState& letters, const char* text, ReadListener* heard) {
    const unsigned char* line = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (unsigned char byte = line[i]) {
        const OptionLetter* row = letter_row(byte);
        if (row == nullptr) {
            i++;  // digits, blanks and everything else are passed over
        } else if (row->rule == LETTER_SWITCH) {
            letters.switched[row->item] ^= 1;
            i++;
        } else if (row->rule == LETTER_TOGGLE) {
            toggle(letters.*row->field, *row);
            i++;
        } else if (row->rule == LETTER_COUNTED) {
            step(letters.*row->field, *row);
            i++;
        } else {
            i = read_code_letter(letters, line, i, ascii_upper(byte), heard);
        }
    }
}
