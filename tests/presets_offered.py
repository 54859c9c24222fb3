"""The presets that CMake offers a host: CMakePresets.json copied with the
host's name in place of ${hostSystemName}, and its conditions evaluated by
CMake's own listings."""

import os
import re
import subprocess
import tempfile
from pathlib import Path

PRESETS = Path(__file__).resolve().parent.parent / "CMakePresets.json"


def offered_presets(cmake, ctest, cpack, host, vcpkg_root=""):
    """For each kind of preset, the names listed on host, in CMake's order."""
    env = {k: v for k, v in os.environ.items() if k != "VCPKG_ROOT"}
    if vcpkg_root:
        env["VCPKG_ROOT"] = vcpkg_root
    listings = {
        "configure": [cmake, "--list-presets"],
        "build": [cmake, "--build", "--list-presets"],
        "test": [ctest, "--list-presets"],
        "package": [cpack, "--list-presets"],
        "workflow": [cmake, "--workflow", "--list-presets"],
    }
    offered = {}
    with tempfile.TemporaryDirectory() as folder:
        Path(folder, "CMakePresets.json").write_text(
            PRESETS.read_text().replace("${hostSystemName}", host))
        for kind, command in listings.items():
            listing = subprocess.run(command, cwd=folder, env=env, capture_output=True,
                                     text=True, check=True).stdout
            offered[kind] = re.findall(r'^\s+"([^"]+)"', listing, re.MULTILINE)
    return offered
