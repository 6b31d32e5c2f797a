/*
 * Makes the benchmark's input from a seeded generator: settings text of several kinds, and the key
 * bytes of two scripted sessions. The append functions add to a caller's string and draw from the
 * Random passed in, so the bytes depend on its state and on the order of the draws. Text is built
 * line by line until a size goal is met, so it can run past the goal by part of its last piece.
 * The file writer makes one such block in memory and repeats it, cutting the last copy to reach
 * the exact size.
 */
#include "workload.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench {

namespace {

// The index equals the digit after "*". The mixed text pairs this order with its own table of line
// kinds, and other makers take entries 0 and 1 directly, so reordering changes which section they
// write.
const char* const section_headers[6] = {
    "*0  Option",
    "*1  Color",
    "*2  Tab position set",
    "*3  Print Option",
    "*4  Function KEY 4, 5",
    "*5  Help file      0:memo.dic 1-3:help file",
};

// Letters and digits the option line is made of, as the word processor
// writes them.
const char option_alphabet[] = "ABCDEFGIJKLNOPQRSTVWXYZ!#%(,0123456789:.[]";

const char* const option_lines[] = {
    "/DD:Q21RKKS#N3225.8VV3YI!j6(4[C]0",
    "/D:Q3KN4022V2Y(9",
    "/FGBRQ12TPJ4'memo text'",
    "/DDDDQ0N6599VVVVV5ZZ%,A#",
};

const char* const color_names[8] = {
    "編集画面",         "頁行",           "編集データガイド", "ステータスライン",
    "ガイドメッセージ", "短文登録、呼出", "シフトガイド",     "行番号",
};
// Indexed by the second digit of a colour line's two-digit value; mode_words is indexed by the
// first.
const char* const colour_words[8] = {"黒", "赤", "緑", "黄", "青", "紫", "空", "白"};
const char* const mode_words[4] = {"", "反転", "点滅", "反転点滅"};

const char* const print_lines[] = {
    "0   1 : 印刷ﾃﾞｰﾀ種別    0:外部  1:内部   2:短文",
    "2   5 : プリンター機種  0:PCPR 1:ESC/P 2:FMPR 3:ESA721",
    "3   8 : 左マージン",
    "8  28 : １頁行数",
};

const char* const comment_lines[] = {
    ";;   0x: normal  1x:reverse  2x:brink normal  3x:brink reverse",
    ";;   x0: black   x1: red     x2: green        x3: yellow",
    ";;   x4: blue    x5: pink    x6: sky          x7: white",
    "==== KUMO.DEF ===",
    "                        4:NABCC 5:BT3000 6:翼 7:B.ｺﾒｯﾄ 8:TP32",
};

const char* const fkey_lines[] = {
    "F4   \"辞書  \"   dic.exe /m",
    "F5   \"ﾒﾓ    \"   memo.bat",
};

const char* const help_lines[] = {"0     user.dic", "1     kumo1.hlp", "2     kumo2.hlp", "3     点字.hlp"};

// N is deduced from the array, so a table can gain entries without a change here, though the lines
// drawn from it will then differ.
template <size_t N> const char* pick(const char* const (&list)[N], Random& random) { return list[random.below(N)]; }

void end_line(std::string& out) { out += "\r\n"; }

void append_text_run(std::string& out, size_t length, Random& random) {
    // Printable ASCII with some double-byte characters, as in a pasted text.
    static const char kanji[] = "点字編集画面印刷";
    for (size_t i = 0; i < length;) {
        uint64_t r = random.next();
        // About one draw in sixteen gives a double-byte character, and only if two bytes still
        // fit. With one byte left the ASCII branch runs, so the run is exactly `length` bytes.
        if ((r & 15) == 0 && i + 2 <= length) {
            // An even offset from 0 to 14, the start of one of eight two-byte characters; this
            // relies on the literal being in a double-byte encoding such as CP932.
            size_t k = ((r >> 8) % 8) * 2;
            out += kanji[k];
            out += kanji[k + 1];
            i += 2;
        } else {
            // 95 values from the space up, 0x20 to 0x7E, so no control byte appears.
            out += static_cast<char>(' ' + (r >> 16) % 95);
            i++;
        }
    }
}

void append_junk(std::string& out, size_t length, Random& random) {
    for (size_t i = 0; i < length; i++) out += static_cast<char>(random.next() >> 24);
}

}  // namespace

