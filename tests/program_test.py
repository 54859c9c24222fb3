#!/usr/bin/env python3
"""Runs the built inventory executable as a user would: feeds its standard
input, and compares its standard output, standard error and exit status with
the expected ones, byte for byte.

    INVENTORY_EXE=PATH [INVENTORY_PREFIX=WORDS] python3 -m unittest program_test...

INVENTORY_PREFIX holds words, quoted as a POSIX shell quotes them, run before
the executable (an emulator or a checker such as valgrind). A program named
.exe is a Windows one: CR LF line ends, and after the first listing exactly
what the host's command processor prints for "pause".
"""

import functools
import os
import re
import select
import shlex
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

DATA = Path(__file__).resolve().parent / "data"
README = DATA.parent.parent / "README.md"
SAMPLE_INPUT = (DATA / "sample_input.txt").read_bytes()
STAND_IN_PROMPT = b"Press Enter to continue . . ."
WRITE_FAILED = b"inventory: cannot write to standard output\n"

# Absolute: some runs start in a working directory of their own.
EXE = os.path.abspath(os.environ["INVENTORY_EXE"])
PREFIX = shlex.split(os.environ.get("INVENTORY_PREFIX", ""))
WINDOWS = EXE.lower().endswith(".exe")


def text_mode(text):
    """The bytes a text stream of the platform writes for text."""
    return text.replace(b"\n", b"\r\n") if WINDOWS else text


def expected(name):
    text = (DATA / name).read_bytes()
    assert b"\r" not in text, f"{name} has CR LF line ends; .gitattributes keeps them LF"
    return text_mode(text)


def split_at_pause(output):
    """Splits a whole run's output where the "pause" command takes its turn:
    after the empty line that follows the first listing, before item 1."""
    at = output.index(text_mode(b"\nitem #:   1\n"))
    return output[:at], output[at:]


@functools.lru_cache(maxsize=None)
def host_pause():
    """What the host's own command processor prints for "pause" run alone,
    with no input to wait for, through the same emulator if any."""
    return subprocess.run([*PREFIX, "cmd", "/c", "pause"], input=b"", capture_output=True,
                          timeout=120, check=False)


NO_PATH = object()  # as run()'s path: PATH left out of the environment


def run(stdin=b"", args=(), path=None, environment=(), **options):
    """Runs the program; path replaces PATH, environment adds variables and
    options go to subprocess.run (standard output and error are captured
    unless given)."""
    env = dict(os.environ, **dict(environment))
    if path is NO_PATH:
        env.pop("PATH", None)
    elif path is not None:
        env["PATH"] = path
    options = dict(dict(stdout=subprocess.PIPE, stderr=subprocess.PIPE), **options)
    return subprocess.run([*PREFIX, EXE, *args], input=stdin, env=env, timeout=120, check=False,
                          **options)


def no_pause_dir(test):
    """A PATH for test on which no "pause" command can be found."""
    directory = tempfile.TemporaryDirectory()
    test.addCleanup(directory.cleanup)
    return directory.name


class ProgramRun(unittest.TestCase):
    """The demonstration run, with no "pause" command on a POSIX host."""

    def setUp(self):
        # Windows finds "pause" in its own command processor, whatever PATH says.
        self.path = None if WINDOWS else no_pause_dir(self)

    def assertRun(self, result, want):
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)
        if WINDOWS:
            # The command processor's own "pause" prints its prompt in its
            # turn, and nothing else comes with it: Wine's cmd writes "Press
            # any key to continue... ", Windows' "Press any key to continue . . . ".
            pause = host_pause()
            pause_text = pause.stdout
            self.assertNotEqual(pause_text, b"", f"cmd /c pause printed nothing: exit status "
                                f"{pause.returncode}, standard error {pause.stderr!r}")
            head, tail = split_at_pause(want)
            want = head + pause_text + tail
        self.assertEqual(result.stdout, want)

    def test_sample_session(self):
        self.assertRun(run(SAMPLE_INPUT, path=self.path), expected("sample_run.txt"))

    def test_other_inputs(self):
        cases = [
            ("numbers on lines of their own", b"7\n12\n3.5\n", (), "sample_run.txt"),
            ("no line break after the cost", b"7 12 3.5", (), "sample_run.txt"),
            ("a whole-number cost", b"7 12 4\n", (), "cost_4.txt"),
            ("no input at all", b"", (), "no_input.txt"),
            ("text instead of numbers", b"seven\n", (), "no_input.txt"),
            ("arguments are ignored", SAMPLE_INPUT, ("--help", "-x", "7"), "sample_run.txt"),
        ]
        for name, stdin, args, want in cases:
            with self.subTest(name):
                self.assertRun(run(stdin, args, path=self.path), expected(want))


