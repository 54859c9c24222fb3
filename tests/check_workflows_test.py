#!/usr/bin/env python3
"""Runs .ci/check-workflows on a copy of this clone's workflows and what they
read (.ci/, cmake/Packaging.cmake, README.md, tools/), which must pass, and
on copies with one fault planted each, which must fail with that fault's own
message. Its exit status is its verdict. Needs Debian's python3-yaml.

    python3 tests/check_workflows_test.py
"""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

# Imported from the sources, which stay as they are: no __pycache__ there.
sys.dont_write_bytecode = True
import verdict

SOURCE = Path(__file__).resolve().parent.parent
CHECK = SOURCE / ".ci/check-workflows"
COPIED = [".github", ".ci", "cmake/Packaging.cmake", "README.md", "tools"]

CHECKOUT = "actions/checkout@3d3c42e5aac5ba805825da76410c181273ba90b1 # v7.0.1"
UPLOAD = "actions/upload-artifact@bbbca2ddaa5d8feaa63e36b76fdaad77386f024f # v7.0.0"
CI, RELEASE, CODEQL = (".github/workflows/ci.yml", ".github/workflows/release.yml",
                       ".github/workflows/codeql.yml")
DEPENDABOT = ".github/dependabot.yml"

# name: (file, text, its replacement (in its first place only), what the check must say)
PLANTS = {
    # The supply chain.
    "a uses: back to a tag": (CI, CHECKOUT, "actions/checkout@v7", "is not pinned to a 40-hex"),
    "a pin without its release": (CI, CHECKOUT, CHECKOUT.split(" #")[0], "is not pinned"),
    "one pin moved in one place of two": (
        RELEASE, UPLOAD, UPLOAD.replace("bbbca2dd", "0123abcd"),
        "actions/upload-artifact: pinned to more than one commit"),
    "one commit under two releases": (
        RELEASE, UPLOAD, UPLOAD.replace("v7.0.0", "v7.0.1"),
        "actions/upload-artifact: pinned to more than one commit or release"),
    "security-events: write at the top level": (
        CODEQL, "permissions: {}\n", "permissions:\n  security-events: write\n",
        "top-level permissions are {'security-events': 'write'}"),
    "a permission no step uses": (
        RELEASE, "      contents: write\n", "      contents: write\n      id-token: write\n",
        "job release: has id-token: write, which none of its steps uses"),
    "a job's permissions not written out": (
        CI, "    permissions:\n      contents: read\n    steps:", "    steps:",
        "job linux: permissions None: write out each one"),
    "the npm entry dropped from dependabot.yml": (
        DEPENDABOT, "  - package-ecosystem: npm\n", "  - package-ecosystem: pip\n",
        "no weekly npm update for /tools"),
    "the actions' entry monthly": (
        DEPENDABOT, "      interval: weekly\n", "      interval: monthly\n",
        "no weekly github-actions update for /"),
    # The release's wiring.
    "an artifact renamed at its upload": (
        RELEASE, "name: archives-linux-windows", "name: archive-linux-windows",
        "uploads 'archive-linux-windows', which no job downloads"),
    "a download of what no job uploads": (
        RELEASE, "          name: release\n          path: dist\n",
        "          name: releases\n          path: dist\n", "downloads 'releases', which no job"),
    "a download from a job not waited for": (
        RELEASE, "needs: [check, linux-windows, macos]", "needs: [check, linux-windows]",
        "downloads 'archives-macos' from job macos, which it does not wait for"),
    "an attestation without SHA256SUMS and the ZIP": (
        RELEASE, "subject-path: dist/*", "subject-path: dist/*.tar.gz",
        "but no attestation before its upload has every one of its files"),
    "the publishing job cannot write contents": (
        RELEASE, "      contents: write\n", "      contents: read\n",
        "job release: .ci/release-publish needs contents: write"),
    "a release run cancelled part-way": (
        RELEASE, "cancel-in-progress: false", "cancel-in-progress: true",
        "a release run could be cancelled part-way"),
    "a package build with skips allowed": (
        RELEASE, "run: .ci/package package\n", "run: cmake --workflow --preset package\n",
        "runs cmake --workflow --preset with skipped tests allowed"),
    "the package script without the switch": (
        ".ci/package", "export INVENTORY_NO_SKIPS=1\n", "\n",
        ".ci/package: builds or tests with skipped tests allowed"),
    "ci.yml's macOS tests with skips allowed": (
        CI, "      INVENTORY_NO_SKIPS: 1\n    defaults:\n      run:\n        shell: bash",
        "    defaults:\n      run:\n        shell: bash",
        "job macos: 'Tests, warnings as errors' runs cmake --workflow --preset"),
    "the switch set to 0": (
        CI, "      INVENTORY_NO_SKIPS: 1\n", "      INVENTORY_NO_SKIPS: 0\n",
        "job windows: 'Tests, warnings as errors, GoogleTest from vcpkg' runs cmake --workflow"),
    "a tool the container has not installed": (
        RELEASE, "python3 unzip", "python3", ".ci/release-stage needs unzip"),
    "git installed after the checkout": (
        RELEASE, "apt-get install -y -qq git ", "apt-get install -y -qq ",
        "actions/checkout needs git"),
    "a script that is not there": (
        CI, ".ci/suite-check test\n", ".ci/suite-chek test\n", "calls .ci/suite-chek, which is not"),
    "the macOS archive named -Darwin": (
        "cmake/Packaging.cmake", "    set(CPACK_SYSTEM_NAME macOS)\n", "",
        "ci.yml: expects the macOS archive as inventory-VERSION-macOS.tar.gz, but "
        "cmake/Packaging.cmake names it inventory-VERSION-Darwin.tar.gz"),
    "the release expecting another macOS name": (
        RELEASE, "-macOS.tar.gz", "-macos.tar.gz",
        "release.yml: expects the macOS archive as inventory-VERSION-macos.tar.gz"),
    "CI's legs cut to one": (
        CI, "run: sudo ./.ci/run < /dev/null", "run: sudo ./.ci/run native < /dev/null",
        "runs .ci/run native, not all its legs"),
    "the macOS path only on a tag": (
        CI, 'run: .ci/package-macos "$RUNNER_TEMP/googletest"', "run: c++ --version",
        "ci.yml: no macOS job runs .ci/package-macos then .ci/release-stage"),
}


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), "--root", str(root)],
                          capture_output=True, text=True, check=False)


class CheckWorkflows(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.root)
        for path in COPIED:
            (self.root / path).parent.mkdir(parents=True, exist_ok=True)
            if (SOURCE / path).is_dir():
                shutil.copytree(SOURCE / path, self.root / path, symlinks=True)
            else:
                shutil.copy2(SOURCE / path, self.root / path)

    def test_this_clone_passes(self):
        result = run_check(self.root)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertRegex(result.stdout, r"\d+ workflows, \d+ jobs, [1-9]\d* pins: 0 problems")

    def test_each_plant_fails_with_its_message(self):
        for name, (path, text, replacement, message) in PLANTS.items():
            with self.subTest(name):
                file = self.root / path
                original = file.read_text(encoding="utf-8")
                self.assertIn(text, original, "the plant's text is not there")
                file.write_text(original.replace(text, replacement, 1), encoding="utf-8")
                try:
                    result = run_check(self.root)
                finally:
                    file.write_text(original, encoding="utf-8")
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(message, result.stdout)

    def test_no_workflow_fails(self):
        shutil.rmtree(self.root / ".github/workflows")
        result = run_check(self.root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no workflow found", result.stdout)


if __name__ == "__main__":
    sys.exit(verdict.run(sys.argv))
