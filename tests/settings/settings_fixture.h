// A fresh form with the defaults, as the program has it before the file is read.
#pragma once
#include "items/items.h"
#include "settings/option_reader.h"
#include "settings/option_state.h"
#include "settings/option_table.h"
#include "settings/options.h"
#include "items/settings.h"
#include "settings/settings_file.h"
#include "support/item_choices.h"

// The settings that the test reads, edits and writes.
inline Settings form_settings;
// The option letters read by the test, as the file reader keeps them.
inline OptionState letters_read = default_option_state;
// The settings file that the test reads and writes.
inline SettingsFile settings_file;

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class FreshForm : public ::testing::Test {
protected:
    void SetUp() override {
        form_settings = default_settings();
        letters_read = default_option_state;
    }
    static std::string field(int item) {
        return std::string(item_field(form_settings, item), static_cast<size_t>(FormTable[item].width));
    }
    static void set_field(int item, const std::string& value) {
        std::string padded = value;
        padded.resize(static_cast<size_t>(FormTable[item].width), ' ');
        std::memcpy(item_field(form_settings, item), padded.data(), padded.size());
    }
    static std::string choice(int item) { return current_choice(form_settings, item); }
    // What an item shows when the file gives it no value.
    static std::string default_field(int item) {
        const Settings defaults = default_settings();
        return std::string(item_field(defaults, item), static_cast<size_t>(FormTable[item].width));
    }
    static std::string default_choice(int item) { return current_choice(default_settings(), item); }
    // The form after reading one option line.
    static void read_line(const char* line) {
        letters_read = default_option_state;
        apply_option_line(letters_read, line);
        letters_to_settings(letters_read, form_settings);
    }
};
