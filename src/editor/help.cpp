// The help key's texts: the keys of the item kind the cursor is on, or of
// what waits on row 24, from the key tables.
#include "editor/editor.h"
#include "editor/key_table.h"
#include "form/form.h"

namespace {

const HelpPage& help_page(RowQuestion question, int16_t current_item) {
    switch (question) {
    case SAVE_QUESTION: return prompt_help;
    case OVERWRITE_QUESTION: return overwrite_help;
    case SAVE_FAILURE_SHOWN: return failure_help;
    case NO_QUESTION: break;
    }
    if (is_navigation_row(current_item)) return last_row_help;
    const FormItem& item = FormTable[current_item];
    if (item.width > 0) return field_type(current_item) == TEXT_FREE ? text_help : number_help;
    return choice_help;
}

}  // namespace

const char* Editor::help_text() {
    compose_help(help_page(question_, current_item_), help_text_);
    return help_text_;
}
