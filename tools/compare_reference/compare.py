# SPDX-License-Identifier: MIT
"""Runs a reference kcfg and a candidate kcfg on the same random cases and
compares all that a user meets: the screen as cells, attributes and cursor
after every key (keys from a pipe and on a pseudo-terminal) and at the end
(keys from a file), the bytes drawn for each key (the candidate's no more
than the reference's), the files written, standard output, standard error
and the exit status, the terminal's modes at the start and at the end, and
the same for the commands.

    compare.py --reference OLD_KCFG --candidate NEW_KCFG [--cases N] [--start S]
               [--jobs J] [--keep DIR] [--runs stream,pipe,pty,commands]
               [--without FEATURE,...] [--coverage]

Case S, S+1, ... S+N-1 are made from their numbers alone; the first case
that differs is saved under the directory printed (the settings file, the
keys, both programs' screens and files) and the exit status is 1.
"""

import argparse
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# No compiled modules left beside the sources, in the work tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cases  # noqa: E402
import runs  # noqa: E402
from terminal_model import render, render_attributes, describe_attr  # noqa: E402

ALL_RUNS = ("stream", "pipe", "pty", "commands")
HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "..", "examples", "KUMO.DEF")


def describe_state_difference(a, b):
    """The first thing that differs between two screen states, in words."""
    for key in ("screen", "cursor", "cursor_visible", "bells", "modes", "unknown"):
        if a[key] != b[key]:
            return "%s: reference %r, candidate %r" % (key.replace("_", " "), a[key], b[key])
    for cells_key in ("cells", "other_cells"):
        if cells_key not in a:
            continue
        ca, cb = a[cells_key], b[cells_key]
        for r, (ra, rb) in enumerate(zip(ca, cb)):
            if ra == rb:
                continue
            for c, (xa, xb) in enumerate(zip(ra, rb)):
                if xa != xb:
                    where = "row %d, column %d%s" % (r + 1, c + 1, " of the screen not shown" if cells_key != "cells" else "")
                    return "%s: reference %r %s, candidate %r %s" % (
                        where, xa[0], describe_attr(xa[1]), xb[0], describe_attr(xb[1]))
        if len(ca) != len(cb):
            return "%s: %d rows against %d" % (cells_key, len(ca), len(cb))
    return None


def describe_files_difference(a, b):
    for name in sorted(set(a) | set(b)):
        if name not in a:
            return "only the candidate left %s" % name
        if name not in b:
            return "only the reference left %s" % name
        if a[name][0] != b[name][0]:
            return "%s: mode %s against %s" % (name, a[name][0], b[name][0])
        if a[name][1] != b[name][1]:
            da, db = a[name][1], b[name][1]
            i = next((i for i, (x, y) in enumerate(zip(da, db)) if x != y), min(len(da), len(db)))
            return "%s differs from byte %d (%d bytes against %d)" % (name, i, len(da), len(db))
    return None


def unreadable(ref):
    """What the terminal model could not follow in the reference's output:
    equal screens say nothing where the model cannot read them."""
    unknown = ref["final"]["unknown"]
    if unknown:
        return "the terminal model cannot follow the reference's output: %s" % ", ".join(unknown[:5])
    return None


# What a kcfg since the reference says of values the settings file cannot
# keep: row 24's note after Left or Right, and the lines of --set and --load.
UNKEPT_NOTE = "保存すると"
UNKEPT_LINES = re.compile(rb"kcfg: (note: \S+ now reads back |.*: the file cannot keep it)")


def row_text(state, row):
    cells = state["cells"]
    return "".join(ch for ch, _ in cells[row - 1]) if len(cells) >= row else ""


def without_unkept_note(ref_state, new_state):
    """The candidate's screen with the reference's row 24 where it shows the note."""
    if UNKEPT_NOTE not in row_text(new_state, 24) or len(ref_state["cells"]) < 24:
        return new_state
    cells = list(new_state["cells"])
    cells[23] = ref_state["cells"][23]
    return dict(new_state, cells=tuple(cells))


def without_unkept_lines(ref, new):
    """The candidate's command run without its lines about values the file
    cannot keep; None when such a refusal is all that differs (the reference
    took the value)."""
    lines = new["stderr"].splitlines(keepends=True)
    if new["rc"] == 2 and ref["rc"] == 0 and any(b": the file cannot keep it" in line for line in lines):
        return None
    return dict(new, stderr=b"".join(line for line in lines if not UNKEPT_LINES.match(line)))


