#!/usr/bin/env python3
"""Checks that README.md and CONTRIBUTING.md stay true to the project:

- every preset their commands name (cmake --preset, cmake --build --preset,
  cmake --workflow --preset, ctest --preset, cpack --preset) exists, and is
  offered on Linux where the command is one CI can run: in a shell block or
  an inline code span, not a Windows (bat, PowerShell) block. CMake itself
  evaluates the conditions, on a copy of CMakePresets.json with Linux as the
  host; a workflow preset is offered when each of its steps is;
- every repository file they name exists (paths under .ci/, .github/,
  cmake/, src/, tests/ and tools/, and top-level files such as
  CMakePresets.json or LICENSE), and a script they run is executable;
- .ci/run runs the command of the README's Tests section;
- CONTRIBUTING.md lists .ci/run's legs as .ci/legs has them, in its order,
  and every `.ci/run LEG...` they show names legs that exist;
- every version they name (v1.2.3, inventory-1.2.3-...) is the project's,
  as CMakeLists.txt gives it, so none goes stale at a release;
- each apt-get install runs after an apt-get update in its block, as a
  fresh container needs, and CONTRIBUTING.md's setting-up line installs
  every package that .ci/run installs.

    docs_test.py CMAKE CTEST CPACK
"""

import json
import os
import re
import shlex
import sys
import unittest
from pathlib import Path

# Imported from the sources, which stay as they are: no __pycache__ there.
sys.dont_write_bytecode = True
from presets_offered import offered_presets
import verdict

SOURCE = Path(__file__).resolve().parent.parent
DOCS = ["README.md", "CONTRIBUTING.md"]
CMAKE = CTEST = CPACK = ""  # set from the command line in main()

# Fenced blocks whose commands are not run on Linux, and blocks that hold no
# commands at all (a session, program output).
WINDOWS_BLOCKS = {"bat", "cmd", "powershell", "ps1", "pwsh"}
NOT_COMMANDS = {"text", "console-output"}

ROOTS = r"(?:\.ci|\.github|cmake|src|tests|tools)"
# A repository path: not the tail of a longer path such as build/.../tests/.
PATH = re.compile(r"(?<![\w./~$\\-])(" + ROOTS + r"/[\w.*/-]*)")
TOP_LEVEL = re.compile(r"(?<![\w./~$\\-])([A-Z][A-Za-z]*\.(?:md|json|txt)|LICENSE|vcpkg\.json"
                       r"|\.clang-format|\.clang-tidy|\.gitattributes|\.gitignore)(?![\w/-])")

PRESET_KINDS = {
    "configurePresets": "configure",
    "buildPresets": "build",
    "testPresets": "test",
    "packagePresets": "package",
    "workflowPresets": "workflow",
}


def pieces(markdown):
    """(kind, text) for each fenced block (kind: its info string, "" for none)
    and for each inline code span outside them (kind: "inline")."""
    result, prose, fence = [], [], None
    for line in markdown.splitlines():
        opening = re.match(r"\s*```\s*([\w-]*)", line)
        if fence is None and opening:
            fence, body = opening.group(1).lower(), []
        elif fence is not None and re.match(r"\s*```\s*$", line):
            result.append((fence, "\n".join(body)))
            fence = None
        elif fence is not None:
            body.append(line)
        else:
            prose.append(line)
    if fence is not None:
        raise ValueError("a fenced block is never closed")
    spans = re.findall(r"`([^`]+)`", "\n".join(prose))
    return result + [("inline", " ".join(span.split())) for span in spans]


def simple_commands(text):
    """The simple commands of shell text, each as a list of words: lines
    joined at a trailing backslash, comments dropped, split at && || | ; and
    parentheses."""
    text = re.sub(r"\\\n", " ", text)
    commands = []
    for line in text.splitlines():
        line = re.sub(r"(^|\s)#.*", "", line)
        for part in re.split(r"&&|\|\||\|&?|;|\$\(|[()]", line):
            try:
                words = shlex.split(part)
            except ValueError:  # a quote split off by the cut above
                words = part.split()
            while words and (re.match(r"\w+=", words[0]) or words[0] in ("sudo", "!")):
                words = words[1:]
            if words:
                commands.append(words)
    return commands