const char* line_kind_name(int kind) {
    // Listed in the order of LineKind; a new kind needs its name at the same position.
    static const char* const names[LINE_KIND_COUNT] = {
        "section", "option", "colour", "print", "tab", "function key", "help file", "comment", "blank", "long", "junk",
    };
    return kind >= 0 && kind < LINE_KIND_COUNT ? names[kind] : "?";
}

void append_line(std::string& out, LineKind kind, Random& random) {
    char line[256];
    switch (kind) {
    case LINE_SECTION: out += section_headers[random.below(6)]; break;
    case LINE_OPTION:
        if (random.below(2) == 0) {
            out += pick(option_lines, random);
        } else {
            out += '/';
            size_t length = 8 + random.below(40);
            // The -1 leaves out the literal's closing NUL, which would otherwise be drawn as a
            // letter.
            for (size_t i = 0; i < length; i++) out += option_alphabet[random.below(sizeof option_alphabet - 1)];
        }
        break;
    case LINE_COLOR: {
        size_t k = random.below(8), mode = random.below(4), colour = random.below(8);
        // For example k = 3, mode = 1 and colour = 4 give "3  14 : ステータスライン 青色  反転". The padding
        // counts bytes, 16 being eight double-byte characters.
        std::snprintf(line, sizeof line, "%zu  %zu%zu : %-16s %s色  %s", k, mode, colour, color_names[k],
                      colour_words[colour], mode_words[mode]);
        out += line;
        break;
    }
    case LINE_PRINT: out += pick(print_lines, random); break;
    case LINE_TAB: out += "    8 16 24 32 40"; break;
    case LINE_FKEY: out += pick(fkey_lines, random); break;
    case LINE_HELP: out += pick(help_lines, random); break;
    case LINE_COMMENT: out += pick(comment_lines, random); break;
    case LINE_BLANK: break;
    case LINE_LONG: append_text_run(out, 2048 + random.below(6 * 1024), random); break;
    case LINE_JUNK:
        append_junk(out, 16 + random.below(496), random);
        out += '\n';
        // Returns before end_line, so junk ends in a bare LF instead of CR LF.
        return;
    case LINE_KIND_COUNT: break;
    }
    end_line(out);
}

void append_mixed_text(std::string& out, size_t bytes, Random& random) {
    // Each section's own lines, with comments, blank lines and debris among them.
    static const LineKind own_lines[6] = {LINE_OPTION, LINE_COLOR, LINE_TAB, LINE_PRINT, LINE_FKEY, LINE_HELP};
    // Measured from what `out` already holds, so `bytes` is the amount added, not the final size.
    size_t goal = out.size() + bytes;
    size_t section = 0;
    while (out.size() < goal) {
        out += section_headers[section];
        end_line(out);
        size_t lines = 20 + random.below(40);
        for (size_t i = 0; i < lines && out.size() < goal; i++) {
            size_t r = random.below(100);
            // Out of 100: 45 of the section's own lines, 30 comments, 12 blank, 3 long and 10
            // junk.
            LineKind kind = r < 45   ? own_lines[section]
                            : r < 75 ? LINE_COMMENT
                            : r < 87 ? LINE_BLANK
                            : r < 90 ? LINE_LONG
                                     : LINE_JUNK;
            append_line(out, kind, random);
        }
        section = (section + 1) % 6;
    }
}

void append_long_and_junk_text(std::string& out, size_t bytes, Random& random) {
    size_t goal = out.size() + bytes;
    while (out.size() < goal) {
        if (random.below(3) == 0) {
            // Junk gets no line end here, so the next piece continues its last line unless the
            // random bytes happen to end in one.
            append_junk(out, 256 + random.below(16 * 1024), random);
        } else {
            append_text_run(out, 1024 + random.below(63 * 1024), random);
            end_line(out);
        }
    }
}

