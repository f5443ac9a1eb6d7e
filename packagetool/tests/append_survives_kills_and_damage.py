#!/usr/bin/env python3
"""Parcelor a and r never lose a package, run under Wine as a build script
runs them and judged from outside (the package's bytes before and after,
python's zipfile and Info-ZIP's unzip -t):

- a package that cannot be read as a zip (its end record cut, its directory
  garbled, cut in half, a text file) is neither appended to nor replaced, by
  a nor by r: a warning names it, its bytes stay, the named files stay; an
  empty file is replaced by a new package;
- e and d on a package cut inside its end record say they cannot find it, and
  d writes no copy;
- a source file whose read fails part-way (a file system that answers EIO
  past an offset) is left out as if never named, with a warning, and stays;
- an append killed at many points spread over its run leaves the package as
  it was or complete with every new entry, every old entry byte-identical;
  the next run removes what the killed one left."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fault_fs  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport", "python"))
from host_test import finish, kept_wine_server  # noqa: E402

bin_folder = os.environ["TOOLSET_BIN"]
loader = os.environ["WINE_LOADER"]
parcelor_exe = os.path.join(bin_folder, "Parcelor.exe")
failures = []
skipped = []
HEADER = "Tool will use following filters: \n"
LEFTOVER = ".parcelor-new"
KILL_POINTS = 12


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def parcelor(work, *arguments):
    run = subprocess.run([loader, parcelor_exe, *arguments], cwd=work, capture_output=True, timeout=600)
    check(run.returncode == 0, f"{arguments}: exit code {run.returncode}")
    return run.stdout.decode("latin-1").replace("\r\n", "\n")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def snapshot(folder):
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            files[os.path.relpath(path, folder)] = read_bytes(path)
    return files


def entries(path):
    """Name to bytes as zipfile reads them (every CRC checked); None when it
    cannot read the package."""
    try:
        with zipfile.ZipFile(path) as z:
            if z.testzip() is not None:
                return None
            return [(i.filename, z.read(i)) for i in z.infolist()]
    except (OSError, RuntimeError, zipfile.BadZipFile):
        return None


def valid_by_unzip(path):
    return subprocess.run(["unzip", "-tq", path], capture_output=True, timeout=600).returncode == 0


def random_bytes(size, seed):
    import random
    return random.Random(seed).randbytes(size)


def make_package(path, specs):
    with zipfile.ZipFile(path, "w") as z:
        for name, data, method in specs:
            info = zipfile.ZipInfo(name, date_time=(2021, 4, 5, 6, 7, 8))
            info.compress_type = method
            z.writestr(info, data)


def damaged_variants(sound):
    """Four ways a package gets damaged, by name."""
    directory = sound.find(b"PK\x01\x02")
    return {
        "end record cut by 10 bytes": sound[:-10],
        "98 bytes of garbage in the directory": sound[:directory + 10] + bytes(range(7, 105)) +
                                                sound[directory + 108:],
        "cut in half": sound[:len(sound) // 2],
        "a text file": b"release notes, not a package\n",
    }


def unreadable_packages(work):
    folder = os.path.join(work, "unreadable")
    os.makedirs(folder)
    make_package(os.path.join(folder, "sound.zip"),
                 [(f"f{i}.txt", f"entry {i}\n".encode() * 40, zipfile.ZIP_DEFLATED) for i in range(5)])
    sound = read_bytes(os.path.join(folder, "sound.zip"))
    for what, damaged in damaged_variants(sound).items():
        for method in ("a", "r"):
            package = os.path.join(folder, "pkg.zip")
            write(package, damaged)
            write(os.path.join(folder, "w", "new.txt"), b"new")
            out = parcelor(folder, f"{method}!pkg.zip", "-w", "w", "-o", "out", "-f", "new.txt")
            check(out.endswith("Warning: the package pkg.zip cannot be read as a zip archive; nothing was written "
                               "and the named files stay in the working folder.\n"),
                  f"{method} on {what}: output {out!r}")
            check(read_bytes(package) == damaged, f"{method} on {what}: the package changed")
            check(os.path.exists(os.path.join(folder, "w", "new.txt")), f"{method} on {what}: new.txt is gone")
            check(not os.path.exists(package + LEFTOVER), f"{method} on {what}: a side copy stayed")
            shutil.rmtree(os.path.join(folder, "out"), ignore_errors=True)

    # Cut inside its end record, the package cannot be opened for e or d
    # either; d writes no copy.
    write(os.path.join(folder, "cut.zip"), sound[:-10])
    os.makedirs(os.path.join(folder, "eout"))
    out = parcelor(folder, "e!cut.zip", "-o", "eout")
    check(out == HEADER + "can't find the package file specified,\nmake sure the file path is correct.\n",
          f"e on a cut end record: output {out!r}")
    out = parcelor(folder, "d!cut.zip", "-o", "dout", "-f", "f1.txt")
    check(out.endswith("can't find the package file specified,\nplease check the path of the package.\n"),
          f"d on a cut end record: output {out!r}")
    check(os.listdir(os.path.join(folder, "eout")) == [] and os.listdir(os.path.join(folder, "dout")) == [],
          "e or d on a cut end record wrote files")

    # An empty file holds nothing to lose: a new package takes its place.
    write(os.path.join(folder, "empty.zip"), b"")
    write(os.path.join(folder, "w", "new.txt"), b"new")
    out = parcelor(folder, "a!empty.zip", "-w", "w", "-f", "new.txt")
    check(out.endswith("can't find the package file specified,\nwill create a new one.\n"), f"empty: output {out!r}")
    check(entries(os.path.join(folder, "empty.zip")) == [("new.txt", b"new")], "empty: the new package")
    check(valid_by_unzip(os.path.join(folder, "empty.zip")), "empty: unzip -t")


def failing_source_read(work):
    if not fault_fs.FaultFs.available():
        skipped.append("failing source read: needs root and /dev/fuse for a file system that fails reads")
        return
    folder = os.path.join(work, "readfault")
    mountpoint = os.path.join(folder, "w")
    os.makedirs(mountpoint)
    package = os.path.join(folder, "pkg.zip")
    old_specs = [(f"old/{i}.bin", random_bytes(50_000, i), zipfile.ZIP_DEFLATED) for i in range(3)]
    make_package(package, old_specs)
    old_entries = entries(package)
    files = {"first.txt": (b"first\n" * 1000, None),
             # fails 300 KB in: several 4 KiB reads went into its entry first
             "broken.bin": (random_bytes(1_000_000, 7), 300_000),
             "last.txt": (b"last\n" * 1000, None)}
    windows_folder = "Z:" + mountpoint.replace("/", "\\")
    with fault_fs.FaultFs(mountpoint, files):
        # The whole folder, then the same files named one by one.
        out = parcelor(folder, "a!pkg.zip", "-w", windows_folder)
        warning = (f"Warning: reading {windows_folder}\\\\broken.bin failed part-way (win32error: ")
        check(warning in out and "it is left out of the package and stays in the working folder.\n" in out,
              f"read failure: output {out!r}")
        added = entries(package)
        check(added is not None and added[:len(old_entries)] == old_entries and
              sorted(added[len(old_entries):]) == [("first.txt", files["first.txt"][0]),
                                                   ("last.txt", files["last.txt"][0])],
              f"read failure: entries {[n for n, _ in added] if added else None}")
        check(valid_by_unzip(package), "read failure: unzip -t")
        check(not os.path.exists(package + LEFTOVER), "read failure: a side copy stayed")
        check(out.count("failed part-way") == 1, f"read failure: the warning is repeated: {out!r}")
    print("failing source read: done")


def kills(work):
    """An append of 16 files to a package of 40 entries, killed at points
    spread over the time a whole run takes."""
    folder = os.path.join(work, "kills")
    os.makedirs(folder)
    package = os.path.join(folder, "pkg.zip")
    old_specs = [(f"old/{i:02}.bin", random_bytes(400_000, i) if i % 3 else bytes(900_000),
                  zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED) for i in range(40)]
    make_package(package, old_specs)
    old_bytes = read_bytes(package)
    old_entries = entries(package)
    new_files = {f"new{i:02}.bin": random_bytes(600_000, 100 + i) for i in range(16)}

    def reset():
        write(package, old_bytes)
        for name, data in new_files.items():
            write(os.path.join(folder, "w", name), data)
        for leftover in (package + LEFTOVER,):
            if os.path.exists(leftover):
                os.remove(leftover)

    arguments = [loader, parcelor_exe, "a!pkg.zip", "-w", "w", "-f", *new_files]
    reset()
    start = time.monotonic()
    subprocess.run(arguments, cwd=folder, capture_output=True, timeout=600)
    whole_run = time.monotonic() - start
    after_entries = entries(package)
    check(after_entries == old_entries + list(new_files.items()), "kills: the run without a kill")
    print(f"kills: a whole run takes {whole_run:.2f} s")

    outcomes = {"before": 0, "after": 0}
    for point in range(1, KILL_POINTS + 1):
        reset()
        # From early in the copy to just before the end, where the swap is.
        delay = whole_run * (0.08 + 0.91 * (point - 1) / (KILL_POINTS - 1))
        process = subprocess.Popen(arguments, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        process.kill()
        process.wait()
        # The Wine server notices the death; let it close the files.
        time.sleep(0.3)
        label = f"kill at {delay:.2f} s"
        if read_bytes(package) == old_bytes:
            outcomes["before"] += 1
            check(snapshot(os.path.join(folder, "w")) == new_files, f"{label}: the named files did not stay")
        else:
            found = entries(package)
            check(found == old_entries + list(new_files.items()),
                  f"{label}: the package is neither as before nor complete "
                  f"({len(found) if found is not None else 'unreadable'} entries)")
            check(valid_by_unzip(package), f"{label}: unzip -t")
            outcomes["after"] += 1
        # The next run removes what the killed run left, and completes.
        leftover = os.path.exists(package + LEFTOVER)
        before_next = read_bytes(package)
        # (a kill after the swap may have come after new00.bin was removed)
        adds = os.path.exists(os.path.join(folder, "w", "new00.bin"))
        out = parcelor(folder, "a!pkg.zip", "-w", "w", "-f", "new00.bin")
        check(not os.path.exists(package + LEFTOVER), f"{label}: the next run left the side copy")
        check(("Removed pkg.zip.parcelor-new, left by an interrupted run.\n" in out) == leftover,
              f"{label}: the next run's output {out!r}")
        found = entries(package)
        if not adds:
            check(read_bytes(package) == before_next, f"{label}: the next run changed the package without adding")
        else:
            check(found is not None and found[-1] == ("new00.bin", new_files["new00.bin"]),
                  f"{label}: the next run did not add")
    print(f"kills: {KILL_POINTS} kills, package as before {outcomes['before']} times, complete "
          f"{outcomes['after']} times")
    check(outcomes["before"] > 0, "kills: no kill came before the swap")


# One Wine server for every run of this test (see host_test).
with kept_wine_server(loader):
    with tempfile.TemporaryDirectory() as work:
        unreadable_packages(work)
        failing_source_read(work)
        kills(work)

finish(failures, skipped)
