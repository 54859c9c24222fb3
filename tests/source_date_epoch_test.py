"""Checks where the release archives' time stamp comes from, by running
cmake/SourceDateEpoch.cmake in script mode: the last commit's commit time in
a clone (not its author time); SOURCE_DATE_EPOCH when set; a fixed date in
sources that are no clone; and a clone that git cannot read stops a package
configure with what to do, never falling back in silence, while a configure
that makes no package warns and goes on.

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
# The module as Packaging.cmake calls it (MODE LENIENT for a build that makes
# no package), under the project's policies.
DRIVER = """cmake_minimum_required(VERSION 3.25)
include("${MODULE}")
inventory_source_date_epoch("${SOURCES}" epoch ${MODE})
message(STATUS "returned ${epoch}")
"""
UNREADABLE = "Cannot read the time of the last commit"


def git(clone, *args):
    env = dict(os.environ, GIT_AUTHOR_DATE=f"@{AUTHORED} +0000",
               GIT_COMMITTER_DATE=f"@{COMMITTED} +0000", GIT_AUTHOR_NAME="a",
               GIT_AUTHOR_EMAIL="a@example.org", GIT_COMMITTER_NAME="c",
               GIT_COMMITTER_EMAIL="c@example.org")
    subprocess.run(["git", "-C", str(clone), *args], env=env, check=True,
                   stdout=subprocess.DEVNULL)


def broken_git_dir(sources):
    shutil.rmtree(sources / ".git", ignore_errors=True)
    (sources / ".git").write_text("gitdir: /nonexistent\n")


class SourceDateEpoch(unittest.TestCase):

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)
        self.driver = self.folder / "driver.cmake"
        self.driver.write_text(DRIVER)

    def sources(self, clone=True):
        """A new folder: a git clone with one empty commit unless clone is False."""
        sources = Path(tempfile.mkdtemp(dir=self.folder))
        if clone:
            git(sources, "init", "-q")
            git(sources, "commit", "-q", "--allow-empty", "-m", "sources")
        return sources

    @staticmethod
    def run_cmake(*args, environment=()):
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        env.update(environment)
        return subprocess.run([CMAKE, *args], env=env, capture_output=True, text=True,
                              check=False)

    def epoch(self, sources, package=True, options=(), environment=()):
        """The module run on sources, for a package or (package=False) not."""
        return self.run_cmake(
            f"-DMODULE={SOURCE / 'cmake' / 'SourceDateEpoch.cmake'}", f"-DSOURCES={sources}",
            f"-DMODE={'' if package else 'LENIENT'}", *options, "-P", str(self.driver),
            environment=environment)

    def assertEpoch(self, result, epoch, package=True):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(re.findall(r"returned (\S+)", result.stdout), [str(epoch)])
        # Only a package's configure says which time it takes.
        self.assertEqual(re.findall(r"Package time stamps: (\S+)", result.stdout),
                         [str(epoch)] if package else [])

    def test_a_clone_gives_its_commit_time(self):
        sources = self.sources()
        self.assertEpoch(self.epoch(sources), COMMITTED)
        self.assertEpoch(self.epoch(sources, package=False), COMMITTED, package=False)
        self.assertEpoch(self.epoch(sources, environment={"SOURCE_DATE_EPOCH": "1234"}), 1234)

    def test_sources_that_are_no_clone_give_the_fixed_date(self):
        self.assertEpoch(self.epoch(self.sources(clone=False)), FIXED)

    def test_a_clone_git_cannot_read_stops_a_package(self):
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

                failed = self.epoch(sources, options=options)
                self.assertNotEqual(failed.returncode, 0, failed.stdout)
                for words in (UNREADABLE, "safe.directory", "SOURCE_DATE_EPOCH"):
                    self.assertIn(words, failed.stderr)
                self.assertNotIn("Package time stamps", failed.stdout)

                # A build that makes no package says so and goes on.
                lenient = self.epoch(sources, package=False, options=options)
                self.assertEpoch(lenient, FIXED, package=False)
                self.assertIn(UNREADABLE, lenient.stderr)

    def test_only_a_package_configure_stops_on_it(self):
        # The project's own wiring, on a copy of what configuring it needs.
        sources = self.sources(clone=False)
        for name in ("CMakeLists.txt", "README.md", "LICENSE"):
            shutil.copy2(SOURCE / name, sources)
        for name in ("cmake", "src"):
            shutil.copytree(SOURCE / name, sources / name)
        broken_git_dir(sources)
        build = self.folder / "build"

        def configure(package):
            return self.run_cmake("-S", str(sources), "-B", str(build),
                                  "-DINVENTORY_BUILD_TESTS=OFF",
                                  f"-DINVENTORY_REPRODUCIBLE={'ON' if package else 'OFF'}")

        lenient = configure(package=False)
        self.assertEqual(lenient.returncode, 0, lenient.stderr)
        self.assertIn(UNREADABLE, lenient.stderr)
        self.assertNotIn("Package time stamps", lenient.stdout)

        strict = configure(package=True)
        self.assertNotEqual(strict.returncode, 0, strict.stdout)
        self.assertIn(UNREADABLE, strict.stderr)

