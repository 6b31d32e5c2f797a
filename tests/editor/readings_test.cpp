// The readings of every fixed text that the focus line, row 24 and the help
// can show: that each has one, that a braille display and a voice can take
// it, and that a look-up by the text's bytes finds it.
#include <gtest/gtest.h>

#include "editor/key_table.h"
#include "editor/messages.h"
#include "form/pages.h"
#include "items/items.h"
#include "form/readings.h"
#include "text/braille.h"
#include "text/cp932.h"
#include "text/sjis.h"
#include "text/utf8.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Shown {
    std::string where;
    const char* text;
    TextReading reading;
};

// Every text that can be shown with the reading its row gives it.
std::vector<Shown> shown_texts() {
    std::vector<Shown> shown;
    for (int item = ITEM_PAGE0_TITLE; item < FORM_ITEM_COUNT; item++) {
        const FormItem& f = FormTable[item];
        const std::string where = "item " + std::to_string(item);
        shown.push_back({where + " label", FormTable[label_item(item)].texts[0], label_reading(item)});
        for (int choice = 0; choice + 1 < f.text_count; choice++)
            shown.push_back({where + " choice " + std::to_string(choice), f.texts[choice + 1],
                             choice_reading(item, choice)});
        if (f.unit && *f.unit) shown.push_back({where + " unit", f.unit, unit_reading(item)});
    }
    for (int m = 0; m < MESSAGE_COUNT; m++) {
        const ReadText& text = message(static_cast<MessageName>(m));
        shown.push_back({"message " + std::to_string(m), text.text, text.reading});
    }
    for (const HelpPage* page : help_pages) {
        const std::string where = std::string("help ") + page->title.text;
        shown.push_back({where, page->title.text, page->title.reading});
        for (int k = 0; k < page->line_count; k++) {
            const HelpLine& line = page->lines[k];
            if (line.typed.text) shown.push_back({where + " typed", line.typed.text, line.typed.reading});
            shown.push_back({where + " action", line.action.text, line.action.reading});
            for (int m = 0; m < page->map_count; m++)
                for (int b = 0; b < page->maps[m]->count; b++) {
                    const KeyBinding& key = page->maps[m]->keys[b];
                    if (key.line == line.line && key.name)
                        shown.push_back({where + " key", key.name, key_name_reading(key.name)});
                }
        }
    }
    shown.push_back({"help closing line", help_closing_line.text, help_closing_line.reading});
    return shown;
}

std::vector<uint32_t> characters_of(const char* cp932) {
    std::vector<uint32_t> characters;
    const auto* bytes = reinterpret_cast<const unsigned char*>(cp932);
    for (size_t i = 0, n = std::strlen(cp932); i < n;) {
        size_t width = is_lead_byte(bytes[i]) && i + 1 < n ? 2 : 1;
        characters.push_back(cp932_code_point(bytes + i, width));
        i += width;
    }
    return characters;
}