STUB_ERROR = b"stub pause on stderr\n"


def write_stub(directory, calls):
    """An executable "pause" in directory that notes each call's argument
    count in the file calls, prints "stub pause", writes STUB_ERROR to
    standard error and fails."""
    stub = directory / "pause"
    stub.write_text(f'#!/bin/sh\necho "$#" >> "{calls}"\necho "stub pause"\n'
                    'echo "stub pause on stderr" >&2\nexit 3\n')
    stub.chmod(0o755)


class PauseOnPath(unittest.TestCase):
    """A "pause" command on PATH gets its turn through the shell."""

    def setUp(self):
        bin_dir = tempfile.TemporaryDirectory()
        self.addCleanup(bin_dir.cleanup)
        self.bin_dir = Path(bin_dir.name)

    def test_runs_once_in_its_place_and_its_status_is_ignored(self):
        calls = self.bin_dir / "calls"
        write_stub(self.bin_dir, calls)

        result = run(SAMPLE_INPUT, path=str(self.bin_dir))

        self.assertEqual(calls.read_text(), "0\n", "called once, with no arguments")
        head, tail = split_at_pause(expected("sample_run.txt"))
        self.assertEqual(result.stdout, head + b"stub pause\n" + tail)
        self.assertEqual(result.stderr, STUB_ERROR, "the command's standard error is kept")
        self.assertEqual(result.returncode, 0)

    def test_a_file_that_cannot_run_is_no_command(self):
        (self.bin_dir / "pause").write_text("#!/bin/sh\necho should not run\n")
        (self.bin_dir / "pause").chmod(0o644)
        result = run(SAMPLE_INPUT, path=str(self.bin_dir))
        self.assertEqual(result.stdout, expected("sample_run.txt"))
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)

    def test_search_of_path_entries(self):
        # Directories a, b and c, and the working directory "work". In each
        # layout a directory holds the stub, a link to the stub in c, a file
        # named "pause" that cannot run, or a directory named "pause".
        cases = [
            ("the stub in a middle entry", "{a}:{b}:{c}", {"b": "stub"}, True),
            ("a directory named pause before the stub", "{a}:{b}",
             {"a": "directory", "b": "stub"}, True),
            ("a directory named pause and no stub", "{a}:{b}:{c}", {"b": "directory"}, False),
            ("a file that cannot run before the stub", "{a}:{b}",
             {"a": "unrunnable", "b": "stub"}, True),
            ("a link to the stub", "{a}", {"c": "stub", "a": "link"}, True),
            ("a leading empty entry is the working directory", ":{a}", {"work": "stub"}, True),
            ("a doubled colon is the working directory", "{a}::{b}", {"work": "stub"}, True),
            ("a trailing empty entry is the working directory", "{a}:", {"work": "stub"},
             True),
            ("no PATH at all: none is searched, not even the working directory", NO_PATH,
             {"work": "stub"}, False),
        ]
        head, tail = split_at_pause(expected("sample_run.txt"))
        for name, path, layout, stub_runs in cases:
            with self.subTest(name):
                root = tempfile.TemporaryDirectory()
                self.addCleanup(root.cleanup)
                dirs = {key: Path(root.name, key) for key in ("a", "b", "c", "work")}
                for directory in dirs.values():
                    directory.mkdir()
                calls = Path(root.name, "calls")
                for where, what in layout.items():
                    pause = dirs[where] / "pause"
                    if what == "stub":
                        write_stub(dirs[where], calls)
                    elif what == "link":
                        pause.symlink_to(dirs["c"] / "pause")
                    elif what == "unrunnable":
                        pause.write_text("#!/bin/sh\necho should not run\n")
                        pause.chmod(0o644)
                    else:
                        pause.mkdir()

                result = run(SAMPLE_INPUT, cwd=dirs["work"],
                             path=path if path is NO_PATH else path.format(**dirs))

                if stub_runs:
                    self.assertEqual(result.stdout, head + b"stub pause\n" + tail)
                    self.assertEqual(result.stderr, STUB_ERROR)
                    self.assertEqual(calls.read_text(), "0\n", "called once, with no arguments")
                else:
                    self.assertEqual(result.stdout, expected("sample_run.txt"))
                    self.assertEqual(result.stderr, b"")
                    self.assertFalse(calls.exists(), "the stub is not called")
                self.assertEqual(result.returncode, 0)


