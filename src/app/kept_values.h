// The values a save would not keep.  Every value given (--set, --load) is
// checked, once all are applied, against what reading the saved file gives
// back: one that does not come back is refused with what it would read back
// as and with which value of another setting it is kept; another setting that
// reads back otherwise is saved, and told of.
#pragma once
#include <string>
#include <vector>

#include "items/settings.h"

// A value given: its setting (an index into setting_names) and how a line
// about it begins ("speech.speed=4", "FILE:12: speech.speed").
struct GivenValue {
    int index;
    std::string shown;
};

// The lines to tell, each without "kcfg: " and its line end.
struct KeptValuesReport {
    std::vector<std::string> refusals;  // nothing is to be saved when there is one
    std::vector<std::string> notes;     // saved, and told after the save
};

// `before` the settings as the file gave them, `settings` with every given
// value applied (the last of each setting's is the one given).
KeptValuesReport check_kept_values(const Settings& before, const Settings& settings,
                                   const std::vector<GivenValue>& given);
