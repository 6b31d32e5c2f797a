#include "app/name_suggestions.h"

#include "app/messages.h"
#include "items/setting_names.h"
#include "settings/bytes.h"

#include <algorithm>

namespace {

constexpr int MISSING_COST = 1;
constexpr int SWAP_COST = 1;
constexpr int WRONG_COST = 2;
constexpr int EXTRA_COST = 3;
// A beginning counts as the whole name from this many bytes on: fewer begin
// too many names to tell which was meant.
constexpr size_t PREFIX_MIN = 3;

bool same_letter(char a, char b) {
    return ascii_upper(static_cast<unsigned char>(a)) == ascii_upper(static_cast<unsigned char>(b));
}

bool begins_with(std::string_view text, std::string_view start) {
    return start.size() <= text.size() && std::equal(start.begin(), start.end(), text.begin(), same_letter);
}

// The weighted edit distance with swaps of neighbours (each letter in at
// most one swap), by rows over the typed name: three rows of the known
// name's length.
int edit_distance(std::string_view typed, std::string_view known) {
    size_t width = known.size() + 1;
    std::vector<int> before(width), previous(width), row(width);
    for (size_t j = 0; j < width; j++) row[j] = static_cast<int>(j) * MISSING_COST;
    for (size_t i = 1; i <= typed.size(); i++) {
        before.swap(previous);
        previous.swap(row);
        row[0] = static_cast<int>(i) * EXTRA_COST;
        for (size_t j = 1; j < width; j++) {
            int cost = std::min({previous[j] + EXTRA_COST, row[j - 1] + MISSING_COST,
                                 previous[j - 1] + (same_letter(typed[i - 1], known[j - 1]) ? 0 : WRONG_COST)});
            if (i > 1 && j > 1 && same_letter(typed[i - 1], known[j - 2]) && same_letter(typed[i - 2], known[j - 1]))
                cost = std::min(cost, before[j - 2] + SWAP_COST);
            row[j] = cost;
        }
    }
    return row[known.size()];
}

// The distance to one spelling of a name, or to its beginning.
int spelling_distance(std::string_view typed, std::string_view known) {
    if (typed.size() >= PREFIX_MIN && begins_with(known, typed)) return 0;
    return edit_distance(typed, known);
}

}  // namespace

int name_distance(std::string_view typed, std::string_view known) {
    int distance = spelling_distance(typed, known);
    size_t dot = known.find('.');
    if (typed.find('.') == std::string_view::npos && dot != std::string_view::npos)
        distance = std::min(distance, spelling_distance(typed, known.substr(dot + 1)));
    return distance;
}

std::vector<size_t> nearest_names(std::string_view typed, const std::vector<std::string_view>& known) {
    std::vector<int> distances;
    distances.reserve(known.size());
    for (std::string_view name : known) distances.push_back(name_distance(typed, name));
    std::vector<size_t> nearest;
    if (distances.empty()) return nearest;
    // A name mended in more than it has letters was not what was meant: a
    // letter or two typed is near every short name.
    int least = *std::min_element(distances.begin(), distances.end());
    if (least > SUGGESTION_DISTANCE_MAX || least >= static_cast<int>(typed.size())) return nearest;
    for (size_t i = 0; i < known.size() && nearest.size() < SUGGESTIONS_MAX; i++)
        if (distances[i] == least) nearest.push_back(i);
    return nearest;
}

std::vector<size_t> nearest_setting_names(std::string_view typed) {
    std::vector<std::string_view> known;
    known.reserve(static_cast<size_t>(SETTING_NAME_COUNT));
    for (int i = 0; i < SETTING_NAME_COUNT; i++) known.push_back(setting_names[i].name);
    return nearest_names(typed, known);
}

std::string suggestion_lines(std::string_view prefix, const std::vector<std::string_view>& names) {
    std::string lines;
    if (names.empty()) return lines;
    lines += prefix;
    if (names.size() == 1) return lines + formatted(gettext("did you mean %s?\n"), std::string(names[0]).c_str());
    lines += gettext("did you mean one of these?\n");
    for (std::string_view name : names) lines += '\t' + std::string(name) + '\n';
    return lines;
}
