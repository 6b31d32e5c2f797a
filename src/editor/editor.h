// The form editor: page display, moving between items and pages, the save
// prompt, and the text field editor.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/cell_grid.h"
#include "console/console.h"
#include "editor/key_table.h"
#include "editor/marks_style.h"
#include "editor/messages.h"
#include "form/pages.h"
#include "items/items.h"
#include "items/settings.h"

struct SettingsFile;

// Which bytes a text field accepts when typed.
enum TextFieldType : int16_t {
    TEXT_FREE = 0,     // every byte that is not a control byte
    TEXT_NUMERIC = 1,  // digits, ".", "-", "+", blank; letters move
    TEXT_HEX = 2,      // hexadecimal digits
};

// Saves the settings file for the editor, and keeps what its caller wants
// to know of the saves (the program tells of a failure when the form ends).
class SettingsSaver {
public:
    // A SaveResult.  With `overwrite` false the file must still be the one
    // that was read (SAVE_CHANGED_ON_DISK otherwise); true writes over
    // whatever it has become.
    virtual int save(SettingsFile& file, const Settings& settings, bool overwrite) = 0;
    // Whether the directory of the path shown has been moved away since the
    // file was read (a save would go into it, not to the path shown); and,
    // when the user says so, the save goes to the path shown.
    virtual bool directory_moved(SettingsFile&) { return false; }
    virtual void follow_directory(SettingsFile&) {}

protected:
    ~SettingsSaver() = default;
};

// The answers to the save prompt on row 24, by the code of a key that gives
// each: save (Enter, 13), leave without saving (Escape, 27), go on editing
// (N, 78).
constexpr int CONFIRM_SAVE = KEY_ENTER;
constexpr int CONFIRM_LEAVE = KEY_ESCAPE;
constexpr int CONFIRM_BACK = 'N';

// What waits for a key on row 24, if anything: the save prompt, the
// question before overwriting another program's change, the message of a
// failed save.
enum RowQuestion : uint8_t { NO_QUESTION, SAVE_QUESTION, OVERWRITE_QUESTION, SAVE_FAILURE_SHOWN, MOVED_QUESTION };

// The marks mode's focus line: the row no page uses.
constexpr int16_t FOCUS_ROW = 22;

// The choice an item shows before anything is edited: its setting's, or for
// a navigation row the row's built-in choice.
int shown_choice(const Settings& settings, int item);

// The form editor on one console, over one settings value and the file it
// came from: it owns the screen it draws on (which the console presents),
// where the user is (the current item, the edit mode, the question on row
// 24, the last key acted on, the choice each navigation row shows), and
// reads the keys.
class Editor : private KeyReader::Help {
public:
    // With choice_marks set, the selected cell of every choice item shows
    // "[" and "]" in place of its two blanks, and the cursor of the current
    // item stands on the first character of its choice: a braille display
    // or a speech reader, which follow characters and the cursor and not
    // colours, then tell which choice is selected.  Cell widths and columns
    // stay as they are.
    Editor(ConsolePort& port, Settings& settings, SettingsFile& file, bool choice_marks = false);
    Editor(const Editor&) = delete;  // the console shows this one's screen
    Editor& operator=(const Editor&) = delete;

    CellGrid& screen() { return screen_; }
    // The item that has the cursor; 3 to 88 whenever a key is read.
    int16_t current_item() const { return current_item_; }
    void set_current_item(int16_t item) { current_item_ = item; }
    // Overwrite or insert entry; starts as overwrite and holds for the whole run.
    int16_t edit_mode() const { return edit_mode_; }
    void set_edit_mode(int16_t mode) { edit_mode_ = mode; }
    RowQuestion question() const { return question_; }
    void set_choice_marks(bool marks) { choice_marks_ = marks; }
    // How the marks tell the current item on row 22 (with the marks on):
    // the form's text (as it starts), kana or braille, the cursor at column
    // 1 there in the last two.
    void set_marks_style(MarksStyle style) { marks_style_ = style == MARKS_OFF ? MARKS_TEXT : style; }
    // The choice an item shows: its setting's, or for a navigation row the
    // editor's own, which starts as the row's built-in choice at every
    // edit_form.
    int shown_choice(int item) const;

