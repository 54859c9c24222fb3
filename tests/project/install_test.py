"""Installs a build into a temporary prefix, as the README's install line
does, and checks what lands there: the program in bin/, and README.md,
LICENSE and the files the README links to in share/doc/inventory/. Nothing
else anywhere, and the program alone executable. (The release archives' flat
layout is .ci/pack's to check.)

    CMAKE_COMMAND=... INVENTORY_BUILD=BUILD_DIR INVENTORY_CONFIG=CONFIG \
        INVENTORY_EXE=PROGRAM python3 -m unittest install_test
"""

import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

CMAKE, BUILD, CONFIG = (os.environ[name] for name in (
    "CMAKE_COMMAND", "INVENTORY_BUILD", "INVENTORY_CONFIG"))
PROGRAM = Path(os.environ["INVENTORY_EXE"]).name


def differences(installed, want):
    """What an install laid out wrongly: the files missing and those extra."""
    return sorted(set(want) - set(installed)), sorted(set(installed) - set(want))


class Install(unittest.TestCase):

    def test_lays_out_the_program_and_its_documents_and_nothing_else(self):
        docs = ["CONTRIBUTING.md", "LICENSE", "README.md", "SECURITY.md"]
        want = [f"bin/{PROGRAM}"] + [f"share/doc/inventory/{name}" for name in docs]
        with tempfile.TemporaryDirectory() as prefix:
            # --config: a multi-configuration build installs only what is named.
            subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix, "--config", CONFIG],
                           check=True)
            installed = [path.relative_to(prefix).as_posix()
                         for path in Path(prefix).rglob("*") if not path.is_dir()]
            self.assertEqual(differences(installed, want), ([], []), "missing, extra")
            # The program alone may run.
            executable = {name: bool(Path(prefix, name).stat().st_mode & 0o111) for name in want}
            self.assertEqual(executable, {name: Path(name).name == PROGRAM for name in want})
            # The README's links to files reach them beside it, as in an archive.
            readme = Path(prefix, "share/doc/inventory/README.md").read_text(encoding="utf-8")
            for link in sorted(set(re.findall(r"\]\(([^)#:]+)(?:#[^)]*)?\)", readme))):
                with self.subTest(link=link):
                    self.assertTrue(Path(prefix, "share/doc/inventory", link).is_file())
