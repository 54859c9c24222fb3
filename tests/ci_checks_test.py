#!/usr/bin/env python3
"""The checks that CI relies on, each shown passing what it must pass and
failing what it must fail, on fixtures and stand-in tools made here:

- .ci/lint-scripts: every script found by its #! line and linted, and a
  script no linter reads refused;
- .ci/tidy: a clang-tidy that crashes, or finds something and exits 0, a
  source file that is no unit and a header filter that leaves a header out;
- .ci/node-tools: the pinned tools installed again when either file of the
  pin changes;
- .ci/suite-check: a test that vanishes, appears unlisted or loses its
  label, and a Python test whose exit status is not its verdict.

Run by .ci/run's checks leg (it needs git, CMake, a C++ compiler,
GoogleTest, shellcheck and pyflakes3).

    ci_checks_test.py [unittest arguments]
"""

import importlib.machinery
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

# Imported from the sources, which stay as they are: no __pycache__ there.
sys.dont_write_bytecode = True
import verdict

SOURCE = Path(__file__).resolve().parent.parent
FIXTURES = SOURCE / "tests" / "fixtures"


def load_suite_check():
    loader = importlib.machinery.SourceFileLoader("suite_check", str(SOURCE / ".ci/suite-check"))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def write(path, text, mode=0o644):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(textwrap.dedent(text))
    path.chmod(mode)


def git_tree(folder, files):
    """A git work tree in folder with files (path: (text, mode)), all added."""
    subprocess.run(["git", "init", "-q", str(folder)], check=True)
    for name, (text, mode) in files.items():
        write(folder / name, text, mode)
    subprocess.run(["git", "-C", str(folder), "add", "-A"], check=True)


def run(command, cwd, env=None):
    return subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True,
                          check=False)


class TempFolder(unittest.TestCase):

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)


class LintScripts(TempFolder):
    SCRIPT = ".ci/lint-scripts"
    CLEAN = {
        "bin/tool": ("#!/usr/bin/env bash\nset -eu\necho \"$0\"\n", 0o755),
        "bin/plain": ("#!/bin/sh\necho plain\n", 0o755),
        "lib/sourced.sh": ("# shellcheck shell=sh\necho sourced\n", 0o644),
        "bin/report": ("#!/usr/bin/env python3\nimport sys\nprint(sys.argv)\n", 0o755),
        "lib/module.py": ("import os\nprint(os.sep)\n", 0o644),
        "README.md": ("# not a script\n", 0o644),
    }

    def lint(self, extra):
        tree = self.folder / "tree"
        files = {**self.CLEAN, **extra,
                 self.SCRIPT: ((SOURCE / self.SCRIPT).read_text(), 0o755)}
        git_tree(tree, files)
        return run([str(tree / self.SCRIPT)], tree)

    def test_every_script_is_found_by_its_first_line_and_linted(self):
        result = self.lint({})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("shellcheck: 4 scripts: .ci/lint-scripts bin/plain bin/tool lib/sourced.sh",
                      result.stdout)
        self.assertIn("pyflakes: 2 files: bin/report lib/module.py", result.stdout)

    def test_a_finding_or_a_script_no_linter_reads_fails(self):
        cases = [
            ("bash without a name ending", "bin/unquoted",
             "#!/usr/bin/env bash\nrm -rf $1/cache\n", "SC2086"),
            ("dash", "bin/dashed", "#!/bin/dash\nrm -rf $1/cache\n", "SC2086"),
            ("sh with options", "bin/options", "#!/bin/sh -e\nrm -rf $1/cache\n", "SC2086"),
            ("python without a name ending", "bin/unused",
             "#!/usr/bin/python3\nimport os\n", "imported but unused"),
            ("an interpreter no linter reads", "bin/other", "#!/usr/bin/env perl\nprint 1;\n",
             "no linter here reads: bin/other (perl)"),
        ]
        for name, path, text, said in cases:
            with self.subTest(name):
                shutil.rmtree(self.folder / "tree", ignore_errors=True)
                result = self.lint({path: (text, 0o755)})
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn(said, result.stdout + result.stderr)


