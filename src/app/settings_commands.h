// The commands that read and write the settings by name, without the screen:
// --list, --get, --set, --check and --names.
#pragma once
#include "app/command_line.h"

// Runs the command on the settings file that the path argument names, as the
// form would find it; returns the exit status.  Call after setlocale.
int run_settings_command(const CommandLine& command, const char* path_argument);
