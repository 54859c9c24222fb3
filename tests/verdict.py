"""The exit status of a Python test script, as CTest reads it: 0 when every
test passed, 1 when one failed or none ran, 77 when all passed but some
skipped for want of something this machine lacks. CTest shows 77 as a skip
where INVENTORY_ALLOW_SKIPS is on (tests/CMakeLists.txt), and as a failure in
CI.

Each test script ends with sys.exit(verdict.run(argv)), where argv holds the
program name and the unittest arguments (test names).
"""

import unittest


def run(argv):
    result = unittest.main(module="__main__", argv=argv, exit=False, verbosity=2).result
    if not result.wasSuccessful() or result.testsRun == 0:
        return 1
    return 77 if result.skipped else 0