class Tidy(TempFolder):
    """.ci/tidy with a stand-in clang-tidy, in a copy of the tracked sources."""

    STAND_IN = """\
        #!/bin/sh
        # A clang-tidy that answers as TIDY_MODE says.
        case "$1" in
        --version) echo "stand-in clang-tidy version 0"; exit 0 ;;
        --dump-config) echo "HeaderFilterRegex: '$TIDY_FILTER'"; exit 0 ;;
        esac
        case "$TIDY_MODE" in
        clean) exit 0 ;;
        crash) exit 1 ;;
        finding) echo "src/Inventory.cpp:1:1: warning: a finding [some-check]"; exit 0 ;;
        esac
        exit 2
        """

    @classmethod
    def setUpClass(cls):
        folder = tempfile.TemporaryDirectory()
        cls.addClassCleanup(folder.cleanup)
        cls.tree = Path(folder.name, "tree")
        tracked = subprocess.run(["git", "ls-files"], cwd=SOURCE, capture_output=True,
                                 text=True, check=True).stdout.splitlines()
        for name in tracked:
            if (SOURCE / name).is_file():
                (cls.tree / name).parent.mkdir(parents=True, exist_ok=True)
                shutil.copy2(SOURCE / name, cls.tree / name)
        subprocess.run(["git", "init", "-q"], cwd=cls.tree, check=True)
        subprocess.run(["git", "add", "-A"], cwd=cls.tree, check=True)
        cls.stand_in = Path(folder.name, "clang-tidy")
        write(cls.stand_in, cls.STAND_IN, 0o755)
        config = (SOURCE / ".clang-tidy").read_text()
        cls.filter = next(line.split("'")[1] for line in config.splitlines()
                          if line.startswith("HeaderFilterRegex:"))

    def tidy(self, mode, header_filter=None):
        env = dict(os.environ, CLANG_TIDY=str(self.stand_in), TIDY_MODE=mode,
                   TIDY_FILTER=header_filter or self.filter)
        return run([str(self.tree / ".ci/tidy")], self.tree, env)

    def test_passes_when_clang_tidy_passes_every_unit(self):
        result = self.tidy("clean")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("checked tests/fuzz/console_entry_fuzz.cpp", result.stdout)

    def test_fails_on_what_clang_tidy_reports_or_cannot_reach(self):
        cases = [
            ("clang-tidy fails with nothing said", "crash", None, "exit status 1"),
            ("a finding with exit status 0", "finding", None, "1 findings"),
            ("a filter that leaves the tests' headers out", "clean", r"/src/[^/]+\.h$",
             "leaves unchecked: tests/"),
        ]
        for name, mode, header_filter, said in cases:
            with self.subTest(name):
                result = self.tidy(mode, header_filter)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn(said, result.stdout)

    def test_fails_on_a_source_file_that_no_build_compiles(self):
        stray = self.tree / "src" / "Stray.cpp"
        write(stray, "int stray() { return 0; }\n")
        subprocess.run(["git", "add", "src/Stray.cpp"], cwd=self.tree, check=True)
        self.addCleanup(subprocess.run, ["git", "rm", "-q", "-f", "src/Stray.cpp"],
                        cwd=self.tree, check=True)
        result = self.tidy("clean")
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("never checked: src/Stray.cpp", result.stdout)


class NodeTools(TempFolder):
    """.ci/node-tools with a stand-in npm that notes each install."""

    def setUp(self):
        super().setUp()
        self.tree = self.folder / "tree"
        (self.tree / ".ci").mkdir(parents=True)
        shutil.copy2(SOURCE / ".ci/node-tools", self.tree / ".ci/node-tools")
        for name in ("package.json", "package-lock.json"):
            write(self.tree / "tools" / name, f'{{"name": "{name}"}}\n')
        self.calls = self.folder / "npm-calls"
        write(self.folder / "bin" / "npm", f"""\
            #!/bin/sh
            echo "$*" >> "{self.calls}"
            """, 0o755)

    def install(self):
        env = dict(os.environ, PATH=f"{self.folder / 'bin'}:{os.environ['PATH']}")
        result = run([str(self.tree / ".ci/node-tools")], self.tree, env)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        calls = self.calls.read_text().count("ci ") if self.calls.exists() else 0
        self.calls.unlink(missing_ok=True)
        return calls

    def test_installs_again_when_either_pinned_file_changes(self):
        self.assertEqual(self.install(), 1, "the first time")
        self.assertEqual(self.install(), 0, "the same pins again")
        for name in ("package-lock.json", "package.json"):
            with self.subTest(name):
                write(self.tree / "tools" / name, f'{{"name": "{name}", "changed": true}}\n')
                self.assertEqual(self.install(), 1)
                self.assertEqual(self.install(), 0)


