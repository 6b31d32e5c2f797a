# SPDX-License-Identifier: MIT
"""Random cases: a settings file, a key script and commands, all from one
random number generator, so that a case is given again by its number."""

import random

# Keys as a terminal sends them (xterm), by the names shown in a case's key list.
MOVES = {
    "Up": b"\x1b[A", "Down": b"\x1b[B", "Right": b"\x1b[C", "Left": b"\x1b[D",
    "Enter": b"\r", "Ctrl+X": b"\x18", "Ctrl+E": b"\x05", "Ctrl+D": b"\x04", "Ctrl+S": b"\x13",
    "Ctrl+J": b"\n", "Ctrl+K": b"\x0b", "Ctrl+L": b"\x0c", "Ctrl+H": b"\x08", "Backspace": b"\x7f",
    "Delete": b"\x1b[3~", "Ctrl+G": b"\x07", "Tab": b"\t", "Home": b"\x1b[H", "End": b"\x1b[F",
    "PageUp": b"\x1b[5~", "PageDown": b"\x1b[6~", "SS3 Up": b"\x1bOA", "SS3 Down": b"\x1bOB",
    "SS3 Right": b"\x1bOC", "SS3 Left": b"\x1bOD", "Ctrl+Right": b"\x1b[1;5C",
    "Alt+Shift+D": b"\x1bD", "Alt+Shift+V": b"\x1bV",
}
SWITCHES = {"Insert": b"\x1b[2~", "Ctrl+V": b"\x16", "Alt+Shift+P": b"\x1bP", "Alt+P": b"\x1bp"}
HELP = {"F1": b"\x1bOP", "F1 (CSI)": b"\x1b[11~"}
OTHER = {"F2": b"\x1bOQ", "F5": b"\x1b[15~", "F12": b"\x1b[24~", "Ctrl+Z": b"\x1a",
         "Paste start": b"\x1b[200~", "Alt+x": b"\x1bx", "Ctrl+Q": b"\x11", "NUL": b"\x00"}
ESCAPE = b"\x1b"
BREAK = b"\x03"
CHOICE_LETTERS = "6DM4SK8EH2XPdmskehxp"
ASCII_TEXT = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .+-_/\\:\"'!#$%&()*,;<=>?@[]^`{|}~"
DIGITS = "0123456789 .+-"
JAPANESE = ("あいうえおかがきぎくアイウエオカガヴヶ点字表示辞書印刷音声頁行ー・、。「」"
            "ｱｲｳｴｵｶﾞﾊﾟｰﾟ｡｢｣､･０１２３４５ＡＢＣａｂｃ■□★☆→←↑↓①㈱髙﨑～－∥￢¥")
# Characters a CP932 file cannot hold, typed all the same.
FOREIGN = "éü€😀中文한글ĀΩЖ\u00a0\u200b\ufeff"

# What each kind of key weighs in a script.
KINDS = (
    ("move", 30), ("choice letter", 8), ("ascii", 14), ("digits", 8), ("japanese", 8),
    ("foreign", 2), ("switch", 5), ("help", 4), ("escape", 6), ("exit", 4), ("answer", 5),
    ("other", 2), ("random bytes", 1), ("break", 0.3),
)
KIND_NAMES = [k for k, _ in KINDS]
KIND_WEIGHTS = [w for _, w in KINDS]

ANSWERS = {"Y": b"Y", "y": b"y", "Enter": b"\r", "N": b"N", "n": b"n", "Escape": ESCAPE,
           "Q": b"Q", "Ctrl+C": BREAK, "Z": b"Z"}


def random_key(rng, per_key):
    """One key press: (name, bytes).  per_key: the keys arrive one at a time,
    so that a lone Escape is the Escape key."""
    kind = rng.choices(KIND_NAMES, KIND_WEIGHTS)[0]
    if kind == "move":
        name = rng.choice(list(MOVES))
        return name, MOVES[name]
    if kind == "choice letter":
        c = rng.choice(CHOICE_LETTERS)
        return c, c.encode()
    if kind == "ascii":
        c = rng.choice(ASCII_TEXT)
        return repr(c), c.encode()
    if kind == "digits":
        c = rng.choice(DIGITS)
        return repr(c), c.encode()
    if kind == "japanese":
        c = rng.choice(JAPANESE)
        return c, c.encode("utf-8")
    if kind == "foreign":
        c = rng.choice(FOREIGN)
        return "U+%04X" % ord(c), c.encode("utf-8")
    if kind == "switch":
        name = rng.choice(list(SWITCHES))
        return name, SWITCHES[name]
    if kind == "help":
        name = rng.choice(list(HELP))
        return name, HELP[name]
    if kind == "escape":
        return "Escape", ESCAPE
    if kind == "exit":
        return "Escape", ESCAPE
    if kind == "answer":
        name = rng.choice(list(ANSWERS))
        return name, ANSWERS[name]
    if kind == "other":
        name = rng.choice(list(OTHER))
        return name, OTHER[name]
    if kind == "break":
        return "Ctrl+C", BREAK
    n = rng.randint(1, 4)
    data = bytes(rng.randrange(256) for _ in range(n))
    return "bytes " + data.hex(), data


