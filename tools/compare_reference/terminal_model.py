# SPDX-License-Identifier: MIT
"""A small model of an xterm-like terminal, to compare what two programs
show: the cells (character and attributes), the cursor, the bells and the
modes, after any part of an output stream.

It follows what xterm does with the sequences a full-screen program sends
(cursor moves, erases with the background colour, SGR, the alternate
screen, autowrap at the last column) and records every sequence it does
not know, so that a stream it cannot read never passes as equal.  A
character is as wide as its CP932 bytes: the program lays its form out so,
whatever the terminal's fonts do.
"""

import unicodedata

# Attributes of a cell, as one small tuple:
# (bold, dim, italic, underline, blink, reverse, hidden, strike, fg, bg).
# fg and bg are None (the terminal's default) or a text such as "3", "5;208"
# or "2;1;2;3", kept as sent (30-37 and 90-97 map to "0".."15").
DEFAULT_ATTR = (False, False, False, False, False, False, False, False, None, None)
BLANK = (" ", DEFAULT_ATTR)
CONTINUATION = ""  # the right half of a double-width character


def char_width(ch):
    code = ord(ch)
    if code < 0x80:
        return 1
    try:
        return len(ch.encode("cp932"))
    except UnicodeEncodeError:
        return 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1


class Screen:
    """One grid of cells."""

    def __init__(self, columns, rows):
        self.columns = columns
        self.rows = rows
        self.cells = [[BLANK] * columns for _ in range(rows)]

    def snapshot(self):
        return tuple(tuple(row) for row in self.cells)


