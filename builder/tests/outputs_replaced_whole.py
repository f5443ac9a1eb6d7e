#!/usr/bin/env python3
"""Stubsmith and encrypt replace an existing output only by a complete new
file, run under Wine as a build script runs them and judged from outside: the
output's bytes are compared before and after each run.

- a run that is refused (a bad version number, an archive the stub refuses, an
  input of 2 GiB) leaves an older output byte for byte as it was;
- a run whose writes fail part-way (a file-size limit on the Wine process)
  leaves it as it was too, and leaves no output where there was none;
- no run, failed or not, leaves a partial file behind;
- a successful run replaces the older output."""
import io
import os
import resource
import signal
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport", "python"))
from host_test import finish, kept_wine_server  # noqa: E402

bin_folder = os.environ["TOOLSET_BIN"]
loader = os.environ["WINE_LOADER"]
failures = []
OLDER = b"an older output that must survive\r\n" * 100


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(work, program, *arguments, file_size_limit=None):
    """Runs program in work; returns exit code and standard output."""
    def limit_file_size():
        # Writes past the limit then fail with an error instead of a signal.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

    done = subprocess.run([loader, os.path.join(bin_folder, program), *arguments], cwd=work,
                          capture_output=True, timeout=300,
                          preexec_fn=limit_file_size if file_size_limit else None)
    return done.returncode, done.stdout.decode("latin-1").replace("\r\n", "\n")


def read(path):
    with open(path, "rb") as file:
        return file.read()


def write(path, data):
    with open(path, "wb") as file:
        file.write(data)


def leftovers(work):
    return [name for name in os.listdir(work) if name.endswith(".partial")]


def zip_of(entries):
    """A zip of (name, data) entries, stored, so its size is its data's."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as archive:
        for name, data in entries:
            archive.writestr(name, data)
    return buffer.getvalue()


def expect_kept(work, what, output, before):
    if before is None:
        check(not os.path.exists(os.path.join(work, output)), f"{what}: an output was left")
    else:
        check(read(os.path.join(work, output)) == before, f"{what}: the older output changed")
    check(leftovers(work) == [], f"{what}: partial files left: {leftovers(work)}")


def stubsmith(work):
    stub_size = os.path.getsize(os.path.join(bin_folder, "Unfurler.exe"))
    write(os.path.join(work, "pkg.zip"), zip_of([("setup.cmd", b"exit 0\r\n"),
                                                 ("big.bin", os.urandom(3 * 1024 * 1024))]))
    write(os.path.join(work, "bad.zip"), zip_of([("a.txt", b"a"), ("../up.txt", b"up")]))
    build = ["--zip", "pkg.zip", "--sfx", "out.exe"]
    refusals = [
        ("bad version", build + ["--file-version", "1.2.3.4.5", "--product-version", "1"], "Error: version\n"),
        ("refused archive", ["--zip", "bad.zip", "--sfx", "out.exe"],
         "Error: The zip file bad.zip holds an entry that the self-extractor refuses: "
         "The entry ../up.txt leads outside the target folder.\n"),
    ]
    for before in (OLDER, None):
        for what, arguments, message in refusals:
            if before is None:
                os.remove(os.path.join(work, "out.exe")) if os.path.exists(os.path.join(work, "out.exe")) else None
            else:
                write(os.path.join(work, "out.exe"), before)
            code, output = run(work, "Stubsmith.exe", *arguments)
            check(code == 1, f"Stubsmith {what}: exit code {code}")
            check(message in output, f"Stubsmith {what}: output {output!r}")
            expect_kept(work, f"Stubsmith {what}", "out.exe", before)
        # Writes fail once the file passes the stub, in the middle of the zip.
        limit = stub_size + 1024 * 1024
        code, output = run(work, "Stubsmith.exe", *build, file_size_limit=limit)
        check(code == 1 and "Error: " in output and "Done." not in output,
              f"Stubsmith failed write: exit code {code}, output {output!r}")
        expect_kept(work, "Stubsmith failed write", "out.exe", before)

    write(os.path.join(work, "out.exe"), OLDER)
    code, output = run(work, "Stubsmith.exe", *build)
    check(code == 0 and output.endswith("Done.\n"), f"Stubsmith build: exit code {code}, output {output!r}")
    built = read(os.path.join(work, "out.exe"))
    check(built[:2] == b"MZ" and built.endswith(read(os.path.join(work, "pkg.zip"))), "Stubsmith build: not replaced")
    check(leftovers(work) == [], f"Stubsmith build: partial files left: {leftovers(work)}")


def encrypt(work):
    write(os.path.join(work, "data.bin"), os.urandom(3 * 1024 * 1024))
    with open(os.path.join(work, "huge.bin"), "wb") as huge:
        huge.truncate(1 << 31)
    for before in (OLDER, None):
        output = os.path.join(work, "out.enc")
        if before is None:
            os.remove(output)
        else:
            write(output, before)
        code, _ = run(work, "encrypt.exe", "1", "huge.bin", "out.enc")
        check(code == 3, f"encrypt 2 GiB input: exit code {code}")
        expect_kept(work, "encrypt 2 GiB input", "out.enc", before)
        code, _ = run(work, "encrypt.exe", "1", "data.bin", "out.enc", file_size_limit=1024 * 1024)
        check(code == 3, f"encrypt failed write: exit code {code}")
        expect_kept(work, "encrypt failed write", "out.enc", before)
    write(os.path.join(work, "out.enc"), OLDER)
    code, _ = run(work, "encrypt.exe", "1", "data.bin", "out.enc")
    check(code == 0, f"encrypt: exit code {code}")
    check(os.path.getsize(os.path.join(work, "out.enc")) == 144 + 3 * 1024 * 1024 + 16, "encrypt: not replaced")
    check(leftovers(work) == [], f"encrypt: partial files left: {leftovers(work)}")
    os.remove(os.path.join(work, "huge.bin"))


# One Wine server for every run of this test (see host_test).
with kept_wine_server(loader):
    with tempfile.TemporaryDirectory() as work:
        stubsmith(work)
    with tempfile.TemporaryDirectory() as work:
        encrypt(work)

finish(failures)
