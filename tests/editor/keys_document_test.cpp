// docs/keys.md is held to the key tables: every key that the tables bind on
// a choice item, in a text field and in a number field stands in the first
// column of one of its tables, by the name the help gives it or, for a key
// the help leaves out, as the character typed.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "editor/key_table.h"
#include "settings/temp_dir.h"

namespace {

// The keys of the first column of every table row of the document: "Down,
// Enter, Ctrl+X" gives three; a row's words after a key ("(and the other
// keys of every item)") are left out by taking only what a comma ends.
std::set<std::string> keys_in_tables(const std::string& document) {
    std::set<std::string> keys;
    std::istringstream in(document);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| ", 0) != 0) continue;
        const std::string cell = line.substr(2, line.find(" |", 2) - 2);
        std::istringstream names(cell);
        for (std::string name; std::getline(names, name, ',');) {
            const size_t start = name.find_first_not_of(' ');
            if (start == std::string::npos) continue;
            name = name.substr(start);
            keys.insert(name.substr(0, name.find(' ')));
        }
    }
    return keys;
}

TEST(KeysDocument, NamesEveryKeyOfTheKeyTables) {
    const std::set<std::string> documented = keys_in_tables(read_file(std::string(KCFG_SOURCE_DIR) + "/docs/keys.md"));
    ASSERT_FALSE(documented.empty());
    for (const KeyMap* map : {&choice_key_map, &text_key_map, &number_letter_map}) {
        for (int i = 0; i < map->count; i++) {
            const KeyBinding& binding = map->keys[i];
            std::string name;
            if (binding.name != nullptr) {
                name = binding.name;
            } else if (is_typed(binding.event) && binding.event > ' ' && binding.event < 0x7f) {
                name = std::string(1, static_cast<char>(binding.event));
            } else {
                continue;  // a control byte the help leaves out (Ctrl+J), told in words
            }
            EXPECT_EQ(documented.count(name), 1u) << name << " is bound but not in docs/keys.md";
        }
    }
}

}  // namespace
