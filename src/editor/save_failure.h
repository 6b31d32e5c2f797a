// The one message besides the form and the prompt that a run can end with.
#pragma once

struct SettingsFile;

// Row 24, in red with a bell: the settings could not be saved, why, and the
// file's name, shortened from the left so that the message stays on the row.
// `path` and `reason` are CP932.
void show_save_failure_message(const char* path, const char* reason);

// After a failed save: the message with the reason of the last save, until
// a key is pressed; then row 24 is blank again.
void report_save_failure(const SettingsFile& file);

// Row 24, in red with a bell: `head`, then as much of `path` (CP932) as the
// row has room for, shortened from the left.
void show_red_row(const char* head, const char* path);

// Row 24, in red with a bell, when the form opens on a file that may not be
// written: it cannot be saved, whatever is edited.
void show_read_only_notice(SettingsFile& file);
