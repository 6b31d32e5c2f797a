// The commands that read and write the settings by name, without the screen
// (--list, --get, --set, --check and --names), and the finding and reading
// of the settings file that they share with the form.
#pragma once
#include <string>

#include "app/command_line.h"
#include "app/setting_values.h"
#include "items/settings.h"
#include "settings/settings_file.h"

#include <string>

// ---- finding and reading the settings file, for the form and for every
// command

// A path for standard error as row 2 shows it: a control byte in a name is
// "?", so that no escape sequence of a directory's name reaches the terminal.
std::string printable_path(const char* path);
// Any other argument for standard error (a NAME, a NAME=VALUE, an option),
// shown the same way; a very long one is cut.
constexpr size_t ARGUMENT_SHOWN_MAX = 4096;
std::string printable_argument(const char* argument);
// The settings file's path on disk, shown as printable_path shows it.
std::string shown_file_path(const SettingsFile& file);

// Finds the settings file that the command line names: the DIRECTORY as it
// is written, whatever it begins with ("--" may have come before it), by the
// path rules of this system; without one, beside the program (argv[0]) when
// a settings file is there, else in the current directory.  False, after a line on standard error, when the
// argument names nothing that exists or is too long for any path.
bool find_settings_file(SettingsFile& file, const CommandLine& command, char** argv);
// Reads the settings file found into the settings (which hold the
// defaults); false, after a line on standard error,
// when it is there but cannot be read: the defaults are not the user's
// settings, and a save would put them in place of the file.
bool read_found_settings_file(SettingsFile& file, Settings& settings, ReadListener* heard = nullptr);
// Why the last save of the file failed, for a line "kcfg: ..." on standard
// error: "could not save FILE: REASON", or for a read-only file what to do
// about it ("FILE belongs to OWNER: ask them, or run as root").
std::string save_failure_text(const SettingsFile& file);

// Why the last save (or the lock before it) failed, for a line on standard
// error after "kcfg: ": "could not save PATH: REASON", or for a file left
// part new, part old "PATH is damaged: bytes from N on may be old (REASON)".
std::string save_failure_text(const SettingsFile& file);

// ---- words for what a command refuses, for every command that takes values

// Why a value (CP932 bytes) of setting_names[index] is refused, in words:
// for a choice every choice by its position (on lines of their own, without
// the last line end), for a character (set_setting_value's refused_at) the
// character, where it is and why.
std::string value_refusal_text(SetResult r, int index, const char* value, size_t at = 0);
// That no setting has the name, without a line end; and the lines that
// suggest the names perhaps meant ("kcfg: did you mean ...?"), or "".
std::string unknown_name_text(const char* name);
std::string name_suggestion_lines(const char* name);
// That a character given (in the locale's encoding) has no CP932 form.
std::string no_cp932_text(const std::string& character);

// ---- the commands

// Called by --set after the file has been read and the values applied, just
// before the save, with the settings about to be saved (tests change the
// file there, or make a value no command gives).
struct Settings;
using BeforeSave = void (*)(Settings& settings);

// Runs the command on the settings file that the command line names, as the
// form would find it; returns the exit status.  Call after setlocale.
int run_settings_command(const CommandLine& command, char** argv, BeforeSave before_save = nullptr);
