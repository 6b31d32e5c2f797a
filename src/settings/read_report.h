// What reading the settings file leaves out or alters, line by line.  The
// readers stay silent, as they must for the form; whoever wants to know (the
// file check of the command line) hands the reader a listener and hears of
// every line that reading ignores or changes.
#pragma once
#include <cstddef>

enum ReadNote : int {
    // The whole line is ignored.
    READ_BEFORE_FIRST_SECTION,  // no section marker came before it
    READ_UNKNOWN_SECTION,       // a marker of a section other than 0 to 5
    READ_IN_UNKNOWN_SECTION,    // a line of such a section
    READ_NOT_FOR_SECTION,       // its first byte does not suit its section
    READ_BLANKS_ONLY,           // a line of blanks
    READ_NO_SUCH_COLOR_AREA,    // colour area other than 0 to 7
    READ_NO_SUCH_PRINT_OPTION,  // print option other than 0 to 8
    READ_NO_SUCH_FUNCTION_KEY,  // function key other than F4 and F5
    READ_NO_SUCH_HELP_FILE,     // help file other than 0 to 3
    READ_NO_VALUE,              // the line names a setting but gives no value
    READ_VALUE_OUT_OF_RANGE,    // a value the setting cannot take
    // The line is read, but not all of it.
    READ_TEXT_CUT,                   // a text longer than its field is cut
    READ_NAME_ENDS_AT_BLANK,         // a file name ends at a blank; the rest is dropped
    READ_CONTROL_BYTE,               // a control byte in a field becomes a blank
    READ_LINE_ENDS_EARLY,            // a CR, NUL or 0x1A byte ends the line before its end
    READ_LONG_LINE,                  // only the first 256 bytes of a line count
    READ_LINE_SPLIT,                 // after 1,013 bytes the rest is read as another line
    READ_QUOTED_TEXT_CUT,            // the option line's quoted text is cut at 64 bytes
    READ_PAGE_SIZE_REFUSED,          // a new file's columns and lines out of range
    READ_OPTION_VALUE_OUT_OF_RANGE,  // a number after an option letter that does not fit
    READ_DRIVE_OUT_OF_RANGE,         // a data drive after P reads as none
    READ_LEADING_TAB,                // a tab (or control byte) before the tab positions is dropped
    READ_LETTER_WITHOUT_VALUE,       // an N at the end of the option line gives no size
    READ_DOT_WITHOUT_DIGITS,         // a '.' without digits after it: no beep column (0)
};

// Called for every line that reading ignores or changes: its number counted
// from 1, why, and the line's first bytes as read (at most 256, line end
// included).  A line may be reported more than once, for different reasons.
using ReadReport = void (*)(void* context, long line_number, ReadNote note, const char* text, size_t length);
// Called for every line that gives a setting of sections 1 to 5 (not the
// option line's), `given` naming it: a number of the reader's own, the same
// for each line that gives the same setting, so that a line whose settings
// later lines give again can be told of.
using ReadGiven = void (*)(void* context, long line_number, int given, const char* text, size_t length);

// Who listens to one read, and the line being read.  A reader is handed
// one (or none) for the whole read.
struct ReadListener {
    ReadReport report = nullptr;
    void* context = nullptr;
    long line_number = 0;
    const char* line_text = "";
    size_t line_length = 0;

    ReadGiven given = nullptr;  // optional, with the same context

    ReadListener(ReadReport r, void* c, ReadGiven g = nullptr) : report(r), context(c), given(g) {}
    void begin_line(long number, const char* text, size_t length) {
        line_number = number;
        line_text = text;
        line_length = length;
    }
};

// The readers' side.  Reading is fast without a report: a note is worked
// out only when one listens.
inline bool read_report_wanted(const ReadListener* heard) { return heard != nullptr && heard->report != nullptr; }
inline void note_read(ReadListener* heard, ReadNote note) {
    if (read_report_wanted(heard)) heard->report(heard->context, heard->line_number, note, heard->line_text, heard->line_length);
}

inline void note_given(ReadListener* heard, int given) {
    if (heard != nullptr && heard->given != nullptr)
        heard->given(heard->context, heard->line_number, given, heard->line_text, heard->line_length);
}

// The note in a few words ("ignored: before the first section marker").
const char* read_note_text(ReadNote note);
// Whether the note means that the whole line is ignored.
bool read_note_ignores_line(ReadNote note);
