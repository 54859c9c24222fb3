#!/usr/bin/env python3
"""Installs a build into a temporary prefix, as the README's install line
does, and checks that the program lands in the binaries' folder there (bin/
but in the release archives' flat layout), README.md and LICENSE in the
documents' folder, and nothing else anywhere.

    install_test.py CMAKE BUILD_DIR CONFIG PROGRAM_FILE_NAME BINDIR DOCDIR
"""

import posixpath
import subprocess
import sys
import tempfile
from pathlib import Path


def main():
    cmake, build, config, name, bindir, docdir = sys.argv[1:7]
    want = sorted(posixpath.normpath(posixpath.join(folder, file))
                  for folder, file in [(bindir, name), (docdir, "LICENSE"),
                                       (docdir, "README.md")])
    with tempfile.TemporaryDirectory() as prefix:
        # --config: a multi-configuration build installs only what is named.
        subprocess.run([cmake, "--install", build, "--prefix", prefix, "--config", config],
                       check=True)
        installed = sorted(path.relative_to(prefix).as_posix()
                           for path in Path(prefix).rglob("*") if not path.is_dir())
    print("installed:", " ".join(installed) or "nothing")
    print("expected: ", " ".join(want))
    return 0 if installed == want else 1


if __name__ == "__main__":
    sys.exit(main())
