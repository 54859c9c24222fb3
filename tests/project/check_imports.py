"""Checks that a Windows executable imports only DLLs that Windows itself
ships, so that the one file runs on a Windows machine as it is.

    OBJDUMP=... INVENTORY_EXE=... python3 -m unittest check_imports
"""

import os
import re
import subprocess
import unittest

WINDOWS_OWN = re.compile(r"(kernel32|user32|advapi32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll",
                         re.IGNORECASE)
OBJDUMP, EXECUTABLE = os.environ["OBJDUMP"], os.environ["INVENTORY_EXE"]


class Imports(unittest.TestCase):

    def test_only_windows_own_dlls(self):
        dump = subprocess.run([OBJDUMP, "-p", EXECUTABLE], capture_output=True, text=True,
                              check=True).stdout
        dlls = re.findall(r"DLL Name: (\S+)", dump)
        print("imports:", " ".join(dlls) or "none found")
        self.assertNotEqual(dlls, [], "no imports found")
        self.assertEqual([dll for dll in dlls if not WINDOWS_OWN.fullmatch(dll)], [],
                         "not shipped with Windows")

