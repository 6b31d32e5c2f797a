/*
 * Holds the fixed texts with their readings in one constant table, used in two directions. Going
 * from name to text is a plain index, so the rows must stand in enum order, which is checked at
 * compile time. Going from text to reading is a search by bytes that starts here and falls back to
 * the help's texts, then the form's.
 */
#include "editor/messages.h"

#include "editor/key_table.h"

namespace {

struct Message {
    MessageName name;
    ReadText text;
};

constexpr Message messages[] = {
    {MESSAGE_SAVE_QUESTION, {"作成しますか", "さくせい しますか"}},
    {MESSAGE_ANSWER_KEYS,
     {"Y:する N:入力に戻る Q:しない", "Y する、N にゅーりょくに もどる、Q しない",
      "わい する、えぬ にゅーりょくに もどる、きゅー しない"}},
    {MESSAGE_CHANGED_ON_DISK, {"読込後に変更されています", "よみこみごに へんこー されて います"}},
    {MESSAGE_OVERWRITE_QUESTION, {"上書きしますか", "うわがき しますか"}},
    {MESSAGE_READ_ONLY_FILE, {"書込み禁止のファイルです", "かきこみ きんしの ふぁいるです"}},
    {MESSAGE_CANNOT_SAVE, {"保存できません", "ほぞん できません"}},
    {MESSAGE_ANY_KEY_BACK, {"どれかキーで入力に戻る", "どれか きーで にゅーりょくに もどる"}},
    {MESSAGE_OUT_OF_RANGE, {"範囲がはずれています", "はんいが はずれて います"}},
    // [ﾘﾀｰﾝ] is the Enter key as the form's help line names it.
    {MESSAGE_MEND_THE_NUMBER, {"数字を直して [ﾘﾀｰﾝ]", "すーじを なおして りたーん"}},
    {MESSAGE_OVERWRITE_MODE, {"上書き", "うわがき"}},
    {MESSAGE_INSERT_MODE, {"挿入", "そーにゅー"}},
    {MESSAGE_MOVED_DIRECTORY, {"フォルダが移動されています", "ふぉるだが いどー されて います"}},
    {MESSAGE_SAVE_THERE, {"に保存しますか", "に ほぞん しますか"}},
    {MESSAGE_MOVED_KEYS,
     {"Y:する N:入力に戻る", "Y する、N にゅーりょくに もどる", "わい する、えぬ にゅーりょくに もどる"}},
    {MESSAGE_DAMAGED_FILE, {"ファイルが壊れています", "ふぁいるが こわれて います"}},
    {MESSAGE_OTHERS_LINK, {"他の利用者のリンク", "ほかの りよーしゃの りんく"}},
    {MESSAGE_IF_SAVED, {"保存すると", "ほぞん すると"}},
    {MESSAGE_WILL_BECOME, {"になります", "に なります"}},
    {MESSAGE_TOPIC, {"は", "わ"}},
    {MESSAGE_PIN_CONTROL_NAME, {"B.Note 制御", "B Note せいぎょ", "びー のーと せいぎょ"}},
    {MESSAGE_SPEED_NAME, {"速度", "そくど"}},
    {MESSAGE_INTERNAL_ERROR, {"内部エラー", "ないぶ えらー"}},
    {MESSAGE_INTERNAL_ERROR_GIST, {"保存できません (内部エラー)", "ほぞん できません、ないぶ えらー"}},
};

constexpr bool each_in_its_place() {
    // A missing row stops the build here too, since a constant expression may not read past the
    // array's end.
    for (int k = 0; k < MESSAGE_COUNT; k++)
        if (messages[k].name != k) return false;
    // The loop sees only the first MESSAGE_COUNT rows; the size catches a surplus row after them.
    return sizeof messages / sizeof messages[0] == MESSAGE_COUNT;
}
static_assert(each_in_its_place(), "the messages stand in the order of their names");

}  // namespace

// No range check: MESSAGE_COUNT itself would index one past the last row.
const ReadText& message(MessageName name) { return messages[name].text; }

TextReading text_reading(const char* text) {
    // The first match wins, so a text that the help or the form also has gets the reading given
    // here.
    for (const Message& m : messages)
        if (same_text_within_blanks(m.text.text, text)) return m.text.reading;
    TextReading help = help_text_reading(text);
    // A null reading means the help lacks the text, and the form's answer is then final.
    return help.reading ? help : form_text_reading(text);
}
