// Reading option lines, letter after letter.
#pragma once

#include "settings/option_state.h"

// Reads one option line, letter after letter, into the letters' state.  The
// lines of section 0 act as one long line: the settings file reader hands
// each to it in turn, with the same state.
struct ReadListener;
void apply_option_line(OptionState& letters, const char* text, ReadListener* heard = nullptr);
