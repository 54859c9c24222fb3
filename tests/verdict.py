"""The one entry point of the Python tests: runs their unittest cases and
makes the result the process's exit status, which CTest and CI read.

- 0: every test ran and passed;
- 1: a test failed or raised, a test meant to fail passed, or none ran;
- 77 (CTest's SKIP_RETURN_CODE for these tests): all passed but some were
  skipped for want of something this machine lacks. Where
  INVENTORY_NO_SKIPS is set (CI, where everything is installed), a skip is
  a failure instead: 1.

Each test script ends with

    sys.exit(verdict.run(argv))

where argv holds the program name and the unittest arguments (test names).
"""

import os
import sys
import unittest

PASSED, FAILED, SKIPPED = 0, 1, 77


def status(ran, failed, skipped, no_skips):
    """The exit status for a run of ran tests, of which failed failed and
    skipped were skipped."""
    if failed or ran == 0:
        return FAILED
    if skipped:
        return FAILED if no_skips else SKIPPED
    return PASSED


def run(argv, module="__main__"):
    """Runs the tests of module that argv names (all when it names none)."""
    program = unittest.main(module=module, argv=argv, exit=False, verbosity=2)
    result = program.result
    failed = len(result.failures) + len(result.errors) + len(result.unexpectedSuccesses)
    no_skips = bool(os.environ.get("INVENTORY_NO_SKIPS"))
    code = status(result.testsRun, failed, len(result.skipped), no_skips)
    if result.testsRun == 0:
        print("no test ran", file=sys.stderr)
    elif code == FAILED and not failed:
        print("skipped, though INVENTORY_NO_SKIPS says everything is installed:",
              ", ".join(str(test) for test, _ in result.skipped), file=sys.stderr)
    return code
