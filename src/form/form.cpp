// The built-in form: item positions and kinds, and every text of the form in
// one flat list, item by item, each item's texts closed by an empty string.
#include "form/form.h"

#include <cstring>

namespace {

// Blanks for the display strings of the text fields.
#define SP2 "  "
#define SP4 "    "
#define SP6 "      "
#define SP10 "          "
#define SP40 SP10 SP10 SP10 SP10
#define FIELD40 "[" SP40 "]"

// The colour choices and display modes repeat on page 4.
#define MODES "通常", "反転", "点滅", "反転点滅", ""
#define COLOURS "黒", "赤", "緑", "黄", "青", "紫", "空", "白", ""
#define COLOUR_PAIR(label) label, MODES, " ", COLOURS

const char* const form_texts[FORM_TEXT_LIST_SIZE] = {
    // 0, 1: header items
    "■□■  ＫＵＭＯ 環境設定 (KUMO.DEF)  ■□■       KCFG Ver1.60 ", "",
    "KUMO.DEF settings editor", "",
    // page 0
    "入力、画面表示関係", "",
    "ｷｰ入力方式(ﾌｫﾛｰﾚﾍﾞﾙ)", "6点(ﾛｰﾏｼﾞ)", "英数ｶﾅ", "ﾛｰﾏ字", "6点(ｶﾅ)", "",
    " ", "0", "1", "2", "3", "",
    "６点入力方式(１の点)", "ﾊﾟｰｷﾝｽ F", "ｶﾆ O", "ﾃﾝｷｰ2 4", "ﾊﾟｰｷﾝｽ J", "ｶﾆ E", "ﾃﾝｷｰ1 1", "",
    "データ表示形式", "点字", "かな", "英字", "かなR", "英字R", "NABCC", "半角ｶﾀｶﾅ", "",
    "濁点の表示形式", " ・が ", " か゛ ", "",
    "点字表示形式", "凸  面", "凹  面", "",
    "頁行の処理", "す  る", "し な い", "",
    "編集行番号", "付ける", "付けない", "",
    "原稿マス表示", "す  る", "し な い", "",
    "ｱﾝﾀﾞｰﾗｲﾝ表示", "する", "しない", "",
    "カーソルの点滅", "す  る", "し な い", "",
    "２級点字表示", "す  る", "し な い", "",
    "画面表示行数", "２５行", "２０行", "",
    "頁替単位", "画面行数", "ﾃﾞｰﾀ行数", "",
    "点字の位置ガイド", "付ける", "付けない", "",
    "句点後のスペース", "１マス", "２マス", "",
    "データチェック", "標  準", "ウ音チェック", "長音チェック", "",
    "タブ位置", FIELD40, "",
    " ", "次  頁", "終  了", "",
    // page 1
    "ファイル、検索辞書、ヘルプ関係", "",
    "新規ファイル桁行", "[" SP4 "]", "",
    "データ読込ドライブ", "0", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L",
    "M", "N", "O", "P", "",
    "保管時のファイル確認", "す  る", "し な い", "",
    "バックアップファイル", "作  る", "作らない", "",
    "読書専用モード設定", "す  る", "し な い", "",
    "PROFILE(ﾚｼﾞｭｰﾑ)設定", "す  る", "し な い", "",
    "検索辞書設定", "NOTE", "MEMO", "NOTE+MEMO", "",
    "ユーザー検索辞書名", FIELD40, "",
    "ヘルプファイル１", FIELD40, "",
    "ヘルプファイル２", FIELD40, "",
    "ヘルプファイル３", FIELD40, "",
    "ｆ・４    ガイド表示", "[" SP6 "]", "",
    "        実行コマンド", FIELD40, "",
    "ｆ・５    ガイド表示", "[" SP6 "]", "",
    "        実行コマンド", FIELD40, "",
    " ", "前頁", "次頁", "終了", "",
    // page 2
    "印刷、ピンディスプレー関係", "",
    "印刷データの種別", "外部ﾌｧｲﾙ印刷", "編集ﾃﾞｰﾀ印刷", "短文登録内容", "",
    "墨字出力形式", "２行:墨字と墨点字", "１行:画面形式", "１行おき", "",
    "出力プリンター", "PCPR", "ESCP", "FMPR", "ESA", "NABCC", "BT3", "翼", "ｺﾒｯﾄ", "TP32", "",
    "左余白数", "[" SP2 "]字", "",
    "(半角文字数) 墨字､墨点字印刷､翼のみ 有効", "",
    "点字印刷方法", "片面", "両面", "表面", "裏面", "",
    "NABCC は片面 専用", "",
    "点字ﾌﾟﾘﾝﾀｰ出力先", "RS232C", "ｾﾝﾄﾛ", "",
    "印刷部数", "[" SP2 "]部", "",
    "改頁コード", "送  る", "送らない", "",
    "ﾌﾟﾘﾝﾀｰへ点字ﾌｫﾝﾄ登録", "す  る", "し な い", "",
    "印刷１頁行数", "[" SP2 "]行", "",
    "ピンディスプレー制御", "BN自動", "BN 40A", "BN 20A", "BN 46C", "Canon", "なし", "",
    "B.Note 40A 20A  制御", "ﾀﾞｲﾚｸﾄ表示 ON ", "ﾀﾞｲﾚｸﾄ表示 OFF", "しない", "",
    "RS232C 速度 （印刷）", " 1200 ", " 2400 ", " 4800 ", " 9600 ", "未使用", "",
    "タイムアウト", " ON ", " OFF ", "",
    " ", "前頁", "次頁", "終了", "",
    // page 3
    "音声関係", "",
    "音声装置", "未使用", "VSS", "YLV", "VSU", "AOKorFM-T", "OTJR", "NTT", "BRPC", "",
    " 速度 1:早い～5:遅い", " １ ", " ２ ", " ３ ", " ４ ", " ５ ", "",
    " 読み上げモード", "点読み", "かな点読み", "かな読み", "",
    " 入力時位置読み上げ", "す  る", "しない", "",
    " 常時読み上げ", "す  る", "しない", "",
    " 空白で息継ぎ", "す  る", "しない", "",
    " 入力時記号を", "BELL音", "読み上げ", "",
    " 入力時読みとばしを", "す  る", "しない", "",
    "ガイドで警告音", "鳴らす", "鳴らさない", "",
    "クリック音", "鳴らす", "鳴らさない", "",
    "ｶｰｿﾙ位置による警告音", "[" SP2 "]ﾏｽ目", "",
    " ", "前頁", "次頁", "終了", "",
    // page 4
    "表示色", "",
    COLOUR_PAIR("編  集    画  面"),
    COLOUR_PAIR("頁            行"),
    COLOUR_PAIR("下部データガイド"),
    COLOUR_PAIR("ステータスライン"),
    COLOUR_PAIR("ガイドメッセージ"),
    COLOUR_PAIR("短文 登 録 呼 出"),
    COLOUR_PAIR("ﾌｧﾝｸｼｮﾝ ガ イ ド"),
    COLOUR_PAIR("行     番     号"),
    "青色 の 背 景 色", "付ける", "付けない", "",
    " ", "前  頁", "終  了", "",
};

// label column, row, value column, selection, width
struct ItemLayout {
    int16_t label_column, row, value_column, selection, width;
};

constexpr int16_t L = -1;  // label
constexpr int16_t C = 0;   // choice

const ItemLayout layout[FORM_ITEM_COUNT] = {
    {16, 1, -1, 0, L}, {53, 2, -1, 0, L},
    // page 0
    {3, 3, 0, 0, L},   {5, 5, 30, 0, C},   {1, 5, 69, 0, C},   {5, 6, 30, 0, C},
    {5, 8, 30, 0, C},  {5, 9, 30, 0, C},   {5, 10, 30, 0, C},  {5, 11, 30, 0, C},
    {5, 12, 30, 0, C}, {5, 13, 30, 0, C},  {50, 13, 67, 0, C}, {5, 14, 30, 0, C},
    {5, 15, 30, 0, C}, {5, 16, 30, 0, C},  {50, 16, 61, 0, C}, {5, 17, 30, 0, C},
    {5, 18, 30, 0, C}, {5, 19, 30, 0, C},  {5, 20, 30, 0, 40}, {5, 21, 30, 0, C},
    // page 1
    {3, 3, 0, 0, L},   {5, 5, 30, 0, 4},   {5, 6, 30, 0, C},   {5, 7, 30, 0, C},
    {5, 8, 30, 0, C},  {5, 9, 30, 0, C},   {5, 10, 30, 0, C},  {5, 11, 30, 0, C},
    {5, 12, 30, 0, 40}, {5, 13, 30, 0, 40}, {5, 14, 30, 0, 40}, {5, 15, 30, 0, 40},
    {5, 16, 30, 0, 6}, {5, 17, 30, 0, 40}, {5, 18, 30, 0, 6},  {5, 19, 30, 0, 40},
    {5, 21, 30, 1, C},
    // page 2
    {3, 3, 0, 0, L},   {5, 5, 30, 0, C},   {5, 6, 30, 0, C},   {5, 7, 30, 0, C},
    {5, 8, 30, 0, 2},  {39, 8, 30, 0, L},  {5, 9, 30, 0, C},   {55, 9, 30, 0, L},
    {5, 10, 30, 0, C}, {5, 11, 30, 0, 2},  {5, 12, 30, 0, C},  {5, 13, 30, 0, C},
    {5, 14, 30, 0, 2}, {5, 16, 30, 0, C},  {5, 17, 30, 0, C},  {5, 18, 30, 0, C},
    {5, 19, 30, 0, C}, {5, 21, 30, 1, C},
    // page 3
    {3, 3, 0, 0, L},   {5, 5, 30, 0, C},   {5, 6, 30, 0, C},   {5, 7, 30, 0, C},
    {5, 8, 30, 0, C},  {5, 9, 30, 0, C},   {5, 10, 30, 0, C},  {5, 11, 30, 0, C},
    {5, 12, 30, 0, C}, {5, 14, 30, 0, C},  {5, 15, 30, 0, C},  {5, 16, 30, 0, 2},
    {5, 21, 30, 1, C},
    // page 4
    {3, 3, 0, 0, L},   {5, 4, 30, 0, C},   {5, 5, 30, 0, C},   {5, 6, 30, 0, C},
    {5, 7, 30, 0, C},  {5, 8, 30, 0, C},   {5, 9, 30, 0, C},   {5, 10, 30, 0, C},
    {5, 11, 30, 0, C}, {5, 12, 30, 0, C},  {5, 13, 30, 0, C},  {5, 14, 30, 0, C},
    {5, 15, 30, 0, C}, {5, 16, 30, 0, C},  {5, 17, 30, 0, C},  {5, 18, 30, 0, C},
    {5, 19, 30, 0, C}, {5, 20, 30, 0, C},  {5, 21, 30, 0, C},
};

// Each text item's texts, with its display string in writable storage; the
// rest of an item's texts point into form_texts.
constexpr int DISPLAY_MAX = FIELD_MAX_WIDTH + 16;
const char* item_texts[FORM_TEXT_LIST_SIZE];
char display_strings[FORM_ITEM_COUNT][DISPLAY_MAX];

}  // namespace

