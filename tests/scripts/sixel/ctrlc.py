# Ctrl-C while a screen picture waits for its key: quenlow runs at its
# prompt on a pseudo-terminal that shows sixel graphics; after the picture
# Ctrl-C is typed. The prompt must come back, a command typed then must be
# echoed and run, and "exit" must end the program with status 0.
#   python3 ctrlc.py QUENLOW
import os, pty, select, sys, time

def read_until(fd, out, want, seconds):
    # Reads until want appears in what comes after the output so far.
    start = len(out)
    end = time.time() + seconds
    while want not in out[start:] and time.time() < end:
        r, _, _ = select.select([fd], [], [], 0.02)
        if r:
            try:
                data = os.read(fd, 65536)
            except OSError:
                break
            if not data:
                break
            out += data
    return out

pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1]])
out = read_until(fd, b'', b'quenlow> ', 5)
os.write(fd, b'set terminal vgabios; plot sin(x)\r')
out = read_until(fd, out, b'\033[c', 5)
os.write(fd, b'\033[?64;4c')
out = read_until(fd, out, b'\033\\', 5)
if b'\033\\' not in out:
    sys.exit('no picture was shown')
time.sleep(0.2)
os.write(fd, b'\x03')
shown_at = len(out)
out = read_until(fd, out, b'quenlow> ', 5)
if b'quenlow> ' not in out[shown_at:]:
    sys.exit('no prompt after Ctrl-C: %r' % out[shown_at:])
asked_at = len(out)
os.write(fd, b'print 6*7\r')
out = read_until(fd, out, b'quenlow> ', 5)
if b'print 6*7' not in out[asked_at:] or b'42' not in out[asked_at:]:
    sys.exit('the line after Ctrl-C was not echoed and run: %r' % out[asked_at:])
os.write(fd, b'exit\r')
read_until(fd, out, b'never', 2)
_, status = os.waitpid(pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit('exit status %d' % os.waitstatus_to_exitcode(status))
print('ok')
