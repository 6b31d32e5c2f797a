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
// (settings/settings.h) that holds its value.  The kinds are those of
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
// No include guard: every includer expands the list anew.

#ifndef FORM_SWITCH
#define FORM_SWITCH(id, name, field, letter, by_default, ...) FORM_SETTING(id, name, field, __VA_ARGS__)
#define FORM_SWITCH_IS_A_SETTING
#endif
#ifndef FORM_PRINT_OPTION
#define FORM_PRINT_OPTION(id, name, field, index, lowest, highest, by_default, line, ...) \
    FORM_SETTING(id, name, field, __VA_ARGS__)
#define FORM_PRINT_OPTION_IS_A_SETTING
#endif

// Every page's colour areas take two items: the display mode, with the
// area's name, and on the row below the colour, labelled " ".
#define FORM_MODES "通常", "反転", "点滅", "反転点滅"
#define FORM_COLOURS "黒", "赤", "緑", "黄", "青", "紫", "空", "白"
#define FORM_COLOUR_AREA(mode_id, colour_id, area, row, label)                                         \
    FORM_SETTING(mode_id, "colors." #area "_mode", area##_mode, 5, row, 30, CHOICE, label, FORM_MODES) \
    FORM_SETTING(colour_id, "colors." #area "_color", area##_color, 5, row + 1, 30, CHOICE, " ", FORM_COLOURS)

FORM_ITEM(ITEM_TITLE_LINE, 16, 1, -1, LABEL, "■□■  ＫＵＭＯ 環境設定 (KUMO.DEF)  ■□■       KCFG Ver1.60 ")
FORM_ITEM(ITEM_CREDIT_LINE, 53, 2, -1, LABEL, "KUMO.DEF settings editor")

// ---- page 0: input and screen display
FORM_ITEM(ITEM_PAGE0_TITLE, 3, 3, 0, LABEL, "入力、画面表示関係")
FORM_SETTING(ITEM_KEY_INPUT_METHOD, "display.key_input_method", key_input_method, 5, 5, 30, CHOICE,
             "ｷｰ入力方式(ﾌｫﾛｰﾚﾍﾞﾙ)", "6点(ﾛｰﾏｼﾞ)", "英数ｶﾅ", "ﾛｰﾏ字", "6点(ｶﾅ)")
// The follow level of the key input method, at the right end of its row.
FORM_SETTING(ITEM_FOLLOW_LEVEL, "display.follow_level", follow_level, 1, 5, 69, CHOICE, " ", "0", "1", "2", "3")
FORM_SETTING(ITEM_SIX_DOT_LAYOUT, "display.six_dot_layout", six_dot_layout, 5, 6, 30, CHOICE,
             "６点入力方式(１の点)", "ﾊﾟｰｷﾝｽ F", "ｶﾆ O", "ﾃﾝｷｰ2 4", "ﾊﾟｰｷﾝｽ J", "ｶﾆ E", "ﾃﾝｷｰ1 1")
FORM_SETTING(ITEM_DATA_FORMAT, "display.data_format", data_format, 5, 8, 30, CHOICE,
             "データ表示形式", "点字", "かな", "英字", "かなR", "英字R", "NABCC", "半角ｶﾀｶﾅ")
FORM_SWITCH(ITEM_DAKUTEN_STYLE, "display.dakuten_style", dakuten_style, ':', 0, 5, 9, 30, CHOICE, "濁点の表示形式", " ・が ", " か゛ ")
FORM_SETTING(ITEM_BRAILLE_FACE, "display.braille_face", braille_face, 5, 10, 30, CHOICE, "点字表示形式", "凸  面", "凹  面")
FORM_SWITCH(ITEM_PAGE_LINE_HANDLING, "display.page_line_handling", page_line_handling, 'P', 0, 5, 11, 30, CHOICE,
             "頁行の処理", "す  る", "し な い")
FORM_SWITCH(ITEM_LINE_NUMBERS, "display.line_numbers", line_numbers, 'G', 0, 5, 12, 30, CHOICE, "編集行番号", "付ける", "付けない")
FORM_SWITCH(ITEM_MANUSCRIPT_GRID, "display.manuscript_grid", manuscript_grid, '_', 0, 5, 13, 30, CHOICE, "原稿マス表示", "す  る", "し な い")
// The letter "ｱ".
FORM_SWITCH(ITEM_UNDERLINE, "display.underline", underline, 0xB1, 1, 50, 13, 67, CHOICE, "ｱﾝﾀﾞｰﾗｲﾝ表示", "する", "しない")
FORM_SWITCH(ITEM_CURSOR_BLINK, "display.cursor_blink", cursor_blink, '@', 0, 5, 14, 30, CHOICE, "カーソルの点滅", "す  る", "し な い")
FORM_SWITCH(ITEM_GRADE2_BRAILLE, "display.grade2_braille", grade2_braille, 'E', 1, 5, 15, 30, CHOICE, "２級点字表示", "す  る", "し な い")
FORM_SWITCH(ITEM_SCREEN_LINES, "display.screen_lines", screen_lines, 'T', 0, 5, 16, 30, CHOICE, "画面表示行数", "２５行", "２０行")
// The letter "ｷ".
FORM_SWITCH(ITEM_PAGE_BREAK_UNIT, "display.page_break_unit", page_break_unit, 0xB7, 0, 50, 16, 61, CHOICE, "頁替単位", "画面行数", "ﾃﾞｰﾀ行数")
FORM_SWITCH(ITEM_POSITION_GUIDE, "display.position_guide", position_guide, 'X', 1, 5, 17, 30, CHOICE, "点字の位置ガイド", "付ける", "付けない")
FORM_SWITCH(ITEM_SPACE_AFTER_PERIOD, "display.space_after_period", space_after_period, 'S', 1, 5, 18, 30, CHOICE,
             "句点後のスペース", "１マス", "２マス")
FORM_SETTING(ITEM_DATA_CHECK, "display.data_check", data_check, 5, 19, 30, CHOICE,
             "データチェック", "標  準", "ウ音チェック", "長音チェック")
FORM_SETTING(ITEM_TAB_POSITIONS, "display.tab_positions", tab_positions, 5, 20, 30, numeric(40), "タブ位置")
FORM_ITEM(ITEM_NAV_PAGE0, 5, 21, 30, navigation(0), " ", "次  頁", "終  了")

// ---- page 1: files, search dictionary and help
FORM_ITEM(ITEM_PAGE1_TITLE, 3, 3, 0, LABEL, "ファイル、検索辞書、ヘルプ関係")
FORM_SETTING(ITEM_NEW_FILE_SIZE, "files.new_file_size", new_file_size, 5, 5, 30, number(4, ""), "新規ファイル桁行")
FORM_SETTING(ITEM_DATA_DRIVE, "files.data_drive", data_drive, 5, 6, 30, CHOICE, "データ読込ドライブ", "0", "A", "B", "C",
             "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P")
FORM_SWITCH(ITEM_CONFIRM_ON_SAVE, "files.confirm_on_save", confirm_on_save, '#', 1, 5, 7, 30, CHOICE,
             "保管時のファイル確認", "す  る", "し な い")
FORM_SWITCH(ITEM_BACKUP, "files.backup", backup, 'B', 0, 5, 8, 30, CHOICE, "バックアップファイル", "作  る", "作らない")
FORM_SWITCH(ITEM_READ_ONLY_MODE, "files.read_only_mode", read_only_mode, 'O', 1, 5, 9, 30, CHOICE, "読書専用モード設定", "す  る", "し な い")
FORM_SWITCH(ITEM_PROFILE, "files.profile", profile, 'W', 1, 5, 10, 30, CHOICE, "PROFILE(ﾚｼﾞｭｰﾑ)設定", "す  る", "し な い")
FORM_SETTING(ITEM_SEARCH_DICTIONARY, "files.search_dictionary", search_dictionary, 5, 11, 30, CHOICE,
             "検索辞書設定", "NOTE", "MEMO", "NOTE+MEMO")
// Section 5 of the file: the user dictionary (index 0) and three help files.
FORM_SETTING(ITEM_USER_DICTIONARY, "files.user_dictionary", user_dictionary, 5, 12, 30, free_text(40), "ユーザー検索辞書名")
FORM_SETTING(ITEM_HELP_FILE_1, "files.help_file_1", help_file_1, 5, 13, 30, free_text(40), "ヘルプファイル１")
FORM_SETTING(ITEM_HELP_FILE_2, "files.help_file_2", help_file_2, 5, 14, 30, free_text(40), "ヘルプファイル２")
FORM_SETTING(ITEM_HELP_FILE_3, "files.help_file_3", help_file_3, 5, 15, 30, free_text(40), "ヘルプファイル３")
// Section 4: a guide text and a command for each of F4 and F5.
FORM_SETTING(ITEM_F4_GUIDE, "function_keys.f4_guide", f4_guide, 5, 16, 30, free_text(6), "ｆ・４    ガイド表示")
FORM_SETTING(ITEM_F4_COMMAND, "function_keys.f4_command", f4_command, 5, 17, 30, free_text(40), "        実行コマンド")
FORM_SETTING(ITEM_F5_GUIDE, "function_keys.f5_guide", f5_guide, 5, 18, 30, free_text(6), "ｆ・５    ガイド表示")
FORM_SETTING(ITEM_F5_COMMAND, "function_keys.f5_command", f5_command, 5, 19, 30, free_text(40), "        実行コマンド")
FORM_ITEM(ITEM_NAV_PAGE1, 5, 21, 30, navigation(1), " ", "前頁", "次頁", "終了")

// ---- page 2: printing and pin display
FORM_ITEM(ITEM_PAGE2_TITLE, 3, 3, 0, LABEL, "印刷、ピンディスプレー関係")
FORM_PRINT_OPTION(ITEM_PRINT_DATA_KIND, "print.data_kind", print_data_kind, 0, 0, 2, 0,
                  "0  %2d : 印刷ﾃﾞｰﾀ種別    0:外部  1:内部   2:短文",
                  5, 5, 30, CHOICE,
                  "印刷データの種別", "外部ﾌｧｲﾙ印刷", "編集ﾃﾞｰﾀ印刷", "短文登録内容")
FORM_PRINT_OPTION(ITEM_INK_FORMAT, "print.ink_format", ink_format, 1, 0, 2, 1,
                  "1  %2d : 墨字出力形式    0:２行  1:１行   2:１行おき",
                  5, 6, 30, CHOICE,
                  "墨字出力形式", "２行:墨字と墨点字", "１行:画面形式", "１行おき")
// The printer models take two lines: they do not fit on one.
FORM_PRINT_OPTION(ITEM_PRINTER, "print.printer", printer, 2, 0, 8, 0,
                  "2  %2d : プリンター機種  0:PCPR 1:ESC/P 2:FMPR 3:ESA721\n"
                  "                        4:NABCC 5:BT3000 6:翼 7:B.ｺﾒｯﾄ 8:TP32",
                  5, 7, 30, CHOICE,
                  "出力プリンター", "PCPR", "ESCP", "FMPR", "ESA", "NABCC", "BT3", "翼", "ｺﾒｯﾄ", "TP32")
FORM_PRINT_OPTION(ITEM_LEFT_MARGIN, "print.left_margin", left_margin, 3, 0, 99, 10,
                  "3  %2d : 左マージン",
                  5, 8, 30, number(2, "字"), "左余白数")
FORM_ITEM(ITEM_LEFT_MARGIN_NOTE, 39, 8, 30, LABEL, "(半角文字数) 墨字､墨点字印刷､翼のみ 有効")
FORM_PRINT_OPTION(ITEM_BRAILLE_SIDES, "print.braille_sides", braille_sides, 4, 0, 3, 0,
                  "4  %2d : 点字印刷方法    0:片面  1:両面  2:表面  3:裏面",
                  5, 9, 30, CHOICE,
                  "点字印刷方法", "片面", "両面", "表面", "裏面")
FORM_ITEM(ITEM_BRAILLE_SIDES_NOTE, 55, 9, 30, LABEL, "NABCC は片面 専用")
FORM_PRINT_OPTION(ITEM_BRAILLE_PRINTER_PORT, "print.braille_printer_port", braille_printer_port, 6, 0, 1, 0,
                  "6  %2d : 点字プリンター出力先  0:RS232C 1:ｾﾝﾄﾛ",
                  5, 10, 30, CHOICE,
                  "点字ﾌﾟﾘﾝﾀｰ出力先", "RS232C", "ｾﾝﾄﾛ")
FORM_PRINT_OPTION(ITEM_COPIES, "print.copies", copies, 5, 1, 99, 1,
                  "5  %2d : 印刷部数",
                  5, 11, 30, number(2, "部"), "印刷部数")
FORM_PRINT_OPTION(ITEM_FORM_FEED, "print.form_feed", form_feed, 7, 0, 1, 0,
                  "7  %2d : 改頁コード      0:送る  1:送らない",
                  5, 12, 30, CHOICE, "改頁コード", "送  る", "送らない")
FORM_SWITCH(ITEM_BRAILLE_FONT, "print.braille_font", braille_font, '=', 0, 5, 13, 30, CHOICE,
             "ﾌﾟﾘﾝﾀｰへ点字ﾌｫﾝﾄ登録", "す  る", "し な い")
FORM_PRINT_OPTION(ITEM_PAGE_LINES, "print.page_lines", page_lines, 8, 1, 99, 66,
                  "8  %2d : １頁行数",
                  5, 14, 30, number(2, "行"), "印刷１頁行数")
FORM_SETTING(ITEM_PIN_DISPLAY, "print.pin_display", pin_display, 5, 16, 30, CHOICE,
             "ピンディスプレー制御", "BN自動", "BN 40A", "BN 20A", "BN 46C", "Canon", "なし")
FORM_SETTING(ITEM_PIN_DIRECT_DISPLAY, "print.pin_direct_display", pin_direct_display, 5, 17, 30, CHOICE,
             "B.Note 40A 20A  制御", "ﾀﾞｲﾚｸﾄ表示 ON ", "ﾀﾞｲﾚｸﾄ表示 OFF", "しない")
FORM_SETTING(ITEM_BAUD_RATE, "print.baud_rate", baud_rate, 5, 18, 30, CHOICE,
             "RS232C 速度 （印刷）", " 1200 ", " 2400 ", " 4800 ", " 9600 ", "未使用")
// The letter "ﾀ".
FORM_SWITCH(ITEM_TIMEOUT, "print.timeout", timeout, 0xC0, 0, 5, 19, 30, CHOICE, "タイムアウト", " ON ", " OFF ")
FORM_ITEM(ITEM_NAV_PAGE2, 5, 21, 30, navigation(1), " ", "前頁", "次頁", "終了")

// ---- page 3: speech
FORM_ITEM(ITEM_PAGE3_TITLE, 3, 3, 0, LABEL, "音声関係")
FORM_SETTING(ITEM_SPEECH_DEVICE, "speech.device", speech_device, 5, 5, 30, CHOICE,
             "音声装置", "未使用", "VSS", "YLV", "VSU", "AOKorFM-T", "OTJR", "NTT", "BRPC")
FORM_SETTING(ITEM_SPEECH_SPEED, "speech.speed", speech_speed, 5, 6, 30, CHOICE,
             " 速度 1:早い～5:遅い", " １ ", " ２ ", " ３ ", " ４ ", " ５ ")
FORM_SETTING(ITEM_READING_MODE, "speech.reading_mode", reading_mode, 5, 7, 30, CHOICE,
             " 読み上げモード", "点読み", "かな点読み", "かな読み")
FORM_SWITCH(ITEM_READ_POSITION_ON_INPUT, "speech.read_position_on_input", read_position_on_input, 'I', 1, 5, 8, 30, CHOICE,
             " 入力時位置読み上げ", "す  る", "しない")
FORM_SWITCH(ITEM_READ_ALWAYS, "speech.read_always", read_always, 'Z', 1, 5, 9, 30, CHOICE, " 常時読み上げ", "す  る", "しない")
FORM_SWITCH(ITEM_PAUSE_AT_SPACE, "speech.pause_at_space", pause_at_space, ',', 1, 5, 10, 30, CHOICE, " 空白で息継ぎ", "す  る", "しない")
FORM_SWITCH(ITEM_SYMBOLS_ON_INPUT, "speech.symbols_on_input", symbols_on_input, '!', 0, 5, 11, 30, CHOICE,
             " 入力時記号を", "BELL音", "読み上げ")
FORM_SWITCH(ITEM_SKIP_READING_ON_INPUT, "speech.skip_reading_on_input", skip_reading_on_input, '%', 0, 5, 12, 30, CHOICE,
             " 入力時読みとばしを", "す  る", "しない")
FORM_SWITCH(ITEM_GUIDE_BEEP, "speech.guide_beep", guide_beep, 'A', 1, 5, 14, 30, CHOICE, "ガイドで警告音", "鳴らす", "鳴らさない")
FORM_SWITCH(ITEM_CLICK_SOUND, "speech.click_sound", click_sound, 'C', 1, 5, 15, 30, CHOICE, "クリック音", "鳴らす", "鳴らさない")
FORM_SETTING(ITEM_CURSOR_BEEP_COLUMN, "speech.cursor_beep_column", cursor_beep_column, 5, 16, 30, number(2, "ﾏｽ目"),
             "ｶｰｿﾙ位置による警告音")
FORM_ITEM(ITEM_NAV_PAGE3, 5, 21, 30, navigation(1), " ", "前頁", "次頁", "終了")

// ---- page 4: display colours, the eight areas of section 1 in their order
FORM_ITEM(ITEM_PAGE4_TITLE, 3, 3, 0, LABEL, "表示色")
FORM_COLOUR_AREA(ITEM_EDIT_SCREEN_MODE, ITEM_EDIT_SCREEN_COLOR, edit_screen, 4, "編  集    画  面")
FORM_COLOUR_AREA(ITEM_PAGE_LINE_MODE, ITEM_PAGE_LINE_COLOR, page_line, 6, "頁            行")
FORM_COLOUR_AREA(ITEM_DATA_GUIDE_MODE, ITEM_DATA_GUIDE_COLOR, data_guide, 8, "下部データガイド")
FORM_COLOUR_AREA(ITEM_STATUS_LINE_MODE, ITEM_STATUS_LINE_COLOR, status_line, 10, "ステータスライン")
FORM_COLOUR_AREA(ITEM_GUIDE_MESSAGE_MODE, ITEM_GUIDE_MESSAGE_COLOR, guide_message, 12, "ガイドメッセージ")
FORM_COLOUR_AREA(ITEM_PHRASE_RECALL_MODE, ITEM_PHRASE_RECALL_COLOR, phrase_recall, 14, "短文 登 録 呼 出")
FORM_COLOUR_AREA(ITEM_FUNCTION_GUIDE_MODE, ITEM_FUNCTION_GUIDE_COLOR, function_guide, 16, "ﾌｧﾝｸｼｮﾝ ガ イ ド")
FORM_COLOUR_AREA(ITEM_LINE_NUMBER_MODE, ITEM_LINE_NUMBER_COLOR, line_number, 18, "行     番     号")
FORM_SWITCH(ITEM_BLUE_BACKGROUND, "colors.blue_background", blue_background, 'F', 0, 5, 20, 30, CHOICE, "青色 の 背 景 色", "付ける", "付けない")
FORM_ITEM(ITEM_NAV_PAGE4, 5, 21, 30, navigation(0), " ", "前  頁", "終  了")

#ifdef FORM_SWITCH_IS_A_SETTING
#undef FORM_SWITCH
#undef FORM_SWITCH_IS_A_SETTING
#endif
#ifdef FORM_PRINT_OPTION_IS_A_SETTING
#undef FORM_PRINT_OPTION
#undef FORM_PRINT_OPTION_IS_A_SETTING
#endif
#undef FORM_COLOUR_AREA
#undef FORM_COLOURS
#undef FORM_MODES
