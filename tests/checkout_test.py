"""Checks that git keeps the expected output and the fuzz seeds as they are
on every checkout: they are compared byte for byte, and Git for Windows would
otherwise turn their line ends into CR LF (core.autocrlf=true).

    python3 -m unittest checkout_test
"""

import shutil
import subprocess
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
KEPT_AS_THEY_ARE = ["tests/data", "tests/fuzz/corpus"]


def git(*args):
    return subprocess.run(["git", *args], cwd=SOURCE, capture_output=True, text=True,
                          check=False)


class Checkout(unittest.TestCase):

    def test_expected_output_and_seeds_are_not_text_to_git(self):
        if shutil.which("git") is None and not (SOURCE / ".git").exists():
            self.skipTest("the sources are not a git work tree (and git is not installed)")
        work_tree = git("rev-parse", "--is-inside-work-tree")
        if "not a git repository" in work_tree.stderr:
            self.skipTest("the sources are not a git work tree")
        self.assertEqual(work_tree.stdout, "true\n", work_tree.stderr)

        files = git("ls-files", "--", *KEPT_AS_THEY_ARE).stdout.splitlines()
        self.assertTrue(files, "no files tracked under " + " ".join(KEPT_AS_THEY_ARE))
        # And files added there later.
        paths = files + [folder + "/a/new.txt" for folder in KEPT_AS_THEY_ARE]
        attributes = git("check-attr", "text", "--", *paths)
        self.assertEqual(attributes.returncode, 0, attributes.stderr)
        self.assertEqual(attributes.stdout.splitlines(),
                         [f"{path}: text: unset" for path in paths])

