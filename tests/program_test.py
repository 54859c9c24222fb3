#!/usr/bin/env python3
"""Runs the built inventory executable as a user would: feeds its standard
input, and compares its standard output, standard error and exit status with
the expected ones, byte for byte.

    program_test.py --exe PATH [--prefix ARG]... [--windows] [unittest args]

--prefix words run before the executable (an emulator or a checker such as
valgrind); --windows expects CR LF line ends and lets "pause" print its own
text after the first listing.
"""

import argparse
import os
import select
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

DATA = Path(__file__).resolve().parent / "data"
SAMPLE_INPUT = b"7 12 3.5\n"
STAND_IN_PROMPT = b"Press Enter to continue . . ."
NOTICE = b"\nThe destructor was here\n"

# Set from the command line in main().
EXE = ""
PREFIX = []
WINDOWS = False


def text_mode(text):
    """The bytes a text stream of the platform writes for text."""
    return text.replace(b"\n", b"\r\n") if WINDOWS else text


def expected(name):
    return text_mode((DATA / name).read_bytes())


def split_at_pause(output):
    """Splits a whole run's output where the "pause" command takes its turn:
    after the empty line that follows the first listing, before item 1."""
    at = output.index(text_mode(b"\nitem #:   1\n"))
    return output[:at], output[at:]


def run(stdin=b"", args=(), path=None, **options):
    env = dict(os.environ)
    if path is not None:
        env["PATH"] = path
    return subprocess.run([*PREFIX, EXE, *args], input=stdin, capture_output=True,
                          env=env, timeout=120, check=False, **options)


class ProgramRun(unittest.TestCase):
    """The demonstration run, with no "pause" command on a POSIX host."""

    def setUp(self):
        no_pause = tempfile.TemporaryDirectory()
        self.addCleanup(no_pause.cleanup)
        # Windows finds "pause" in its own command processor, whatever PATH says.
        self.path = None if WINDOWS else no_pause.name

    def assertRun(self, result, want):
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)
        if not WINDOWS:
            self.assertEqual(result.stdout, want)
            return
        head, tail = split_at_pause(want)
        self.assertEqual(result.stdout[:len(head)], head)
        self.assertEqual(result.stdout[len(result.stdout) - len(tail):], tail)
        self.assertGreaterEqual(len(result.stdout), len(head) + len(tail))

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


class PauseOnPath(unittest.TestCase):
    """A "pause" command on PATH gets its turn through the shell."""

    def setUp(self):
        bin_dir = tempfile.TemporaryDirectory()
        self.addCleanup(bin_dir.cleanup)
        self.bin_dir = Path(bin_dir.name)

    def test_runs_once_in_its_place_and_its_status_is_ignored(self):
        calls = self.bin_dir / "calls"
        stub = self.bin_dir / "pause"
        stub.write_text(f'#!/bin/sh\necho "$#" >> "{calls}"\necho "stub pause"\nexit 3\n')
        stub.chmod(0o755)

        result = run(SAMPLE_INPUT, path=str(self.bin_dir))

        self.assertEqual(calls.read_text(), "0\n", "called once, with no arguments")
        head, tail = split_at_pause(expected("sample_run.txt"))
        self.assertEqual(result.stdout, head + b"stub pause\n" + tail)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)

    def test_a_file_that_cannot_run_is_no_command(self):
        (self.bin_dir / "pause").write_text("#!/bin/sh\necho should not run\n")
        (self.bin_dir / "pause").chmod(0o644)
        result = run(SAMPLE_INPUT, path=str(self.bin_dir))
        self.assertEqual(result.stdout, expected("sample_run.txt"))
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)


class PauseAtTerminal(unittest.TestCase):
    """With no "pause" command, a user at a terminal is asked for Enter."""

    def start(self):
        import pty  # POSIX only; the other tests also run on Windows

        main, terminal = pty.openpty()
        no_pause = tempfile.TemporaryDirectory()
        self.addCleanup(no_pause.cleanup)
        env = dict(os.environ, PATH=no_pause.name)
        process = subprocess.Popen([*PREFIX, EXE], stdin=terminal, stdout=terminal,
                                   stderr=terminal, env=env, start_new_session=True)
        os.close(terminal)
        self.addCleanup(os.close, main)
        self.addCleanup(process.kill)
        return main, process

    @staticmethod
    def read(main, until=None, seconds=20.0):
        """What the terminal shows until the text `until` appears, the
        program ends, or the time is up."""
        seen = b""
        deadline = time.monotonic() + seconds
        while until is None or until not in seen:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([main], [], [], left)[0]:
                break
            try:
                chunk = os.read(main, 4096)
            except OSError:  # the program has ended and closed the terminal
                break
            if not chunk:
                break
            seen += chunk
        return seen.replace(b"\r\n", b"\n")

    def test_waits_for_enter_then_goes_on(self):
        main, process = self.start()
        shown = self.read(main, until=b"id#: ")
        os.write(main, SAMPLE_INPUT)
        shown += self.read(main, until=STAND_IN_PROMPT)

        self.assertEqual(self.read(main, seconds=0.5), b"", "nothing goes on before Enter")
        self.assertIsNone(process.poll())

        os.write(main, b"\n")
        shown += self.read(main)
        self.assertEqual(process.wait(timeout=20), 0)

        head, tail = split_at_pause(expected("sample_run.txt"))
        first_prompt = b"\nenter the item's id#: \n"
        want = first_prompt + SAMPLE_INPUT + head[len(first_prompt):]
        # The terminal echoes the typed numbers and the Enter.
        self.assertEqual(shown, want + STAND_IN_PROMPT + b"\n" + tail)

    def test_end_of_input_at_the_terminal_also_goes_on(self):
        main, process = self.start()
        self.read(main, until=b"id#: ")
        os.write(main, SAMPLE_INPUT)
        self.read(main, until=STAND_IN_PROMPT)
        os.write(main, b"\x04")  # end of input, as Ctrl-D types it
        shown = self.read(main)
        self.assertEqual(process.wait(timeout=20), 0)
        self.assertTrue(shown.endswith(split_at_pause(expected("sample_run.txt"))[1]), shown)


class WriteFailure(unittest.TestCase):
    """Output that never arrives is not a successful run."""

    def test_exit_status_1_and_a_message(self):
        with open(os.devnull, "wb") as sink, open("/dev/full", "wb") as full:
            cases = [
                ("a full device", {"stdout": full}),
                ("a closed descriptor", {"stdout": sink, "preexec_fn": lambda: os.close(1)}),
            ]
            for name, options in cases:
                with self.subTest(name):
                    result = subprocess.run([*PREFIX, EXE], input=SAMPLE_INPUT,
                                            stderr=subprocess.PIPE, timeout=120, check=False,
                                            **options)
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stderr,
                                     b"inventory: cannot write to standard output\n")


def main():
    global EXE, PREFIX, WINDOWS
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--prefix", action="append", default=[])
    parser.add_argument("--windows", action="store_true")
    options, rest = parser.parse_known_args()
    EXE, PREFIX, WINDOWS = options.exe, options.prefix, options.windows
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
