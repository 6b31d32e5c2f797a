// A fresh form with the defaults, as the program has it before the file is read.
#pragma once
#include "form/form.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

// The settings that the test reads, edits and writes.
inline Settings form_settings;
// The settings file that the test reads and writes.
inline SettingsFile settings_file;

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class FreshForm : public ::testing::Test {
protected:
    void SetUp() override {
        form_settings = default_settings();
        load_defaults();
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
    // The form after reading one option line.
    static void read_line(const char* line) {
        load_defaults();
        apply_option_line(line);
        state_to_form(form_settings);
    }
};