FormItem FormTable[FORM_ITEM_COUNT];
const int16_t page_first_item[PAGE_COUNT] = {2, 22, 39, 57, 70};
const int16_t page_navigation_row[PAGE_COUNT] = {21, 38, 56, 69, 88};
int16_t current_item = 2;

void init_form() {
    int position = 0;
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        FormItem& item = FormTable[i];
        const ItemLayout& l = layout[i];
        item.label_column = l.label_column;
        item.row = l.row;
        item.value_column = l.value_column;
        item.selection = l.selection;
        item.width = l.width;
        item.texts = &item_texts[position];
        int count = 0;
        while (form_texts[position][0] != '\0') {
            item_texts[position] = form_texts[position];
            position++;
            count++;
        }
        item_texts[position] = form_texts[position];
        position++;  // past the empty text that closes the group
        item.text_count = static_cast<int16_t>(count);
        if (item.width > 0) {
            std::strncpy(display_strings[i], form_texts[position - 2], DISPLAY_MAX - 1);
            display_strings[i][DISPLAY_MAX - 1] = '\0';
            item_texts[position - 2] = display_strings[i];
        }
    }
    current_item = 2;
}

char* item_field(int item) {
    if (item < 0 || item >= FORM_ITEM_COUNT || FormTable[item].width <= 0) return nullptr;
    return display_strings[item] + 1;
}
