// A name that is no setting's gets the nearest settings' names, as git
// suggests a command for a mistyped one; a name far from all gets none.
#include "app/name_suggestions.h"

#include "items/setting_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> suggested(const std::string& typed) {
    std::vector<std::string> names;
    for (size_t i : nearest_setting_names(typed)) names.push_back(setting_names[i].name);
    return names;
}

using Names = std::vector<std::string>;

TEST(NameSuggestions, TheNearestSettingsNames) {
    const struct {
        std::string typed;
        Names names;
    } cases[] = {
        {"display.data_fromat", {"display.data_format"}},  // two letters swapped
        {"DISPLAY.DATA_FORMAT", {"display.data_format"}},  // the case of letters does not count
        {"Display.Data_Fromat", {"display.data_format"}},
        {"display.dataformat", {"display.data_format"}},   // a letter missing
        {"display.data_formatt", {"display.data_format"}},  // a letter too many
        {"display.data_firmat", {"display.data_format"}},  // a wrong letter
        {"speech.sped", {"speech.speed"}},
        {"print.copy", {"print.copies"}},
        {"files.helpfile1", {"files.help_file_1"}},
        {"colors.blue_backround", {"colors.blue_background"}},
        {"data_format", {"display.data_format"}},  // the page left out
        {"timeout", {"print.timeout"}},
        {"backpu", {"files.backup"}},
        {"baud", {"print.baud_rate"}},  // the beginning of the part after the page
        {"spd", {"speech.speed"}},
        {"display.data", {"display.data_format", "display.data_check"}},  // the beginning of several
        {"files.help_file", {"files.help_file_1", "files.help_file_2", "files.help_file_3"}},
        {"function_keys.f4", {"function_keys.f4_guide", "function_keys.f4_command"}},
        // Many names begin so; a few are shown, in the order of the form.
        {"display.", {"display.key_input_method", "display.follow_level", "display.six_dot_layout",
                      "display.data_format", "display.dakuten_style"}},
        {"keyboard.layout", {}},  // far from all
        {"x", {}},  // a letter or two is near every short name and meant none
        {"p", {}},
        {"sp", {}},
        {"", {}},
        {"display.colour_of_the_cursor", {}},
        {std::string(4096, 'a'), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(suggested(c.typed), c.names);
    }
}

TEST(NameSuggestions, DistancesWeighWhatIsMissingLessThanWhatIsTooMuch) {
    const struct {
        const char* typed;
        const char* known;
        int distance;
    } cases[] = {
        {"abc", "abc", 0},  {"ABC", "abc", 0}, {"abc", "abcd", 0},  // the beginning of a name
        {"ab", "abcd", 2},  // too short a beginning to count as one
        {"acb", "abc", 1},  {"ac", "abc", 1},  {"abcd", "abc", 3},  {"abd", "abc", 2},
        {"bac", "abc", 1},  {"x", "", 3},      {"b", "page.a", 2},  // the part after the page
        {"ca", "abc", 5},  // letters swapped are not also split
        {"p.b", "p.a", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(name_distance(c.typed, c.known), c.distance) << c.typed << " " << c.known;
}

TEST(NameSuggestions, OnlyTheNearestAndAtMostAFew) {
    std::vector<std::string_view> known = {"a.xyz", "a.xya", "b.qqq", "a.xyb", "a.xyc", "a.xyd", "a.xye", "a.xyf"};
    EXPECT_EQ(nearest_names("a.xyz", known), (std::vector<size_t>{0}));
    EXPECT_EQ(nearest_names("a.xyq", known), (std::vector<size_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(nearest_names("q", {}), (std::vector<size_t>{}));
}

TEST(NameSuggestions, TheLinesThatSuggestThem) {
    EXPECT_EQ(suggestion_lines("kcfg: ", {}), "");
    EXPECT_EQ(suggestion_lines("kcfg: ", {"display.data_format"}), "kcfg: did you mean display.data_format?\n");
    EXPECT_EQ(suggestion_lines("kcfg: ", {"files.help_file_1", "files.help_file_2"}),
              "kcfg: did you mean one of these?\n\tfiles.help_file_1\n\tfiles.help_file_2\n");
}

}  // namespace
