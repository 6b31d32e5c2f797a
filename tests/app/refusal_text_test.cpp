// A refused choice lists every choice with its position; a refused text
// names the character, where it is and why, and shows nothing that a
// terminal would take as a command.
#include "app/refusal_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RefusalText, EveryChoiceWithItsPosition) {
    // Seven choices have positions of one digit, so the expected lines have no padding before the
    // number.
    const std::vector<std::string> formats = {u8"点字", u8"かな", u8"英字", u8"かなR",  u8"英字R",
                                              "NABCC", u8"半角ｶﾀｶﾅ"};
    // The first argument picks the opening words: false gives "not a choice", true "no such
    // choice". Positions count from 0.
    EXPECT_EQ(choice_refusal_text(false, formats), std::string("not a choice; the choices are:\n") +
                                                       u8"\t0  点字\n\t1  かな\n\t2  英字\n\t3  かなR\n"
                                                       u8"\t4  英字R\n\t5  NABCC\n\t6  半角ｶﾀｶﾅ\n");
    // The blanks that pad a choice on the form are left out, those inside kept.
    EXPECT_EQ(choice_refusal_text(true, {u8" ・が ", u8" か゛ ", u8"す  る"}),
              std::string("no such choice; the choices are:\n") + u8"\t0  ・が\n\t1  か゛\n\t2  す  る\n");
    // Eleven choices bring a position of two digits, and the shorter ones are then padded on the
    // left so that the numbers line up: " 9" above "10".
    std::vector<std::string> many;
    for (int i = 0; i < 11; i++) many.push_back(std::to_string(i * 100));
    std::string listed = choice_refusal_text(false, many);
    EXPECT_NE(listed.find("\t 9  900\n\t10  1000\n"), std::string::npos) << listed;
    // The colon and line end tie position 0 to the heading, so nothing can stand between them.
    EXPECT_NE(listed.find(":\n\t 0  0\n"), std::string::npos) << listed;
}

TEST(RefusalText, TheCharacterWhereItIsAndWhy) {
    const struct {
        // One character's bytes, or the broken part of one: a lone lead byte and a cut UTF-8
        // sequence are shown as hex numbers, as control bytes are, and never as themselves.
        std::string character;
        size_t position;
        // The reason picks the words as much as the character does: a blank is told in one way at
        // the start of a text and in another inside a file name.
        CharacterRefusal why;
        std::string text;
    } cases[] = {
        {"x", 4, REFUSED_NOT_FOR_FIELD, "'x' at character 4: the field takes only digits, blanks and . + -"},
        {" ", 1, REFUSED_LEADING_BLANK, "a blank at character 1: reading the file drops a leading blank"},
        {" ", 3, REFUSED_BLANK, "a blank at character 3: reading the file ends a file name at a blank"},
        {"\"", 2, REFUSED_DOUBLE_QUOTE, "'\"' at character 2: reading the file ends the text at a double quote"},
        {"'", 5, REFUSED_SINGLE_QUOTE, "''' at character 5: it would end the option line's quoted text"},
        {"\t", 2, REFUSED_CONTROL, "a tab (0x09) at character 2: no field holds a control character"},
        {"\x1B", 1, REFUSED_CONTROL, "an escape (0x1B) at character 1: no field holds a control character"},
        {"\x7F", 1, REFUSED_CONTROL, "a control byte (0x7F) at character 1: no field holds a control character"},
        {"\r", 7, REFUSED_LINE_END, "a carriage return (0x0D) at character 7: it would end the line in the file"},
        {"\n", 7, REFUSED_LINE_END, "a line feed (0x0A) at character 7: it would end the line in the file"},
        {"\x1A", 2, REFUSED_LINE_END, "an end-of-file byte (0x1A) at character 2: it would end the line in the file"},
        {"\x82", 9, REFUSED_HALF_CHARACTER, "the byte 0x82 at character 9: half a double-byte character"},
        {"\xE7\x82", 1, REFUSED_NOT_UTF8, "the bytes 0xE7 0x82 at character 1: not valid UTF-8"},
        {u8"😀", 3, REFUSED_NO_CP932, u8"'😀' at character 3: Shift-JIS (CP932) has no such character"},
    };
    for (const auto& c : cases) EXPECT_EQ(refused_character_text(c.character, c.position, c.why), c.text);
}

TEST(RefusalText, WhereARefusedByteOfShiftJisTextIs) {
    // "a", the two bytes of a Japanese character, "b", and a lead byte alone at the end.
    const std::string text = "a\x93\x5F" "b\x82";
    const struct {
        // Offsets count bytes from 0, while the character numbers below count from 1. Offset 2 is
        // the second byte of a pair, 0x5F, which alone would be an underscore, so what a byte
        // belongs to shows only from the characters before it.
        size_t offset;
        std::string character;
        size_t number;
    } cases[] = {{0, "a", 1}, {1, "\x93\x5F", 2}, {2, "\x93\x5F", 2}, {3, "b", 3}, {4, "\x82", 4}, {5, "", 5}};
    // Offset 5 is the end of the text: the character is empty there and its number is one past the
    // last.
    for (const auto& c : cases) {
        EXPECT_EQ(cp932_character_at(text, c.offset), c.character) << c.offset;
        EXPECT_EQ(cp932_character_number(text, c.offset), c.number) << c.offset;
    }
}

}  // namespace
