"""Prints "PASSED FAILED SKIPPED" for a CTest JUnit report; exits 1 if it cannot be read.

A test that did not run (a missing executable, a failed fixture) is a failure,
and so is a report with no test in it. A test that reported itself skipped
(its SKIP_RETURN_CODE or SKIP_REGULAR_EXPRESSION) is counted apart, and its
reason, the first line it printed, goes to stderr.
"""
import sys
import xml.etree.ElementTree as ElementTree

try:
    cases = ElementTree.parse(sys.argv[1]).getroot().iter("testcase")
except (OSError, ElementTree.ParseError, IndexError) as error:
    print("no JUnit report: %s" % error, file=sys.stderr)
    sys.exit(1)
passed = failed = skipped = 0
for case in cases:
    skip = case.find("skipped")
    if case.get("status") == "run" and case.find("failure") is None and case.find("error") is None:
        passed += 1
    elif skip is not None and skip.get("message", "").startswith(("SKIP_RETURN_CODE", "SKIP_REGULAR_EXPRESSION")):
        skipped += 1
        output = (case.findtext("system-out") or "").strip().splitlines()
        print("skipped: %s: %s" % (case.get("name"), output[0] if output else "no reason given"), file=sys.stderr)
    else:
        failed += 1
if passed + failed + skipped == 0:
    print("the JUnit report holds no test", file=sys.stderr)
    sys.exit(1)
print(passed, failed, skipped)