    // The interaction: 1 when the user confirmed saving, 0 otherwise.  With
    // a saver the editor saves itself when the user confirms: 1 then
    // means saved.  A file changed by another program since it was read is
    // only written over when the user says so; after a failed save the user
    // is told why and goes back to editing, to mend the cause and save again
    // or leave.
    // With `read_only` (the file may not be written), row 24 says so in red
    // when the form opens, until the first key.
    int edit_form(SettingsSaver* saver = nullptr, bool read_only = false);
    // Keys for the current item; moves the current item and page_index, and
    // steps the choice it shows.
    // Returns KEY_BREAK, KEY_ENTER (navigation rows only), KEY_ESCAPE,
    // KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN, KEY_HOME (the page's first item
    // made current), KEY_END (for edit_form to go to the last row, as after
    // Escape), KEY_PAGE_UP or KEY_PAGE_DOWN (the page before or after
    // entered, its title current).
    KeyCode edit_item(int16_t& page_index);
    // The save prompt on row 24 and its answer (CONFIRM_...).
    int confirm_save();
    // Row 24, in red: the file has been changed since it was read; the same
    // answers as confirm_save (overwrite it, leave without saving, go on
    // editing).
    int confirm_overwrite();
    // Row 24, in red: the directory of the path shown has been moved away
    // since the file was read; Y saves to the path shown, N goes on editing.
    int confirm_moved_directory();

    // Page display.  first_item is a page title (page_first_item).
    void draw_page(int16_t first_item);
    void mark_current_item();
    void unmark_item(int16_t previous_item, int16_t current);
    // After a mode switch: the indicator beside the current item shows the
    // new mode; the cursor goes back where it stood, in the current-item
    // highlight.
    void show_mode_switch();
    // The marks mode's focus line on row 22 for the current choice item or
    // page's last row: its label, "[" its selected choice "]" within columns
    // 1 to 40, the choice's place counted from 1 ("3/7"); the cursor on the
    // choice's first character.  Nothing without the marks.
    void draw_focus_line();
    // The console's key readers, with a mode switch carried out and shown.
    KeyCode choice_key();
    KeyCode text_key();

    // The keys of where the user is, for the help key (F1), which shows them
    // over the form until the next key: of what waits on
    // row 24, else of the current item's kind (a choice, a text or a number
    // field, a page's last row).  Lines end with "\n": a title first, last
    // how the help closes.
    const char* help_text();

    // Edits the current item's field and stores it; returns the key that
    // ended editing (KEY_BREAK, KEY_ENTER, KEY_ESCAPE, KEY_UP, KEY_DOWN,
    // KEY_PAGE_UP or KEY_PAGE_DOWN).
    KeyCode edit_text_field();
    // Edits a NUL-terminated text in place on the screen, from the cursor
    // position at the call; its length never changes.  With the form item
    // it belongs to, a typed character that would leave a text the settings
    // file cannot give back is refused with the bell.
    KeyCode edit_line(char* buffer, TextFieldType type, int16_t item = -1);

    // Row 24, in red with a bell: the settings could not be saved (`what`:
    // 保存できません, or ファイルが壊れています for a file left part new), why,
    // and the file's name, shortened from the left so that the message stays
    // on the row.  `path` and `reason` are CP932.
    void show_save_failure_message(const char* path, const char* reason, const char* what);
    // After a failed save (`result`, a SaveResult): the message with the
    // reason of the last save, until a key is pressed; then row 24 is blank
    // again.
    void report_save_failure(int result);
    // Row 24, in red with a bell: `head`, then as much of `path` (CP932) as
    // the row has room for, shortened from the left.
    void show_red_row(const char* head, const char* path);

private:
    // Sets the question on row 24 for as long as it lives.
    class QuestionScope {
    public:
        QuestionScope(RowQuestion& shown, RowQuestion question) : shown_(shown) { shown_ = question; }
        ~QuestionScope() { shown_ = NO_QUESTION; }
        QuestionScope(const QuestionScope&) = delete;
        QuestionScope& operator=(const QuestionScope&) = delete;

    private:
        RowQuestion& shown_;
    };

