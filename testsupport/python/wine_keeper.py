"""A Wine client that waits on its input keeps the Wine server up between the
runs of a host test, instead of a cold start for each.

It must be up before the first run: the processes that a new server starts
inherit the standard output of the client that started it, and would hold a
run's output pipe open; and a server started by a run under a file-size limit
inherits the limit and fails to save the registry."""
import contextlib
import subprocess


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
