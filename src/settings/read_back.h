// What a save keeps: the settings as reading the file written of them gives
// them back.  The option line cannot hold every combination of values (a
// speed without a speech device, direct display without B.Note control), nor
// section 4 a guide without its key's command; whoever takes values compares
// them with this.
#pragma once

#include "items/settings.h"

void read_back(const Settings& settings, Settings& back);
