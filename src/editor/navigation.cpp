// The interaction loop: moving between items and pages, changing choices,
// the navigation rows and the save prompt.
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "editor/save_failure.h"
#include "form/form.h"
#include "text/sjis.h"
#include "settings/settings_file.h"

namespace {

// The first and the last item that can be current.
constexpr int16_t FIRST_ITEM = ITEM_KEY_INPUT_METHOD;
constexpr int16_t LAST_ITEM = ITEM_NAV_PAGE4;

// Page titles are never current: step on past them in the direction of the
// last move, and no further than the first or last item of the form.
void pass_over_titles(KeyCode last_key, int16_t& page_index) {
    while (FormTable[current_item].value_column == 0) {
        current_item = static_cast<int16_t>(current_item + (last_key == KEY_UP ? -1 : 1));
        if (current_item > LAST_ITEM) {
            current_item = LAST_ITEM;
            page_index = PAGE_COUNT - 1;
            return;
        }
        if (current_item < FIRST_ITEM) {
            current_item = FIRST_ITEM;
            page_index = 0;
            return;
        }
    }
}

// The choice each page's navigation row shows: the editor's, not a setting.
int16_t navigation_shown[PAGE_COUNT];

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

// Enter on a navigation row.  A page move lands on a page title, which the
// next pass steps over (forwards, as after Enter) to the first item of the
// page entered.  Returns true for the exit choice.
bool follow_navigation_row(int16_t& page_index) {
    const NavigationChoices& choices = navigation_choices[page_index];
    int16_t selection = navigation_shown[page_index];
    if (selection == choices.exit) return true;
    if (selection == choices.next_page) page_index++;
    else if (selection == choices.previous_page) page_index--;
    else return false;
    current_item = page_first_item[page_index];
    return false;
}

bool move_down(int16_t& page_index) {
    if (current_item >= LAST_ITEM) return false;
    current_item++;
    if (is_page_title(current_item)) page_index++;
    return true;
}

// Up on the first item reaches the first page title, which the next pass
// turns back into the first item.
bool move_up(int16_t& page_index) {
    if (current_item <= page_first_item[0]) return false;
    current_item--;
    if (is_page_title(current_item)) page_index--;
    return true;
}

// The key that ends a step of edit_item for the current item.
KeyCode next_key(Settings& settings, KeyCode last_key) {
    const FormItem& item = FormTable[current_item];
    if (item.width > 0) return edit_text_field(settings);
    if (item.width == 0) return choice_key();
    // A note label is passed over by the move that reached it.
    return last_key == KEY_UP ? KEY_UP : KEY_DOWN;
}

// The prompt's own text takes 46 columns: two quotes and the question.
constexpr size_t PROMPT_PATH_COLUMNS = 80 - 46;

// The answer to a question on row 24, already written: Y or Enter, N or
// Escape (row 24 is blank again), Q or break.  Meanwhile the help key shows
// the question's keys.
int read_answer(RowQuestion question) {
    QuestionScope shown(question);
    for (;;) {
        switch (choice_key()) {
        case KEY_BREAK:
        case 'Q':
            return CONFIRM_LEAVE;
        case KEY_ENTER:
        case 'Y':
            return CONFIRM_SAVE;
        case KEY_ESCAPE:
        case 'N':
            move_cursor(1, 24);
            erase_line_end();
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
int save_confirmed(const Settings& settings, SettingsFile& file, SaveFunction save) {
    int result = save(file, settings, false);
    // The lock is not held while the user reads the question: a file
    // changed once more meanwhile is asked about again.
    while (result == SAVE_CHANGED_ON_DISK) {
        int answer = confirm_overwrite();
        if (answer != CONFIRM_SAVE) return answer;
        result = save(file, settings, true);
    }
    if (result == SAVE_OK) return CONFIRM_SAVE;
    report_save_failure(file);
    return CONFIRM_BACK;
}

// Left and right step the choice an item shows, within its choices.
void step_choice(Settings& settings, int item, int step) {
    const int choice = shown_choice(settings, item) + step;
    if (choice < 0 || choice > FormTable[item].text_count - 2) return;
    const int page = page_of_navigation_row(item);
    if (page >= 0) navigation_shown[page] = static_cast<int16_t>(choice);
    else set_choice(settings, item, choice);
}

// The notice of a read-only file, shown on row 24 until the first key.
class OpeningNotice {
public:
    void show(SettingsFile& file) {
        show_read_only_notice(file);
        shown_ = true;
    }
    // After a key: row 24 blank again, the cursor back on the current item.
    void clear(const Settings& settings) {
        if (!shown_) return;
        shown_ = false;
        move_cursor(1, 24);
        erase_line_end();
        mark_current_item(settings);
    }

private:
    bool shown_ = false;
} opening_notice;

}  // namespace

int shown_choice(const Settings& settings, int item) {
    const int page = page_of_navigation_row(item);
    return page >= 0 ? navigation_shown[page] : choice_of(settings, item);
}

void reset_navigation_choices() {
    for (int page = 0; page < PAGE_COUNT; page++)
        navigation_shown[page] = FormTable[page_navigation_row[page]].selection;
}

int edit_form(Settings& settings, SettingsFile& file, SaveFunction save, bool read_only) {
    reset_navigation_choices();
    current_item = page_first_item[0];
    bool opening = true;
    int16_t page_index = 0;
    int16_t previous_page = 1;  // unequal, so the first pass draws page 0
    int16_t previous_item = FIRST_ITEM;
    KeyCode key = KEY_DOWN;
    for (;;) {
        pass_over_titles(key, page_index);
        if (page_index == previous_page) unmark_item(settings, previous_item, current_item);
        else draw_page(settings, file, page_first_item[page_index]);
        previous_page = page_index;
        previous_item = current_item;
        if (opening && read_only) opening_notice.show(file);
        opening = false;
        mark_current_item(settings);

        key = edit_item(settings, page_index);
        if (key == KEY_BREAK) return 0;
        bool confirm = false;
        if (is_navigation_row(current_item)) {
            ring_bell();
            if (key == KEY_ENTER) confirm = follow_navigation_row(page_index);
        } else if (key == KEY_ESCAPE) {
            current_item = page_navigation_row[page_index];
        }
        if (confirm) {
            int answer = confirm_save(file);
            if (answer == CONFIRM_SAVE && save) answer = save_confirmed(settings, file, save);
            if (answer == CONFIRM_SAVE) return 1;
            if (answer == CONFIRM_LEAVE) return 0;
        }
    }
}

KeyCode edit_item(Settings& settings, int16_t& page_index) {
    // The key acted on last; a note label repeats the move that reached it.
    static KeyCode last_key = KEY_DOWN;
    for (;;) {
        last_key = next_key(settings, last_key);
        opening_notice.clear(settings);
        switch (last_key) {
        case KEY_BREAK:
        case KEY_ESCAPE:
            return last_key;
        case KEY_ENTER:
            if (is_navigation_row(current_item)) return KEY_ENTER;
            last_key = KEY_DOWN;
            if (move_down(page_index)) return KEY_DOWN;
            break;
        case KEY_DOWN:
            if (move_down(page_index)) return KEY_DOWN;
            break;
        case KEY_UP:
            if (move_up(page_index)) return KEY_UP;
            break;
        case KEY_RIGHT:
            step_choice(settings, current_item, 1);
            return KEY_RIGHT;
        case KEY_LEFT:
            step_choice(settings, current_item, -1);
            return KEY_LEFT;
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

int confirm_save(const SettingsFile& file) {
    move_cursor(1, 24);
    char path[PROMPT_PATH_COLUMNS + 1];
    fit_path(settings_path_text(file), PROMPT_PATH_COLUMNS, path);
    // Kept on row 24 whatever the path's length, so the screen never scrolls.
    set_yellow();
    ring_bell();
    std::snprintf(print_buffer, sizeof print_buffer, "\"%s\"作成しますか Y:する N:入力に戻る Q:しない ? ", path);
    console_write(print_buffer);
    ring_bell();
    set_normal();
    return read_answer(SAVE_QUESTION);
}

int confirm_overwrite() {
    move_cursor(1, 24);
    set_red();
    ring_bell();
    console_write("読込後に変更されています 上書きしますか Y:する N:入力に戻る Q:しない ? ");
    ring_bell();
    erase_line_end();  // what is left of the longer save prompt
    set_normal();
    return read_answer(OVERWRITE_QUESTION);
}
