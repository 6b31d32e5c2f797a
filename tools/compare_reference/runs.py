# SPDX-License-Identifier: MIT
"""Runs of one program on one case: keys from a file, keys from a pipe one
at a time, keys on a pseudo-terminal one at a time, and the commands.

A key is sent only when the program waits for the next one: its read count
(/proc/PID/io) has grown by the last key's length since that key was sent,
nothing sent is left unread (FIONREAD), and then it is seen asleep in a
read or a poll without a time limit (/proc/PID/stat, /proc/PID/syscall).
A program that waits with a time limit (an Escape that may begin a
sequence) is not yet waiting for a key.  So every run sees the same pieces
of input, and the output between two keys is what the first of them drew.
Events between keys (a resize, SIGCONT) wait for the byte that the
program's signal handler leaves for its key wait.
"""

import errno
import fcntl
import os
import platform
import shutil
import signal
import stat
import struct
import subprocess
import termios
import time

from terminal_model import Terminal

KEY_TIMEOUT = 20.0  # seconds for one key, on a loaded machine under sanitizers

# System call numbers of the waits without a time limit, and the argument
# that holds the limit: (number, index of the argument, value for "none").
if platform.machine() == "aarch64":
    WAITS = {63: None, 65: None, 73: (2, 0), 72: (4, 0), 22: (3, 0xFFFFFFFF), 441: (3, 0)}
else:
    WAITS = {0: None, 19: None, 7: (2, 0xFFFFFFFF), 271: (2, 0), 23: (4, 0), 270: (4, 0),
             232: (3, 0xFFFFFFFF), 281: (3, 0xFFFFFFFF), 441: (3, 0)}