bool is_latin_letter(uint32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Hiragana, ー, ASCII digits and letters, blanks, 、 and 。: what braille
// spells and a voice speaks.  Returns what is wrong, or "".
std::string fault_of(const char* reading, bool letters_allowed) {
    if (!reading) return "no reading";
    std::vector<uint32_t> characters = characters_of(reading);
    if (characters.empty()) return "an empty reading";
    if (characters.front() == ' ' || characters.back() == ' ') return "a blank first or last";
    for (size_t i = 0; i < characters.size(); i++) {
        uint32_t c = characters[i];
        bool hiragana = c >= 0x3041 && c <= 0x3093;
        bool mark = c == 0x30FC || c == 0x3001 || c == 0x3002;  // ー 、 。
        bool digit = c >= '0' && c <= '9';
        if (c == ' ' && i > 0 && characters[i - 1] == ' ') return "two blanks";
        if (is_latin_letter(c) && !letters_allowed) return "a Latin letter";
        if (!hiragana && !mark && !digit && !is_latin_letter(c) && c != ' ')
            return "U+" + std::to_string(c) + ", which is not kana";
    }
    return "";
}

bool has_latin_letter(const char* text) {
    for (uint32_t c : characters_of(text))
        if (is_latin_letter(c)) return true;
    return false;
}

std::u32string cells_of(const char* reading) {
    std::u32string cells(braille_cells(reading, std::strlen(reading), nullptr, 0), U'\0');
    braille_cells(reading, std::strlen(reading), &cells[0], cells.size());
    return cells;
}

// The kana names of the Latin letters, one table for every spoken form.
const char* const letter_names[26] = {
    "えー", "びー", "しー", "でぃー", "いー", "えふ", "じー", "えいち", "あい",
    "じぇー", "けー", "える", "えむ", "えぬ", "おー", "ぴー", "きゅー", "あーる",
    "えす", "てぃー", "ゆー", "ぶい", "だぶりゅー", "えっくす", "わい", "ぜっと",
};
// The words that are said as words, not spelled.
const struct {
    const char* word;
    const char* spoken;
} spoken_words[] = {
    {"ON", "おん"},         {"OFF", "おふ"},      {"NOTE", "のーと"},       {"MEMO", "めも"},
    {"PROFILE", "ぷろふぁいる"}, {"BELL", "べる"},  {"Canon", "きゃのん"},    {"Note", "のーと"},
    {"or", "おあ"},         {"Ctrl", "こんとろーる"}, {"Right", "らいと"},    {"Left", "れふと"},
    {"Up", "あっぷ"},       {"Down", "だうん"},   {"Enter", "えんたー"},     {"Escape", "えすけーぷ"},
    {"Insert", "いんさーと"}, {"Backspace", "ばっくすぺーす"}, {"Delete", "でりーと"}, {"Space", "すぺーす"},
    {"Home", "ほーむ"},     {"End", "えんど"},    {"PageUp", "ぺーじあっぷ"}, {"PageDown", "ぺーじだうん"},
};

// How a run of Latin letters is spoken: as a word, or letter by letter.
std::string spoken_letters(const std::string& run) {
    for (const auto& word : spoken_words)
        if (run == word.word) return word.spoken;
    std::string spelled;
    for (char c : run) spelled += letter_names[(c | 0x20) - 'a'];
    return spelled;
}

}  // namespace

TEST(ReadingsTest, EveryTextThatCanBeShownHasAReadingOfKanaAndASpokenFormWithoutLatinLetters) {
    for (const Shown& s : shown_texts()) {
        EXPECT_EQ(fault_of(s.reading.reading, true), "") << s.where << ": " << s.text;
        EXPECT_EQ(fault_of(s.reading.spoken, false), "") << s.where << ": " << s.text;
        if (s.reading.reading && !has_latin_letter(s.reading.reading)) {
            EXPECT_EQ(s.reading.spoken, s.reading.reading) << s.where << ": the reading is its own spoken form";
        }
    }
}

TEST(ReadingsTest, EveryReadingIsCoveredByTheBrailleRules) {
    for (const Shown& s : shown_texts()) {
        if (!s.reading.reading) continue;  // the test above tells
        EXPECT_EQ(cells_of(s.reading.reading).find(U'\u28FF'), std::u32string::npos)
            << s.where << ": " << s.reading.reading;
    }
}

// A text shown in several places reads the same in each, so that its bytes
// find its reading.
TEST(ReadingsTest, TheLookUpByTheTextFindsTheReadingOfItsRow) {
    for (const Shown& s : shown_texts()) {
        TextReading found = text_reading(s.text);
        ASSERT_TRUE(found.reading && s.reading.reading) << s.where << ": " << s.text;
        EXPECT_STREQ(found.reading, s.reading.reading) << s.where << ": " << s.text;
        EXPECT_STREQ(found.spoken, s.reading.spoken) << s.where << ": " << s.text;
    }
    EXPECT_EQ(text_reading("  ").reading, nullptr);
    EXPECT_EQ(text_reading("漢字").reading, nullptr);
}