def preset_of(words):
    """(kind, name) of the preset a cmake, ctest or cpack command names, or
    None; kind as in PRESET_KINDS."""
    program = os.path.basename(words[0])
    if program not in ("cmake", "ctest", "cpack"):
        return None
    name = None
    for at, word in enumerate(words):
        if word == "--preset":
            name = words[at + 1] if at + 1 < len(words) else ""
        elif word.startswith("--preset="):
            name = word.split("=", 1)[1]
    if name is None:
        return None
    if program == "ctest":
        return "test", name
    if program == "cpack":
        return "package", name
    if "--workflow" in words:
        return "workflow", name
    if "--build" in words:
        return "build", name
    return "configure", name


def runs_command(script, command):
    """Whether shell script runs command as a command of its own: at the start
    of a line or after a control operator, keyword, $( or quote, with nothing
    after it but redirections or the end of that command."""
    script = re.sub(r"\\\n", " ", script)
    script = "\n".join(re.sub(r"(^|\s)#.*", "", line) for line in script.splitlines())
    before = (r"(?:^|[;&|({'\"]|\$\(|!|\b(?:if|then|else|elif|do|while|until|time|exec)\b)"
              r"[ \t]*(?:\w+=\S*[ \t]+)*")
    words = r"[ \t]+".join(re.escape(word) for word in shlex.split(command))
    after = r"(?=[ \t]*(?:$|[;&|)}'\"]|\d*[<>]))"
    return re.search(before + words + after, script, re.MULTILINE) is not None


def heading_anchor(heading):
    """The anchor GitHub gives a heading: lower case, spaces to hyphens, other
    punctuation dropped."""
    text = re.sub(r"[^\w\s-]", "", heading.strip().lower())
    return re.sub(r"\s", "-", text)


def tests_section(readme):
    match = re.search(r"^## Tests[ \t]*\n(.*?)(?=^## |\Z)", readme, re.MULTILINE | re.DOTALL)
    return match.group(1) if match else None


def linux_presets():
    """The presets CMake offers on a Linux host, by kind, and the presets
    defined for any host."""
    text = (SOURCE / "CMakePresets.json").read_text()
    defined = {kind: {p["name"] for p in json.loads(text).get(key, []) if not p.get("hidden")}
               for key, kind in PRESET_KINDS.items()}
    offered = {kind: set(names)
               for kind, names in offered_presets(CMAKE, CTEST, CPACK, "Linux").items()}
    # Workflow presets have no condition of their own: each step must be offered.
    for workflow in json.loads(text).get("workflowPresets", []):
        if any(step["name"] not in offered[step["type"]] for step in workflow["steps"]):
            offered["workflow"].discard(workflow["name"])
    return offered, defined


