// The form, item by item, in the order in which the pages are drawn and
// walked: this list is the one place where an item is defined.  It is read
// by expanding the macros that the includer defines:
//
//   FORM_ITEM(id, label column, row, value column, kind, label, choices...)
//   FORM_SETTING(id, name, field, label column, row, value column, kind, label, choices...)
//
// FORM_SETTING is an item that holds a value of the settings file; `name` is
// its stable name outside the program (command line, listings), lower-case
// words grouped by page, and `field` the member of Settings
// (items/settings.h) that holds its value.  The kinds are those of
// item_kinds.h: LABEL, CHOICE, navigation(built-in selection), numeric(width)
// and number(width, unit) for fields of digits, free_text(width) for fields
// that take any text.
// The value column is 0 for a page title and -1 for the two header lines.
//
//   FORM_PRINT_OPTION(id, name, field, index, lowest, highest, default, line, ...)
//
// is a setting of section 3 of the file, the print options: its number
// there, the values a line may give it, its value without one, and the line
// that the writer puts in the file (printf, "%2d" the value); the rest as
// FORM_SETTING.
//
//   FORM_SWITCH(id, name, field, letter, default, ...)
//
// is a choice of two that one letter of the option line switches: each
// time the letter is read the other choice is taken, from `default`, the
// choice without it; the writer writes the letter once when the choice is
// not the default.  Where the letter stands on the line is its place in
// the table of letters (src/settings/option_table.cpp, on_off(letter)).
//
// An includer that defines neither takes them for FORM_SETTING.
//
//   FORM_TEXT(text, reading[, spoken])
//
// is each label and choice with its reading (form/readings.h): hiragana as
// Japanese braille spells it, for a braille display, and where the reading
// keeps Latin letters, its spoken form for a voice.  A blank label, which
// takes the label of the item it belongs to, and the header lines have none
// (nullptr).  An includer that does not define it takes the text alone.
// A number field's unit has its reading beside it: number(width, unit,
// reading).
//
// No include guard: every includer expands the list anew.

#ifndef FORM_SWITCH
#define FORM_SWITCH(id, name, field, letter, by_default, ...) FORM_SETTING(id, name, field, __VA_ARGS__)
#define FORM_SWITCH_IS_A_SETTING
#endif
#ifndef FORM_TEXT
#define FORM_TEXT(text, ...) text
#define FORM_TEXT_IS_THE_TEXT
#endif
#ifndef FORM_PRINT_OPTION
#define FORM_PRINT_OPTION(id, name, field, index, lowest, highest, by_default, line, ...) \
    FORM_SETTING(id, name, field, __VA_ARGS__)
#define FORM_PRINT_OPTION_IS_A_SETTING
#endif

// Every page's colour areas take two items: the display mode, with the
// area's name, and on the row below the colour, labelled " ".
#define FORM_MODES                                                                                          \
    FORM_TEXT("通常", "つーじょー"), FORM_TEXT("反転", "はんてん"), FORM_TEXT("点滅", "てんめつ"), \
        FORM_TEXT("反転点滅", "はんてん てんめつ")
#define FORM_COLOURS                                                                                        \
    FORM_TEXT("黒", "くろ"), FORM_TEXT("赤", "あか"), FORM_TEXT("緑", "みどり"), FORM_TEXT("黄", "き"),     \
        FORM_TEXT("青", "あお"), FORM_TEXT("紫", "むらさき"), FORM_TEXT("空", "そら"), FORM_TEXT("白", "しろ")
