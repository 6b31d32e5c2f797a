// The interaction loop: moving between items and pages, changing choices,
// the navigation rows and the save prompt.
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "editor/key_table.h"
#include "console/port.h"
#include "items/items.h"
#include "text/sjis.h"
#include "settings/settings_file.h"

namespace {

// The first and the last item that can be current.
constexpr int16_t FIRST_ITEM = ITEM_KEY_INPUT_METHOD;
constexpr int16_t LAST_ITEM = ITEM_NAV_PAGE4;

int page_of_navigation_row(int item) {
    for (int page = 0; page < PAGE_COUNT; page++)
        if (page_navigation_row[page] == item) return page;
    return -1;
}

// What the choices of each page's navigation row do, by selection; -1
// where the page has no such choice.
struct NavigationChoices {
    int16_t exit, next_page, previous_page;
};
const NavigationChoices navigation_choices[PAGE_COUNT] = {
    {1, 0, -1}, {2, 1, 0}, {2, 1, 0}, {2, 1, 0}, {1, -1, 0},
};

// The prompt's own text takes 46 columns: two quotes and the question.
constexpr size_t PROMPT_PATH_COLUMNS = 80 - 46;

}  // namespace

int shown_choice(const Settings& settings, int item) {
    return page_of_navigation_row(item) >= 0 ? FormTable[item].selection : choice_of(settings, item);
}

Editor::Editor(ConsolePort& port, Settings& settings, SettingsFile& file, bool choice_marks)
    : port_(port),
      settings_(settings),
      file_(file),
      keys_(port, this),
      current_item_(ITEM_PAGE0_TITLE),
      choice_marks_(choice_marks) {
    reset_navigation_choices();
    // Erases leave plain blanks, as a terminal's own erase does, whatever
    // the attribute in force.
    screen_.set_plain_erase(true);
    port_.present(screen_);
}

// Page titles are never current: step on past them in the direction of the
// last move, and no further than the first or last item of the form.
void Editor::pass_over_titles(int16_t& page_index) {
    while (FormTable[current_item_].value_column == 0) {
        current_item_ = static_cast<int16_t>(current_item_ + (last_key_ == KEY_UP ? -1 : 1));
        if (current_item_ > LAST_ITEM) {
            current_item_ = LAST_ITEM;
            page_index = PAGE_COUNT - 1;
            return;
        }
        if (current_item_ < FIRST_ITEM) {
            current_item_ = FIRST_ITEM;
            page_index = 0;
            return;
        }
    }
}

// Enter on a navigation row.  A page move lands on a page title, which the
// next pass steps over (forwards, as after Enter) to the first item of the
// page entered.  Returns true for the exit choice.
bool Editor::follow_navigation_row(int16_t& page_index) {
    const NavigationChoices& choices = navigation_choices[page_index];
    int16_t selection = navigation_shown_[page_index];
    if (selection == choices.exit) return true;
    if (selection == choices.next_page) page_index++;
    else if (selection == choices.previous_page) page_index--;
    else return false;
    current_item_ = page_first_item[page_index];
    return false;
}

bool Editor::move_down(int16_t& page_index) {
    if (current_item_ >= LAST_ITEM) return false;
    current_item_++;
    if (is_page_title(current_item_)) page_index++;
    return true;
}

// Up on the first item reaches the first page title, which the next pass
// turns back into the first item.
bool Editor::move_up(int16_t& page_index) {
    if (current_item_ <= page_first_item[0]) return false;
    current_item_--;
    if (is_page_title(current_item_)) page_index--;
    return true;
}

// Home: the page's first item.  False when it is current already.
bool Editor::move_to_first_item(int16_t page_index) {
    const int16_t first = static_cast<int16_t>(page_first_item[page_index] + 1);
    if (current_item_ == first) return false;
    current_item_ = first;
    return true;
}

// PageUp and PageDown, as the last row's 前頁 and 次頁: the page title of the
// page before or after, which the next pass steps over to its first item.
// False on the first page and the last, whose rows have no such choice.
bool Editor::turn_page(int16_t& page_index, int step) {
    const int page = page_index + step;
    if (page < 0 || page >= PAGE_COUNT) return false;
    page_index = static_cast<int16_t>(page);
    current_item_ = page_first_item[page];
    return true;
}

// The key that ends a step of edit_item for the current item.
KeyCode Editor::next_key() {
    const FormItem& item = FormTable[current_item_];
    if (item.width > 0) return edit_text_field();
    if (item.width == 0) return choice_key();
    // A note label is passed over by the move that reached it.
    return last_key_ == KEY_UP ? KEY_UP : KEY_DOWN;
}

