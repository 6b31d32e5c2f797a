// Writing the option line from the settings.
#pragma once

#include "items/settings.h"

// The option line for the settings, "/" ... "\n", into out (>= 256 bytes);
// returns its length.
int build_option_line(const Settings& settings, char* out);
