// The names to suggest for a name that is no setting's, nearest first, as
// git suggests a command for a mistyped one: only names close enough to be
// what was meant, and at most a few.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The most names suggested at once.
constexpr size_t SUGGESTIONS_MAX = 5;
// The largest distance at which a name is still suggested.
constexpr int SUGGESTION_DISTANCE_MAX = 5;

// How far the typed name is from a known one, without regard to the case of
// ASCII letters: what it costs to mend the typed name, a letter missing 1,
// two neighbours swapped 1, a wrong letter 2 and a letter too many 3 (a
// name typed from memory more often lacks a letter than has one to spare).
// A typed name of 3 bytes or more that begins a known one, or begins the
// part after a known name's '.' (the page left out), is at distance 0; a
// typed name without a '.' is also measured against that part.
int name_distance(std::string_view typed, std::string_view known);

// Indexes into `known` of the names at the least distance from `typed`, if
// that is at most SUGGESTION_DISTANCE_MAX and less than the typed name's
// length, in the order of `known`; at most SUGGESTIONS_MAX of them.
std::vector<size_t> nearest_names(std::string_view typed, const std::vector<std::string_view>& known);
// The same among the settings' names (items/setting_names.h): indexes into
// setting_names.
std::vector<size_t> nearest_setting_names(std::string_view typed);

// The lines that suggest the names, with their LFs, the first after
// `prefix` ("kcfg: "): "did you mean NAME?" for one, "did you mean one of
// these?" and a line of each, tab first, for several; "" for none.
std::string suggestion_lines(std::string_view prefix, const std::vector<std::string_view>& names);
