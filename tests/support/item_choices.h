// What a test asks of an item that the program itself never needs.
#pragma once

#include "items/settings.h"

// The text of the current choice of a choice item with a setting.
const char* current_choice(const Settings& settings, int item);