class Terminal:
    def __init__(self, columns=80, rows=25):
        self.columns = columns
        self.rows = rows
        self.main = Screen(columns, rows)
        self.alternate = Screen(columns, rows)
        self.screen = self.main
        self.row = 0
        self.column = 0
        self.wrap_pending = False
        self.attr = DEFAULT_ATTR
        self.saved_cursor = (0, 0, DEFAULT_ATTR)
        self.cursor_visible = True
        self.modes = {}  # private and ANSI modes set or reset, by name
        self.bells = 0
        self.unknown = []  # sequences this model cannot follow
        self.replies = []  # answers a terminal would put on the input (cursor reports)
        self.top = 0  # the scrolling region, rows counted from 0
        self.bottom = rows - 1
        self.autowrap = True
        # parser state
        self._state = "ground"
        self._sequence = bytearray()
        self._utf8 = bytearray()
        self._utf8_left = 0

    def resize(self, columns, rows):
        """As xterm does: what fits stays where it is, the cursor within
        the new size."""
        for screen in (self.main, self.alternate):
            cells = screen.cells[:rows]
            cells = [row[:columns] + [BLANK] * (columns - len(row)) for row in cells]
            cells += [[BLANK] * columns for _ in range(rows - len(cells))]
            for old, row in zip(screen.cells, cells):
                # a double-width character cut in two at the new edge
                if columns < len(old) and old[columns][0] == CONTINUATION:
                    row[columns - 1] = (" ", row[columns - 1][1])
            screen.cells, screen.columns, screen.rows = cells, columns, rows
        self.columns, self.rows = columns, rows
        self.row = min(self.row, rows - 1)
        self.column = min(self.column, columns - 1)
        self.wrap_pending = False
        self.top, self.bottom = 0, rows - 1

    # ------------------------------------------------------------ state
    def state(self):
        """Everything a user sees on the screen now."""
        return {
            "screen": "alternate" if self.screen is self.alternate else "main",
            "cells": self.screen.snapshot(),
            "cursor": (self.row + 1, self.column + 1),
            "cursor_visible": self.cursor_visible,
            "bells": self.bells,
            "modes": tuple(sorted(self.modes.items())),
            "unknown": tuple(self.unknown),
        }

    def final_state(self):
        """The state, and the screen that is not shown as well."""
        s = self.state()
        other = self.main if self.screen is self.alternate else self.alternate
        s["other_cells"] = other.snapshot()
        return s

    # ------------------------------------------------------------ input
    def feed(self, data):
        for b in data:
            st = self._state
            if st == "ground":
                if self._utf8_left:
                    if 0x80 <= b <= 0xBF:
                        self._utf8.append(b)
                        self._utf8_left -= 1
                        if not self._utf8_left:
                            self._put(self._utf8.decode("utf-8", "replace"))
                            self._utf8.clear()
                        continue
                    self._bad_utf8()
                if b >= 0x20 and b < 0x7F:
                    self._put(chr(b))
                elif b >= 0xC2 and b <= 0xF4:
                    self._utf8 = bytearray([b])
                    self._utf8_left = 1 if b < 0xE0 else (2 if b < 0xF0 else 3)
                elif b >= 0x80:
                    self.unknown.append("byte %02X" % b)
                    self._put("\ufffd")
                elif b == 0x1B:
                    self._state = "escape"
                    self._sequence = bytearray()
                else:
                    self._control(b)
            elif st == "escape":
                self._escape(b)
            elif st == "csi":
                self._sequence.append(b)
                if 0x40 <= b <= 0x7E:
                    self._state = "ground"
                    self._csi(bytes(self._sequence))
                elif not (0x20 <= b <= 0x3F):
                    self._state = "ground"
                    self.unknown.append("CSI %r" % bytes(self._sequence))
            elif st == "osc":
                if b == 0x07:
                    self._state = "ground"
                    self.unknown.append("OSC %r" % bytes(self._sequence))
                elif b == 0x1B:
                    self._state = "osc_escape"
                else:
                    self._sequence.append(b)
            elif st == "osc_escape":
                self._state = "ground"
                self.unknown.append("OSC %r" % bytes(self._sequence))
                if b != ord("\\"):
                    self._escape_start(b)
            elif st == "charset":
                self._state = "ground"
                if b != ord("B"):
                    self.unknown.append("charset %r" % bytes(self._sequence + bytes([b])))

    def _bad_utf8(self):
        self.unknown.append("bad UTF-8 %r" % bytes(self._utf8))
        self._put("\ufffd")
        self._utf8.clear()
        self._utf8_left = 0

    def _escape_start(self, b):
        self._state = "escape"
        self._sequence = bytearray()
        self._escape(b)

    def _escape(self, b):
        c = chr(b)
        self._state = "ground"
        if c == "[":
            self._state = "csi"
            self._sequence = bytearray()
        elif c == "]":
            self._state = "osc"
            self._sequence = bytearray()
        elif c in "()*+":
            self._state = "charset"
            self._sequence = bytearray([b])
        elif c == "7":
            self.saved_cursor = (self.row, self.column, self.attr)
        elif c == "8":
            self.row, self.column, self.attr = self.saved_cursor
            self.wrap_pending = False
        elif c == "D":
            self._index()
        elif c == "E":
            self.column = 0
            self._index()
        elif c == "M":
            self._reverse_index()
        elif c in "=>":
            self.modes["keypad"] = c
        else:
            self.unknown.append("ESC %r" % c)

    def _control(self, b):
        if b == 0x07:
            self.bells += 1
        elif b == 0x08:
            self.wrap_pending = False
            if self.column > 0:
                self.column -= 1
        elif b == 0x0D:
            self.wrap_pending = False
            self.column = 0
        elif b in (0x0A, 0x0B, 0x0C):
            # raw output: a line feed only moves down
            self._index()
        elif b == 0x09:
            self.wrap_pending = False
            self.column = min(self.columns - 1, (self.column // 8 + 1) * 8)
        elif b in (0x00,):
            pass
        else:
            self.unknown.append("control %02X" % b)

    # ------------------------------------------------------------ cells
    def _erase_attr(self):
        # xterm erases with the background colour alone (back colour erase)
        return DEFAULT_ATTR[:9] + (self.attr[9],)

    def _set(self, row, column, cell):
        cells = self.screen.cells[row]
        # Writing over either half of a double-width character leaves the
        # other half blank.
        old = cells[column][0]
        if old == CONTINUATION and column > 0 and cells[column - 1][0] != CONTINUATION:
            cells[column - 1] = (" ", cells[column - 1][1])
        elif old != CONTINUATION and column + 1 < self.columns and cells[column + 1][0] == CONTINUATION:
            cells[column + 1] = (" ", cells[column + 1][1])
        cells[column] = cell

    def _put(self, ch):
        width = char_width(ch)
        if self.wrap_pending:
            self.wrap_pending = False
            if self.autowrap:
                self.column = 0
                self._index()
        if width == 2 and self.column == self.columns - 1:
            if self.autowrap:
                self._set(self.row, self.column, (" ", self.attr))
                self.column = 0
                self._index()
            else:
                width = 1
        self._set(self.row, self.column, (ch, self.attr))
        if width == 2:
            self._set(self.row, self.column + 1, (CONTINUATION, self.attr))
        if self.column + width >= self.columns:
            self.column = self.columns - 1
            self.wrap_pending = True
        else:
            self.column += width

    def _blank_row(self):
        return [(" ", self._erase_attr())] * self.columns

    def _scroll_up(self, top, bottom, count=1):
        cells = self.screen.cells
        for _ in range(count):
            del cells[top]
            cells.insert(bottom, self._blank_row())

    def _scroll_down(self, top, bottom, count=1):
        cells = self.screen.cells
        for _ in range(count):
            del cells[bottom]
            cells.insert(top, self._blank_row())

    def _index(self):
        self.wrap_pending = False
        if self.row == self.bottom:
            self._scroll_up(self.top, self.bottom)
        elif self.row < self.rows - 1:
            self.row += 1

    def _reverse_index(self):
        self.wrap_pending = False
        if self.row == self.top:
            self._scroll_down(self.top, self.bottom)
        elif self.row > 0:
            self.row -= 1

    def _erase(self, row, first, last):
        blank = (" ", self._erase_attr())
        for column in range(first, last):
            self._set(row, column, blank)

    # ------------------------------------------------------------ CSI
    def _csi(self, seq):
        final = chr(seq[-1])
        body = seq[:-1].decode("latin-1")
        private = ""
        if body and body[0] in "?><=":
            private, body = body[0], body[1:]
        intermediate = ""
        while body and body[-1] in " !\"#$%&'()*+,-./":
            intermediate = body[-1] + intermediate
            body = body[:-1]
        try:
            params = [int(p) if p else None for p in body.split(";")] if body else []
        except ValueError:
            self.unknown.append("CSI %r" % seq)
            return

        def p(i, default=1):
            v = params[i] if i < len(params) else None
            return default if v is None or (v == 0 and default == 1) else v

        key = private + intermediate + final
        self.wrap_pending = self.wrap_pending and key in ("m", "?h", "?l", "h", "l")
        if key in ("H", "f"):
            self.row = min(self.rows, p(0)) - 1
            self.column = min(self.columns, p(1)) - 1
        elif key == "A":
            self.row = max(self.top if self.row >= self.top else 0, self.row - p(0))
        elif key in ("B", "e"):
            self.row = min(self.bottom if self.row <= self.bottom else self.rows - 1, self.row + p(0))
        elif key in ("C", "a"):
            self.column = min(self.columns - 1, self.column + p(0))
        elif key == "D":
            self.column = max(0, self.column - p(0))
        elif key == "E":
            self.row = min(self.rows - 1, self.row + p(0))
            self.column = 0
        elif key == "F":
            self.row = max(0, self.row - p(0))
            self.column = 0
        elif key in ("G", "`"):
            self.column = min(self.columns, p(0)) - 1
        elif key == "d":
            self.row = min(self.rows, p(0)) - 1
        elif key == "J":
            mode = p(0, 0)
            if mode == 0:
                self._erase(self.row, self.column, self.columns)
                for r in range(self.row + 1, self.rows):
                    self._erase(r, 0, self.columns)
            elif mode == 1:
                for r in range(0, self.row):
                    self._erase(r, 0, self.columns)
                self._erase(self.row, 0, self.column + 1)
            elif mode in (2, 3):
                for r in range(self.rows):
                    self._erase(r, 0, self.columns)
            else:
                self.unknown.append("CSI %r" % seq)
        elif key == "K":
            mode = p(0, 0)
            if mode == 0:
                self._erase(self.row, self.column, self.columns)
            elif mode == 1:
                self._erase(self.row, 0, self.column + 1)
            elif mode == 2:
                self._erase(self.row, 0, self.columns)
            else:
                self.unknown.append("CSI %r" % seq)
        elif key == "X":
            self._erase(self.row, self.column, min(self.columns, self.column + p(0)))
        elif key == "b":
            last = self._last_char()
            if last is not None:
                for _ in range(p(0)):
                    self._put(last)
        elif key == "@":
            row = self.screen.cells[self.row]
            n = min(p(0), self.columns - self.column)
            blank = (" ", self._erase_attr())
            row[self.column:self.column] = [blank] * n
            del row[self.columns:]
        elif key == "P":
            row = self.screen.cells[self.row]
            n = min(p(0), self.columns - self.column)
            del row[self.column:self.column + n]
            row.extend([(" ", self._erase_attr())] * n)
        elif key == "L":
            if self.top <= self.row <= self.bottom:
                self._scroll_down(self.row, self.bottom, p(0))
        elif key == "M":
            if self.top <= self.row <= self.bottom:
                self._scroll_up(self.row, self.bottom, p(0))
        elif key == "S":
            self._scroll_up(self.top, self.bottom, p(0))
        elif key == "T":
            self._scroll_down(self.top, self.bottom, p(0))
        elif key == "r":
            top = p(0) - 1
            bottom = (params[1] if len(params) > 1 and params[1] else self.rows) - 1
            if top < bottom < self.rows:
                self.top, self.bottom = top, bottom
                self.row = self.column = 0
        elif key == "s":
            self.saved_cursor = (self.row, self.column, self.attr)
        elif key == "u":
            self.row, self.column, self.attr = self.saved_cursor
        elif key == "m":
            self._sgr(params)
        elif key in ("?h", "?l"):
            for mode in params:
                self._private_mode(mode, key == "?h", seq)
        elif key in ("h", "l"):
            for mode in params:
                self.modes["ansi %s" % mode] = key == "h"
        elif key == "n":
            if p(0, 0) == 6:
                self.replies.append(b"\x1b[%d;%dR" % (self.row + 1, self.column + 1))
            self.unknown.append("query CSI %r" % seq)  # kept: a program's queries are part of what it does
        elif key == " q":
            self.modes["cursor style"] = p(0, 0)
        else:
            self.unknown.append("CSI %r" % seq)

    def _last_char(self):
        if self.column == 0 and not self.wrap_pending:
            return None
        column = self.column if self.wrap_pending else self.column - 1
        ch = self.screen.cells[self.row][column][0]
        if ch == CONTINUATION and column > 0:
            ch = self.screen.cells[self.row][column - 1][0]
        return ch

    def _private_mode(self, mode, on, seq):
        if mode == 25:
            self.cursor_visible = on
        elif mode in (1049, 1047, 47):
            if on and self.screen is not self.alternate:
                if mode == 1049:
                    self.saved_cursor = (self.row, self.column, self.attr)
                self.screen = self.alternate
                if mode == 1049:
                    self.alternate.cells = [[(" ", self._erase_attr())] * self.columns for _ in range(self.rows)]
            elif not on and self.screen is self.alternate:
                self.screen = self.main
                if mode == 1049:
                    self.row, self.column, self.attr = self.saved_cursor
            self.wrap_pending = False
        elif mode == 7:
            self.autowrap = on
        else:
            self.modes["private %s" % mode] = on

    def _sgr(self, params):
        if not params:
            params = [0]
        a = list(self.attr)
        i = 0
        while i < len(params):
            v = params[i] or 0
            if v == 0:
                a = list(DEFAULT_ATTR)
            elif v == 1:
                a[0] = True
            elif v == 2:
                a[1] = True
            elif v == 3:
                a[2] = True
            elif v == 4:
                a[3] = True
            elif v in (5, 6):
                a[4] = True
            elif v == 7:
                a[5] = True
            elif v == 8:
                a[6] = True
            elif v == 9:
                a[7] = True
            elif v == 22:
                a[0] = a[1] = False
            elif v == 23:
                a[2] = False
            elif v == 24:
                a[3] = False
            elif v == 25:
                a[4] = False
            elif v == 27:
                a[5] = False
            elif v == 28:
                a[6] = False
            elif v == 29:
                a[7] = False
            elif 30 <= v <= 37:
                a[8] = str(v - 30)
            elif 40 <= v <= 47:
                a[9] = str(v - 40)
            elif 90 <= v <= 97:
                a[8] = str(v - 90 + 8)
            elif 100 <= v <= 107:
                a[9] = str(v - 100 + 8)
            elif v == 39:
                a[8] = None
            elif v == 49:
                a[9] = None
            elif v in (38, 48):
                kind = params[i + 1] if i + 1 < len(params) else None
                if kind == 5 and i + 2 < len(params):
                    n = params[i + 2] or 0
                    colour = str(n) if n < 16 else "5;%d" % n
                    i += 2
                elif kind == 2 and i + 4 < len(params):
                    colour = "2;%s;%s;%s" % tuple(params[i + 2:i + 5])
                    i += 4
                else:
                    self.unknown.append("SGR %r" % params)
                    break
                a[8 if v == 38 else 9] = colour
            else:
                self.unknown.append("SGR %d" % v)
            i += 1
        self.attr = tuple(a)


def describe_attr(attr):
    names = ("bold", "dim", "italic", "underline", "blink", "reverse", "hidden", "strike")
    words = [n for n, on in zip(names, attr[:8]) if on]
    if attr[8] is not None:
        words.append("fg " + attr[8])
    if attr[9] is not None:
        words.append("bg " + attr[9])
    return ",".join(words) or "plain"


def render(cells):
    """The characters of a grid, one line a row."""
    lines = []
    for row in cells:
        lines.append("".join(ch for ch, _ in row).rstrip())
    return "\n".join(lines)


def render_attributes(cells):
    """The attributes of a grid: one letter a cell, and the key to them."""
    letters = {}
    alphabet = ".abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    lines = []
    for row in cells:
        line = []
        for _, attr in row:
            if attr not in letters:
                letters[attr] = alphabet[len(letters) % len(alphabet)]
            line.append(letters[attr])
        lines.append("".join(line))
    key = ["%s = %s" % (letter, describe_attr(attr)) for attr, letter in letters.items()]
    return "\n".join(lines + [""] + key)