// Each run of Latin letters of a reading is spoken as its word, or spelled
// with the one table of letter names.
TEST(ReadingsTest, LettersAreSpokenAsTheirWordOrByTheirNames) {
    for (const Shown& s : shown_texts()) {
        if (!s.reading.reading || !has_latin_letter(s.reading.reading)) continue;
        const std::string reading = s.reading.reading, spoken = s.reading.spoken;
        for (size_t i = 0; i < reading.size();) {
            if (!is_latin_letter(static_cast<unsigned char>(reading[i]))) {
                i += is_lead_byte(static_cast<unsigned char>(reading[i])) ? 2 : 1;
                continue;
            }
            size_t end = i;
            while (end < reading.size() && is_latin_letter(static_cast<unsigned char>(reading[end]))) end++;
            const std::string run = reading.substr(i, end - i);
            EXPECT_NE(spoken.find(spoken_letters(run)), std::string::npos)
                << s.where << ": " << run << " in " << spoken;
            i = end;
        }
    }
}

// Whole readings, worked out by hand from the spelling rules of Japanese
// braille and checked against its charts.
TEST(ReadingsTest, WholeReadingsAndTheirCells) {
    const struct {
        const char* text;
        const char* reading;
        const char32_t* cells;
    } cases[] = {
        {"濁点の表示形式", "だくてんの ひょーじ けいしき", U"⠐⠕⠩⠟⠴⠎⠀⠈⠮⠒⠐⠳⠀⠫⠃⠳⠣"},
        {"画面表示行数", "がめん ひょーじ ぎょーすー", U"⠐⠡⠿⠴⠀⠈⠮⠒⠐⠳⠀⠘⠪⠒⠹⠒"},
        {"２５行", "25ぎょー", U"⠼⠃⠑⠘⠪⠒"},
        {"ﾌｧﾝｸｼｮﾝ ガ イ ド", "ふぁんくしょん がいど", U"⠢⠥⠴⠩⠈⠺⠴⠀⠐⠡⠃⠐⠞"},
        {"BN 46C", "BN 46C", U"⠰⠠⠠⠃⠝⠀⠼⠙⠋⠰⠠⠉"},
        {"ピンディスプレー制御", "ぴん でぃすぷれー せいぎょ", U"⠠⠧⠴⠀⠘⠗⠹⠠⠭⠛⠒⠀⠻⠃⠘⠪"},
        {"NABCC は片面 専用", "NABCC わ かためん せんよー", U"⠰⠠⠠⠝⠁⠃⠉⠉⠀⠄⠀⠡⠕⠿⠴⠀⠻⠴⠜⠒"},
        {"Y:する N:入力に戻る Q:しない", "Y する、N にゅーりょくに もどる、Q しない",
         U"⠰⠠⠽⠀⠹⠙⠰⠀⠰⠠⠝⠀⠈⠍⠒⠈⠚⠩⠇⠀⠾⠐⠞⠙⠰⠀⠰⠠⠟⠀⠳⠅⠃"},
    };
    for (const auto& c : cases) {
        TextReading found = text_reading(c.text);
        ASSERT_NE(found.reading, nullptr) << c.text;
        EXPECT_STREQ(found.reading, c.reading) << c.text;
        EXPECT_EQ(cells_of(found.reading), c.cells) << c.text;
    }
}

TEST(ReadingsTest, APlaceReadsAsNOfThemTheMth) {
    char place[PLACE_READING_SIZE];
    EXPECT_EQ(std::string(place, place_reading(4, 3, place)), "4この うち 3");
    EXPECT_EQ(cells_of(place), U"⠼⠙⠪⠎⠀⠉⠗⠀⠼⠉");
    EXPECT_EQ(std::string(place, place_reading(17, 12, place)), "17この うち 12");
    EXPECT_EQ(fault_of(place, false), "");
}