def process_state(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


def sleeping(pid):
    return process_state(pid) == "S"


def waiting_without_limit(pid):
    """The program sleeps in a wait for input that has no time limit.  (A
    program woken but not yet run, or stopped in a system call on its way
    out of it, is not asleep.)"""
    if not sleeping(pid):
        return False
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return False
    if not fields or fields[0] in ("running", "-1"):
        return False
    number = int(fields[0])
    if number not in WAITS:
        return False
    limit = WAITS[number]
    if limit is None:
        return True
    index, none = limit
    value = int(fields[1 + index], 16)
    if not ((value & 0xFFFFFFFF) == none if none == 0xFFFFFFFF else value == none):
        return False
    return sleeping(pid)


def bytes_read(pid):
    try:
        with open("/proc/%d/io" % pid) as f:
            for line in f:
                if line.startswith("rchar:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def snapshot_dir(path):
    """Every file under path: relative name -> (mode, bytes)."""
    out = {}
    for root, dirs, files in os.walk(path):
        dirs.sort()
        for name in sorted(files) + [d for d in dirs if os.path.islink(os.path.join(root, d))]:
            full = os.path.join(root, name)
            rel = os.path.relpath(full, path)
            st = os.lstat(full)
            if os.path.islink(full):
                out[rel] = ("link", os.readlink(full).encode())
            elif not stat.S_ISREG(st.st_mode):
                out[rel] = ("kind %o" % stat.S_IFMT(st.st_mode), b"")
            else:
                with open(full, "rb") as f:
                    out[rel] = (oct(st.st_mode & 0o7777), f.read())
        for d in dirs:
            out.setdefault(os.path.relpath(os.path.join(root, d), path) + "/", ("dir", b""))
    return out


NOBODY = 65534


class CaseDirectory:
    """Where the cases run: one directory, reused, so that the path shown on
    the screen is the same for both programs.  The programs run as copies
    in directories of their own that anyone may search, so that an ordinary
    user can run them too."""

    def __init__(self, root, binaries):
        self.root = root
        self.dir = os.path.join(root, "kumo")
        os.chmod(root, 0o755)
        self.programs = {}
        for label, binary in binaries.items():
            place = os.path.join(root, "bin", label)
            os.makedirs(place, exist_ok=True)
            os.chmod(os.path.join(root, "bin"), 0o755)
            os.chmod(place, 0o755)
            copy = os.path.join(place, "kcfg")
            shutil.copy2(binary, copy)
            os.chmod(copy, 0o755)
            self.programs[label] = copy

    @classmethod
    def reuse(cls, root):
        """The place a worker made for its first case."""
        place = cls.__new__(cls)
        place.root = root
        place.dir = os.path.join(root, "kumo")
        place.programs = {label: os.path.join(root, "bin", label, "kcfg") for label in ("reference", "candidate")}
        return place

    def settings_path(self, case):
        return os.path.join(self.dir, case["file_name"])

    def prepare(self, case):
        if os.path.isdir(self.dir):
            os.chmod(self.dir, 0o755)
        subprocess.run(["rm", "-rf", self.dir], check=True)
        os.makedirs(self.dir)
        path = self.settings_path(case)
        kind = case["file_kind"]
        if kind == "directory":
            os.makedirs(path)
        elif kind == "fifo":
            os.mkfifo(path)
        elif kind == "dangling link":
            os.symlink("missing.def", path)
        elif case["settings"] is not None:
            target = path
            if kind == "link":
                target = os.path.join(self.dir, "real.def")
                os.symlink("real.def", path)
            with open(target, "wb") as f:
                f.write(case["settings"])
            if case["user"] == "nobody":
                os.chmod(target, case["file_mode"])
                if case["file_owner"] == "nobody":
                    os.chown(target, NOBODY, NOBODY)
        if case["user"] == "nobody":
            os.chmod(self.dir, case["dir_mode"])

    def argument(self, case):
        kind = case["argument"]
        if kind == "dir/":
            return [self.dir + "/"]
        if kind == "dir":
            return [self.dir]
        if kind == "file":
            return [self.settings_path(case)]
        return []

    def environment(self, case):
        env = {"PATH": "/usr/bin:/bin", "HOME": self.root, "TERM": "xterm-256color"}
        locale = case["locale"]
        if locale == "ja_JP.SJIS":
            env["LANG"] = locale  # not installed here: the C locale
        elif locale != "unset":
            env["LC_ALL"] = locale
        env.update(case["env"])
        return env

    def start_child(self, case, on_pty):
        """What the child does before the program starts."""
        user = case["user"]

        def child():
            if on_pty:
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            if user == "nobody":
                os.setgroups([])
                os.setgid(NOBODY)
                os.setuid(NOBODY)
        return child


def form_arguments(binary, place, case):
    args = [binary]
    if case["marks_option"]:
        args.append("--marks")
    return args + place.argument(case)


def exit_status(code):
    return code if code >= 0 else 128 - code


def run_stream(binary, place, case, keys_path):
    """Every key at once, from a file (or none: standard input closed): the
    screen goes to standard output."""
    place.prepare(case)
    start = place.start_child(case, False)
    closed = case["stdin_closed"]

    def child():
        start()
        if closed:
            os.close(0)
    with open(keys_path, "rb") as keys, open(os.path.join(place.root, "stdout"), "w+b") as out, \
            open(os.path.join(place.root, "stderr"), "w+b") as err:
        try:
            rc = exit_status(subprocess.run(form_arguments(binary, place, case), stdin=keys, stdout=out, stderr=err,
                                            cwd=place.dir, env=place.environment(case), timeout=60,
                                            preexec_fn=child).returncode)
        except subprocess.TimeoutExpired:
            rc = "timeout"
        out.seek(0)
        err.seek(0)
        stdout, stderr = out.read(), err.read()
    model = Terminal(80, 25)
    model.feed(stdout)
    return {"rc": rc, "stdout_bytes": len(stdout), "stdout": stdout, "stderr": stderr,
            "final": model.final_state(), "files": snapshot_dir(place.dir)}


class Interactive:
    """One program taking keys one at a time, from a pipe or on a pseudo-terminal."""

    def __init__(self, binary, place, case, on_pty):
        self.on_pty = on_pty
        columns, rows = case["size"] if on_pty else (80, 25)
        self.model = Terminal(columns, rows)
        self.err = open(os.path.join(place.root, "stderr"), "w+b")
        args = form_arguments(binary, place, case)
        env = place.environment(case)
        if on_pty:
            master, slave = os.openpty()
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
            # The terminal's erase character, which the program takes for Backspace.
            attrs = termios.tcgetattr(slave)
            attrs[6][termios.VERASE] = bytes([case.get("erase", 0x7F)])
            termios.tcsetattr(slave, termios.TCSANOW, attrs)
            self.proc = subprocess.Popen(args, stdin=slave, stdout=slave, stderr=self.err, cwd=place.dir, env=env,
                                         start_new_session=True, preexec_fn=place.start_child(case, True))
            # Kept open to see what the program has not read yet.
            self.slave = slave
            self.input = self.output = master
        else:
            inp_r, inp_w = os.pipe()
            out_r, out_w = os.pipe()
            self.proc = subprocess.Popen(args, stdin=inp_r, stdout=out_w, stderr=self.err, cwd=place.dir, env=env,
                                         preexec_fn=place.start_child(case, False))
            os.close(inp_r)
            os.close(out_w)
            self.input, self.output = inp_w, out_r
            self.slave = None
        os.set_blocking(self.output, False)
        self.modes_at_end = None
        self.read_before = None  # what it had read when the last key was sent
        self.key_length = 0
        self.output_open = True
        self.total = bytearray()

    def drain(self):
        got = 0
        while self.output_open:
            try:
                data = os.read(self.output, 65536)
            except BlockingIOError:
                break
            except OSError as e:
                if e.errno == errno.EIO:  # the terminal's other side is closed
                    self.output_open = False
                    break
                raise
            if not data:
                self.output_open = False
                break
            self.model.feed(data)
            self.total += data
            got += len(data)
            for reply in self.model.replies:
                self.write(reply)
            self.model.replies.clear()
        return got

    def wait(self):
        """Until the program waits for a key or has ended: 'waiting',
        'ended' or 'timeout'; the output so far is in the model."""
        deadline = time.monotonic() + KEY_TIMEOUT
        pause = 0.0001
        while True:
            self.drain()
            if self.proc.poll() is not None:
                self.close_slave()
                self.finish_output()
                return "ended"
            # The read count first: a program seen waiting after it had read
            # the key waits for the next one.
            read = bytes_read(self.proc.pid)
            key_read = read is not None and (self.read_before is None or read - self.read_before >= self.key_length)
            if key_read and self.unread() == 0 and waiting_without_limit(self.proc.pid):
                self.drain()
                return "waiting"
            if time.monotonic() > deadline:
                return "timeout"
            time.sleep(pause)
            pause = min(pause * 2, 0.005)

    def unread(self):
        """Bytes sent that the program has not read."""
        fd = self.slave if self.on_pty else self.input
        if fd is None:
            return 0
        try:
            return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
        except OSError:
            return 0

    def terminal_modes(self):
        """The terminal's modes as the program leaves them (input, output,
        control and local flags, and the control characters)."""
        if self.slave is None:
            return None
        try:
            attrs = termios.tcgetattr(self.slave)
        except termios.error:
            return None
        return (attrs[0], attrs[1], attrs[2], attrs[3], tuple(attrs[6]))

    def close_slave(self):
        if self.slave is not None:
            self.modes_at_end = self.terminal_modes()
            os.close(self.slave)
            self.slave = None

    def send_key(self, data):
        """Sends one key to a program that waits for it."""
        self.read_before = bytes_read(self.proc.pid)
        self.key_length = len(data)
        if self.read_before is None:
            return False
        return self.write(data)

    def resize(self, columns, rows):
        """The terminal made another size, as a window is: the model first,
        then the terminal, which tells the program (SIGWINCH)."""
        self.drain()
        self.model.resize(columns, rows)
        self.read_before = bytes_read(self.proc.pid)
        self.key_length = 1  # the wake-up the signal leaves for the key wait
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def finish_output(self):
        deadline = time.monotonic() + KEY_TIMEOUT
        while self.output_open and time.monotonic() < deadline:
            if not self.drain():
                if not self.on_pty:
                    time.sleep(0.0005)
                else:
                    # The terminal's other side stays open until the last
                    # holder closes it; the program has ended.
                    try:
                        os.read(self.output, 65536)
                    except BlockingIOError:
                        break
                    except OSError:
                        self.output_open = False

    def write(self, data):
        view = memoryview(data)
        while view:
            try:
                n = os.write(self.input, view)
            except BlockingIOError:
                time.sleep(0.0005)
                continue
            except BrokenPipeError:
                return False
            view = view[n:]
        return True

    def close_input(self):
        if not self.on_pty and self.input is not None:
            os.close(self.input)
            self.input = None

    def end(self):
        """The program's exit status, after it was asked to end as a user
        would: the end of the input, or Ctrl+C on a terminal."""
        status = None
        for attempt in range(4):
            if self.proc.poll() is not None:
                break
            if self.on_pty:
                self.send_key(b"\x03")
            else:
                self.close_input()
            state = self.wait()
            if state == "ended":
                break
            if state == "timeout":
                status = "hung"
                break
        if self.proc.poll() is None:
            self.proc.kill()
            status = status or "did not end"
        self.proc.wait()
        self.close_slave()
        self.finish_output()
        self.close_input()
        os.close(self.output)
        if self.on_pty:
            self.input = None
        self.err.seek(0)
        stderr = self.err.read()
        self.err.close()
        return (status or exit_status(self.proc.returncode)), stderr


def run_interactive(binary, place, case, on_pty):
    place.prepare(case)
    run = Interactive(binary, place, case, on_pty)
    steps = []  # per key: (state after it, bytes it drew)
    start = run.wait()
    started = run.model.state()
    modes_at_start = run.terminal_modes()
    start_bytes = len(run.total)
    ended_at = None
    if start == "waiting":
        for index, (name, data) in enumerate(case["keys"]):
            before = len(run.total)
            if isinstance(data, dict):
                state = happen(run, place, case, data)
            elif not run.send_key(data):
                ended_at = index
                break
            else:
                state = run.wait()
            steps.append((run.model.state(), len(run.total) - before, state))
            if state != "waiting":
                ended_at = index
                break
    else:
        ended_at = -1
    rc, stderr = run.end()
    return {"rc": rc, "stderr": stderr, "start": start, "started": started, "start_bytes": start_bytes,
            "modes": (modes_at_start, run.modes_at_end),
            "steps": steps, "ended_at": ended_at, "stdout": bytes(run.total), "final": run.model.final_state(),
            "files": snapshot_dir(place.dir)}


def happen(run, place, case, event):
    """An event between two keys; what the program does then."""
    if "resize" in event:
        if not run.on_pty or tuple(event["resize"]) == (run.model.columns, run.model.rows):
            return "waiting"  # keys from a pipe: there is no terminal; the same size: no signal
        run.resize(*event["resize"])
        return run.wait()
    if "stop" in event:
        # Stopped from outside (SIGSTOP cannot be caught), then continued:
        # the program takes the terminal again and draws it all.
        run.drain()
        run.proc.send_signal(signal.SIGSTOP)
        deadline = time.monotonic() + KEY_TIMEOUT
        while process_state(run.proc.pid) not in ("T", None) and time.monotonic() < deadline:
            time.sleep(0.0005)
        run.read_before = bytes_read(run.proc.pid)
        run.key_length = 1  # the wake-up that SIGCONT's handler leaves
        run.proc.send_signal(signal.SIGCONT)
        return run.wait()
    if "signal" in event:
        run.proc.send_signal(event["signal"])
        deadline = time.monotonic() + KEY_TIMEOUT
        while run.proc.poll() is None and time.monotonic() < deadline:
            run.drain()
            time.sleep(0.001)
        return run.wait()
    path = place.settings_path(case)
    if case["file_kind"] != "file":
        return "waiting"
    kind = event["file"]
    if kind == "removed":
        if os.path.lexists(path):
            os.unlink(path)
    elif kind == "touched":
        if os.path.exists(path):
            os.utime(path, (event["time"], event["time"]))
    else:
        with open(path, "ab" if kind == "grown" else "wb") as f:
            f.write(event["bytes"])
        os.utime(path, (event["time"], event["time"]))
    return "waiting"


def run_command(binary, place, case, args):
    """One command, its output to a pipe, or to a terminal (where control
    characters are shown otherwise)."""
    place.prepare(case)
    env = place.environment(case)
    argv = [binary] + args + place.argument(case)
    err_path = os.path.join(place.root, "stderr")
    stdout = b""
    with open(err_path, "w+b") as err:
        if case["commands_on_pty"]:
            master, slave = os.openpty()
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=slave, stderr=err, cwd=place.dir, env=env,
                                    start_new_session=True, preexec_fn=place.start_child(case, False))
            os.close(slave)
            chunks = []
            while True:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    break  # EIO: the program and its terminal are gone
                if not data:
                    break
                chunks.append(data)
            os.close(master)
            stdout = b"".join(chunks)
        else:
            proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=err,
                                    cwd=place.dir, env=env, preexec_fn=place.start_child(case, False))
            stdout = proc.stdout.read()
            proc.stdout.close()
        try:
            rc = exit_status(proc.wait(timeout=60))
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            rc = "timeout"
        err.seek(0)
        stderr = err.read()
    return {"rc": rc, "stdout": stdout, "stderr": stderr, "files": snapshot_dir(place.dir)}
