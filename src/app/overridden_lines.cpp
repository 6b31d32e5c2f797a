#include "app/overridden_lines.h"

#include "settings/options.h"
#include "settings/read_report.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t NONE = UINT32_MAX;

// What one read of the file tells of a line that gives settings.
struct GivingLine {
    uint32_t line;
    uint32_t later = 0;     // the latest of the next lines that give its settings again
    uint16_t waiting = 0;   // its settings that no later line has given again yet
    uint16_t owned = 0;     // bytes of the settings that it was the last to change
    bool in_pieces = false;  // longer than a piece: other pieces of it may be a marker or option letters
};

// Listens to a read of the file.  Every byte a line writes into the
// settings depends on the line's text alone, never on what the byte held
// before, so the last line to write a byte decides it.  A line whose every
// change a later line changed again leaves nothing of its own: the file
// reads the same without it.  A line that is still the last to have
// changed a byte (a shorter text over a longer one, or a later line that
// wrote the same bytes again) is left to a read of the file without it.
class GivenSettings {
public:
    explicit GivenSettings(const Settings& reading) : reading_(reading) {
        std::memcpy(&before_, &reading, sizeof before_);
        std::fill(std::begin(owner_), std::end(owner_), NONE);
    }
    static void report(void* context, long line_number, ReadNote note, const char*, size_t) {
        if (note == READ_LINE_SPLIT) static_cast<GivenSettings*>(context)->line_in_pieces_ = line_number;
    }
    static void given(void* context, long line_number, int setting, const char*, size_t) {
        static_cast<GivenSettings*>(context)->take(static_cast<uint32_t>(line_number), static_cast<size_t>(setting));
    }
    const std::vector<GivingLine>& lines() const { return lines_; }

private:
    void take(uint32_t line, size_t setting);
    void take_changes(uint32_t giver);

    const Settings& reading_;  // being read into
    Settings before_;          // as they were before the line being read
    std::vector<GivingLine> lines_;
    // By setting: the line that gave it last, while no other line has given it since.
    std::vector<uint32_t> waiting_on_;
    uint32_t owner_[sizeof(Settings)];  // the line that last changed each byte
    long line_in_pieces_ = 0;
};

void GivenSettings::take(uint32_t line, size_t setting) {
    if (lines_.empty() || lines_.back().line != line) {
        lines_.push_back({line});
        lines_.back().in_pieces = line == line_in_pieces_;
    }
    const uint32_t giver = static_cast<uint32_t>(lines_.size() - 1);
    if (setting >= waiting_on_.size()) waiting_on_.resize(setting + 1, NONE);
    uint32_t& waiting = waiting_on_[setting];
    if (waiting != giver) {
        // Lines come in order: the last to give it again is the latest.
        if (waiting != NONE) {
            lines_[waiting].waiting--;
            lines_[waiting].later = line;
        }
        lines_[giver].waiting++;
        waiting = giver;
    }
    take_changes(giver);
}

// The bytes the line has changed since the last setting given, a word at a
// time: most words of the settings are as they were.
void GivenSettings::take_changes(uint32_t giver) {
    const unsigned char* now = reinterpret_cast<const unsigned char*>(&reading_);
    unsigned char* was = reinterpret_cast<unsigned char*>(&before_);
    constexpr size_t WORD = sizeof(uint64_t);
    for (size_t at = 0; at < sizeof(Settings); at += WORD) {
        const size_t end = std::min(at + WORD, sizeof(Settings));
        if (end - at == WORD && std::memcmp(now + at, was + at, WORD) == 0) continue;
        for (size_t b = at; b < end; b++) {
            if (now[b] == was[b]) continue;
            if (owner_[b] != NONE) lines_[owner_[b]].owned--;
            owner_[b] = giver;
            lines_[giver].owned++;
            was[b] = now[b];
        }
    }
}

// Whether reading the file without the line (up to and with its LF) gives
// what writing the settings gives.
bool reads_the_same_without(const char* file, size_t length, uint32_t line, const char* written,
                            size_t written_length) {
    size_t start = 0;
    for (uint32_t n = 1; n < line && start < length; n++) {
        const void* lf = std::memchr(file + start, '\n', length - start);
        start = lf ? static_cast<size_t>(static_cast<const char*>(lf) - file) + 1 : length;
    }
    const void* lf = std::memchr(file + start, '\n', length - start);
    const size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - file) + 1 : length;
    std::string rest(file, start);
    rest.append(file + end, length - end);
    Settings read = default_settings();
    read_settings_text(read, rest.data(), rest.size());
    char without[SETTINGS_TEXT_MAX];
    const size_t without_length = format_settings_file(read, without);
    return without_length == written_length && std::memcmp(without, written, written_length) == 0;
}

}  // namespace

void OverriddenLines::find(const char* file, size_t length, const Settings& settings) {
    lines_.clear();
    Settings reading = default_settings();
    GivenSettings givens(reading);
    ReadListener heard(GivenSettings::report, &givens, GivenSettings::given);
    read_settings_text(reading, file, length, &heard);
    char written[SETTINGS_TEXT_MAX];
    const size_t written_length = format_settings_file(settings, written);
    for (const GivingLine& l : givens.lines()) {
        if (l.waiting != 0) continue;
        const bool same = (l.owned == 0 && !l.in_pieces) || reads_the_same_without(file, length, l.line, written, written_length);
        if (same) lines_.push_back({l.line, l.later});
    }
}

long OverriddenLines::later_line(long line_number) const {
    auto at = std::lower_bound(lines_.begin(), lines_.end(), line_number,
                               [](const Overridden& l, long line) { return l.line < line; });
    return at != lines_.end() && at->line == line_number ? at->later : 0;
}