namespace {

// The CP932 bytes of a UTF-8 text of the sources.
std::string cp932_of(const std::string& utf8) {
    std::string cp932;
    for (size_t i = 0; i < utf8.size();) {
        size_t length = utf8_character_length(reinterpret_cast<const unsigned char*>(utf8.data() + i));
        unsigned char bytes[2];
        size_t n = length ? Cp932Codec{}.to_cp932(reinterpret_cast<const unsigned char*>(utf8.data() + i), length, bytes)
                          : 0;
        cp932.append(reinterpret_cast<const char*>(bytes), n);
        i += length ? length : 1;
    }
    return cp932;
}

// The string literals with Japanese in them of a source file, comments left
// out.
std::vector<std::string> japanese_literals(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> literals;
    for (std::string line; std::getline(in, line);) {
        size_t comment = line.find("//");
        if (comment != std::string::npos && line.find('"') > comment) line.erase(comment);
        for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open)) {
            size_t close = line.find('"', open + 1);
            if (close == std::string::npos) break;
            std::string literal = line.substr(open + 1, close - open - 1);
            for (unsigned char c : literal)
                if (c >= 0x80) {
                    literals.push_back(literal);
                    break;
                }
            open = close + 1;
        }
    }
    return literals;
}

}  // namespace

// A Japanese text that the editor writes is a text with a reading (or the
// reading itself, in the tables), so that a message added on row 24 without
// one fails here.  The frame of the file's name on row 2 and the key line of
// row 23 are never told on the focus line.
TEST(ReadingsTest, EveryJapaneseTextOfTheEditorHasAReading) {
    std::set<std::string> readings;
    for (const Shown& s : shown_texts())
        for (const char* r : {s.reading.reading, s.reading.spoken})
            if (r) readings.insert(r);
    const std::set<std::string> never_told = {
        cp932_of(u8"《"), cp932_of(u8"》"), cp932_of(u8" [ESC]最終行へ  [→][^D] [←][^S] [↑][^E] [↓][^X][ﾘﾀｰﾝ]  移動")};
    int literals = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KCFG_SOURCE_DIR) + "/src/editor")) {
        if (entry.path().extension() != ".cpp") continue;
        for (const std::string& literal : japanese_literals(entry.path())) {
            const std::string text = cp932_of(literal);
            literals++;
            if (never_told.count(text) || readings.count(text)) continue;
            EXPECT_NE(text_reading(text.c_str()).reading, nullptr) << entry.path().filename() << ": " << literal;
        }
    }
    EXPECT_GT(literals, 0);
}

// A blank-labelled item reads as the item it belongs to, as the focus line
// names it.
TEST(ReadingsTest, ABlankLabelReadsAsTheLabelThatNamesTheItem) {
    EXPECT_STREQ(label_reading(ITEM_FOLLOW_LEVEL).reading, label_reading(ITEM_KEY_INPUT_METHOD).reading);
    EXPECT_STREQ(label_reading(ITEM_EDIT_SCREEN_COLOR).reading, "へんしゅー がめん");
    EXPECT_STREQ(label_reading(ITEM_NAV_PAGE3).reading, "おんせい かんけい");
    EXPECT_EQ(label_reading(ITEM_TITLE_LINE).reading, nullptr);
    EXPECT_EQ(choice_reading(ITEM_TIMEOUT, 2).reading, nullptr);
    EXPECT_STREQ(choice_reading(ITEM_TIMEOUT, 1).spoken, "おふ");
    EXPECT_STREQ(unit_reading(ITEM_CURSOR_BEEP_COLUMN).reading, "ますめ");
    EXPECT_EQ(unit_reading(ITEM_NEW_FILE_SIZE).reading, nullptr);
}