#define FORM_COLOUR_AREA(mode_id, colour_id, area, row, label)                                         \
    FORM_SETTING(mode_id, "colors." #area "_mode", area##_mode, 5, row, 30, CHOICE, label, FORM_MODES) \
    FORM_SETTING(colour_id, "colors." #area "_color", area##_color, 5, row + 1, 30, CHOICE, FORM_TEXT(" ", nullptr), \
                 FORM_COLOURS)
// The choices of the switches, spaced as each page has them.
#define FORM_YES_NO_SPACED FORM_TEXT("す  る", "する"), FORM_TEXT("し な い", "しない")
#define FORM_YES_NO FORM_TEXT("する", "する"), FORM_TEXT("しない", "しない")
#define FORM_YES_NO_SPEECH FORM_TEXT("す  る", "する"), FORM_TEXT("しない", "しない")
#define FORM_ATTACH FORM_TEXT("付ける", "つける"), FORM_TEXT("付けない", "つけない")
#define FORM_SOUND FORM_TEXT("鳴らす", "ならす"), FORM_TEXT("鳴らさない", "ならさない")
#define FORM_PAGES FORM_TEXT("前頁", "ぜんぺーじ"), FORM_TEXT("次頁", "じぺーじ"), FORM_TEXT("終了", "しゅーりょー")

// The two header lines are never on the focus line: they have no reading.
FORM_ITEM(ITEM_TITLE_LINE, 16, 1, -1, LABEL,
          FORM_TEXT("■□■  ＫＵＭＯ 環境設定 (KUMO.DEF)  ■□■       KCFG Ver1.60 ", nullptr))
FORM_ITEM(ITEM_CREDIT_LINE, 53, 2, -1, LABEL, FORM_TEXT("KUMO.DEF settings editor", nullptr))

// ---- page 0: input and screen display
FORM_ITEM(ITEM_PAGE0_TITLE, 3, 3, 0, LABEL, FORM_TEXT("入力、画面表示関係", "にゅーりょく、がめん ひょーじ かんけい"))
FORM_SETTING(ITEM_KEY_INPUT_METHOD, "display.key_input_method", key_input_method, 5, 5, 30, CHOICE,
             FORM_TEXT("ｷｰ入力方式(ﾌｫﾛｰﾚﾍﾞﾙ)", "きー にゅーりょく ほーしき、ふぉろー れべる"),
             FORM_TEXT("6点(ﾛｰﾏｼﾞ)", "6てん、ろーまじ"), FORM_TEXT("英数ｶﾅ", "えいすー かな"),
             FORM_TEXT("ﾛｰﾏ字", "ろーまじ"), FORM_TEXT("6点(ｶﾅ)", "6てん、かな"))
// The follow level of the key input method, at the right end of its row.
FORM_SETTING(ITEM_FOLLOW_LEVEL, "display.follow_level", follow_level, 1, 5, 69, CHOICE, FORM_TEXT(" ", nullptr),
             FORM_TEXT("0", "0"), FORM_TEXT("1", "1"), FORM_TEXT("2", "2"), FORM_TEXT("3", "3"))
FORM_SETTING(ITEM_SIX_DOT_LAYOUT, "display.six_dot_layout", six_dot_layout, 5, 6, 30, CHOICE,
             FORM_TEXT("６点入力方式(１の点)", "6てん にゅーりょく ほーしき、1の てん"),
             FORM_TEXT("ﾊﾟｰｷﾝｽ F", "ぱーきんす F", "ぱーきんす えふ"), FORM_TEXT("ｶﾆ O", "かに O", "かに おー"),
             FORM_TEXT("ﾃﾝｷｰ2 4", "てんきー2 4"), FORM_TEXT("ﾊﾟｰｷﾝｽ J", "ぱーきんす J", "ぱーきんす じぇー"),
             FORM_TEXT("ｶﾆ E", "かに E", "かに いー"), FORM_TEXT("ﾃﾝｷｰ1 1", "てんきー1 1"))
FORM_SETTING(ITEM_DATA_FORMAT, "display.data_format", data_format, 5, 8, 30, CHOICE,
             FORM_TEXT("データ表示形式", "でーた ひょーじ けいしき"), FORM_TEXT("点字", "てんじ"),
             FORM_TEXT("かな", "かな"), FORM_TEXT("英字", "えいじ"), FORM_TEXT("かなR", "かなR", "かな あーる"),
             FORM_TEXT("英字R", "えいじR", "えいじ あーる"), FORM_TEXT("NABCC", "NABCC", "えぬえーびーしーしー"),
             FORM_TEXT("半角ｶﾀｶﾅ", "はんかく かたかな"))
// Voiced kana shown as the dot before the kana, as in braille, or as the
// kana and its mark after it.
FORM_SWITCH(ITEM_DAKUTEN_STYLE, "display.dakuten_style", dakuten_style, ':', 0, 5, 9, 30, CHOICE,
            FORM_TEXT("濁点の表示形式", "だくてんの ひょーじ けいしき"), FORM_TEXT(" ・が ", "なかてん が"),
            FORM_TEXT(" か゛ ", "か だくてん"))
FORM_SETTING(ITEM_BRAILLE_FACE, "display.braille_face", braille_face, 5, 10, 30, CHOICE,
             FORM_TEXT("点字表示形式", "てんじ ひょーじ けいしき"), FORM_TEXT("凸  面", "とつめん"),
             FORM_TEXT("凹  面", "おーめん"))
FORM_SWITCH(ITEM_PAGE_LINE_HANDLING, "display.page_line_handling", page_line_handling, 'P', 0, 5, 11, 30, CHOICE,
            FORM_TEXT("頁行の処理", "ぺーじぎょーの しょり"), FORM_YES_NO_SPACED)
FORM_SWITCH(ITEM_LINE_NUMBERS, "display.line_numbers", line_numbers, 'G', 0, 5, 12, 30, CHOICE,
            FORM_TEXT("編集行番号", "へんしゅー ぎょーばんごー"), FORM_ATTACH)
FORM_SWITCH(ITEM_MANUSCRIPT_GRID, "display.manuscript_grid", manuscript_grid, '_', 0, 5, 13, 30, CHOICE,
            FORM_TEXT("原稿マス表示", "げんこーます ひょーじ"), FORM_YES_NO_SPACED)
// The letter "ｱ".
FORM_SWITCH(ITEM_UNDERLINE, "display.underline", underline, 0xB1, 1, 50, 13, 67, CHOICE,
            FORM_TEXT("ｱﾝﾀﾞｰﾗｲﾝ表示", "あんだーらいん ひょーじ"), FORM_YES_NO)
FORM_SWITCH(ITEM_CURSOR_BLINK, "display.cursor_blink", cursor_blink, '@', 0, 5, 14, 30, CHOICE,
            FORM_TEXT("カーソルの点滅", "かーそるの てんめつ"), FORM_YES_NO_SPACED)
FORM_SWITCH(ITEM_GRADE2_BRAILLE, "display.grade2_braille", grade2_braille, 'E', 1, 5, 15, 30, CHOICE,
            FORM_TEXT("２級点字表示", "2きゅー てんじ ひょーじ"), FORM_YES_NO_SPACED)
FORM_SWITCH(ITEM_SCREEN_LINES, "display.screen_lines", screen_lines, 'T', 0, 5, 16, 30, CHOICE,
            FORM_TEXT("画面表示行数", "がめん ひょーじ ぎょーすー"), FORM_TEXT("２５行", "25ぎょー"),
            FORM_TEXT("２０行", "20ぎょー"))
// The letter "ｷ".
FORM_SWITCH(ITEM_PAGE_BREAK_UNIT, "display.page_break_unit", page_break_unit, 0xB7, 0, 50, 16, 61, CHOICE,
            FORM_TEXT("頁替単位", "ぺーじがえ たんい"), FORM_TEXT("画面行数", "がめん ぎょーすー"),
            FORM_TEXT("ﾃﾞｰﾀ行数", "でーた ぎょーすー"))
FORM_SWITCH(ITEM_POSITION_GUIDE, "display.position_guide", position_guide, 'X', 1, 5, 17, 30, CHOICE,
            FORM_TEXT("点字の位置ガイド", "てんじの いち がいど"), FORM_ATTACH)
FORM_SWITCH(ITEM_SPACE_AFTER_PERIOD, "display.space_after_period", space_after_period, 'S', 1, 5, 18, 30, CHOICE,
            FORM_TEXT("句点後のスペース", "くてんごの すぺーす"), FORM_TEXT("１マス", "1ます"),
            FORM_TEXT("２マス", "2ます"))
FORM_SETTING(ITEM_DATA_CHECK, "display.data_check", data_check, 5, 19, 30, CHOICE,
             FORM_TEXT("データチェック", "でーた ちぇっく"), FORM_TEXT("標  準", "ひょーじゅん"),
             FORM_TEXT("ウ音チェック", "うおん ちぇっく"), FORM_TEXT("長音チェック", "ちょーおん ちぇっく"))
FORM_SETTING(ITEM_TAB_POSITIONS, "display.tab_positions", tab_positions, 5, 20, 30, numeric(40),
             FORM_TEXT("タブ位置", "たぶ いち"))
FORM_ITEM(ITEM_NAV_PAGE0, 5, 21, 30, navigation(0), FORM_TEXT(" ", nullptr), FORM_TEXT("次  頁", "じぺーじ"),
          FORM_TEXT("終  了", "しゅーりょー"))

// ---- page 1: files, search dictionary and help
FORM_ITEM(ITEM_PAGE1_TITLE, 3, 3, 0, LABEL,
          FORM_TEXT("ファイル、検索辞書、ヘルプ関係", "ふぁいる、けんさく じしょ、へるぷ かんけい"))
FORM_SETTING(ITEM_NEW_FILE_SIZE, "files.new_file_size", new_file_size, 5, 5, 30, number(4, ""),
             FORM_TEXT("新規ファイル桁行", "しんき ふぁいる けたぎょー"))
FORM_SETTING(ITEM_DATA_DRIVE, "files.data_drive", data_drive, 5, 6, 30, CHOICE,
             FORM_TEXT("データ読込ドライブ", "でーた よみこみ どらいぶ"), FORM_TEXT("0", "0"),
             FORM_TEXT("A", "A", "えー"), FORM_TEXT("B", "B", "びー"), FORM_TEXT("C", "C", "しー"),
             FORM_TEXT("D", "D", "でぃー"), FORM_TEXT("E", "E", "いー"), FORM_TEXT("F", "F", "えふ"),
             FORM_TEXT("G", "G", "じー"), FORM_TEXT("H", "H", "えいち"), FORM_TEXT("I", "I", "あい"),
             FORM_TEXT("J", "J", "じぇー"), FORM_TEXT("K", "K", "けー"), FORM_TEXT("L", "L", "える"),
             FORM_TEXT("M", "M", "えむ"), FORM_TEXT("N", "N", "えぬ"), FORM_TEXT("O", "O", "おー"),
             FORM_TEXT("P", "P", "ぴー"))
FORM_SWITCH(ITEM_CONFIRM_ON_SAVE, "files.confirm_on_save", confirm_on_save, '#', 1, 5, 7, 30, CHOICE,
            FORM_TEXT("保管時のファイル確認", "ほかんじの ふぁいる かくにん"), FORM_YES_NO_SPACED)
FORM_SWITCH(ITEM_BACKUP, "files.backup", backup, 'B', 0, 5, 8, 30, CHOICE,
            FORM_TEXT("バックアップファイル", "ばっくあっぷ ふぁいる"), FORM_TEXT("作  る", "つくる"),
            FORM_TEXT("作らない", "つくらない"))
FORM_SWITCH(ITEM_READ_ONLY_MODE, "files.read_only_mode", read_only_mode, 'O', 1, 5, 9, 30, CHOICE,
            FORM_TEXT("読書専用モード設定", "どくしょ せんよー もーど せってい"), FORM_YES_NO_SPACED)
FORM_SWITCH(ITEM_PROFILE, "files.profile", profile, 'W', 1, 5, 10, 30, CHOICE,
            FORM_TEXT("PROFILE(ﾚｼﾞｭｰﾑ)設定", "PROFILE、れじゅーむ せってい", "ぷろふぁいる、れじゅーむ せってい"),
            FORM_YES_NO_SPACED)
FORM_SETTING(ITEM_SEARCH_DICTIONARY, "files.search_dictionary", search_dictionary, 5, 11, 30, CHOICE,
             FORM_TEXT("検索辞書設定", "けんさく じしょ せってい"), FORM_TEXT("NOTE", "NOTE", "のーと"),
             FORM_TEXT("MEMO", "MEMO", "めも"), FORM_TEXT("NOTE+MEMO", "NOTE と MEMO", "のーと と めも"))
// Section 5 of the file: the user dictionary (index 0) and three help files.
FORM_SETTING(ITEM_USER_DICTIONARY, "files.user_dictionary", user_dictionary, 5, 12, 30, free_text(40),
             FORM_TEXT("ユーザー検索辞書名", "ゆーざー けんさく じしょめい"))
FORM_SETTING(ITEM_HELP_FILE_1, "files.help_file_1", help_file_1, 5, 13, 30, free_text(40),
             FORM_TEXT("ヘルプファイル１", "へるぷ ふぁいる1"))
FORM_SETTING(ITEM_HELP_FILE_2, "files.help_file_2", help_file_2, 5, 14, 30, free_text(40),
             FORM_TEXT("ヘルプファイル２", "へるぷ ふぁいる2"))
FORM_SETTING(ITEM_HELP_FILE_3, "files.help_file_3", help_file_3, 5, 15, 30, free_text(40),
             FORM_TEXT("ヘルプファイル３", "へるぷ ふぁいる3"))
// Section 4: a guide text and a command for each of F4 and F5.
FORM_SETTING(ITEM_F4_GUIDE, "function_keys.f4_guide", f4_guide, 5, 16, 30, free_text(6),
             FORM_TEXT("ｆ・４    ガイド表示", "f4 がいど ひょーじ", "えふ4 がいど ひょーじ"))
FORM_SETTING(ITEM_F4_COMMAND, "function_keys.f4_command", f4_command, 5, 17, 30, free_text(40),
             FORM_TEXT("        実行コマンド", "じっこー こまんど"))
FORM_SETTING(ITEM_F5_GUIDE, "function_keys.f5_guide", f5_guide, 5, 18, 30, free_text(6),
             FORM_TEXT("ｆ・５    ガイド表示", "f5 がいど ひょーじ", "えふ5 がいど ひょーじ"))
FORM_SETTING(ITEM_F5_COMMAND, "function_keys.f5_command", f5_command, 5, 19, 30, free_text(40),
             FORM_TEXT("        実行コマンド", "じっこー こまんど"))
FORM_ITEM(ITEM_NAV_PAGE1, 5, 21, 30, navigation(1), FORM_TEXT(" ", nullptr), FORM_PAGES)

// ---- page 2: printing and pin display
FORM_ITEM(ITEM_PAGE2_TITLE, 3, 3, 0, LABEL,
          FORM_TEXT("印刷、ピンディスプレー関係", "いんさつ、ぴん でぃすぷれー かんけい"))
FORM_PRINT_OPTION(ITEM_PRINT_DATA_KIND, "print.data_kind", print_data_kind, 0, 0, 2, 0,
                  "0  %2d : 印刷ﾃﾞｰﾀ種別    0:外部  1:内部   2:短文",
                  5, 5, 30, CHOICE,
                  FORM_TEXT("印刷データの種別", "いんさつ でーたの しゅべつ"),
                  FORM_TEXT("外部ﾌｧｲﾙ印刷", "がいぶ ふぁいる いんさつ"),
                  FORM_TEXT("編集ﾃﾞｰﾀ印刷", "へんしゅー でーた いんさつ"),
                  FORM_TEXT("短文登録内容", "たんぶん とーろく ないよー"))
FORM_PRINT_OPTION(ITEM_INK_FORMAT, "print.ink_format", ink_format, 1, 0, 2, 1,
                  "1  %2d : 墨字出力形式    0:２行  1:１行   2:１行おき",
                  5, 6, 30, CHOICE,
                  FORM_TEXT("墨字出力形式", "すみじ しゅつりょく けいしき"),
                  FORM_TEXT("２行:墨字と墨点字", "2ぎょー、すみじと すみてんじ"),
                  FORM_TEXT("１行:画面形式", "1ぎょー、がめん けいしき"), FORM_TEXT("１行おき", "1ぎょーおき"))
// The printer models take two lines: they do not fit on one.
FORM_PRINT_OPTION(ITEM_PRINTER, "print.printer", printer, 2, 0, 8, 0,
                  "2  %2d : プリンター機種  0:PCPR 1:ESC/P 2:FMPR 3:ESA721\n"
                  "                        4:NABCC 5:BT3000 6:翼 7:B.ｺﾒｯﾄ 8:TP32",
                  5, 7, 30, CHOICE,
                  FORM_TEXT("出力プリンター", "しゅつりょく ぷりんたー"),
                  FORM_TEXT("PCPR", "PCPR", "ぴーしーぴーあーる"), FORM_TEXT("ESCP", "ESCP", "いーえすしーぴー"),
                  FORM_TEXT("FMPR", "FMPR", "えふえむぴーあーる"), FORM_TEXT("ESA", "ESA", "いーえすえー"),
                  FORM_TEXT("NABCC", "NABCC", "えぬえーびーしーしー"), FORM_TEXT("BT3", "BT3", "びーてぃー3"),
                  FORM_TEXT("翼", "つばさ"), FORM_TEXT("ｺﾒｯﾄ", "こめっと"), FORM_TEXT("TP32", "TP32", "てぃーぴー32"))
FORM_PRINT_OPTION(ITEM_LEFT_MARGIN, "print.left_margin", left_margin, 3, 0, 99, 10,
                  "3  %2d : 左マージン",
                  5, 8, 30, number(2, "字", "じ"), FORM_TEXT("左余白数", "ひだり よはくすー"))
FORM_ITEM(ITEM_LEFT_MARGIN_NOTE, 39, 8, 30, LABEL,
          FORM_TEXT("(半角文字数) 墨字､墨点字印刷､翼のみ 有効",
                    "はんかく もじすー、すみじ、すみてんじ いんさつ、つばさのみ ゆーこー"))
FORM_PRINT_OPTION(ITEM_BRAILLE_SIDES, "print.braille_sides", braille_sides, 4, 0, 3, 0,
                  "4  %2d : 点字印刷方法    0:片面  1:両面  2:表面  3:裏面",
                  5, 9, 30, CHOICE,
                  FORM_TEXT("点字印刷方法", "てんじ いんさつ ほーほー"), FORM_TEXT("片面", "かためん"),
                  FORM_TEXT("両面", "りょーめん"), FORM_TEXT("表面", "ひょーめん"), FORM_TEXT("裏面", "りめん"))
FORM_ITEM(ITEM_BRAILLE_SIDES_NOTE, 55, 9, 30, LABEL,
          FORM_TEXT("NABCC は片面 専用", "NABCC わ かためん せんよー", "えぬえーびーしーしー わ かためん せんよー"))
FORM_PRINT_OPTION(ITEM_BRAILLE_PRINTER_PORT, "print.braille_printer_port", braille_printer_port, 6, 0, 1, 0,
                  "6  %2d : 点字プリンター出力先  0:RS232C 1:ｾﾝﾄﾛ",
                  5, 10, 30, CHOICE,
                  FORM_TEXT("点字ﾌﾟﾘﾝﾀｰ出力先", "てんじ ぷりんたー しゅつりょくさき"),
                  FORM_TEXT("RS232C", "RS232C", "あーるえす にーさんにー しー"), FORM_TEXT("ｾﾝﾄﾛ", "せんとろ"))
FORM_PRINT_OPTION(ITEM_COPIES, "print.copies", copies, 5, 1, 99, 1,
                  "5  %2d : 印刷部数",
                  5, 11, 30, number(2, "部", "ぶ"), FORM_TEXT("印刷部数", "いんさつ ぶすー"))
FORM_PRINT_OPTION(ITEM_FORM_FEED, "print.form_feed", form_feed, 7, 0, 1, 0,
                  "7  %2d : 改頁コード      0:送る  1:送らない",
                  5, 12, 30, CHOICE, FORM_TEXT("改頁コード", "かいぺーじ こーど"), FORM_TEXT("送  る", "おくる"),
                  FORM_TEXT("送らない", "おくらない"))
FORM_SWITCH(ITEM_BRAILLE_FONT, "print.braille_font", braille_font, '=', 0, 5, 13, 30, CHOICE,
            FORM_TEXT("ﾌﾟﾘﾝﾀｰへ点字ﾌｫﾝﾄ登録", "ぷりんたーえ てんじ ふぉんと とーろく"), FORM_YES_NO_SPACED)
FORM_PRINT_OPTION(ITEM_PAGE_LINES, "print.page_lines", page_lines, 8, 1, 99, 66,
                  "8  %2d : １頁行数",
                  5, 14, 30, number(2, "行", "ぎょー"), FORM_TEXT("印刷１頁行数", "いんさつ 1ぺーじ ぎょーすー"))
FORM_SETTING(ITEM_PIN_DISPLAY, "print.pin_display", pin_display, 5, 16, 30, CHOICE,
             FORM_TEXT("ピンディスプレー制御", "ぴん でぃすぷれー せいぎょ"),
             FORM_TEXT("BN自動", "BN じどー", "びーえぬ じどー"), FORM_TEXT("BN 40A", "BN 40A", "びーえぬ 40えー"),
             FORM_TEXT("BN 20A", "BN 20A", "びーえぬ 20えー"), FORM_TEXT("BN 46C", "BN 46C", "びーえぬ 46しー"),
             FORM_TEXT("Canon", "Canon", "きゃのん"), FORM_TEXT("なし", "なし"))
FORM_SETTING(ITEM_PIN_DIRECT_DISPLAY, "print.pin_direct_display", pin_direct_display, 5, 17, 30, CHOICE,
             FORM_TEXT("B.Note 40A 20A  制御", "B Note 40A 20A せいぎょ", "びー のーと 40えー 20えー せいぎょ"),
             FORM_TEXT("ﾀﾞｲﾚｸﾄ表示 ON ", "だいれくと ひょーじ ON", "だいれくと ひょーじ おん"),
             FORM_TEXT("ﾀﾞｲﾚｸﾄ表示 OFF", "だいれくと ひょーじ OFF", "だいれくと ひょーじ おふ"),
             FORM_TEXT("しない", "しない"))
FORM_SETTING(ITEM_BAUD_RATE, "print.baud_rate", baud_rate, 5, 18, 30, CHOICE,
             FORM_TEXT("RS232C 速度 （印刷）", "RS232C そくど、いんさつ",
                       "あーるえす にーさんにー しー そくど、いんさつ"),
             FORM_TEXT(" 1200 ", "1200"), FORM_TEXT(" 2400 ", "2400"), FORM_TEXT(" 4800 ", "4800"),
             FORM_TEXT(" 9600 ", "9600"), FORM_TEXT("未使用", "みしよー"))
// The letter "ﾀ".
FORM_SWITCH(ITEM_TIMEOUT, "print.timeout", timeout, 0xC0, 0, 5, 19, 30, CHOICE,
            FORM_TEXT("タイムアウト", "たいむあうと"), FORM_TEXT(" ON ", "ON", "おん"),
            FORM_TEXT(" OFF ", "OFF", "おふ"))
FORM_ITEM(ITEM_NAV_PAGE2, 5, 21, 30, navigation(1), FORM_TEXT(" ", nullptr), FORM_PAGES)

// ---- page 3: speech
FORM_ITEM(ITEM_PAGE3_TITLE, 3, 3, 0, LABEL, FORM_TEXT("音声関係", "おんせい かんけい"))
// "AOKorFM-T" is one device of two makers: AOK or FM-T.
FORM_SETTING(ITEM_SPEECH_DEVICE, "speech.device", speech_device, 5, 5, 30, CHOICE,
             FORM_TEXT("音声装置", "おんせい そーち"), FORM_TEXT("未使用", "みしよー"),
             FORM_TEXT("VSS", "VSS", "ぶいえすえす"), FORM_TEXT("YLV", "YLV", "わいえるぶい"),
             FORM_TEXT("VSU", "VSU", "ぶいえすゆー"),
             FORM_TEXT("AOKorFM-T", "AOK or FM T", "えーおーけー おあ えふえむ てぃー"),
             FORM_TEXT("OTJR", "OTJR", "おーてぃーじぇーあーる"), FORM_TEXT("NTT", "NTT", "えぬてぃーてぃー"),
             FORM_TEXT("BRPC", "BRPC", "びーあーるぴーしー"))
FORM_SETTING(ITEM_SPEECH_SPEED, "speech.speed", speech_speed, 5, 6, 30, CHOICE,
             FORM_TEXT(" 速度 1:早い～5:遅い", "そくど、1 はやいから 5 おそい"), FORM_TEXT(" １ ", "1"),
             FORM_TEXT(" ２ ", "2"), FORM_TEXT(" ３ ", "3"), FORM_TEXT(" ４ ", "4"), FORM_TEXT(" ５ ", "5"))
FORM_SETTING(ITEM_READING_MODE, "speech.reading_mode", reading_mode, 5, 7, 30, CHOICE,
             FORM_TEXT(" 読み上げモード", "よみあげ もーど"), FORM_TEXT("点読み", "てんよみ"),
             FORM_TEXT("かな点読み", "かな てんよみ"), FORM_TEXT("かな読み", "かなよみ"))
FORM_SWITCH(ITEM_READ_POSITION_ON_INPUT, "speech.read_position_on_input", read_position_on_input, 'I', 1, 5, 8, 30,
            CHOICE, FORM_TEXT(" 入力時位置読み上げ", "にゅーりょくじ いち よみあげ"), FORM_YES_NO_SPEECH)
FORM_SWITCH(ITEM_READ_ALWAYS, "speech.read_always", read_always, 'Z', 1, 5, 9, 30, CHOICE,
            FORM_TEXT(" 常時読み上げ", "じょーじ よみあげ"), FORM_YES_NO_SPEECH)
FORM_SWITCH(ITEM_PAUSE_AT_SPACE, "speech.pause_at_space", pause_at_space, ',', 1, 5, 10, 30, CHOICE,
            FORM_TEXT(" 空白で息継ぎ", "くーはくで いきつぎ"), FORM_YES_NO_SPEECH)
FORM_SWITCH(ITEM_SYMBOLS_ON_INPUT, "speech.symbols_on_input", symbols_on_input, '!', 0, 5, 11, 30, CHOICE,
            FORM_TEXT(" 入力時記号を", "にゅーりょくじ きごーを"), FORM_TEXT("BELL音", "BELLおん", "べるおん"),
            FORM_TEXT("読み上げ", "よみあげ"))
FORM_SWITCH(ITEM_SKIP_READING_ON_INPUT, "speech.skip_reading_on_input", skip_reading_on_input, '%', 0, 5, 12, 30,
            CHOICE, FORM_TEXT(" 入力時読みとばしを", "にゅーりょくじ よみとばしを"), FORM_YES_NO_SPEECH)
FORM_SWITCH(ITEM_GUIDE_BEEP, "speech.guide_beep", guide_beep, 'A', 1, 5, 14, 30, CHOICE,
            FORM_TEXT("ガイドで警告音", "がいどで けいこくおん"), FORM_SOUND)
FORM_SWITCH(ITEM_CLICK_SOUND, "speech.click_sound", click_sound, 'C', 1, 5, 15, 30, CHOICE,
            FORM_TEXT("クリック音", "くりっくおん"), FORM_SOUND)
FORM_SETTING(ITEM_CURSOR_BEEP_COLUMN, "speech.cursor_beep_column", cursor_beep_column, 5, 16, 30,
             number(2, "ﾏｽ目", "ますめ"), FORM_TEXT("ｶｰｿﾙ位置による警告音", "かーそる いちに よる けいこくおん"))
FORM_ITEM(ITEM_NAV_PAGE3, 5, 21, 30, navigation(1), FORM_TEXT(" ", nullptr), FORM_PAGES)

// ---- page 4: display colours, the eight areas of section 1 in their order
FORM_ITEM(ITEM_PAGE4_TITLE, 3, 3, 0, LABEL, FORM_TEXT("表示色", "ひょーじしょく"))
FORM_COLOUR_AREA(ITEM_EDIT_SCREEN_MODE, ITEM_EDIT_SCREEN_COLOR, edit_screen, 4,
                 FORM_TEXT("編  集    画  面", "へんしゅー がめん"))
FORM_COLOUR_AREA(ITEM_PAGE_LINE_MODE, ITEM_PAGE_LINE_COLOR, page_line, 6, FORM_TEXT("頁            行", "ぺーじぎょー"))
FORM_COLOUR_AREA(ITEM_DATA_GUIDE_MODE, ITEM_DATA_GUIDE_COLOR, data_guide, 8,
                 FORM_TEXT("下部データガイド", "かぶ でーた がいど"))
FORM_COLOUR_AREA(ITEM_STATUS_LINE_MODE, ITEM_STATUS_LINE_COLOR, status_line, 10,
                 FORM_TEXT("ステータスライン", "すてーたす らいん"))
FORM_COLOUR_AREA(ITEM_GUIDE_MESSAGE_MODE, ITEM_GUIDE_MESSAGE_COLOR, guide_message, 12,
                 FORM_TEXT("ガイドメッセージ", "がいど めっせーじ"))
FORM_COLOUR_AREA(ITEM_PHRASE_RECALL_MODE, ITEM_PHRASE_RECALL_COLOR, phrase_recall, 14,
                 FORM_TEXT("短文 登 録 呼 出", "たんぶん とーろく よびだし"))
FORM_COLOUR_AREA(ITEM_FUNCTION_GUIDE_MODE, ITEM_FUNCTION_GUIDE_COLOR, function_guide, 16,
                 FORM_TEXT("ﾌｧﾝｸｼｮﾝ ガ イ ド", "ふぁんくしょん がいど"))
FORM_COLOUR_AREA(ITEM_LINE_NUMBER_MODE, ITEM_LINE_NUMBER_COLOR, line_number, 18,
                 FORM_TEXT("行     番     号", "ぎょーばんごー"))
FORM_SWITCH(ITEM_BLUE_BACKGROUND, "colors.blue_background", blue_background, 'F', 0, 5, 20, 30, CHOICE,
            FORM_TEXT("青色 の 背 景 色", "あおいろの はいけいしょく"), FORM_ATTACH)
FORM_ITEM(ITEM_NAV_PAGE4, 5, 21, 30, navigation(0), FORM_TEXT(" ", nullptr), FORM_TEXT("前  頁", "ぜんぺーじ"),
          FORM_TEXT("終  了", "しゅーりょー"))

#ifdef FORM_SWITCH_IS_A_SETTING
#undef FORM_SWITCH
#undef FORM_SWITCH_IS_A_SETTING
#endif
#ifdef FORM_PRINT_OPTION_IS_A_SETTING
#undef FORM_PRINT_OPTION
#undef FORM_PRINT_OPTION_IS_A_SETTING
#endif
#undef FORM_PAGES
#undef FORM_SOUND
#undef FORM_ATTACH
#undef FORM_YES_NO_SPEECH
#undef FORM_YES_NO
#undef FORM_YES_NO_SPACED
#undef FORM_COLOUR_AREA
#undef FORM_COLOURS
#undef FORM_MODES
#ifdef FORM_TEXT_IS_THE_TEXT
#undef FORM_TEXT
#undef FORM_TEXT_IS_THE_TEXT
#endif
