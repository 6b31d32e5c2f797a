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

#include "support/screen_model.h"
#include "console/screen_painter.h"
#include "text/cp932.h"
#include "random_screens.h"

namespace {

using random_screens::Random;
using random_screens::random_step;

constexpr int CASES = 600;
constexpr int STEPS = 24;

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