// The answer to a question on row 24, already written: Y or Enter, N or
// Escape (row 24 is blank again), Q or break.  Meanwhile the help key shows
// the question's keys.
int Editor::read_answer(RowQuestion question) {
    QuestionScope shown(question_, question);
    for (;;) {
        switch (answer_line(choice_key())) {
        case ANSWER_LEAVE_LINE:
            return CONFIRM_LEAVE;
        case ANSWER_SAVE_LINE:
            return CONFIRM_SAVE;
        case ANSWER_BACK_LINE:
            move_cursor(screen_, 1, 24);
            erase_line_end(screen_);
            return CONFIRM_BACK;
        default:
            break;
        }
    }
}

// The user has confirmed: saves, asks before writing over another
// program's change, and tells of a failure.  CONFIRM_SAVE when saved,
// CONFIRM_LEAVE when the user leaves without saving, CONFIRM_BACK to go on
// editing.
int Editor::save_confirmed(SettingsSaver& saver) {
    if (saver.directory_moved(file_)) {
        int answer = confirm_moved_directory();
        if (answer != CONFIRM_SAVE) return answer;
        saver.follow_directory(file_);
    }
    int result = saver.save(file_, settings_, false);
    // The lock is not held while the user reads the question: a file
    // changed once more meanwhile is asked about again.
    while (result == SAVE_CHANGED_ON_DISK) {
        int answer = confirm_overwrite();
        if (answer != CONFIRM_SAVE) return answer;
        result = saver.save(file_, settings_, true);
    }
    if (result == SAVE_OK) return CONFIRM_SAVE;
    report_save_failure(result);
    return CONFIRM_BACK;
}

int Editor::shown_choice(int item) const {
    const int page = page_of_navigation_row(item);
    return page >= 0 ? navigation_shown_[page] : choice_of(settings_, item);
}

// Left and right step the choice an item shows, within its choices.
void Editor::step_choice(int item, int step) {
    const int choice = shown_choice(item) + step;
    if (choice < 0 || choice > FormTable[item].text_count - 2) return;
    const int page = page_of_navigation_row(item);
    if (page >= 0) {
        navigation_shown_[page] = static_cast<int16_t>(choice);
        return;
    }
    const Settings before = settings_;
    set_choice(settings_, item, choice);
    note_unkept_choice(item, before);
}

void Editor::reset_navigation_choices() {
    for (int page = 0; page < PAGE_COUNT; page++)
        navigation_shown_[page] = FormTable[page_navigation_row[page]].selection;
}

int Editor::edit_form(SettingsSaver* saver, bool read_only) {
    reset_navigation_choices();
    current_item_ = page_first_item[0];
    bool opening = true;
    int16_t page_index = 0;
    int16_t previous_page = 1;  // unequal, so the first pass draws page 0
    int16_t previous_item = FIRST_ITEM;
    KeyCode key = KEY_DOWN;
    for (;;) {
        pass_over_titles(page_index);
        if (current_item_ != previous_item) unkept_note_item_ = -1;  // a new visit
        if (page_index == previous_page) unmark_item(previous_item, current_item_);
        else draw_page(page_first_item[page_index]);
        previous_page = page_index;
        previous_item = current_item_;
        if (opening && read_only) show_read_only_notice();
        opening = false;
        mark_current_item();

        key = edit_item(page_index);
        if (key == KEY_BREAK) return 0;
        bool confirm = false;
        if (is_navigation_row(current_item_)) {
            ring_bell(screen_);
            if (key == KEY_ENTER) confirm = follow_navigation_row(page_index);
        } else if (key == KEY_ESCAPE || key == KEY_END) {
            current_item_ = page_navigation_row[page_index];
        }
        if (confirm) {
            int answer = confirm_save();
            if (answer == CONFIRM_SAVE && saver) answer = save_confirmed(*saver);
            if (answer == CONFIRM_SAVE) return 1;
            if (answer == CONFIRM_LEAVE) return 0;
        }
    }
}