class Terminal:
    """The program run at a pseudo-terminal, as a user runs it."""

    def start(self, command=None, typed=b"", blocking=True, path=None, **streams):
        """Starts command (the program by default) with its standard streams
        on a pseudo-terminal, save those given in streams (as for
        subprocess.Popen). typed is typed before it starts; blocking=False
        leaves the terminal in non-blocking mode; path replaces a PATH on
        which no "pause" is found."""
        import pty  # POSIX only; the other tests also run on Windows

        main, terminal = pty.openpty()
        os.write(main, typed)
        os.set_blocking(terminal, blocking)
        env = dict(os.environ, PATH=path or no_pause_dir(self))
        streams = dict(dict(stdin=terminal, stdout=terminal, stderr=terminal), **streams)
        process = subprocess.Popen(command or [*PREFIX, EXE], env=env, start_new_session=True,
                                   **streams)
        # Our end of the terminal stays open until the test is over: on BSD
        # kernels (macOS), closing its last descriptor throws away what is
        # still unread.
        self.addCleanup(os.close, main)
        self.addCleanup(os.close, terminal)
        self.addCleanup(process.kill)
        return main, process

    @staticmethod
    def read(main, process, until=None, seconds=20.0):
        """What the terminal shows until the text `until` appears, the
        process ends and all it wrote is read, or the time is up."""
        seen = b""
        deadline = time.monotonic() + seconds
        while until is None or until not in seen.replace(b"\r\n", b"\n"):
            left = deadline - time.monotonic()
            if left <= 0:
                break
            # Ended before the look: all it wrote is there to read. The
            # terminal never reports an end of its own while we hold it open.
            ended = process.poll() is not None
            if select.select([main], [], [], 0 if ended else min(left, 0.05))[0]:
                seen += os.read(main, 4096)
            elif ended:
                break
        return seen.replace(b"\r\n", b"\n")


