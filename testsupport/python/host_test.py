"""What the python host tests share: a Wine server kept up for their runs, and
the report at their end.

A Wine client that waits on its input keeps the Wine server up between the
runs of a host test, instead of a cold start for each.

It must be up before the first run: the processes that a new server starts
inherit the standard output of the client that started it, and would hold a
run's output pipe open; and a server started by a run under a file-size limit
inherits the limit and fails to save the registry."""
import contextlib
import subprocess
import sys


@contextlib.contextmanager
def kept_wine_server(loader, env=None, timeout=60):
    keeper = subprocess.Popen([loader, "cmd.exe"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, env=env)
    try:
        keeper.stdin.write(b"echo keeper-ready\r\n")
        keeper.stdin.flush()
        while True:
            line = keeper.stdout.readline()
            # The echoed command line holds the word too; the answer alone counts.
            if not line or b"keeper-ready" in line.replace(b"echo keeper-ready", b""):
                break
        yield keeper
    finally:
        keeper.stdin.close()
        try:
            keeper.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            keeper.kill()


SKIPPED = 77  # the exit code that ctest counts as a skip (SKIP_RETURN_CODE)


def finish(failures, skipped=()):
    """Prints every failure and skip and ends the test: exit 1 on a failure,
    SKIPPED when a part could not run, else 0."""
    for failure in failures:
        print("FAIL:", failure)
    for reason in skipped:
        print("SKIP:", reason)
    print("ok" if not failures else f"{len(failures)} failures")
    sys.exit(1 if failures else SKIPPED if skipped else 0)
