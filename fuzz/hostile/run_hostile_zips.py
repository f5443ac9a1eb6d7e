#!/usr/bin/env python3
"""Runs the hostile-zip corpus (hostile_zips.py) end to end under Wine through
`Parcelor e`, `Parcelor d`, `Parcelor a` and a self-extractor built by
Stubsmith, each run bounded in time; each archive is also given to Stubsmith
as --zip, which refuses every archive the stub refuses (with "Error: " and no
output) and builds a self-extractor that runs as the stub does for the others.
For every case: no crash and no hang, the exit code and messages of the
program's contract, exactly the expected files in the output folder, an
archive that `Parcelor a` cannot read left byte for byte (one it reads gets the
new entry last), nothing written outside it (no file named "evil" anywhere in
the sandbox or the Wine prefix's C: drive), and the self-extractor launches
its program only where the case says the archive is sound.

Usage: run_hostile_zips.py [case ...]      (default: every case)
       run_hostile_zips.py --table         (prints the cases' table)
Needs TOOLSET_BIN, WINE_LOADER and WINEPREFIX in the environment. One Wine
server stays up for the whole run, and Stubsmith builds the self-extractor
once: each case then costs three warm program starts.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostile_zips  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport", "python"))
from host_test import kept_wine_server  # noqa: E402

TIME_LIMIT = 60
LAUNCH_SCRIPT = b'@echo launched> "%~dp0..\\launched.txt"\r\n'
# The target folder that the one self-extractor is built with; each case
# writes its own folder over it in the settings text.
TARGET_PLACEHOLDER = "Z:\\hostile-target-" + "x" * 200


def table():
    print("| Case | What the archive holds | Parcelor e and d: files written | Parcelor: message | "
          "Self-extractor | Stubsmith --zip |")
    print("|---|---|---|---|---|---|")
    for c in hostile_zips.cases():
        files = ", ".join(sorted(c.files)) or "none"
        messages = "; ".join(f"`{m}`" for m in c.messages).replace("|", "\\|") or "none"
        sfx = "extracts, launches, exit 0" if c.sfx_runs else "exit 1, launches nothing"
        smith = "builds or refuses" if c.sfx_runs else "refuses"
        print(f"| {c.name} | {c.what} | {files} | {messages} | {sfx} | {smith} |")


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def evil_files(*roots):
    found = []
    for root in roots:
        for folder, _, files in os.walk(root):
            found += [os.path.join(folder, f) for f in files if "evil" in f.lower()]
    return found


def listing(folder):
    """Files below folder, relative, with '/' between levels."""
    result = {}
    for parent, _, files in os.walk(folder):
        for f in files:
            path = os.path.join(parent, f)
            result[os.path.relpath(path, folder).replace(os.sep, "/")] = path
    return result


class Runner:
    def __init__(self):
        self.bin = os.environ["TOOLSET_BIN"]
        self.loader = os.environ["WINE_LOADER"]
        self.prefix = os.environ["WINEPREFIX"]
        self.env = dict(os.environ, WINEDEBUG="-all")
        self.env.pop("DISPLAY", None)
        self.keeper = None

    def __enter__(self):
        self.keeper = kept_wine_server(self.loader, self.env, timeout=TIME_LIMIT)
        self.keeper.__enter__()
        return self

    def __exit__(self, *exception):
        self.keeper.__exit__(*exception)

    def run(self, program, arguments, cwd):
        """Runs a program (a name in TOOLSET_BIN or a full path); returns exit
        code, standard output (LF line ends) and standard error, or None for
        the code when the run did not end in time."""
        # Files, not pipes: a program that the run starts (the launched script,
        # or a helper that Wine starts on first need) inherits them and may
        # outlive the run; a pipe would stay open until it ends.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                code = subprocess.run([self.loader, os.path.join(self.bin, program)] + arguments, cwd=cwd,
                                      env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                      timeout=TIME_LIMIT).returncode
            except subprocess.TimeoutExpired:
                # subprocess.run killed the hung program itself; the server and
                # the programs of other tests that share it go on.
                return None, "", ""
            out.seek(0)
            err.seek(0)
            return code, out.read().decode("latin-1").replace("\r\n", "\n"), err.read().decode("latin-1")

    def build_sfx(self, work):
        """Builds the self-extractor once, from a sound zip; returns its stub
        and settings (the bytes before the zip), the zip at its end, and the
        Stubsmith run's problems."""
        # Stubsmith refuses a zip it cannot read, so the stub would never meet
        # most of these archives through it. The self-extractor is therefore
        # built from a sound zip, whose bytes at the end of the file are then
        # replaced by the hostile archive: the stub reads exactly what an
        # attacker could append.
        sound = hostile_zips.build_zip([hostile_zips.GOOD])
        with open(os.path.join(work, "sound.zip"), "wb") as f:
            f.write(sound)
        code, out, _ = self.run("Stubsmith.exe", ["--zip", "sound.zip", "--sfx", "template.exe", "--launch-exe",
                                                  "launch.cmd", "--target-dir", TARGET_PLACEHOLDER], work)
        if code != 0:
            return None, [f"Stubsmith: exit code {code}: {out!r}"]
        with open(os.path.join(work, "template.exe"), "rb") as f:
            built = f.read()
        head = built[:len(built) - len(sound)]
        if not built.endswith(sound) or head.count(TARGET_PLACEHOLDER.encode()) != 1:
            return None, ["Stubsmith: the self-extractor does not end in the zip with the target in its settings"]
        return head, []


