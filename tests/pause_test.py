#!/usr/bin/env python3
"""The pause after the first listing, on a POSIX host: a "pause" command
found on PATH, or, with none, the program's own wait for Enter at a terminal.
Run as program_test.py says, its helpers shared.

    INVENTORY_EXE=PATH [INVENTORY_PREFIX=WORDS] python3 -m unittest pause_test...
"""

import os
import subprocess
import tempfile
import time
from pathlib import Path

from program_test import (EXE, NO_PATH, PREFIX, SAMPLE_INPUT, STAND_IN_PROMPT, ProgramTest,
                          Terminal, expected, no_pause_dir, run, split_at_pause)

STUB_ERROR = b"stub pause on stderr\n"


def write_stub(directory, calls):
    """An executable "pause" in directory that notes each call's argument
    count in the file calls, prints "stub pause", writes STUB_ERROR to
    standard error and fails."""
    stub = directory / "pause"
    stub.write_text(f'#!/bin/sh\necho "$#" >> "{calls}"\necho "stub pause"\n'
                    'echo "stub pause on stderr" >&2\nexit 3\n')
    stub.chmod(0o755)


class PauseOnPath(ProgramTest):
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



class PauseAtTerminal(Terminal, ProgramTest):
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