def exit_keys(rng):
    """To the page's last row, a few steps along its choices, Enter, and an
    answer at the prompt."""
    keys = [("Escape", ESCAPE)]
    for _ in range(rng.randint(0, 5)):
        keys.append(rng.choice([("Right", MOVES["Right"]), ("Left", MOVES["Left"])]))
    keys.append(("Enter", b"\r"))
    name = rng.choices(list(ANSWERS), [6, 1, 3, 2, 1, 2, 1, 1, 1])[0]
    keys.append((name, ANSWERS[name]))
    return keys


# Signals whose default action ends a program, as another program or the
# system sends them.
ENDING_SIGNALS = {"SIGTERM": 15, "SIGHUP": 1, "SIGINT": 2, "SIGUSR1": 10, "SIGALRM": 14, "SIGUSR2": 12}
TOO_SMALL = [(79, 25), (80, 23), (40, 10), (60, 24)]
LARGE_ENOUGH = [(80, 25), (80, 24), (81, 26), (100, 30), (132, 43), (80, 60)]


def event(rng, settings_sample):
    """Something that happens between two keys, not a key: (name, dict)."""
    r = rng.random()
    if r < 0.45:
        size = rng.choice(LARGE_ENOUGH)
        return [("terminal resized to %dx%d" % size, {"resize": size})]
    if r < 0.65:
        small, large = rng.choice(TOO_SMALL), rng.choice(LARGE_ENOUGH)
        return [("terminal resized to %dx%d" % small, {"resize": small}),
                ("terminal resized to %dx%d" % large, {"resize": large})]
    if r < 0.85:
        kind = rng.choice(["rewritten", "removed", "touched", "grown"])
        return [("settings file %s on disk" % kind, {"file": kind, "bytes": settings_sample(rng),
                                                      "time": rng.randrange(10 ** 9, 2 * 10 ** 9)})]
    if r < 0.92:
        return [("stopped and continued (SIGSTOP, SIGCONT)", {"stop": True})]
    name = rng.choice(list(ENDING_SIGNALS))
    return [(name, {"signal": ENDING_SIGNALS[name]})]


def page_keys(rng):
    """To the page's last row and a choice there taken: another page, or
    the end."""
    keys = [("Escape", ESCAPE)]
    for _ in range(rng.choice([0, 0, 0, 0, 0, 1, 1, 2, 3])):
        keys.append(("Right", MOVES["Right"]))
    keys.append(("Enter", b"\r"))
    return keys


def typed_text(rng):
    """A text typed into whatever item is current."""
    alphabet = rng.choice([ASCII_TEXT, DIGITS, JAPANESE, DIGITS + "5599000111", ASCII_TEXT + JAPANESE])
    keys = []
    for _ in range(rng.randint(1, 45)):
        c = rng.choice(alphabet)
        keys.append((repr(c) if c.isascii() else c, c.encode("utf-8")))
    if rng.random() < 0.5:
        keys.append(rng.choice([("Enter", b"\r"), ("Down", MOVES["Down"]), ("Up", MOVES["Up"])]))
    return keys


def key_script(rng, per_key, settings_sample=None):
    """A list of (name, bytes) key presses, and events as (name, dict)."""
    count = rng.choice([3, 8, 15, 25, 40, 60, 100])
    keys = []
    while len(keys) < count:
        r = rng.random()
        if r < 0.03 and settings_sample is not None:
            keys.extend(event(rng, settings_sample))
            if rng.random() < 0.3:
                keys.extend(exit_keys(rng))  # a save after it: the question when the file changed
        elif r < 0.06:
            keys.extend(exit_keys(rng))
        elif r < 0.14:
            keys.extend(page_keys(rng))
        elif r < 0.19:
            keys.extend(typed_text(rng))
        elif r < 0.25:
            # a run of one key: through a page, or a text typed
            if rng.random() < 0.5:
                name = rng.choice(["Down", "Down", "Down", "Up", "Enter", "Ctrl+X", "Ctrl+E"])
                key = (name, MOVES[name])
            else:
                key = random_key(rng, per_key)
            keys.extend([key] * rng.randint(2, 30))
        else:
            keys.append(random_key(rng, per_key))
    if rng.random() < 0.6:
        keys.extend(exit_keys(rng))
    return keys