class PauseAtTerminal(Terminal, unittest.TestCase):
    """With no "pause" command, a user at a terminal is asked for Enter."""

    @staticmethod
    def echoed(head):
        """head as the terminal shows it when the sample input is typed after
        the first prompt."""
        first_prompt = b"\nenter the item's id#: \n"
        return first_prompt + SAMPLE_INPUT + head[len(first_prompt):]

    def test_waits_for_enter_then_goes_on(self):
        main, process = self.start()
        shown = self.read(main, process, until=b"id#: ")
        os.write(main, SAMPLE_INPUT)
        shown += self.read(main, process, until=STAND_IN_PROMPT)

        self.assertEqual(self.read(main, process, seconds=0.5), b"",
                         "nothing goes on before Enter")
        self.assertIsNone(process.poll())

        os.write(main, b"\n")
        shown += self.read(main, process)
        self.assertEqual(process.wait(timeout=20), 0)

        head, tail = split_at_pause(expected("sample_run.txt"))
        # The terminal echoes the typed numbers and the Enter.
        self.assertEqual(shown, self.echoed(head) + STAND_IN_PROMPT + b"\n" + tail)

    def test_a_line_typed_at_the_pause_is_taken_whole_and_nothing_after_it(self):
        # A shell reads the terminal after the program: it must get the line
        # typed after the run, not the rest of the one typed at the pause.
        script = '"$@"; status=$?; IFS= read -r rest; printf "exit %s, then: %s\\n" $status "$rest"'
        main, process = self.start(["/bin/sh", "-c", script, "sh", *PREFIX, EXE])
        shown = self.read(main, process, until=b"id#: ")
        os.write(main, SAMPLE_INPUT)
        shown += self.read(main, process, until=STAND_IN_PROMPT)
        os.write(main, b"echo INJECTED\n")
        head, tail = split_at_pause(expected("sample_run.txt"))
        shown += self.read(main, process, until=tail)
        os.write(main, b"the next line\n")
        shown += self.read(main, process, until=b"then: ")
        shown += self.read(main, process)
        self.assertEqual(process.wait(timeout=20), 0)

        self.assertEqual(shown, self.echoed(head) + STAND_IN_PROMPT + b"echo INJECTED\n" + tail +
                         b"the next line\nexit 0, then: the next line\n")

    def test_a_read_error_at_the_pause_ends_the_wait(self):
        # A terminal left in non-blocking mode: once the typed line is read,
        # the wait's read fails at once, as at the end of input.
        main, process = self.start(typed=SAMPLE_INPUT, blocking=False, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        try:
            stdout, stderr = process.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            self.fail("the wait did not end")
        head, tail = split_at_pause(expected("sample_run.txt"))
        self.assertEqual(stdout, head + STAND_IN_PROMPT + tail)
        self.assertEqual(stderr, b"")
        self.assertEqual(process.returncode, 0)

    def test_a_pause_command_that_fails_is_the_only_wait(self):
        # Its status is ignored: the program does not stand in for it as well.
        bin_dir = Path(no_pause_dir(self))
        write_stub(bin_dir, bin_dir / "calls")
        main, process = self.start(path=str(bin_dir))
        shown = self.read(main, process, until=b"id#: ")
        os.write(main, SAMPLE_INPUT)
        shown += self.read(main, process)
        head, tail = split_at_pause(expected("sample_run.txt"))
        self.assertEqual(shown, self.echoed(head) + b"stub pause\n" + STUB_ERROR + tail)
        self.assertEqual(process.wait(timeout=20), 0)

    def test_end_of_input_at_the_terminal_also_goes_on(self):
        main, process = self.start()
        self.read(main, process, until=b"id#: ")
        os.write(main, SAMPLE_INPUT)
        self.read(main, process, until=STAND_IN_PROMPT)
        os.write(main, b"\x04")  # end of input, as Ctrl-D types it
        shown = self.read(main, process)
        self.assertEqual(process.wait(timeout=20), 0)
        self.assertTrue(shown.endswith(split_at_pause(expected("sample_run.txt"))[1]), shown)

    def test_piped_input_is_not_asked_for_enter(self):
        main, process = self.start(stdin=subprocess.PIPE)
        self.addCleanup(process.stdin.close)
        # The pipe stays open: a wait for Enter would never end.
        process.stdin.write(SAMPLE_INPUT)
        process.stdin.flush()
        shown = self.read(main, process)
        self.assertEqual(shown, expected("sample_run.txt"))
        self.assertEqual(process.wait(timeout=20), 0)

    def test_output_to_a_file_still_waits_for_enter(self):
        output = tempfile.TemporaryFile()
        self.addCleanup(output.close)
        main, process = self.start(stdout=output)
        os.write(main, SAMPLE_INPUT)
        deadline = time.monotonic() + 20
        while process.poll() is None and time.monotonic() < deadline:
            # pread: a seek would move the program's own write position.
            if STAND_IN_PROMPT in os.pread(output.fileno(), 1 << 16, 0):
                break
            time.sleep(0.05)
        shown = self.read(main, process, seconds=0.5)
        self.assertIsNone(process.poll(), "still waiting for Enter")

        os.write(main, b"\n")
        shown += self.read(main, process)
        self.assertEqual(process.wait(timeout=20), 0)
        # Only the terminal's echo of what was typed; nothing on standard error.
        self.assertEqual(shown, SAMPLE_INPUT + b"\n")
        head, tail = split_at_pause(expected("sample_run.txt"))
        output.seek(0)
        self.assertEqual(output.read(), head + STAND_IN_PROMPT + tail)


class ReadmeSession(Terminal, unittest.TestCase):
    """The README's session is the program's own, typed at a terminal."""

    def test_the_readme_shows_what_the_program_prints(self):
        section = README.read_text(encoding="utf-8").split("\n## A session\n")[1]
        blocks = re.findall(r"^```text\n(.*?)\n```$", section.split("\n## ")[0],
                            re.MULTILINE | re.DOTALL)
        self.assertEqual(len(blocks), 2, "the session's start and the notices' end")
        command, shown = blocks[0].split("\n", 1)
        self.assertTrue(command.startswith("$ "), command)
        # What is typed: the line below the first prompt, then Enter at the pause.
        lines = shown.split("\n")
        prompt = next(i for i, line in enumerate(lines) if line)
        main, process = self.start()
        seen = self.read(main, process, until="\n".join(lines[:prompt + 1]).encode())
        os.write(main, lines[prompt + 1].encode() + b"\n")
        seen += self.read(main, process, until=STAND_IN_PROMPT)
        os.write(main, b"\n")
        seen = (seen + self.read(main, process)).decode()
        self.assertEqual(process.wait(timeout=20), 0)

        self.assertEqual(seen[:len(shown) + 1], shown + "\n")
        self.assertEqual(seen[-len(blocks[1]) - 1:], blocks[1] + "\n")


def limit_file_size(size):
    """For preexec_fn: writes to files stop at size bytes and fail with EFBIG
    instead of killing the process."""
    def limit():
        import resource
        import signal
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return limit


class WriteFailure(unittest.TestCase):
    """Output that never arrives is not a successful run."""

    def test_output_cut_short_in_the_notices_at_the_end(self):
        # A disk that fills just as the items are destroyed.
        want = expected("sample_run.txt")
        cases = [
            ("inside the last notice", len(want) - 5, 1),
            ("only the last line break lost", len(want) - 1, 1),
            ("room for exactly all of it", len(want), 0),
        ]
        for name, size, status in cases:
            with self.subTest(name), tempfile.TemporaryFile() as stdout:
                result = run(SAMPLE_INPUT, path=no_pause_dir(self), stdout=stdout,
                             preexec_fn=limit_file_size(size))
                stdout.seek(0)
                written = stdout.read()
                self.assertEqual(result.returncode, status)
                self.assertEqual(result.stderr, WRITE_FAILED if status else b"")
                if status:
                    self.assertTrue(want.startswith(written), written)
                else:
                    self.assertEqual(written, want)

    def assertWriteFails(self, stdout, **options):
        result = subprocess.run([*PREFIX, EXE], input=SAMPLE_INPUT, stdout=stdout,
                                stderr=subprocess.PIPE, timeout=120, check=False, **options)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, WRITE_FAILED)

    def test_a_full_device(self):
        try:
            full = open("/dev/full", "wb")
        except FileNotFoundError:
            self.skipTest("no /dev/full on this system")  # macOS has none
        with full:
            self.assertWriteFails(full)

    def test_a_closed_descriptor(self):
        self.assertWriteFails(subprocess.DEVNULL, preexec_fn=lambda: os.close(1))


