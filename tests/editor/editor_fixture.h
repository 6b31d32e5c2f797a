// A form set up as after reading no settings file, shown on a scripted
// console, and helpers to look at what the screen shows.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/scripted_port.h"
#include "editor/editor.h"
#include "items/items.h"
#include "settings/bytes.h"
#include "settings/options.h"
#include "items/settings.h"
#include "settings/settings_file.h"

// The settings that the test reads, edits and writes.
inline Settings form_settings;
// The settings file that the test reads and writes.
inline SettingsFile settings_file;

// A terminal's named keys, as bursts of their own for type().
inline const std::string HOME = "<Home>";
inline const std::string END = "<End>";
inline const std::string PAGE_UP = "<PageUp>";
inline const std::string PAGE_DOWN = "<PageDown>";
inline const std::string F1 = "<F1>";

class EditorTest : public ::testing::Test {
protected:
    // A fresh form and editor, as after reading no settings file; called
    // again by tests that try several cases.
    void SetUp() override;

    // Bursts of keys, each typed after a pause (an Escape that must stand
    // alone ends its burst); HOME, END, PAGE_UP, PAGE_DOWN and F1 are the
    // named keys.
    void type(const std::vector<std::string>& bursts);
    // A row as the screen shows it, CP932 bytes without trailing blanks.
    std::string row_text(int row);
    // The row's bytes from `column` on, `count` columns (not trimmed).
    std::string row_part(int row, int column, int count);
    // One letter for the attribute of each of `count` cells from `column`:
    // "." normal, lower case colours krgybmcw, upper case in reverse video.
    std::string attributes(int row, int column, int count);
    void set_field(int item, const char* value);
    std::string field(int item);
    // A text field as the form shows it: "[", its value, "]" and its unit.
    static std::string display(int item);

    ScriptedPort port;
    std::unique_ptr<Editor> owned_editor;
    Editor* editor = nullptr;
};

// The screen as it was just before script byte `index` was read.
void screen_before_key(ScriptedPort& port, size_t index, CellGrid& out);
// The rows in a mask of rows (bit r - 1 for row r).
std::vector<int> rows_in(uint32_t rows);
// CP932 to UTF-8, so that failures and golden files can be read.
std::string to_utf8(const std::string& cp932);
// The whole screen as text, then one attribute letter for each cell, then
// the cursor.
std::string render_screen(const CellGrid& screen);
// Compares with tests/editor/golden/<name>; KCFG_UPDATE_GOLDEN=1 rewrites it.
void expect_golden(const std::string& name, const std::string& actual);
