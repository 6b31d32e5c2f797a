#include "console/console.h"
#include "editor/editor.h"
#include "items/setting_names.h"
#include "settings/bytes.h"
#include "settings/settings_file.h"

#include <algorithm>

#include <cstdio>
#include <cstring>

constexpr size_t ROW_COLUMNS = 80;

void Editor::show_read_only_notice() {
    // Said of the file, in words no one takes for the setting 読書専用モード設定.
    char head[80];
    std::snprintf(head, sizeof head, "%s %s: ", message_text(MESSAGE_READ_ONLY_FILE),
                  message_text(MESSAGE_CANNOT_SAVE));
    show_red_row(head, build_settings_path(file_));
    read_only_notice_shown_ = true;
}

// After the first key: row 24 blank again, the cursor back on the current
// item.
void Editor::clear_read_only_notice() {
    if (!read_only_notice_shown_) return;
    read_only_notice_shown_ = false;
    move_cursor(screen_, 1, 24);
    erase_line_end(screen_);
    mark_current_item();
}

void Editor::show_save_failure_message(const char* path, const char* reason, const char* what) {
    // What happened and the reason first: they say most; the path gives way
    // when the row is short.
    char cut[41];  // leaves the path at least 20 columns
    std::memcpy(cut, reason, std::min(std::strlen(reason), sizeof cut - 1));
    cut[whole_character_prefix(reason, std::min(std::strlen(reason), sizeof cut - 1))] = '\0';
    char head[160];
    std::snprintf(head, sizeof head, "%s (%s): ", what, cut);
    show_red_row(head, path);
}

void Editor::show_red_row(const char* head, const char* path) {
    char shown[ROW_COLUMNS];
    fit_path(path, ROW_COLUMNS - 1 - std::strlen(head), shown);
    move_cursor(screen_, 1, 24);
    set_red(screen_);
    ring_bell(screen_);
    console_write(screen_, head);
    console_write(screen_, shown);
    set_normal(screen_);
    erase_line_end(screen_);
}

void Editor::report_save_failure(int result) {
    char reason[256];
    locale_text_to_cp932(save_error_text(file_), reason, sizeof reason);
    // A file left part new, part old is told as what it is: not a save that
    // failed and changed nothing.
    const char* what = message_text(result == SAVE_DAMAGED ? MESSAGE_DAMAGED_FILE : MESSAGE_CANNOT_SAVE);
    const char* gist = what;
    // Said in the words of the form: a link that is not followed was made by
    // someone else, for whom the save is not to write.
    if (result == SAVE_UNSAFE_LINK) std::snprintf(reason, sizeof reason, "%s", message_text(MESSAGE_OTHERS_LINK));
    if (result == SAVE_INTERNAL_ERROR) {
        // Not the file's fault nor the system's: the setting is named, for
        // whoever mends the program.
        std::snprintf(reason, sizeof reason, "%s: %s", message_text(MESSAGE_INTERNAL_ERROR),
                      item_setting_name(file_.write_fault.item));
        gist = message_text(MESSAGE_INTERNAL_ERROR_GIST);
    }
    show_save_failure_message(settings_path_text(file_), reason, what);
    draw_focus_gist(gist, ATTR_RED, message_text(MESSAGE_ANY_KEY_BACK));
    {
        QuestionScope shown(question_, SAVE_FAILURE_SHOWN);
        choice_key();
    }
    move_cursor(screen_, 1, 24);
    erase_line_end(screen_);
}