def wait_for(path, seconds):
    """True once path exists, checked until the time is up."""
    end = time.monotonic() + seconds
    while not os.path.exists(path):
        if time.monotonic() > end:
            return False
        time.sleep(0.1)
    return True


def check_files(problems, label, folder, expected, ignore=()):
    found = {k: v for k, v in listing(folder).items() if k not in ignore}
    if set(found) != set(expected):
        problems.append(f"{label}: files {sorted(found)}, expected {sorted(expected)}")
        return
    for name, data in expected.items():
        if data is not None:
            with open(found[name], "rb") as f:
                if f.read() != data:
                    problems.append(f"{label}: {name} holds other bytes")


def check_parcelor(problems, label, run, case, folder, ignore=()):
    code, out, err = run
    if code is None:
        problems.append(f"{label}: no end within {TIME_LIMIT} s")
        return
    if code != 0:
        problems.append(f"{label}: exit code {code}")
    if err:
        problems.append(f"{label}: standard error {err!r}")
    for message in case.messages:
        if message not in out:
            problems.append(f"{label}: message {message!r} missing from {out!r}")
    check_files(problems, label, folder, case.files, ignore)


def judge_self_extractor(problems, label, runner, case, inner, exe_path, target):
    """Runs the self-extractor at exe_path in inner, which extracts into
    target, and judges its exit code, its launch and the files it leaves."""
    marker = os.path.join(inner, "launched.txt")
    if os.path.exists(marker):
        os.remove(marker)
    code, _, _ = runner.run(exe_path, [], inner)
    # The stub does not wait for what it launches: a launch shows in time, and
    # a stub that failed (exit 1) has launched nothing.
    launched = wait_for(marker, TIME_LIMIT) if code == 0 else os.path.exists(marker)
    if code is None:
        problems.append(f"{label}: no end within {TIME_LIMIT} s")
    elif case.sfx_runs and (code != 0 or not launched):
        problems.append(f"{label}: exit code {code}, launched {launched}; expected 0 and a launch")
    elif not case.sfx_runs and (code != 1 or launched):
        problems.append(f"{label}: exit code {code}, launched {launched}; expected 1 and no launch")
    expected = case.sfx_files if case.sfx_files is not None else (case.files if case.sfx_runs else None)
    if expected is not None:
        check_files(problems, label, target, expected, ignore={"launch.cmd"})


def check_stubsmith(problems, runner, case, inner):
    """The case's archive given to Stubsmith as --zip: it refuses what the
    stub refuses, with "Error: " and no output (nor a partial file) left;
    what it builds runs exactly as the stub runs on that archive."""
    target = os.path.join(inner, "smithout")
    os.makedirs(target)
    with open(os.path.join(target, "launch.cmd"), "wb") as f:
        f.write(LAUNCH_SCRIPT)
    code, out, _ = runner.run("Stubsmith.exe", ["--zip", "case.zip", "--sfx", "smith.exe", "--launch-exe", "launch.cmd",
                                                "--target-dir", windows_path(target)], inner)
    left = [f for f in os.listdir(inner) if f.startswith("smith.exe")]
    if code is None:
        problems.append(f"Stubsmith --zip: no end within {TIME_LIMIT} s")
    elif code == 1:
        if "\nError: " not in "\n" + out or "Done." in out:
            problems.append(f"Stubsmith --zip: refused without an error line: {out!r}")
        if left:
            problems.append(f"Stubsmith --zip: refused but left {left}")
    elif code != 0:
        problems.append(f"Stubsmith --zip: exit code {code}: {out!r}")
    elif not case.sfx_runs:
        problems.append(f"Stubsmith --zip: built a self-extractor around an archive the stub refuses: {out!r}")
    else:
        judge_self_extractor(problems, "Stubsmith --zip", runner, case, inner, os.path.join(inner, "smith.exe"),
                             target)


