// The lines that later lines override (--check's "overridden by line N"),
// on small files and on random ones held to the rule itself: a line is
// overridden when every setting it gives a later line gives again and the
// file reads the same without it.
#include "app/overridden_lines.h"
#include "settings/options.h"
#include "settings/read_report.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

Settings settings_of(const std::string& file) {
    Settings settings = default_settings();
    read_settings_text(settings, file.data(), file.size());
    return settings;
}

// Line and later line of every line of 1 to `lines` that is overridden.
std::map<long, long> overridden_in(const std::string& file, long lines) {
    OverriddenLines found;
    found.find(file.data(), file.size(), settings_of(file));
    std::map<long, long> told;
    for (long line = 1; line <= lines; line++)
        if (long later = found.later_line(line)) told[line] = later;
    return told;
}

TEST(OverriddenLines, SmallFiles) {
    struct Case {
        const char* what;
        std::string file;
        std::map<long, long> overridden;
    };
    const Case cases[] = {
        {"a colour given again", "*1\r\n0 02\r\n1 03\r\n0 04\r\n", {{2, 4}}},
        {"the same line again and again", "*1\r\n0 02\r\n0 02\r\n0 02\r\n", {{2, 3}, {3, 4}}},
        {"a shorter name leaves the end of the longer", "*5\r\n1 longname.hlp\r\n1 a.hlp\r\n", {}},
        {"a longer name between two shorter ones", "*5\r\n1 ab.hlp\r\n1 abcd.hlp\r\n1 ab.hlp\r\n", {{2, 3}}},
        {"the same name written again", "*5\r\n1 x.hlp\r\n1 y.hlp\r\n1 x.hlp\r\n", {{2, 3}, {3, 4}}},
        {"a key's guide and command, both given again", "*4\r\nF4 \"a\" x\r\nF4 \"b\" y\r\n", {{2, 3}}},
        {"a key's command not given again", "*4\r\nF4 \"a\" cmd\r\nF4 \"b\"\r\n", {}},
        {"the latest of the lines that give its settings again",
         "*4\r\nF4 \"a\" x\r\nF4 \"b\"\r\n\r\nF4 \"c\" y\r\n", {{2, 5}, {3, 5}}},
        // Its second piece is a section marker: without the line, the line
        // after it is a colour line instead of the tab positions.
        {"a line in pieces, one of them a marker",
         "*1\r\n0 02" + std::string(1009, ' ') + "*2\r\n0 03\r\n*1\r\n0 04\r\n", {}},
        {"a line in pieces, every setting given again",
         "*1\r\n0 02" + std::string(1100, ' ') + "\r\n0 04\r\n", {{2, 3}}},
        {"the last line, without a line end", "*3\r\n5 3\r\n5 4", {{2, 3}}},
    };
    for (const Case& c : cases) EXPECT_EQ(overridden_in(c.file, 12), c.overridden) << c.what;
}

// ---- random files against the rule ----

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    size_t below(size_t n) {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<size_t>((state_ * 0x2545F4914F6CDD1DULL) % n);
    }
    std::string text(size_t most) {
        static const char bytes[] = "ab c\"\t.x\x01";
        std::string t;
        for (size_t n = below(most + 1); n > 0; n--) t += bytes[below(sizeof bytes - 1)];
        return t;
    }

private:
    uint64_t state_;
};

// A line for a section: mostly what it takes, texts of every length so
// that shorter ones fall over longer ones.
std::string random_line(Random& r, int section) {
    switch (section) {
    case 1: return std::to_string(r.below(9)) + "  " + std::to_string(r.below(4)) + std::to_string(r.below(8));
    case 2: return std::string(r.below(3), ' ') + r.text(44);
    case 3: return std::to_string(r.below(10)) + "  " + std::to_string(r.below(120));
    case 4: return "F" + std::to_string(4 + r.below(3)) + " \"" + r.text(8) + "\"" + (r.below(3) ? " " + r.text(44) : "");
    case 5: return std::to_string(r.below(5)) + " " + r.text(44);
    default: return "/" + r.text(6);
    }
}

std::string random_file(Random& r, long& lines) {
    int section = 1 + static_cast<int>(r.below(5));
    std::string file = "*" + std::to_string(section) + "\r\n";
    lines = 1 + static_cast<long>(r.below(30));
    for (long n = 2; n <= lines; n++) {
        if (r.below(10) == 0) {
            section = static_cast<int>(r.below(7));
            file += "*" + std::to_string(section) + "\r\n";
            continue;
        }
        std::string line = random_line(r, section);
        // Now and then a line of several pieces, the later ones a marker or
        // a line of another section.
        if (r.below(20) == 0) {
            line.resize(1013, 'q');
            line += r.below(2) ? "*" + std::to_string(r.below(6)) + std::string(1011, 'z') : "";
            line += random_line(r, 1 + static_cast<int>(r.below(5)));
        }
        file += line + "\r\n";
    }
    return file;
}

// The rule, by reading the file once without each line.
std::map<long, long> overridden_by_rule(const std::string& file, long lines) {
    std::vector<std::pair<long, int>> givens;
    ReadListener heard(
        nullptr, &givens, [](void* context, long line, int setting, const char*, size_t) {
            static_cast<std::vector<std::pair<long, int>>*>(context)->emplace_back(line, setting);
        });
    Settings settings = default_settings();
    read_settings_text(settings, file.data(), file.size(), &heard);
    char written[SETTINGS_TEXT_MAX], without[SETTINGS_TEXT_MAX];
    const std::string whole(written, format_settings_file(settings, written));
    std::vector<size_t> starts = {0};
    for (size_t i = 0; i < file.size(); i++)
        if (file[i] == '\n') starts.push_back(i + 1);
    std::map<long, long> overridden;
    for (long line = 1; line <= lines; line++) {
        long latest = 0;
        bool gives = false, all_again = true;
        for (size_t i = 0; i < givens.size(); i++) {
            if (givens[i].first != line) continue;
            gives = true;
            long next = 0;
            for (size_t j = i + 1; j < givens.size() && next == 0; j++)
                if (givens[j].first != line && givens[j].second == givens[i].second) next = givens[j].first;
            all_again = all_again && next != 0;
            latest = std::max(latest, next);
        }
        if (!gives || !all_again) continue;
        const size_t end = static_cast<size_t>(line) < starts.size() ? starts[static_cast<size_t>(line)] : file.size();
        const std::string rest = file.substr(0, starts[static_cast<size_t>(line - 1)]) + file.substr(end);
        if (std::string(without, format_settings_file(settings_of(rest), without)) == whole) overridden[line] = latest;
    }
    return overridden;
}

TEST(OverriddenLines, RandomFilesAsTheRuleHasThem) {
    Random random(24);
    size_t told = 0;
    for (int i = 0; i < 400; i++) {
        long lines = 0;
        const std::string file = random_file(random, lines);
        const std::map<long, long> expected = overridden_by_rule(file, lines);
        ASSERT_EQ(overridden_in(file, lines), expected) << "file " << i << ":\n" << file;
        told += expected.size();
    }
    // The cases must hold overridden lines for the comparison to mean much.
    EXPECT_GT(told, 400u);
}

}  // namespace
