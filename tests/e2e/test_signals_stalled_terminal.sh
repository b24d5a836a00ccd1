# A terminal that stops reading (a stalled ssh) does not hold off an ending
# signal. lbcv runs on a pseudo-terminal whose other side is read until the
# first prompt shows, then no more; resizes make it draw whole screens until
# the terminal holds all it can take and lbcv waits for room. It is shown to wait there; SIGTERM then ends it
# within a second, by that signal, with the terminal's modes as they were.
. "$(dirname "$0")/lib.sh"
cd "$E2E_WORK" || exit 1

python3 - "$LBCV" <<'PY' || fail "the stalled terminal (see above)"
import fcntl, os, signal, struct, subprocess, sys, termios, time

master, slave = os.openpty()

def size(rows, columns):
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)

size(25, 80)
before = termios.tcgetattr(slave)
program = subprocess.Popen([sys.argv[1]], stdin=slave, stdout=slave, stderr=slave,
                           env={"TERM": "xterm-256color", "LC_ALL": "C.UTF-8",
                                "PATH": os.environ["PATH"]},
                           start_new_session=True,
                           preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
shown = b""
deadline = time.monotonic() + 20
while b"Input File:" not in shown:
    if time.monotonic() > deadline:
        fail("no first prompt")
    shown += os.read(master, 65536)

# From here on nobody reads: each resize is a whole screen drawn, until the
# terminal holds all it can take, and grows no more however often lbcv is
# asked to draw.
def waiting_bytes():
    return struct.unpack("i", fcntl.ioctl(master, termios.FIONREAD, b"\0\0\0\0"))[0]

deadline = time.monotonic() + 20
resizes = 0
held = -1
unchanged = 0
while unchanged < 10:
    if time.monotonic() > deadline:
        fail(f"the terminal never filled, after {resizes} resizes")
    size(25, 80) if resizes % 2 else size(30, 100)
    resizes += 1
    time.sleep(0.05)
    now = waiting_bytes()
    unchanged = unchanged + 1 if now == held and now > 0 else 0
    held = now
time.sleep(2)
if program.poll() is not None:
    fail(f"lbcv ended while its terminal did not read (status {program.returncode})")
if waiting_bytes() != held:
    fail("the terminal took more: it was not full")

start = time.monotonic()
program.send_signal(signal.SIGTERM)
try:
    status = program.wait(timeout=20)
except subprocess.TimeoutExpired:
    program.kill()
    fail("SIGTERM did not end lbcv within 20 s")
took = time.monotonic() - start
if status != -signal.SIGTERM:
    fail(f"status {status}, not the end by SIGTERM")
if took >= 1:
    fail(f"SIGTERM took {took:.2f} s to end lbcv")
if termios.tcgetattr(slave) != before:
    fail("the terminal's modes are not those from before the run")
print(f"ended {took * 1000:.0f} ms after SIGTERM, {resizes} resizes to fill the terminal")
PY
echo "a terminal that stops reading: all passed"
