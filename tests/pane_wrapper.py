#!/usr/bin/env python3
"""Runs the program in a tmux pane the way a job-control shell does: in a
process group of its own that is the terminal's foreground group. Records the
terminal settings before and after, and the exit code, into WORK/.

Usage: pane_wrapper.py BINARY WORK
"""
import os
import signal
import subprocess
import sys
import time

binary, work = sys.argv[1], sys.argv[2]


def settings():
    result = subprocess.run(["stty", "-g"], stdin=0, capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else None


def write(name, text):
    with open(os.path.join(work, name + ".tmp"), "w") as f:
        f.write(text)
    os.rename(os.path.join(work, name + ".tmp"), os.path.join(work, name))


signal.signal(signal.SIGTTOU, signal.SIG_IGN)  # taking the terminal back from a background group
signal.signal(signal.SIGHUP, signal.SIG_IGN)   # outlive a closed terminal long enough to record the code
write("before", settings() or "")
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpgrp())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    signal.signal(signal.SIGHUP, signal.SIG_DFL)
    os.execv(binary, [binary])
try:
    os.setpgid(pid, pid)
except OSError:
    pass
_, status = os.waitpid(pid, 0)
try:
    os.tcsetpgrp(0, os.getpgrp())
except OSError:
    pass
after = settings()
write("after", after or "")
write("code", "%d\n" % os.waitstatus_to_exitcode(status))
if after is None:
    sys.exit(0)  # the terminal is gone: nothing to keep on the screen
signal.signal(signal.SIGHUP, signal.SIG_DFL)
time.sleep(600)  # keep the pane, and the program's last screen, until the test ends