class Docs(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.docs = {name: (SOURCE / name).read_text(encoding="utf-8") for name in DOCS}

    def test_presets_named_exist_and_are_offered_on_linux(self):
        offered, defined = linux_presets()
        self.assertIn("test", offered["workflow"])
        for doc, markdown in self.docs.items():
            named = []
            for kind, text in pieces(markdown):
                if kind in NOT_COMMANDS:
                    continue
                for words in simple_commands(text):
                    preset = preset_of(words)
                    if preset is None:
                        continue
                    named.append(preset)
                    with self.subTest(doc=doc, command=" ".join(words)):
                        self.assertIn(preset[1], defined[preset[0]],
                                      f"no {preset[0]} preset {preset[1]!r}")
                        if kind not in WINDOWS_BLOCKS:
                            self.assertIn(preset[1], offered[preset[0]],
                                          f"{preset[0]} preset {preset[1]!r} not offered on Linux")
            with self.subTest(doc=doc):
                self.assertNotEqual(named, [], "no command with a preset found")

    def test_files_named_exist(self):
        for doc, markdown in self.docs.items():
            # The prose, inline code included, and each block; Windows paths
            # with forward slashes.
            texts = [re.sub(r"```.*?```", "", markdown, flags=re.DOTALL)]
            texts += [text.replace("\\", "/") if kind in WINDOWS_BLOCKS else text
                      for kind, text in pieces(markdown) if kind != "inline"]
            named = set()
            for text in texts:
                named.update(match.rstrip(".,:;") for match in PATH.findall(text))
                named.update(TOP_LEVEL.findall(text))
            with self.subTest(doc=doc):
                self.assertNotEqual(named, set(), "no file named")
            for name in sorted(named):
                with self.subTest(doc=doc, file=name):
                    if "*" in name:
                        self.assertNotEqual(list(SOURCE.glob(name.rstrip("/"))), [],
                                            "matches no file")
                    else:
                        self.assertTrue((SOURCE / name).exists(), "does not exist")

    def test_links_to_headings_find_them(self):
        anchors = {doc: {heading_anchor(heading) for heading in
                         re.findall(r"^#+ (.+)$", re.sub(r"```.*?```", "", markdown,
                                                         flags=re.DOTALL), re.MULTILINE)}
                   for doc, markdown in self.docs.items()}
        for doc, markdown in self.docs.items():
            links = re.findall(r"\]\(([\w.-]*)#([\w-]+)\)", markdown)
            for target, anchor in links:
                with self.subTest(doc=doc, link=f"{target}#{anchor}"):
                    self.assertIn(target or doc, anchors, "a link into a file not checked")
                    self.assertIn(anchor, anchors[target or doc], "no such heading")

    def test_scripts_run_are_executable(self):
        for doc, markdown in self.docs.items():
            for kind, text in pieces(markdown):
                # Inline code names files more often than it runs them.
                if kind in NOT_COMMANDS or kind in WINDOWS_BLOCKS or kind == "inline":
                    continue
                for words in simple_commands(text):
                    if re.match(ROOTS + "/", words[0]):
                        with self.subTest(doc=doc, script=words[0]):
                            self.assertTrue(os.access(SOURCE / words[0], os.X_OK),
                                            "not an executable file")

    def test_ci_runs_the_readmes_test_command(self):
        section = tests_section(self.docs["README.md"])
        self.assertIsNotNone(section, "README.md has no Tests section")
        blocks = [text for kind, text in pieces(section)
                  if kind not in NOT_COMMANDS and kind not in WINDOWS_BLOCKS and kind != "inline"]
        commands = [" ".join(shlex.quote(word) for word in words)
                    for text in blocks for words in simple_commands(text)
                    if words[0] in ("cmake", "ctest")]
        self.assertNotEqual(commands, [], "no cmake or ctest command in the README's Tests")
        script = (SOURCE / ".ci" / "run").read_text()
        for command in commands:
            with self.subTest(command=command):
                self.assertTrue(runs_command(script, command), ".ci/run does not run it")


def ci_legs():
    """The names of .ci/run's legs, in the order .ci/legs lists them."""
    lines = (line.split("#")[0].split() for line in
             (SOURCE / ".ci" / "legs").read_text().splitlines())
    return [words[0] for words in lines if words]


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"^project\(inventory VERSION ([0-9.]+)[ )]", text, re.MULTILINE).group(1)


def ensured_packages(script):
    """The Debian packages that a shell script installs with its ensure
    helper, each call's words after "ensure"."""
    packages = set()
    for words in simple_commands(script):
        if words[0] == "ensure":
            packages.update(word for word in words[1:] if re.fullmatch(r"[a-z0-9][a-z0-9.+-]+", word))
    return packages