class SuiteCheck(TempFolder):

    @classmethod
    def setUpClass(cls):
        cls.check = load_suite_check()

    def suite_check(self, tests):
        """.ci/suite-check, as a process, on a listing of tests (name:
        (label, command)) for the fuzz build, which has one test."""
        listing = {"tests": [
            {"name": name, "command": command,
             "properties": [{"name": "LABELS", "value": [label]}]}
            for name, (label, command) in tests.items()]}
        path = self.folder / "listing.json"
        path.write_text(json.dumps(listing))
        return run([sys.executable, str(SOURCE / ".ci/suite-check"), "--listing", str(path),
                    "--build", "linux:fuzz"], SOURCE)

    def test_its_exit_status_is_its_verdict(self):
        fuzz = "fuzz.console_entry"
        cases = [
            ("as written down", {fuzz: ("program", ["inventory_fuzz"])}, 0),
            ("the test gone", {}, 1),
            ("a driver that ignores its verdict",
             {fuzz: ("program", [sys.executable, str(FIXTURES / "verdict/ignores_verdict.py")])},
             1),
        ]
        for name, tests, status in cases:
            with self.subTest(name):
                result = self.suite_check(tests)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)

    def test_tells_a_test_that_vanished_appeared_or_lost_its_label(self):
        tests = {"a": ("program", {"linux:test"}), "b": ("project", {"linux:test"}),
                 "c": ("program", {"darwin:test"})}
        want = self.check.expected("linux:test", tests)
        self.assertEqual(want, {"a": "program", "b": "project"})
        cases = [
            ("as written down", {"a": "program", "b": "project"}, []),
            ("one vanished", {"a": "program"}, ["missing: b (project)"]),
            ("one unlisted", {"a": "program", "b": "project", "d": "program"},
             ["not written down: d (program)"]),
            ("a label lost", {"a": "", "b": "project"}, ["a: label '', not 'program'"]),
            ("labels swapped", {"a": "project", "b": "program"},
             ["a: label 'project', not 'program'", "b: label 'program', not 'project'"]),
        ]
        for name, found, problems in cases:
            with self.subTest(name):
                self.assertEqual(self.check.problems(want, found), problems)

    def test_each_build_has_its_tests_written_down(self):
        for build in ("linux:test", "linux:windows", "linux:fuzz", "darwin:test",
                      "windows:test-vcpkg"):
            with self.subTest(build):
                self.assertIn("program.run" if build != "linux:fuzz" else "fuzz.console_entry",
                              self.check.expected(build))

    def test_a_python_test_whose_status_is_not_its_verdict(self):
        skipping_driver = [sys.executable, "-c", "import sys; sys.exit(77)"]
        self.assertEqual(self.check.probe("skips", skipping_driver),
                         ["skips: exits 77, not 1, asked for a test it does not have (-c)"])
        cases = [("passes.py", []), ("fails.py", []),
                 ("ignores_verdict.py", ["ignores: exits 0, not 1, asked for a test it does "
                                         "not have (ignores_verdict.py)"])]
        for script, problems in cases:
            with self.subTest(script):
                command = [sys.executable, str(FIXTURES / "verdict" / script)]
                self.assertEqual(self.check.probe(script.split("_")[0].split(".")[0], command),
                                 problems)


if __name__ == "__main__":
    sys.exit(verdict.run(sys.argv))