void append_option_text(std::string& out, size_t bytes, Random& random) {
    size_t goal = out.size() + bytes;
    out += section_headers[0];
    end_line(out);
    // Taken after the marker, so the replacement below leaves the marker's own "*" alone.
    size_t start = out.size();
    while (out.size() < goal) append_line(out, LINE_LONG, random);
    // A "*" that begins a piece of a line would end section 0 there.
    for (size_t i = start; i < out.size(); i++)
        if (out[i] == '*') out[i] = '+';
}

// Short lines, the area and its value alone ("3  16"), so that a file of a
// given size has as many as it can hold.
void append_colour_lines(std::string& out, size_t bytes, Random& random) {
    size_t goal = out.size() + bytes;
    out += section_headers[1];
    end_line(out);
    while (out.size() < goal) {
        char line[16];
        std::snprintf(line, sizeof line, "%zu  %zu%zu", random.below(8), random.below(4), random.below(8));
        out += line;
        end_line(out);
    }
}

bool write_settings_file_of_size(const std::string& path, FileKind kind, size_t bytes) {
    constexpr size_t BLOCK = 4u << 20;
    // One start per FileKind, indexed by its value, so the two must keep the same order and
    // number.
    static const uint64_t starts[] = {0x4B554D4FULL, 0x4A554E4BULL, 0x4F505430ULL, 0x434F4C52ULL};
    std::string block;
    // The room beyond BLOCK covers the largest overshoot, a text run of just under 64 KiB with its
    // line end, so the string need not grow while it is filled.
    block.reserve(BLOCK + 128 * 1024);
    Random random(starts[kind]);
    switch (kind) {
    case FILE_MIXED: append_mixed_text(block, BLOCK, random); break;
    case FILE_LONG_AND_JUNK: append_long_and_junk_text(block, BLOCK, random); break;
    case FILE_OPTION_TEXT: append_option_text(block, BLOCK, random); break;
    // A small file needs only its own size in lines; the block still holds at least `bytes`, so
    // one write is enough.
    case FILE_COLOUR_LINES: append_colour_lines(block, std::min(bytes, BLOCK), random); break;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = true;
    for (size_t written = 0; ok && written < bytes;) {
        // A 10 MiB file takes two whole blocks and the start of a third. The cut may fall inside a
        // line or a character. Zero bytes leave an empty file.
        size_t n = bytes - written < block.size() ? bytes - written : block.size();
        ok = std::fwrite(block.data(), 1, n, file) == n;
        written += n;
    }
    // fclose comes first in the test so that the file is closed even after a failed write, and so
    // that an error in flushing buffered bytes also gives false.
    return std::fclose(file) == 0 && ok;
}

// Each index is the length of the keys just before the measured key is added: 2 for the move, 3
// for the step and 19 for the page change, of 20 keys in all.
ScreenScript screen_script() {
    ScreenScript script;
    std::string& k = script.keys;
    k.append(2, KEY_DOWN_BYTE);  // item 3 to 4, 4 to 5
    script.move_key = k.size();
    k += KEY_DOWN_BYTE;  // 5 to 6
    script.step_key = k.size();
    k += KEY_RIGHT_BYTE;          // item 6: the second choice
    k.append(15, KEY_DOWN_BYTE);  // 6 to 21, the navigation row ("次  頁" chosen)
    script.page_change_key = k.size();
    k += KEY_ENTER_BYTE;
    return script;
}

std::string session_keys() {
    std::string keys;
    // Page 0: items 3 to 21; a choice step on every third item.
    for (int item = 3; item < 21; item++) {
        // Items 3, 6, 9, 12, 15 and 18 get a Right before the Down that leaves them, which makes
        // 24 keys for this page and 92 for the session.
        if (item % 3 == 0) keys += KEY_RIGHT_BYTE;
        keys += KEY_DOWN_BYTE;
    }
    // Down from each last row enters the next page: from item 21, 61 Downs
    // reach item 88 (titles and note labels are passed over on the way); the
    // few more change nothing there.
    keys.append(66, KEY_DOWN_BYTE);
    keys += KEY_RIGHT_BYTE;
    keys += KEY_BREAK_BYTE;
    return keys;
}

}  // namespace bench
