#!/usr/bin/env python3
"""The self-extractor on a full volume, run under Wine as an installer runs it
and judged from outside. The target is a real 2 MiB file system (a tmpfs
mounted for the test, so the test needs root; it is unmounted on every way
out). Self-extractors are built by Stubsmith from zips that python's zipfile
writes; the launched script leaves a mark outside the small volume.

- An archive whose entries need more than the volume has (a 3 MB entry) fails
  before anything is written: exit code 1, no crash, nothing launched, the
  volume left empty, and the message gives both figures.
- An archive whose sizes fit the free-space check but which still fills the
  volume (each small file takes a whole page, then a large file runs out of
  room half-way) fails on the failed write: exit code 1, no crash, nothing
  launched; with cleanup on nothing of the run is left on the volume.
Both with cleanup on and off; the failure texts are read through
unfurler_message_runner, which runs the same flow and prints what the stub
would show in its box. Exit code 77 (skipped) when the test cannot mount."""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIPPED = 77
loader = os.environ["WINE_LOADER"]
bin_folder = os.environ["TOOLSET_BIN"]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_windows(program, arguments, folder, timeout=300):
    return subprocess.run([loader, program, *arguments], cwd=folder, capture_output=True, timeout=timeout)


def launch_script(mark):
    return f'@echo off\r\necho ran> "{windows_path(mark)}"\r\nexit /b 5\r\n'.encode()


def make_kit(work, name, entries, target, cleanup, mark):
    """A self-extractor of entries (name, bytes) plus run.cmd, which writes
    mark; target folder and cleanup as given."""
    package = os.path.join(work, name + ".zip")
    script = launch_script(mark)
    with zipfile.ZipFile(package, "w", zipfile.ZIP_DEFLATED) as zip_file:
        for entry, data in entries:
            zip_file.writestr(entry, data)
        zip_file.writestr("run.cmd", script)
    kit = os.path.join(work, name + ".exe")
    options = ["--zip", package, "--sfx", kit, "--launch-exe", "run.cmd", "--target-dir", windows_path(target),
               "--show-errors"] + (["--cleanup"] if cleanup else [])
    built = run_windows(os.path.join(bin_folder, "Stubsmith.exe"), options, work)
    if not check(built.returncode == 0, f"{name}: Stubsmith failed: {built.stdout.decode(errors='replace')}"):
        return None
    return kit


def volume_files(volume):
    found = []
    for root, folders, files in os.walk(volume):
        found += [os.path.relpath(os.path.join(root, n), volume) for n in folders + files]
    return sorted(found)


def main():
    if os.geteuid() != 0 or shutil.which("mount") is None:
        print("SKIPPED: mounting the small file system needs root and mount(8)")
        return SKIPPED
    work = tempfile.mkdtemp(prefix="unfurler-full-volume-")
    volume = os.path.join(work, "small")
    os.mkdir(volume)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", volume], capture_output=True)
    if mounted.returncode != 0:
        shutil.rmtree(work, ignore_errors=True)
        print(f"SKIPPED: could not mount a tmpfs: {mounted.stderr.decode(errors='replace').strip()}")
        return SKIPPED
    try:
        run_cases(work, volume)
    finally:
        if subprocess.run(["umount", volume]).returncode != 0:
            subprocess.run(["umount", "-l", volume])
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED:", failure)
    print(f"{'FAILED' if failures else 'passed'}: full-volume runs of the self-extractor")
    return 1 if failures else 0


def run_cases(work, volume):
    noise = random.Random(6)
    big = noise.randbytes(3 * 1000 * 1000)
    # 300 files of 1 KiB take 300 pages (1.2 MiB) of the 2 MiB volume but
    # count 300 KB in the sizes; with a 1.5 MiB file the sum (1.8 MB) passes
    # the check and the volume fills half-way through the large file.
    small_files = [(f"many/f{i:03}.txt", noise.randbytes(1024)) for i in range(300)]
    filling = small_files + [("last/large.bin", noise.randbytes(1536 * 1024))]
    cases = [
        ("too large", [("readme.txt", b"read me\r\n"), ("big.bin", big), ("after.txt", b"after")],
         "Not enough free space to extract into "),
        ("fills the volume", filling, "Could not write chunk 0 of file "),
    ]
    target = os.path.join(volume, "kit")
    mark = os.path.join(work, "ran.txt")
    for name, entries, message in cases:
        for cleanup in (True, False):
            label = f"{name}, cleanup {'on' if cleanup else 'off'}"
            kit = make_kit(work, name.replace(" ", "-") + ("-cleanup" if cleanup else ""), entries, target,
                           cleanup, mark)
            if kit is None:
                continue
            for program, how in (("Unfurler", kit), ("unfurler_message_runner.exe", None)):
                shutil.rmtree(target, ignore_errors=True)
                if os.path.exists(mark):
                    os.remove(mark)
                if how is None:
                    run = run_windows(os.path.join(bin_folder, program), [kit], work)
                else:
                    run = run_windows(kit, [], work)
                errors = run.stderr.decode(errors="replace")
                check(run.returncode == 1, f"{label}, {program}: exit code {run.returncode}: {errors[-300:]}")
                check("page fault" not in errors and "Unhandled" not in errors,
                      f"{label}, {program}: crashed: {errors[-300:]}")
                check(not os.path.exists(mark), f"{label}, {program}: the program was launched")
                left = volume_files(volume)
                if cleanup or name == "too large":
                    check(left == [], f"{label}, {program}: left on the volume: {left[:5]} ({len(left)} paths)")
                if how is None:
                    shown = run.stdout.decode("latin-1").replace("\r\n", "\n")
                    check(shown.startswith(message),
                          f"{label}: the failure text is {shown!r}, expected it to start with {message!r}")
                    if name == "too large":
                        needed = sum(len(data) for _, data in entries) + len(launch_script(mark))
                        check(f"the files need {needed} bytes, the volume has 2097152 bytes free" in shown,
                              f"{label}: the failure text lacks the figures: {shown!r}")
                    else:
                        check("large.bin" in shown and "Error code: 112" in shown,
                              f"{label}: the failure text does not name the file and the full disk: {shown!r}")
            shutil.rmtree(target, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