def check_appending(problems, runner, inner, package):
    """Parcelor a on a copy of the archive: one that it cannot read stays
    byte for byte, with the named file; one that it reads gets the file
    appended, readable by zipfile."""
    appended = os.path.join(inner, "appended.zip")
    shutil.copyfile(package, appended)
    with open(package, "rb") as f:
        before = f.read()
    named = os.path.join(inner, "aw", "new.txt")
    os.makedirs(os.path.dirname(named), exist_ok=True)
    with open(named, "wb") as f:
        f.write(b"appended by a")
    code, out, err = runner.run("Parcelor.exe", ["a!appended.zip", "-w", "aw", "-f", "new.txt"], inner)
    if code != 0 or err:
        problems.append(f"a: exit code {code}, standard error {err!r}")
    with open(appended, "rb") as f:
        after = f.read()
    if os.path.exists(appended + ".parcelor-new"):
        problems.append("a: the side copy stayed")
    if "cannot be read as a zip archive; nothing was written" in out:
        if after != before or not os.path.exists(named):
            problems.append("a: an archive it cannot read changed, or the named file went")
        return
    try:
        with zipfile.ZipFile(appended) as z:
            last = z.infolist()[-1]
            if last.filename != "new.txt" or z.read(last) != b"appended by a":
                problems.append(f"a: the appended entry is not last: {z.namelist()}")
    except (OSError, RuntimeError, zipfile.BadZipFile, ValueError, IndexError) as error:
        problems.append(f"a: appended, and zipfile cannot read the result: {error}; output {out!r}")


def run_case(runner, sfx_head, case, work):
    problems = []
    sandbox = os.path.join(work, case.name)
    # Two spare levels above the output folders, so that ".." names that got
    # through would land inside the sandbox and be found.
    inner = os.path.join(sandbox, "s1", "s2")
    os.makedirs(os.path.join(inner, "out"))
    package = os.path.join(inner, "case.zip")
    with open(package, "wb") as f:
        f.write(case.make(windows_path(sandbox)))

    e = runner.run("Parcelor.exe", ["e!case.zip", "-o", "out"], inner)
    check_parcelor(problems, "e", e, case, os.path.join(inner, "out"))

    d = runner.run("Parcelor.exe", ["d!case.zip", "-o", "dout", "-f", "*"], inner)
    check_parcelor(problems, "d", d, case, os.path.join(inner, "dout"), ignore={"case.zip"})

    check_appending(problems, runner, inner, package)

    target = os.path.join(inner, "sfxout")
    os.makedirs(target)
    with open(os.path.join(target, "launch.cmd"), "wb") as f:
        f.write(LAUNCH_SCRIPT)
    sfx_path = os.path.join(inner, "case.exe")
    with open(package, "rb") as f:
        hostile = f.read()
    with open(sfx_path, "wb") as f:
        f.write(sfx_head.replace(TARGET_PLACEHOLDER.encode(), windows_path(target).encode()) + hostile)
    judge_self_extractor(problems, "self-extractor", runner, case, inner, sfx_path, target)

    check_stubsmith(problems, runner, case, inner)

    escapes = evil_files(sandbox, os.path.join(runner.prefix, "drive_c"))
    if escapes:
        problems.append(f"written outside the target: {escapes}")
    return problems


def main():
    if sys.argv[1:] == ["--table"]:
        table()
        return 0
    wanted = set(sys.argv[1:])
    failed = []
    with tempfile.TemporaryDirectory(prefix="hostile-") as work, Runner() as runner:
        sfx_head, problems = runner.build_sfx(work)
        if problems:
            print("\n".join(problems))
            return 1
        for case in hostile_zips.cases():
            if wanted and case.name not in wanted:
                continue
            problems = run_case(runner, sfx_head, case, work)
            if problems:
                failed.append(case.name)
            print(f"{case.name:32} {'FAIL' if problems else 'ok'}")
            for p in problems:
                print(f"    {p}")
            shutil.rmtree(os.path.join(work, case.name), ignore_errors=True)
    print(f"{len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