def decimal_comma_locale():
    """The name of an installed locale whose decimal separator is a comma, or None."""
    import locale
    saved = locale.setlocale(locale.LC_NUMERIC)
    try:
        for name in ("de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"):
            try:
                locale.setlocale(locale.LC_NUMERIC, name)
            except locale.Error:
                continue
            if locale.localeconv()["decimal_point"] == ",":
                return name
        return None
    finally:
        locale.setlocale(locale.LC_NUMERIC, saved)


class UserLocale(unittest.TestCase):
    """The user's locale changes nothing: a point is the decimal separator."""

    def test_a_decimal_comma_locale_gives_the_same_run(self):
        name = decimal_comma_locale()
        if name is None:
            self.skipTest("no locale with a decimal comma is installed "
                          "(Debian: localedef -i de_DE -f UTF-8 de_DE.UTF-8)")
        path = no_pause_dir(self)
        for typed in (SAMPLE_INPUT, b"7 12 3,5\n"):
            with self.subTest(typed=typed):
                plain = run(typed, path=path, environment={"LC_ALL": "C"})
                local = run(typed, path=path, environment={"LC_ALL": name, "LANG": name})
                self.assertEqual((local.stdout, local.stderr, local.returncode),
                                 (plain.stdout, plain.stderr, plain.returncode))
                if typed == SAMPLE_INPUT:
                    self.assertEqual(plain.stdout, expected("sample_run.txt"))

