#include "app/kept_values.h"

#include "app/locale_text.h"
#include "app/messages.h"
#include "app/setting_values.h"
#include "app/settings_commands.h"
#include "items/items.h"
#include "items/setting_names.h"
#include "settings/read_back.h"

#include <algorithm>
#include <cstring>

namespace {

// What a value needs to be written, in words, where no choice of another
// setting names it well: a speed is written after the letters of its speech
// device, a guide on the line of its key's command.
struct KeptOnlyWith {
    const char* setting;
    const char* words;
};
constexpr KeptOnlyWith kept_only_with[] = {
    {"speech.speed", translatable("a speech device")},
    {"function_keys.f4_guide", translatable("its key's command")},
    {"function_keys.f5_guide", translatable("its key's command")},
};

const char* kept_only_with_words(int index) {
    for (const KeptOnlyWith& rule : kept_only_with)
        if (std::strcmp(rule.setting, setting_names[index].name) == 0) return gettext(rule.words);
    return nullptr;
}

std::string value_of(const Settings& settings, int index) {
    char value[SETTING_VALUE_SIZE];
    get_setting_value(settings, index, value);
    return value;
}

// A value as a message shows it: a choice by its position, as it is given;
// a text quoted, in the locale's encoding.
std::string shown_value(const Settings& settings, int index) {
    const std::string value = value_of(settings, index);
    if (setting_kind(index) == SETTING_CHOICE) return value;
    if (value.empty()) return gettext("empty");
    char text[SETTING_VALUE_SIZE * 4];
    cp932_to_locale(value.c_str(), text, sizeof text);
    return "'" + printable_argument(text) + "'";
}

std::string assignment_text(int index, int choice) {
    return std::string(setting_names[index].name) + "=" + std::to_string(choice);
}

// Another setting's choice with which the file keeps the setting's value:
// the setting, the choice it has and the one that keeps it.
struct Keeper {
    int setting = -1;
    int choice = -1, keeping = -1;
};

class KeeperSearch {
public:
    KeeperSearch(const Settings& before, const Settings& settings, const std::vector<GivenValue>& given)
        : before_(before), settings_(settings), given_(given) {}
    // The settings given or changed are tried first: the value is most
    // likely lost by one of them.  Of a setting's choices, the one it had in
    // the file first, then the others in their order.
    Keeper find(int index) const {
        Keeper keeper;
        for (int pass = 0; pass < 2 && keeper.setting < 0; pass++)
            for (int c = 0; c < SETTING_NAME_COUNT && keeper.setting < 0; c++)
                if (c != index && setting_kind(c) == SETTING_CHOICE && touched(c) == (pass == 0))
                    keeper = keeping_choice(index, c);
        return keeper;
    }

private:
    bool touched(int setting) const {
        return !same_setting_value(before_, settings_, setting) ||
               std::any_of(given_.begin(), given_.end(), [&](const GivenValue& g) { return g.index == setting; });
    }
    Keeper keeping_choice(int index, int other) const {
        const int item = setting_names[other].item;
        const int choice = choice_of(settings_, item);
        Keeper keeper{other, choice, -1};
        if (keeps(index, item, choice_of(before_, item))) keeper.keeping = choice_of(before_, item);
        for (int c = 0; c < FormTable[item].text_count - 1 && keeper.keeping < 0; c++)
            if (keeps(index, item, c)) keeper.keeping = c;
        if (keeper.keeping < 0) keeper.setting = -1;
        return keeper;
    }
    // Whether, with the item at `choice`, the file keeps the setting's value.
    bool keeps(int index, int item, int choice) const {
        if (choice == choice_of(settings_, item)) return false;
        Settings tried = settings_, back;
        set_choice(tried, item, choice);
        read_back(tried, back);
        return same_setting_value(settings_, back, index);
    }

    const Settings& before_;
    const Settings& settings_;
    const std::vector<GivenValue>& given_;
};

// Whole sentences, one for each case, so that a translation orders them
// as its language does.
std::string refusal_text(const Settings& back, int index, const Keeper& keeper) {
    const std::string shown = shown_value(back, index);
    if (keeper.setting >= 0)
        return formatted(gettext("the file cannot keep it with %s (it would read back %s); with %s it is kept"),
                         assignment_text(keeper.setting, keeper.choice).c_str(), shown.c_str(),
                         assignment_text(keeper.setting, keeper.keeping).c_str());
    if (const char* words = kept_only_with_words(index))
        return formatted(gettext("the file cannot keep it (it would read back %s); it is kept only with %s"),
                         shown.c_str(), words);
    return formatted(gettext("the file cannot keep it (it would read back %s)"), shown.c_str());
}

std::string note_text(const Settings& back, int index, const Keeper& keeper) {
    const char* name = setting_names[index].name;
    const std::string shown = shown_value(back, index);
    if (const char* words = kept_only_with_words(index))
        return formatted(gettext("note: %s now reads back %s (it is kept only with %s)"), name, shown.c_str(), words);
    if (keeper.setting >= 0)
        return formatted(gettext("note: %s now reads back %s (it is kept with %s)"), name, shown.c_str(),
                         assignment_text(keeper.setting, keeper.keeping).c_str());
    return formatted(gettext("note: %s now reads back %s"), name, shown.c_str());
}

}  // namespace

KeptValuesReport check_kept_values(const Settings& before, const Settings& settings,
                                   const std::vector<GivenValue>& given) {
    KeptValuesReport report;
    Settings back;
    read_back(settings, back);
    const KeeperSearch search(before, settings, given);
    std::vector<bool> is_given(static_cast<size_t>(SETTING_NAME_COUNT), false);
    // The last value given of a setting is the one it is to have.
    for (size_t i = given.size(); i-- > 0;) {
        const int index = given[i].index;
        if (is_given[static_cast<size_t>(index)]) continue;
        is_given[static_cast<size_t>(index)] = true;
        if (same_setting_value(settings, back, index)) continue;
        report.refusals.push_back(given[i].shown + ": " + refusal_text(back, index, search.find(index)));
    }
    std::reverse(report.refusals.begin(), report.refusals.end());
    for (int index = 0; index < SETTING_NAME_COUNT; index++)
        if (!is_given[static_cast<size_t>(index)] && !same_setting_value(settings, back, index))
            report.notes.push_back(note_text(back, index, search.find(index)));
    return report;
}
