#!/usr/bin/env python3
"""Installs a build into a temporary prefix, as the README's install line
does, and checks what lands there: for an ordinary build, the program in
bin/ and README.md and LICENSE in share/doc/inventory/; for a release
archive's build, the three side by side, as a user unpacks them. Nothing
else anywhere.

    install_test.py CMAKE BUILD_DIR CONFIG PROGRAM_FILE_NAME install|package
"""

import os
import subprocess
import sys
import tempfile
from pathlib import Path


def expected(layout, program):
    if layout == "package":
        return sorted([program, "LICENSE", "README.md"])
    if layout == "install":
        return sorted([f"bin/{program}", "share/doc/inventory/LICENSE",
                       "share/doc/inventory/README.md"])
    raise SystemExit(f"unknown layout {layout!r}: install or package")


def main():
    cmake, build, config, program, layout = sys.argv[1:6]
    want = expected(layout, program)
    with tempfile.TemporaryDirectory() as prefix:
        # --config: a multi-configuration build installs only what is named.
        subprocess.run([cmake, "--install", build, "--prefix", prefix, "--config", config],
                       check=True)
        installed = sorted(path.relative_to(prefix).as_posix()
                           for path in Path(prefix).rglob("*") if not path.is_dir())
        program_path = Path(prefix, want[[Path(w).name for w in want].index(program)])
        runs = os.access(program_path, os.X_OK)
    print("installed:", " ".join(installed) or "nothing")
    print("expected: ", " ".join(want))
    print("the program may run:", "yes" if runs else "no")
    return 0 if installed == want and runs else 1


if __name__ == "__main__":
    sys.exit(main())
