/*
 * Sorts the notes of a read into ignored and changed lines and gives each its wording for a
 * report. The sorting goes by the order of ReadNote, the wording by a case for each note, and the
 * first word of each text agrees with the sorting.
 */
#include "settings/read_report.h"

// Relies on the notes for ignored lines standing first in ReadNote, with READ_VALUE_OUT_OF_RANGE
// (10) the last of them; READ_TEXT_CUT (11) gives false. A new note for an ignored line has to go
// before that bound.
bool read_note_ignores_line(ReadNote note) { return note <= READ_VALUE_OUT_OF_RANGE; }

const char* read_note_text(ReadNote note) {
    switch (note) {
    case READ_BEFORE_FIRST_SECTION: return "ignored: before the first section marker";
    case READ_UNKNOWN_SECTION: return "ignored: no such section (0 to 5); its lines are ignored too";
    case READ_IN_UNKNOWN_SECTION: return "ignored: in a section that is not read";
    case READ_NOT_FOR_SECTION: return "ignored: not a line of its section";
    case READ_BLANKS_ONLY: return "ignored: blanks only";
    case READ_NO_SUCH_COLOR_AREA: return "ignored: no such colour area (0 to 7)";
    case READ_NO_SUCH_PRINT_OPTION: return "ignored: no such print option (0 to 8)";
    case READ_NO_SUCH_FUNCTION_KEY: return "ignored: no such function key (F4 and F5)";
    case READ_NO_SUCH_HELP_FILE: return "ignored: no such help file (0 to 3)";
    case READ_NO_VALUE: return "ignored: no value";
    case READ_VALUE_OUT_OF_RANGE: return "ignored: value out of range";
    case READ_TEXT_CUT: return "changed: the text is longer than its field and is cut";
    case READ_NAME_ENDS_AT_BLANK: return "changed: the name ends at a blank; the rest is dropped";
    case READ_CONTROL_BYTE: return "changed: a control character is read as a blank";
    case READ_LINE_ENDS_EARLY: return "changed: a CR, NUL or end-of-file byte ends the line; the rest is dropped";
    case READ_LONG_LINE: return "changed: only the first 256 bytes of the line are read";
    // The limits in these texts are written out by hand: 1013 is the reader's PIECE_MAX and 256
    // its PIECE_LINE_LIMIT, so a changed limit needs its text changed too.
    case READ_LINE_SPLIT: return "changed: the bytes after the 1013th are read as a line of their own";
    case READ_QUOTED_TEXT_CUT: return "changed: the quoted text is cut at 64 bytes; the rest is read as option letters";
    case READ_PAGE_SIZE_REFUSED:
        return "changed: the new file size after N is out of range (columns 10 to 65, lines 5 to 99) and not taken";
    case READ_OPTION_VALUE_OUT_OF_RANGE:
        return "changed: the number after an option letter is out of range and not taken";
    case READ_DRIVE_OUT_OF_RANGE: return "changed: a data drive after P reads as none (0)";
    case READ_LEADING_TAB: return "changed: the tab before the tab positions is dropped";
    case READ_LETTER_WITHOUT_VALUE: return "changed: the N at the end of the option line gives no size and is dropped";
    case READ_DOT_WITHOUT_DIGITS: return "changed: a '.' without digits sets the beep column to 0";
    }
    // Reached only by a value that has no case above; the caller still gets a string it can print,
    // not null.
    return "";
}
