"""Checks that README.md and CONTRIBUTING.md name only what the project has:
every repository file they name exists, and every preset their commands name
is defined in CMakePresets.json for the kind of command that names it. That
the README's commands work is shown by running them (.ci/readme-fresh).

    python3 -m unittest docs_test
"""

import json
import re
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
DOCS = ["README.md", "CONTRIBUTING.md"]
# A path in the repository (not the tail of one under build/), or a top-level file.
PATH = re.compile(r"(?<![\w./~$\\-])((?:\.ci|\.github|cmake|src|tests|tools)/[\w.*/-]*[\w*]"
                  r"|[A-Z][A-Za-z]*\.(?:md|json|txt)|LICENSE)(?![\w/-])")
PRESET = re.compile(r"\b(cmake|ctest|cpack)(\s+--(?:build|workflow))?\s+--preset[ =]([\w-]+)")
KIND = {"cmake": "configurePresets", "cmake--build": "buildPresets",
        "cmake--workflow": "workflowPresets", "ctest": "testPresets", "cpack": "packagePresets"}


class Docs(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.docs = {name: (SOURCE / name).read_text(encoding="utf-8") for name in DOCS}

    def test_files_named_exist(self):
        for doc, text in self.docs.items():
            named = set(PATH.findall(text))
            for path in sorted(named):
                with self.subTest(doc=doc, path=path):
                    found = list(SOURCE.glob(path)) if "*" in path else [SOURCE / path]
                    self.assertTrue(found and all(p.exists() for p in found), "not found")

    def test_presets_named_exist(self):
        presets = json.loads((SOURCE / "CMakePresets.json").read_text())
        for doc, text in self.docs.items():
            named = PRESET.findall(text)
            with self.subTest(doc=doc):
                self.assertNotEqual(named, [], "no command with a preset found")
            for program, option, name in named:
                kind = KIND[program + "".join(option.split())]
                with self.subTest(doc=doc, kind=kind, name=name):
                    self.assertIn(name, [p["name"] for p in presets[kind]
                                         if not p.get("hidden")])

