"""A helper of the host suites: another program that holds a lock on a
file, and a launcher that interrupts a host as Ctrl-C would.

  lock_holder.py hold PATH shared|exclusive READY SECONDS [FROM]
      Locks PATH (flock, as the extensions do), creates READY, and holds
      the lock until SECONDS have passed or READY is removed. With FROM,
      meanwhile writes FROM's bytes over PATH as a slow save would: emptied
      first, then the rest in pieces spread over SECONDS.
  lock_holder.py churn PATH READY
      Holds an exclusive lock and appends a byte to PATH every 0.1 s, a
      save that never ends, until READY is removed.
  lock_holder.py trade PATH READY SECONDS
      Holds an exclusive lock SECONDS at a time with 3 ms gaps, and at
      each hold writes PATH's header with its width and height traded
      (numbers of as many digits), until READY is removed.
  lock_holder.py sparse PATH BYTES
      Makes PATH a file of BYTES bytes that takes no room (a hole).
  lock_holder.py interrupt MARK DELAY COMMAND...
      Starts COMMAND with SIGINT at its default (a background job's is
      ignored), waits until the file MARK exists, sends SIGINT DELAY
      seconds later, and prints the seconds from the signal to the exit.
"""
import fcntl
import os
import signal
import stat
import subprocess
import sys
import time


def hold(path, kind, ready, seconds, source=None):
    flags = os.O_RDWR if source else os.O_RDONLY | os.O_NONBLOCK
    fd = os.open(path, flags)
    try:
        fcntl.flock(fd, fcntl.LOCK_SH if kind == "shared" else fcntl.LOCK_EX)
        held = "held"
    except OSError:
        # Some systems lock no devices or FIFOs at all (macOS's devfs may
        # refuse): then there is no lock to hold, which the suite allows.
        if source or stat.S_ISREG(os.fstat(fd).st_mode):
            raise
        held = "refused"
    with open(ready, "w") as f:
        f.write(held)
    start = time.monotonic()
    if source:
        data = open(source, "rb").read()
        os.ftruncate(fd, 0)
        pieces = 20
        step = -(-len(data) // pieces)
        for i in range(0, len(data), step):
            time.sleep(seconds / pieces)
            os.pwrite(fd, data[i:i + step], i)
    while os.path.exists(ready) and time.monotonic() - start < seconds:
        time.sleep(0.02)
    os.close(fd)


def churn(path, ready):
    fd = os.open(path, os.O_WRONLY | os.O_APPEND)
    fcntl.flock(fd, fcntl.LOCK_EX)
    open(ready, "w").close()
    while os.path.exists(ready):
        os.write(fd, b"\0")
        time.sleep(0.1)
    os.close(fd)


def trade(path, ready, seconds):
    fd = os.open(path, os.O_RDWR)
    lines = os.pread(fd, 64, 0).split(b"\n")
    headers = [b"\n".join(lines[:4]) + b"\n",
               b"\n".join([lines[0], lines[2], lines[1], lines[3]]) + b"\n"]
    held = 0
    while True:
        fcntl.flock(fd, fcntl.LOCK_EX)
        held += 1
        if held > 1 and not os.path.exists(ready):
            break
        os.pwrite(fd, headers[held % 2], 0)
        if held == 1:
            open(ready, "w").close()
        time.sleep(seconds)
        fcntl.flock(fd, fcntl.LOCK_UN)
        time.sleep(0.003)
    os.close(fd)


def interrupt(mark, delay, command):
    child = subprocess.Popen(
        command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    deadline = time.monotonic() + 60
    while not os.path.exists(mark) and child.poll() is None:
        if time.monotonic() > deadline:
            child.kill()
            sys.exit("the host never reached its mark")
        time.sleep(0.01)
    time.sleep(delay)
    sent = time.monotonic()
    child.send_signal(signal.SIGINT)
    try:
        child.wait(timeout=60)
    except subprocess.TimeoutExpired:
        child.kill()
        sys.exit("the host outlived the interrupt by 60 s")
    print("%.3f" % (time.monotonic() - sent))


if __name__ == "__main__":
    verb, args = sys.argv[1], sys.argv[2:]
    if verb == "hold":
        hold(args[0], args[1], args[2], float(args[3]),
             args[4] if len(args) > 4 else None)
    elif verb == "churn":
        churn(args[0], args[1])
    elif verb == "trade":
        trade(args[0], args[1], float(args[2]))
    elif verb == "sparse":
        with open(args[0], "wb") as f:
            f.truncate(int(args[1]))
    elif verb == "interrupt":
        interrupt(args[0], float(args[1]), args[2:])
    else:
        sys.exit("unknown verb " + verb)
