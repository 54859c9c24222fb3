"""Checks where the release archives' time stamp comes from, by configuring
a copy of the project as the package presets do: the last commit's commit
time in a clone (not its author time); SOURCE_DATE_EPOCH when set; a fixed
date in sources that are no clone; and a clone that git cannot read stops
the configure with what to do, never falling back in silence.

    CMAKE_COMMAND=... python3 -m unittest source_date_epoch_test
"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
CMAKE = os.environ["CMAKE_COMMAND"]
AUTHORED, COMMITTED = 1000000000, 1700000000
FIXED = 1767225600  # 2026-01-01 00:00 UTC
NOBODY = 65534


def git(clone, *args):
    env = dict(os.environ, GIT_AUTHOR_DATE=f"@{AUTHORED} +0000",
               GIT_COMMITTER_DATE=f"@{COMMITTED} +0000", GIT_AUTHOR_NAME="a",
               GIT_AUTHOR_EMAIL="a@example.org", GIT_COMMITTER_NAME="c",
               GIT_COMMITTER_EMAIL="c@example.org")
    subprocess.run(["git", "-C", str(clone), *args], env=env, check=True,
                   stdout=subprocess.DEVNULL)


class SourceDateEpoch(unittest.TestCase):

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)

    def sources(self, clone=True):
        """A new copy of what configuring the program needs, its tests left
        out; a git clone with one commit unless clone is False."""
        sources = Path(tempfile.mkdtemp(dir=self.folder))
        for name in ("CMakeLists.txt", "README.md", "LICENSE"):
            shutil.copy2(SOURCE / name, sources)
        for name in ("cmake", "src"):
            shutil.copytree(SOURCE / name, sources / name)
        if clone:
            git(sources, "init", "-q")
            git(sources, "add", "-A")
            git(sources, "commit", "-q", "-m", "sources")
        return sources

    def configure(self, sources, reproducible=True, options=(), environment=()):
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        env.update(environment)
        build = tempfile.mkdtemp(dir=self.folder)
        return subprocess.run(
            [CMAKE, "-S", str(sources), "-B", build, "-DINVENTORY_BUILD_TESTS=OFF",
             f"-DINVENTORY_REPRODUCIBLE={'ON' if reproducible else 'OFF'}", *options],
            env=env, capture_output=True, text=True, check=False)

    def assertEpoch(self, result, epoch):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(re.findall(r"Package time stamps: (\S+)", result.stdout), [str(epoch)])

    def test_a_clone_gives_its_commit_time(self):
        sources = self.sources()
        self.assertEpoch(self.configure(sources), COMMITTED)
        self.assertEpoch(self.configure(sources, environment={"SOURCE_DATE_EPOCH": "1234"}),
                         1234)

    def test_sources_that_are_no_clone_give_the_fixed_date(self):
        self.assertEpoch(self.configure(self.sources(clone=False)), FIXED)

    def test_a_clone_git_cannot_read_stops_a_release_build(self):
        def broken_git_dir(sources):
            shutil.rmtree(sources / ".git")
            (sources / ".git").write_text("gitdir: /nonexistent\n")

        cases = [
            ("git missing", None, ["-DGIT_EXECUTABLE=/nonexistent/git"]),
            ("a .git that leads nowhere", broken_git_dir, []),
        ]
        # Only root can hand the clone to another owner, as a bind mount
        # into a container does; git then calls its ownership dubious.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            cases.append(("owned by another user",
                          lambda sources: shutil.chown(sources, NOBODY, NOBODY), []))
        for name, spoil, options in cases:
            with self.subTest(name):
                sources = self.sources()
                if spoil:
                    spoil(sources)

                failed = self.configure(sources, options=options)
                self.assertNotEqual(failed.returncode, 0, failed.stdout)
                for words in ("Cannot read the time of the last commit", "safe.directory",
                              "SOURCE_DATE_EPOCH"):
                    self.assertIn(words, failed.stderr)
                self.assertNotIn("Package time stamps", failed.stdout)

                # A build that makes no release says so and goes on.
                lenient = self.configure(sources, reproducible=False, options=options)
                self.assertEpoch(lenient, FIXED)
                self.assertIn("Cannot read the time of the last commit", lenient.stderr)