# ------------------------------------------------------------ settings files

OPTION_LETTERS = "ABCDEFGIJKLNOPQRSTVWXYZabcdejklnqrvyz!#%(,.:=@[]{_0123456789 -+\t/"
OPTION_HIGH = b"\xb1\xb3\xb7\xc0\xc1\xca\x81\xff\x82\xa0"
SECTION_LINES = [b"*0", b"*1", b"*2", b"*3", b"*4", b"*5", b"*9", b"*", b"*0  Option", b"*1  Color",
                 b"/DDQ21RK(4[C]0'text'", b"3 16", b"    8 16 24", b"5 7", b"F4 \"g\"   cmd /a",
                 b"F5   \"\x83\x81\x83\x82  \"   memo.bat", b"1 help.hlp", b"0     user.dic",
                 b";; comment", b"", b"   ", b"0  07 : x", b"7  75 : y", b"8  28 : z",
                 b"2   9 : printer", b"F4", b"F6 \"a\" b", b"3 \x93\x5f\x8e\x9a.hlp"]
SPECIAL_BYTES = b"\0\r\n\x1a*'\"\x81\x9f\xe0\xfc\xca \tDJNQV.([\x80\xa0\xfd\xff"


def option_line(rng):
    n = rng.choice([0, 5, 20, 34, 60, 200, 1000])
    out = bytearray(b"/" if rng.random() < 0.8 else b"")
    for _ in range(n):
        r = rng.random()
        if r < 0.85:
            out += rng.choice(OPTION_LETTERS).encode()
        elif r < 0.95:
            out.append(rng.choice(OPTION_HIGH))
        else:
            out.append(rng.randrange(1, 256))
    if rng.random() < 0.4:
        quoted = bytearray()
        for _ in range(rng.choice([0, 3, 20, 64, 70])):
            quoted += rng.choice([b"a", b"Z", b" ", b"\x93\x5f", b"\xb1", b"'", b"\x81"])
        out += b"'" + quoted + (b"'" if rng.random() < 0.8 else b"")
    return bytes(out)


def random_line(rng):
    r = rng.random()
    if r < 0.5:
        return rng.choice(SECTION_LINES)
    if r < 0.7:
        return option_line(rng)
    length = rng.randrange(300) if r < 0.95 else 900 + rng.randrange(5000)
    out = bytearray()
    for _ in range(length):
        out.append(rng.choice(SPECIAL_BYTES) if rng.random() < 0.25 else 0x20 + rng.randrange(95))
    return bytes(out)


def join_lines(rng, lines):
    style = rng.random()
    out = bytearray()
    for line in lines:
        out += line
        if style < 0.7:
            out += b"\r\n"
        elif style < 0.8:
            out += b"\n"
        else:
            out += rng.choice([b"\r\n", b"\n", b"\r", b""])
    if rng.random() < 0.1 and out:
        del out[-rng.randint(1, min(2, len(out))):]  # no line end at the end
    if rng.random() < 0.05:
        out += b"\x1a"
    return bytes(out)


def settings_file(rng, sample):
    """The bytes of a settings file, or None for none at all."""
    r = rng.random()
    if r < 0.08:
        return None
    if r < 0.15:
        return sample
    if r < 0.2:
        return b""
    if r < 0.75:
        lines = sample.split(b"\r\n")
        for _ in range(rng.choice([1, 2, 4, 8, 16])):
            m = rng.random()
            i = rng.randrange(len(lines) + 1)
            if m < 0.25:
                lines.insert(i, random_line(rng))
            elif m < 0.45 and i < len(lines):
                del lines[i]
            elif m < 0.6:
                for j, line in enumerate(lines):
                    if line.startswith(b"/"):
                        lines[j] = option_line(rng)
                        break
            elif m < 0.75 and i < len(lines) and lines[i]:
                line = bytearray(lines[i])
                line[rng.randrange(len(line))] = rng.choice(SPECIAL_BYTES + b"0123456789")
                lines[i] = bytes(line)
            elif m < 0.85 and i < len(lines):
                lines.insert(i, lines[i])
            else:
                lines.insert(i, rng.choice(SECTION_LINES))
        return join_lines(rng, lines)
    lines = [random_line(rng) for _ in range(rng.randint(0, 40))]
    return join_lines(rng, lines)