def compare_common(ref, new):
    if ref["rc"] != new["rc"]:
        return "exit status: reference %r, candidate %r" % (ref["rc"], new["rc"])
    if ref["stderr"] != new["stderr"]:
        return "standard error: reference %r, candidate %r" % (ref["stderr"][:300], new["stderr"][:300])
    return describe_files_difference(ref["files"], new["files"])


def compare_stream(ref, new, compare_unkept=True):
    final = new["final"] if compare_unkept else without_unkept_note(ref["final"], new["final"])
    d = compare_common(ref, new) or describe_state_difference(ref["final"], final)
    if d:
        return d, None
    if new["stdout_bytes"] > ref["stdout_bytes"]:
        return "more bytes drawn: reference %d, candidate %d" % (ref["stdout_bytes"], new["stdout_bytes"]), None
    return unreadable(ref), None


def compare_interactive(ref, new, keys, compare_unkept=True):
    """(difference, index of the key after which it shows, or -1 for the start)."""
    if ref["start"] != new["start"]:
        return "at the start: reference %s, candidate %s" % (ref["start"], new["start"]), -1
    d = describe_state_difference(ref["started"], new["started"])
    if d:
        return "at the start: " + d, -1
    if new["start_bytes"] > ref["start_bytes"]:
        return "more bytes for the first screen: reference %d, candidate %d" % (ref["start_bytes"], new["start_bytes"]), -1
    noted = False  # the candidate's row 24 held the note after the key before
    for i, (a, b) in enumerate(zip(ref["steps"], new["steps"])):
        (sa, na, wa), (sb, nb, wb) = a, b
        name = keys[i][0]
        if wa != wb:
            return "after key %d (%s): reference %s, candidate %s" % (i + 1, name, wa, wb), i
        # The note's bytes, and those that erase it at the next key, are more.
        more_allowed = False
        if not compare_unkept:
            shown = UNKEPT_NOTE in row_text(sb, 24)
            more_allowed, noted = shown or noted, shown
            sb = without_unkept_note(sa, sb)
        d = describe_state_difference(sa, sb)
        if d:
            return "after key %d (%s): %s" % (i + 1, name, d), i
        if nb > na and not more_allowed:
            return "after key %d (%s): more bytes drawn: reference %d, candidate %d" % (i + 1, name, na, nb), i
    if ref["modes"] != new["modes"]:
        return "the terminal's modes (at the start, at the end): reference %r, candidate %r" % (
            ref["modes"], new["modes"]), None
    if len(ref["steps"]) != len(new["steps"]):
        return "keys taken: reference %d, candidate %d" % (len(ref["steps"]), len(new["steps"])), None
    final = new["final"] if compare_unkept else without_unkept_note(ref["final"], new["final"])
    d = compare_common(ref, new) or describe_state_difference(ref["final"], final)
    if d:
        return "at the end: " + d, None
    return unreadable(ref), None


def compare_command(ref, new, compare_refusals=True, compare_unkept=True):
    if ref["stdout"] != new["stdout"]:
        return "standard output: reference %r, candidate %r" % (ref["stdout"][:300], new["stdout"][:300])
    if not compare_unkept:
        new = without_unkept_lines(ref, new)
        if new is None:
            return None
    if not compare_refusals and ref["rc"] == 2 and new["rc"] == 2:
        return describe_files_difference(ref["files"], new["files"])
    return compare_common(ref, new)


def key_bytes(case):
    """The keys of a script, without the events between them."""
    return b"".join(data for _, data in case["keys"] if isinstance(data, bytes))


def page_title(state):
    """Row 3 of a screen: the page's title."""
    cells = state["cells"]
    return "".join(ch for ch, _ in cells[2]).strip() if len(cells) > 2 else ""


def coverage(kind, case, ref, counts):
    """What the reference did in a run, counted, to show what the cases reach."""
    def add(key, n=1):
        counts[key] = counts.get(key, 0) + n
    add("%s runs" % kind)
    add("%s exit %s" % (kind, ref["rc"]))
    if kind in ("pipe", "pty", "stream"):
        name = case["file_name"]
        before = case["settings"] if case["file_kind"] == "file" else None
        after = ref["files"].get(name, (None, None))[1]
        if after is not None and after != before:
            add("%s saves" % kind)
        if ref["stderr"]:
            add("%s with standard error" % kind)
    if kind in ("pipe", "pty"):
        states = [ref["started"]] + [step[0] for step in ref["steps"]]
        add("%s keys" % kind, len(ref["steps"]))
        titles = {page_title(state) for state in states} - {""}
        add("%s pages seen" % kind, len(titles))
        if any(cell[1][8] == "1" for state in states for row in state["cells"][22:24] for cell in row if cell[0] != " "):
            add("%s red messages" % kind)


