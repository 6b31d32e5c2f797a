// Every escape sequence kcfg sends, and what each does.
//
// The program draws on the cells of a CellGrid; the terminal layer sends the
// terminal only the cells that changed (screen_painter.cpp), with these
// sequences, the bell and, where the output is raw, LF, CR and BS.
#pragma once

#define ESC_ERASE_SCREEN "\x1B[2J"  // erase the whole screen (in the form's background)
#define ESC_ERASE_LINE "\x1B[K"     // erase from the cursor to the end of the line
#define BEL "\x07"                  // not a sequence: rings the bell

// The others (terminal.cpp, screen_painter.cpp, terminal_output.cpp; the
// moves and the erase as XTERM_ABILITIES in terminal_abilities.h has them):
//   ESC [ row ; column H      cursor to row, column, unpadded, a parameter 1 left out
//   ESC [ n A, ESC [ n B      cursor up, down n rows (n = 1 left out)
//   ESC [ n C, ESC [ n D      cursor right, left n columns
//   ESC [ column G            cursor to that column of its row
//   ESC [ row d               cursor to that row, in its column
//   LF, CR, BS                down a row (where the output is raw), to column 1, left a column
//   ESC [ 0 ; 7 ; 5 ; 3c ; 40 m   attributes off, then reverse, blinking, colour c
//                             on black (put_attribute); without colours under NO_COLOR
//   ESC [ 27 ; 25 ; 7 ; 5 ; 3c m  only what changes, when shorter (put_attribute_change)
#define ESC_TERMINAL_CLOSING "\x1B[0m\x1B[?25h"  // the terminal's default attributes, a visible cursor: at the end
#define ESC_ALTERNATE_SCREEN "\x1B[?1049h"  // the alternate screen, the cursor saved: before the form, after a suspend
#define ESC_USER_SCREEN "\x1B[?1049l"       // the user's screen back, the cursor where it was: at every way out

// The bytes of a control sequence (ECMA-48), for the readers of the streams.
constexpr unsigned char ESC_BYTE = 0x1B;
constexpr unsigned char BEL_BYTE = 0x07;
constexpr unsigned char CSI_INTRODUCER = '[';  // ESC [ starts a control sequence
constexpr unsigned char OSC_INTRODUCER = ']';  // ESC ] starts an operating system command string,
constexpr unsigned char ST_FINAL = '\\';       // which BEL_BYTE or ESC \ (the string terminator) ends
inline bool is_csi_parameter_byte(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
inline bool is_csi_intermediate_byte(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
inline bool is_csi_final_byte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
