"""The processes of a run as Linux shows them in /proc: found by their program file, alive or
not."""

import os
import signal
import time


def running_program(path):
    """The ids of the live processes whose program file is `path`."""
    path = os.path.realpath(path)
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.readlink(f"/proc/{entry}/exe") == path:
                found.append(int(entry))
        except OSError:
            continue  # ended meanwhile, or a kernel thread
    return [pid for pid in found if alive(pid)]


def alive(pid):
    """Whether the process `pid` exists and has not ended (a zombie has)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            # The state follows the program name in parentheses, which may hold blanks.
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def wait_for_running(path, count, timeout):
    """The ids of the processes of program file `path` once `count` of them run, or [] when
    they do not within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = running_program(path)
        if len(found) >= count:
            return found
        time.sleep(0.02)
    return []


def still_alive(pids, timeout):
    """Those of `pids` that have not ended within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        left = [pid for pid in pids if alive(pid)]
        if not left or time.monotonic() > deadline:
            return left
        time.sleep(0.02)


def kill_all(path):
    """Ends every process of program file `path`, left over by a check that failed."""
    for pid in running_program(path):
        os.kill(pid, signal.SIGKILL)
