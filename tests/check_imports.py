#!/usr/bin/env python3
"""Checks that a Windows executable imports only DLLs that Windows itself
ships, so that the one file runs on a Windows machine as it is.

    check_imports.py OBJDUMP EXECUTABLE
"""

import re
import subprocess
import sys

WINDOWS_OWN = re.compile(r"(kernel32|user32|advapi32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll",
                         re.IGNORECASE)


def main():
    objdump, executable = sys.argv[1:3]
    dump = subprocess.run([objdump, "-p", executable], capture_output=True, text=True,
                          check=True).stdout
    dlls = re.findall(r"DLL Name: (\S+)", dump)
    print("imports:", " ".join(dlls) or "none found")
    foreign = [dll for dll in dlls if not WINDOWS_OWN.fullmatch(dll)]
    if foreign:
        print("not shipped with Windows:", " ".join(foreign))
    return 0 if dlls and not foreign else 1


if __name__ == "__main__":
    sys.exit(main())