KeyCode Editor::edit_item(int16_t& page_index) {
    for (;;) {
        last_key_ = next_key();
        clear_read_only_notice();
        clear_unkept_note();
        switch (last_key_) {
        case KEY_BREAK:
        case KEY_ESCAPE:
            return last_key_;
        case KEY_ENTER:
            if (is_navigation_row(current_item_)) return KEY_ENTER;
            last_key_ = KEY_DOWN;
            if (move_down(page_index)) return KEY_DOWN;
            break;
        case KEY_DOWN:
            if (move_down(page_index)) return KEY_DOWN;
            break;
        case KEY_UP:
            if (move_up(page_index)) return KEY_UP;
            break;
        case KEY_RIGHT:
            step_choice(current_item_, 1);
            return KEY_RIGHT;
        case KEY_LEFT:
            step_choice(current_item_, -1);
            return KEY_LEFT;
        case KEY_HOME:
            if (move_to_first_item(page_index)) return KEY_HOME;
            break;
        case KEY_END:
            return KEY_END;  // to the last row, as Escape
        case KEY_PAGE_UP:
            if (turn_page(page_index, -1)) return KEY_PAGE_UP;
            break;
        case KEY_PAGE_DOWN:
            if (turn_page(page_index, 1)) return KEY_PAGE_DOWN;
            break;
        default:
            break;  // a toggle, Delete, a letter: nothing to do here
        }
    }
}

void fit_path(const char* path, size_t columns, char* out) {
    static const char elision[] = "...";
    size_t length = std::strlen(path);
    if (length <= columns) {
        std::memcpy(out, path, length + 1);
        return;
    }
    if (columns < sizeof elision) {  // no room even for the elision
        out[0] = '\0';
        return;
    }
    size_t first = length - (columns - (sizeof elision - 1));
    size_t start = 0;
    while (start < first) start += is_lead_byte(static_cast<unsigned char>(path[start])) ? 2 : 1;
    std::snprintf(out, columns + 1, "%s%s", elision, path + start);
}

int Editor::confirm_save() {
    move_cursor(screen_, 1, 24);
    char path[PROMPT_PATH_COLUMNS + 1];
    fit_path(settings_path_text(file_), PROMPT_PATH_COLUMNS, path);
    // Kept on row 24 whatever the path's length, so the screen never scrolls.
    set_yellow(screen_);
    ring_bell(screen_);
    console_write(screen_, "\"");
    console_write(screen_, path);
    console_write(screen_, "\"");
    console_write(screen_, message_text(MESSAGE_SAVE_QUESTION));
    console_write(screen_, " ");
    console_write(screen_, message_text(MESSAGE_ANSWER_KEYS));
    console_write(screen_, " ? ");
    ring_bell(screen_);
    set_normal(screen_);
    draw_focus_gist(message_text(MESSAGE_SAVE_QUESTION), ATTR_YELLOW, message_text(MESSAGE_ANSWER_KEYS));
    return read_answer(SAVE_QUESTION);
}

int Editor::confirm_overwrite() {
    move_cursor(screen_, 1, 24);
    set_red(screen_);
    ring_bell(screen_);
    console_write(screen_, message_text(MESSAGE_CHANGED_ON_DISK));
    console_write(screen_, " ");
    console_write(screen_, message_text(MESSAGE_OVERWRITE_QUESTION));
    console_write(screen_, " ");
    console_write(screen_, message_text(MESSAGE_ANSWER_KEYS));
    console_write(screen_, " ? ");
    ring_bell(screen_);
    erase_line_end(screen_);  // what is left of the longer save prompt
    set_normal(screen_);
    draw_focus_gist(message_text(MESSAGE_OVERWRITE_QUESTION), ATTR_RED, message_text(MESSAGE_ANSWER_KEYS));
    return read_answer(OVERWRITE_QUESTION);
}

int Editor::confirm_moved_directory() {
    const char* head = message_text(MESSAGE_MOVED_DIRECTORY);
    const char* tail = message_text(MESSAGE_SAVE_THERE);
    const char* keys = message_text(MESSAGE_MOVED_KEYS);
    // The path takes what the question leaves of the row: a blank after the
    // head, and blanks around the tail.
    char path[80];
    fit_path(settings_path_text(file_), 79 - std::strlen(head) - std::strlen(tail) - std::strlen(keys) - 3, path);
    move_cursor(screen_, 1, 24);
    set_red(screen_);
    ring_bell(screen_);
    console_write(screen_, head);
    console_write(screen_, " ");
    console_write(screen_, path);
    console_write(screen_, " ");
    console_write(screen_, tail);
    console_write(screen_, " ");
    console_write(screen_, keys);
    ring_bell(screen_);
    erase_line_end(screen_);  // what is left of the longer save prompt
    set_normal(screen_);
    draw_focus_gist(head, ATTR_RED, keys);
    return read_answer(MOVED_QUESTION);
}
