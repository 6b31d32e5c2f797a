// Writes src/text/cp932_table.cpp, the CP932 <-> Unicode table that the
// program and the build use instead of the C library's converter, from what
// that converter (glibc's "CP932") does with every character.  Run by hand
// where the C library has it, and commit the output:
//
//   cmake --build build --target cp932_table
//   build/cp932_table > src/text/cp932_table.cpp
//
// The tests compare the committed table with the converter again.
#include "cp932_table/probe.h"
#include "text/cp932_table.h"
#include "text/sjis.h"

#include <cstdio>
#include <vector>

namespace {

// Prints the values, 12 to a line.
void print_values(const std::vector<uint16_t>& values) {
    for (size_t i = 0; i < values.size(); i++)
        std::printf("%s0x%04X,%s", i % 12 == 0 ? "    " : " ", values[i], i % 12 == 11 || i + 1 == values.size() ? "\n" : "");
}

// Prints the bytes, 16 to a line.
void print_bytes(const std::vector<uint8_t>& values) {
    for (size_t i = 0; i < values.size(); i++)
        std::printf("%s0x%02X,%s", i % 16 == 0 ? "    " : " ", values[i], i % 16 == 15 || i + 1 == values.size() ? "\n" : "");
}

}  // namespace

int main() {
    Cp932Probe probe;
    if (!probe.open()) {
        std::fprintf(stderr, "cp932_table: this C library has no CP932 converter\n");
        return 1;
    }
    std::vector<uint16_t> singles(256, CP932_NONE), pairs(CP932_LEAD_COUNT * CP932_TRAIL_COUNT, CP932_NONE);
    for (unsigned b = 0; b < 256; b++) {
        const unsigned char byte = static_cast<unsigned char>(b);
        uint32_t code_point;
        if (probe.decode(&byte, 1, &code_point)) singles[b] = static_cast<uint16_t>(code_point);
    }
    for (unsigned lead = 0; lead < 256; lead++) {
        for (unsigned trail = 0; trail < 256; trail++) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            if (!is_lead_byte(bytes[0]) || !is_trail_byte(bytes[1])) continue;
            uint32_t code_point;
            if (!probe.decode(bytes, 2, &code_point)) continue;
            if (code_point >= CP932_NONE) {
                std::fprintf(stderr, "cp932_table: %02X %02X gives U+%04X, past the table\n", lead, trail, code_point);
                return 1;
            }
            pairs[cp932_pair_index(bytes[0], bytes[1])] = static_cast<uint16_t>(code_point);
        }
    }
    // Which characters the way back gives back: not the second forms of the
    // NEC and IBM rows, for one.
    std::vector<uint8_t> singles_back(32), pairs_back((pairs.size() + 7) / 8);
    for (unsigned b = 0; b < 256; b++) {
        const unsigned char byte = static_cast<unsigned char>(b);
        unsigned char out[2];
        if (singles[b] != CP932_NONE && probe.encode(singles[b], out) == 1 && out[0] == byte)
            singles_back[b / 8] = static_cast<uint8_t>(singles_back[b / 8] | 1u << (b % 8));
    }
    for (unsigned lead = 0; lead < 256; lead++) {
        for (unsigned trail = 0; trail < 256; trail++) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            if (!is_lead_byte(bytes[0]) || !is_trail_byte(bytes[1])) continue;
            const size_t i = cp932_pair_index(bytes[0], bytes[1]);
            unsigned char out[2];
            if (pairs[i] != CP932_NONE && probe.encode(pairs[i], out) == 2 && out[0] == bytes[0] && out[1] == bytes[1])
                pairs_back[i / 8] = static_cast<uint8_t>(pairs_back[i / 8] | 1u << (i % 8));
        }
    }
    std::vector<uint16_t> back;
    for (uint32_t code_point = 0; code_point <= 0x10FFFF; code_point++) {
        if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
        unsigned char out[2];
        const size_t n = probe.encode(code_point, out);
        if (n == 0) continue;
        if (code_point >= CP932_NONE) {
            std::fprintf(stderr, "cp932_table: U+%04X has CP932 bytes, past the table\n", code_point);
            return 1;
        }
        back.push_back(static_cast<uint16_t>(code_point));
        back.push_back(static_cast<uint16_t>(n == 1 ? out[0] : out[0] << 8 | out[1]));
    }

    std::printf("// CP932 <-> Unicode, as the C library's \"CP932\" converter does it.\n"
                "// Written by tools/cp932_table: do not edit, run it again.\n"
                "#include \"text/cp932_table.h\"\n\n");
    std::printf("const uint16_t cp932_single_bytes[256] = {\n");
    print_values(singles);
    std::printf("};\n\nconst uint16_t cp932_pairs[CP932_LEAD_COUNT * CP932_TRAIL_COUNT] = {\n");
    print_values(pairs);
    std::printf("};\n\n// Bit i %% 8 of byte i / 8: whether character i gives the same bytes back.\n");
    std::printf("const uint8_t cp932_single_bytes_back[256 / 8] = {\n");
    print_bytes(singles_back);
    std::printf("};\n\nconst uint8_t cp932_pairs_back[(CP932_LEAD_COUNT * CP932_TRAIL_COUNT + 7) / 8] = {\n");
    print_bytes(pairs_back);
    std::printf("};\n\n// Code point, CP932 bytes.\nconst Cp932FromUnicode cp932_from_unicode[] = {\n");
    for (size_t i = 0; i < back.size(); i += 2)
        std::printf("%s{0x%04X, 0x%04X},%s", i % 8 == 0 ? "    " : " ", back[i], back[i + 1],
                    i % 8 == 6 || i + 2 == back.size() ? "\n" : "");
    std::printf("};\n\nconst size_t cp932_from_unicode_count = sizeof cp932_from_unicode / sizeof cp932_from_unicode[0];\n");
    return 0;
}
