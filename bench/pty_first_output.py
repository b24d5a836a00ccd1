#!/usr/bin/env python3
"""Runs lbcv on a pseudo-terminal and reports how soon it first draws.

lbcv's standard output is the terminal side of a fresh 80x25 pty and its
standard input the answers file, so it draws as it would for an operator while
the answers come from the script. The time from starting the process to the
first byte on the pty is printed in milliseconds; the rest of the drawing is
read and thrown away until lbcv has ended. Exits with lbcv's status.

usage: pty_first_output.py LBCV ANSWERS
"""

import fcntl
import os
import select
import struct
import subprocess
import sys
import termios
import time


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    program, answers = sys.argv[1], sys.argv[2]
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM=os.environ.get("TERM", "xterm-256color"))
    with open(answers, "rb") as stdin:
        start = time.perf_counter()
        child = subprocess.Popen([program], stdin=stdin, stdout=slave, stderr=slave, env=env)
    os.close(slave)
    first = None
    while True:
        ready, _, _ = select.select([master], [], [], 60)
        if not ready:
            child.kill()
            sys.exit("lbcv drew nothing for 60 s")
        try:
            data = os.read(master, 65536)
        except OSError:  # EIO: every holder of the terminal side has closed it
            break
        if not data:
            break
        if first is None:
            first = time.perf_counter()
    status = child.wait()
    os.close(master)
    if first is None:
        sys.exit("lbcv wrote nothing to the terminal")
    print(f"{(first - start) * 1000:.2f}")
    return status


if __name__ == "__main__":
    sys.exit(main())