def run_case(job):
    number, settings = job
    reference, candidate, run_kinds, root, names, sample, without = settings
    case = cases.make_case(number, sample, names, without)
    counts = {}
    work = os.path.join(root, "w%d" % os.getpid())
    os.makedirs(work, exist_ok=True)
    place = runs.CaseDirectory(work, {"reference": reference, "candidate": candidate}) if not os.path.isdir(
        os.path.join(work, "bin")) else runs.CaseDirectory.reuse(work)
    reference, candidate = place.programs["reference"], place.programs["candidate"]
    keys_path = os.path.join(work, "keys")
    with open(keys_path, "wb") as f:
        f.write(key_bytes(case))
    for kind in run_kinds:
        if kind == "stream":
            results = [runs.run_stream(b, place, case, keys_path) for b in (reference, candidate)]
            d, at = compare_stream(*results, case["compare_unkept"])
            coverage(kind, case, results[0], counts)
            if d:
                return number, kind, None, d, at, results
        elif kind in ("pipe", "pty"):
            results = [runs.run_interactive(b, place, case, kind == "pty") for b in (reference, candidate)]
            d, at = compare_interactive(results[0], results[1], case["keys"], case["compare_unkept"])
            coverage(kind, case, results[0], counts)
            if d:
                return number, kind, None, d, at, results
        else:
            for args in case["commands"]:
                results = [runs.run_command(b, place, case, args) for b in (reference, candidate)]
                d = compare_command(results[0], results[1], case["compare_refusals"], case["compare_unkept"])
                coverage("commands", case, results[0], counts)
                if d:
                    return number, kind, args, d, None, results
    return number, None, None, None, None, counts