# ------------------------------------------------------------ commands

def random_value(rng, name, kind):
    """A VALUE for --set: valid ones most of the time, for the kind of setting."""
    r = rng.random()
    if r < 0.1:
        return rng.choice(["", "-1", "99", "x", "  1", "1 ", "０", "2147483648", "\"a\"", "'", "a b",
                           "点字", "ﾃﾞｰﾀ", "0x1", "é", "😀"])
    if kind == "choice":
        return str(rng.randrange(8))
    if kind == "size":
        return "%02d%02d" % (rng.randint(5, 70), rng.randint(1, 99))
    if kind == "number":
        return str(rng.randint(0, 100))
    n = rng.randint(0, 45)
    return "".join(rng.choice(ASCII_TEXT + JAPANESE[:20]) for _ in range(n))


def setting_kind(description):
    if description is None:
        return "choice"
    if description.startswith("CCLL"):
        return "size"
    if description.startswith("a number"):
        return "number"
    return "text"


def parse_names(text):
    """NAME -> kind, from --names (names on unindented lines, what they
    take on the indented line after)."""
    names = {}
    current = None
    for line in text.splitlines():
        if not line.startswith(" "):
            current = line.split(" ", 1)[0]
            names[current] = None
        elif current is not None and names[current] is None and not line.lstrip()[:1].isdigit():
            names[current] = line.strip()
    return {n: setting_kind(d) for n, d in names.items()}


def commands(rng, names):
    """Argument lists (without the directory) of a few commands."""
    name_list = sorted(names)
    out = [["--list"], ["--check"]]
    if rng.random() < 0.2:
        out.append(["--names"])
    for _ in range(rng.randint(1, 3)):
        name = rng.choice(name_list) if rng.random() < 0.9 else rng.choice(["nope", "display", "", "print.copies=1"])
        out.append(["--get", name])
    for _ in range(rng.randint(1, 3)):
        args = []
        for _ in range(rng.choice([1, 1, 2, 3])):
            name = rng.choice(name_list) if rng.random() < 0.95 else "nope"
            args += ["--set", "%s=%s" % (name, random_value(rng, name, names.get(name, "text")))]
        out.append(args)
    if rng.random() < 0.1:
        out.append(rng.choice([["--list", "--check"], ["--get"], ["--set", "x"], ["--bogus"], ["--li"]]))
    return out


# ------------------------------------------------------------ the whole case

# What --without leaves out, each by what it changes in a case made in full
# (so that a case keeps its number and all else).
FEATURES = ("no_color", "marks", "nobody", "odd_files", "locales", "resize", "signals", "stop", "file_events",
            "commands_on_pty", "stdin_closed", "foreign_text", "read_only_file", "refusal_messages",
            "check", "listing", "unkept_values", "beep_dot", "page_keys", "help_texts", "padded_values")


def without_dots_at_piece_ends(data):
    """The settings file with a blank for every '.' that is the last byte of
    a piece's content as kcfg reads it (pieces of at most 1,013 bytes up to
    an LF, their content up to a NUL, CR, LF or 0x1A and at most 256 bytes).
    An option letter '.' there once kept the earlier beep column and now
    sets it to 0; a blank reads the same in both."""
    if data is None:
        return None
    out = bytearray(data)
    start = 0
    while start < len(out):
        end = out.find(b"\n", start, start + 1013)
        end = start + 1013 if end < 0 else end + 1
        end = min(end, len(out))
        content = start
        while content < end and content - start < 256 and out[content] not in b"\0\r\n\x1a":
            content += 1
        if content > start and out[content - 1] == ord("."):
            out[content - 1] = ord(" ")
        start = end
    return bytes(out)

# page_keys: Home, End, PageUp and PageDown, which did nothing before they
# moved; help_texts: F1, whose texts name them.
PAGE_KEYS = ("Home", "End", "PageUp", "PageDown")


def padded_value_removed(arg):
    name, equals, value = arg.partition("=")
    return name + equals + value.strip(" \t") if equals and value.strip(" \t") else arg


