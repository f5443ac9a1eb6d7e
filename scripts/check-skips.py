#!/usr/bin/env python3
"""check-skips.py PRESET BUILD_DIR [OTHER_BUILD_DIR]: no silent loss of coverage.
check-skips.py --exclude PRESET BUILD_DIR: prints the ctest -E expression of the
whole tests that the list names for PRESET and that BUILD_DIR defines (empty
when none), which CI then does not run.

After `ctest --preset PRESET` (with --output-junit BUILD_DIR/test-results/ctest.xml)
this collects every test that did not run in full:
- tests that configure left out (a missing tool), from BUILD_DIR/left-out-tests.txt;
- tests that ctest skipped or did not run, from ctest's JUnit file (a
  test that the build defines and the run lacks counts as not run);
- gtest cases that skipped (GTEST_SKIP) or are disabled, from each gtest
  executable's XML file in BUILD_DIR/test-results/.
Each must be listed in .ci/expected-skips.txt with its reason, or this fails.
With OTHER_BUILD_DIR it also fails unless both builds define the same tests.
Prints how many expected skips it saw."""
import fnmatch
import glob
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, ".ci", "expected-skips.txt")


def expected_skips(preset):
    """(pattern, reason) of each entry for this preset; a test id is
    TEST for a whole ctest test, TEST/Suite.Case for one gtest case."""
    entries = []
    with open(LIST, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split(None, 2)
            if len(fields) < 3:
                sys.exit(f"{LIST}:{number}: needs a preset (or *), a test and a reason")
            if fields[0] in ("*", preset):
                entries.append((fields[1], fields[2]))
    return entries


def seen_skips(build):
    """Test id to what was seen, for every test that did not run in full."""
    found = {}
    left_out = os.path.join(build, "left-out-tests.txt")
    if os.path.exists(left_out):
        with open(left_out, encoding="utf-8") as f:
            for line in f:
                if line.strip():
                    test, _, why = line.rstrip("\n").partition("\t")
                    found[test] = f"left out at configure time: {why}"
    junit = os.path.join(build, "test-results", "ctest.xml")
    if not os.path.exists(junit):
        sys.exit(f"no {junit}: run ctest with --output-junit {junit} first")
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        status = case.get("status", "run")
        if case.find("skipped") is not None or status in ("notrun", "disabled"):
            found[case.get("name")] = f"not run by ctest ({status})"
    ran = {case.get("name") for case in ElementTree.parse(junit).getroot().iter("testcase")}
    for test in defined_tests(build, with_left_out=False) - ran:
        found[test] = "not run"
    for path in glob.glob(os.path.join(build, "test-results", "*.xml")):
        if os.path.basename(path) == "ctest.xml":
            continue
        # gtest names the file after its executable, with "_1" and so on
        # when it finds one of that name.
        executable = re.sub(r"_[0-9]+$", "", os.path.splitext(os.path.basename(path))[0])
        for case in ElementTree.parse(path).getroot().iter("testcase"):
            result = case.get("result", "")
            if result in ("skipped", "suppressed") or case.get("status") == "notrun":
                found[f"{executable}/{case.get('classname')}.{case.get('name')}"] = f"gtest case {result or 'not run'}"
    return found


def defined_tests(build, with_left_out=True):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    tests = {t["name"] for t in json.loads(listing)["tests"]}
    left_out = os.path.join(build, "left-out-tests.txt")
    if with_left_out and os.path.exists(left_out):
        with open(left_out, encoding="utf-8") as f:
            tests |= {line.split("\t")[0] for line in f if line.strip()}
    return tests


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--exclude":
        preset, build = sys.argv[2], sys.argv[3]
        listed = [test for test in defined_tests(build, with_left_out=False)
                  if any(fnmatch.fnmatchcase(test, pattern) for pattern, _ in expected_skips(preset))]
        print(f"^({'|'.join(sorted(listed))})$" if listed else "")
        return 0
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    preset, build = sys.argv[1], sys.argv[2]
    expected = expected_skips(preset)
    problems = []
    listed = []
    for test, seen in sorted(seen_skips(build).items()):
        reasons = [reason for pattern, reason in expected if fnmatch.fnmatchcase(test, pattern)]
        if reasons:
            listed.append(f"  {test}: {reasons[0]}")
        else:
            problems.append(f"  {test}: {seen}, and .ci/expected-skips.txt does not list it")
    if len(sys.argv) == 4:
        mine, other = defined_tests(build), defined_tests(sys.argv[3])
        for test in sorted(other - mine):
            problems.append(f"  {test}: defined in {sys.argv[3]}, missing here")
        for test in sorted(mine - other):
            problems.append(f"  {test}: defined here, missing in {sys.argv[3]}")
        print(f"{preset}: {len(mine)} tests defined, as many as in {sys.argv[3]}" if mine == other else
              f"{preset}: {len(mine)} tests defined, {len(other)} in {sys.argv[3]}")
    print(f"{preset}: {len(listed)} expected skip(s) seen")
    print("\n".join(listed))
    if problems:
        print(f"{preset}: {len(problems)} unexpected skip(s) or missing test(s):")
        print("\n".join(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
