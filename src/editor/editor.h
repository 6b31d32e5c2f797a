// The form editor: page display, moving between items and pages, the save
// prompt, and the text field editor.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "settings/settings.h"

struct SettingsFile;

// Which bytes a text field accepts when typed.
enum TextFieldType : int16_t {
    TEXT_FREE = 0,     // every byte that is not a control byte
    TEXT_NUMERIC = 1,  // digits, ".", "-", "+", blank; letters move
    TEXT_HEX = 2,      // hexadecimal digits
};

// Page display.  first_item is a page title (page_first_item).
//
// With choice_marks set, the selected cell of every choice item shows "[" and
// "]" in place of its two blanks, and the cursor of the current item stands
// on the first character of its choice: a braille display or a speech reader,
// which follow characters and the cursor and not colours, then tell which
// choice is selected.  Cell widths and columns stay as they are.
extern bool choice_marks;
void draw_page(const Settings& settings, const SettingsFile& file, int16_t first_item);
void mark_current_item(const Settings& settings);
void unmark_item(const Settings& settings, int16_t previous_item, int16_t current);
// The choice an item shows: its setting's, or for a navigation row the
// editor's own, which starts as the row's built-in choice.
int shown_choice(const Settings& settings, int item);
// The navigation rows back at their built-in choices (a new edit).
void reset_navigation_choices();
// After a mode switch: the indicator beside the current item shows the new
// mode; the cursor goes back where it stood, in the current-item highlight.
void show_mode_switch();
// The console's key readers, with a mode switch shown on the form.
KeyCode choice_key();
KeyCode text_key();

// Saves the settings file for the editor: a SaveResult.  With `overwrite`
// false the file must still be the one that was read (SAVE_CHANGED_ON_DISK
// otherwise); true writes over whatever it has become.
using SaveFunction = int (*)(SettingsFile& file, const Settings& settings, bool overwrite);

// The interaction: 1 when the user confirmed saving, 0 otherwise.  With a
// save function the editor saves itself when the user confirms: 1 then means
// saved.  A file changed by another program since it was read is only
// written over when the user says so; after a failed save the user is told
// why and goes back to editing, to mend the cause and save again or leave.
// With `read_only` (the file may not be written), row 24 says so in red
// when the form opens, until the first key.
int edit_form(Settings& settings, SettingsFile& file, SaveFunction save = nullptr, bool read_only = false);
// Keys for the current item; moves current_item and page_index.  Returns
// KEY_BREAK, KEY_ENTER (navigation rows only), KEY_ESCAPE, KEY_RIGHT,
// KEY_LEFT, KEY_UP or KEY_DOWN.
KeyCode edit_item(Settings& settings, int16_t& page_index);
// The answers to the save prompt on row 24, by the code of a key that gives
// each: save (Enter, 13), leave without saving (Escape, 27), go on editing
// (N, 78).
constexpr int CONFIRM_SAVE = KEY_ENTER;
constexpr int CONFIRM_LEAVE = KEY_ESCAPE;
constexpr int CONFIRM_BACK = 'N';
int confirm_save(const SettingsFile& file);
// Row 24, in red: the file has been changed since it was read; the same
// answers as confirm_save (13 overwrite it, 27 leave without saving, 78 go
// on editing).
int confirm_overwrite();

// What waits for a key on row 24, if anything: the save prompt, the
// question before overwriting another program's change, the message of a
// failed save.  QuestionScope sets it for as long as it lives.
enum RowQuestion : uint8_t { NO_QUESTION, SAVE_QUESTION, OVERWRITE_QUESTION, SAVE_FAILURE_SHOWN };
extern RowQuestion question_shown;
class QuestionScope {
public:
    explicit QuestionScope(RowQuestion question) { question_shown = question; }
    ~QuestionScope() { question_shown = NO_QUESTION; }
    QuestionScope(const QuestionScope&) = delete;
    QuestionScope& operator=(const QuestionScope&) = delete;
};

// The keys of where the user is, for the help key (F1): of what waits on
// row 24 (question_shown), else of the current item's kind (a choice, a text
// or a number field, a page's last row).  Lines end with "\n": a title
// first, last how the help closes.
const char* help_text();

// Text fields.
TextFieldType field_type(int16_t item);
// Fields narrower than this hold one number, which is stored right-aligned.
constexpr int NUMBER_FIELD_WIDTH = 6;
bool is_number_field(int16_t item);
// Whether a field of this type takes the byte when it is typed (control
// bytes are keys, never text, and are not asked about).
bool field_accepts(TextFieldType type, unsigned char byte);
// The number at the start of a text of `width` bytes, written back over it
// left-aligned (for editing) or right-aligned (as it is stored).
void format_number(char* text, int width, bool left_aligned);
// Edits the current item's field and stores it; returns the key that ended
// editing (KEY_BREAK, KEY_ENTER, KEY_ESCAPE, KEY_UP or KEY_DOWN).
KeyCode edit_text_field(Settings& settings);
// Edits a NUL-terminated text in place on the screen, from the cursor
// position at the call; its length never changes.  With the form item it
// belongs to, a typed character that would leave a text the settings file
// cannot give back is refused with the bell.
KeyCode edit_line(char* buffer, TextFieldType type, int16_t item = -1);
// Inserts count blanks at pos (count > 0) or removes -count bytes there
// (count < 0), keeping the length; 0, or -1 when pos is past the text.
int16_t shift_line(char* buffer, int16_t pos, int16_t count);

// The tail of a path that takes at most `columns` columns, "..." in front when
// anything was left out, never starting inside a double-byte character: long
// paths on row 24 must not scroll the screen.  Writes it into out (columns + 1
// bytes at least).
void fit_path(const char* path, size_t columns, char* out);
