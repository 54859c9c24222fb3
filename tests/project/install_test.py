"""Installs a build into a temporary prefix, as the README's install line
does, and checks what lands there: for an ordinary build, the program in
bin/ and README.md and LICENSE in share/doc/inventory/; for a release
archive's build, the three side by side, as a user unpacks them. Nothing
else anywhere, and the program alone executable.

    CMAKE_COMMAND=... INVENTORY_BUILD=BUILD_DIR INVENTORY_CONFIG=CONFIG \
        INVENTORY_EXE=PROGRAM INVENTORY_LAYOUT=install|package python3 -m unittest install_test
"""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

CMAKE, BUILD, CONFIG, LAYOUT = (os.environ[name] for name in (
    "CMAKE_COMMAND", "INVENTORY_BUILD", "INVENTORY_CONFIG", "INVENTORY_LAYOUT"))
PROGRAM = Path(os.environ["INVENTORY_EXE"]).name


def expected(layout, program):
    """The files an install of layout lays out, relative to its prefix."""
    if layout == "package":
        return [program, "LICENSE", "README.md"]
    if layout == "install":
        return [f"bin/{program}", "share/doc/inventory/LICENSE", "share/doc/inventory/README.md"]
    raise ValueError(f"unknown layout {layout!r}: install or package")


def differences(installed, want):
    """What an install laid out wrongly: the files missing and those extra."""
    return sorted(set(want) - set(installed)), sorted(set(installed) - set(want))


class Install(unittest.TestCase):

    def test_lays_out_the_program_and_its_documents_and_nothing_else(self):
        want = expected(LAYOUT, PROGRAM)
        with tempfile.TemporaryDirectory() as prefix:
            # --config: a multi-configuration build installs only what is named.
            subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix, "--config", CONFIG],
                           check=True)
            installed = [path.relative_to(prefix).as_posix()
                         for path in Path(prefix).rglob("*") if not path.is_dir()]
            self.assertEqual(differences(installed, want), ([], []), "missing, extra")
            # The archives take their modes from here: the program alone may run.
            executable = {name: bool(Path(prefix, name).stat().st_mode & 0o111) for name in want}
            self.assertEqual(executable, {name: Path(name).name == PROGRAM for name in want})
