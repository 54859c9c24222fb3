#!/usr/bin/env python3
"""Checks that a Windows executable imports only DLLs that Windows itself
ships, so that the one file runs on a Windows machine as it is.

    check_imports.py OBJDUMP EXECUTABLE
"""

import re
import subprocess
import sys
import unittest

# Imported from the sources, which stay as they are: no __pycache__ there.
sys.dont_write_bytecode = True
import verdict

WINDOWS_OWN = re.compile(r"(kernel32|user32|advapi32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll",
                         re.IGNORECASE)
OBJDUMP = EXECUTABLE = ""  # set from the command line in main()


class Imports(unittest.TestCase):

    def test_only_windows_own_dlls(self):
        dump = subprocess.run([OBJDUMP, "-p", EXECUTABLE], capture_output=True, text=True,
                              check=True).stdout
        dlls = re.findall(r"DLL Name: (\S+)", dump)
        print("imports:", " ".join(dlls) or "none found")
        self.assertNotEqual(dlls, [], "no imports found")
        self.assertEqual([dll for dll in dlls if not WINDOWS_OWN.fullmatch(dll)], [],
                         "not shipped with Windows")


def main():
    global OBJDUMP, EXECUTABLE
    OBJDUMP, EXECUTABLE = sys.argv[1:3]
    return verdict.run([sys.argv[0], *sys.argv[3:]])


if __name__ == "__main__":
    sys.exit(main())