def leave_out(case, features):
    # refusal_messages: the words on standard error of a command refused as
    # bad use (exit status 2) are not compared; all else of it is.
    case["compare_refusals"] = "refusal_messages" not in features
    # unkept_values: a value given that the file written would not give back
    # (refused with exit status 2, or a note of another setting) and row 24's
    # note of such a choice on the form are not compared; all else is.
    case["compare_unkept"] = "unkept_values" not in features
    for feature, option in (("check", "--check"), ("listing", "--list"), ("listing", "--get")):
        if feature in features:
            # long options may be shortened (--li)
            case["commands"] = [args for args in case["commands"] if not any(
                len(arg) > 2 and option.startswith(arg.split("=")[0]) for arg in args)]
    if "padded_values" in features:
        # blanks around a --set's value, which a number or a choice now
        # takes without them: given without them
        case["commands"] = [[padded_value_removed(arg) for arg in args] for args in case["commands"]]
    if "no_color" in features:
        case["env"].pop("NO_COLOR", None)
    if "marks" in features:
        case["env"].pop("KCFG_MARKS", None)
        case["marks_option"] = False
    if "nobody" in features:
        case["user"] = "root"
    if "read_only_file" in features and case["user"] == "nobody":
        # the ordinary user may still be refused the directory
        case["file_owner"] = "nobody"
        case["file_mode"] |= 0o600
    if "odd_files" in features:
        case["file_kind"] = "file"
    if "locales" in features:
        case["locale"] = "C.UTF-8"
    if "commands_on_pty" in features:
        case["commands_on_pty"] = False
    if "stdin_closed" in features:
        case["stdin_closed"] = False
    if "beep_dot" in features:
        case["settings"] = without_dots_at_piece_ends(case["settings"])
        for _, data in case["keys"]:
            if isinstance(data, dict) and "bytes" in data:
                data["bytes"] = without_dots_at_piece_ends(data["bytes"])
    events = {"resize": "resize", "signals": "signal", "stop": "stop", "file_events": "file"}
    dropped = [events[f] for f in features if f in events]
    case["keys"] = [(name, data) for name, data in case["keys"]
                    if not (isinstance(data, dict) and any(k in data for k in dropped))]
    if "page_keys" in features:
        case["keys"] = [(name, data) for name, data in case["keys"] if name not in PAGE_KEYS]
    if "help_texts" in features:
        case["keys"] = [(name, data) for name, data in case["keys"] if name not in HELP]
    if "foreign_text" in features:
        # characters that CP932 has no form for, typed, and random bytes
        # that may decode to one
        case["keys"] = [(name, data) for name, data in case["keys"] if not name.startswith("U+") and not (
            name.startswith("bytes ") and any(b >= 0x80 for b in data))]
    return case


def make_case(number, sample, names, without=()):
    rng = random.Random(number)
    case = {"number": number}
    case["settings"] = settings_file(rng, sample)
    case["file_name"] = "KUMO.DEF" if rng.random() < 0.9 else rng.choice(["kumo.def", "Kumo.Def"])
    # How the directory is named on the command line.
    case["argument"] = rng.choices(["dir/", "dir", "file", "none"], [6, 2, 1, 1])[0]
    env = {}
    if rng.random() < 0.15:
        env["NO_COLOR"] = "1"
    if rng.random() < 0.15:
        env["KCFG_MARKS"] = "1"
    case["env"] = env
    case["marks_option"] = rng.random() < 0.1
    case["size"] = rng.choices([(80, 25), (80, 24), (100, 30), (132, 43)], [6, 2, 1, 1])[0]
    case["keys"] = key_script(rng, True, lambda r: settings_file(r, sample) or b"")
    case["commands"] = commands(rng, names)
    case["commands_on_pty"] = rng.random() < 0.2
    case["stdin_closed"] = rng.random() < 0.03
    # What the settings file is: a file most of the time.
    case["file_kind"] = rng.choices(["file", "directory", "fifo", "link", "dangling link"], [94, 2, 1, 2, 1])[0]
    # Run by an ordinary user, to whom the directory or the file may be closed.
    if rng.random() < 0.15:
        case["user"] = "nobody"
        case["dir_mode"] = rng.choice([0o755, 0o777, 0o555, 0o1777, 0o711])
        case["file_mode"] = rng.choice([0o644, 0o666, 0o444, 0o600, 0o222])
        case["file_owner"] = rng.choice(["root", "nobody"])
    else:
        case["user"] = "root"
    case["erase"] = 0x7F if rng.random() < 0.8 else 0x08  # what the terminal's Backspace sends
    case["locale"] = rng.choices(["C.UTF-8", "C", "POSIX", "ja_JP.SJIS", "unset"], [16, 1, 1, 1, 1])[0]
    return leave_out(case, without)
