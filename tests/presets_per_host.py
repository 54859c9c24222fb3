"""Checks which presets CMakePresets.json offers on each host. CMake itself
evaluates the conditions, on a copy of the file with the host's name in
place of ${hostSystemName}, with VCPKG_ROOT unset and set. Also checks that
each build and test preset asks for its configure preset's build type, and
the sanitizer environment on macOS.

    CMAKE_COMMAND=... CMAKE_CTEST_COMMAND=... CMAKE_CPACK_COMMAND=... \
        python3 -m unittest presets_per_host
"""

import json
import os
import re
import unittest

from presets_offered import PRESETS, offered_presets

CMAKE, CTEST, CPACK = (os.environ[name] for name in (
    "CMAKE_COMMAND", "CMAKE_CTEST_COMMAND", "CMAKE_CPACK_COMMAND"))

LINUX = ["release", "test", "windows", "asan", "fuzz", "libcxx", "package", "package-windows"]
MACOS = ["release", "test", "asan", "package"]
WINDOWS = ["release", "test"]

# host, VCPKG_ROOT, then the configure and build presets offered, the test
# presets offered and the package presets offered.
CASES = [
    ("Linux", "", LINUX, LINUX[1:], ["package", "package-windows"]),
    ("Linux", "/opt/vcpkg", LINUX, LINUX[1:], ["package", "package-windows"]),
    ("Darwin", "", MACOS, MACOS[1:], ["package"]),
    ("Windows", "", WINDOWS, ["test"], []),
    ("Windows", "C:/vcpkg", ["release", "test", "test-vcpkg"], ["test", "test-vcpkg"], []),
]


def macos_test_presets():
    return next(case[3] for case in CASES if case[0] == "Darwin")


def test_environment(presets, name):
    """The environment a test preset sets, its inherited presets' included."""
    preset = next(p for p in presets["testPresets"] if p["name"] == name)
    inherits = preset.get("inherits", [])
    environment = {}
    for parent in [inherits] if isinstance(inherits, str) else reversed(inherits):
        environment.update(test_environment(presets, parent))
    environment.update(preset.get("environment", {}))
    return environment


def resolved(presets, kind, name, field):
    """A field of a preset as CMake resolves it: the preset's own value, else
    that of the first preset it inherits from that has one."""
    preset = next(p for p in presets[kind] if p["name"] == name)
    value = field(preset)
    inherits = preset.get("inherits", [])
    for parent in [inherits] if isinstance(inherits, str) else inherits:
        if value is not None:
            break
        value = resolved(presets, kind, parent, field)
    return value


def build_type(presets, kind, name):
    """CMAKE_BUILD_TYPE of the configure preset that a build or test preset uses."""
    configure = resolved(presets, kind, name, lambda p: p.get("configurePreset"))
    return resolved(presets, "configurePresets", configure,
                    lambda p: p.get("cacheVariables", {}).get("CMAKE_BUILD_TYPE"))


class PresetsPerHost(unittest.TestCase):

    def test_each_host_is_offered_what_works_there(self):
        text = PRESETS.read_text()
        self.assertIn("${hostSystemName}", text)
        for host, vcpkg_root, configure_and_build, tests, packages in CASES:
            with self.subTest(host=host, VCPKG_ROOT=vcpkg_root):
                offered = offered_presets(CMAKE, CTEST, CPACK, host, vcpkg_root)
                self.assertEqual(offered["configure"], configure_and_build)
                self.assertEqual(offered["build"], configure_and_build)
                self.assertEqual(offered["test"], tests)
                self.assertEqual(offered["package"], packages)

    def test_no_leak_detection_asked_for_where_there_is_none(self):
        # Apple's AddressSanitizer aborts every process that asks for it; on
        # Linux it is on by default.
        presets = json.loads(PRESETS.read_text())
        for name in macos_test_presets():
            with self.subTest(name):
                asan_options = test_environment(presets, name).get("ASAN_OPTIONS", "")
                self.assertNotIn("detect_leaks=1", asan_options.split(":"))

    def test_no_nano_zone_under_address_sanitizer_on_macos(self):
        # Where macOS cannot reserve its space, every process under ASan says
        # so on standard error, which the whole-program tests require empty.
        presets = json.loads(PRESETS.read_text())
        sanitized = []
        for name in macos_test_presets():
            configure = resolved(presets, "testPresets", name, lambda p: p.get("configurePreset"))
            flags = resolved(presets, "configurePresets", configure,
                             lambda p: p.get("cacheVariables", {}).get("CMAKE_CXX_FLAGS")) or ""
            if re.search(r"-fsanitize=(\S*,)?address\b", flags):
                sanitized.append(name)
                with self.subTest(name):
                    self.assertEqual(test_environment(presets, name).get("MallocNanoZone"), "0")
        self.assertNotEqual(sanitized, [], "no test preset on macOS runs under ASan")

    def test_each_workflow_tests_what_it_builds_before_it_packs(self):
        # The README's test command and every release archive go through a
        # workflow preset: none may leave out its tests.
        presets = json.loads(PRESETS.read_text())
        packages = {p["name"] for p in presets["packagePresets"] if not p.get("hidden")}
        for workflow in presets["workflowPresets"]:
            name = workflow["name"]
            want = ["configure", "build", "test"] + (["package"] if name in packages else [])
            with self.subTest(name):
                self.assertEqual([(s["type"], s["name"]) for s in workflow["steps"]],
                                 [(kind, name) for kind in want])

    def test_build_and_test_presets_use_their_configure_presets_build_type(self):
        # Visual Studio builds several configurations in one folder: a preset
        # without its configuration builds or tests Debug.
        presets = json.loads(PRESETS.read_text())
        for kind in ("buildPresets", "testPresets"):
            for name in [p["name"] for p in presets[kind] if not p.get("hidden")]:
                with self.subTest(kind=kind, name=name):
                    want = build_type(presets, kind, name)
                    self.assertIsNotNone(want, "no CMAKE_BUILD_TYPE in its configure preset")
                    self.assertEqual(
                        resolved(presets, kind, name, lambda p: p.get("configuration")), want)

