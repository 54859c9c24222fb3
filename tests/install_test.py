#!/usr/bin/env python3
"""Installs a build into a temporary prefix, as the README's install line
does, and checks that the program, and nothing else, lands in bin/ there.

    install_test.py CMAKE BUILD_DIR CONFIG PROGRAM_FILE_NAME
"""

import subprocess
import sys
import tempfile
from pathlib import Path


def main():
    cmake, build, config, name = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as prefix:
        # --config: a multi-configuration build installs only what is named.
        subprocess.run([cmake, "--install", build, "--prefix", prefix, "--config", config],
                       check=True)
        installed = sorted(path.relative_to(prefix).as_posix()
                           for path in Path(prefix).rglob("*") if not path.is_dir())
    print("installed:", " ".join(installed) or "nothing")
    return 0 if installed == [f"bin/{name}"] else 1


if __name__ == "__main__":
    sys.exit(main())