    bool show_until_key() override;
    KeyCode after_mode_switch(KeyCode key);
    KeyCode next_key();
    int read_answer(RowQuestion question);
    int save_confirmed(SettingsSaver& saver);
    void pass_over_titles(int16_t& page_index);
    bool follow_navigation_row(int16_t& page_index);
    bool move_down(int16_t& page_index);
    bool move_up(int16_t& page_index);
    bool move_to_first_item(int16_t page_index);
    bool turn_page(int16_t& page_index, int step);
    void write_choice_cells(const FormItem& item, int selection, void (*highlight)(CellGrid&));
    void write_field_cell(int item);
    void draw_item(int item);
    void step_choice(int item, int step);
    // The navigation rows back at their built-in choices (a new edit).
    void reset_navigation_choices();
    // Row 24, in red with a bell, when the form opens on a file that may not
    // be written (it cannot be saved, whatever is edited), until the first key.
    void show_read_only_notice();
    void clear_read_only_notice();
    // After Left or Right: row 24 (in marks mode the focus line too) tells
    // of a choice that the file cannot keep, the one made or another that
    // it makes so, and what it will read back as; once on a visit of the
    // item, until the next key (unkept_note.cpp).
    int unkept_item(int item, const Settings& before, Settings& back) const;
    void note_unkept_choice(int item, const Settings& before);
    void clear_unkept_note();
    // The focus line's pieces (focus_line.cpp).
    int16_t write_focus_label(size_t choice_length);
    void write_focus_tail(const char* tail);
    // A text field's focus line: label, "[" the text being edited "]", the
    // edit mode in words; the cursor and attribute stay as they were.  In
    // the kana and braille styles: the mode, the label, the text; returns
    // the column of typing position `pos` there (0 in the text style, where
    // the cursor stays in the field).
    int16_t draw_field_focus_line(const char* text, int pos);
    // The kana and braille styles' lines (focus_line.cpp).
    void draw_styled_focus_line();
    int16_t draw_styled_field_line(const char* value, int pos);
    void draw_styled_gist(const char* gist, const TextReading& reading, uint8_t colour, const char* keys);
    // What waits on row 24 (or the range message) told on the focus line:
    // its gist in `colour`, then its keys; the cursor on it.
    // A gist made of pieces brings its own reading; a fixed one is looked up.
    void draw_focus_gist(const char* gist, uint8_t colour, const char* keys, const TextReading& reading = NO_READING);

    ConsolePort& port_;
    Settings& settings_;
    SettingsFile& file_;
    CellGrid screen_;
    CellGrid help_screen_;  // the form with the help over it, while F1's help is shown
    uint32_t help_repaint_ = 0;  // rows of the form to paint again once the help is closed
    KeyReader keys_;
    int16_t current_item_;
    int16_t edit_mode_ = EDIT_OVERWRITE;
    RowQuestion question_ = NO_QUESTION;
    KeyCode last_key_ = KEY_DOWN;  // acted on last; a note label repeats the move that reached it
    bool choice_marks_;
    MarksStyle marks_style_ = MARKS_TEXT;
    bool read_only_notice_shown_ = false;
    bool range_message_shown_ = false;  // a new file's size out of range, until it is mended
    bool range_cursor_pending_ = false;  // the cursor goes to the focus line's gist once
    bool unkept_note_shown_ = false;
    int16_t unkept_note_item_ = -1;  // the item on whose visit it was shown
    char unkept_gist_[160];  // what row 24 tells, but its end
    char unkept_reading_[160];  // its reading, and the reading spoken, for the focus line
    char unkept_spoken_[160];
    int16_t navigation_shown_[PAGE_COUNT];  // the choice each page's last row shows
    char help_text_[HELP_TEXT_SIZE];  // made from the key tables when it is asked for
};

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
// Inserts count blanks at pos (count > 0) or removes -count bytes there
// (count < 0), keeping the length; 0, or -1 when pos is past the text.
int16_t shift_line(char* buffer, int16_t pos, int16_t count);

// The tail of a path that takes at most `columns` columns, "..." in front when
// anything was left out, never starting inside a double-byte character: long
// paths on row 24 must not scroll the screen.  Writes it into out (columns + 1
// bytes at least).
void fit_path(const char* path, size_t columns, char* out);
