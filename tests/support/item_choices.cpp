/*
 * Finds a choice's text; texts[0] is no choice, so choice 0 is texts[1].
 */
#include "support/item_choices.h"

#include "items/items.h"

const char* current_choice(const Settings& settings, int item) {
    return FormTable[item].texts[choice_of(settings, item) + 1];
}
