// The painter's bytes for random screens and changes, against those recorded
// from it before its order search and its move and attribute writers were
// rewritten for speed: any byte of difference, for any screen, is a fault.
//
// Each case is a random program stream (cursor positions, the program's
// attributes, ASCII, half-width katakana, double-byte characters, the star
// and the arrows of uncertain width, erases, bells) fed to a ScreenModel in
// steps, and painted after every step, on a painter of a random kind
// (UTF-8 or Shift-JIS terminal, colours or NO_COLOR, line feeds that keep the
// column or not, 24 or 25 rows, rows forgotten now and then).  The recorded
// figure of a case is a hash of all it sent.
//
// KCFG_UPDATE_GOLDEN=1 writes the file anew, for when the bytes are meant to
// change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "console/screen_painter.h"
#include "text/cp932.h"

namespace {

constexpr int CASES = 600;
constexpr int STEPS = 24;

// A generator of our own, so that every compiler and library draws the same
// cases.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool one_in(int n) { return below(n) == 0; }

private:
    uint64_t state_;
};

// The attributes the program sets, and a few a terminal may meet besides.
const char* const kAttributes[] = {
    "\x1B[0;37m", "\x1B[7;33m", "\x1B[7;36m", "\x1B[0;33m", "\x1B[36m",
    "\x1B[0;32m", "\x1B[0;31m", "\x1B[5m",    "\x1B[0;5;7;35m", "\x1B[0m",
};

// Characters: ASCII, blanks (often, as the form has many), katakana, kana,
// kanji, the stars, the arrows (uncertain width), a byte CP932 lacks.
const char* const kTexts[] = {
    "A", "z", "0", " ", " ", "  ", "    ", "\xB1", "\xCA\xDF", "\x82\xA9", "\x82\xC8", "\x89\xBF",
    "\x81\x9A", "\x81\x99", "\x81\xA8", "\x81\xA9", "\x81\xAA", "\xFD", "[", "]",
};

void append_position(std::string& out, int column, int row) {
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "\x1B[%02d;%02dH", row, column);
    out += bytes;
}

// One step of the program: most change a few cells near each other, as a
// key does; some draw much of the screen, as a page change does.
std::string random_step(Random& random) {
    std::string out;
    int pieces = random.one_in(6) ? 20 + random.below(80) : 1 + random.below(5);
    int row = 1 + random.below(ScreenModel::ROWS), column = 1 + random.below(ScreenModel::COLUMNS);
    for (int p = 0; p < pieces; p++) {
        if (random.one_in(3)) {
            row = std::max(1, std::min(ScreenModel::ROWS, row + random.below(5) - 2));
            column = 1 + random.below(ScreenModel::COLUMNS);
        }
        append_position(out, column, row);
        if (random.one_in(2)) out += kAttributes[random.below(sizeof kAttributes / sizeof *kAttributes)];
        int length = 1 + random.below(random.one_in(4) ? 40 : 6);
        for (int i = 0; i < length; i++) out += kTexts[random.below(sizeof kTexts / sizeof *kTexts)];
        if (random.one_in(8)) out += "\x1B[K";
        if (random.one_in(12)) out += "\r\n";
        if (random.one_in(15)) out += "\b\b";
        if (random.one_in(20)) out += "\x07";
        if (random.one_in(3)) out += "\x1B[0;37m";
    }
    if (random.one_in(40)) out = "\x1B[0;37m\x1B[2J" + out;
    // Drawn one after the other: the order of a call's arguments differs
    // between compilers.
    int last_row = 1 + random.below(ScreenModel::ROWS);
    int last_column = 1 + random.below(ScreenModel::COLUMNS);
    append_position(out, last_column, last_row);
    return out;
}

struct Hash {
    uint64_t value = 0xCBF29CE484222325ull;  // FNV-1a
    void add(const char* bytes, size_t count) {
        for (size_t i = 0; i < count; i++) value = (value ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
    }
};

void hash_bytes(void* context, const char* bytes, size_t count) { static_cast<Hash*>(context)->add(bytes, count); }

uint64_t run_case(int number, const Cp932Codec& codec) {
    Random random(0x6B636667u + static_cast<uint64_t>(number) * 7919u);
    Hash hash;
    ScreenPainter painter;
    bool utf8 = !random.one_in(4);
    ColourStyle style = random.one_in(4) ? NO_COLOUR : COLOURS_ON_BLACK;
    painter.open(utf8 ? &codec : nullptr, style, hash_bytes, &hash);
    painter.set_line_feeds(!random.one_in(3));
    if (random.one_in(5)) painter.set_rows(24);
    ScreenModel screen;
    screen.set_plain_erase(true);
    for (int step = 0; step < STEPS; step++) {
        std::string bytes = random_step(random);
        screen.feed(bytes.data(), bytes.size());
        if (random.one_in(30)) painter.forget();
        if (random.one_in(20)) painter.forget_rows(1u << random.below(ScreenModel::ROWS));
        painter.paint(screen, screen.take_changed_rows());
        hash.add("|", 1);  // where one paint ends
    }
    return hash.value;
}

std::string golden_path() { return std::string(KCFG_SOURCE_DIR) + "/tests/terminal/golden/painter_bytes.txt"; }

TEST(ScreenPainterRecorded, RandomScreensGiveTheRecordedBytes) {
    Cp932Codec codec;
    std::string actual;
    for (int number = 0; number < CASES; number++) {
        char line[48];
        std::snprintf(line, sizeof line, "%d %016llx\n", number,
                      static_cast<unsigned long long>(run_case(number, codec)));
        actual += line;
    }
    const char* update = std::getenv("KCFG_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        std::ofstream(golden_path(), std::ios::binary) << actual;
        return;
    }
    std::ifstream in(golden_path(), std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing " << golden_path();
    std::stringstream expected;
    expected << in.rdbuf();
    // Line by line, so that a fault names the first case that differs.
    std::istringstream want(expected.str()), got(actual);
    std::string a, b;
    int differing = 0;
    std::string first;
    while (std::getline(want, a) && std::getline(got, b))
        if (a != b && differing++ == 0) first = b;
    EXPECT_EQ(differing, 0) << "first differing case: " << first;
    EXPECT_EQ(expected.str().size(), actual.size());
}

}  // namespace