def save_case(keep, number, kind, args, difference, at, results, sample, names, without):
    case = cases.make_case(number, sample, names, without)
    out = os.path.join(keep, "case-%d" % number)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    if case["settings"] is not None:
        with open(os.path.join(out, case["file_name"]), "wb") as f:
            f.write(case["settings"])
    with open(os.path.join(out, "keys"), "wb") as f:
        f.write(key_bytes(case))
    with open(os.path.join(out, "keys.txt"), "w") as f:
        for i, (name, data) in enumerate(case["keys"], 1):
            f.write("%3d  %-14s %s\n" % (i, name, data.hex(" ") if isinstance(data, bytes) else ""))
    with open(os.path.join(out, "case.txt"), "w") as f:
        f.write("case %d, %s run\n" % (number, kind))
        f.write("difference: %s\n" % difference)
        f.write("again alone: tools/compare-reference --start %d --cases 1 --runs %s%s\n" % (
            number, kind, " --without " + ",".join(without) if without else ""))
        settings = "no settings file" if case["settings"] is None else "%s, %d bytes" % (case["file_name"], len(case["settings"]))
        f.write("settings: %s\n" % settings)
        f.write("directory given as: %s%s\n" % (case["argument"], ", with --marks" if case["marks_option"] else ""))
        f.write("settings file: %s%s\n" % (case["file_kind"], ", run as nobody: directory %o, file %o owned by %s" % (
            case["dir_mode"], case["file_mode"], case["file_owner"]) if case["user"] == "nobody" else ""))
        f.write("locale: %s%s\n" % (case["locale"], ", standard input closed (stream run)" if case["stdin_closed"] else ""))
        if kind == "commands":
            f.write("commands' output: %s\n" % ("a terminal" if case["commands_on_pty"] else "a pipe"))
        f.write("environment: TERM=xterm-256color %s\n" % " ".join("%s=%s" % kv for kv in case["env"].items()))
        if kind == "pty":
            f.write("terminal: %dx%d, erase character %02X\n" % (case["size"] + (case["erase"],)))
        if args:
            f.write("command: kcfg %s DIRECTORY\n" % " ".join(args))
    for label, result in zip(("reference", "candidate"), results):
        d = os.path.join(out, label)
        os.makedirs(d)
        with open(os.path.join(d, "stdout"), "wb") as f:
            f.write(result["stdout"])
        with open(os.path.join(d, "stderr"), "wb") as f:
            f.write(result["stderr"])
        with open(os.path.join(d, "status"), "w") as f:
            f.write("%s\n" % result["rc"])
        for name, (mode, data) in result["files"].items():
            if mode in ("dir", "link"):
                continue
            path = os.path.join(d, "files", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        state = None
        if "steps" in result:
            if at == -1:
                state = result["started"]
            elif at is not None and at < len(result["steps"]):
                state = result["steps"][at][0]
            else:
                state = result["final"]
        elif "final" in result:
            state = result["final"]
        if state is not None:
            with open(os.path.join(d, "screen.txt"), "w") as f:
                f.write(render(state["cells"]) + "\n")
                f.write("\ncursor at row %d, column %d%s; bells %d\n" % (
                    state["cursor"] + ("" if state["cursor_visible"] else " (hidden)", state["bells"])))
            with open(os.path.join(d, "attributes.txt"), "w") as f:
                f.write(render_attributes(state["cells"]) + "\n")
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--reference", required=True, help="the reference kcfg")
    parser.add_argument("--candidate", required=True, help="the kcfg to compare with it")
    parser.add_argument("--cases", type=int, default=300)
    parser.add_argument("--start", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    parser.add_argument("--keep", help="where to save the first differing case (default: a new temporary directory)")
    parser.add_argument("--runs", default=",".join(ALL_RUNS), help="which runs: " + ",".join(ALL_RUNS))
    parser.add_argument("--without", default="", help="what to leave out of the cases, for a program that changes "
                        "it on purpose: " + ",".join(cases.FEATURES))
    parser.add_argument("--coverage", action="store_true", help="tell what the reference did in the cases")
    args = parser.parse_args()
    without = tuple(f for f in args.without.split(",") if f)
    for f in without:
        if f not in cases.FEATURES:
            parser.error("unknown feature %r (%s)" % (f, ",".join(cases.FEATURES)))
    run_kinds = [k for k in args.runs.split(",") if k]
    for k in run_kinds:
        if k not in ALL_RUNS:
            parser.error("unknown run %r" % k)
    reference = os.path.abspath(args.reference)
    candidate = os.path.abspath(args.candidate)
    for path in (reference, candidate):
        if not os.access(path, os.X_OK):
            parser.error("not a program: %s" % path)
    with open(SAMPLE, "rb") as f:
        sample = f.read()
    names = cases.parse_names(subprocess.run([reference, "--names"], capture_output=True,
                                             env={"LC_ALL": "C.UTF-8"}).stdout.decode("utf-8", "replace"))
    root = tempfile.mkdtemp(prefix="kcfg-compare-")
    os.chmod(root, 0o755)  # ordinary users run programs under it
    settings = (reference, candidate, run_kinds, root, names, sample, without)
    started = time.monotonic()
    failure = None
    done = 0
    totals = {}
    jobs = [(n, settings) for n in range(args.start, args.start + args.cases)]
    try:
        with multiprocessing.Pool(args.jobs) as pool:
            for result in pool.imap(run_case, jobs):
                done += 1
                if result[1] is not None:
                    failure = result
                    pool.terminate()
                    break
                for key, n in result[5].items():
                    totals[key] = totals.get(key, 0) + n
    finally:
        shutil.rmtree(root, ignore_errors=True)
    elapsed = time.monotonic() - started
    if failure is None:
        print("no difference in %d cases (%d to %d; runs: %s) in %.1f s" % (
            args.cases, args.start, args.start + args.cases - 1, ",".join(run_kinds), elapsed))
        if args.coverage:
            for kind in run_kinds:
                line = ", ".join("%s %d" % (key[len(kind) + 1:], n) for key, n in sorted(totals.items())
                                 if key.startswith(kind + " "))
                print("  %s: %s" % (kind, line))
        return 0
    number, kind, cmd, difference, at, results = failure
    keep = args.keep or tempfile.mkdtemp(prefix="kcfg-difference-")
    out = save_case(keep, number, kind, cmd, difference, at, results, sample, names, without)
    print("case %d differs (%s run%s): %s" % (number, kind, (", kcfg " + " ".join(cmd)) if cmd else "", difference))
    print("saved in %s (again alone: --start %d --cases 1 --runs %s%s)" % (
        out, number, kind, " --without " + ",".join(without) if without else ""))
    return 1


if __name__ == "__main__":
    sys.exit(main())
