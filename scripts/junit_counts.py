"""Prints "PASSED FAILED" for a CTest JUnit report; exits 1 if it cannot be read.

A test that did not run (a missing executable, a failed fixture) is a failure,
and so is a report with no test in it.
"""
import sys
import xml.etree.ElementTree as ElementTree

try:
    cases = ElementTree.parse(sys.argv[1]).getroot().iter("testcase")
except (OSError, ElementTree.ParseError, IndexError) as error:
    print("no JUnit report: %s" % error, file=sys.stderr)
    sys.exit(1)
passed = failed = 0
for case in cases:
    if case.get("status") == "run" and case.find("failure") is None and case.find("error") is None:
        passed += 1
    else:
        failed += 1
if passed + failed == 0:
    print("the JUnit report holds no test", file=sys.stderr)
    sys.exit(1)
print(passed, failed)