class DocsFollowTheProject(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.docs = {name: (SOURCE / name).read_text(encoding="utf-8") for name in DOCS}

    def shell_commands(self, doc):
        return [words for kind, text in pieces(self.docs[doc])
                if kind not in NOT_COMMANDS and kind not in WINDOWS_BLOCKS
                for words in simple_commands(text)]

    def test_contributing_lists_the_legs_in_their_order(self):
        section = re.search(r"^### `\.ci/run`\n(.*?)(?=^##)", self.docs["CONTRIBUTING.md"],
                            re.MULTILINE | re.DOTALL)
        self.assertIsNotNone(section, "CONTRIBUTING.md has no .ci/run section")
        listed = re.findall(r"^\d+\. `(\w+)`", section.group(1), re.MULTILINE)
        self.assertEqual(listed, ci_legs())

    def test_legs_named_exist(self):
        legs = set(ci_legs())
        named = []
        for doc in DOCS:
            for words in self.shell_commands(doc):
                if words[0] == ".ci/run":
                    named += words[1:]
        self.assertNotEqual(named, [], "no .ci/run LEG command in the docs")
        for leg in named:
            with self.subTest(leg=leg):
                self.assertIn(leg, legs)

    def test_versions_named_are_the_projects(self):
        version = project_version()
        for doc, markdown in self.docs.items():
            # A tag, an archive's name, the notes' version; not an action's
            # release in a pin's comment.
            named = re.findall(r"(?:(?<!# )\bv|\binventory-|release-notes )(\d+\.\d+\.\d+)\b",
                               markdown)
            with self.subTest(doc=doc):
                self.assertEqual({v for v in named if v != version}, set(),
                                 f"the project's version is {version}")
        self.assertIn(version, " ".join(re.findall(r"inventory-(\S+?)-Linux", self.docs["README.md"])))

    def test_apt_get_installs_follow_an_update(self):
        for doc, markdown in self.docs.items():
            for kind, text in pieces(markdown):
                if kind in NOT_COMMANDS or kind in WINDOWS_BLOCKS:
                    continue
                updated = False
                for words in simple_commands(text):
                    if words[:2] == ["apt-get", "update"]:
                        updated = True
                    elif words[:2] == ["apt-get", "install"]:
                        with self.subTest(doc=doc, command=" ".join(words)):
                            self.assertTrue(updated, "no apt-get update before it")

    def test_setting_up_installs_what_ci_installs(self):
        section = re.search(r"^## Setting up\n(.*?)(?=^## )", self.docs["CONTRIBUTING.md"],
                            re.MULTILINE | re.DOTALL).group(1)
        installed = {word for words in simple_commands(" ".join(
                         text for kind, text in pieces(section) if kind == "sh"))
                     if words[:2] == ["apt-get", "install"] for word in words[2:]}
        ensured = ensured_packages((SOURCE / ".ci" / "run").read_text())
        self.assertGreater(len(ensured), 10, "the packages .ci/run installs, as read here")
        self.assertEqual(ensured - installed, set(), "installed by .ci/run, not in Setting up")


class RunsCommand(unittest.TestCase):
    """What counts as .ci/run running a command, and installing a package."""

    def test_ensured_packages(self):
        script = ("    ensure cmake make g++\n"
                  "command -v npm >/dev/null || ensure nodejs npm\n"
                  "ensure \"$package\"  # not a name\n"
                  "echo ensure python3\n")
        self.assertEqual(ensured_packages(script), {"cmake", "make", "g++", "nodejs", "npm"})

    def test_shapes(self):
        command = "cmake --workflow --preset test"
        cases = [
            ("cmake --workflow --preset test\n", True),
            ("    cmake --workflow --preset test || return\n", True),
            ('log=$(cmake --workflow --preset test 2>&1)\n', True),
            ('cmake --workflow --preset test 2>&1 | tee "$log"\n', True),
            ("if ! cmake --workflow --preset test; then\n", True),
            ("bash -euo pipefail -c 'cmake --workflow --preset test'\n", True),
            ("cmake --workflow \\\n    --preset test\n", True),
            ("cmake --workflow --preset test --fresh\n", False),
            ("cmake --workflow --preset test-vcpkg\n", False),
            ("cmake --workflow --preset asan\n", False),
            ("# cmake --workflow --preset test\n", False),
            ("echo running cmake --workflow --preset test\n", False),
        ]
        for script, want in cases:
            with self.subTest(script):
                self.assertEqual(runs_command(script, command), want)


def main():
    global CMAKE, CTEST, CPACK
    CMAKE, CTEST, CPACK = sys.argv[1:4]
    return verdict.run([sys.argv[0], *sys.argv[4:]])


if __name__ == "__main__":
    sys.exit(main())
