// A form set up as after reading no settings file, shown on a scripted
// console, and helpers to look at what the screen shows.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_port.h"
#include "editor/editor.h"
#include "form/form.h"
#include "settings/bytes.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

// The settings that the test reads, edits and writes.
inline Settings form_settings;
// The settings file that the test reads and writes.
inline SettingsFile settings_file;

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Bursts of keys, each typed after a pause (an Escape that must stand
    // alone ends its burst).
    void type(const std::vector<std::string>& bursts);
    // A row as the screen shows it, CP932 bytes without trailing blanks.
    std::string row_text(int row);
    // The row's bytes from `column` on, `count` columns (not trimmed).
    std::string row_part(int row, int column, int count);
    void set_field(int item, const char* value);
    std::string field(int item);
    // A text field as the form shows it: "[", its value, "]" and its unit.
    static std::string display(int item);

    ScriptedPort port;
};

// The screen as it was just before script byte `index` was read.
void screen_before_key(const ScriptedPort& port, size_t index, ScreenModel& out);
// CP932 to UTF-8, so that failures and golden files can be read.
std::string to_utf8(const std::string& cp932);
// The whole screen as text, then one attribute letter for each cell, then
// the cursor.
std::string render_screen(ScreenModel& screen);
// Escape and bell bytes made visible, a line break before each cursor move.
std::string render_bytes(const std::string& bytes);
// Compares with tests/editor/golden/<name>; KCFG_UPDATE_GOLDEN=1 rewrites it.
void expect_golden(const std::string& name, const std::string& actual);
